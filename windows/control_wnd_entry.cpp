// Data entry: the key filter and the arrow keys that every cell shares, and
// Clear.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/calculation/globals.h"
#include "windows/table_changed.h"

#include <algorithm>

namespace {

// Keys as the platform hands them over.
constexpr int kLeft = 28;
// Arrow keys arrive as single characters with these codes. All of them are below 32, so without
// the switch they would pass through as control keys.
constexpr int kRight = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;

// The caret counts as at the start whenever the selection begins at 0, whatever its length.
bool atStart(const TextControl& cell) { return cell.SelectionStart() == 0; }

bool atEnd(const TextControl& cell)
{
    // An empty cell is therefore both at its start and at its end.
    return cell.SelectionStart() + cell.SelectionLength() == static_cast<std::int64_t>(cell.Text().size());
}

}  // namespace

bool isCellText(std::string_view text)
{
    // An empty text passes, since all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Returns true to stop the key, either after a move has happened or with a beep. Up and Down move
// whenever the target cell exists and is shown. Left and Right move only from the text's start or
// end, so the caret can still move inside a number. Digits, other control characters and Delete
// (127) pass through to the cell.
bool ControlWnd::Cell_KeyDown(int row, int column, const std::string& key)
{
    // An empty key (a key without text) counts as code 0.
    const int code = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    switch (code) {
    case kUp:
        return moveToCell(row - 1, column);
    case kDown:
        return moveToCell(row + 1, column);
    case kLeft:
        return atStart(Cell(row, column)) && moveToCell(row, column - 1);
    case kRight:
        return atEnd(Cell(row, column)) && moveToCell(row, column + 1);
    default:
        break;
    }
    const bool digit = key >= "0" && key <= "9";
    if (digit || code < 32 || code == 127)
        return false;
    Application::Instance().Beep();
    return true;
}

bool ControlWnd::moveToCell(int row, int column)
{
    // Hidden cells count as absent, so the arrows stop at the edge of the table left by Calculate.
    if (row < 1 || row > kGridRows || column < 1 || column > kGridColumns || !Cell(row, column).Visible())
        return false;
    TextField& cell = Cell(row, column);
    cell.SetFocus();
    cell.SetSelectionStart(0);
    cell.SetSelectionLength(static_cast<std::int64_t>(cell.Text().size()));
    return true;
}

void ControlWnd::ClearBtn_Action()
{
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridColumns; ++c)
            Cell(r, c).SetText("");
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridColumns; ++c)
            Cell(r, c).SetVisible(true);
    globals::table.clear();
    // Forgets the paste note and any labelled block, as typing would.
    Cell_Edit();  // an edit of every cell
    Cell(1, 1).SetFocus();
    for (Label* line : {chiSquareLine_, contingencyLine_, kappaLine_, phiLine_})
        line->SetVisible(false);
    // An empty TableChanged tells its listeners that there is no table now.
    Application::Instance().Publish(TableChanged{});
}
