/*
 * Checks a spreadsheet's zip bytes before orcus opens them, and builds an archive with one part
 * replaced. checkSpreadsheetArchive locates the end record and reads the central directory with
 * ByteReader. It confirms that orcus lists the same names in the same order, that each local
 * header repeats its name and that no name repeats. It then bounds each entry's declared sizes and
 * packing method. withPartReplaced appends a stored copy of the new part and a fresh directory
 * after the untouched original bytes, so every old offset stays valid.
 */
#include "datafiles/spreadsheet_archive.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <vector>

namespace {

// One central-directory record as read here; the name is a view into the archive bytes and is
// valid only while they are.
struct ArchiveEntry {
    std::string_view name;
    std::size_t localHeader = 0;
    std::uint16_t method = 0;
    std::size_t compressedSize = 0;
    std::size_t size = 0;
};

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// Little-endian fields at checked offsets; a read past the end ends the
// archive as orcus's reader does, by failing.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // Tests `at` against the size before subtracting, so a huge `at` cannot wrap around.
    bool has(std::size_t at, std::size_t length) const { return at <= bytes_.size() && bytes_.size() - at >= length; }
    // Assembles `width` bytes, least significant first: bytes 0x34 0x12 at width 2 give 0x1234.
    // This does no bounds check, so callers test has() first.
    std::uint32_t field(std::size_t at, std::size_t width) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = width; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }
    std::string_view text(std::size_t at, std::size_t length) const { return bytes_.substr(at, length); }
    std::size_t size() const { return bytes_.size(); }
    unsigned char byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

private:
    std::string_view bytes_;
};

// The end of the central directory, found as orcus finds it: backwards in
// blocks of 22 + 65535 bytes, the match starting over in each block and after
// each byte that breaks it. Position 0 counts as not found, as there.
std::size_t centralDirectoryEnd(const ByteReader& archive)
{
    // The signature's bytes in the order they are met when scanning backwards.
    constexpr std::array<unsigned char, 4> kReversedMagic{0x06, 0x05, 0x4b, 0x50};
    constexpr std::size_t kBlock = 22 + 0xffff;
    std::size_t blockEnd = archive.size();
    while (blockEnd > 0) {
        const std::size_t blockStart = blockEnd > kBlock ? blockEnd - kBlock : 0;
        std::size_t matched = 0;
        for (std::size_t at = blockEnd; at-- > blockStart;) {
            if (archive.byte(at) != kReversedMagic[matched]) {
                matched = 0;
                continue;
            }
            // Scanning backwards, the fourth matched byte is the signature's first, so `at` is the
            // start of the record.
            if (++matched == kReversedMagic.size())
                return at;
        }
        blockEnd = blockStart;
    }
    return 0;
}

// The entries of the central directory, or nothing where orcus would fail.
std::optional<std::vector<ArchiveEntry>> centralDirectory(const ByteReader& archive)
{
    const std::size_t end = centralDirectoryEnd(archive);
    // The end record's fixed part is 22 bytes; its field at 16 holds the offset where the
    // directory starts.
    if (end == 0 || !archive.has(end, 22))
        return std::nullopt;
    std::size_t at = archive.field(end + 16, 4);
    std::vector<ArchiveEntry> entries;
    constexpr std::uint32_t kEntryMagic = 0x02014b50;
    constexpr std::size_t kFixedPart = 46;
    // The walk ends at the first record without the entry magic and returns what was read so far.
    // Running off the bytes, or a name past the end, fails instead. The end record's entry count
    // is not consulted.
    while (true) {
        if (!archive.has(at, 4))
            return std::nullopt;
        if (archive.field(at, 4) != kEntryMagic)
            return entries;
        if (!archive.has(at, kFixedPart))
            return std::nullopt;
        ArchiveEntry entry;
        entry.method = static_cast<std::uint16_t>(archive.field(at + 10, 2));
        entry.compressedSize = archive.field(at + 20, 4);
        entry.size = archive.field(at + 24, 4);
        entry.localHeader = archive.field(at + 42, 4);
        const std::size_t nameLength = archive.field(at + 28, 2);
        const std::size_t extraLength = archive.field(at + 30, 2);
        const std::size_t commentLength = archive.field(at + 32, 2);
        if (!archive.has(at + kFixedPart, nameLength))
            return std::nullopt;
        entry.name = archive.text(at + kFixedPart, nameLength);
        entries.push_back(entry);
        // Extra and comment fields are skipped by their lengths without a fit check; the next
        // pass's has() catches a jump past the end.
        at += kFixedPart + nameLength + extraLength + commentLength;
    }
}

// Whether orcus's own reading of the directory lists the same entries, so
// that the sizes checked are the ones it will use.
bool orcusListsTheSame(std::string_view bytes, const std::vector<ArchiveEntry>& entries)
{
    // Any exception from orcus while loading counts as disagreement.
    try {
        orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        orcus::zip_archive archive(&stream);
        archive.load();
        if (archive.get_file_entry_count() != entries.size())
            return false;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (archive.get_file_entry_name(i) != entries[i].name)
                return false;
        return true;
    } catch (...) {
        return false;
    }
}

// Each part's own header names it as the directory does, and no two parts
// share a name: a real archive always holds to this, and orcus's reading of
// a part that breaks it has been seen to run past its buffer.
bool entriesAgree(const ByteReader& archive, const std::vector<ArchiveEntry>& entries)
{
    constexpr std::uint32_t kLocalMagic = 0x04034b50;
    constexpr std::size_t kLocalFixedPart = 30;
    std::vector<std::string_view> names;
    for (const ArchiveEntry& entry : entries) {
        const std::size_t at = entry.localHeader;
        if (!archive.has(at, kLocalFixedPart) || archive.field(at, 4) != kLocalMagic)
            return false;
        // The local name length sits at 26, and the name follows the 30-byte fixed part; the extra
        // length is not needed, since only the name is compared.
        const std::size_t nameLength = archive.field(at + 26, 2);
        if (!archive.has(at + kLocalFixedPart, nameLength)
            || archive.text(at + kLocalFixedPart, nameLength) != entry.name)
            return false;
        names.push_back(entry.name);
    }
    // Sorting the views puts equal names side by side, so adjacent_find finds any duplicate.
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The zip CRC-32 with the reflected polynomial, computed bit by bit. 0u - (crc & 1) is all ones
// when the low bit is set and zero otherwise, so the XOR needs no branch.
std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Writes the low `width` bytes little-endian, the inverse of ByteReader::field.
void appendField(std::string& out, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::optional<std::string> checkSpreadsheetArchive(std::string_view bytes, DataFormat format)
{
    const std::string kind(formatName(format));
    if (!bytes.starts_with("PK"))
        return "This is not an " + kind + " file: it is not a zip archive.";
    const ByteReader archive(bytes);
    const auto entries = centralDirectory(archive);
    if (!entries || !orcusListsTheSame(bytes, *entries))
        return "The " + kind + " file is broken: its zip archive's directory cannot be read.";

    if (!entriesAgree(archive, *entries))
        return "The " + kind + " file is broken: its zip archive's directory and its parts disagree.";

    const std::string_view firstPart = format == DataFormat::ods ? "content.xml" : "[Content_Types].xml";
    bool hasFirstPart = false;
    for (const ArchiveEntry& entry : *entries) {
        hasFirstPart = hasFirstPart || entry.name == firstPart;
        // A packed size larger than the whole file cannot hold, whatever the method.
        if (entry.compressedSize > bytes.size())
            return "The " + kind + " file is broken: its part " + quoted(entry.name) + " runs past the file's end.";
        // orcus passes over a part packed otherwise, and would say so on
        // the standard output.
        if (entry.method != kStored && entry.method != kDeflated)
            return "The " + kind + " file's part " + quoted(entry.name)
                + " is packed in a way this reader does not know.";
        if (entry.method != kDeflated)
            continue;
        // Example: a part declaring 2 GiB is refused as "2048 MiB, beyond the 1024 MiB read".
        if (entry.size > kLargestArchiveEntry)
            return "The " + kind + " file's part " + quoted(entry.name) + " unpacks to "
                + std::to_string(entry.size >> 20) + " MiB, beyond the " + std::to_string(kLargestArchiveEntry >> 20)
                + " MiB read.";
        // Example: a part declaring 1,100,000 bytes needs at least 1000 packed bytes, so 999 is
        // refused. Dividing rather than multiplying avoids overflow.
        if (entry.size / kLargestDeflateRatio > entry.compressedSize)
            return "The " + kind + " file is broken: its part " + quoted(entry.name)
                + " claims to unpack to more than its packed bytes can hold.";
    }
    // Checked after the loop, so a size or method fault in any entry is reported before a missing
    // first part.
    if (!hasFirstPart)
        return "This is not an " + kind + " file: its zip archive has no " + quoted(firstPart) + ".";
    return std::nullopt;
}

std::optional<std::string> withPartReplaced(std::string_view bytes, std::string_view name, std::string_view text)
{
    const ByteReader archive(bytes);
    // Only the end record is needed here: its offset field leads to the directory records that are
    // copied.
    const std::size_t end = centralDirectoryEnd(archive);
    if (end == 0 || !archive.has(end, 22))
        return std::nullopt;
    std::string out(bytes);
    // The new local header starts at the old end, so every original part keeps its offset.
    const std::size_t localHeader = out.size();
    const std::uint32_t crc = crc32(text);
    const auto size = static_cast<std::uint32_t>(text.size());
    appendField(out, 0x04034b50, 4);
    appendField(out, 20, 2);  // version 2.0
    // The eight zero bytes are the flags, method, time and date, two bytes each.
    out.append(8, '\0');      // no flags, stored, no time or date
    appendField(out, crc, 4);
    appendField(out, size, 4);
    appendField(out, size, 4);
    appendField(out, static_cast<std::uint32_t>(name.size()), 2);
    appendField(out, 0, 2);
    out += name;
    out += text;

    const std::size_t directory = out.size();
    std::size_t count = 0;
    bool replaced = false;
    constexpr std::size_t kFixedPart = 46;
    // Walks the old directory as centralDirectory does, counting every record. Records for other
    // names are copied byte for byte, so their offsets still point into the untouched original
    // bytes.
    for (std::size_t at = archive.field(end + 16, 4);
         archive.has(at, kFixedPart) && archive.field(at, 4) == 0x02014b50; ++count) {
        const std::size_t nameLength = archive.field(at + 28, 2);
        const std::size_t recordLength =
            kFixedPart + nameLength + archive.field(at + 30, 2) + archive.field(at + 32, 2);
        if (!archive.has(at, recordLength))
            return std::nullopt;
        if (archive.text(at + kFixedPart, nameLength) != name) {
            out += archive.text(at, recordLength);
        } else {
            // The rewritten record keeps its first 16 bytes, with flags and method zeroed but the
            // time and date kept. It also keeps the disk number and attributes from 34 to 41, and
            // drops its extra field and comment.
            std::string record(archive.text(at, kFixedPart));
            record[8] = record[9] = 0;  // no flags
            record[10] = record[11] = 0;  // stored
            record.resize(16);
            appendField(record, crc, 4);
            appendField(record, size, 4);
            appendField(record, size, 4);
            appendField(record, static_cast<std::uint32_t>(name.size()), 2);
            appendField(record, 0, 2);  // no extra field
            appendField(record, 0, 2);  // no comment
            record.append(archive.text(at + 34, 8));  // disk, attributes
            appendField(record, static_cast<std::uint32_t>(localHeader), 4);
            out += record;
            out += name;
            replaced = true;
        }
        at += recordLength;
    }
    // The end record written holds 16-bit counts and 32-bit offsets, so a larger result, or an
    // archive with no record for `name`, gives nothing.
    if (!replaced || count > 0xffff || out.size() > 0xffffffffu)
        return std::nullopt;
    const std::size_t directorySize = out.size() - directory;
    appendField(out, 0x06054b50, 4);
    // Four zero bytes: this disk and the directory's disk are both number 0.
    out.append(4, '\0');  // one disk
    appendField(out, static_cast<std::uint32_t>(count), 2);
    appendField(out, static_cast<std::uint32_t>(count), 2);
    appendField(out, static_cast<std::uint32_t>(directorySize), 4);
    appendField(out, static_cast<std::uint32_t>(directory), 4);
    appendField(out, 0, 2);  // no comment
    return out;
}
