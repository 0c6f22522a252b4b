#include "stats/analysis/report_tsv.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"

#include <cmath>

namespace {

void addLine(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name).append("\t").append(value).append("\n");
}

std::string valueText(const FigureValue& value)
{
    return value.text.empty() ? exactText(value.number) : std::string(value.text);
}

void addCells(std::string& out, const Figure& figure, const Analysis& a)
{
    for (std::int64_t r = 1; r <= a.table.nr; ++r)
        for (std::int64_t c = 1; c <= a.table.nc; ++c)
            addLine(out, std::string(figure.name) + "_" + std::to_string(r) + "_" + std::to_string(c),
                    exactText(a.cells[r][c].*figure.cellValue));
}

} // namespace

std::string reportTsv(const Analysis& a, const FisherOutcome& fisher)
{
    std::string out;
    const FisherResult* result = std::get_if<FisherResult>(&fisher);
    for (const Figure& figure : figures()) {
        if (figure.name.empty() || !figureApplies(figure, a, result))
            continue;
        if (figure.scope == FigureScope::eachCell) {
            addCells(out, figure, a);
            continue;
        }
        // An undefined value is left out, as a figure that does not apply.
        const FigureValue value = figure.value({a, result, fisher});
        if (value.text.empty() && std::isnan(value.number))
            continue;
        addLine(out, figure.name, valueText(value));
    }
    return out;
}
