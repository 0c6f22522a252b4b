// libFuzzer target over the statistics engine: arbitrary bytes become the 100
// cell texts of the grid, which go through what one press of Calculate runs
// (buildTable, computeStatistics and the result texts) and through the full
// analysis with its report texts; any broken invariant aborts.
//
// Input split: '\n' ends a row and '|' ends a cell, filling the 10 x 10 grid
// row by row from (1,1); rows and cells beyond the tenth are dropped, cells not
// given stay empty. Every other byte, of any value, is cell text. The number
// reader gives '\n' and '|' no meaning, so reserving them hides no path.

#include "fuzz/analysis_invariants.h"
#include "fuzz/fuzz_check.h"
#include "stats/calculation/conversions.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/result_lines.h"
#include "stats/calculation/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

CellTexts splitCells(std::string_view bytes)
{
    CellTexts cells;
    std::size_t r = 1;
    std::size_t c = 1;
    for (const char ch : bytes) {
        if (ch == '\n') {
            ++r;
            c = 1;
        } else if (ch == '|') {
            ++c;
        } else if (r <= kGridRows && c <= kGridColumns) {
            cells[r][c] += ch;
        }
    }
    return cells;
}

// The block and outcome the grid calls for, found independently of buildTable.
struct Shape {
    std::int64_t nr = 0;
    std::int64_t nc = 0;
    TableOutcome outcome = TableOutcome::tableReady;
    std::int64_t missingRow = 0;
};

Shape shapeOf(const CellTexts& cells)
{
    Shape s;
    for (std::int64_t r = 1; r <= kGridRows; ++r)
        if (!cells[r][1].empty())
            s.nr = r;
    for (std::int64_t c = 1; c <= kGridColumns; ++c)
        if (!cells[1][c].empty())
            s.nc = c;
    if (s.nr < 2 || s.nc < 2) {
        s.outcome = TableOutcome::tableTooSmall;
        return s;
    }
    for (std::int64_t r = 1; r <= s.nr; ++r)
        for (std::int64_t c = 1; c <= s.nc; ++c)
            if (cells[r][c].empty())
                s.missingRow = r;
    if (s.missingRow != 0)
        s.outcome = TableOutcome::tableMissingData;
    return s;
}

// A table full of stale values, so that every build must clear it.
FrequencyTable staleTable()
{
    FrequencyTable t;
    t.data.fill(7);
    std::fill(t.row.begin(), t.row.end(), 7);
    std::fill(t.col.begin(), t.col.end(), 7);
    t.nr = kGridRows;
    t.nc = kGridColumns;
    t.outOfRange = true;
    return t;
}

bool insideBlock(const FrequencyTable& t, std::int64_t r, std::int64_t c)
{
    return r >= 1 && r <= t.nr && c >= 1 && c <= t.nc;
}

void checkCounts(const FrequencyTable& t, const BuildResult& build)
{
    if (build.outcome != TableOutcome::tableReady) {
        check(build.total == 0 && !t.outOfRange, "a failed build has a zero total and no overflow");
        for (const std::int64_t total : t.row)
            check(total == 0, "a failed build leaves every total zero");
        for (const std::int64_t total : t.col)
            check(total == 0, "a failed build leaves every total zero");
        for (std::int64_t r = 0; r <= kGridRows; ++r)
            for (const std::int64_t count : t.data[static_cast<std::size_t>(r)])
                check(count == 0, "a failed build leaves every count zero");
        return;
    }
    check(t.nr >= 2 && t.nr <= kGridRows && t.nc >= 2 && t.nc <= kGridColumns, "a ready table is 2 x 2 up to the grid");
    for (std::int64_t i = 0; i <= kGridRows; ++i) {
        check(insideBlock(t, i, 1) || t.row[i] == 0, "no row total outside the block");
        for (std::int64_t j = 0; j <= kGridColumns; ++j)
            check(insideBlock(t, i, j) || t.data[i][j] == 0, "no count outside the block");
    }
    for (std::int64_t j = 0; j <= kGridColumns; ++j)
        check(insideBlock(t, 1, j) || t.col[j] == 0, "no column total outside the block");
    if (t.outOfRange)
        return;

    // The engine's sums fit 64 bits when it raised no overflow; so must ours.
    std::int64_t rowSum = 0;
    std::int64_t colSum = 0;
    for (std::int64_t r = 1; r <= kGridRows; ++r) {
        std::int64_t acrossRow = 0;
        for (std::int64_t c = 1; c <= kGridColumns; ++c)
            check(!__builtin_add_overflow(acrossRow, t.data[r][c], &acrossRow), "row sum fits");
        check(acrossRow == t.row[r], "a row total is the sum of its row");
        check(!__builtin_add_overflow(rowSum, t.row[r], &rowSum), "sum of row totals fits");
    }
    for (std::int64_t c = 1; c <= kGridColumns; ++c) {
        std::int64_t downCol = 0;
        for (std::int64_t r = 1; r <= kGridRows; ++r)
            check(!__builtin_add_overflow(downCol, t.data[r][c], &downCol), "column sum fits");
        check(downCol == t.col[c], "a column total is the sum of its column");
        check(!__builtin_add_overflow(colSum, t.col[c], &colSum), "sum of column totals fits");
    }
    check(rowSum == build.total, "row totals sum to the grand total");
    check(colSum == build.total, "column totals sum to the grand total");
}

// Counts of 0 or more with every row and column total positive and a total
// small enough that every product is exact: the statistics are then defined
// and bounded by their textbook ranges.
bool ordinaryTable(const FrequencyTable& t, std::int64_t total)
{
    if (t.outOfRange || total > (std::int64_t{1} << 26))
        return false;
    for (std::int64_t r = 1; r <= t.nr; ++r)
        for (std::int64_t c = 1; c <= t.nc; ++c)
            if (t.data[r][c] < 0 || t.row[r] <= 0 || t.col[c] <= 0)
                return false;
    return true;
}

void checkStatistics(const FrequencyTable& t, std::int64_t total, const TestResult& s)
{
    check(s.df == (t.nr - 1) * (t.nc - 1), "df is (rows - 1) x (columns - 1)");
    check(s.hasKappa == (t.nr == t.nc), "kappa for square tables only");
    check(s.smallCount >= 0 && s.smallCount <= t.nr * t.nc, "small cells are cells of the table");
    check(s.smallPercent >= 0.0 && s.smallPercent <= 100.0, "smallPercent within [0, 100]");
    check((s.smallCount == 0) == (s.smallLevel == SmallLevel::smallNone),
          "a notice exactly when some expected frequency is small");
    check(std::isnan(s.pValue) || (s.pValue >= 0.0 && s.pValue <= 0.9999),
          "p-value is not-a-number or within [0, 0.9999]");

    if (t.outOfRange) {
        check(std::isnan(s.chi2) && std::isnan(s.contingency) && std::isnan(s.cramersV) && std::isnan(s.pValue)
                  && (!s.hasKappa || std::isnan(s.kappa)),
              "counts beyond 64 bits leave every statistic undefined");
    }
    if (ordinaryTable(t, total)) {
        constexpr double slack = 1e-9;
        check(std::isfinite(s.chi2) && s.chi2 >= 0.0, "chi-square of an ordinary table is finite and >= 0");
        check(s.contingency >= 0.0 && s.contingency < 1.0, "contingency coefficient within [0, 1)");
        check(s.cramersV >= 0.0 && s.cramersV <= 1.0 + slack, "Cramer's phi within [0, 1]");
        check(!s.hasKappa || !(s.kappa > 1.0 + slack), "kappa at most 1");
    }
}

void checkPrintable(std::string_view text)
{
    check(!text.empty(), "every text is non-empty");
    for (const char ch : text)
        check(ch >= 0x20 && ch <= 0x7e, "every text is printable ASCII");
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    check(lower.find("nan") == std::string::npos && lower.find("inf") == std::string::npos, "no nan or inf text");
}

// Cuts `prefix` off the front of `text`; the text must begin with it.
std::string_view after(std::string_view text, std::string_view prefix, const char* invariant)
{
    check(text.substr(0, prefix.size()) == prefix, invariant);
    return text.substr(prefix.size());
}

// The field of `text` before `end`; the rest of `text` moves past it.
std::string_view fieldBefore(std::string_view& text, std::string_view end, const char* invariant)
{
    const auto at = text.find(end);
    check(at != std::string_view::npos, invariant);
    const std::string_view field = text.substr(0, at);
    text.remove_prefix(at + end.size());
    return field;
}

bool allDigits(std::string_view text)
{
    for (const char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// A shown number is the formatter's text for the value: "undefined" exactly
// for not-a-number and infinities, otherwise [-]digits[.decimals] with no
// leading zero, no minus on zero, and within half a unit of its last place.
void checkNumber(std::string_view shown, double value, std::string_view pattern, int decimals)
{
    check(shown == formatByPattern(value, pattern), "a number shows as the formatter's output");
    if (!std::isfinite(value)) {
        check(shown == "undefined", "non-finite values show as undefined");
        return;
    }
    std::string_view digits = shown;
    const bool minus = !digits.empty() && digits.front() == '-';
    if (minus)
        digits.remove_prefix(1);
    const auto point = digits.find('.');
    const std::string_view integer = digits.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : digits.substr(point + 1);
    check(allDigits(integer) && allDigits(fraction), "a shown number has only digits");
    check(fraction.size() == static_cast<std::size_t>(decimals) && (decimals > 0 || point == std::string_view::npos),
          "a shown number has its fixed decimals");
    check(decimals > 0 ? integer.empty() || integer.front() != '0'
                       : !integer.empty() && (integer == "0" || integer.front() != '0'),
          "a shown number has no leading zero");
    check(!minus || (std::string(integer) + std::string(fraction)).find_first_not_of('0') != std::string::npos,
          "zero shows without a minus sign");
    const double readBack = std::strtod(std::string(shown).c_str(), nullptr);
    const double halfUnit = 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9);
    check(std::fabs(readBack - value) <= halfUnit + 1e-15 * std::fabs(value), "a shown number is its value rounded");
}

void checkTableMessage(const BuildResult& build, std::int64_t nr)
{
    const auto message = tableMessage(build);
    check(message.has_value() == (build.outcome != TableOutcome::tableReady), "a message exactly for a failed build");
    if (!message)
        return;
    checkPrintable(*message);
    if (build.outcome == TableOutcome::tableTooSmall) {
        check(*message == "There must be at least a 2 x 2 table.", "the too-small message");
        return;
    }
    std::string_view rest = after(*message, "Missing data in row ", "the missing-data message begins with its words");
    const std::string_view row = fieldBefore(rest, ". Results will be inaccurate.",
                                             "the missing-data message ends with its words");
    check(rest.empty() && row == integerText(build.missingRow), "the missing-data message names the row");
    check(build.missingRow >= 1 && build.missingRow <= nr, "the missing row is a row of the table");
}

void checkNotice(const TestResult& s)
{
    const auto notice = smallFrequencyNotice(s);
    check(notice.has_value() == (s.smallLevel != SmallLevel::smallNone), "a notice exactly for small frequencies");
    if (!notice)
        return;
    checkPrintable(*notice);
    std::string_view rest = after(*notice,
                                  s.smallLevel == SmallLevel::smallWarning ? "Warning: Invalid results. " : "Caution: ",
                                  "the notice begins with its words");
    const std::string_view percent = fieldBefore(rest, "% of cells with expected frequency less than 5.",
                                                 "the notice ends with its words");
    check(rest.empty(), "nothing follows the notice");
    checkNumber(percent, s.smallPercent, "###", 0);
}

void checkResultLines(const TestResult& s)
{
    const ResultLines lines = resultLines(s);
    for (const std::string* text : {&lines.chiSquare, &lines.contingency, &lines.phi})
        checkPrintable(*text);

    std::string_view rest = after(lines.chiSquare, "Chi-square = ", "the chi-square line begins with its words");
    checkNumber(fieldBefore(rest, "  (df = ", "the chi-square line shows df"), s.chi2, "####.000", 3);
    check(fieldBefore(rest, ", p = ", "the chi-square line shows p") == integerText(s.df), "df shows as an integer");
    checkNumber(fieldBefore(rest, ")", "the chi-square line ends with a parenthesis"), s.pValue, ".0000", 4);
    check(rest.empty(), "nothing follows the chi-square line");

    checkNumber(after(lines.contingency, "Contingency coefficient = ", "the contingency line begins with its words"),
                s.contingency, "-.000", 3);
    checkNumber(after(lines.phi, "Phi coefficient = ", "the phi line begins with its words"), s.cramersV, ".000", 3);

    check(lines.kappa.has_value() == s.hasKappa, "a kappa line exactly for square tables");
    if (lines.kappa) {
        checkPrintable(*lines.kappa);
        checkNumber(after(*lines.kappa, "Kappa = ", "the kappa line begins with its words"), s.kappa, "-.000", 3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CellTexts cells = splitCells({reinterpret_cast<const char*>(data), size});
    const Shape expected = shapeOf(cells);

    FrequencyTable table = staleTable();
    const BuildResult build = buildTable(cells, table);
    switch (build.outcome) {
    case TableOutcome::tableReady:
    case TableOutcome::tableTooSmall:
    case TableOutcome::tableMissingData:
        break;
    default:
        check(false, "the outcome is one of the three");
    }
    check(build.outcome == expected.outcome, "the outcome is the one the grid calls for");
    check(table.nr == expected.nr && table.nc == expected.nc, "the block is the one the grid calls for");
    check(build.outcome != TableOutcome::tableMissingData || build.missingRow == expected.missingRow,
          "the missing row is the last row with an empty cell");

    checkCounts(table, build);
    checkTableMessage(build, expected.nr);
    if (build.outcome != TableOutcome::tableReady)
        return 0;

    const TestResult result = computeStatistics(table, build.total);
    checkStatistics(table, build.total, result);
    checkNotice(result);
    checkResultLines(result);

    // The full analysis only ever sees tables the program can give it: the
    // grid's four-digit cells, or a table file's counts up to the largest.
    // Counts near 2^53 would make its exact figures sum supports of 10^7.
    for (std::int64_t r = 1; r <= table.nr; ++r)
        for (std::int64_t c = 1; c <= table.nc; ++c)
            if (table.data[r][c] > kLargestTableCount)
                return 0;
    const Analysis analysis = analyseTable(table);
    checkAnalysis(table, analysis);
    checkReports(analysis, FisherNotComputed{});
    return 0;
}
