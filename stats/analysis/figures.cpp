/*
 * Describes every statistic the report and the named-value export can show as one table of Figure
 * records. Each record gives a name, a scope saying which tables it applies to, a section, label,
 * join and form for layout, and a function that reads its value from a FigureSource. figures()
 * hands the table out in order, and forEachNamedValue walks it to export values by name, expanding
 * each per-cell figure into one name per cell. cellViewText and appendCellText fill the cell grid
 * and its totals, and appendFigureText turns any FigureValue into text by its state and the
 * figure's form. The value functions read optional parts of the analysis without checking, so a
 * figure may only be evaluated where its part is present.
 */
#include "stats/analysis/figures.h"

#include "stats/analysis/report_format.h"
#include "stats/analysis/summary_sentence.h"
#include "stats/calculation/conversions.h"

#include <algorithm>

namespace {

using enum FigureScope;
using enum FigureJoin;
using enum FigureForm;

// Accessors used by the figures' value functions. The pointer and optional ones dereference
// without a check, so a figure that uses fisherOf, twoByTwoOf, kappaOf, agreementOf or riskOf may
// only be evaluated for an analysis and outcome where that part holds a value.
const Analysis& analysisOf(const FigureSource& s) { return s.analysis; }
const FisherResult& fisherOf(const FigureSource& s) { return *s.fisher; }
const TwoByTwoFigures& twoByTwoOf(const FigureSource& s) { return *s.analysis.twoByTwo; }
const KappaFigures& kappaOf(const FigureSource& s) { return *s.analysis.kappa; }
const AgreementFigures& agreementOf(const FigureSource& s) { return *s.analysis.agreement; }
const RiskFigures& riskOf(const FigureSource& s) { return *s.analysis.risk; }
// Counts and degrees of freedom are integers, but a FigureValue's number is a double. For example,
// a df of 6 becomes 6.0.
double whole(std::int64_t value) { return static_cast<double>(value); }

// Why McNemar's and Bowker's tests can be undefined.
constexpr std::string_view kNothingOffDiagonal = "no count lies off the diagonal";

// A measure, found where the type of its member pointer says.
const Measure& measureAt(const FigureSource& s, Measure NominalMeasures::*m) { return s.analysis.nominal.*m; }
// Overload resolution picks the struct from the member pointer's class: a NominalMeasures pointer
// reads s.analysis.nominal and an OrdinalMeasures one reads s.analysis.ordinal, which lets one
// template serve both families.
const Measure& measureAt(const FigureSource& s, Measure OrdinalMeasures::*m) { return s.analysis.ordinal.*m; }
// For Analysis::kappa the member is an optional, dereferenced without a check, so the kappa
// figures must be present.
const Measure& measureAt(const FigureSource& s, std::optional<KappaFigures> Analysis::*k)
{
    return (s.analysis.*k)->measure;
}
// Weighted kappas sit inside the agreement figures and are reached through agreementOf, so those
// figures must be present too.
const Measure& measureAt(const FigureSource& s, KappaFigures AgreementFigures::*k)
{
    return (agreementOf(s).*k).measure;
}
// Its value, ASE, z or p.
template <auto measure, double Measure::*field> FigureValue measureField(const FigureSource& s)
{
    // Each instantiation is an ordinary function of a FigureSource, so it fits a Figure's value
    // slot just as the lambdas do. For example, measureField<&OrdinalMeasures::gamma,
    // &Measure::ase> reads s.analysis.ordinal.gamma.ase and wraps the double as a FigureValue.
    return measureAt(s, measure).*field;
}
// Each of these names one instantiation, so the table can write
// valueOf<&NominalMeasures::lambdaSymmetric> instead of spelling out both template arguments.
template <auto measure> constexpr auto valueOf = measureField<measure, &Measure::value>;
template <auto measure> constexpr auto aseOf = measureField<measure, &Measure::ase>;
template <auto measure> constexpr auto zOf = measureField<measure, &Measure::z>;
template <auto measure> constexpr auto pOf = measureField<measure, &Measure::p>;
// A heading over the indented lines below it.
FigureValue heading(const FigureSource&) { return std::string(); }

// The bare p of a finished Fisher test. The named export uses it, while the report's line goes
// through fisherLine.
FigureValue fisherP(const FigureSource& s) { return fisherOf(s).p; }

// The report's Fisher line applies to any table, so it must handle every state of the outcome. A
// test still running gives a computing value with the share done, and a skipped one gives the
// reason it was not computed. Only when neither alternative holds is the result read through
// fisherOf.
FigureValue fisherLine(const FigureSource& s)
{
    if (const auto* progress = std::get_if<FisherInProgress>(&s.outcome))
        return FigureValue::computing(progress->share);
    if (const auto* skipped = std::get_if<FisherNotComputed>(&s.outcome))
        return FigureValue::notComputed(skipped->why);
    // If a Monte Carlo run found none of its random tables as extreme as the observed one, the
    // value is a whole sentence given as text. appendFigureText prints text as it stands, so the
    // pValue form is bypassed. In every other case the plain p is returned and formatted as a p
    // clause.
    const FisherResult& result = fisherOf(s);
    // (1 + 0) / (B + 1) would read as an estimate; the interval's end is what is known.
    if (result.method == FisherMethod::monteCarlo && result.asExtreme == 0 && result.tables > 0)
        return "no table of " + groupedText(result.tables) + " as extreme; p < " + probabilityText(result.pHigh)
            + " (99% upper bound)";
    return fisherP(s);
}

// Why an ordinal measure's z is undefined.
constexpr std::string_view kNoNullError = "z divides by ASE0, which is 0";
// "z = 5.98", "z = -12.34": the widest z of most tables, so that the
// p-values after them stand in one column.
constexpr std::size_t kZWidth = 10;

// Summary line under the expected-count grid. The denominator is nr * nc: for a 3 x 4 table with
// two expected counts below 5, the line ends "cells below 5: 2 of 12".
void smallestExpectedSentence(std::string& out, const Analysis& a)
{
    out.append("Smallest expected count: ");
    appendFixed(out, a.minExpected, 2);
    out.append("; cells below 5: ")
        .append(std::to_string(a.resultLineStatistics.smallCount))
        .append(" of ")
        .append(std::to_string(a.table.nr * a.table.nc));
}

// Summary line under the adjusted-residual grid. It gives the largest absolute residual to two
// decimals and the row and column where the analysis found it.
void largestResidualSentence(std::string& out, const Analysis& a)
{
    out.append("Largest in size: ");
    appendFixed(out, a.maxAbsAdjustedResidual, 2);
    out.append(" (row ")
        .append(std::to_string(a.maxResidualRow))
        .append(", column ")
        .append(std::to_string(a.maxResidualColumn))
        .append(")");
}

// Cell words for the compare-columns figure. appendCellText calls this after writing the column
// percent, so a cell reads as its percent, a space, then its letters. The letters are indexed by
// the same r and c as the cells.
void columnLetters(std::string& out, const Analysis& a, std::int64_t r, std::int64_t c)
{
    out.push_back(' ');
    appendLetters(out, a.columnLetters.letters[r][c]);
}

// Summary under the compare-columns grid. Rows whose letters ran out are named after the standard
// sentence. If rowsBeyondLetters holds only 3, the tail reads "; row 3 needs more than" the letter
// limit. If it holds 2 and 5, the tail reads "; rows 2, 5 need more than" it.
void columnLettersSentence(std::string& out, const Analysis& a)
{
    out.append("Cells of a row that share a letter do not differ (z-tests, Bonferroni within the row, .05)");
    const std::vector<std::int64_t>& beyond = a.columnLetters.rowsBeyondLetters;
    if (beyond.empty())
        return;
    out.append(beyond.size() == 1 ? "; row " : "; rows ");
    for (std::size_t i = 0; i < beyond.size(); ++i)
        out.append(i == 0 ? "" : ", ").append(std::to_string(beyond[i]));
    out.append(beyond.size() == 1 ? " needs" : " need")
        .append(" more than ")
        .append(std::to_string(kColumnLetters))
        .append(" letters and shows none");
}

// Counts the cells whose Holm-adjusted residual p is below kNotableResidualP, over rows 1 to nr
// and columns 1 to nc. A NaN p compares false, so it is never counted.
void holmSentence(std::string& out, const Analysis& a)
{
    std::int64_t below = 0;
    for (std::int64_t r = 1; r <= a.table.nr; ++r)
        for (std::int64_t c = 1; c <= a.table.nc; ++c)
            below += a.cells[r][c].adjustedResidualHolmP < kNotableResidualP ? 1 : 0;
    out.append("Cells below .05 after Holm's adjustment over all ")
        .append(std::to_string(a.table.nr * a.table.nc))
        .append(" cells: ")
        .append(std::to_string(below));
}

// Grouped by scope, each group in the order its figures are read. Kept as
// written, a figure to a line or two: the formatter gives every field a line.
// clang-format off
const Figure kFigures[] = {
    {.name = "summary", .scope = anyTable, .section = ReportSection::summary, .label = "Summary: ", .form = text,
     .words = "the result in a sentence for a paper",
     .value = [](const FigureSource& s) -> FigureValue {
         // Plain markup keeps the sentence free of formatting, since this figure also goes out
         // through the named export under "summary".
         return summarySentence(s.analysis, s.outcome, SentenceMarkup::plain);
     }},
    {.name = "pearson_chi2", .scope = anyTable, .section = ReportSection::tests, .label = "Pearson chi-square",
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).resultLineStatistics.chi2; }},
    {.name = "pearson_df", .scope = anyTable, .section = ReportSection::tests, .label = "df = ", .join = column,
     .decimals = 0, .width = kDfWidth,
     .value = [](const FigureSource& s) -> FigureValue { return whole(analysisOf(s).resultLineStatistics.df); }},
    {.name = "pearson_p", .scope = anyTable, .section = ReportSection::tests, .join = column, .form = pValue,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).pearsonP; }},
    {.name = "lr_g2", .scope = anyTable, .section = ReportSection::tests, .label = "Likelihood-ratio G-squared",
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).likelihoodRatio.statistic; }},
    {.scope = anyTable, .section = ReportSection::tests, .label = "df = ", .join = column, .decimals = 0,
     .width = kDfWidth,
     .value = [](const FigureSource& s) -> FigureValue { return whole(analysisOf(s).likelihoodRatio.df); }},
    {.name = "lr_p", .scope = anyTable, .section = ReportSection::tests, .join = column, .form = pValue,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).likelihoodRatio.p; }},
    {.name = "cramers_v", .scope = anyTable, .section = ReportSection::nominal, .label = "Cramer's V",
     .form = shown, .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).resultLineStatistics.cramersV; }},
    // The interval stands beside the estimate of what it covers, not beside V.
    {.name = "cramers_v_adjusted", .scope = anyTable, .section = ReportSection::nominal,
     .label = "Cramer's V, bias-adjusted", .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).cramersVAdjusted; }},
    {.name = "cramers_v_ci_low", .scope = anyTable, .section = ReportSection::nominal, .label = "95% CI ",
     .join = column, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).cramersVCi.low; }},
    {.name = "cramers_v_ci_high", .scope = anyTable, .section = ReportSection::nominal, .label = " to ",
     .join = inLine, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).cramersVCi.high; }},
    {.name = "contingency_c", .scope = anyTable, .section = ReportSection::nominal,
     .label = "Contingency coefficient", .form = shown,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).resultLineStatistics.contingency; }},
    // Measures of association: the value, its ASE, and for the ordinal ones
    // the test of no association each gives.
    {.scope = anyTable, .section = ReportSection::nominal, .label = "Lambda", .form = text, .value = heading},
    {.name = "lambda_symmetric", .scope = anyTable, .section = ReportSection::nominal, .label = "  symmetric",
     .form = fraction, .value = valueOf<&NominalMeasures::lambdaSymmetric>},
    {.name = "lambda_symmetric_ase", .scope = anyTable, .section = ReportSection::nominal, .label = "ASE ",
     .join = column, .form = fraction, .value = aseOf<&NominalMeasures::lambdaSymmetric>},
    {.name = "lambda_rows_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  rows dependent", .form = fraction, .value = valueOf<&NominalMeasures::lambdaRowsDependent>},
    {.name = "lambda_rows_dependent_ase", .scope = anyTable, .section = ReportSection::nominal, .label = "ASE ",
     .join = column, .form = fraction, .value = aseOf<&NominalMeasures::lambdaRowsDependent>},
    {.name = "lambda_columns_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  columns dependent", .form = fraction,
     .value = valueOf<&NominalMeasures::lambdaColumnsDependent>},
    {.name = "lambda_columns_dependent_ase", .scope = anyTable, .section = ReportSection::nominal, .label = "ASE ",
     .join = column, .form = fraction, .value = aseOf<&NominalMeasures::lambdaColumnsDependent>},
    {.scope = anyTable, .section = ReportSection::nominal, .label = "Goodman and Kruskal's tau", .form = text,
     .value = heading},
    {.name = "goodman_kruskal_tau_rows_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  rows dependent", .form = fraction, .value = valueOf<&NominalMeasures::tauRowsDependent>},
    {.name = "goodman_kruskal_tau_rows_dependent_ase", .scope = anyTable, .section = ReportSection::nominal,
     .label = "ASE ", .join = column, .form = fraction, .value = aseOf<&NominalMeasures::tauRowsDependent>},
    {.name = "goodman_kruskal_tau_columns_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  columns dependent", .form = fraction,
     .value = valueOf<&NominalMeasures::tauColumnsDependent>},
    {.name = "goodman_kruskal_tau_columns_dependent_ase", .scope = anyTable, .section = ReportSection::nominal,
     .label = "ASE ", .join = column, .form = fraction, .value = aseOf<&NominalMeasures::tauColumnsDependent>},
    {.scope = anyTable, .section = ReportSection::nominal, .label = "Uncertainty coefficient", .form = text,
     .value = heading},
    {.name = "uncertainty_symmetric", .scope = anyTable, .section = ReportSection::nominal, .label = "  symmetric",
     .form = fraction, .value = valueOf<&NominalMeasures::uncertaintySymmetric>},
    {.name = "uncertainty_symmetric_ase", .scope = anyTable, .section = ReportSection::nominal, .label = "ASE ",
     .join = column, .form = fraction, .value = aseOf<&NominalMeasures::uncertaintySymmetric>},
    {.name = "uncertainty_rows_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  rows dependent", .form = fraction,
     .value = valueOf<&NominalMeasures::uncertaintyRowsDependent>},
    {.name = "uncertainty_rows_dependent_ase", .scope = anyTable, .section = ReportSection::nominal,
     .label = "ASE ", .join = column, .form = fraction,
     .value = aseOf<&NominalMeasures::uncertaintyRowsDependent>},
    {.name = "uncertainty_columns_dependent", .scope = anyTable, .section = ReportSection::nominal,
     .label = "  columns dependent", .form = fraction,
     .value = valueOf<&NominalMeasures::uncertaintyColumnsDependent>},
    {.name = "uncertainty_columns_dependent_ase", .scope = anyTable, .section = ReportSection::nominal,
     .label = "ASE ", .join = column, .form = fraction,
     .value = aseOf<&NominalMeasures::uncertaintyColumnsDependent>},
    {.name = "gamma", .scope = anyTable, .section = ReportSection::ordinal, .label = "Gamma",
     .form = fraction, .value = valueOf<&OrdinalMeasures::gamma>},
    {.name = "gamma_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::gamma>},
    {.name = "gamma_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::gamma>},
    {.name = "gamma_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::gamma>},
    {.name = "kendall_tau_b", .scope = anyTable, .section = ReportSection::ordinal, .label = "Kendall's tau-b",
     .form = fraction, .value = valueOf<&OrdinalMeasures::kendallTauB>},
    {.name = "kendall_tau_b_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::kendallTauB>},
    {.name = "kendall_tau_b_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::kendallTauB>},
    {.name = "kendall_tau_b_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::kendallTauB>},
    {.name = "stuart_tau_c", .scope = anyTable, .section = ReportSection::ordinal, .label = "Stuart's tau-c",
     .form = fraction, .value = valueOf<&OrdinalMeasures::stuartTauC>},
    {.name = "stuart_tau_c_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::stuartTauC>},
    {.name = "stuart_tau_c_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::stuartTauC>},
    {.name = "stuart_tau_c_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::stuartTauC>},
    {.scope = anyTable, .section = ReportSection::ordinal, .label = "Somers' d", .form = text, .value = heading},
    {.name = "somers_d_symmetric", .scope = anyTable, .section = ReportSection::ordinal, .label = "  symmetric",
     .form = fraction, .value = valueOf<&OrdinalMeasures::somersDSymmetric>},
    {.name = "somers_d_symmetric_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::somersDSymmetric>},
    {.name = "somers_d_symmetric_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::somersDSymmetric>},
    {.name = "somers_d_symmetric_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::somersDSymmetric>},
    {.name = "somers_d_rows_dependent", .scope = anyTable, .section = ReportSection::ordinal, .label = "  rows dependent",
     .form = fraction, .value = valueOf<&OrdinalMeasures::somersDRowsDependent>},
    {.name = "somers_d_rows_dependent_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::somersDRowsDependent>},
    {.name = "somers_d_rows_dependent_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::somersDRowsDependent>},
    {.name = "somers_d_rows_dependent_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::somersDRowsDependent>},
    {.name = "somers_d_columns_dependent", .scope = anyTable, .section = ReportSection::ordinal, .label = "  columns dependent",
     .form = fraction, .value = valueOf<&OrdinalMeasures::somersDColumnsDependent>},
    {.name = "somers_d_columns_dependent_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::somersDColumnsDependent>},
    {.name = "somers_d_columns_dependent_z", .scope = anyTable, .section = ReportSection::ordinal, .label = "z = ", .join = column,
     .decimals = 2, .width = kZWidth, .undefined = kNoNullError, .value = zOf<&OrdinalMeasures::somersDColumnsDependent>},
    {.name = "somers_d_columns_dependent_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column, .form = pValue,
     .value = pOf<&OrdinalMeasures::somersDColumnsDependent>},
    {.name = "spearman_r", .scope = anyTable, .section = ReportSection::ordinal, .label = "Spearman correlation",
     .form = fraction, .value = valueOf<&OrdinalMeasures::spearman>},
    {.name = "spearman_r_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::spearman>},
    {.name = "pearson_r", .scope = anyTable, .section = ReportSection::ordinal, .label = "Pearson correlation",
     .form = fraction, .value = valueOf<&OrdinalMeasures::pearson>},
    {.name = "pearson_r_ase", .scope = anyTable, .section = ReportSection::ordinal, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&OrdinalMeasures::pearson>},
    {.name = "linear_by_linear", .scope = anyTable, .section = ReportSection::ordinal,
     .label = "Linear-by-linear association",
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).ordinal.linearByLinear; }},
    {.scope = anyTable, .section = ReportSection::ordinal, .label = "df = ", .join = column, .decimals = 0,
     .width = kDfWidth, .value = [](const FigureSource&) -> FigureValue { return 1.0; }},
    {.name = "linear_by_linear_p", .scope = anyTable, .section = ReportSection::ordinal, .join = column,
     .form = pValue, .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).ordinal.linearByLinearP; }},
    {.name = "min_expected", .scope = anyTable, .section = ReportSection::worded,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).minExpected; }},
    {.name = "cells_below_5", .scope = anyTable, .section = ReportSection::worded,
     .value = [](const FigureSource& s) -> FigureValue { return whole(analysisOf(s).resultLineStatistics.smallCount); }},
    {.name = "max_abs_adj_residual", .scope = anyTable, .section = ReportSection::worded,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).maxAbsAdjustedResidual; }},

    {.name = "expected", .scope = eachCell, .section = ReportSection::cells, .label = "Expected counts",
     .decimals = 2, .cellValue = &CellFigures::expected,
     .viewLabel = "Expected counts", .total = CellTotal::count, .summary = smallestExpectedSentence},
    {.scope = eachCell, .section = ReportSection::cells, .decimals = 1,
     .cellValue = &CellFigures::rowPercent, .viewLabel = "Row %",
     .total = CellTotal::rowShare},
    {.scope = eachCell, .section = ReportSection::cells, .decimals = 1,
     .cellValue = &CellFigures::columnPercent, .viewLabel = "Column %",
     .total = CellTotal::columnShare},
    {.scope = eachCell, .section = ReportSection::cells, .decimals = 1,
     .cellValue = &CellFigures::totalPercent, .viewLabel = "Total %",
     .total = CellTotal::tableShare},
    {.scope = eachCell, .section = ReportSection::cells, .label = "Contributions to chi-square",
     .cellValue = &CellFigures::contribution, .viewLabel = "Contribution to chi-square",
     .total = CellTotal::sum},
    {.name = "adj_residual", .scope = eachCell, .section = ReportSection::cells,
     .label = "Adjusted standardized residuals", .decimals = 2,
     .cellValue = &CellFigures::adjustedResidual, .viewLabel = "Adjusted residual",
     .summary = largestResidualSentence},
    // The readable report gives the residuals' p Holm-adjusted only: the
    // unadjusted p is the residual's own, read from the grid above.
    {.name = "adj_residual_p", .scope = eachCell, .section = ReportSection::cells, .form = probability,
     .cellValue = &CellFigures::adjustedResidualP, .viewLabel = "Residual p",
     .marking = {.choice = "Unadjusted", .legend = "its own p below {p}, not adjusted for the number of cells"}},
    // A table of many cells holds some notable ones by chance: the window
    // marks by Holm's p unless told otherwise.
    {.name = "adj_residual_p_holm", .scope = eachCell, .section = ReportSection::cells,
     .label = "Two-sided p of the adjusted residuals, Holm-adjusted over all cells", .form = probability,
     .cellValue = &CellFigures::adjustedResidualHolmP, .viewLabel = "Residual p, Holm-adjusted",
     .summary = holmSentence,
     .marking = {.choice = "Holm-adjusted", .legend = "its p below {p} after Holm's adjustment over all cells",
                 .preferred = true}},
    {.scope = eachCell, .section = ReportSection::cells, .label = "Column % with columns compared in each row",
     .decimals = 1, .cellValue = &CellFigures::columnPercent, .cellWords = columnLetters,
     .viewLabel = "Compare columns", .total = CellTotal::columnShare, .summary = columnLettersSentence},

    // The readable report states the test on a line of its own in every
    // state of it: its p, being computed, or not computed.
    {.scope = anyTable, .section = ReportSection::exactTests, .label = "Fisher's exact test", .join = newLineAtP,
     .form = pValue, .value = fisherLine},
    {.name = "fisher_p", .scope = fisher, .value = fisherP},
    {.name = "fisher_method", .scope = fisher, .form = text, .words = "exact or monte-carlo",
     .value = [](const FigureSource& s) -> FigureValue {
         // The finished result's method as a word. Because it reads through fisherOf, it must only
         // be evaluated when the outcome holds a finished result.
         return std::string(fisherOf(s).method == FisherMethod::monteCarlo ? "monte-carlo" : "exact");
     }},
    // How an estimate was made, on a line of its own under the test's, so
    // that the p-values stay in one column and the report narrow.
    {.scope = monteCarlo, .section = ReportSection::exactTests, .label = "  Monte Carlo estimate from ",
     .join = note, .form = grouped, .after = " random tables",
     .value = [](const FigureSource& s) -> FigureValue { return static_cast<double>(fisherOf(s).tables); }},
    {.name = "fisher_p_low", .scope = monteCarlo, .section = ReportSection::exactTests, .label = "; 99% CI ",
     .join = inLine, .form = probability,
     .value = [](const FigureSource& s) -> FigureValue { return fisherOf(s).pLow; }},
    {.name = "fisher_p_high", .scope = monteCarlo, .section = ReportSection::exactTests, .label = " to ",
     .join = inLine, .form = probability,
     .value = [](const FigureSource& s) -> FigureValue { return fisherOf(s).pHigh; }},
    // Only a time limit makes the outcome depend on the machine, so only it is named.
    {.scope = monteCarlo, .section = ReportSection::exactTests, .join = inLine, .form = text,
     .value = [](const FigureSource& s) -> FigureValue {
         // For any reason other than a time limit the value is NaN with no text. With the text
         // form, appendFigureText then appends nothing for it.
         if (fisherOf(s).estimateReason != FisherEstimateReason::timeLimit)
             return std::nan("");
         // The join is inLine after the Monte Carlo interval, so this note ends that same line.
         return std::string(" (exact test past its time limit)");
     }},

    {.name = "yates_chi2", .scope = twoByTwo, .section = ReportSection::tests, .label = "Yates-corrected chi-square",
     .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).yates.statistic; }},
    {.scope = twoByTwo, .section = ReportSection::tests, .label = "df = ", .join = column, .decimals = 0,
     .width = kDfWidth, .value = [](const FigureSource& s) -> FigureValue { return whole(twoByTwoOf(s).yates.df); }},
    {.name = "yates_p", .scope = twoByTwo, .section = ReportSection::tests, .join = column, .form = pValue,
     .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).yates.p; }},
    {.name = "odds_ratio", .scope = twoByTwo, .section = ReportSection::risk, .label = "Odds ratio",
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).oddsRatio; }},
    {.name = "or_ci_low", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI ", .join = column,
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).oddsRatioCi.low; }},
    {.name = "or_ci_high", .scope = twoByTwo, .section = ReportSection::risk, .label = " to ", .join = inLine,
     .form = ratio, .after = " (Woolf)",
     .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).oddsRatioCi.high; }},
    {.name = "or_conditional", .scope = twoByTwo, .section = ReportSection::risk,
     .label = "Odds ratio, conditional MLE", .form = ratio,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).conditionalOddsRatio; }},
    {.name = "or_conditional_ci_low", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI ",
     .join = column, .form = ratio,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).conditionalOddsRatioCi.low; }},
    {.name = "or_conditional_ci_high", .scope = twoByTwo, .section = ReportSection::risk, .label = " to ",
     .join = inLine, .form = ratio, .after = " (exact)",
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).conditionalOddsRatioCi.high; }},
    {.name = "relative_risk", .scope = twoByTwo, .section = ReportSection::risk, .label = "Relative risk",
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).relativeRisk; }},
    {.name = "rr_ci_low", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI ", .join = column,
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).relativeRiskCi.low; }},
    {.name = "rr_ci_high", .scope = twoByTwo, .section = ReportSection::risk, .label = " to ", .join = inLine,
     .form = ratio, .after = " (Katz)",
     .value = [](const FigureSource& s) -> FigureValue { return twoByTwoOf(s).relativeRiskCi.high; }},
    // Row 1 is taken as treated and column 1 as the event to prevent.
    {.name = "risk_difference", .scope = twoByTwo, .section = ReportSection::risk, .label = "Risk difference",
     .form = fraction, .decimals = 4,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).difference; }},
    {.name = "rd_ci_low", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI ", .join = column,
     .form = fraction, .decimals = 4,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).differenceCi.low; }},
    {.name = "rd_ci_high", .scope = twoByTwo, .section = ReportSection::risk, .label = " to ", .join = inLine,
     .form = fraction, .decimals = 4, .after = " (Newcombe)",
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).differenceCi.high; }},
    {.name = "nnt", .scope = twoByTwo, .section = ReportSection::risk, .label = "Number needed to treat",
     .form = ratio, .undefined = "the rows' shares in column 1 are equal",
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).nnt; }},
    {.scope = twoByTwo, .section = ReportSection::risk, .label = " (", .join = inLine, .form = text, .after = ")",
     .value = [](const FigureSource& s) -> FigureValue {
         // The sign of the risk difference picks the word. A difference of -0.12 gives "benefit";
         // any difference not below 0, such as 0.12, gives "harm".
         return std::string(riskOf(s).difference < 0.0 ? "benefit" : "harm");
     }},
    // Where the difference's interval leaves out 0 its reciprocal ends; else
    // the interval runs through infinity, from the limit to benefit to the
    // limit to harm. Only one form is defined.
    {.name = "nnt_ci_low", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI ", .join = column,
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).nntCi.low; }},
    {.name = "nnt_ci_high", .scope = twoByTwo, .section = ReportSection::risk, .label = " to ", .join = inLine,
     .form = ratio, .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).nntCi.high; }},
    {.name = "nnt_benefit_limit", .scope = twoByTwo, .section = ReportSection::risk, .label = "95% CI benefit ",
     .join = column, .form = ratio,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).nntBenefitLimit; }},
    {.name = "nnt_harm_limit", .scope = twoByTwo, .section = ReportSection::risk, .label = " to infinity to harm ",
     .join = inLine, .form = ratio,
     .value = [](const FigureSource& s) -> FigureValue { return riskOf(s).nntHarmLimit; }},
    {.name = "mcnemar_chi2", .scope = twoByTwo, .section = ReportSection::agreement, .label = "McNemar's chi-square",
     .undefined = kNothingOffDiagonal,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).symmetry.statistic; }},
    {.scope = twoByTwo, .section = ReportSection::agreement, .label = "df = ", .join = column, .decimals = 0,
     .width = kDfWidth,
     .value = [](const FigureSource& s) -> FigureValue { return whole(agreementOf(s).symmetry.df); }},
    {.name = "mcnemar_p", .scope = twoByTwo, .section = ReportSection::agreement, .join = column, .form = pValue,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).symmetry.p; }},
    {.name = "mcnemar_exact_p", .scope = twoByTwo, .section = ReportSection::agreement, .label = "exact ",
     .join = column, .form = pValue,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).mcnemarExactP; }},

    {.name = "kappa", .scope = square, .section = ReportSection::agreement, .label = "Cohen's kappa", .form = shown,
     .value = [](const FigureSource& s) -> FigureValue { return analysisOf(s).resultLineStatistics.kappa; }},
    {.name = "kappa_ase", .scope = square, .section = ReportSection::agreement, .label = "ASE ", .join = column,
     .form = fraction, .value = aseOf<&Analysis::kappa>},
    {.name = "kappa_ci_low", .scope = square, .section = ReportSection::agreement, .label = "95% CI ",
     .join = column, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return kappaOf(s).ci.low; }},
    {.name = "kappa_ci_high", .scope = square, .section = ReportSection::agreement, .label = " to ", .join = inLine,
     .form = fraction, .value = [](const FigureSource& s) -> FigureValue { return kappaOf(s).ci.high; }},
    {.name = "kappa_z", .scope = square, .section = ReportSection::agreement, .label = "z = kappa / ASE0",
     .decimals = 2, .value = zOf<&Analysis::kappa>},
    {.name = "kappa_p", .scope = square, .section = ReportSection::agreement, .label = "two-sided ", .join = column,
     .form = pValue, .value = pOf<&Analysis::kappa>},
    {.name = "kappa_linear", .scope = square, .section = ReportSection::agreement, .label = "Weighted kappa, linear",
     .form = fraction, .value = valueOf<&AgreementFigures::linear>},
    {.name = "kappa_linear_ase", .scope = square, .section = ReportSection::agreement, .label = "ASE ",
     .join = column, .form = fraction,
     .value = aseOf<&AgreementFigures::linear>},
    {.name = "kappa_linear_ci_low", .scope = square, .section = ReportSection::agreement, .label = "95% CI ",
     .join = column, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).linear.ci.low; }},
    {.name = "kappa_linear_ci_high", .scope = square, .section = ReportSection::agreement, .label = " to ",
     .join = inLine, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).linear.ci.high; }},
    {.name = "kappa_quadratic", .scope = square, .section = ReportSection::agreement,
     .label = "Weighted kappa, quadratic", .form = fraction,
     .value = valueOf<&AgreementFigures::quadratic>},
    {.name = "kappa_quadratic_ase", .scope = square, .section = ReportSection::agreement, .label = "ASE ",
     .join = column, .form = fraction,
     .value = aseOf<&AgreementFigures::quadratic>},
    {.name = "kappa_quadratic_ci_low", .scope = square, .section = ReportSection::agreement, .label = "95% CI ",
     .join = column, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).quadratic.ci.low; }},
    {.name = "kappa_quadratic_ci_high", .scope = square, .section = ReportSection::agreement, .label = " to ",
     .join = inLine, .form = fraction,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).quadratic.ci.high; }},

    {.name = "bowker_chi2", .scope = squareBeyondTwo, .section = ReportSection::agreement,
     .label = "Bowker's test of symmetry", .undefined = kNothingOffDiagonal,
     .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).symmetry.statistic; }},
    {.name = "bowker_df", .scope = squareBeyondTwo, .section = ReportSection::agreement, .label = "df = ",
     .join = column, .decimals = 0, .width = kDfWidth,
     .value = [](const FigureSource& s) -> FigureValue {
         // When the test is undefined, as when nothing lies off the diagonal, df is returned as
         // the statistic's own NaN. The df column then reads undefined along with the test,
         // instead of showing a number beside it.
         const ChiSquaredTest& test = agreementOf(s).symmetry;
         return std::isnan(test.statistic) ? test.statistic : whole(test.df);
     }},
    {.name = "bowker_p", .scope = squareBeyondTwo, .section = ReportSection::agreement, .join = column,
     .form = pValue, .value = [](const FigureSource& s) -> FigureValue { return agreementOf(s).symmetry.p; }},
};
// clang-format on

}  // namespace

// The span refers to the static array, so it stays valid for the whole run. Its order is the
// written order, grouped by scope.
std::span<const Figure> figures() { return kFigures; }

// Exports every named figure that applies, in table order. The result pointer is null unless the
// outcome holds a finished Fisher result, and it is passed to figureApplies together with the
// analysis.
void forEachNamedValue(const Analysis& a, const FisherOutcome& fisher,
                       const std::function<void(std::string_view name, const FigureValue& value)>& visit)
{
    const FisherResult* result = std::get_if<FisherResult>(&fisher);
    std::string cellName;  // reused: a 10 x 10 table has 400 cell names
    // Walking the array in order gives the export the table's grouping: table-wide figures, then
    // cell grids, then Fisher, two-by-two, square and larger-square figures.
    for (const Figure& figure : kFigures) {
        // Unnamed figures, such as the headings and most df columns, exist only for the report's
        // layout and are skipped here.
        if (figure.name.empty() || !figureApplies(figure, a, result))
            continue;
        // A per-cell figure has no value function. It is read from each cell through its cellValue
        // member pointer and exported as name_r_c with 1-based indices, e.g. expected_2_3 for row
        // 2, column 3. These values reach visit without the missing() test applied below.
        if (figure.scope == FigureScope::eachCell) {
            for (std::int64_t r = 1; r <= a.table.nr; ++r) {
                for (std::int64_t c = 1; c <= a.table.nc; ++c) {
                    cellName.assign(figure.name)
                        .append("_")
                        .append(std::to_string(r))
                        .append("_")
                        .append(std::to_string(c));
                    // The member pointer selects the cell's field, e.g.
                    // &CellFigures::adjustedResidual for adj_residual.
                    visit(cellName, FigureValue(a.cells[r][c].*figure.cellValue));
                }
            }
            continue;
        }
        // The source bundles the analysis, the possibly null result pointer and the whole outcome,
        // which are the three things the value functions read.
        const FigureValue value = figure.value({a, result, fisher});
        // A value that reports itself missing is left out, so the visitor never receives it.
        if (value.missing())
            continue;
        visit(figure.name, value);
    }
}

// Exports the table's labels and case counts as text. Row and column labels are numbered from 1,
// so a table with rows "Yes" and "No" gives row_label_1 and row_label_2. Each count is visited
// only when its optional holds a value; an empty weightedTotal produces no weighted_total.
void forEachTableTextValue(const TableLabels& labels,
                           const std::function<void(std::string_view name, std::string_view label)>& visitLabel,
                           const std::function<void(std::string_view name, std::string_view number)>& visitNumber)
{
    // One loop serves both label lists. Each pair holds the name prefix and a pointer to its
    // vector, and prefix + std::to_string builds a std::string from the character pointer.
    for (const auto& [prefix, list] :
         {std::pair{"row_label_", &labels.rows}, std::pair{"column_label_", &labels.columns}})
        for (std::size_t k = 0; k < list->size(); ++k)
            visitLabel(prefix + std::to_string(k + 1), (*list)[k]);
    if (labels.casesLeftOut)
        visitNumber("cases_left_out", std::to_string(*labels.casesLeftOut));
    if (labels.casesLeftOutForWeight)
        visitNumber("cases_left_out_for_weight", std::to_string(*labels.casesLeftOutForWeight));
    if (labels.weightedTotal)
        visitNumber("weighted_total", exactText(*labels.weightedTotal));
}

// Text of one inner cell: the figure's number formatted by its form, followed by any cell words
// such as the compare-columns letters. r and c index the cells directly, so they must lie within
// the table.
void appendCellText(std::string& out, const Figure& figure, const Analysis& analysis, std::int64_t r, std::int64_t c)
{
    appendFigureText(out, figure, analysis.cells[r][c].*figure.cellValue);
    if (figure.cellWords)
        figure.cellWords(out, analysis, r, c);
}

// A value for a test still running. Its number is NaN, and its share, the part done from 0 to 1,
// is printed by appendFigureText as a percentage. For example, a share of 0.374 becomes 37.4 fixed
// to no decimals, inside "being computed (" and " %)".
FigureValue FigureValue::computing(double share)
{
    FigureValue value(std::nan(""));
    value.state = FigureState::computing;
    value.share = share;
    return value;
}

// A value for a test that was skipped. Its number is NaN, and appendFigureText puts the reason in
// parentheses after "not computed" when the reason is not empty.
FigureValue FigureValue::notComputed(std::string_view why)
{
    FigureValue value(std::nan(""));
    value.state = FigureState::notComputed;
    value.why = why;
    return value;
}

// Lists the figures a residual cell can be marked by. Preferred figures are inserted at the front;
// the rest follow in table order. With the two residual p figures above, adj_residual_p_holm comes
// first and adj_residual_p after it.
std::vector<const Figure*> markingFigures()
{
    std::vector<const Figure*> marking;
    for (const Figure& figure : kFigures)
        if (!figure.marking.choice.empty())
            marking.insert(figure.marking.preferred ? marking.begin() : marking.end(), &figure);
    return marking;
}

// The choice's text, e.g. "Holm-adjusted p < " followed by the notable residual p written as a
// fraction with two decimals.
std::string markingChoice(const Figure& figure)
{
    return std::string(figure.marking.choice) + " p < " + fractionText(kNotableResidualP, 2);
}

// Fills {p} with the same threshold text that markingChoice uses, so the choice and its legend
// agree. Only the first {p} is replaced, and a legend without one is returned unchanged.
std::string markingLegend(const Figure& figure)
{
    std::string legend(figure.marking.legend);
    const std::size_t at = legend.find("{p}");
    if (at != std::string::npos)
        legend.replace(at, 3, fractionText(kNotableResidualP, 2));
    return legend;
}

namespace {

// Part as a percentage of whole: 3 of 12 gives 25.0. A zero whole leaves the floating division to
// produce an infinity or NaN.
double share(std::int64_t part, std::int64_t whole)
{
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The figure a total stands for: r or c beyond the table's extent.
double totalFigure(const Analysis& a, const Figure& figure, std::int64_t r, std::int64_t c)
{
    // A position with c beyond nc lies in the row-total column, and one with r beyond nr lies in
    // the column-total row. The corner lies in both.
    const FrequencyTable& t = a.table;
    const bool rowTotal = c > t.nc;
    const bool columnTotal = r > t.nr;
    const std::int64_t count = countOrTotal(a, r, c);
    switch (figure.total) {
    // count and none fall through to 0.0. cellViewText handles both before calling here, printing
    // the count for one and leaving the position empty for the other.
    case CellTotal::none:
    case CellTotal::count:
        break;
    // In the bottom row the divisor is the grand total instead of t.row[r], which would be indexed
    // past the table's rows. For example, a count of 30 over a total of 120 shows 25.0.
    case CellTotal::rowShare:
        return share(count, columnTotal ? a.total : t.row[r]);
    // Column percent mirrors the row case: the right-hand total column divides by the grand total
    // instead of indexing t.col past nc.
    case CellTotal::columnShare:
        return share(count, rowTotal ? a.total : t.col[c]);
    case CellTotal::tableShare:
        return share(count, a.total);
    // Sums the figure over matching cells. A row-total position sums across its row, a
    // column-total position sums down its column, and the corner sums every cell. For a 2 x 2
    // table, the total at r = 1, c = 3 adds cells (1,1) and (1,2).
    case CellTotal::sum: {
        double sum = 0.0;  // rows outer, columns inner, as chi-square is summed
        for (std::int64_t i = 1; i <= t.nr; ++i)
            for (std::int64_t j = 1; j <= t.nc; ++j)
                if ((columnTotal || i == r) && (rowTotal || j == c))
                    sum += a.cells[i][j].*figure.cellValue;
        return sum;
    }
    }
    return 0.0;
}

}  // namespace

// Text of one position in the cell grid, totals included, found by checks in a fixed order. With
// no figure, or at a count total, the count is shown. Otherwise an undefined analysis shows NaN
// text, inner cells go through appendCellText, and a total the figure does not define stays empty.
// Any other total comes from totalFigure, fixed to the figure's decimals.
std::string cellViewText(const Analysis& a, const Figure* figure, std::int64_t r, std::int64_t c)
{
    const FrequencyTable& t = a.table;
    const bool total = c > t.nc || r > t.nr;
    if (!figure || (total && figure->total == CellTotal::count))
        return std::to_string(countOrTotal(a, r, c));
    // This check comes after the count branch, so counts stay visible when the analysis carries an
    // undefined cause.
    if (a.undefined.cause != UndefinedCause::none)
        return fixedText(std::nan(""), 0);
    if (!total) {
        std::string text;
        appendCellText(text, *figure, a, r, c);
        return text;
    }
    if (figure->total == CellTotal::none)
        return {};
    return fixedText(totalFigure(a, *figure, r, c), figure->decimals);
}

// Writes a value by its state first. A computing or not-computed value prints its progress or its
// reason and ignores the form. A known value that carries text prints the text as it stands, and
// only a bare number is formatted by the figure's form.
void appendFigureText(std::string& out, const Figure& figure, const FigureValue& value)
{
    switch (value.state) {
    case FigureState::known:
        break;
    case FigureState::computing:
        // Clamping the share to 0 to 1 keeps the printed progress between 0 and 100 % even if the
        // share strays out of range.
        out.append("being computed (").append(fixedText(100.0 * std::clamp(value.share, 0.0, 1.0), 0)).append(" %)");
        return;
    case FigureState::notComputed:
        out.append("not computed");
        if (!value.why.empty())
            out.append(" (").append(value.why).append(")");
        return;
    }
    // Text set by a value function takes precedence over the form. This is how fisherLine's Monte
    // Carlo sentence appears under a pValue figure, and how "benefit" or "harm" reaches the
    // report.
    if (!value.text.empty()) {
        out.append(value.text);
        return;
    }
    switch (figure.form) {
    case fixed:
        // The figure's decimals apply here. The df figures set 0, so a df of 6.0 prints as 6.
        appendFixed(out, value.number, figure.decimals);
        return;
    case shown:
        // As the result lines write it, so that both read the same where the
        // third decimal is a tie.
        out.append(formatByPattern(value.number, "-.000"));
        return;
    case fraction:
        appendFraction(out, value.number, figure.decimals);
        return;
    case ratio:
        out.append(ratioText(value.number));
        return;
    case pValue:
        out.append(pClause(value.number));
        return;
    case probability:
        appendProbability(out, value.number);
        return;
    case grouped:
        // The cast is allowed only within the range of std::uint64_t, whose largest value is about
        // 1.8447e19. Negative numbers, NaN and larger numbers go to appendFixed with no decimals
        // instead.
        if (value.number >= 0.0 && value.number < 1.8e19)
            out.append(groupedText(static_cast<std::uint64_t>(value.number)));
        else
            appendFixed(out, value.number, 0);
        return;
    // A text figure whose value carries no text, such as a heading's empty string or the
    // time-limit note's NaN, appends nothing.
    case text:
        out.append(value.text);
        return;
    }
}
