#pragma once

// Reading a file, or standard input, whole up to a limit or in pieces: for
// tabulon-report and the windows alike.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct InputText {
    std::string text;
    std::optional<std::string> error;  // one sentence
};

// The pieces a text of records is read in: memory stays within one.
inline constexpr std::size_t kRecordsPieceBytes = std::size_t{1} << 20;

// "" and "-" name standard input.
bool isStandardInput(const std::string& path);

// The bytes of `path`, or of standard input for "" and "-", up to
// `maxBytes` + 1: enough to tell that the input goes on past the limit
// without reading the rest of it.
InputText readInput(const std::string& path, std::size_t maxBytes);

// Hands the bytes of `path`, or of standard input for "" and "-", to `take`
// in pieces of up to `pieceBytes`, until the end or until `take` returns
// false: memory stays within one piece however long the input. The error,
// one sentence, when it cannot be read.
std::optional<std::string> readInPieces(const std::string& path, std::size_t pieceBytes,
                                        const std::function<bool(std::string_view)>& take);
