#pragma once

#include "stats/fisher/fisher_exact.h"
#include "stats/reader/records_reader.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ReportFormat { text, tsv, json };

// How Fisher's exact test is computed: auto as the engine chooses (exact
// within its work limit, else estimated), exact however long it takes,
// monte-carlo always estimated, off not at all.
enum class FisherMode { automatic, exact, monteCarlo, off };

struct Arguments {
    ReportFormat format = ReportFormat::text;
    std::string file;  // empty or "-": standard input
    bool help = false;
    bool version = false;
    FisherMode fisher = FisherMode::automatic;
    std::optional<std::uint64_t> samples;
    std::optional<std::uint64_t> seed;
    std::optional<std::chrono::milliseconds> timeLimit;
    std::optional<unsigned> threads;  // none: one per hardware thread
    // --records: one case per line, counted into the table; the options
    // below apply to it alone.
    bool records = false;
    std::optional<HeaderLine> header;  // --header, --no-header
    std::optional<std::array<std::string, 2>> columns;
    std::optional<std::string> weight;  // the header's name of the weights
    std::optional<CategoryOrder> order;
    // A data file (SPSS, Stata, SAS, Excel, OpenDocument) holds records
    // whatever --records says; --sheet picks a spreadsheet's sheet.
    std::optional<std::string> sheet;
};

struct ParsedArguments {
    Arguments arguments;
    std::optional<std::string> error;  // one sentence
};

// The most random tables --samples takes: some minutes of a machine's cores.
constexpr std::uint64_t kMostSamples = 1'000'000'000;
// The longest --time-limit, in seconds: a day.
constexpr std::uint64_t kLongestTimeLimit = 86'400;
// The most threads --threads takes: more than the machines it runs on have.
constexpr std::uint64_t kMostThreads = 256;

// tabulon-report [--format text|tsv|json] [--fisher auto|exact|monte-carlo|off]
// [--samples N] [--seed N] [--threads N] [--time-limit SECONDS] [--records [--header |
// --no-header] [--columns NAME1,NAME2] [--weight NAME] [--order first|sorted|numeric]]
// [--sheet NAME] [FILE|-], each option with a value also as --option=VALUE, -h/--help,
// --version and "--" before a file name that starts with '-'.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

// The options of Fisher's test the arguments ask for; nothing with --fisher off.
std::optional<FisherOptions> fisherOptionsOf(const Arguments& arguments);

// The text --help prints.
std::string usageText();
