// tabulon-report: the full report of a contingency table read from a file
// or from standard input, or counted from one record per case. Exit status 0 with the report, 1 when the
// statistics of the table are undefined (the JSON report still printed,
// saying so), 2 for bad input or arguments or a report that cannot be
// written; an error is one line on standard error.

#include "cli/arguments.h"
#include "datafiles/data_count.h"
#include "datafiles/data_file.h"
#include "datafiles/input_file.h"
#include "cli/progress_line.h"
#include "stats/analysis/analysis.h"
#include "stats/fisher/fisher_exact.h"
#include "stats/analysis/report_json.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/reader/records_reader.h"
#include "stats/reader/table_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitUndefined = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitCannotWrite = 2;

// The whole text on standard output, flushed; false at a write error.
bool written(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "tabulon-report: %s\n", message.c_str());
    return status;
}

// Fisher's test only for a table whose statistics are defined, and unless
// it is off; its progress on standard error only when a person watches it.
FisherOutcome fisherOutcomeOf(const Arguments& arguments, const Analysis& analysis)
{
    std::optional<FisherOptions> options = fisherOptionsOf(arguments);
    if (!options || analysis.undefined.cause != UndefinedCause::none)
        return FisherNotComputed{};
    if (const auto notTaken = fisherNotTaken(analysis.table))
        return *notTaken;
    ProgressLine line(stderr);
    if (isatty(STDERR_FILENO) == 1)
        options->progress = [&line](double share) { line.show(share); };
    const std::optional<FisherResult> fisher = fisherExactTest(analysis.table, *options);
    line.clear();
    return fisher ? FisherOutcome(*fisher) : FisherOutcome(FisherNotComputed{});
}

std::string reportOf(const Arguments& arguments, const Analysis& analysis, const TableLabels& labels)
{
    const FisherOutcome outcome = fisherOutcomeOf(arguments, analysis);
    switch (arguments.format) {
    case ReportFormat::text:
        return reportText(analysis, outcome, {}, labels);
    case ReportFormat::tsv:
        return reportTsv(analysis, outcome, labels);
    case ReportFormat::json:
        return reportJson(analysis, outcome, labels);
    }
    return {};
}

// A reader's error names the file it is in; one of reading names it itself.
TableRead withFileNamed(TableRead read, const Arguments& arguments)
{
    if (read.error && !isStandardInput(arguments.file))
        read.error = arguments.file + ": " + *read.error;
    return read;
}

// A table file, read whole within its byte limit.
TableRead tableOf(const Arguments& arguments)
{
    const TableReadOptions options = tableFileOptions();
    InputText input = readInput(arguments.file, options.maxBytes);
    if (input.error)
        return {{}, {}, std::move(input.error)};
    return withFileNamed(readTable(input.text, options), arguments);
}

TableRead countedRecordsOf(const Arguments& arguments)
{
    RecordsOptions options = recordsOptions();
    options.header = arguments.header.value_or(HeaderLine::recognised);
    options.columnNames = arguments.columns;
    options.weightName = arguments.weight;
    options.order = arguments.order.value_or(CategoryOrder::firstSeen);
    RecordsReader reader(options);
    if (auto error = readInPieces(arguments.file, kRecordsPieceBytes,
                                  [&reader](std::string_view piece) { return reader.read(piece); }))
        return {{}, {}, std::move(error)};
    return withFileNamed(reader.finish(), arguments);
}

// A file's format by its name and first bytes; standard input is text.
std::optional<DataFormat> dataFormatOfInput(const Arguments& arguments)
{
    if (isStandardInput(arguments.file))
        return std::nullopt;
    const InputText first = readInput(arguments.file, kFormatBytes - 1);
    return dataFormatOf(arguments.file, first.text);
}

// The names of a data file's variables, each with its label, for a message
// that asks for two.
std::string variableNames(const std::vector<DataVariable>& variables)
{
    std::string names;
    for (const DataVariable& variable : variables)
        names += (names.empty() ? "" : ", ") + variable.name
            + (variable.label.empty() ? "" : " (" + variable.label + ")");
    return names;
}

// Records of a data file, its two variables and weight picked by name.
TableRead countedDataFileOf(const Arguments& arguments, DataFormat format)
{
    const bool spreadsheet = format == DataFormat::xlsx || format == DataFormat::ods;
    if (arguments.sheet && !spreadsheet) {
        return withFileNamed({{},
                              {},
                              "The option --sheet picks a spreadsheet's sheet; " + std::string(formatName(format))
                                  + " files have none."},
                             arguments);
    }
    if (arguments.header || arguments.order) {
        return withFileNamed({{},
                              {},
                              "This " + std::string(formatName(format))
                                  + " file names its variables and orders their categories itself:"
                                    " --header, --no-header and --order are for text."},
                             arguments);
    }
    if (!arguments.columns) {
        const DataOutcome<DataCatalogue> catalogue = readDataCatalogue(arguments.file, format,
                                                                       arguments.sheet.value_or(""));
        if (!catalogue.value)
            return withFileNamed({{}, {}, catalogue.error}, arguments);
        return withFileNamed({{},
                              {},
                              "Name the table's two variables with --columns COLUMNS,ROWS; the file's are "
                                  + variableNames(catalogue.value->variables) + "."},
                             arguments);
    }
    const DataChoice choice{arguments.sheet.value_or(""), (*arguments.columns)[0], (*arguments.columns)[1],
                            arguments.weight};
    return withFileNamed(countDataFile(arguments.file, format, choice), arguments);
}

// The help or the version, the whole answer to the arguments.
int printAnswer(const std::string& text, const char* what)
{
    if (!written(text))
        return fail(kExitCannotWrite, std::string("Cannot write the ") + what + ": " + std::strerror(errno) + ".");
    return 0;
}

int printReport(const Arguments& arguments)
{
    const std::optional<DataFormat> format = dataFormatOfInput(arguments);
    const TableRead table = format ? countedDataFileOf(arguments, *format)
        : arguments.records        ? countedRecordsOf(arguments)
                                   : tableOf(arguments);
    if (table.error)
        return fail(kExitBadInput, *table.error);

    const Analysis analysis = analyseTable(frequencyTableOfRows(table.rows));
    const auto undefined = undefinedSentence(analysis.undefined);
    // Only the JSON report has a place to say why; the others print nothing.
    if (undefined && arguments.format != ReportFormat::json)
        return fail(kExitUndefined, *undefined);

    const std::string report = reportOf(arguments, analysis, table.labels);
    if (!written(report))
        return fail(kExitCannotWrite, std::string("Cannot write the report: ") + std::strerror(errno) + ".");
    return undefined ? fail(kExitUndefined, *undefined) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedArguments parsed = parseArguments(words);
    if (parsed.error)
        return fail(kExitBadInput, *parsed.error + " Try tabulon-report --help.");
    if (parsed.arguments.help)
        return printAnswer(usageText(), "help");
    if (parsed.arguments.version)
        return printAnswer("tabulon-report " TABULON_VERSION "\n", "version");
    return printReport(parsed.arguments);
}
