// libFuzzer target over the SPSS, Stata and SAS reader: arbitrary bytes read
// from memory as one of ReadStat's formats, first the catalogue, then the
// values of up to three of its variables case by case; any broken invariant
// aborts. ReadStat itself is the system's library, not instrumented: the
// fuzzer is guided by our code's coverage and catches ReadStat's crashes,
// hangs and overlong allocations all the same.
//
// Input split: byte 0 chooses the format (mod 5) and, with bits 3-7, the
// case after which `take` stops (0: never). The rest is the file.

#include "datafiles/readstat_file.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

constexpr DataFormat kFormats[] = {DataFormat::spssSystem, DataFormat::spssPortable, DataFormat::stata,
                                   DataFormat::sas, DataFormat::sasTransport};

void checkSentence(const std::string& error)
{
    check(!error.empty() && std::isupper(static_cast<unsigned char>(error.front())) && error.back() == '.',
          "an error is a sentence");
    check(error.find('\n') == std::string::npos, "an error is one line");
}

void checkCatalogue(const DataCatalogue& catalogue, DataFormat format)
{
    check(catalogue.format == format && catalogue.sheets.empty(), "the catalogue says its format, no sheets");
    check(catalogue.cases >= 0, "the cases are counted");
    for (const DataVariable& variable : catalogue.variables)
        check(variable.distinctValues <= kDistinctCounted + 1, "distinct values are counted up to one past the limit");
}

void checkValue(const DataValue& value, VariableKind kind)
{
    if (value.missing) {
        check(!value.number && value.text.empty(), "a missing value has no number and no text");
        return;
    }
    check(!value.text.empty(), "a value has a text");
    check(kind == VariableKind::number ? value.number && !std::isnan(*value.number) : !value.number,
          "a number has its value, a text none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const DataFormat format = kFormats[data[0] % std::size(kFormats)];
    const std::int64_t stopAfter = data[0] >> 3;
    const std::span<const char> bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const DataOutcome<DataCatalogue> catalogue = readStatCatalogueOfBytes(bytes, format);
    check(catalogue.value.has_value() != !catalogue.error.empty(), "a catalogue or an error");
    DataReadOptions options;
    std::vector<VariableKind> kinds;
    if (catalogue.value) {
        checkCatalogue(*catalogue.value, format);
        const auto& variables = catalogue.value->variables;
        for (std::size_t i = 0; i < std::min<std::size_t>(variables.size(), 3); ++i) {
            options.variables.push_back(variables[i].name);
            kinds.push_back(variables[i].kind);
        }
    } else {
        checkSentence(catalogue.error);
        options.variables = {"a", "b"};
    }

    std::int64_t taken = 0;
    const auto error = readStatCasesOfBytes(bytes, format, options, [&](std::span<const DataValue> values) {
        check(values.size() == options.variables.size(), "a case has a value for every variable asked for");
        for (std::size_t i = 0; i < values.size() && i < kinds.size(); ++i)
            checkValue(values[i], kinds[i]);
        return ++taken != stopAfter;
    });
    if (error)
        checkSentence(*error);
    if (catalogue.value && !error && !options.variables.empty()) {
        const std::int64_t cases = catalogue.value->cases;
        check(taken == (stopAfter == 0 ? cases : std::min(stopAfter, cases)),
              "every case the catalogue counts is taken, until take stops");
    }
    return 0;
}
