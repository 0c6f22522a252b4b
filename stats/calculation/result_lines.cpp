/*
 * Turns a build outcome and a TestResult into the texts a calculation shows. Each number is
 * formatted with formatByPattern and a fixed pattern.
 */
#include "stats/calculation/result_lines.h"

#include "stats/calculation/conversions.h"

std::optional<std::string> tableMessage(const BuildResult& build)
{
    switch (build.outcome) {
    case TableOutcome::tableTooSmall:
        return "There must be at least a 2 x 2 table.";
    case TableOutcome::tableMissingData:
        return "Missing data in row " + integerText(build.missingRow) + ". Results will be inaccurate.";
    case TableOutcome::tableReady:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> smallFrequencyNotice(const TestResult& result)
{
    // Rounded to a whole percent: 1 small cell of 9 is 11.11, which prints "11".
    const std::string share = formatByPattern(result.smallPercent, "###")
        + "% of cells with expected frequency less than 5.";
    switch (result.smallLevel) {
    case SmallLevel::smallWarning:
        return "Warning: Invalid results. " + share;
    case SmallLevel::smallCaution:
        return "Caution: " + share;
    case SmallLevel::smallNone:
        break;
    }
    return std::nullopt;
}

ResultLines resultLines(const TestResult& result)
{
    ResultLines lines;
    // The p pattern has no integer digit, so 0.05 prints ".0500".
    lines.chiSquare = kChiSquareCaption + formatByPattern(result.chi2, "####.000") + "  (df = " + integerText(result.df)
        + ", p = " + formatByPattern(result.pValue, ".0000") + ")";
    // '-' keeps a negative kappa or coefficient signed, since formatByPattern shows a minus sign
    // either way.
    lines.contingency = kContingencyCaption + formatByPattern(result.contingency, "-.000");
    lines.phi = kPhiCaption + formatByPattern(result.cramersV, ".000");
    // Only square tables set hasKappa, so other tables leave kappa empty.
    if (result.hasKappa)
        lines.kappa = kKappaCaption + formatByPattern(result.kappa, "-.000");
    return lines;
}
