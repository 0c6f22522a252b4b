#include "stats/analysis/report_tsv.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"

#include "stats/calculation/undefined_reason.h"

std::string reportTsv(const Analysis& a, const FisherOutcome& fisher, const TableLabels& labels)
{
    std::string out;
    if (a.undefined.cause == UndefinedCause::none) {
        for (std::size_t r = 0; r < labels.rows.size(); ++r)
            out.append("row_label_").append(std::to_string(r + 1)).append("\t").append(labelOnOneLine(labels.rows[r])).append("\n");
        for (std::size_t c = 0; c < labels.columns.size(); ++c)
            out.append("column_label_").append(std::to_string(c + 1)).append("\t").append(labelOnOneLine(labels.columns[c])).append("\n");
        if (labels.casesLeftOut)
            out.append("cases_left_out\t").append(std::to_string(*labels.casesLeftOut)).append("\n");
    }
    forEachNamedValue(a, fisher, [&out](std::string_view name, const FigureValue& value) {
        out.append(name).append("\t");
        out.append(value.text.empty() ? exactText(value.number) : value.text).append("\n");
    });
    return out;
}
