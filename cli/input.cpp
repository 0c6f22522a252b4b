/*
 * Reads a file, or standard input for "" and "-", into one string capped one byte past a limit,
 * and reports an open or read failure as one sentence built from errno.
 */
#include "cli/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string systemError(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno) + ".";
}

} // namespace

bool isStandardInput(const std::string& path)
{
    return path.empty() || path == "-";
}

InputText readInput(const std::string& path, std::size_t maxBytes)
{
    const bool standardInput = isStandardInput(path);
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return {{}, systemError("Cannot open", path)};

    InputText input;
    input.text.resize(maxBytes + 1);
    std::size_t size = 0;
    // fread can return fewer bytes than asked, as from a pipe, so this loops until the buffer is
    // full or a read returns nothing.
    while (size < input.text.size()) {
        const std::size_t got = std::fread(input.text.data() + size, 1, input.text.size() - size, file);
        if (got == 0)
            break;
        size += got;
    }
    input.text.resize(size);
    if (std::ferror(file))
        input.error = systemError("Cannot read", standardInput ? std::string("standard input") : path);
    // Standard input stays open; only a file opened here is closed.
    if (!standardInput)
        std::fclose(file);
    return input;
}
