#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ReportFormat { text, tsv, json };

struct Arguments {
    ReportFormat format = ReportFormat::text;
    std::string file;  // empty or "-": standard input
    bool help = false;
};

struct ParsedArguments {
    Arguments arguments;
    std::optional<std::string> error;  // one sentence
};

// tabulon-report [--format text|tsv|json] [FILE|-], also --format=FORMAT,
// -h/--help and "--" before a file name that starts with '-'.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

// The text --help prints.
std::string usageText();
