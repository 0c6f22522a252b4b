/*
 * Tells a data file's format from its name and first bytes, and names a format for messages. The
 * extension table and the separate OpenDocument entry give a format by name. First bytes that mark
 * an SPSS system file or a zip archive override the name. A file matched by neither is read as
 * text.
 */
#include "datafiles/data_file.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct KnownFormat {
    std::string_view extension;  // lower case, with its point
    DataFormat format;
    std::string_view name;
};

// clang-format off
constexpr std::array<KnownFormat, 7> kFormats{{
    {".sav",      DataFormat::spssSystem,   "SPSS"},
    {".zsav",     DataFormat::spssSystem,   "SPSS"},
    {".por",      DataFormat::spssPortable, "SPSS portable"},
    {".dta",      DataFormat::stata,        "Stata"},
    {".sas7bdat", DataFormat::sas,          "SAS"},
    {".xpt",      DataFormat::sasTransport, "SAS transport"},
    {".xlsx",     DataFormat::xlsx,         "Excel"},
}};
// clang-format on
constexpr KnownFormat kOds{".ods", DataFormat::ods, "OpenDocument spreadsheet"};

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower;
}

// A system file and a spreadsheet say what they are in their first bytes,
// whatever their name; a zip archive is a spreadsheet of either kind, told
// apart by the name.
std::optional<DataFormat> formatByContent(std::string_view first, std::optional<DataFormat> byName)
{
    // Content wins over the name: "survey.csv" starting with "$FL2" is read as SPSS.
    if (first.starts_with("$FL2") || first.starts_with("$FL3"))
        return DataFormat::spssSystem;
    if (first.starts_with("PK\x03\x04"))
        return byName == DataFormat::ods ? DataFormat::ods : DataFormat::xlsx;
    return std::nullopt;
}

}  // namespace

std::optional<DataFormat> dataFormatOf(std::string_view fileName, std::string_view firstBytes)
{
    const std::string name = lowerCase(fileName);
    std::optional<DataFormat> byName;
    // Extensions are compared with the lower-cased name, so "DATA.SAV" counts as SPSS.
    for (const KnownFormat& known : kFormats)
        if (name.ends_with(known.extension))
            byName = known.format;
    if (name.ends_with(kOds.extension))
        byName = kOds.format;
    if (const auto byContent = formatByContent(firstBytes.substr(0, kFormatBytes), byName))
        return byContent;
    return byName;
}

std::string_view formatName(DataFormat format)
{
    if (format == DataFormat::textRecords)
        return "text";
    for (const KnownFormat& known : kFormats)
        if (known.format == format)
            return known.name;
    // Text and every format in the table return above, so only ods reaches here.
    return kOds.name;
}
