/*
 * Reads a file, or standard input for "" and "-", either whole up to a limit or in fixed pieces.
 * An error is one sentence with the path and the system's reason. Standard input is never closed.
 */
#include "datafiles/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string systemError(const char* what, const std::string& path)
{
    // strerror reads errno when it is called, so this must follow the failing call before anything
    // else can change errno.
    return std::string(what) + " " + path + ": " + std::strerror(errno) + ".";
}

}  // namespace

bool isStandardInput(const std::string& path) { return path.empty() || path == "-"; }

InputText readInput(const std::string& path, std::size_t maxBytes)
{
    const bool standardInput = isStandardInput(path);
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return {{}, systemError("Cannot open", path)};

    InputText input;
    // One byte past the limit: with maxBytes 10, an 11-byte text tells the caller that the input
    // goes on.
    input.text.resize(maxBytes + 1);
    std::size_t size = 0;
    while (size < input.text.size()) {
        const std::size_t got = std::fread(input.text.data() + size, 1, input.text.size() - size, file);
        if (got == 0)
            break;
        size += got;
    }
    input.text.resize(size);
    // The bytes read before a failure are kept alongside the error.
    if (std::ferror(file))
        input.error = systemError("Cannot read", standardInput ? std::string("standard input") : path);
    if (!standardInput)
        std::fclose(file);
    return input;
}

std::optional<std::string> readInPieces(const std::string& path, std::size_t pieceBytes,
                                        const std::function<bool(std::string_view)>& take)
{
    const bool standardInput = isStandardInput(path);
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return systemError("Cannot open", path);
    // Read straight into the piece, not through the stream's own buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::vector<char> piece(pieceBytes);
    std::optional<std::string> error;
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
        // A false from take stops reading with no error.
        if (got > 0 && !take(std::string_view(piece.data(), got)))
            break;
        // A short piece means the end of input or a failure, and ferror tells which. An input
        // whose length is an exact multiple of the piece ends on the next read, which returns
        // nothing.
        if (got < piece.size()) {
            if (std::ferror(file))
                error = systemError("Cannot read", standardInput ? std::string("standard input") : path);
            break;
        }
    }
    if (!standardInput)
        std::fclose(file);
    return error;
}
