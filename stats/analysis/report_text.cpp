#include "stats/analysis/report_text.h"

#include "stats/calculation/conversions.h"
#include "stats/calculation/result_lines.h"
#include "stats/analysis/report_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kLabelWidth = 28;
constexpr std::size_t kValueWidth = 10;
constexpr std::size_t kGridGap = 2;
constexpr std::string_view kColumnGap = "   ";
constexpr std::size_t kDfWidth = 7;  // "df = 81"
// Where the p-values of the tests start.
constexpr std::size_t kPColumn = kLabelWidth + kValueWidth + 2 * kColumnGap.size() + kDfWidth;

void pad(std::string& out, std::size_t width, std::size_t used)
{
    out.append(width > used ? width - used : 0, ' ');
}

void rightAligned(std::string& out, std::string_view text, std::size_t width)
{
    pad(out, width, text.size());
    out.append(text);
}

// A label in its column, then the value right-aligned in the next.
void addLabelled(std::string& out, std::string_view label, std::string_view value)
{
    out.append(label);
    pad(out, kLabelWidth, label.size());
    rightAligned(out, value, kValueWidth);
}

std::string pClause(double p)
{
    const std::string text = pValueText(p);
    return text.front() == '<' ? "p " + text : "p = " + text;
}

// Texts under "Col 1".. headings beside "Row 1".. labels, right-aligned in
// columns of one width; with totals, a Total column and row as well. The
// texts are written one after another into one string, row by row.
class Grid {
public:
    Grid(std::int64_t rows, std::int64_t columns, bool totals)
        : rows_(rows + (totals ? 1 : 0)), columns_(columns + (totals ? 1 : 0)), totals_(totals)
    {
        texts_.reserve(2048);
    }
    std::string& texts() { return texts_; }
    // Marks the end of the next cell's text.
    void endCell() { ends_[cells_++] = static_cast<std::uint32_t>(texts_.size()); }
    void appendTo(std::string& out, std::string_view title) const;

private:
    std::string_view cell(std::size_t k) const
    {
        const std::uint32_t start = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(texts_).substr(start, ends_[k] - start);
    }

    std::int64_t rows_;
    std::int64_t columns_;
    bool totals_;
    std::string texts_;
    std::array<std::uint32_t, 121> ends_{};
    std::size_t cells_ = 0;
};

void Grid::appendTo(std::string& out, std::string_view title) const
{
    constexpr std::string_view kWidest = "Col 10";
    std::size_t width = kWidest.size();
    for (std::size_t k = 0; k < cells_; ++k)
        width = std::max(width, cell(k).size());
    width += kGridGap;
    const auto label = [this](const char* word, std::int64_t k, std::int64_t count) {
        return totals_ && k == count ? std::string("Total") : word + std::to_string(k);
    };

    out.append(title).append("\n");
    pad(out, kWidest.size(), 0);
    for (std::int64_t c = 1; c <= columns_; ++c)
        rightAligned(out, label("Col ", c, columns_), width);
    out.append("\n");
    for (std::int64_t r = 1; r <= rows_; ++r) {
        const std::string rowLabel = label("Row ", r, rows_);
        out.append(rowLabel);
        pad(out, kWidest.size(), rowLabel.size());
        for (std::int64_t c = 1; c <= columns_; ++c)
            rightAligned(out, cell(static_cast<std::size_t>((r - 1) * columns_ + (c - 1))), width);
        out.append("\n");
    }
}

void addObserved(std::string& out, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    Grid grid(t.nr, t.nc, true);
    char digits[24];
    for (std::int64_t r = 1; r <= t.nr + 1; ++r) {
        for (std::int64_t c = 1; c <= t.nc + 1; ++c) {
            const std::int64_t count = r > t.nr ? (c > t.nc ? a.total : t.col[c])
                                                : (c > t.nc ? t.row[r] : t.data[r][c]);
            grid.texts().append(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
            grid.endCell();
        }
    }
    grid.appendTo(out, "Observed counts");
}

void addCellGrid(std::string& out, std::string_view title, const Analysis& a, double CellFigures::*figure, int decimals)
{
    Grid grid(a.table.nr, a.table.nc, false);
    for (std::int64_t r = 1; r <= a.table.nr; ++r) {
        for (std::int64_t c = 1; c <= a.table.nc; ++c) {
            appendFixed(grid.texts(), a.cells[r][c].*figure, decimals);
            grid.endCell();
        }
    }
    out.append("\n");
    grid.appendTo(out, title);
}

void addCellSections(std::string& out, const Analysis& a)
{
    addCellGrid(out, "Expected counts", a, &CellFigures::expected, 2);
    out.append("Smallest expected count: ").append(fixedText(a.minExpected, 2))
        .append("; cells below 5: ").append(std::to_string(a.cellsBelow5)).append(" of ")
        .append(std::to_string(a.table.nr * a.table.nc)).append("\n");

    addCellGrid(out, "Contributions to chi-square", a, &CellFigures::contribution, 3);
    addCellGrid(out, "Adjusted standardized residuals", a, &CellFigures::adjustedResidual, 2);
    out.append("Largest in size: ").append(fixedText(a.maxAbsAdjustedResidual, 2))
        .append(" (row ").append(std::to_string(a.maxResidualRow))
        .append(", column ").append(std::to_string(a.maxResidualColumn)).append(")\n");
}

std::string fisherText(const FisherOutcome& fisher)
{
    if (const auto* progress = std::get_if<FisherInProgress>(&fisher))
        return "being computed (" + fixedText(100.0 * std::clamp(progress->share, 0.0, 1.0), 0) + " %)";
    const auto* result = std::get_if<FisherResult>(&fisher);
    if (!result)
        return "not computed";
    return pClause(result->p);
}

// How a Monte Carlo estimate was made, on a line of its own under Fisher's,
// so that the p-values stay in one column and the report narrow.
std::optional<std::string> fisherNote(const FisherOutcome& fisher)
{
    const auto* result = std::get_if<FisherResult>(&fisher);
    if (!result || result->method != FisherMethod::monteCarlo)
        return std::nullopt;
    return "  Monte Carlo estimate from " + groupedText(result->tables) + " random tables; 99% CI "
        + probabilityText(result->pLow) + " to " + probabilityText(result->pHigh);
}

void addTests(std::string& out, const Analysis& a, const FisherOutcome& fisher)
{
    out.append("\nTests\n");
    TestResult shown;
    shown.smallPercent = a.smallPercent;
    shown.smallLevel = a.smallLevel;
    if (const auto notice = smallFrequencyNotice(shown))
        out.append(*notice).append("\nFisher's exact test does not depend on expected frequencies.\n");

    struct TestLine {
        const char* label;
        const ChiSquaredTest* test;
    };
    std::vector<TestLine> lines = {{"Pearson chi-square", &a.pearson}, {"Likelihood-ratio G-squared", &a.likelihoodRatio}};
    if (a.twoByTwo)
        lines.push_back({"Yates-corrected chi-square", &a.twoByTwo->yates});
    for (const TestLine& line : lines) {
        addLabelled(out, line.label, fixedText(line.test->statistic, 3));
        const std::string df = "df = " + std::to_string(line.test->df);
        out.append(kColumnGap).append(df);
        pad(out, kDfWidth, df.size());
        out.append(kColumnGap).append(pClause(line.test->p)).append("\n");
    }
    const std::string_view fisherLabel = "Fisher's exact test";
    out.append(fisherLabel);
    pad(out, kPColumn, fisherLabel.size());
    out.append(fisherText(fisher)).append("\n");
    if (const auto note = fisherNote(fisher))
        out.append(*note).append("\n");
}

// A figure the main window also shows, written as it writes it, so that
// both read the same where the third decimal is a tie.
std::string shownFigureText(double value)
{
    return formatByPattern(value, "-.000");
}

void addMeasures(std::string& out, const Analysis& a)
{
    out.append("\nMeasures\n");
    addLabelled(out, "Cramer's V", shownFigureText(a.cramersV));
    out.append("\n");
    addLabelled(out, "Contingency coefficient", shownFigureText(a.contingency));
    out.append("\n");
}

void addTwoByTwo(std::string& out, const TwoByTwoFigures& t)
{
    out.append("\n2 x 2 table\n");
    const struct {
        const char* label;
        double ratio;
        Interval ci;
        const char* method;
    } ratios[] = {{"Odds ratio", t.oddsRatio, t.oddsRatioCi, "Woolf"},
                  {"Relative risk", t.relativeRisk, t.relativeRiskCi, "Katz"}};
    for (const auto& r : ratios) {
        addLabelled(out, r.label, ratioText(r.ratio));
        out.append(kColumnGap).append("95% CI ").append(ratioText(r.ci.low)).append(" to ").append(ratioText(r.ci.high))
            .append(" (").append(r.method).append(")\n");
    }
    out.append("The relative risk is the share of column 1 in row 1 over that in row 2.\n");
    if (t.halfAdded)
        out.append("A cell is 0, so both ratios add 0.5 to every count (Haldane-Anscombe).\n");
}

void addKappa(std::string& out, const KappaFigures& k)
{
    out.append("\nAgreement of rows and columns\n");
    addLabelled(out, "Cohen's kappa", shownFigureText(k.kappa));
    out.append(kColumnGap).append("ASE ").append(fractionText(k.ase, 3)).append(kColumnGap).append("95% CI ").append(fractionText(k.ci.low, 3))
        .append(" to ").append(fractionText(k.ci.high, 3)).append("\n");
    addLabelled(out, "z = kappa / ASE0", fixedText(k.z, 2));
    out.append(kColumnGap).append("two-sided ").append(pClause(k.p)).append("\n");
}

} // namespace

std::string reportText(const Analysis& a, const FisherOutcome& fisher)
{
    std::string out;
    out.reserve(8192);
    if (a.undefined.cause == UndefinedCause::badShape)
        return *undefinedSentence(a.undefined) + "\n";
    addObserved(out, a);
    if (const auto sentence = undefinedSentence(a.undefined)) {
        out.append("\n").append(*sentence).append("\n");
        return out;
    }
    addCellSections(out, a);
    addTests(out, a, fisher);
    addMeasures(out, a);
    if (a.twoByTwo)
        addTwoByTwo(out, *a.twoByTwo);
    if (a.kappa)
        addKappa(out, *a.kappa);
    return out;
}
