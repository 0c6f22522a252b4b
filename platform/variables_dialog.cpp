/*
 * Shows the modal dialog in which the user picks the table's column and row variables and an
 * optional weight. Dialog builds a sheet drop-down when there are several sheets, a read-only list
 * of the variables, and three combo boxes whose item data is an index into the layout's variables
 * (-1 for no weight). Ask runs the dialog and maps its result to chosen, cancelled or otherSheet.
 * Choice and Sheet then read the widgets' current state.
 */
#include "platform/variables_dialog.h"

#include "platform/qt_views.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returned through done when another sheet is picked; QDialog uses 0 for Rejected and 1 for
// Accepted, so 2 stays distinct from both.
constexpr int kOtherSheet = 2;  // the dialog's result beside Accepted and Rejected

QString qText(const std::string& text) { return QString::fromStdString(text); }

// A drop-down of the variables; those that may not be chosen stay in the
// list, greyed, and say why in their tooltip.
QComboBox* variableChoice(const std::vector<VariableEntry>& variables, const char* name, const char* spoken,
                          bool tableVariables)
{
    auto* choice = new QComboBox;
    choice->setObjectName(name);
    choice->setAccessibleName(spoken);
    // Only the weight choice starts with this item, whose data -1 Choice turns into no weight.
    if (!tableVariables)
        choice->addItem("None: each case counts once", -1);
    for (std::size_t k = 0; k < variables.size(); ++k) {
        const VariableEntry& variable = variables[k];
        const bool allowed = tableVariables ? variable.tableVariable : variable.weight;
        // Unlike the table choices, the weight choice drops disallowed variables instead of
        // greying them.
        if (!tableVariables && !allowed)
            continue;
        choice->addItem(qText(variable.name), static_cast<int>(k));
        // In the weight choice the combo row differs from k, so the variable's index travels as
        // item data.
        const int row = choice->count() - 1;
        if (!allowed) {
            // The cast relies on the combo's default model being a QStandardItemModel, whose items
            // can be disabled one by one.
            auto* model = static_cast<QStandardItemModel*>(choice->model());
            model->item(row)->setEnabled(false);
            choice->setItemData(row, qText(variable.whyNot), Qt::ToolTipRole);
        }
    }
    return choice;
}

// The first variable a table may take from `from` on, or -1.
int firstTableVariable(const QComboBox& choice, int from)
{
    auto* model = static_cast<QStandardItemModel*>(choice.model());
    for (int row = from; row < choice.count(); ++row)
        if (model->item(row)->isEnabled())
            return row;
    return -1;
}

}  // namespace

// The child widgets belong to dialog through its layouts, so the raw pointers live as long as this
// object.
struct VariablesDialog::Dialog {
    QDialog dialog;
    // Null when there are fewer than two sheets; Sheet then answers 0.
    QComboBox* sheet = nullptr;
    QComboBox* columns;
    QComboBox* rows;
    QComboBox* weight;
    QPushButton* ok;

    Dialog(QWidget* parent, const VariablesDialogLayout& layout) : dialog(parent)
    {
        dialog.setWindowTitle(qText(layout.title));
        dialog.setObjectName("VariablesDialog");
        auto* column = new QVBoxLayout(&dialog);
        auto* text = new QLabel(qText(layout.text));
        text->setWordWrap(true);
        column->addWidget(text);
        auto* form = new QFormLayout;
        if (layout.sheets.size() > 1) {
            sheet = new QComboBox;
            sheet->setObjectName("sheet");
            for (const std::string& name : layout.sheets)
                sheet->addItem(qText(name));
            sheet->setCurrentIndex(layout.sheet);
            form->addRow("&Sheet:", sheet);
            // activated also fires when the current sheet is picked again; comparing with the
            // stored sheet closes the dialog only for a different one.
            QObject::connect(sheet, &QComboBox::activated, &dialog, [this](int index) {
                if (index != dialog.property("sheet").toInt())
                    dialog.done(kOtherSheet);
            });
            dialog.setProperty("sheet", layout.sheet);
        }
        column->addLayout(form);
        column->addWidget(variableList(layout.variables), 1);
        columns = variableChoice(layout.variables, "columns", "Variable #1, across the table", true);
        rows = variableChoice(layout.variables, "rows", "Variable #2, down the table", true);
        weight = variableChoice(layout.variables, "weight", "Weight of each case", false);
        auto* choices = new QFormLayout;
        choices->addRow("&Columns (Variable #1):", columns);
        choices->addRow("&Rows (Variable #2):", rows);
        choices->addRow("&Weight:", weight);
        column->addLayout(choices);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        ok = buttons->button(QDialogButtonBox::Ok);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        column->addWidget(buttons);

        // Columns take the first allowed variable and rows the next allowed one after it, so the
        // two start different: allowed 0 and 2 give columns 0 and rows 2. With one allowed
        // variable, rows stays unselected; with none, both do. In either case OK stays disabled.
        const int first = firstTableVariable(*columns, 0);
        columns->setCurrentIndex(first);
        rows->setCurrentIndex(first < 0 ? -1 : firstTableVariable(*rows, first + 1));
        for (QComboBox* choice : {columns, rows})
            QObject::connect(choice, &QComboBox::currentIndexChanged, &dialog, [this] { enableOk(); });
        enableOk();
        dialog.resize(640, 480);
    }

    // Two different variables make a table.
    void enableOk()
    {
        // With no selection currentData is invalid, which is read as -1.
        const int c = columns->currentData().isValid() ? columns->currentData().toInt() : -1;
        const int r = rows->currentData().isValid() ? rows->currentData().toInt() : -1;
        ok->setEnabled(c >= 0 && r >= 0 && c != r);
    }

    static QTableWidget* variableList(const std::vector<VariableEntry>& variables)
    {
        // One row per variable, in layout order; texts below must list the fields in the headings'
        // order.
        auto* list = new QTableWidget(static_cast<int>(variables.size()), 4);
        list->setObjectName("variables");
        list->setAccessibleName("Variables of the file");
        list->setHorizontalHeaderLabels({"Name", "Label", "Kind", "Categories"});
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->verticalHeader()->hide();
        for (int row = 0; row < list->rowCount(); ++row) {
            const VariableEntry& variable = variables[static_cast<std::size_t>(row)];
            const std::string texts[] = {variable.name, variable.label, variable.kind, variable.categories};
            for (int c = 0; c < 4; ++c) {
                auto* item = new QTableWidgetItem(qText(texts[c]));
                // A variable that a table cannot take explains why on every cell of its row.
                if (!variable.tableVariable)
                    item->setToolTip(qText(variable.whyNot));
                list->setItem(row, c, item);
            }
        }
        list->resizeColumnsToContents();
        list->horizontalHeader()->setStretchLastSection(true);
        return list;
    }
};

VariablesDialog::VariablesDialog(Window& over, const VariablesDialogLayout& layout)
    : dialog_(std::make_unique<Dialog>(&over.view(), layout))
{}

VariablesDialog::~VariablesDialog() = default;

VariablesDialog::Outcome VariablesDialog::Ask()
{
    // exec blocks until accept, reject or done with kOtherSheet.
    const int result = dialog_->dialog.exec();
    // Focus returns to the window the dialog was shown over.
    if (QWidget* over = dialog_->dialog.parentWidget())
        over->activateWindow();
    if (result == kOtherSheet)
        return Outcome::otherSheet;
    return result == QDialog::Accepted ? Outcome::chosen : Outcome::cancelled;
}

VariablesChoice VariablesDialog::Choice() const
{
    VariablesChoice choice;
    // After chosen, OK's rule ensures that both are valid and differ.
    choice.columns = dialog_->columns->currentData().toInt();
    choice.rows = dialog_->rows->currentData().toInt();
    const int weight = dialog_->weight->currentData().toInt();
    // The none item's -1 leaves weight empty.
    if (weight >= 0)
        choice.weight = weight;
    return choice;
}

int VariablesDialog::Sheet() const { return dialog_->sheet ? dialog_->sheet->currentIndex() : 0; }
