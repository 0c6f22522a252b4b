/*
 * Streams the values of the variables asked for out of a ReadStat parse, one case at a time. The
 * handlers share a CaseReading. onVariable maps each chosen file variable to its slots, and
 * onValueLabel gathers label sets. The first value runs beginValues, which checks the names and
 * binds the label sets. onValue then fills the slots and hands the case to take once every chosen
 * variable has given a value. Stata files get a first pass for their labels, and a stop by take or
 * by a cancel is no error.
 */
#include "datafiles/readstat_file.h"
#include "datafiles/readstat_parse.h"
#include "datafiles/readstat_value_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

struct LabelSet {
    std::map<double, std::string> numbers;
    // A transparent comparison lets readValue look up a text by string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> texts;
};

// A variable asked for: where its value goes in a case, and how it reads.
struct ChosenVariable {
    // A name asked for twice gets two slots, and the second holds a copy of the first.
    std::vector<std::size_t> slots;  // positions in options.variables
    std::string labelSetName;
    // Points into labelSets and is set once, by beginValues. Elements of a std::map are not moved
    // when more sets are inserted, so the pointer stays valid. It is null where the variable's set
    // labels nothing.
    const LabelSet* labels = nullptr;
    std::optional<int> decimals;
    // Guards against a second value for the same case, which would count twice toward given.
    int lastCase = -1;  // the case it last gave a value for
};

using TakeCase = std::function<bool(std::span<const DataValue>)>;

struct CaseReading {
    // values and slotFilled have one entry per name asked, in the same order.
    CaseReading(DataFormat format, const DataReadOptions& options, const TakeCase& take)
        : format(format), options(options), take(take), values(options.variables.size()), slotFilled(values.size())
    {}

    DataFormat format;
    // options and take are held by reference and must outlive the reading.
    const DataReadOptions& options;
    const TakeCase& take;
    std::int64_t version = 0;  // of the file's format
    std::map<std::string, LabelSet, std::less<>> labelSets;
    std::unordered_map<int, ChosenVariable> chosen;  // by the variable's index in the file
    std::vector<DataValue> values;                   // the current case's, in the order asked
    std::vector<bool> slotFilled;                    // by a variable of the file
    std::size_t given = 0;                           // chosen variables given for the current case
    int currentCase = -1;
    std::int64_t casesTaken = 0;
    bool valuesBegun = false;
    bool stopped = false;  // by `take` or cancelled, which is no error
    std::optional<std::string> failure;

    bool cancelled() const { return options.cancelled != nullptr && options.cancelled->load(); }
};

CaseReading& readingOf(void* context) { return *static_cast<CaseReading*>(context); }

int onValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* context)
{
    CaseReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        // Tagged missing values and sets or labels without a name are not kept. emplace keeps the
        // first label given for a value, so a later label for it is ignored.
        if (labelSet == nullptr || label == nullptr || readstat_value_is_tagged_missing(value))
            return READSTAT_HANDLER_OK;
        LabelSet& labels = reading.labelSets[labelSetName(labelSet, reading.format, reading.version)];
        if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
            if (const char* text = readstat_string_value(value))
                labels.texts.emplace(text, label);
        } else if (const double number = readstat_double_value(value); !std::isnan(number)) {
            labels.numbers.emplace(number, label);
        }
        return READSTAT_HANDLER_OK;
    });
}

int onMetadata(readstat_metadata_t* metadata, void* context)
{
    readingOf(context).version = readstat_get_file_format_version(metadata);
    return READSTAT_HANDLER_OK;
}

int onVariable(int, readstat_variable_t* variable, const char* labelSet, void* context)
{
    CaseReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        const char* name = readstat_variable_get_name(variable);
        const auto& names = reading.options.variables;
        ChosenVariable chosen;
        // With names {"age", "age", "w"}, a variable named age gets slots 0 and 1.
        for (std::size_t slot = 0; slot < names.size(); ++slot)
            if (name != nullptr && names[slot] == name)
                chosen.slots.push_back(slot);
        // A damaged file may name two variables alike: the first is read.
        if (chosen.slots.empty() || reading.slotFilled[chosen.slots.front()])
            return int{READSTAT_HANDLER_SKIP_VARIABLE};
        for (const std::size_t slot : chosen.slots)
            reading.slotFilled[slot] = true;
        chosen.labelSetName = labelSetName(labelSet, reading.format, reading.version);
        const char* format = readstat_variable_get_format(variable);
        // The print format's decimals are used by numberText for an unlabelled number; an absent
        // format is read as empty.
        chosen.decimals = printFormatDecimals(format != nullptr ? format : "");
        reading.chosen[readstat_variable_get_index(variable)] = std::move(chosen);
        return int{READSTAT_HANDLER_OK};
    });
}

// The first name asked for that no variable has.
std::optional<std::string> unknownName(const CaseReading& reading)
{
    // Slots are searched in the order asked, so the message names the earliest name that was not
    // found.
    const auto unfilled = std::find(reading.slotFilled.begin(), reading.slotFilled.end(), false);
    if (unfilled == reading.slotFilled.end())
        return std::nullopt;
    return reading.options.variables[static_cast<std::size_t>(unfilled - reading.slotFilled.begin())];
}

std::string unknownNameText(const std::string& name) { return "There is no variable named \"" + name + "\"."; }

// Every variable is known before the first value: the names asked for are
// checked and the label sets found once.
bool beginValues(CaseReading& reading)
{
    reading.valuesBegun = true;
    if (const auto name = unknownName(reading)) {
        reading.failure = unknownNameText(*name);
        return false;
    }
    // Binding happens once, here: a set read after the first value is attached to no variable.
    for (auto& [index, chosen] : reading.chosen)
        if (const auto set = reading.labelSets.find(chosen.labelSetName); set != reading.labelSets.end())
            chosen.labels = &set->second;
    return true;
}

// An empty label names nothing: the value stands for itself.
template <class Labels, class Key> const std::string* labelOf(const Labels& labels, const Key& key)
{
    const auto found = labels.find(key);
    return found != labels.end() && !found->second.empty() ? &found->second : nullptr;
}

void readValue(DataValue& into, readstat_value_t value, readstat_variable_t* variable, const ChosenVariable& chosen)
{
    // Cleared first, so each early return leaves the value missing, with no number and no text.
    into.missing = true;
    into.number.reset();
    into.text.clear();
    if (readstat_value_is_missing(value, variable))
        return;
    const std::string* label = nullptr;
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* text = readstat_string_value(value);
        // An empty text counts as missing, as does a NaN number below.
        if (text == nullptr || *text == '\0')
            return;
        if (chosen.labels != nullptr)
            label = labelOf(chosen.labels->texts, std::string_view(text));
        into.text = label != nullptr ? *label : text;
    } else {
        const double number = readstat_double_value(value);
        if (std::isnan(number))
            return;
        if (chosen.labels != nullptr)
            label = labelOf(chosen.labels->numbers, number);
        into.number = number;
        // Without a label, the number is written with the variable's decimals; the last argument
        // tells numberText whether the value is stored as a float.
        into.text = label != nullptr
            ? *label
            : numberText(number, chosen.decimals, readstat_value_type(value) == READSTAT_TYPE_FLOAT);
    }
    into.missing = false;
}

int onValue(int caseIndex, readstat_variable_t* variable, readstat_value_t value, void* context)
{
    CaseReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        // A cancel is seen at the next value or progress report; stopped marks the abort as no
        // error.
        if (reading.cancelled()) {
            reading.stopped = true;
            return READSTAT_HANDLER_ABORT;
        }
        if (!reading.valuesBegun && !beginValues(reading))
            return READSTAT_HANDLER_ABORT;
        const auto found = reading.chosen.find(readstat_variable_get_index(variable));
        if (found == reading.chosen.end())
            return READSTAT_HANDLER_OK;
        ChosenVariable& chosen = found->second;
        // A new case index restarts the count of values given.
        if (caseIndex != reading.currentCase) {
            reading.currentCase = caseIndex;
            reading.given = 0;
        }
        if (chosen.lastCase == caseIndex)
            return READSTAT_HANDLER_OK;
        chosen.lastCase = caseIndex;
        readValue(reading.values[chosen.slots.front()], value, variable, chosen);
        for (std::size_t i = 1; i < chosen.slots.size(); ++i)
            reading.values[chosen.slots[i]] = reading.values[chosen.slots.front()];
        // With column, row and weight chosen, the third distinct variable of a case completes it
        // and hands it on.
        if (++reading.given < reading.chosen.size())
            return READSTAT_HANDLER_OK;
        reading.given = 0;
        // casesTaken counts the cases handed on, so after a parse error casesTaken + 1 is the case
        // being read.
        ++reading.casesTaken;
        if (!reading.take(std::span<const DataValue>(reading.values))) {
            reading.stopped = true;
            return READSTAT_HANDLER_ABORT;
        }
        return READSTAT_HANDLER_OK;
    });
}

int onProgress(double share, void* context)
{
    CaseReading& reading = readingOf(context);
    return guardedHandler(reading.failure, [&] {
        if (reading.cancelled()) {
            reading.stopped = true;
            return READSTAT_HANDLER_ABORT;
        }
        // Progress is reported only after values have begun. Stata's label pass has no value
        // handler, so it reports none, yet it can still be cancelled.
        if (reading.options.progress && reading.valuesBegun)
            reading.options.progress(std::clamp(share, 0.0, 1.0));
        return READSTAT_HANDLER_OK;
    });
}

std::optional<std::string> casesOf(const ReadStatSource& source, DataFormat format, const DataReadOptions& options,
                                   const TakeCase& take)
{
    // With nothing asked for, no pass is made and take is never called.
    if (options.variables.empty())
        return std::nullopt;
    CaseReading reading(format, options, take);

    // Stata keeps its value labels after the data: a first pass, which
    // skips the data, reads them.
    if (format == DataFormat::stata) {
        const ReadStatParser labels = newReadStatParser();
        if (!labels)
            return kNoMemory;
        readstat_set_metadata_handler(labels.get(), onMetadata);
        readstat_set_value_label_handler(labels.get(), onValueLabel);
        readstat_set_progress_handler(labels.get(), onProgress);
        const readstat_error_t error = parseReadStat(*labels, source, format, &reading);
        // A failure or a stop decides before the parser's code, since an abort from a handler
        // makes the parse itself end in an error. A stop alone returns nothing.
        if (reading.failure || reading.stopped)
            return reading.failure;
        if (error != READSTAT_OK)
            return readStatErrorText(error, format, std::nullopt);
    }

    // Both passes use the same reading, so the Stata labels gathered above are present when values
    // begin.
    const ReadStatParser parser = newReadStatParser();
    if (!parser)
        return kNoMemory;
    readstat_set_value_label_handler(parser.get(), onValueLabel);
    readstat_set_metadata_handler(parser.get(), onMetadata);
    readstat_set_variable_handler(parser.get(), onVariable);
    readstat_set_value_handler(parser.get(), onValue);
    readstat_set_progress_handler(parser.get(), onProgress);
    const readstat_error_t error = parseReadStat(*parser, source, format, &reading);
    if (reading.failure || reading.stopped)
        return reading.failure;
    if (error != READSTAT_OK)
        return readStatErrorText(error, format,
                                 reading.valuesBegun ? std::optional(reading.casesTaken + 1) : std::nullopt);
    // A file with no values never runs beginValues, so the names asked for are checked here as
    // well.
    if (const auto name = unknownName(reading))
        return unknownNameText(*name);
    if (options.progress)
        options.progress(1.0);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readStatCases(const std::string& path, DataFormat format, const DataReadOptions& options,
                                         const std::function<bool(std::span<const DataValue>)>& take)
{
    return casesOf({path, {}, false}, format, options, take);
}

// The same reading as readStatCases, over bytes in memory rather than a path.
std::optional<std::string> readStatCasesOfBytes(std::span<const char> bytes, DataFormat format,
                                                const DataReadOptions& options,
                                                const std::function<bool(std::span<const DataValue>)>& take)
{
    return casesOf({{}, bytes, true}, format, options, take);
}
