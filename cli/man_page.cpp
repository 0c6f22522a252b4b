// Writes tabulon-report's man page at build time: the page's text with the
// names of the name-value report's figures, from the table of figures, in
// place of its marker line, and the engine's limits and levels in place of
// their {{names}}.
//   tabulon-man-page PAGE.in PAGE

#include "stats/analysis/column_comparison.h"
#include "stats/analysis/figures.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/statistics.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr std::string_view kMarker = ".\\\" The names of the figures go here.";

// The page names the largest count in words too.
static_assert(kLargestTableCount == (std::int64_t{1} << 31) - 1, "the page calls the largest count 2^31 - 1");

// A value as the page writes it: its shortest digits, a level without its
// leading zero (.05).
std::string shortest(double value)
{
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    std::string text(digits.data(), end);
    return text.starts_with("0.") ? text.substr(1) : text;
}

// Each {{name}} of the page and what stands in its place.
std::array<std::pair<std::string, std::string>, 3> placeholders()
{
    return {{
        {"{{largest_count}}", std::to_string(kLargestTableCount)},
        {"{{small_expected}}", shortest(kSmallExpected)},
        {"{{comparison_level}}", shortest(kColumnComparisonLevel)},
    }};
}

// What each group of names is introduced with.
std::string_view scopePhrase(FigureScope scope)
{
    switch (scope) {
    case FigureScope::anyTable:
        return "for every table";
    case FigureScope::eachCell:
        return "for every cell (row\n.IR R ,\ncolumn\n.IR C ,\nfrom 1)";
    case FigureScope::fisher:
        return "once Fisher's exact test has a result";
    case FigureScope::monteCarlo:
        return "when it is a Monte Carlo estimate";
    case FigureScope::twoByTwo:
        return "for 2 x 2 tables";
    case FigureScope::square:
        return "for square tables";
    case FigureScope::squareBeyondTwo:
        return "for square tables larger than 2 x 2";
    }
    return {};
}

// Text as roff prints it: a minus sign, not a hyphen, where one is meant.
std::string roff(std::string_view text)
{
    std::string out;
    for (const char ch : text)
        out += ch == '-' ? std::string("\\-") : std::string(1, ch);
    return out;
}

std::string nameList()
{
    std::string out;
    const Figure* previous = nullptr;
    for (const Figure& figure : figures()) {
        if (figure.name.empty())
            continue;
        if (!previous || previous->scope != figure.scope) {
            if (previous)
                out += " ;\n";
            out.append(scopePhrase(figure.scope)).append(":\n");
        } else {
            out += " ,\n";
        }
        // \% keeps groff from hyphenating a name at the end of a line.
        if (figure.scope == FigureScope::eachCell)
            out.append(".BI \\%").append(figure.name).append("_ R _ C");
        else if (!figure.words.empty())
            out.append(".BR \\%").append(figure.name).append(" \" (").append(roff(figure.words)).append(")\"");
        else
            out.append(".BR \\%").append(figure.name);
        previous = &figure;
    }
    return out + " .\n";
}

// Puts each value in place of its name; what is wrong when a name is
// missing from the page or one is left that is not known.
std::optional<std::string> filledIn(std::string& text)
{
    for (const auto& [name, value] : placeholders()) {
        if (text.find(name) == std::string::npos)
            return "has no " + name;
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    }
    if (const auto left = text.find("{{"); left != std::string::npos)
        return "has an unknown name at '" + text.substr(left, text.find('\n', left) - left) + "'";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tabulon-man-page PAGE.in PAGE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    const auto marker = text.find(std::string(kMarker) + "\n");
    if (!in || marker == std::string::npos) {
        std::fprintf(stderr, "tabulon-man-page: %s has no line '%s'\n", argv[1], std::string(kMarker).c_str());
        return 1;
    }
    text.replace(marker, kMarker.size() + 1, nameList());
    if (const std::optional<std::string> error = filledIn(text)) {
        std::fprintf(stderr, "tabulon-man-page: %s %s\n", argv[1], error->c_str());
        return 1;
    }
    std::ofstream out(argv[2]);
    out << text;
    return out.flush() ? 0 : 1;
}
