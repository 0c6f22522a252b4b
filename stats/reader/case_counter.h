#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/reader/table_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Counts cases, one at a time, into a table: each case gives the category of
// Variable #1, which runs across the table (its columns), and of Variable #2,
// down its side (its rows), and a weight, the number of cases it stands for.
// The text records reader feeds it, and so can any reader of one record per
// case. The categories are named by their text; a data file may give each a
// number as well (a labelled code), which orders them.
//
// A case with a missing category is left out of the table and counted among
// casesLeftOut, by its weight. A case whose weight is missing, negative or not
// a number is left out too, as one case, and counted apart as well, since
// its weight cannot say how many it stands for. A weight of 0 counts nothing:
// a category seen only with it is no category.
//
// Weights are summed per cell exactly, whole ones and fractions, the latter
// in billionths (a weight's fraction rounded to nine decimals), and each
// cell is rounded to a whole count, half away from zero, at the end;
// labels.weightedTotal then gives the sum before rounding. A category whose
// cells all round to 0 is then no category either. A cell whose sum reaches
// the largest count and a half is an error at the case that takes it there.

// Categories in the order their first case gives them, in the byte order of
// their text, by their value when all are numbers written as text, or by the
// numbers given with them (a data file's codes; those without one follow in
// the byte order of their text).
enum class CategoryOrder { firstSeen, sorted, numeric, codes };

struct CaseCountOptions {
    std::size_t minRows = 2;
    std::size_t minColumns = 2;
    std::size_t maxRows = kGridRows;
    std::size_t maxColumns = kGridColumns;
    CategoryOrder order = CategoryOrder::firstSeen;
    // The most cases a cell counts: the largest count a table holds.
    CellCount::value_type maxCount = kLargestTableCount;
    // A weight comes with each case: the labels then say how many cases were
    // left out for theirs.
    bool weighted = false;
};

// One variable's value in a case, as a data file's DataValue gives it: the
// number is the first given with that category's text.
struct CaseCategory {
    bool missing = false;
    std::string_view name;
    std::optional<double> number;
};

enum class WeightFault { none, missing, notNumber, negative };

// How many cases a case stands for; 1 unless a weight is read.
struct CaseWeight {
    WeightFault fault = WeightFault::none;
    double value = 1;
};

// A weight written as text: a number as isNumberText accepts it, "1e3" as
// 1000, "+2" as 2, "0.5" as a half; empty or blank is missing; anything
// else, a decimal comma among it, is not a number. -0 is 0.
CaseWeight weightOfText(std::string_view text);
// A weight a data file holds: nothing is missing; a non-finite number is
// not a number.
CaseWeight weightOfNumber(std::optional<double> number);

// What a case's place is called, for the caller to put in words: the case
// in hand or one before it ("Line 4", "Case 17"), and one of its values.
enum class CasePart { whole, column, row, weight };
using CasePlace = std::function<std::string(std::size_t where, CasePart part)>;

class CaseCounter {
public:
    // `place` names where a case is, `where` being the caller's number for
    // it (the line it starts on, its case number), as given to add().
    CaseCounter(CaseCountOptions options, CasePlace place);

    // Counts a case, or leaves it out; false at an error, after which no
    // more is counted.
    bool add(std::size_t where, const CaseCategory& column, const CaseCategory& row, const CaseWeight& weight = {});
    // The first case of a text whose first line may name the variables
    // instead: counted as a case once another case holds one of its
    // categories, or left out of the table as the header at the end.
    bool addPerhapsNames(std::size_t where, std::string_view column, std::string_view row);

    const std::optional<std::string>& error() const { return error_; }

    // The table counted, as a table file's: one row of CountRows a row
    // category, its labels the categories, and labels.casesLeftOut; or the
    // first problem, as one sentence naming its place.
    TableRead finish();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // One variable's categories in the order first seen, found by their
    // text; the last one found is tried first, as cases often come in runs.
    struct Variable {
        std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> indexOf;
        std::vector<std::string> names;
        std::vector<std::optional<double>> numbers;
        std::vector<std::size_t> firstSeen;  // where each was first seen
        std::size_t last = 0;
        std::size_t limit = 0;
        const char* word = "";  // "column", "row"
        CasePart part = CasePart::column;

        static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
        // The index of a category, or kUnknown.
        std::size_t find(std::string_view name);
    };

    bool fail(std::string message);
    bool addAnyCase(std::size_t where, const CaseCategory& column, const CaseCategory& row, const CaseWeight& weight);
    bool leaveOut(std::size_t where, const CaseCategory& column, const CaseCategory& row, const CaseWeight& weight);
    std::optional<std::size_t> categoryOf(std::size_t where, std::size_t variable, const CaseCategory& category);
    bool countInCell(std::size_t where, std::size_t column, std::size_t row, double weight);
    bool ruleOutNames();
    std::string notCategoryError(std::size_t where, std::size_t variable, std::string_view name) const;
    std::string tooManyError(std::size_t variable, std::size_t index) const;
    // Puts each variable's categories in the order asked for, or says why not.
    std::optional<std::string> sortError(std::array<std::vector<std::size_t>, 2>& orders) const;
    void dropRoundedAway(std::array<std::vector<std::size_t>, 2>& orders) const;
    std::string noCaseError() const;
    std::int64_t roundedCell(std::size_t index) const;

    CaseCountOptions options_;
    CasePlace place_;
    std::array<Variable, 2> variables_;
    // Whole weights, and billionths apart once a fraction comes.
    std::vector<std::int64_t> cells_;  // [row * stride + column]
    std::vector<std::int64_t> fractions_;
    std::size_t stride_ = 0;
    bool perhapsNames_ = false;  // the first case may yet prove a header
    std::int64_t leftOutWhole_ = 0;
    std::int64_t leftOutBillionths_ = 0;
    std::int64_t leftOutForWeight_ = 0;
    std::int64_t zeroWeighted_ = 0;
    std::optional<std::string> error_;
};
