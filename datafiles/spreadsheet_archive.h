#pragma once

#include "datafiles/data_file.h"

#include <optional>
#include <string>
#include <string_view>

// A spreadsheet is a zip archive that orcus unpacks one entry at a time into
// a buffer of the size the archive's directory declares, trusting it. Before
// orcus sees the archive, its directory is read here the way orcus reads it,
// and an entry whose declared size is beyond these bounds refuses the file.

// Room for a sheet of a few million rows.
inline constexpr std::size_t kLargestArchiveEntry = std::size_t{1} << 30;
// Deflate packs at most about 1032 bytes into one; a directory that declares
// more than this is false and would only make orcus reserve memory.
inline constexpr std::size_t kLargestDeflateRatio = 1100;

// The fault in the archive's directory as one sentence, or nothing. The
// format's first part (an Excel file's content types, an OpenDocument file's
// content) must be among its entries.
std::optional<std::string> checkSpreadsheetArchive(std::string_view bytes, DataFormat format);

// The same archive with the part `name` holding `text`, stored unpacked: the
// new part and a new directory pointing to it are appended, every other
// part left as it is. Nothing where the archive has no such part. The
// archive must have passed checkSpreadsheetArchive.
std::optional<std::string> withPartReplaced(std::string_view bytes, std::string_view name, std::string_view text);
