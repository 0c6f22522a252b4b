// Tables in and results out: what a paste into a cell does, and Copy Results.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/reader/table_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The note after a labelled paste: the labels go with the table only where
// the block pasted is the whole table.
constexpr const char* kLabelsShownElsewhere = "Labels left out of the grid; the Analysis window shows them.";
constexpr const char* kLabelsLeftOut = "Labels left out: the grid holds counts only.";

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

// Why a cell refuses a pasted value, shown under the grid; nothing when it
// takes it. `lengthAfter`: the cell's length were the value in.
std::optional<std::string> refusedValueNote(std::string_view value, std::int64_t lengthAfter)
{
    if (value.empty())
        return std::string("The clipboard holds no text to paste.");
    // Appended: GCC 12 warns of a false overlap (-Wrestrict) on "\"" + string.
    const std::string shown = std::string("\"").append(value.substr(0, 12)).append(value.size() > 12 ? "...\"" : "\"");
    if (value.find_first_not_of("0123456789") != std::string_view::npos)
        return shown + " was not pasted: a cell takes the digits 0 to 9 only.";
    if (lengthAfter > kCountDigits)
        return shown + " was not pasted: a cell holds at most " + std::to_string(kCountDigits) + " digits.";
    return std::nullopt;
}

}  // namespace

// A single value goes in as typed text would, by the cell's own rule. A block
// fills the grid from this cell rightwards and downwards, showing the cells
// it fills, or is refused as a whole before any cell changes. Labels in a
// block stay out of the grid; a note says where they went.
void ControlWnd::Cell_Paste(int row, int column, const std::string& text)
{
    clearPasteNote();
    if (const auto value = singleValue(text)) {
        TextField& cell = Cell(row, column);
        const auto lengthAfter = static_cast<std::int64_t>(cell.Text().size()) - cell.SelectionLength()
            + static_cast<std::int64_t>(value->size());
        if (value->empty())
            Application::Instance().Beep();  // nothing to paste: no text, or an image
        else
            cell.Insert(std::string(*value));
        // The beep alone goes unheard on many desktops.
        if (const auto why = refusedValueNote(*value, lengthAfter))
            showPasteNote(*why);
        return;
    }
    // The room from this cell to the grid's last row and column; errors
    // name the grid's rows and columns.
    TableReadOptions options = pastedBlockOptions(static_cast<std::size_t>(kGridRows + 1 - row),
                                                  static_cast<std::size_t>(kGridColumns + 1 - column));
    options.firstRow = static_cast<std::size_t>(row);
    options.firstColumn = static_cast<std::size_t>(column);
    TableRead block = readTable(text, options);
    if (block.error) {
        MessageDialog::Show(*block.error, MessageKind::Warning);
        return;
    }
    pastedBlock_.reset();
    std::size_t columns = 0;
    for (std::size_t r = 0; r < block.rows.size(); ++r) {
        columns = std::max(columns, block.rows[r].size());
        for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
            TextField& cell = Cell(row + static_cast<int>(r), column + static_cast<int>(c));
            const CellCount& count = block.rows[r][c];
            cell.SetText(count ? std::to_string(*count) : std::string());
            cell.SetVisible(true);
        }
    }
    if (block.labels.empty())
        return;
    // The labels go with the table only where the block is the whole table.
    if (row == 1 && column == 1 && gridEmptyOutside(block.rows.size(), columns)) {
        pastedBlock_ = PastedBlock{std::move(block.rows), std::move(block.labels)};
        showPasteNote(kLabelsShownElsewhere);
    } else {
        showPasteNote(kLabelsLeftOut);
    }
}

void ControlWnd::Cell_Edit()
{
    clearPasteNote();
    pastedBlock_.reset();
}

void ControlWnd::showPasteNote(const std::string& text)
{
    pasteNote_->SetText(text);
    pasteNote_->SetVisible(true);
}

void ControlWnd::clearPasteNote()
{
    pasteNote_->SetVisible(false);
    pasteNote_->SetText("");
}

bool ControlWnd::gridEmptyOutside(std::size_t rows, std::size_t columns) const
{
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridColumns; ++c)
            if ((static_cast<std::size_t>(r) > rows || static_cast<std::size_t>(c) > columns)
                && !Cell(r, c).Text().empty())
                return false;
    return true;
}

TableLabels ControlWnd::labelsOf(const Calculation& calculation) const
{
    if (!pastedBlock_ || !calculation.ready())
        return {};
    const CountRows& counts = pastedBlock_->counts;
    const FrequencyTable& t = calculation.analysis->table;
    if (static_cast<std::size_t>(t.nr) != counts.size())
        return {};
    for (std::int64_t r = 1; r <= t.nr; ++r) {
        const std::vector<CellCount>& row = counts[static_cast<std::size_t>(r - 1)];
        if (static_cast<std::size_t>(t.nc) != row.size())
            return {};
        for (std::int64_t c = 1; c <= t.nc; ++c)
            if (row[static_cast<std::size_t>(c - 1)] != t.data[r][c])
                return {};
    }
    return pastedBlock_->labels;
}

void ControlWnd::CopyResults_Action()
{
    ClipboardContent content;
    content.text = resultsText_;  // plain text: the table's tabs paste into spreadsheet cells
    Application::Instance().SetClipboard(content);
}
