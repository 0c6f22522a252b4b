/*
 * Reads what a data file holds, sending each format to the text catalogue reader, the spreadsheet
 * reader or ReadStat.
 */
#include "datafiles/data_file.h"

#include "datafiles/input_file.h"
#include "datafiles/readstat_file.h"
#include "datafiles/spreadsheet_file.h"
#include "datafiles/text_catalogue.h"

DataOutcome<DataCatalogue> readDataCatalogue(const std::string& path, DataFormat format, const std::string& sheet)
{
    switch (format) {
    case DataFormat::textRecords: {
        TextCatalogueReader reader;
        // A text is fed to the reader in pieces; a read error gives no catalogue, only its
        // sentence.
        if (auto error = readInPieces(path, kRecordsPieceBytes,
                                      [&reader](std::string_view piece) { return reader.read(piece); }))
            return {std::nullopt, std::move(*error)};
        return reader.finish();
    }
    case DataFormat::xlsx:
    case DataFormat::ods:
        return spreadsheetCatalogue(path, format, sheet);
    case DataFormat::spssSystem:
    case DataFormat::spssPortable:
    case DataFormat::stata:
    case DataFormat::sas:
    case DataFormat::sasTransport:
        break;
    }
    return readStatCatalogue(path, format);
}
