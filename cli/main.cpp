// tabulon-report: the full report of a contingency table read from a file
// or from standard input. Exit status 0 with the report, 1 when the
// statistics of the table are undefined, 2 for bad input or arguments or a
// report that cannot be written; an error is one line on standard error.

#include "cli/arguments.h"
#include "cli/input.h"
#include "stats/analysis/analysis.h"
#include "stats/fisher/fisher_exact.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/reader/table_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kExitUndefined = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitCannotWrite = 2;

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "tabulon-report: %s\n", message.c_str());
    return status;
}

int printReport(const Arguments& arguments)
{
    const TableReadOptions options = tableFileOptions();
    const InputText input = readInput(arguments.file, options.maxBytes);
    if (input.error)
        return fail(kExitBadInput, *input.error);
    const TableRead table = readTable(input.text, options);
    if (table.error)
        return fail(kExitBadInput, (isStandardInput(arguments.file) ? std::string() : arguments.file + ": ") + *table.error);

    const Analysis analysis = analyseTable(frequencyTableOfRows(table.rows));
    if (const auto sentence = undefinedSentence(analysis.undefined))
        return fail(kExitUndefined, *sentence);

    const std::optional<FisherResult> fisher = fisherExactTest(analysis.table);
    const FisherOutcome outcome = fisher ? FisherOutcome(*fisher) : FisherOutcome(FisherNotComputed{});
    const std::string report = arguments.format == ReportFormat::tsv ? reportTsv(analysis, outcome)
                                                                     : reportText(analysis, outcome);
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0)
        return fail(kExitCannotWrite, std::string("Cannot write the report: ") + std::strerror(errno) + ".");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedArguments parsed = parseArguments(words);
    if (parsed.error)
        return fail(kExitBadInput, *parsed.error + " Try tabulon-report --help.");
    if (parsed.arguments.help) {
        const std::string usage = usageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    return printReport(parsed.arguments);
}
