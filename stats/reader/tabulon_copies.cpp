#include "stats/reader/tabulon_copies.h"

#include "stats/analysis/report_text.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/result_lines.h"
#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// Counts of more digits than this are no report's: their sums could
// overflow.
constexpr std::size_t kMostDigits = 15;

struct Line {
    std::string_view text;  // without its line end
    std::size_t next = 0;   // where the next line starts
};

// The line that starts at `pos`, ended by LF or CR LF.
Line lineAt(std::string_view text, std::size_t pos)
{
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return {line, std::min(end + 1, text.size())};
}

bool isBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// Copy Results: rows, a blank line, the result lines in their order (the
// kappa line only for a square table), then nothing but blank lines.
std::optional<std::string> tableAboveResultLines(std::string_view text)
{
    std::size_t pos = 0;
    bool rows = false;
    for (;;) {
        if (pos == text.size())
            return std::nullopt;
        const Line line = lineAt(text, pos);
        if (rows && isBlank(line.text))
            break;
        rows = rows || !isBlank(line.text);
        pos = line.next;
    }
    const std::size_t tableEnd = pos;
    pos = lineAt(text, pos).next;
    constexpr std::array<std::string_view, 4> kCaptions{kChiSquareCaption, kContingencyCaption, kPhiCaption,
                                                        kKappaCaption};
    std::size_t matched = 0;
    for (; matched < kCaptions.size() && pos < text.size(); ++matched) {
        const Line line = lineAt(text, pos);
        if (!line.text.starts_with(kCaptions[matched]))
            break;
        pos = line.next;
    }
    if (matched < 3)
        return std::nullopt;
    for (; pos < text.size(); pos = lineAt(text, pos).next)
        if (!isBlank(lineAt(text, pos).text))
            return std::nullopt;
    return std::string(text.substr(0, tableEnd));
}

// Where each character of UTF-8 text starts, and where the text ends: the
// report aligns its grids by characters.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// A count right-aligned in a column of the grid: blanks, then digits.
std::optional<std::int64_t> alignedCount(std::string_view slice)
{
    const std::size_t first = slice.find_first_not_of(' ');
    if (first == 0 || first == std::string_view::npos || slice.size() - first > kMostDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char ch : slice.substr(first)) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// The grid "Observed counts" of a report: the columns' headings, each
// right-aligned in a column of one width after the rows' headings, then the
// rows, each its heading and its counts with their total, then the Total
// row, which ends the grid (a row's label may start with "Total" too) and
// gives the columns' width and where the first starts.
class ObservedGrid {
public:
    // Reads the grid whose heading line starts at `pos`, on line `line` of
    // the text; false where the text below is no such grid.
    bool read(std::string_view text, std::size_t pos, std::size_t line);
    std::string tableText() const;
    // Where a count of the grid read disagrees with its total, said as an
    // error; nothing where every total adds up.
    std::optional<std::string> totalsError() const;

private:
    bool readTotals(std::string_view line);
    bool readRow(std::string_view line);
    bool readHeadings(std::string_view line);
    std::string rowName(std::size_t r) const;
    std::string columnName(std::size_t k) const;

    std::size_t firstRowLine_ = 0;  // the line of the first row in the text

    std::size_t headingWidth_ = 0;  // characters of the rows' headings
    std::size_t width_ = 0;         // characters of each column
    std::size_t columns_ = 0;       // with the Total column
    std::vector<std::string> rowHeadings_;
    std::vector<std::string> columnHeadings_;
    std::vector<std::vector<std::int64_t>> rows_;  // each with its total
    std::vector<std::int64_t> totals_;
};

bool ObservedGrid::read(std::string_view text, std::size_t pos, std::size_t line)
{
    firstRowLine_ = line + 1;
    const Line headings = lineAt(text, pos);
    std::vector<std::string_view> lines;
    for (pos = headings.next; pos < text.size() && lines.size() <= kLargestTableRows + 1u;) {
        const Line line = lineAt(text, pos);
        if (isBlank(line.text))
            break;
        lines.push_back(line.text);
        pos = line.next;
    }
    if (lines.size() < 2 || lines.size() > kLargestTableRows + 1u
        || !lines.back().starts_with(std::string(kTotalsHeading) + " ") || !readTotals(lines.back())
        || !readHeadings(headings.text))
        return false;
    lines.pop_back();
    for (const std::string_view line : lines)
        if (!readRow(line))
            return false;
    return true;
}

bool ObservedGrid::readTotals(std::string_view line)
{
    std::vector<std::size_t> ends;
    std::size_t i = std::string_view(kTotalsHeading).size();
    while (i < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            return false;
        i = std::min(line.find(' ', start), line.size());
        ends.push_back(i);
    }
    if (ends.size() < 2)
        return false;
    width_ = ends[1] - ends[0];
    columns_ = ends.size();
    for (std::size_t k = 1; k < ends.size(); ++k)
        if (ends[k] - ends[k - 1] != width_)
            return false;
    if (ends[0] < width_ + std::string_view(kTotalsHeading).size())
        return false;
    headingWidth_ = ends[0] - width_;
    for (std::size_t k = 0; k < columns_; ++k) {
        const auto count = alignedCount(line.substr(headingWidth_ + k * width_, width_));
        if (!count)
            return false;
        totals_.push_back(*count);
    }
    return true;
}

bool ObservedGrid::readRow(std::string_view line)
{
    const std::size_t counts = columns_ * width_;
    if (line.size() < counts)
        return false;
    const std::string_view heading = line.substr(0, line.size() - counts);
    if (characterStarts(heading).size() != headingWidth_ + 1)
        return false;
    std::vector<std::int64_t>& row = rows_.emplace_back();
    for (std::size_t k = 0; k < columns_; ++k) {
        const auto count = alignedCount(line.substr(heading.size() + k * width_, width_));
        if (!count)
            return false;
        row.push_back(*count);
    }
    rowHeadings_.emplace_back(heading.substr(0, heading.find_last_not_of(' ') + 1));
    return true;
}

bool ObservedGrid::readHeadings(std::string_view line)
{
    const std::vector<std::size_t> starts = characterStarts(line);
    if (starts.size() != headingWidth_ + columns_ * width_ + 1 || !isBlank(line.substr(0, starts[headingWidth_])))
        return false;
    for (std::size_t k = 0; k < columns_; ++k) {
        const std::size_t from = starts[headingWidth_ + k * width_];
        const std::string_view slice = line.substr(from, starts[headingWidth_ + (k + 1) * width_] - from);
        if (!slice.starts_with(' '))
            return false;
        // A label of blanks heads its column with blanks alone.
        columnHeadings_.emplace_back(isBlank(slice) ? std::string_view() : slice.substr(slice.find_first_not_of(' ')));
    }
    return columnHeadings_.back() == kTotalsHeading;
}

std::string ObservedGrid::rowName(std::size_t r) const { return "row " + quotedForMessage(rowHeadings_[r]); }

std::string ObservedGrid::columnName(std::size_t k) const
{
    return k + 1 == columns_ ? std::string("all columns") : "column " + quotedForMessage(columnHeadings_[k]);
}

std::optional<std::string> ObservedGrid::totalsError() const
{
    const auto disagree = [](std::size_t line, const std::string& what, std::int64_t sum, std::int64_t total) {
        return "The counts of " + what + " add up to " + std::to_string(sum) + ", not to its total "
            + std::to_string(total) + ", on line " + std::to_string(line)
            + " of the report: a report edited since must keep its totals in step with its counts.";
    };
    std::vector<std::int64_t> sums(columns_, 0);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::vector<std::int64_t>& row = rows_[r];
        std::int64_t sum = 0;
        for (std::size_t k = 0; k + 1 < columns_; ++k) {
            sum += row[k];
            sums[k] += row[k];
        }
        if (sum != row.back())
            return disagree(firstRowLine_ + r, rowName(r), sum, row.back());
        sums.back() += sum;
    }
    for (std::size_t k = 0; k < columns_; ++k)
        if (sums[k] != totals_[k])
            return disagree(firstRowLine_ + rows_.size(), columnName(k), sums[k], totals_[k]);
    return std::nullopt;
}

std::string quotedLabel(std::string_view label)
{
    std::string field = "\"";
    for (const char ch : label)
        field.append(ch == '"' ? 2 : 1, ch);
    return field + "\"";
}

// The headings that are labels; an empty label where the report put
// "Row 2" or "Col 2" for want of one.
std::vector<std::string> labelsOf(std::vector<std::string> headings, const char* standInWord)
{
    for (std::size_t k = 0; k < headings.size(); ++k)
        if (headings[k] == std::string(standInWord).append(std::to_string(k + 1)))
            headings[k].clear();
    return headings;
}

// Labels go along quoted, which the reader takes for labels whatever they
// look like ("18", "2019"); a header over a label column starts with an
// empty corner, which says both are labels.
std::string ObservedGrid::tableText() const
{
    const std::vector<std::string> rowLabels = labelsOf(rowHeadings_, kRowHeadingWord);
    std::vector<std::string> columnLabels = labelsOf(columnHeadings_, kColumnHeadingWord);
    columnLabels.pop_back();  // Total
    const auto named = [](const std::vector<std::string>& labels) {
        return std::any_of(labels.begin(), labels.end(), [](const std::string& label) { return !label.empty(); });
    };
    const bool header = named(columnLabels);
    // A header whose first label is empty would read as a corner, which
    // calls for a label column: then the rows get one, empty where need be.
    const bool labelColumn = named(rowLabels) || (header && columnLabels.front().empty());
    std::string text;
    if (header) {
        text += labelColumn ? "\t" : "";
        for (std::size_t k = 0; k < columnLabels.size(); ++k)
            text.append(k > 0 ? "\t" : "").append(columnLabels[k].empty() ? "" : quotedLabel(columnLabels[k]));
        text += '\n';
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (labelColumn)
            text.append(rowLabels[r].empty() ? "" : quotedLabel(rowLabels[r])).append("\t");
        for (std::size_t k = 0; k + 1 < columns_; ++k)
            text.append(k > 0 ? "\t" : "").append(std::to_string(rows_[r][k]));
        text += '\n';
    }
    return text;
}

// A weighted total as the report writes it: digits, perhaps a point and
// more digits.
std::optional<double> totalValue(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (whole.empty() || whole.size() > kMostDigits || !digits(whole) || !digits(fraction)
        || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The count after a caption, as alignedCount reads a count after its gap.
// Appended, not built with operator+: GCC 12 at -O3 warns falsely of
// overlapping copies (-Wrestrict).
std::optional<std::int64_t> countAfter(std::string_view line, std::string_view caption)
{
    std::string gapAndCount(1, ' ');
    gapAndCount.append(line.substr(caption.size()));
    return alignedCount(gapAndCount);
}

// What a report of records says of the cases it left out and of its
// weights, on lines of their own before the grid.
void readCasesLeftOut(TabulonCopy& copy, std::string_view text, std::size_t end)
{
    const std::string_view missing = kCasesLeftOutCaption;
    const std::string_view forWeight = kCasesLeftOutForWeightCaption;
    const std::string_view total = kWeightedTotalCaption;
    for (std::size_t pos = 0; pos < end;) {
        const Line line = lineAt(text, pos);
        pos = line.next;
        if (line.text.starts_with(missing) && !copy.casesLeftOut)
            copy.casesLeftOut = countAfter(line.text, missing);
        else if (line.text.starts_with(forWeight) && !copy.casesLeftOutForWeight)
            copy.casesLeftOutForWeight = countAfter(line.text, forWeight);
        else if (line.text.starts_with(total) && !copy.weightedTotal)
            copy.weightedTotal = totalValue(line.text.substr(total.size()));
    }
    // Those left out for their weight are among them all.
    if (copy.casesLeftOut && copy.casesLeftOutForWeight)
        *copy.casesLeftOut += *copy.casesLeftOutForWeight;
}

// The report's grid of observed counts: its title starts a paragraph.
std::optional<TabulonCopy> observedCounts(std::string_view text)
{
    bool paragraphStart = true;
    std::size_t number = 1;
    for (std::size_t pos = 0; pos < text.size(); ++number) {
        const Line line = lineAt(text, pos);
        if (paragraphStart && line.text == kObservedCountsTitle) {
            ObservedGrid grid;
            if (!grid.read(text, line.next, number + 1)) {
                return TabulonCopy{
                    {},
                    {},
                    {},
                    {},
                    "The grid of observed counts on line " + std::to_string(number + 1)
                        + " is not as a report writes it (its columns line up under their headings, a Total row"
                          " last), so no table can be read from it."};
            }
            if (auto error = grid.totalsError())
                return TabulonCopy{{}, {}, {}, {}, std::move(error)};
            TabulonCopy copy{grid.tableText(), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            readCasesLeftOut(copy, text, pos);
            return copy;
        }
        paragraphStart = isBlank(line.text);
        pos = line.next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TabulonCopy> tabulonCopyOf(std::string_view text)
{
    if (auto table = tableAboveResultLines(text))
        return TabulonCopy{std::move(*table), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    return observedCounts(text);
}
