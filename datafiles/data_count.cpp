/*
 * Counts a file's cases into a table by the variables chosen. A text of records goes to the
 * records reader, fed piece by piece, while every other format streams its cases as spans of
 * values into a CaseCounter that names a faulty case by its number and variable. A reading error
 * wins over a counting error, and a raised cancel flag gives an empty outcome in place of a table.
 */
#include "datafiles/data_count.h"

#include "datafiles/input_file.h"
#include "datafiles/readstat_file.h"
#include "datafiles/spreadsheet_file.h"
#include "stats/reader/case_counter.h"
#include "stats/reader/delimited_text.h"
#include "stats/reader/records_reader.h"

namespace {

// A text's records, by the records reader, its columns picked by name.
TableRead countedText(const std::string& path, const DataChoice& choice, const DataCountOptions& options)
{
    RecordsOptions records = recordsOptions();
    records.header = HeaderLine::present;
    records.columnNames = std::array<std::string, 2>{choice.columns, choice.rows};
    records.weightName = choice.weight;
    RecordsReader reader(records);
    bool cancelled = false;
    const auto take = [&](std::string_view piece) {
        // The flag is looked at before each piece. Returning false ends readInPieces with no
        // error, so the flag, kept here, tells a cancel from the end of the text.
        cancelled = options.cancelled && options.cancelled->load();
        return !cancelled && reader.read(piece);
    };
    if (auto error = readInPieces(path, kRecordsPieceBytes, take))
        return {{}, {}, std::move(error)};
    // A cancel returns an empty TableRead, not what the reader has counted so far.
    if (cancelled)
        return {};
    return reader.finish();
}

// A value as the counter takes a category.
CaseCategory categoryOf(const DataValue& value)
{
    return {.missing = value.missing, .name = value.text, .number = value.number};
}

// A weight: a number as it is, a text cell read as text.
CaseWeight weightOf(const DataValue& value)
{
    if (value.missing)
        return {WeightFault::missing, 0};
    // The number's presence decides, not its value: a cell holding 0 is still weighed as a number.
    return value.number ? weightOfNumber(value.number) : weightOfText(value.text);
}

// Names the variable at fault for the counter's message; a fault of the whole case adds nothing.
std::string variablePart(const DataChoice& choice, CasePart part)
{
    switch (part) {
    case CasePart::column:
        return ", variable " + quotedForMessage(choice.columns);
    case CasePart::row:
        return ", variable " + quotedForMessage(choice.rows);
    case CasePart::weight:
        return ", variable " + quotedForMessage(choice.weight.value_or(""));
    case CasePart::whole:
        break;
    }
    return "";
}

}  // namespace

TableRead countDataFile(const std::string& path, DataFormat format, const DataChoice& choice,
                        const DataCountOptions& options)
{
    if (format == DataFormat::textRecords)
        return countedText(path, choice, options);

    CaseCountOptions counting;
    const TableReadOptions table = tableFileOptions();
    counting.maxRows = table.maxRows;
    counting.maxColumns = table.maxColumns;
    counting.order = CategoryOrder::codes;
    counting.weighted = choice.weight.has_value();
    // Cases are numbered from 1, as take counts a case before adding it, so a bad weight in the
    // twelfth case reads "Case 12, variable" followed by the weight's quoted name.
    CaseCounter counter(counting, [&choice](std::size_t where, CasePart part) {
        return "Case " + std::to_string(where) + variablePart(choice, part);
    });
    DataReadOptions reading;
    reading.sheet = choice.sheet;
    // This order puts the column variable in values[0], the row in values[1] and the weight, when
    // chosen, in values[2].
    reading.variables = {choice.columns, choice.rows};
    if (choice.weight)
        reading.variables.push_back(*choice.weight);
    reading.progress = options.progress;
    reading.cancelled = options.cancelled;
    std::size_t cases = 0;
    const auto take = [&](std::span<const DataValue> values) {
        ++cases;
        const CaseWeight weight = choice.weight ? weightOf(values[2]) : CaseWeight{};
        return counter.add(cases, categoryOf(values[0]), categoryOf(values[1]), weight);
    };
    const bool spreadsheet = format == DataFormat::xlsx || format == DataFormat::ods;
    std::optional<std::string> error = spreadsheet ? spreadsheetCases(path, format, reading, take)
                                                   : readStatCases(path, format, reading, take);
    if (!error)
        error = counter.error();
    if (error)
        return {{}, {}, std::move(error)};
    if (options.cancelled && options.cancelled->load())
        return {};
    return counter.finish();
}
