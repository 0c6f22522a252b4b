/*
 * Serialises an analysed table as one JSON object by appending members to a single string that
 * opens as "{\n" and closes as "\n}\n". reportJson writes them in a fixed order: the counts and
 * the label values (skipped for a refused shape), then the undefined sentence if there is one,
 * then every named figure. appendKey alone writes the separators, so every member must go through
 * it, after the opening brace.
 */
#include "stats/analysis/report_json.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"
#include "stats/calculation/undefined_reason.h"

#include <cmath>

namespace {

void appendJsonString(std::string& out, std::string_view text)
{
    constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20)
                out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xf]);
            else
                out.push_back(ch);
        }
    }
    out.push_back('"');
}

// A member's name, after the comma that ends the member before it.
void appendKey(std::string& out, std::string_view name)
{
    // The object starts as the two characters "{\n", so only the first member sees a size of 2 and
    // gets no leading comma. Any text written before the first key would put a comma before it.
    out.append(out.size() > 2 ? ",\n  " : "  ");
    appendJsonString(out, name);
    out.append(": ");
}

void appendCounts(std::string& out, const FrequencyTable& table)
{
    appendKey(out, "rows");
    out.append(std::to_string(table.nr));
    appendKey(out, "columns");
    out.append(std::to_string(table.nc));
    appendKey(out, "counts");
    out.push_back('[');
    // Rows and columns are indexed from 1 in the table's grid, so a 2 x 2 table gives [[a, b], [c,
    // d]].
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        out.append(r > 1 ? ", [" : "[");
        for (std::int64_t c = 1; c <= table.nc; ++c)
            out.append(c > 1 ? ", " : "").append(std::to_string(table.data[r][c]));
        out.push_back(']');
    }
    out.push_back(']');
}

}  // namespace

std::string jsonString(std::string_view text)
{
    std::string out;
    appendJsonString(out, text);
    return out;
}

std::string reportJson(const Analysis& a, const FisherOutcome& fisher, const TableLabels& labels)
{
    std::string out = "{\n";
    // A refused shape may lie beyond the grid: no counts to show.
    if (a.undefined.cause != UndefinedCause::badShape) {
        appendCounts(out, a.table);
        forEachTableTextValue(
            labels,
            [&out](std::string_view name, std::string_view label) {
                appendKey(out, name);
                appendJsonString(out, label);
            },
            [&out](std::string_view name, std::string_view number) {
                appendKey(out, name);
                out.append(number);
            });
    }
    if (const auto sentence = undefinedSentence(a.undefined)) {
        appendKey(out, "undefined");
        appendJsonString(out, *sentence);
    }
    forEachNamedValue(a, fisher, [&out](std::string_view name, const FigureValue& value) {
        appendKey(out, name);
        if (!value.text.empty())
            appendJsonString(out, value.text);
        else if (std::isinf(value.number))
            appendJsonString(out, exactText(value.number));
        else
            out.append(exactText(value.number));
    });
    return out.append("\n}\n");
}
