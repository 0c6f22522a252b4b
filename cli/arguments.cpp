#include "cli/arguments.h"

#include "stats/calculation/frequency_table.h"

namespace {

std::optional<ReportFormat> formatNamed(std::string_view name)
{
    if (name == "text")
        return ReportFormat::text;
    if (name == "tsv")
        return ReportFormat::tsv;
    if (name == "json")
        return ReportFormat::json;
    return std::nullopt;
}

} // namespace

ParsedArguments parseArguments(std::span<const std::string_view> arguments)
{
    ParsedArguments parsed;
    Arguments& a = parsed.arguments;
    bool fileGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::optional<std::string_view> format;
        if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            a.help = true;
            continue;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument == "--format") {
            if (i + 1 == arguments.size())
                return {a, "The option --format needs a value: text, tsv or json."};
            format = arguments[++i];
        } else if (!optionsEnded && argument.starts_with("--format=")) {
            format = argument.substr(std::string_view("--format=").size());
        } else if (!optionsEnded && argument.size() > 1 && argument.starts_with('-')) {
            return {a, "Unknown option " + std::string(argument) + "."};
        } else {
            if (fileGiven)
                return {a, "Only one table can be read: " + std::string(argument) + " is one file too many."};
            a.file = argument;
            fileGiven = true;
            continue;
        }
        const auto named = formatNamed(*format);
        if (!named)
            return {a, "Unknown format \"" + std::string(*format) + "\": use text, tsv or json."};
        a.format = *named;
    }
    return parsed;
}

std::string usageText()
{
    return std::string("Usage: tabulon-report [--format text|tsv|json] [FILE|-]\n"
           "Print the chi-square report of a contingency table of counts.\n"
           "\n"
           "The table is read from FILE, or from standard input when FILE is - or not\n"
           "given: a line per row, cells separated by tabs, commas, semicolons or blanks;\n"
           "blank lines and lines starting with # are skipped. A table has 2 x 2 to\n")
        + std::to_string(kGridRows) + " x " + std::to_string(kGridColumns) + " cells, each a count of 0 to "
        + std::to_string(kLargestCount) + ".\n"
           "A first line of labels and a first column of labels are allowed, and\n"
           "fields quoted as in CSV (a label with blanks is quoted); the labels head\n"
           "the report's rows and columns:\n"
           "  ,Yes,\"No, never\"\n"
           "  Smoker,12,5\n"
           "  \"Non-smoker\",3,20\n"
           "\n"
           "  --format text  the readable report (the default)\n"
           "  --format tsv   one name<TAB>value line per figure\n"
           "  --format json  one JSON object: the counts and the figures by the same names\n"
           "  -h, --help     print this help and exit\n"
           "\n"
           "Exit status: 0 when the report is printed; 1 when a row or column has no\n"
           "counts, so the statistics are undefined (--format json still prints the\n"
           "object, saying why under \"undefined\"); 2 for input that is not such a\n"
           "table, a file that cannot be read, a wrong option, or a report that cannot\n"
           "be written.\n";
}
