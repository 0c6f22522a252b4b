/*
 * Builds the main window from fixed layout tables. The constructor gives the window its own menu
 * bar and keeps five of its items. It then creates the controls in drawing order, connecting each
 * one to a ControlWnd handler, adds the menu handlers, and sends any dropped file to OpenDataFile.
 * The grid's cells are created row by row, stored in cells_ and named by cellName, and the tab
 * order follows that same order before the two buttons. Cell takes 1-based indices and reads
 * cells_, so the cells exist before Cell(1, 1) takes the focus.
 */
#include "windows/control_wnd.h"

#include "platform/application.h"
#include "tabulon/version.h"
#include "windows/open_data.h"
#include "windows/pictures.h"

#include <array>

namespace {

constexpr Font kSystem11{FontFamily::System, 11, false};
constexpr Font kSystem12{FontFamily::System, 12, false};
constexpr Font kSystem12Bold{FontFamily::System, 12, true};
constexpr Font kCourier10{FontFamily::Courier, 10, false};
constexpr Font kCourier12{FontFamily::Courier, 12, false};

// The window's content width, and also the edge that result lines may widen up to.
constexpr int kWindowWidth = 500;

const WindowLayout kWindow{
    .content = {kWindowWidth, 475},
    .resizable = false,
    .minimum = {64, 64},
    .maximum = {500, 500},
    .title = "Tabulon",
    .kind = WindowKind::Document,
    .minimiseButton = false,
    .maximiseButton = false,
    .background = 0xFFFFFF,
};

constexpr CanvasLayout kChiTitle{"ChiTitle", {18, 6, 462, 48}, "Tabulon title"};
// The question mark sits between the two buttons, on their row; a click on it opens the
// Description window.
constexpr CanvasLayout kQuestionMark{"Canvas1", {242, 436, 27, 32}, "Description"};

// Calculate sits at the left and Clear at the right of the bottom row, both 80 x 30.
constexpr std::array kButtons{
    PushButtonLayout{"CalcBtn", {21, 435, 80, 30}, "Calculate", kSystem12},
    PushButtonLayout{"ClearBtn", {404, 435, 80, 30}, "Clear", kSystem12},
};

// Kept as written, a label to a line or two: the formatter gives every field a line.
// clang-format off
// Result lines start hidden, can be selected with the mouse, and may widen to
// the window's edge so that no result is cut off.
constexpr LabelLayout resultLine(const char* name, Rect frame, const char* text)
{
    return {.name = name, .frame = frame, .text = text, .font = kCourier12, .visible = false,
            .widenUpTo = kWindowWidth, .selectable = true};
}

constexpr std::array kLabels{
    LabelLayout{"copyright", {174, 49, 294, 16}, product::kCopyright, kCourier10, 0x803F02, false},
    // The headings are spaced out a letter at a time, and read as words.
    LabelLayout{.name = "var1Text", .frame = {152, 92, 225, 17},
                .text = "V    a    r    i    a    b    l    e         #1", .font = kSystem12Bold,
                .spokenText = "Variable #1"},
    LabelLayout{.name = "var2Text", .frame = {22, 149, 17, 179},
                .text = "V\r\na\r\nr\r\ni\r\na\r\nb\r\nl\r\ne\r\n\r\n#\r\n2", .font = kSystem12Bold,
                .textColor = 0x000000, .visible = true, .centred = true, .multiline = true,
                .spokenText = "Variable #2"},
    resultLine("ctext", {50, 371, 300, 18}, "Chi-square = "),
    resultLine("cctext", {50, 387, 250, 18}, "Contingency coefficient = "),
    resultLine("ktext", {343, 403, 125, 18}, "Kappa = "),
    resultLine("ptext", {50, 403, 250, 18}, "Phi coefficient = "),
    // Under the result lines, above the buttons: what became of a paste.
    LabelLayout{.name = "pasteNote", .frame = {50, 421, 422, 14}, .text = "", .font = kSystem11,
                .textColor = 0x4D4D4D, .visible = false, .accessibleDescription = "Note on the last paste"},
};
// clang-format on

constexpr RoundRectangleLayout kPanel{"RoundRectangle1", {48, 111, 424, 256}, 0xFFCC66, 0x8C0000, 2, {16, 16}};

// The column pitch alternates 40 and 41, the row pitch is 23 then 24.
constexpr std::array kCellLeft{61, 101, 142, 182, 223, 263, 304, 344, 385, 426};
constexpr std::array kCellTop{122, 145, 169, 193, 217, 241, 265, 289, 313, 337};
// Both tables must match the grid's size, or cellLayout would index past them; a mismatch stops
// the build instead.
static_assert(kCellLeft.size() == kGridColumns && kCellTop.size() == kGridRows);

// Row and column are 1-based, so row 1, column 1 takes kCellLeft[0] = 61 and kCellTop[0] = 122.
// Each cell is parented to the panel by name, takes at most kCountDigits characters, and takes
// only text that isCellText accepts.
FieldLayout cellLayout(int row, int column)
{
    return {
        .name = cellName(row, column),
        .parent = kPanel.name,
        .accessibleName = "Row " + std::to_string(row) + ", column " + std::to_string(column),
        .frame = {kCellLeft[column - 1], kCellTop[row - 1], 32, 20},
        .font = kCourier10,
        .maxLength = kCountDigits,
        .centred = true,
        .accepts = isCellText,
    };
}

}  // namespace

// Within the 10 x 10 grid no two cells share a name: data101 can only be row 10, column 1, since
// no column is written as 01.
std::string cellName(int row, int column) { return "data" + std::to_string(row) + std::to_string(column); }

ControlWnd& ControlWnd::Get() { return Application::Instance().GetOrCreate<ControlWnd>(); }

ControlWnd::ControlWnd() : Window(kRegistryKey)
{
    Layout();          // window properties and its own menu bar
    CreateControls();  // controls in stacking order, handlers connected
    AddMenuHandlers();
    // A file dropped on the window opens just as File Open would open it.
    AcceptFileDrops([this](const std::string& path) { OpenDataFile(*this, path); });
}

// The bar is set before the properties are applied, and the five items are found in it by name.
// The pointers are stored unchecked and EnableMenuItems dereferences them, so each of these names
// has to exist in the bar.
void ControlWnd::Layout()
{
    SetMenuBar(Application::Instance().NewMenuBar());
    ApplyProperties(kWindow);
    MenuBar& bar = *OwnMenuBar();
    controlMenuItem_ = bar.Find("ControlMenuItem");
    descriptionMenuItem_ = bar.Find("DescriptionMenuItem");
    aboutMenuItem_ = bar.Find("AboutMenuItem");
    aboutTabulonItem_ = bar.Find("AboutTabulon");
    copyResultsItem_ = bar.Find("EditCopyResults");
}

void ControlWnd::CreateControls()
{
    // Creation order is stacking order: a later control is drawn above.
    Canvas& title = AddCanvas(kChiTitle);
    title.SetBackdrop(titlePicture());
    title.OnMouseExit([this] { ChiTitle_MouseExit(); });
    title.OnMouseEnter([this] { ChiTitle_MouseEnter(); });

    for (const auto& layout : kButtons)
        AddPushButton(layout);
    // Buttons are looked up by name because AddPushButton's result is not kept.
    PushButton& calculate = Find<PushButton>("CalcBtn");
    calculate.OnAction([this] { CalcBtn_Action(); });
    // The default button also receives Return pressed in any cell.
    SetDefaultButton(calculate);  // Return in a cell calculates
    Find<PushButton>("ClearBtn").OnAction([this] { ClearBtn_Action(); });

    for (const auto& layout : kLabels)
        AddLabel(layout);
    // Pointers to the labels are kept for the handlers that show and hide them. The result lines
    // start hidden, so EnableMenuItems sees no results until a Calculate succeeds.
    copyrightLine_ = &Find<Label>("copyright");
    chiSquareLine_ = &Find<Label>("ctext");
    contingencyLine_ = &Find<Label>("cctext");
    phiLine_ = &Find<Label>("ptext");
    kappaLine_ = &Find<Label>("ktext");
    pasteNote_ = &Find<Label>("pasteNote");

    // Added after the labels and before the cells, so the cells draw above the panel.
    AddRoundRectangle(kPanel);
    std::vector<std::string> focusOrder;
    for (int row = 1; row <= kGridRows; ++row) {
        for (int column = 1; column <= kGridColumns; ++column) {
            TextField& cell = AddField(cellLayout(row, column));
            // Each handler captures its own cell's 1-based row and column, so one set of member
            // functions serves all the cells.
            cell.OnKeyDown(
                [this, row, column](TextControl&, const std::string& key) { return Cell_KeyDown(row, column, key); });
            cell.OnPaste([this, row, column](TextField&, const std::string& text) { Cell_Paste(row, column, text); });
            cell.OnEdit([this](TextField&) { Cell_Edit(); });
            // cells_ is 0-based; Cell subtracts one from each index.
            cells_[row - 1][column - 1] = &cell;
            focusOrder.push_back(cell.Name());
        }
    }
    // Tab visits the cells row by row from left to right, then Calculate, then Clear.
    focusOrder.insert(focusOrder.end(), {"CalcBtn", "ClearBtn"});
    SetTabOrder(focusOrder);

    // Added last, so the question mark draws above everything else.
    Canvas& questionMark = AddCanvas(kQuestionMark);
    questionMark.SetBackdrop(questionMarkPicture());
    questionMark.OnMouseDown([this](std::int64_t, std::int64_t) { return QuestionMark_MouseDown(); });

    // The keyboard starts in the top left cell.
    Cell(1, 1).SetFocus();
}
