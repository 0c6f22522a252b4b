/*
 * Writes the report as "name<TAB>value" lines appended to one string: the label values first, then
 * every named figure in the order forEachNamedValue gives.
 */
#include "stats/analysis/report_tsv.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"

#include "stats/calculation/undefined_reason.h"

std::string reportTsv(const Analysis& a, const FisherOutcome& fisher, const TableLabels& labels)
{
    std::string out;
    // Labels appear only when the statistics are defined; an undefined table keeps just the named
    // values.
    if (a.undefined.cause == UndefinedCause::none) {
        forEachTableTextValue(
            labels,
            [&out](std::string_view name, std::string_view label) {
                out.append(name).append("\t").append(labelOnOneLine(label)).append("\n");
            },
            [&out](std::string_view name, std::string_view number) {
                out.append(name).append("\t").append(number).append("\n");
            });
    }
    forEachNamedValue(a, fisher, [&out](std::string_view name, const FigureValue& value) {
        out.append(name).append("\t");
        // A figure's text wins over its number; an infinity goes out as exactText's word,
        // unquoted.
        out.append(value.text.empty() ? exactText(value.number) : value.text).append("\n");
    });
    return out;
}
