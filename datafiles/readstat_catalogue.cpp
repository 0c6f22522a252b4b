/*
 * Lists what a ReadStat file holds in one parse. It collects each variable's name, label and kind,
 * which label sets label some value, each variable's distinct values up to one past
 * kDistinctCounted, and the number of cases. Handlers fill a CatalogueReading whose vectors are
 * indexed like the variables. After the parse, catalogueOf joins them into each DataVariable and
 * picks the case count.
 */
#include "datafiles/readstat_file.h"
#include "datafiles/readstat_parse.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A variable's distinct values that are not missing, kept up to one past
// the count: memory stays within the variables, whatever the cases.
struct DistinctValues {
    // Each add searches these lists one by one, which stays short because the count is capped.
    std::vector<double> numbers;
    std::vector<std::string> texts;

    std::size_t count() const { return numbers.size() + texts.size(); }

    void add(readstat_value_t value)
    {
        // The check comes before adding, so with kDistinctCounted at 50 the fifty-first distinct
        // value is kept and later ones are not: a count of 51 means more than 50.
        if (count() > kDistinctCounted)
            return;
        if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
            const char* text = readstat_string_value(value);
            // Empty texts and NaN numbers are not counted as values.
            if (text != nullptr && *text != '\0' && std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.emplace_back(text);
            return;
        }
        const double number = readstat_double_value(value);
        if (!std::isnan(number) && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
};

struct CatalogueReading {
    DataCatalogue catalogue;
    // labelSets and distinct grow with each variable, so index i lines up with
    // catalogue.variables[i].
    std::vector<std::string> labelSets;  // each variable's, in order
    std::set<std::string> labelledSets;  // the sets that label some value
    std::vector<DistinctValues> distinct;
    std::int64_t casesInHeader = -1;  // -1 where the file does not say
    std::int64_t version = 0;         // of the file's format
    std::int64_t casesRead = 0;       // those whose last variable was read
    bool valuesBegun = false;
    std::optional<std::string> failure;
};

CatalogueReading& readingOf(void* context) { return *static_cast<CatalogueReading*>(context); }

int onMetadata(readstat_metadata_t* metadata, void* context)
{
    // The header's row count feeds cases only when no variable was read.
    readingOf(context).casesInHeader = readstat_get_row_count(metadata);
    readingOf(context).version = readstat_get_file_format_version(metadata);
    return READSTAT_HANDLER_OK;
}

int onVariable(int, readstat_variable_t* variable, const char* labelSet, void* context)
{
    CatalogueReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        const char* label = readstat_variable_get_label(variable);
        const char* name = readstat_variable_get_name(variable);
        DataVariable& added = reading.catalogue.variables.emplace_back();
        added.name = name != nullptr ? name : "";
        added.label = label != nullptr ? label : "";
        added.kind = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING ? VariableKind::text
                                                                                              : VariableKind::number;
        reading.labelSets.push_back(labelSetName(labelSet, reading.catalogue.format, reading.version));
        reading.distinct.emplace_back();
        return READSTAT_HANDLER_OK;
    });
}

// Only which sets label something matters here; the values and labels themselves are not kept.
int onValueLabel(const char* labelSet, readstat_value_t, const char*, void* context)
{
    CatalogueReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        if (labelSet != nullptr)
            reading.labelledSets.insert(labelSetName(labelSet, reading.catalogue.format, reading.version));
        return READSTAT_HANDLER_OK;
    });
}

int onValue(int, readstat_variable_t* variable, readstat_value_t value, void* context)
{
    CatalogueReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        reading.valuesBegun = true;
        const int index = readstat_variable_get_index(variable);
        // A value under an index that no listed variable has is ignored.
        if (index < 0 || static_cast<std::size_t>(index) >= reading.distinct.size())
            return READSTAT_HANDLER_OK;
        if (!readstat_value_is_missing(value, variable))
            reading.distinct[static_cast<std::size_t>(index)].add(value);
        // A case is counted when its last variable's value arrives, so a case cut short before
        // that is not counted.
        if (static_cast<std::size_t>(index) + 1 == reading.distinct.size())
            ++reading.casesRead;
        return READSTAT_HANDLER_OK;
    });
}

DataOutcome<DataCatalogue> catalogueOf(const ReadStatSource& source, DataFormat format)
{
    const ReadStatParser parser = newReadStatParser();
    if (!parser)
        return {std::nullopt, kNoMemory};
    readstat_set_metadata_handler(parser.get(), onMetadata);
    readstat_set_variable_handler(parser.get(), onVariable);
    readstat_set_value_label_handler(parser.get(), onValueLabel);
    readstat_set_value_handler(parser.get(), onValue);

    CatalogueReading reading;
    reading.catalogue.format = format;
    const readstat_error_t error = parseReadStat(*parser, source, format, &reading);
    if (reading.failure)
        return {std::nullopt, *reading.failure};
    if (error != READSTAT_OK) {
        // The case being read is one past those complete, numbered from 1.
        const auto atCase = reading.valuesBegun ? std::optional(reading.casesRead + 1) : std::nullopt;
        return {std::nullopt, readStatErrorText(error, format, atCase)};
    }

    DataCatalogue& catalogue = reading.catalogue;
    for (std::size_t i = 0; i < catalogue.variables.size(); ++i) {
        // A variable has value labels only when it names a set and that set labels at least one
        // value.
        catalogue.variables[i].hasValueLabels = !reading.labelSets[i].empty()
            && reading.labelledSets.contains(reading.labelSets[i]);
        catalogue.variables[i].distinctValues = reading.distinct[i].count();
    }
    // With no variables, no case can be counted, so the header's count stands and its -1 for
    // unknown becomes 0.
    catalogue.cases = catalogue.variables.empty() ? std::max<std::int64_t>(reading.casesInHeader, 0)
                                                  : reading.casesRead;
    return {std::move(catalogue), {}};
}

}  // namespace

DataOutcome<DataCatalogue> readStatCatalogue(const std::string& path, DataFormat format)
{
    return catalogueOf({path, {}, false}, format);
}

DataOutcome<DataCatalogue> readStatCatalogueOfBytes(std::span<const char> bytes, DataFormat format)
{
    return catalogueOf({{}, bytes, true}, format);
}
