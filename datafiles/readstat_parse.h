#pragma once

#include "datafiles/data_file.h"

#include <readstat.h>

#include <memory>
#include <new>

// ReadStat's parsers run over a source of our own: a file by its path or its
// bytes in memory, read through io handlers that accept only a regular file
// (a pipe or a device could block or never end), keep seeks within the
// file, and give progress as the share of the bytes passed.

struct ReadStatSource {
    std::string path;             // a file, unless inMemory
    std::span<const char> bytes;  // the file's bytes, when inMemory
    bool inMemory = false;
};

struct ReadStatParserFree {
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
};
using ReadStatParser = std::unique_ptr<readstat_parser_t, ReadStatParserFree>;

// A parser with no handlers; null where memory runs out.
ReadStatParser newReadStatParser();

// Parses `source` as `format` with the handlers set on `parser`, each
// given `context`.
readstat_error_t parseReadStat(readstat_parser_t& parser, const ReadStatSource& source, DataFormat format,
                               void* context);

// The sentence for a parse that failed; `caseNumber` is the case being read
// when the values had begun.
std::string readStatErrorText(readstat_error_t error, DataFormat format, std::optional<std::int64_t> caseNumber);

// What a callback says when memory runs out or the caller's code throws.
inline constexpr const char* kNoMemory = "There is not enough memory to read the file.";

// Runs a handler's body, which answers READSTAT_HANDLER_OK or _ABORT; an
// exception, which must not cross ReadStat's C frames, becomes `failure`
// and an abort.
template <class Body> int guardedHandler(std::optional<std::string>& failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        failure = kNoMemory;
    } catch (...) {
        failure = "Reading stopped on an unexpected fault.";
    }
    return READSTAT_HANDLER_ABORT;
}

// A label set's name as ReadStat hands it to the variable and value-label
// handlers. Stata's is the file's own fixed-length entry, which a damaged
// file leaves unterminated: it is read no further than the entry of the
// file's version (ReadStat 1.1.8 hands it on as it is).
std::string labelSetName(const char* labelSet, DataFormat format, std::int64_t version);
