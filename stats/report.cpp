/*
 * Turns a table build's outcome and a test result into display text: a message for a table that is
 * too small or misses data, a notice when many cells have small expected frequencies, and the
 * result lines for chi-square, the contingency and phi coefficients and, where the result has one,
 * kappa. The two notice functions return nullopt where there is nothing to say.
 */
#include "stats/report.h"

#include "platform/text.h"

// Only the too-small and missing-data outcomes give text, the latter naming build.missingRow; a
// ready table gives nullopt, so a caller can show the message only when one is present.
std::optional<std::string> tableMessage(const BuildResult& build)
{
    switch (build.outcome) {
    case TableOutcome::tableTooSmall:
        return "There must be at least a 2 x 2 table.";
    case TableOutcome::tableMissingData:
        return "Missing data in row " + StringStrInt64(build.missingRow)
            + ". Results will be inaccurate.";
    case TableOutcome::tableReady:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> smallFrequencyNotice(const TestResult& result)
{
    // The share sentence is built once and ends both the warning and the caution wording;
    // smallNone leaves it unused.
    const std::string share = StringFormat(result.smallPercent, "###")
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
    lines.ctext = "Chi-square = " + StringFormat(result.chi2, "####.000")
        + "  (df = " + StringStrInt64(result.df)
        + ", p = " + StringFormat(result.pValue, ".0000") + ")";
    lines.cctext = "Contingency coefficient = " + StringFormat(result.contingency, "-.000");
    lines.ptext = "Phi coefficient = " + StringFormat(result.phi, ".000");
    // ktext is set only when the result has a kappa, so a caller must treat it as possibly empty.
    if (result.hasKappa)
        lines.ktext = "Kappa = " + StringFormat(result.kappa, "-.000");
    return lines;
}
