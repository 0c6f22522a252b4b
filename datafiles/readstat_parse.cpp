/*
 * Runs a ReadStat parser over either a file path or an in-memory byte span. It installs its own
 * open, close, seek, read and progress handlers, which all share one SourceReader that
 * parseReadStat builds on its stack for a single parse. The parser is chosen from kParsers by
 * DataFormat, and a transport source whose size is not a whole number of records is refused before
 * parsing begins. The handlers keep the position within zero and the size, refuse anything but a
 * regular file, and report progress as position over size. readStatErrorText turns a failed parse
 * into a sentence, and labelSetName cuts Stata label-set names to their fixed entry.
 */
#include "datafiles/readstat_parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of the format table: the ReadStat entry point for a format and, where nonzero, the
// record length that the source's size must be a multiple of.
struct FormatParser {
    DataFormat format;
    readstat_error_t (*parse)(readstat_parser_t*, const char*, void*);
    // A transport file is whole records of 80 bytes; ReadStat, which is not
    // told the number of cases, would take one cut short for a smaller file.
    std::uint64_t recordBytes;
};

// Searched in order by parseReadStat; a format missing from this table is answered with
// READSTAT_ERROR_PARSE.
constexpr std::array<FormatParser, 5> kParsers{{
    {DataFormat::spssSystem, readstat_parse_sav, 0},
    {DataFormat::spssPortable, readstat_parse_por, 0},
    {DataFormat::stata, readstat_parse_dta, 0},
    {DataFormat::sas, readstat_parse_sas7bdat, 0},
    {DataFormat::sasTransport, readstat_parse_xport, 80},
}};

// The source as ReadStat reads it: where it stands, and how long it is.
struct SourceReader {
    // Refers to the caller's source, which outlives the reader because both live only through one
    // parseReadStat call.
    const ReadStatSource& source;
    // The open file when reading by path; -1 when in memory or closed, which the destructor
    // checks, so a parse that ends without a close still releases the file.
    int descriptor = -1;
    readstat_off_t size = 0;
    readstat_off_t position = 0;

    ~SourceReader()
    {
        if (descriptor != -1)
            ::close(descriptor);
    }
};

SourceReader& readerOf(void* context) { return *static_cast<SourceReader*>(context); }

// ReadStat calls this first; for an in-memory source the path is ignored and only the size is set.
// Any earlier descriptor is closed before reopening, and a file that is not regular fails with -1.
int openSource(const char* path, void* context)
{
    SourceReader& reader = readerOf(context);
    reader.position = 0;
    if (reader.source.inMemory) {
        reader.size = static_cast<readstat_off_t>(reader.source.bytes.size());
        return 0;
    }
    if (reader.descriptor != -1)
        ::close(reader.descriptor);
    reader.descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (reader.descriptor == -1)
        return -1;
    struct stat status {};
    if (::fstat(reader.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(reader.descriptor);
        reader.descriptor = -1;
        return -1;
    }
    reader.size = status.st_size;
    return 0;
}

int closeSource(void* context)
{
    SourceReader& reader = readerOf(context);
    if (reader.descriptor != -1)
        ::close(reader.descriptor);
    reader.descriptor = -1;
    return 0;
}

// Example: with size 100 and position 40, SEEK_CUR with offset 70 gives 110, past the end, so -1
// is returned and the position stays 40. Any whence other than SET or CUR counts from the end.
readstat_off_t seekSource(readstat_off_t offset, readstat_io_flags_t whence, void* context)
{
    SourceReader& reader = readerOf(context);
    const readstat_off_t base = whence == READSTAT_SEEK_SET ? 0
        : whence == READSTAT_SEEK_CUR                       ? reader.position
                                                            : reader.size;
    readstat_off_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > reader.size)
        return -1;
    if (!reader.source.inMemory && ::lseek(reader.descriptor, target, SEEK_SET) == -1)
        return -1;
    reader.position = target;
    return target;
}

// Gives fewer bytes than asked only at the end of the source or on an error; the file branch loops
// over short reads and retries after EINTR.
ssize_t readSource(void* buffer, size_t count, void* context)
{
    SourceReader& reader = readerOf(context);
    auto* into = static_cast<char*>(buffer);
    size_t done = 0;
    if (reader.source.inMemory) {
        // Clamped at zero so that a position past the size cannot become a huge unsigned count.
        const auto left = static_cast<size_t>(std::max<readstat_off_t>(reader.size - reader.position, 0));
        done = std::min(count, left);
        if (done > 0)
            std::memcpy(into, reader.source.bytes.data() + reader.position, done);
    } else {
        while (done < count) {
            const ssize_t got = ::read(reader.descriptor, into + done, count - done);
            if (got == -1 && errno == EINTR)
                continue;
            // An error after some bytes have arrived ends the loop and returns those bytes, not
            // -1.
            if (got == -1 && done == 0)
                return -1;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
    }
    reader.position += static_cast<readstat_off_t>(done);
    return static_cast<ssize_t>(done);
}

readstat_error_t updateProgress(long, readstat_progress_handler progress, void* userContext, void* context)
{
    if (progress == nullptr)
        return READSTAT_OK;
    const SourceReader& reader = readerOf(context);
    // Example: position 25 of size 100 gives 0.25, and an empty source counts as finished. Any
    // answer from the progress handler other than OK aborts the parse as a user abort.
    const double share = reader.size > 0 ? std::min(1.0, static_cast<double>(reader.position) / reader.size) : 1.0;
    return progress(share, userContext) == READSTAT_HANDLER_OK ? READSTAT_OK : READSTAT_ERROR_USER_ABORT;
}

// The source's size in bytes; nothing where a file cannot be examined.
std::optional<std::uint64_t> sizeOf(const ReadStatSource& source)
{
    if (source.inMemory)
        return source.bytes.size();
    struct stat status {};
    if (::stat(source.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

// ReadStat's own message without its capital and full stop, to follow a colon.
std::string messageOf(readstat_error_t error)
{
    const char* text = readstat_error_message(error);
    std::string message = text != nullptr ? text : "unknown error";
    if (!message.empty())
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    while (!message.empty() && message.back() == '.')
        message.pop_back();
    return message;
}

}  // namespace

ReadStatParser newReadStatParser() { return ReadStatParser(readstat_parser_init()); }

readstat_error_t parseReadStat(readstat_parser_t& parser, const ReadStatSource& source, DataFormat format,
                               void* context)
{
    const auto* known = std::find_if(kParsers.begin(), kParsers.end(),
                                     [format](const FormatParser& parse) { return parse.format == format; });
    if (known == kParsers.end())
        return READSTAT_ERROR_PARSE;
    // Example: a transport file of 8000 bytes passes, while one of 8010 is refused as a read
    // error; a source whose size cannot be found is left to fail in the parse.
    if (known->recordBytes != 0)
        if (const auto size = sizeOf(source); size && *size % known->recordBytes != 0)
            return READSTAT_ERROR_READ;
    SourceReader reader{source};
    readstat_set_open_handler(&parser, openSource);
    readstat_set_close_handler(&parser, closeSource);
    readstat_set_seek_handler(&parser, seekSource);
    readstat_set_read_handler(&parser, readSource);
    readstat_set_update_handler(&parser, updateProgress);
    readstat_set_io_ctx(&parser, &reader);
    const readstat_error_t error = known->parse(&parser, source.inMemory ? "" : source.path.c_str(), context);
    // The io context points at the stack-local reader, so it is cleared before returning and the
    // parser keeps no pointer to it.
    readstat_set_io_ctx(&parser, nullptr);
    return error;
}

std::string readStatErrorText(readstat_error_t error, DataFormat format, std::optional<std::int64_t> caseNumber)
{
    // A read, seek or row-count error counts as the file ending early. Example:
    // READSTAT_ERROR_READ at case 12 gives "The file ends early, at case 12."
    const bool cutShort = error == READSTAT_ERROR_READ || error == READSTAT_ERROR_SEEK
        || error == READSTAT_ERROR_ROW_COUNT_MISMATCH;
    if (error == READSTAT_ERROR_OPEN)
        return "The file cannot be opened.";
    if (error == READSTAT_ERROR_MALLOC)
        return "The file is damaged or too large to read.";
    if (caseNumber && cutShort)
        return "The file ends early, at case " + std::to_string(*caseNumber) + ".";
    if (caseNumber)
        return "Case " + std::to_string(*caseNumber) + " cannot be read: " + messageOf(error) + ".";
    const std::string as = "The file cannot be read as " + std::string(formatName(format)) + " data: ";
    return as + (cutShort ? "it ends early or is damaged." : messageOf(error) + ".");
}

std::string labelSetName(const char* labelSet, DataFormat format, std::int64_t version)
{
    if (labelSet == nullptr)
        return {};
    if (format != DataFormat::stata)
        return labelSet;
    // The entry width by Stata file version is 9 bytes below 110, 33 below 118, and 129 from then
    // on; strnlen stops at the first NUL within that width.
    const std::size_t entry = version < 110 ? 9 : version < 118 ? 33 : 129;
    return std::string(labelSet, ::strnlen(labelSet, entry));
}
