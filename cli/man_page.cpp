// Writes tabulon-report's man page at build time: the page's text with the
// names of the name-value report's figures, from the table of figures, in
// place of its marker line.
//   tabulon-man-page PAGE.in PAGE

#include "stats/analysis/figures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::string_view kMarker = ".\\\" The names of the figures go here.";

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

} // namespace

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
    std::ofstream out(argv[2]);
    out << text;
    return out.flush() ? 0 : 1;
}
