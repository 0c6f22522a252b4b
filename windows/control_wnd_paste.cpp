// Tables in and results out: what a paste into a cell does, and Copy Results.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/reader/table_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// The one value of a text as a copied cell gives it, with the blanks around
// it and one line end after it dropped; nothing when a tab, comma, semicolon,
// blank or line break is left, which makes the text a block for the table
// reader.
std::optional<std::string_view> singleValue(std::string_view text)
{
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n'))
        text.remove_suffix(1);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text.substr(0, 0);
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.find_first_of("\t,; \r\n") != std::string_view::npos)
        return std::nullopt;
    return text;
}

} // namespace

// A single value goes in as typed text would, by the cell's own rule. A block
// fills the grid from this cell rightwards and downwards, showing the cells
// it fills, or is refused as a whole before any cell changes.
void ControlWnd::Cell_Paste(int row, int column, const std::string& text)
{
    if (const auto value = singleValue(text)) {
        Cell(row, column).Insert(std::string(*value));
        return;
    }
    // The room from this cell to the grid's last row and column.
    const TableRead block = readTable(text, pastedBlockOptions(static_cast<std::size_t>(kGridRows + 1 - row),
                                                               static_cast<std::size_t>(kGridColumns + 1 - column)));
    if (block.error) {
        MessageDialog::Show(*block.error, MessageKind::Warning);
        return;
    }
    for (std::size_t r = 0; r < block.rows.size(); ++r) {
        for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
            TextField& cell = Cell(row + static_cast<int>(r), column + static_cast<int>(c));
            const CellCount& count = block.rows[r][c];
            cell.SetText(count ? std::to_string(*count) : std::string());
            cell.SetVisible(true);
        }
    }
}

void ControlWnd::CopyResults_Action()
{
    ClipboardContent content;
    content.text = resultsText_;  // plain text: the table's tabs paste into spreadsheet cells
    Application::Instance().SetClipboard(content);
}
