// libFuzzer target over the spreadsheet reader: arbitrary bytes read as an
// Excel and as an OpenDocument file, from memory through the same code as a
// file. Where the first sheet's catalogue reads, its first variables are read
// case by case, which must give as many cases as the catalogue counts, one
// value for each variable named, and numbers that their texts read back.
// Any error must be one sentence; any broken invariant aborts.

#include "datafiles/spreadsheet_file.h"
#include "fuzz/fuzz_check.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kVariablesRead = 3;

bool isSentence(const std::string& error) { return !error.empty() && error.back() == '.'; }

void readAs(std::string_view bytes, DataFormat format)
{
    const DataOutcome<DataCatalogue> catalogue = spreadsheetCatalogueOfBytes(bytes, format, "");
    if (!catalogue.value) {
        check(isSentence(catalogue.error), "a catalogue's error is a sentence");
        return;
    }
    check(!catalogue.value->sheets.empty() && catalogue.value->sheets.front() == catalogue.value->sheet,
          "the first sheet is read by default");

    DataReadOptions options;
    for (const DataVariable& variable : catalogue.value->variables) {
        check(variable.distinctValues <= kDistinctCounted + 1, "distinct values stop past the count");
        if (options.variables.size() < kVariablesRead)
            options.variables.push_back(variable.name);
    }
    std::int64_t cases = 0;
    const auto error = spreadsheetCasesOfBytes(bytes, format, options, [&](std::span<const DataValue> values) {
        ++cases;
        check(values.size() == options.variables.size(), "one value for each variable named");
        for (const DataValue& value : values) {
            check(!value.missing || (!value.number && value.text.empty()), "a missing value holds nothing");
            if (!value.number)
                continue;
            check(std::isfinite(*value.number), "numbers are finite");
            double back = 0;
            const auto read = std::from_chars(value.text.data(), value.text.data() + value.text.size(), back);
            check(read.ec == std::errc() && back == *value.number, "a number's text reads back its value");
        }
        return true;
    });
    // Two variables named alike read as the first; the cases are the same.
    check(!error, "a sheet whose catalogue reads gives its cases");
    check(cases == catalogue.value->cases, "as many cases as the catalogue counts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAs(bytes, DataFormat::xlsx);
    readAs(bytes, DataFormat::ods);
    return 0;
}
