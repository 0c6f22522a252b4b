#include "stats/analysis/report_tsv.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"

std::string reportTsv(const Analysis& a, const FisherOutcome& fisher)
{
    std::string out;
    forEachNamedValue(a, fisher, [&out](std::string_view name, const FigureValue& value) {
        out.append(name).append("\t");
        out.append(value.text.empty() ? exactText(value.number) : value.text).append("\n");
    });
    return out;
}
