// A table's content as text for other programs.

#include "platform/table_view.h"

#include <cstdio>

namespace {

// Writes the low 24 bits as '#' and six upper-case hex digits, so 0x1A2B3C gives "#1A2B3C"; the
// mask keeps the output at seven characters, which with the terminator fill the eight-byte buffer
// exactly.
std::string colourText(Rgb rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

}  // namespace

// Replaces the four characters byte by byte and passes every other byte through as it is, so UTF-8
// sequences reach the output unchanged.
std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string TableTsv(const TableContent& content)
{
    // The caption takes the first line. Each heading is preceded by a tab, which leaves the first
    // column for the row headings.
    std::string out = content.caption + "\n";
    for (const std::string& heading : content.columnHeadings)
        out += "\t" + heading;
    out += "\n";
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
        // A row past the end of the row headings starts with an empty heading cell. Cell marks are
        // left out of this text, unlike the HTML below.
        out += r < content.rowHeadings.size() ? content.rowHeadings[r] : std::string();
        for (const TableCell& cell : content.rows[r])
            out += "\t" + cell.text;
        out += "\n";
    }
    return out;
}

std::string TableHtml(const TableContent& content)
{
    std::string out = "<p><b>" + HtmlEscaped(content.caption)
        + "</b></p>\n"
          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th></th>";
    for (const std::string& heading : content.columnHeadings)
        out += "<th>" + HtmlEscaped(heading) + "</th>";
    out += "</tr>\n";
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
        out += "<tr><th>" + HtmlEscaped(r < content.rowHeadings.size() ? content.rowHeadings[r] : std::string())
            + "</th>";
        for (const TableCell& cell : content.rows[r]) {
            // A total cell always takes the totals colour, over any background of its own, and is
            // set in bold below.
            const std::optional<Rgb> background = cell.total ? kTotalBackground : cell.background;
            out += "<td align=\"right\"";
            if (background)
                out += " bgcolor=\"" + colourText(*background) + "\"";
            out += ">";
            std::string shown = HtmlEscaped(cell.text);
            // The mark follows the figure after one space, as the table view shows it.
            if (!cell.mark.empty())
                shown.append(" ").append(HtmlEscaped(cell.mark));
            out += cell.total ? "<b>" + shown + "</b>" : shown;
            out += "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}
