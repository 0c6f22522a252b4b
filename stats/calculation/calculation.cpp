/*
 * Turns the cell texts into a table and its results. buildTable fills the caller's table, and any
 * message from tableMessage ends the call with only the outcome and that message set. Otherwise
 * the analysis is computed once and shared. The notice and the result lines come from it, and
 * resultsTextOf flattens the counts and the lines into one text.
 */
#include "stats/calculation/calculation.h"

#include <charconv>

namespace {

std::string resultsTextOf(const FrequencyTable& table, const ResultLines& lines)
{
    std::string text;
    // About five characters per count plus room for the result lines, so a 10 x 10 table reserves
    // 700.
    text.reserve(static_cast<std::size_t>(table.nr * table.nc) * 5 + 200);
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        for (std::int64_t c = 1; c <= table.nc; ++c) {
            if (c > 1)
                text += '\t';
            // Written straight into the text: a hundred counts, no string each.
            char digits[24];
            text.append(digits, std::to_chars(digits, digits + sizeof digits, table.data[r][c]).ptr);
        }
        text += '\n';
    }
    text += '\n';
    // Rows of counts, a blank line, then the chi-square, contingency and phi lines in that order;
    // the kappa line follows only when present.
    for (const std::string* line : {&lines.chiSquare, &lines.contingency, &lines.phi})
        (text += *line) += '\n';
    if (lines.kappa)
        (text += *lines.kappa) += '\n';
    return text;
}

}  // namespace

Calculation calculate(const CellTexts& cellText, FrequencyTable& table)
{
    Calculation calculation;
    const BuildResult build = buildTable(cellText, table);
    calculation.outcome = build.outcome;
    // On failure the rows, columns, analysis and text stay at their defaults.
    if (const auto message = tableMessage(build)) {
        calculation.message = *message;
        return calculation;
    }
    calculation.rows = table.nr;
    calculation.columns = table.nc;
    const auto analysis = std::make_shared<const Analysis>(analyseTable(table));
    calculation.analysis = analysis;
    // Expected frequencies say nothing useful once a total is 0; the reason
    // the results are undefined does.
    calculation.notice = undefinedSentence(analysis->undefined);
    // A small-frequency notice is used only when no undefined-reason sentence took the place.
    if (!calculation.notice)
        calculation.notice = smallFrequencyNotice(analysis->resultLineStatistics);
    calculation.lines = resultLines(analysis->resultLineStatistics);
    calculation.resultsText = resultsTextOf(table, calculation.lines);
    return calculation;
}
