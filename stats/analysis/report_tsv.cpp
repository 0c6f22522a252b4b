#include "stats/analysis/report_tsv.h"

#include "stats/analysis/report_format.h"

namespace {

// A figure and where it lives; counts such as df print as integers anyway.
template <typename Part>
struct Figure {
    const char* name;
    double (*value)(const Part&);
};

constexpr Figure<Analysis> kTableFigures[] = {
    {"pearson_chi2", [](const Analysis& a) { return a.pearson.statistic; }},
    {"pearson_df", [](const Analysis& a) { return static_cast<double>(a.pearson.df); }},
    {"pearson_p", [](const Analysis& a) { return a.pearson.p; }},
    {"lr_g2", [](const Analysis& a) { return a.likelihoodRatio.statistic; }},
    {"lr_p", [](const Analysis& a) { return a.likelihoodRatio.p; }},
    {"cramers_v", [](const Analysis& a) { return a.cramersV; }},
    {"contingency_c", [](const Analysis& a) { return a.contingency; }},
    {"min_expected", [](const Analysis& a) { return a.minExpected; }},
    {"cells_below_5", [](const Analysis& a) { return static_cast<double>(a.cellsBelow5); }},
    {"max_abs_adj_residual", [](const Analysis& a) { return a.maxAbsAdjustedResidual; }},
};

constexpr Figure<CellFigures> kCellFigures[] = {
    {"expected", [](const CellFigures& cell) { return cell.expected; }},
    {"adj_residual", [](const CellFigures& cell) { return cell.adjustedResidual; }},
};

constexpr Figure<TwoByTwoFigures> kTwoByTwoFigures[] = {
    {"yates_chi2", [](const TwoByTwoFigures& t) { return t.yates.statistic; }},
    {"yates_p", [](const TwoByTwoFigures& t) { return t.yates.p; }},
    {"odds_ratio", [](const TwoByTwoFigures& t) { return t.oddsRatio; }},
    {"or_ci_low", [](const TwoByTwoFigures& t) { return t.oddsRatioCi.low; }},
    {"or_ci_high", [](const TwoByTwoFigures& t) { return t.oddsRatioCi.high; }},
    {"relative_risk", [](const TwoByTwoFigures& t) { return t.relativeRisk; }},
    {"rr_ci_low", [](const TwoByTwoFigures& t) { return t.relativeRiskCi.low; }},
    {"rr_ci_high", [](const TwoByTwoFigures& t) { return t.relativeRiskCi.high; }},
};

constexpr Figure<KappaFigures> kKappaFigures[] = {
    {"kappa", [](const KappaFigures& k) { return k.kappa; }},
    {"kappa_ase", [](const KappaFigures& k) { return k.ase; }},
    {"kappa_ci_low", [](const KappaFigures& k) { return k.ci.low; }},
    {"kappa_ci_high", [](const KappaFigures& k) { return k.ci.high; }},
    {"kappa_z", [](const KappaFigures& k) { return k.z; }},
    {"kappa_p", [](const KappaFigures& k) { return k.p; }},
};

void addLine(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name).append("\t").append(value).append("\n");
}

template <typename Part, std::size_t size>
void addFigures(std::string& out, const Figure<Part> (&figures)[size], const Part& part)
{
    for (const auto& figure : figures)
        addLine(out, figure.name, exactText(figure.value(part)));
}

void addFisher(std::string& out, const FisherOutcome& fisher)
{
    const auto* result = std::get_if<FisherResult>(&fisher);
    if (!result)
        return;
    addLine(out, "fisher_p", exactText(result->p));
    const bool monteCarlo = result->method == FisherMethod::monteCarlo;
    addLine(out, "fisher_method", monteCarlo ? "monte-carlo" : "exact");
    if (monteCarlo) {
        addLine(out, "fisher_p_low", exactText(result->pLow));
        addLine(out, "fisher_p_high", exactText(result->pHigh));
    }
}

} // namespace

std::string reportTsv(const Analysis& a, const FisherOutcome& fisher)
{
    std::string out;
    if (a.undefined.cause != UndefinedCause::none)
        return out;
    addFigures(out, kTableFigures, a);
    for (const auto& figure : kCellFigures) {
        for (std::int64_t r = 1; r <= a.table.nr; ++r) {
            for (std::int64_t c = 1; c <= a.table.nc; ++c) {
                addLine(out, std::string(figure.name) + "_" + std::to_string(r) + "_" + std::to_string(c),
                        exactText(figure.value(a.cells[r][c])));
            }
        }
    }
    addFisher(out, fisher);
    if (a.twoByTwo)
        addFigures(out, kTwoByTwoFigures, *a.twoByTwo);
    if (a.kappa)
        addFigures(out, kKappaFigures, *a.kappa);
    return out;
}
