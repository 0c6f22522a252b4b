#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct InputText {
    std::string text;
    std::optional<std::string> error;  // one sentence
};

// "" and "-" name standard input.
bool isStandardInput(const std::string& path);

// The bytes of `path`, or of standard input for "" and "-", up to
// `maxBytes` + 1: enough to tell that the input goes on past the limit
// without reading the rest of it.
InputText readInput(const std::string& path, std::size_t maxBytes);
