/*
 * Checks an analysis of a frequency table against rules its figures must keep. checkAnalysis first
 * decides from the counts alone whether the statistics should be defined. For defined statistics
 * it checks the tests, every cell, the 2 x 2 figures, the square-table figures and the measures of
 * association for their ranges and their agreement with one another. checkReports renders the text
 * and tsv reports and checks their characters and that the tsv holds one line per defined figure.
 * Each rule goes to check with a sentence naming it. Rows and columns are indexed from 1.
 */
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

bool isProbability(double p) { return p >= 0.0 && p <= 1.0; }

// Within a relative `slack` of `b`, or an absolute one near 0.
bool near(double a, double b, double slack = 1e-9) { return std::fabs(a - b) <= slack * std::max(1.0, std::fabs(b)); }

// Found from the counts alone, not from the engine's totals: every count
// 0 or more, every row and column total above 0, and the grand total at
// most 2^53.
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
    // 2^53 is the limit up to which a double holds every integer exactly.
    return total <= (Wide{1} << 53);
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
            // The contribution must equal the squared residual to a relative 1e-9, which also ties
            // the residual's sign-free size to the chi-square terms.
            check(near(cell.pearsonResidual * cell.pearsonResidual, cell.contribution),
                  "a contribution is its Pearson residual squared");
            // The factor 1 - 1e-12 admits rounding where the two residuals come out equal.
            check(std::fabs(cell.adjustedResidual) >= std::fabs(cell.pearsonResidual) * (1.0 - 1e-12),
                  "an adjusted residual is at least its Pearson residual in size");
            for (const double percent : {cell.rowPercent, cell.columnPercent, cell.totalPercent})
                check(percent >= 0.0 && percent <= 100.0 + 1e-9, "a percentage lies within [0, 100]");
            // Each cell's expected count is compared to minExpected, so that figure can be no
            // larger than any cell's.
            check(cell.expected >= a.minExpected, "no expected count below the smallest");
            check(isProbability(cell.adjustedResidualP) && isProbability(cell.adjustedResidualHolmP)
                      && cell.adjustedResidualHolmP >= cell.adjustedResidualP,
                  "a residual's p is a probability, and no smaller after Holm's adjustment");
            // A zero letter would mark a cell left out of the column comparison.
            check(a.columnLetters.letters[r][c] != 0, "every cell has a letter of the columns compared");
            expectedInRow += cell.expected;
            rowPercents += cell.rowPercent;
            contributions += cell.contribution;
            largest = std::max(largest, std::fabs(cell.adjustedResidual));
            below5 += cell.expected < 5.0 ? 1 : 0;
        }
        // Expected counts and row percentages are summed per row only; column sums are not checked
        // here.
        check(near(expectedInRow, static_cast<double>(t.row[r])), "expected counts sum to the row total");
        check(near(rowPercents, 100.0), "row percentages sum to 100");
    }
    check(near(contributions, a.resultLineStatistics.chi2), "contributions sum to chi-square");
    // Exact equality is fair here: both sides are the same doubles, taken through fabs.
    check(largest == a.maxAbsAdjustedResidual, "the largest adjusted residual is the largest");
    check(std::fabs(a.cells[a.maxResidualRow][a.maxResidualColumn].adjustedResidual) == largest,
          "the largest adjusted residual is where it is said to be");
    // The count of cells with an expected count under 5 must match smallCount exactly.
    check(below5 == a.resultLineStatistics.smallCount, "cells below 5 are those with an expected count below 5");
}

void checkTwoByTwo(const FrequencyTable& t, const Analysis& a)
{
    const TwoByTwoFigures& f = *a.twoByTwo;
    // The absolute 1e-12 covers a Pearson chi-square of 0, where a relative slack gives no room.
    check(f.yates.statistic >= 0.0 && f.yates.statistic <= a.resultLineStatistics.chi2 * (1.0 + 1e-12) + 1e-12,
          "Yates' chi-square lies within [0, Pearson's]");
    check(isProbability(f.yates.p) && f.yates.p >= a.pearsonP * (1.0 - 1e-9), "Yates' p is at least Pearson's");
    const bool zero = t.data[1][1] == 0 || t.data[1][2] == 0 || t.data[2][1] == 0 || t.data[2][2] == 0;
    // Example: counts [[3,0],[2,4]] hold a 0, so halfAdded must be true.
    check(f.halfAdded == zero, "0.5 is added exactly when a cell is 0");
    for (const auto& [ratio, ci] :
         {std::pair{f.oddsRatio, f.oddsRatioCi}, std::pair{f.relativeRisk, f.relativeRiskCi}}) {
        check(std::isfinite(ratio) && ratio > 0.0, "a ratio is finite and positive");
        // Both ratios are checked the same way: positive, finite, and inside an interval whose low
        // end is above 0.
        check(ci.low <= ratio * (1.0 + 1e-12) && ratio <= ci.high * (1.0 + 1e-12) && ci.low > 0.0,
              "a ratio lies within its positive interval");
    }
}

void checkKappa(const Analysis& a)
{
    const KappaFigures& k = *a.kappa;
    const double kappa = a.resultLineStatistics.kappa;
    // Kappa has only an upper bound here; its low end is left open.
    check(std::isfinite(kappa) && kappa <= 1.0 + 1e-12, "kappa is at most 1");
    check(std::isfinite(k.measure.ase) && k.measure.ase >= 0.0, "kappa's ASE is finite and >= 0");
    check(k.ci.low <= kappa && kappa <= k.ci.high, "kappa lies within its interval");
    check(std::isfinite(k.ase0) && k.ase0 > 0.0, "kappa's ASE0 is finite and positive");
    check(std::isfinite(k.measure.z) && isProbability(k.measure.p), "kappa's z is finite, its p a probability");
}

// Counts off the diagonal, in any pair of cells across it (square tables).
bool anyOffDiagonal(const FrequencyTable& t)
{
    // Example: [[3,0],[1,4]] has 1 at row 2, column 1, so this is true.
    for (std::int64_t i = 1; i <= t.nr; ++i)
        for (std::int64_t j = 1; j <= t.nc; ++j)
            if (i != j && t.data[i][j] > 0)
                return true;
    return false;
}

// The rows' shares of column 1 differ: the number needed to treat is defined.
bool sharesDiffer(const FrequencyTable& t)
{
    // Cross products compare the shares without division: for [[1,2],[2,4]], 1 x 4 equals 2 x 2,
    // so the shares 1/3 and 2/6 are equal.
    return Wide{t.data[1][1]} * t.data[2][2] != Wide{t.data[1][2]} * t.data[2][1];
}

void checkRisk(const FrequencyTable& t, const Analysis& a)
{
    const RiskFigures& f = *a.risk;
    check(f.difference >= -1.0 && f.difference <= 1.0, "the risk difference lies within [-1, 1]");
    check(-1.0 <= f.differenceCi.low && f.differenceCi.low <= f.difference && f.difference <= f.differenceCi.high
              && f.differenceCi.high <= 1.0,
          "the risk difference lies within its interval, within [-1, 1]");
    // The number needed to treat is NaN exactly when the shares are equal, and only then.
    check(std::isnan(f.nnt) == !sharesDiffer(t), "the number needed to treat is undefined exactly for equal shares");
    if (!std::isnan(f.nnt)) {
        check(f.nnt >= 1.0 - 1e-12 && std::isfinite(f.nnt), "the number needed to treat is finite and at least 1");
        const bool finite = !std::isnan(f.nntCi.low);
        // The interval takes one of two forms. Either both ends are numbers and both limits are
        // NaN, or both ends are NaN and the benefit and harm limits are set.
        check(finite == std::isnan(f.nntBenefitLimit) && finite == std::isnan(f.nntHarmLimit)
                  && finite == !std::isnan(f.nntCi.high),
              "the number needed to treat has one form of interval");
        if (finite)
            check(f.nntCi.low <= f.nnt * (1.0 + 1e-12) && f.nnt <= f.nntCi.high * (1.0 + 1e-12),
                  "the number needed to treat lies within its interval");
        else
            check(f.nntBenefitLimit > 0.0 && f.nntHarmLimit > 0.0, "the number needed to treat's limits are positive");
    }
    // The first cell's range given the margins. Example: row totals 5 and 3 with column 1
    // totalling 6 give least = max(0, 6 - 3) = 3 and greatest = min(5, 6) = 5. The estimate must
    // be 0 at a count of 3 and infinite at 5.
    const std::int64_t least = std::max<std::int64_t>(0, t.col[1] - t.row[2]);
    const std::int64_t greatest = std::min(t.row[1], t.col[1]);
    const double estimate = f.conditionalOddsRatio;
    const Interval ci = f.conditionalOddsRatioCi;
    check((estimate == 0.0) == (t.data[1][1] == least) && std::isinf(estimate) == (t.data[1][1] == greatest),
          "the conditional odds ratio is 0 or infinite exactly at the ends of its support");
    // The low end must be finite, while the high end may be infinite, as at the top of the
    // support.
    check(0.0 <= ci.low && ci.low <= estimate && estimate <= ci.high && std::isfinite(ci.low) && ci.high > 0.0,
          "the conditional odds ratio lies within its interval");
}

void checkAgreement(const FrequencyTable& t, const Analysis& a)
{
    const AgreementFigures& f = *a.agreement;
    for (const KappaFigures& k : {f.linear, f.quadratic}) {
        check(std::isfinite(k.measure.value) && k.measure.value <= 1.0 + 1e-12, "weighted kappa is at most 1");
        check(std::isfinite(k.measure.ase) && k.measure.ase >= 0.0, "weighted kappa's ASE is finite and >= 0");
        check(k.ci.low <= k.measure.value && k.measure.value <= k.ci.high, "weighted kappa lies within its interval");
    }
    const bool defined = anyOffDiagonal(t);
    // With nothing off the diagonal the test has no pairs to compare and must be NaN.
    check(std::isnan(f.symmetry.statistic) == !defined,
          "the test of symmetry is undefined exactly with nothing off the diagonal");
    if (defined) {
        check(f.symmetry.statistic >= 0.0 && std::isfinite(f.symmetry.statistic) && isProbability(f.symmetry.p),
              "the test of symmetry's statistic is finite and >= 0, its p a probability");
        // The df counts at most one per pair of cells across the diagonal: for 3 x 3, at most 3.
        check(f.symmetry.df >= 1 && f.symmetry.df <= t.nr * (t.nr - 1) / 2, "the test of symmetry has a df per pair");
    }
    // For square tables above 2 x 2 McNemar's exact p is not checked. For 2 x 2 it is defined
    // exactly when the symmetry test is.
    check(t.nr > 2 || std::isnan(f.mcnemarExactP) == !defined, "McNemar's exact p is undefined with the test");
    check(t.nr > 2 || !defined || isProbability(f.mcnemarExactP), "McNemar's exact p is a probability");
}

// Every measure of association lies within its range with a finite ASE of 0
// or more; the ordinal measures' z is undefined only with its p.
void checkMeasures(const Analysis& a)
{
    const NominalMeasures& n = a.nominal;
    const OrdinalMeasures& o = a.ordinal;
    for (const Measure& m :
         {n.lambdaSymmetric, n.lambdaRowsDependent, n.lambdaColumnsDependent, n.tauRowsDependent, n.tauColumnsDependent,
          n.uncertaintySymmetric, n.uncertaintyRowsDependent, n.uncertaintyColumnsDependent}) {
        // The lower slack of -1e-12 admits rounding just below 0.
        check(m.value >= -1e-12 && m.value <= 1.0 + 1e-9, "a nominal measure lies within [0, 1]");
        check(std::isfinite(m.ase) && m.ase >= 0.0, "a measure's ASE is finite and >= 0");
    }
    for (const Measure& m : {o.gamma, o.kendallTauB, o.stuartTauC, o.somersDSymmetric, o.somersDRowsDependent,
                             o.somersDColumnsDependent, o.spearman, o.pearson}) {
        check(m.value >= -1.0 - 1e-9 && m.value <= 1.0 + 1e-9, "an ordinal measure lies within [-1, 1]");
        check(std::isfinite(m.ase) && m.ase >= 0.0, "a measure's ASE is finite and >= 0");
    }
    // Only gamma's z and p are checked for their pairing.
    check(std::isnan(o.gamma.z) ? std::isnan(o.gamma.p) : std::isfinite(o.gamma.z) && isProbability(o.gamma.p),
          "the ordinal z is finite with its p a probability, or both are undefined");
    // The linear-by-linear statistic must be finite and at least 0, with its p a probability.
    check(std::isfinite(o.linearByLinear) && o.linearByLinear >= 0.0 && isProbability(o.linearByLinearP),
          "the linear-by-linear statistic is finite and >= 0, its p a probability");
}

void checkTsvLine(std::string_view line)
{
    const auto tab = line.find('\t');
    // A line has exactly one tab, with a name of at least one character before it.
    check(tab != std::string_view::npos && tab > 0 && line.find('\t', tab + 1) == std::string_view::npos,
          "a tsv line is name<TAB>value");
    const std::string_view value = line.substr(tab + 1);
    // fisher_method and summary are the two lines whose values are words, not numbers.
    if (line.substr(0, tab) == "fisher_method") {
        check(value == "exact" || value == "monte-carlo", "Fisher's method is exact or monte-carlo");
        return;
    }
    if (line.substr(0, tab) == "summary") {
        check(value.starts_with("chi-square(") && value.find("undefined") == std::string_view::npos
                  && value.find("nan") == std::string_view::npos && value.find("inf") == std::string_view::npos,
              "the summary is a sentence of defined figures");
        return;
    }
    double number = 0.0;
    // from_chars also reads "infinity" and "-inf". Those fill the whole value but are infinite and
    // not "inf", so they are refused; only "inf" itself passes.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    check(error == std::errc() && end == value.data() + value.size() && !std::isnan(number)
              && (std::isfinite(number) || value == "inf"),
          "a tsv value is a number, or inf, and nothing else");
}

}  // namespace

void checkAnalysis(const FrequencyTable& t, const Analysis& a)
{
    // Whether the analysis says the statistics are defined must match what the counts alone call
    // for.
    const bool defined = a.undefined.cause == UndefinedCause::none;
    check(defined == definedByCounts(t), "the statistics are undefined exactly for the tables that call for it");
    check(undefinedSentence(a.undefined).has_value() == !defined, "a sentence exactly for undefined statistics");
    if (!defined)
        return;

    // Example: a 3 x 4 table has df = 2 x 3 = 6, for Pearson's test and the likelihood ratio
    // alike.
    check(a.resultLineStatistics.df == (t.nr - 1) * (t.nc - 1) && a.likelihoodRatio.df == a.resultLineStatistics.df,
          "df is (rows - 1) x (columns - 1)");
    for (const auto& [statistic, p] : {std::pair(a.resultLineStatistics.chi2, a.pearsonP),
                                       std::pair(a.likelihoodRatio.statistic, a.likelihoodRatio.p)}) {
        check(std::isfinite(statistic) && statistic >= 0.0, "a test statistic is finite and >= 0");
        check(isProbability(p), "a test's p is a probability");
    }
    check(a.resultLineStatistics.cramersV >= 0.0 && a.resultLineStatistics.cramersV <= 1.0 + 1e-9,
          "Cramer's V lies within [0, 1]");
    // The contingency coefficient can never reach 1, so the upper bound here is strict.
    check(a.resultLineStatistics.contingency >= 0.0 && a.resultLineStatistics.contingency < 1.0,
          "the contingency coefficient lies within [0, 1)");
    check(0.0 <= a.cramersVCi.low && a.cramersVCi.low <= a.cramersVCi.high && a.cramersVCi.high <= 1.0,
          "Cramer's V's interval lies within [0, 1]");
    // Up to the interval's root finding: the estimate it is printed beside.
    check(a.cramersVCi.low <= a.cramersVAdjusted + 1e-9 && a.cramersVAdjusted <= a.cramersVCi.high + 1e-9,
          "the adjusted V lies within its interval");
    checkCells(t, a);

    // Which optional figures are present must follow the table's shape alone.
    check(a.twoByTwo.has_value() == (t.nr == 2 && t.nc == 2), "2 x 2 figures exactly for 2 x 2 tables");
    check(a.kappa.has_value() == (t.nr == t.nc), "kappa exactly for square tables");
    check(a.risk.has_value() == a.twoByTwo.has_value() && a.agreement.has_value() == a.kappa.has_value(),
          "risk figures with the 2 x 2 ones, agreement with kappa");
    if (a.twoByTwo) {
        checkTwoByTwo(t, a);
        checkRisk(t, a);
    }
    if (a.kappa) {
        checkKappa(a);
        checkAgreement(t, a);
    }
    checkMeasures(a);
}

void checkReports(const Analysis& a, const FisherOutcome& fisher)
{
    const std::string text = reportText(a, fisher);
    // Every character of the text report must be printable ASCII or a newline.
    check(!text.empty() && text.back() == '\n', "the text report ends a line");
    for (const char ch : text)
        check((ch >= 0x20 && ch <= 0x7e) || ch == '\n', "the text report is printable ASCII");
    const std::string tsv = reportTsv(a, fisher);
    // Undefined statistics give a text report ending with the reason, and an empty tsv report.
    if (const auto sentence = undefinedSentence(a.undefined)) {
        check(text.ends_with(*sentence + "\n"), "the text report of undefined statistics ends with why");
        check(tsv.empty(), "the tsv report of undefined statistics is empty");
        return;
    }
    // "undefined" only before the reason of a line's, "inf" only in "infinity".
    check(text.find("nan") == std::string::npos, "the text report shows no undefined number");
    // "undefined" must be followed by ": " (11 characters in all), which is where a line gives its
    // reason.
    for (std::size_t at = text.find("undefined"); at != std::string::npos; at = text.find("undefined", at + 1))
        check(text.compare(at, 11, "undefined: ") == 0, "the text report shows no undefined number");
    // Any "inf" must begin "infinity", so no bare infinite number is shown.
    for (std::size_t at = text.find("inf"); at != std::string::npos; at = text.find("inf", at + 1))
        check(text.compare(at, 8, "infinity") == 0, "the text report shows no undefined number");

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
    // Fisher gives no lines without a result, 2 for the exact method and 4 otherwise.
    const std::size_t fisherLines = !result ? 0 : result->method == FisherMethod::exact ? 2 : 4;
    const auto cells = static_cast<std::size_t>(a.table.nr * a.table.nc);
    // Undefined figures are left out: the six ordinal measures' z and p
    // where ASE0 is 0, the number needed to treat and its interval where
    // the shares are equal, the tests of symmetry with nothing off the
    // diagonal. Every table has 60 figures besides, every cell 4.
    const FrequencyTable& t = a.table;
    // A NaN gamma z drops 12 lines, the z and p of six ordinal measures.
    const std::size_t table = std::isnan(a.ordinal.gamma.z) ? 48 : 60;
    const std::size_t risk = !a.twoByTwo ? 0 : 14 + (sharesDiffer(t) ? 3 : 0);
    const std::size_t agreement = !a.kappa ? 0 : 14 + (anyOffDiagonal(t) ? 3 : 0);
    // Example: a 2 x 2 table with an exact Fisher result, a defined gamma z, unequal shares and
    // counts off the diagonal gives 60 + 16 + 2 + 17 + 17 = 112 lines.
    check(lines == table + 4 * cells + fisherLines + risk + agreement, "the tsv report has a line per figure");
}
