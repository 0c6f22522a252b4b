/*
 * Shows a table's content in a read-only Qt table whose sizes follow its text. TableWidget takes
 * its starting column width from the layout's widest figure and its row height from the font, and
 * its size hint is room for the layout's largest table. QtTableView::SetContent fills the headings
 * and cells, gives every column one width, and only then calls fitToContent, because that sums the
 * final section sizes into the widget's minimum and maximum. LayoutBox::AddTableView builds the
 * widget, puts it in the box and wraps it as a TableView.
 */
#include "platform/table_view.h"

#include "platform/qt_control.h"
#include "platform/qt_layout.h"
#include "platform/qt_views.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

class TableWidget : public QTableWidget {
public:
    explicit TableWidget(const TableViewLayout& layout)
        : largestRows_(layout.largestRows), largestColumns_(layout.largestColumns), wholeRows_(layout.wholeRows),
          wholeColumns_(layout.wholeColumns), widestRowHeading_(QString::fromStdString(layout.widestRowHeading)),
          widestFigure_(QString::fromStdString(layout.widestFigure))
    {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
        setWordWrap(false);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The widest figure's advance plus 12 pixels of padding: a figure 40 pixels wide gives
        // 52-pixel columns.
        horizontalHeader()->setDefaultSectionSize(columnWidth());
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    }

    // Room for the largest table with figures as wide as most of it holds.
    QSize sizeHint() const override
    {
        // The row header is the widest row heading plus 16 pixels. With a 60-pixel row header,
        // five 52-pixel columns and a one-pixel frame, the hint is 60 + 260 + 2 = 322 pixels wide.
        const int rowHeader = fontMetrics().horizontalAdvance(widestRowHeading_) + 16;
        return {rowHeader + largestColumns_ * columnWidth() + 2 * frameWidth(),
                horizontalHeader()->sizeHint().height() + largestRows_ * verticalHeader()->defaultSectionSize()
                    + 2 * frameWidth()};
    }

    int columnWidth() const { return fontMetrics().horizontalAdvance(widestFigure_) + 12; }

    // Grows no larger than its rows and columns, so that the room left goes
    // to the controls around it; shrinks no smaller than its first rows and
    // columns that are to show whole.
    void fitToContent()
    {
        // Both bounds start from the headers and frame, so even the least size shows the headings.
        const int headingWidth = verticalHeader()->sizeHint().width() + 2 * frameWidth();
        const int headingHeight = horizontalHeader()->sizeHint().height() + 2 * frameWidth();
        QSize largest(headingWidth, headingHeight);
        QSize least(headingWidth, headingHeight);
        // With headings 60 pixels wide, three columns of 52 and two whole columns, the maximum
        // width is 216 and the minimum 164.
        for (int c = 0; c < columnCount(); ++c) {
            largest.rwidth() += horizontalHeader()->sectionSize(c);
            if (c < wholeColumns_)
                least.rwidth() += horizontalHeader()->sectionSize(c);
        }
        for (int r = 0; r < rowCount(); ++r) {
            largest.rheight() += verticalHeader()->sectionSize(r);
            if (r < wholeRows_)
                least.rheight() += verticalHeader()->sectionSize(r);
        }
        setMaximumSize(largest);
        setMinimumSize(least);
    }

private:
    int largestRows_;
    int largestColumns_;
    int wholeRows_;
    int wholeColumns_;
    QString widestRowHeading_;
    QString widestFigure_;
};

class QtTableView : public QtControl<TableView, TableWidget> {
public:
    using QtControl::QtControl;

    void SetContent(const TableContent& content) override
    {
        TableWidget& table = *widget_;
        // The old items and header labels go before the new counts are set, so none of them is
        // left behind.
        table.clear();
        table.setRowCount(static_cast<int>(content.rows.size()));
        table.setColumnCount(static_cast<int>(content.columnHeadings.size()));
        table.setHorizontalHeaderLabels(labels(content.columnHeadings));
        table.setVerticalHeaderLabels(labels(content.rowHeadings));
        // This runs after the labels are set, because the header items it changes exist only then.
        showWhole(content.columnHeadingsWhole, [&table](int k) { return table.horizontalHeaderItem(k); });
        showWhole(content.rowHeadingsWhole, [&table](int k) { return table.verticalHeaderItem(k); });
        for (int r = 0; r < table.rowCount(); ++r) {
            const auto& row = content.rows[static_cast<std::size_t>(r)];
            // A row shorter than the headings leaves its last cells empty; cells beyond the
            // headings are not shown.
            for (int c = 0; c < table.columnCount() && c < static_cast<int>(row.size()); ++c)
                table.setItem(r, c, item(row[static_cast<std::size_t>(c)]));
        }
        // One width for every column, the widest figure's, so the grid stays even.
        table.resizeColumnsToContents();
        // The starting width is the widest figure's, so no column comes out narrower than that.
        // Columns fitted to 48, 70 and 52 pixels against a base of 52 all become 70.
        int width = table.columnWidth();
        for (int c = 0; c < table.columnCount(); ++c)
            width = std::max(width, table.horizontalHeader()->sectionSize(c));
        for (int c = 0; c < table.columnCount(); ++c)
            table.setColumnWidth(c, width);
        // Runs last, since it sums the widths just set.
        table.fitToContent();
    }

private:
    // A heading cut short tells its whole label on hovering and to screen readers.
    template <class HeaderItem> static void showWhole(const std::vector<std::string>& wholes, HeaderItem headerItem)
    {
        for (std::size_t k = 0; k < wholes.size(); ++k) {
            QTableWidgetItem* heading = headerItem(static_cast<int>(k));
            // There is no header item past the end of the labels, and an empty whole label adds
            // nothing.
            if (!heading || wholes[k].empty())
                continue;
            const QString whole = QString::fromStdString(wholes[k]);
            heading->setToolTip(whole);
            heading->setData(Qt::AccessibleTextRole, whole);
        }
    }

    static QStringList labels(const std::vector<std::string>& texts)
    {
        QStringList list;
        for (const std::string& text : texts)
            list << QString::fromStdString(text);
        return list;
    }

    static QTableWidgetItem* item(const TableCell& cell)
    {
        const QString mark = QString::fromStdString(cell.mark);
        // A cell's mark is shown after its text with one space between them.
        auto* item = new QTableWidgetItem(QString::fromStdString(cell.text) + (mark.isEmpty() ? "" : " " + mark));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Screen readers hear the cell's own name and description rather than the text shown.
        item->setData(Qt::AccessibleTextRole, QString::fromStdString(cell.accessibleName));
        item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(cell.accessibleDescription));
        if (cell.total) {
            item->setBackground(toQColor(kTotalBackground));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        } else if (cell.background) {
            item->setBackground(toQColor(*cell.background));
        }
        // Text is black whatever the palette, against the totals colour and the cells' own
        // backgrounds.
        item->setForeground(Qt::black);
        return item;
    }
};

}  // namespace

TableView& LayoutBox::AddTableView(const TableViewLayout& layout, int stretch)
{
    // The widget starts without a parent; adding it to the box gives it one.
    auto* widget = new TableWidget(layout);
    widget->setAccessibleName(QString::fromUtf8(layout.accessibleName));
    target_->add(widget, stretch);
    // The wrapper shares the box's content area, so the table's frame is measured from the same
    // origin as the other controls.
    return keep(std::make_unique<QtTableView>(layout.name, widget, target_->content));
}
