#pragma once

#include "datafiles/data_file.h"
#include "stats/reader/delimited_text.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The variables of a text of records, one case a line (a CSV or TSV file),
// for choosing two of them: the names its header gives, each column's kind
// and its distinct values. The first line is the header when its fields are
// all filled in and start as names do (no digit, sign or point first);
// otherwise the columns are named "Column 1", "Column 2", ... and the first
// line is a case. Fields are split as the records reader splits them, and
// the text comes in pieces of any size, so its length does not matter.
class TextCatalogueReader {
public:
    // False once an error is found; the rest need not be read.
    bool read(std::string_view piece);
    DataOutcome<DataCatalogue> finish();

private:
    struct Column {
        std::unordered_set<std::string> seen;  // at most kDistinctCounted + 1
        bool numbers = true;                   // every value filled in is a number
    };
    std::size_t readWholeRecords(std::string_view text, bool atEnd);
    // The record just split, starting on `line`: the header, or a case.
    bool takeRecord(std::size_t fieldCount, std::size_t line);
    bool fail(std::string message);

    std::string pending_;
    std::vector<std::string> fields_;
    std::optional<FieldSyntax> syntax_;
    bool started_ = false;
    bool lineEndsKnown_ = false;
    bool carriageReturns_ = false;  // lines end with CR alone
    std::size_t line_ = 1;
    std::vector<std::string> names_;
    bool named_ = false;  // by a header
    std::vector<Column> columns_;
    std::int64_t cases_ = 0;
    std::string error_;
};

// The whole text at once.
DataOutcome<DataCatalogue> textCatalogue(std::string_view text);
