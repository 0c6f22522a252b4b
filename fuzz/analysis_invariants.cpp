#include "fuzz/analysis_invariants.h"

#include "fuzz/fuzz_check.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace {

using Wide = __int128;

bool isProbability(double p)
{
    return p >= 0.0 && p <= 1.0;
}

// Within a relative `slack` of `b`, or an absolute one near 0.
bool near(double a, double b, double slack = 1e-9)
{
    return std::fabs(a - b) <= slack * std::max(1.0, std::fabs(b));
}

// Found from the counts alone, not from the engine's totals: every count
// 0 or more, every row and column total above 0, and the square of the
// grand total within 64 bits.
bool definedByCounts(const FrequencyTable& t)
{
    if (t.outOfRange)
        return false;
    Wide total = 0;
    for (std::int64_t r = 1; r <= t.nr; ++r) {
        Wide row = 0;
        for (std::int64_t c = 1; c <= t.nc; ++c) {
            if (t.data[r][c] < 0)
                return false;
            row += t.data[r][c];
        }
        if (row == 0)
            return false;
        total += row;
    }
    for (std::int64_t c = 1; c <= t.nc; ++c) {
        Wide column = 0;
        for (std::int64_t r = 1; r <= t.nr; ++r)
            column += t.data[r][c];
        if (column == 0)
            return false;
    }
    return total * total <= std::numeric_limits<std::int64_t>::max();
}

void checkCells(const FrequencyTable& t, const Analysis& a)
{
    double contributions = 0.0;
    double largest = 0.0;
    std::int64_t below5 = 0;
    for (std::int64_t r = 1; r <= t.nr; ++r) {
        double expectedInRow = 0.0;
        double rowPercents = 0.0;
        for (std::int64_t c = 1; c <= t.nc; ++c) {
            const CellFigures& cell = a.cells[r][c];
            check(std::isfinite(cell.expected) && cell.expected > 0.0, "an expected count is positive");
            check(cell.contribution >= 0.0 && std::isfinite(cell.contribution), "a contribution is finite and >= 0");
            check(near(cell.pearsonResidual * cell.pearsonResidual, cell.contribution),
                  "a contribution is its Pearson residual squared");
            check(std::fabs(cell.adjustedResidual) >= std::fabs(cell.pearsonResidual) * (1.0 - 1e-12),
                  "an adjusted residual is at least its Pearson residual in size");
            for (const double percent : {cell.rowPercent, cell.columnPercent, cell.totalPercent})
                check(percent >= 0.0 && percent <= 100.0 + 1e-9, "a percentage lies within [0, 100]");
            check(cell.expected >= a.minExpected, "no expected count below the smallest");
            expectedInRow += cell.expected;
            rowPercents += cell.rowPercent;
            contributions += cell.contribution;
            largest = std::max(largest, std::fabs(cell.adjustedResidual));
            below5 += cell.expected < 5.0 ? 1 : 0;
        }
        check(near(expectedInRow, static_cast<double>(t.row[r])), "expected counts sum to the row total");
        check(near(rowPercents, 100.0), "row percentages sum to 100");
    }
    check(near(contributions, a.shown.chi2), "contributions sum to chi-square");
    check(largest == a.maxAbsAdjustedResidual, "the largest adjusted residual is the largest");
    check(std::fabs(a.cells[a.maxResidualRow][a.maxResidualColumn].adjustedResidual) == largest,
          "the largest adjusted residual is where it is said to be");
    check(below5 == a.shown.smallCount, "cells below 5 are those with an expected count below 5");
}

void checkTwoByTwo(const FrequencyTable& t, const Analysis& a)
{
    const TwoByTwoFigures& f = *a.twoByTwo;
    check(f.yates.statistic >= 0.0 && f.yates.statistic <= a.shown.chi2 * (1.0 + 1e-12) + 1e-12,
          "Yates' chi-square lies within [0, Pearson's]");
    check(isProbability(f.yates.p) && f.yates.p >= a.pearsonP * (1.0 - 1e-9), "Yates' p is at least Pearson's");
    const bool zero = t.data[1][1] == 0 || t.data[1][2] == 0 || t.data[2][1] == 0 || t.data[2][2] == 0;
    check(f.halfAdded == zero, "0.5 is added exactly when a cell is 0");
    for (const auto& [ratio, ci] : {std::pair{f.oddsRatio, f.oddsRatioCi}, std::pair{f.relativeRisk, f.relativeRiskCi}}) {
        check(std::isfinite(ratio) && ratio > 0.0, "a ratio is finite and positive");
        check(ci.low <= ratio * (1.0 + 1e-12) && ratio <= ci.high * (1.0 + 1e-12) && ci.low > 0.0,
              "a ratio lies within its positive interval");
    }
}

void checkKappa(const Analysis& a)
{
    const KappaFigures& k = *a.kappa;
    const double kappa = a.shown.kappa;
    check(std::isfinite(kappa) && kappa <= 1.0 + 1e-12, "kappa is at most 1");
    check(std::isfinite(k.ase) && k.ase >= 0.0, "kappa's ASE is finite and >= 0");
    check(k.ci.low <= kappa && kappa <= k.ci.high, "kappa lies within its interval");
    check(std::isfinite(k.ase0) && k.ase0 > 0.0, "kappa's ASE0 is finite and positive");
    check(std::isfinite(k.z) && isProbability(k.p), "kappa's z is finite, its p a probability");
}

// Every measure of association lies within its range with a finite ASE of 0
// or more; the ordinal measures' z is undefined only with its p.
void checkMeasures(const Analysis& a)
{
    const NominalMeasures& n = a.nominal;
    const OrdinalMeasures& o = a.ordinal;
    for (const MeasureEstimate& m : {n.lambdaSymmetric, n.lambdaRowsDependent, n.lambdaColumnsDependent,
                                     n.tauRowsDependent, n.tauColumnsDependent, n.uncertaintySymmetric,
                                     n.uncertaintyRowsDependent, n.uncertaintyColumnsDependent}) {
        check(m.value >= -1e-12 && m.value <= 1.0 + 1e-9, "a nominal measure lies within [0, 1]");
        check(std::isfinite(m.ase) && m.ase >= 0.0, "a measure's ASE is finite and >= 0");
    }
    for (const MeasureEstimate& m : {o.gamma, o.kendallTauB, o.stuartTauC, o.somersDSymmetric,
                                     o.somersDRowsDependent, o.somersDColumnsDependent, o.spearman, o.pearson}) {
        check(m.value >= -1.0 - 1e-9 && m.value <= 1.0 + 1e-9, "an ordinal measure lies within [-1, 1]");
        check(std::isfinite(m.ase) && m.ase >= 0.0, "a measure's ASE is finite and >= 0");
    }
    check(std::isnan(o.z) ? std::isnan(o.p) : std::isfinite(o.z) && isProbability(o.p),
          "the ordinal z is finite with its p a probability, or both are undefined");
    check(std::isfinite(o.linearByLinear) && o.linearByLinear >= 0.0 && isProbability(o.linearByLinearP),
          "the linear-by-linear statistic is finite and >= 0, its p a probability");
}

void checkTsvLine(std::string_view line)
{
    const auto tab = line.find('\t');
    check(tab != std::string_view::npos && tab > 0 && line.find('\t', tab + 1) == std::string_view::npos,
          "a tsv line is name<TAB>value");
    const std::string_view value = line.substr(tab + 1);
    if (line.substr(0, tab) == "fisher_method") {
        check(value == "exact" || value == "monte-carlo", "Fisher's method is exact or monte-carlo");
        return;
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    check(error == std::errc() && end == value.data() + value.size() && std::isfinite(number),
          "a tsv value is a finite number and nothing else");
}

} // namespace

void checkAnalysis(const FrequencyTable& t, const Analysis& a)
{
    const bool defined = a.undefined.cause == UndefinedCause::none;
    check(defined == definedByCounts(t), "the statistics are undefined exactly for the tables that call for it");
    check(undefinedSentence(a.undefined).has_value() == !defined, "a sentence exactly for undefined statistics");
    if (!defined)
        return;

    check(a.shown.df == (t.nr - 1) * (t.nc - 1) && a.likelihoodRatio.df == a.shown.df, "df is (rows - 1) x (columns - 1)");
    for (const auto& [statistic, p] : {std::pair(a.shown.chi2, a.pearsonP),
                                       std::pair(a.likelihoodRatio.statistic, a.likelihoodRatio.p)}) {
        check(std::isfinite(statistic) && statistic >= 0.0, "a test statistic is finite and >= 0");
        check(isProbability(p), "a test's p is a probability");
    }
    check(a.shown.phi >= 0.0 && a.shown.phi <= 1.0 + 1e-9, "Cramer's V lies within [0, 1]");
    check(a.shown.contingency >= 0.0 && a.shown.contingency < 1.0, "the contingency coefficient lies within [0, 1)");
    checkCells(t, a);

    check(a.twoByTwo.has_value() == (t.nr == 2 && t.nc == 2), "2 x 2 figures exactly for 2 x 2 tables");
    check(a.kappa.has_value() == (t.nr == t.nc), "kappa exactly for square tables");
    if (a.twoByTwo)
        checkTwoByTwo(t, a);
    if (a.kappa)
        checkKappa(a);
    checkMeasures(a);
}

void checkReports(const Analysis& a, const FisherOutcome& fisher)
{
    const std::string text = reportText(a, fisher);
    check(!text.empty() && text.back() == '\n', "the text report ends a line");
    for (const char ch : text)
        check((ch >= 0x20 && ch <= 0x7e) || ch == '\n', "the text report is printable ASCII");
    const std::string tsv = reportTsv(a, fisher);
    if (const auto sentence = undefinedSentence(a.undefined)) {
        check(text.ends_with(*sentence + "\n"), "the text report of undefined statistics ends with why");
        check(tsv.empty(), "the tsv report of undefined statistics is empty");
        return;
    }
    for (const std::string_view word : {"nan", "inf"})
        check(text.find(word) == std::string::npos, "the text report shows no undefined number");
    for (auto at = text.find("undefined"); at != std::string::npos; at = text.find("undefined", at + 1))
        check(text.compare(at, 11, "undefined: ") == 0, "an undefined figure is said to be so, with why");

    std::size_t lines = 0;
    std::string_view rest = tsv;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        check(end != std::string_view::npos, "every tsv line ends");
        checkTsvLine(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        ++lines;
    }
    const auto* result = std::get_if<FisherResult>(&fisher);
    const std::size_t fisherLines = !result ? 0 : result->method == FisherMethod::exact ? 2 : 4;
    const auto cells = static_cast<std::size_t>(a.table.nr * a.table.nc);
    // Of every table's 56 figures, the six ordinal measures' z and p are
    // left out where undefined.
    const std::size_t tableLines = std::isnan(a.ordinal.z) ? 44 : 56;
    check(lines == tableLines + 2 * cells + fisherLines + (a.twoByTwo ? 8 : 0) + (a.kappa ? 6 : 0),
          "the tsv report has a line per figure");
}
