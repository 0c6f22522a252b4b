#pragma once

#include "stats/calculation/table_labels.h"
#include "stats/reader/case_counter.h"
#include "stats/reader/delimited_text.h"
#include "stats/reader/table_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reader of data kept as one record per case: each line holds the
// category of Variable #1, which runs across the table (its columns), and
// of Variable #2, down its side (its rows). The cases are counted into a
// table whose labels are the categories.
//
// Fields are split as a table file's (delimited_text.h): by the one
// separator the first line that is not empty holds (a tab, else a
// semicolon, else a comma), CSV quoting, blanks around a field dropped;
// blanks inside a field belong to it ("Never smoked"). A separator at the
// end of a line is followed by an empty field. Empty lines are skipped; a
// UTF-8 byte order mark at the start is dropped.
//
// A field that is empty or blank is a missing category: the case is left
// out of the table and counted among casesLeftOut.
//
// A weight column, picked by its header name, gives the number of cases each
// line stands for (counts aggregated elsewhere), counted as case_counter.h
// says: fractions summed per cell and each cell rounded, a weight of 0
// counting nothing, one that is empty, negative or not a number leaving its
// case out. Without the variables named, the header then has three fields:
// the two besides the weight are Variable #1 and #2 in their order.
//
// The first line is a header of the variables' names when named so
// (HeaderLine::present), or, by default, when both its fields are filled
// in, start as a name does (not with a digit, sign or point: "18-29" and
// "1" are data) and neither appears again in its column, as a category of
// data would. Data whose first case holds two categories seen nowhere else
// needs HeaderLine::absent.
//
// The text comes in pieces of any size (a file read in blocks): memory
// stays within the categories and the longest record, whatever the number
// of lines.
enum class HeaderLine { recognised, present, absent };

struct RecordsOptions {
    std::size_t minRows = 2;
    std::size_t minColumns = 2;
    std::size_t maxRows = kGridRows;
    std::size_t maxColumns = kGridColumns;
    HeaderLine header = HeaderLine::recognised;
    // The header's names of the columns that hold Variable #1 and #2, of
    // any number; nothing: each line holds those two fields alone. Names
    // call for a header.
    std::optional<std::array<std::string, 2>> columnNames;
    // The header's name of the column of weights; nothing: each case counts
    // once. A weight calls for a header.
    std::optional<std::string> weightName;
    CategoryOrder order = CategoryOrder::firstSeen;
    // The most cases a cell counts: the largest count a table holds.
    CellCount::value_type maxCount = kLargestTableCount;
    // A longer record is an error: no category needs it, and the reader
    // keeps an unfinished record whole.
    std::size_t maxRecordBytes = std::size_t{1} << 20;
};

// The limits of a table file's table (tableFileOptions()).
RecordsOptions recordsOptions();

// The table counted, as a table file's (table_reader.h): one row of
// CountRows a row category, its labels the categories, and
// labels.casesLeftOut; or the first problem, as one sentence naming its
// place, e.g. Line 4 holds 3 fields, not 2: ...
using RecordsRead = TableRead;

class RecordsReader {
public:
    explicit RecordsReader(RecordsOptions options);
    // Its counter names places through it.
    RecordsReader(const RecordsReader&) = delete;
    RecordsReader& operator=(const RecordsReader&) = delete;

    // Reads the next piece of the text; false once an error is found, after
    // which the rest need not be read. Lines end with LF or CRLF, or with CR
    // alone when the first line end is a CR alone (old Mac exports).
    bool read(std::string_view piece);
    // The table of the text read, at its end.
    RecordsRead finish();

private:
    enum class LineEnds { undecided, lineFeeds, carriageReturns };
    static LineEnds lineEndsOf(std::string_view text);
    // A piece once its line ends are known: CRs alone made LFs.
    bool readInLineEnds(std::string_view piece);
    // The text held while its line ends were unknown, once they are known.
    bool readHeldText();
    bool readPiece(std::string_view piece);
    // Reads every whole record of `text` (all of it at the end), returning
    // the bytes read; an error stops it.
    std::size_t readWholeRecords(std::string_view text, bool atEnd);
    // Each false at an error.
    bool takeHeader(std::size_t fieldCount);
    bool takeCase(std::size_t fieldCount);
    // The field of the header named `name`, or why there is none.
    std::optional<std::size_t> columnNamed(const std::string& name);
    std::string placeOf(std::size_t line, CasePart part) const;
    bool fail(std::string message);
    // The pending record has passed the limit of a record's bytes.
    std::string pastLimitError();
    std::string fieldCountError(std::size_t fieldCount) const;

    RecordsOptions options_;
    LineEnds lineEnds_ = LineEnds::undecided;
    std::string undecided_;  // the text before its first line end is known
    std::string converted_;
    std::string pending_;  // a record begun in an earlier piece
    std::vector<std::string> fields_;
    std::optional<FieldSyntax> syntax_;  // decided by the first line that is not empty
    std::size_t line_ = 1;               // where the next record starts
    std::size_t recordLine_ = 1;         // where the record in hand starts
    bool started_ = false;               // the byte order mark is behind
    bool headerDone_ = false;
    bool caseSeen_ = false;
    bool firstRecordRead_ = false;  // whole, or past the limit
    std::size_t fieldsPerLine_ = 2;
    std::array<std::size_t, 2> fieldIndex_{0, 1};  // of Variable #1, #2
    std::optional<std::size_t> weightIndex_;
    CaseCounter counter_;
    std::optional<std::string> error_;
};

// The whole text at once.
RecordsRead readRecords(std::string_view text, const RecordsOptions& options);
