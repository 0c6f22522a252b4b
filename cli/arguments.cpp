/*
 * Turns the command line of tabulon-report into Arguments. parseArguments walks the words once,
 * taking help, version, the "--" end of options, one file name, flags from kFlagOptions and valued
 * options from kValueOptions, whose take functions check and store each value alone. Once every
 * word is read, combinationError refuses options that do not fit together. fisherOptionsOf then
 * maps the parsed choices onto FisherOptions for the test, and usageText holds the help, its table
 * limits taken from constants.
 */
#include "cli/arguments.h"

#include "datafiles/data_file.h"
#include "stats/calculation/frequency_table.h"
#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Error = std::optional<std::string>;

// The value an option's word names, from the option's table of words.
template <typename Value, std::size_t size>
std::optional<Value> valueNamed(const std::pair<std::string_view, Value> (&words)[size], std::string_view name)
{
    // A linear search, and the first match wins; the comparison is exact, so valueNamed(kFormats,
    // "tsv") gives ReportFormat::tsv while "TSV" gives nothing.
    for (const auto& [word, value] : words)
        if (word == name)
            return value;
    return std::nullopt;
}

// The words accepted by --format, --fisher and --order, matched exactly with no case folding and
// no prefixes.
constexpr std::pair<std::string_view, ReportFormat> kFormats[] = {
    {"text", ReportFormat::text}, {"tsv", ReportFormat::tsv}, {"json", ReportFormat::json}};
constexpr std::pair<std::string_view, FisherMode> kFisherModes[] = {{"auto", FisherMode::automatic},
                                                                    {"exact", FisherMode::exact},
                                                                    {"monte-carlo", FisherMode::monteCarlo},
                                                                    {"off", FisherMode::off}};
constexpr std::pair<std::string_view, CategoryOrder> kOrders[] = {
    {"first", CategoryOrder::firstSeen}, {"sorted", CategoryOrder::sorted}, {"numeric", CategoryOrder::numeric}};

// Digits only, the whole text, no sign: from_chars alone would take "-0"
// apart from the rest, and a leading blank or "+" is no number here.
std::optional<std::uint64_t> wholeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    // The first character must be a digit, so "-0", "+1", " 1" and the empty text are all refused
    // before from_chars is reached.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // from_chars reports a value beyond 64 bits as out of range, and stopping short of the end
    // means trailing text, as in "12a"; either gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Seconds such as 5, 0.5, .5 or 2.25, to the millisecond (further digits are
// dropped); nothing unless 0.001 to kLongestTimeLimit.
std::optional<std::chrono::milliseconds> secondsText(std::string_view text)
{
    // npos when there is no point, and substr then takes the whole text as the whole seconds.
    const std::size_t point = text.find('.');
    // ".5" as well as "0.5".
    const std::optional<std::uint64_t> whole = point == 0 ? std::optional<std::uint64_t>(0)
                                                          : wholeNumber(text.substr(0, point));
    // Bounded before the multiplication by 1000, so the product stays within kLongestTimeLimit *
    // 1000; "5" passes as 5 and becomes 5000 ms.
    if (!whole || *whole > kLongestTimeLimit)
        return std::nullopt;
    std::uint64_t ms = *whole * 1000;
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        // A point needs digits after it: "5." and "5.x" are refused.
        if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        // Up to three digits weigh 100, 10 and 1 ms: "2.25" gives 2000 + 200 + 50 = 2250 ms and
        // ".5" gives 500, while any fourth digit onward is skipped, so "1.2349" is 1234 ms.
        std::uint64_t scale = 100;
        for (std::size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
            ms += static_cast<std::uint64_t>(fraction[i] - '0') * scale;
    }
    // Zero after truncation is refused, so "0" and "0.0004" give nothing, as is a total past the
    // limit once the fraction is added.
    if (ms == 0 || ms > kLongestTimeLimit * 1000)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(ms));
}

// Two names split as a record's fields are, so that a name with a comma
// can be given quoted: --columns '"Smoking, daily",Outcome'.
std::optional<std::array<std::string, 2>> columnNames(std::string_view text)
{
    std::vector<std::string> names;
    // Split with the record syntax of the data lines, so quotes group a name; the split must end
    // at the text's end and give exactly two non-empty names that differ, so "a,a" is refused.
    const SplitRecord split = splitRecord(text, 0, kRecordSyntax, 3, names);
    const bool twoNames = (split.end == SplitEnd::textEnd || split.end == SplitEnd::lineEnd)
        && split.next == text.size() && names.size() == 2 && !names[0].empty() && !names[1].empty()
        && names[0] != names[1];
    if (!twoNames)
        return std::nullopt;
    return std::array<std::string, 2>{names[0], names[1]};
}

// One name, split as --columns splits two: --weight '"n, cases"'.
std::optional<std::string> weightName(std::string_view text)
{
    std::vector<std::string> names;
    // The same checks for one field: the split must cover the whole text and give a single
    // non-empty name.
    const SplitRecord split = splitRecord(text, 0, kRecordSyntax, 2, names);
    const bool oneName = (split.end == SplitEnd::textEnd || split.end == SplitEnd::lineEnd) && split.next == text.size()
        && names.size() == 1 && !names[0].empty();
    if (!oneName)
        return std::nullopt;
    return names[0];
}

// A flag takes no value; set is a captureless lambda turned into a function pointer, which lets
// the table stay a plain array.
struct FlagOption {
    std::string_view name;
    void (*set)(Arguments& a);
};

// --header and --no-header write the same field, so the later of the two on the command line wins.
const FlagOption kFlagOptions[] = {
    {"--records", [](Arguments& a) { a.records = true; }},
    {"--header", [](Arguments& a) { a.header = HeaderLine::present; }},
    {"--no-header", [](Arguments& a) { a.header = HeaderLine::absent; }},
};

// take checks the value and stores it in Arguments, returning an error text or nothing; it
// receives its own entry so that notValid can name the option and quote expected.
struct ValueOption {
    std::string_view name;
    std::string_view expected;  // what the value is to be, for the errors
    Error (*take)(Arguments& a, std::string_view value, const ValueOption& option);
};

// Appended, not built with operator+: GCC 12 at -O3 warns falsely of
// overlapping copies (-Wrestrict) in "\"" + std::string(text).
std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    return out.append(1, '"').append(text).append(1, '"');
}

// For example --threads 0 gives: The value "0" of --threads is not a number of threads from 1 to
// 256.
Error notValid(std::string_view value, const ValueOption& option)
{
    return "The value " + quoted(value) + " of " + std::string(option.name) + " is not " + std::string(option.expected)
        + ".";
}

// Each take leaves Arguments untouched when it refuses a value; --format, --fisher and --order
// have messages of their own listing the words, and the rest go through notValid.
const ValueOption kValueOptions[] = {
    {"--format", "text, tsv or json",
     [](Arguments& a, std::string_view value, const ValueOption&) -> Error {
         const auto format = valueNamed(kFormats, value);
         if (!format)
             return "Unknown format " + quoted(value) + ": use text, tsv or json.";
         a.format = *format;
         return std::nullopt;
     }},
    {"--fisher", "auto, exact, monte-carlo or off",
     [](Arguments& a, std::string_view value, const ValueOption&) -> Error {
         const auto mode = valueNamed(kFisherModes, value);
         if (!mode)
             return "Unknown way of computing Fisher's exact test " + quoted(value)
                 + ": use auto, exact, monte-carlo or off.";
         a.fisher = *mode;
         return std::nullopt;
     }},
    {"--samples", "a number of random tables from 1 to 1000000000",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         const auto samples = wholeNumber(value);
         // A given count also turns off the stop once precise, in fisherOptionsOf.
         if (!samples || *samples < 1 || *samples > kMostSamples)
             return notValid(value, option);
         a.samples = samples;
         return std::nullopt;
     }},
    {"--seed", "a whole number from 0 to 18446744073709551615",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         // Any 64-bit whole number is a seed, 0 included; only non-digits and overflow are
         // refused.
         const auto seed = wholeNumber(value);
         if (!seed)
             return notValid(value, option);
         a.seed = seed;
         return std::nullopt;
     }},
    {"--threads", "a number of threads from 1 to 256",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         const auto threads = wholeNumber(value);
         if (!threads || *threads < 1 || *threads > kMostThreads)
             return notValid(value, option);
         a.threads = static_cast<unsigned>(*threads);
         return std::nullopt;
     }},
    {"--time-limit", "a number of seconds from 0.001 to 86400, such as 5 or 0.5",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         const auto limit = secondsText(value);
         if (!limit)
             return notValid(value, option);
         a.timeLimit = limit;
         return std::nullopt;
     }},
    {"--columns", "two column names of the header, such as smoking,outcome",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         const auto names = columnNames(value);
         if (!names)
             return notValid(value, option);
         a.columns = names;
         return std::nullopt;
     }},
    {"--weight", "one column name of the header, such as n",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         const auto name = weightName(value);
         if (!name)
             return notValid(value, option);
         a.weight = name;
         return std::nullopt;
     }},
    {"--sheet", "the name of a spreadsheet's sheet, such as Survey",
     [](Arguments& a, std::string_view value, const ValueOption& option) -> Error {
         // An empty name, as from "--sheet=", is the only value refused here.
         if (value.empty())
             return notValid(value, option);
         a.sheet = std::string(value);
         return std::nullopt;
     }},
    {"--order", "first, sorted or numeric",
     [](Arguments& a, std::string_view value, const ValueOption&) -> Error {
         const auto order = valueNamed(kOrders, value);
         if (!order)
             return "Unknown order " + quoted(value) + ": use first, sorted or numeric.";
         a.order = order;
         return std::nullopt;
     }},
};

// Options that only make sense together, checked once all are read.
Error combinationError(const Arguments& a)
{
    // The checks run in this order and only the first failing one is reported. A time limit bounds
    // the exact enumeration alone, so it is refused where none runs.
    if (a.timeLimit && (a.fisher == FisherMode::monteCarlo || a.fisher == FisherMode::off))
        return std::string("The option --time-limit limits the exact test: use it with --fisher exact or auto.");
    // The options of an estimate where the way chosen asks for none.
    const char* noEstimate = a.fisher == FisherMode::off ? "which --fisher off leaves out."
        : a.fisher == FisherMode::exact && !a.timeLimit  ? "which --fisher exact draws only past --time-limit."
                                                         : nullptr;
    // For example --fisher exact --seed 7 without --time-limit gives: The options --samples and
    // --seed set the Monte Carlo estimate, which --fisher exact draws only past --time-limit. With
    // --time-limit 10 added, noEstimate is null and the seed is kept.
    const std::pair<bool, const char*> estimateOptions[] = {
        {a.samples || a.seed, "The options --samples and --seed set the Monte Carlo estimate, "},
        {a.threads.has_value(), "The option --threads sets the threads of the Monte Carlo estimate, "},
    };
    for (const auto& [given, sentence] : estimateOptions)
        if (given && noEstimate)
            return std::string(sentence) + noEstimate;
    // Options that only shape how records are read, refused for a plain table of counts.
    const std::pair<bool, const char*> recordsOnly[] = {
        {a.header == HeaderLine::present, "--header"},
        {a.header == HeaderLine::absent, "--no-header"},
        {a.columns.has_value(), "--columns"},
        {a.weight.has_value(), "--weight"},
        {a.order.has_value(), "--order"},
    };
    // A data file's name says it holds records; its content is judged later.
    const bool records = a.records || dataFormatOf(a.file, "").has_value();
    for (const auto& [given, name] : recordsOnly)
        if (given && !records)
            return std::string("The option ") + name + " reads records: use it with --records.";
    if (a.sheet && !records)
        return std::string("The option --sheet picks the sheet of a spreadsheet (.xlsx, .ods).");
    // Reached only once the record options are allowed; --no-header is still refused beside an
    // option that picks columns by name, since the names come from the header.
    if (a.columns && a.header == HeaderLine::absent)
        return std::string("The option --columns picks columns by the names of the header, which --no-header denies.");
    if (a.weight && a.header == HeaderLine::absent)
        return std::string("The option --weight picks a column by the names of the header, which --no-header denies.");
    // The weight must be a column apart from the two variables, so --columns a,n --weight n is
    // refused.
    if (a.weight && a.columns && std::find(a.columns->begin(), a.columns->end(), *a.weight) != a.columns->end())
        return "The column " + quoted(*a.weight) + " cannot be both a variable (--columns) and the weight (--weight).";
    return std::nullopt;
}

}  // namespace

ParsedArguments parseArguments(std::span<const std::string_view> arguments)
{
    // Each error returns at once with the Arguments read so far and its message; the words after
    // it are not looked at.
    ParsedArguments parsed;
    Arguments& a = parsed.arguments;
    bool fileGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // -h, --help and --version only set a flag and parsing goes on, so a later error is still
        // found; after "--" these words are file names like any other.
        if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            a.help = true;
            continue;
        }
        if (!optionsEnded && argument == "--version") {
            a.version = true;
            continue;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and so counts as the file name, as does any word
        // not starting with '-'; a second such word is an error.
        if (optionsEnded || argument.size() < 2 || !argument.starts_with('-')) {
            if (fileGiven)
                return {a, "Only one table can be read: " + std::string(argument) + " is one file too many."};
            a.file = argument;
            fileGiven = true;
            continue;
        }
        // The name runs to the first '=', or is the whole word when there is none: "--format=tsv"
        // gives "--format", and its value "tsv" is taken below.
        const std::string_view name = argument.substr(0, argument.find('='));
        const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                       [name](const FlagOption& known) { return known.name == name; });
        if (flag != std::end(kFlagOptions)) {
            // An attached value is refused, so "--records=yes" is an error and not a plain
            // --records.
            if (name.size() < argument.size())
                return {a, "The option " + std::string(name) + " takes no value."};
            flag->set(a);
            continue;
        }
        const ValueOption* option = nullptr;
        // The names in kValueOptions are all different, so at most one entry matches.
        for (const ValueOption& known : kValueOptions)
            if (known.name == name)
                option = &known;
        if (!option)
            return {a, "Unknown option " + std::string(argument) + "."};
        std::string_view value;
        // An attached value may be empty, as in "--sheet=", and is then judged by take; a detached
        // value is the next word whatever it is, so "--format --help" gives "--help" as the format
        // and an error.
        if (name.size() < argument.size()) {
            value = argument.substr(name.size() + 1);
        } else {
            if (i + 1 == arguments.size())
                return {a,
                        "The option " + std::string(name) + " needs a value: " + std::string(option->expected) + "."};
            value = arguments[++i];
        }
        // A later repeat of the same option overwrites the earlier value.
        if (Error error = option->take(a, value, *option))
            return {a, std::move(error)};
    }
    // Combinations are judged only once every word is read, so the order of the options does not
    // change them.
    if (Error error = combinationError(a))
        return {a, std::move(error)};
    return parsed;
}

std::optional<FisherOptions> fisherOptionsOf(const Arguments& a)
{
    FisherOptions options;
    // automatic keeps FisherOptions' defaults; off gives no options at all, so no test is asked
    // for.
    switch (a.fisher) {
    case FisherMode::off:
        return std::nullopt;
    case FisherMode::automatic:
        break;
    case FisherMode::exact:
        // No work or memory limit: the user asked to wait (and a time limit may still end it).
        options.exactWorkLimit = std::numeric_limits<std::uint64_t>::max();
        options.exactMemoryLimit = std::numeric_limits<std::uint64_t>::max();
        break;
    case FisherMode::monteCarlo:
        // A zero work limit, the setting the Monte Carlo benchmarks use to skip the enumeration.
        options.exactWorkLimit = 0;
        break;
    }
    // A given count is drawn in full: the stop once precise is turned off, so --samples N means
    // exactly N tables.
    if (a.samples) {
        options.monteCarloTables = *a.samples;
        options.monteCarloStopsWhenPrecise = false;
    }
    if (a.seed)
        options.seed = *a.seed;
    if (a.threads)
        options.threads = *a.threads;
    // Copied as it stands, empty when no --time-limit was given; combinationError has already
    // refused it beside monte-carlo or off.
    options.exactTimeLimit = a.timeLimit;
    return options;
}

// The table limits quoted in the help come from kLargestTableRows, kLargestTableColumns and
// kLargestTableCount, so the text follows those constants; the other words and ranges are fixed
// and must be kept in step with the option tables above by hand.
std::string usageText()
{
    return std::string("Usage: tabulon-report [--format text|tsv|json] [FILE|-]\n"
                       "       tabulon-report --records [--header|--no-header] [--columns NAME1,NAME2]\n"
                       "                      [--weight NAME] [--order first|sorted|numeric]\n"
                       "                      [--format ...] [FILE|-]\n"
                       "       tabulon-report --columns NAME1,NAME2 [--weight NAME] [--sheet NAME]\n"
                       "                      [--format ...] DATAFILE\n"
                       "Print the chi-square report of a contingency table of counts, or of the\n"
                       "table counted from one record per case.\n"
                       "\n"
                       "The table is read from FILE, or from standard input when FILE is - or not\n"
                       "given: a line per row, cells separated by tabs, semicolons, commas or blanks\n"
                       "(one of them: tabs if the first line of cells has one, else semicolons...);\n"
                       "blank lines and lines starting with # are skipped. A table has 2 x 2 to\n")
        + std::to_string(kLargestTableRows) + " x " + std::to_string(kLargestTableColumns)
        + " cells, each a count of 0 to " + std::to_string(kLargestTableCount)
        + ".\n"
          "A first line of labels and a first column of labels are allowed, and\n"
          "fields quoted as in CSV (a label with blanks is quoted); the labels head\n"
          "the report's rows and columns:\n"
          "  ,Yes,\"No, never\"\n"
          "  Smoker,12,5\n"
          "  \"Non-smoker\",3,20\n"
          "\n"
          "With --records each line is one case: the category of Variable #1 (the\n"
          "table's columns), then of Variable #2 (its rows), separated and quoted as\n"
          "above but for blanks, which belong to a category (\"Never smoked\"). The\n"
          "categories label the table; a case with an empty category is left out, and\n"
          "the report says how many were. Any number of lines is read.\n"
          "  --header       the first line names the variables (without it, the first\n"
          "                 line is taken as names when neither of its two fields\n"
          "                 appears again in its column)\n"
          "  --no-header    the first line is a case\n"
          "  --columns NAME1,NAME2\n"
          "                 a CSV with a header and any number of columns: the two\n"
          "                 columns so named, exactly, are Variable #1 and #2\n"
          "  --weight NAME  the column so named holds how many cases each line stands\n"
          "                 for (counts made elsewhere, as by SQL GROUP BY); without\n"
          "                 --columns the header has three names, the two besides\n"
          "                 the weight being Variable #1 and #2. A weight is a\n"
          "                 number such as 12, 0.5 or 1e3; one of 0 counts nothing;\n"
          "                 an empty, negative or other weight leaves its line out.\n"
          "                 Weights are summed per cell, each cell rounded to a\n"
          "                 whole count (half away from zero)\n"
          "  --order first  categories in the order first seen (the default)\n"
          "  --order sorted in the byte order of their text\n"
          "  --order numeric\n"
          "                 by their value, each category a number\n"
          "\n"
          "A data file holds records whatever --records says: SPSS (.sav, .zsav,\n"
          "  .por), Stata (.dta), SAS (.sas7bdat, .xpt), Excel (.xlsx), OpenDocument\n"
          "  (.ods). --columns names its two variables and --weight its weights, as\n"
          "  above; value labels name the categories, ordered by their codes, and\n"
          "  missing values leave their case out.\n"
          "  --sheet NAME   a spreadsheet's sheet (default: the first)\n"
          "\n"
          "  --format text  the readable report (the default)\n"
          "  --format tsv   one name<TAB>value line per figure\n"
          "  --format json  one JSON object: the counts and the figures by the same names\n"
          "  -h, --help     print this help and exit\n"
          "  --version      print the version and exit\n"
          "\n"
          "Fisher's exact test:\n"
          "  --fisher auto         exact when the enumeration is small enough, otherwise\n"
          "                        a Monte Carlo estimate (the default)\n"
          "  --fisher exact        exact however long it takes (see --time-limit); a\n"
          "                        table over 10 rows and 10 columns is estimated\n"
          "  --fisher monte-carlo  always a Monte Carlo estimate\n"
          "  --fisher off          not computed\n"
          "  --samples N           draw exactly N random tables for an estimate, 1 to\n"
          "                        1000000000 (else it stops once precise, after\n"
          "                        1000000 at most)\n"
          "  --seed N              the estimate's seed, 0 to 18446744073709551615\n"
          "                        (default 20261213); a seed always gives the same p,\n"
          "                        on any number of threads\n"
          "  --threads N           draw the estimate on N threads, 1 to 256 (default:\n"
          "                        one per hardware thread)\n"
          "  --time-limit SECONDS  with exact or auto: past SECONDS (0.001 to 86400,\n"
          "                        in decimals such as 10 or 0.5, not 1e-3) the exact\n"
          "                        test gives way to an estimate\n"
          "--samples, --seed and --threads are refused with --fisher off, and with\n"
          "--fisher exact unless --time-limit lets it give way to an estimate.\n"
          "Of two contrary options, such as --header and --no-header, the last counts.\n"
          "While the test runs longer than a second its progress shows on standard\n"
          "error, when that is a terminal.\n"
          "\n"
          "Examples:\n"
          "  tabulon-report --format tsv counts.csv\n"
          "  tabulon-report --fisher off counts.csv\n"
          "  tabulon-report --fisher monte-carlo --samples 100000 counts.csv\n"
          "  tabulon-report --fisher monte-carlo --seed 7 counts.csv\n"
          "  tabulon-report --fisher exact --time-limit 10 counts.csv\n"
          "  tabulon-report --records --columns smoking,outcome --order sorted cases.csv\n"
          "  tabulon-report --records --columns smoking,cough --weight n counts.csv\n"
          "  tabulon-report --columns region,grade --weight wholew survey.sav\n"
          "\n"
          "Exit status: 0 when the report is printed; 1 when a row or column has no\n"
          "counts, so the statistics are undefined (--format json still prints the\n"
          "object, saying why under \"undefined\"); 2 for input that is not such a\n"
          "table, a file that cannot be read, a wrong option, or a report that cannot\n"
          "be written.\n";
}
