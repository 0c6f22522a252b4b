#include "stats/calculation.h"

#include "stats/undefined_reason.h"

Calculation calculate(const CellTexts& cellText, FrequencyTable& table)
{
    Calculation calculation;
    const BuildResult build = buildTable(cellText, table);
    calculation.outcome = build.outcome;
    if (const auto message = tableMessage(build)) {
        calculation.message = *message;
        return calculation;
    }
    calculation.rows = table.nr;
    calculation.columns = table.nc;
    calculation.statistics = computeStatistics(table, build.total);
    // Expected frequencies say nothing useful once a total is 0; the reason
    // the results are undefined does.
    calculation.notice = undefinedSentence(undefinedReason(table));
    if (!calculation.notice)
        calculation.notice = smallFrequencyNotice(calculation.statistics);
    calculation.lines = resultLines(calculation.statistics);
    return calculation;
}
