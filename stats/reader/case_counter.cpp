/*
 * Counts cases, each a pair of categories with a weight, into a table of two variables with column
 * index 0 and row index 1, then hands back the counts with the category labels. Each case goes
 * through add, whose fast path adds one to a known cell; any other case goes to addAnyCase, which
 * leaves it out or finds or creates its categories and counts its weight in a cell. Fractional
 * weights are summed as whole counts plus billionths, so the result does not depend on the order
 * of the cases. A first case added by addPerhapsNames may turn out to be a header, and stays in
 * question until one of its categories comes again. Only the first failure is kept; after it every
 * add returns false, and finish reports that failure instead of a table.
 */
#include "stats/reader/case_counter.h"

#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace {

// As many as libstdc++'s hash table also looks through rather than hashes.
constexpr std::size_t kFewCategories = 20;

// The count, the unit and a plural s unless the count is 1: counted(2, "case") gives "2 cases",
// counted(1, "row") gives "1 row".
std::string counted(std::int64_t count, const char* unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The value of a number's text (isNumberText); one beyond a double's range
// is placed as infinite, one too small for it as zero.
double numberValue(std::string_view text)
{
    // The sign is read here because the out-of-range branch below sets the value itself and must
    // restore it; from_chars handles the minus sign on its own.
    const bool negative = text.front() == '-';
    // from_chars takes no plus sign.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    double value = 0;
    // On result_out_of_range from_chars leaves value untouched. A negative exponent means too
    // small, as 1e-400, which becomes 0; any other out-of-range text, as 1e400, becomes infinite.
    if (std::from_chars(first, text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        const auto exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && text[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = negative ? -value : value;
    }
    return value;
}

// Below half a billionth, a weight counts as 0; -0 is 0 too.
CaseWeight weightOfValue(double value)
{
    // A negative weight keeps its value beside the fault. -0.0 is not below 0, so it comes out as
    // 0.0.
    if (value < 0)
        return {WeightFault::negative, value};
    return {WeightFault::none, value < 0.5e-9 ? 0.0 : value};
}

// A weight made by hand, as well as by weightOfText or weightOfNumber.
CaseWeight checkedWeight(const CaseWeight& weight)
{
    // A fault passes through unchanged, and a non-finite value becomes notNumber. Any other value
    // goes through weightOfValue, so a weight built by hand gets the same negative check and
    // near-zero cut as a read one.
    if (weight.fault != WeightFault::none)
        return weight;
    return std::isfinite(weight.value) ? weightOfValue(weight.value) : CaseWeight{WeightFault::notNumber, 0};
}

// Adds without passing the largest int64: a sum that far is far past
// anything reported as it is.
void addSaturated(std::int64_t& sum, std::int64_t value)
{
    // The test comes before the addition, so the sum never overflows: with sum at max - 3 and
    // value 5 the result is max.
    sum = sum > std::numeric_limits<std::int64_t>::max() - value ? std::numeric_limits<std::int64_t>::max()
                                                                 : sum + value;
}

// Fractions are counted in billionths: exact sums of weights of up to nine
// decimals, as a file writes them, whatever the order of the cases.
constexpr std::int64_t kBillion = 1'000'000'000;

struct SplitWeight {
    std::int64_t whole = 0;
    std::int64_t billionths = 0;  // 0 to kBillion - 1
};

// A weight of 0 to the largest count and a half, its fraction rounded to
// the nearest billionth.
SplitWeight split(double weight)
{
    // Example: 1.25 splits into {1, 250000000}. 2.9999999997 gives 999999999.7 billionths, which
    // rounds to a full billion and is carried, giving {3, 0}.
    const double whole = std::floor(weight);
    const auto billionths = static_cast<std::int64_t>(std::llround((weight - whole) * static_cast<double>(kBillion)));
    const bool carried = billionths == kBillion;
    return {static_cast<std::int64_t>(whole) + (carried ? 1 : 0), carried ? 0 : billionths};
}

// Adds billionths below a whole to a sum of them, carrying a whole one over.
void addBillionths(std::int64_t& whole, std::int64_t& billionths, std::int64_t more)
{
    // Both parts are below kBillion, so their sum is below two billion and one carry is enough to
    // restore the range.
    billionths += more;
    if (billionths >= kBillion) {
        billionths -= kBillion;
        addSaturated(whole, 1);
    }
}

// A sum of whole weights and billionths, rounded half away from zero.
std::int64_t roundedSum(std::int64_t whole, std::int64_t billionths)
{
    // 3 wholes with 500000000 billionths round to 4; with 499999999 they stay 3.
    addSaturated(whole, billionths >= kBillion / 2 ? 1 : 0);
    return whole;
}

}  // namespace

CaseWeight weightOfText(std::string_view text)
{
    // Most weights are counts of a few digits: read at once.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error == std::errc{} && end == text.data() + text.size() && text.front() != '-')
            return {WeightFault::none, static_cast<double>(count)};
    }
    // An empty or all-space text is a missing weight. Past this point the text holds a non-space
    // character, so numberValue's front() has something to read.
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return {WeightFault::missing, 0};
    if (!isNumberText(text))
        return {WeightFault::notNumber, 0};
    return weightOfValue(numberValue(text));
}

CaseWeight weightOfNumber(std::optional<double> number)
{
    // No number is a missing weight; NaN or an infinity is notNumber.
    if (!number)
        return {WeightFault::missing, 0};
    if (!std::isfinite(*number))
        return {WeightFault::notNumber, 0};
    return weightOfValue(*number);
}

CaseCounter::CaseCounter(CaseCountOptions options, CasePlace place)
    : options_(std::move(options)), place_(std::move(place))
{
    variables_[0].limit = options_.maxColumns;
    variables_[0].word = "column";
    variables_[0].part = CasePart::column;
    variables_[1].limit = options_.maxRows;
    variables_[1].word = "row";
    variables_[1].part = CasePart::row;
    // One more of each while the first case may prove a header.
    stride_ = options_.maxColumns + 1;
    cells_.assign((options_.maxRows + 1) * stride_, 0);
}

bool CaseCounter::fail(std::string message)
{
    // Only the first message is kept, so the earliest failure is the one reported. Returning false
    // lets callers write return fail(...).
    if (!error_)
        error_ = std::move(message);
    return false;
}

bool CaseCounter::addPerhapsNames(std::size_t where, std::string_view column, std::string_view row)
{
    // The case is counted like any other and flagged afterwards, so this add cannot rule itself
    // out. As the first case its categories take index 0 of each variable, and the ruleOut checks
    // later look for that index.
    if (!add(where, {false, column, std::nullopt}, {false, row, std::nullopt}))
        return false;
    perhapsNames_ = true;
    return true;
}

bool CaseCounter::add(std::size_t where, const CaseCategory& column, const CaseCategory& row, const CaseWeight& weight)
{
    // Most cases count once in a cell already known.
    if (!column.missing && !row.missing && weight.fault == WeightFault::none && weight.value == 1 && fractions_.empty()
        && !error_) {
        const std::size_t c = variables_[0].find(column.name);
        // The row is looked up only when the column is already known.
        const std::size_t r = c == Variable::kUnknown ? c : variables_[1].find(row.name);
        // A case in the row or column of a possible header must go the slow path, where
        // ruleOutNames runs.
        const bool ruleOut = perhapsNames_ && (c == 0 || r == 0);
        if (r != Variable::kUnknown && !ruleOut && cells_[r * stride_ + c] < options_.maxCount) {
            ++cells_[r * stride_ + c];
            return true;
        }
    }
    return addAnyCase(where, column, row, weight);
}

bool CaseCounter::addAnyCase(std::size_t where, const CaseCategory& column, const CaseCategory& row,
                             const CaseWeight& given)
{
    // After any failure every later case is refused.
    if (error_)
        return false;
    const CaseWeight weight = checkedWeight(given);
    if (column.missing || row.missing || weight.fault != WeightFault::none || weight.value == 0)
        return leaveOut(where, column, row, weight);
    const auto c = categoryOf(where, 0, column);
    // When the column fails, its error is already recorded, and the row is not looked at.
    const auto r = c ? categoryOf(where, 1, row) : std::nullopt;
    if (!r)
        return false;
    // One of the header's categories coming again shows it was a case. ruleOutNames then fails if
    // that case's extra slot left a variable with one category too many.
    if (perhapsNames_ && (*c == 0 || *r == 0) && !ruleOutNames())
        return false;
    return countInCell(where, *c, *r, weight.value);
}

// A case that counts nothing: its categories are checked all the same, and
// one of the first case's shows that case was no header.
bool CaseCounter::leaveOut(std::size_t where, const CaseCategory& column, const CaseCategory& row,
                           const CaseWeight& weight)
{
    // A left-out case still has its category texts checked, and a header category coming again
    // still rules out the header.
    const std::array<const CaseCategory*, 2> categories{&column, &row};
    for (std::size_t v = 0; v < 2; ++v) {
        const CaseCategory& category = *categories[v];
        if (category.missing)
            continue;
        if (!isLabelText(category.name))
            return fail(notCategoryError(where, v, category.name));
        // With perhapsNames_ set, the header's categories exist, so names.front() is theirs.
        if (perhapsNames_ && category.name == variables_[v].names.front() && !ruleOutNames())
            return false;
    }
    if (weight.fault != WeightFault::none) {
        // Cases left out for their weight are counted one each, not by their weight.
        ++leftOutForWeight_;
        return true;
    }
    if (weight.value == 0) {
        ++zeroWeighted_;
        return true;
    }
    // A weight at or past maxCount + 0.5 would round to more than a table counts, even in a cell
    // of its own.
    if (weight.value >= static_cast<double>(options_.maxCount) + 0.5) {
        return fail(place_(where, CasePart::weight) + ": a weight of more than " + std::to_string(options_.maxCount)
                    + " cases is more than a table counts.");
    }
    // Left-out weights sum exactly: 0.4 and 0.7 give 1 whole and 100000000 billionths, which
    // roundedSum reports as 1.
    const SplitWeight parts = split(weight.value);
    addSaturated(leftOutWhole_, parts.whole);
    addBillionths(leftOutWhole_, leftOutBillionths_, parts.billionths);
    return true;
}

bool CaseCounter::countInCell(std::size_t where, std::size_t column, std::size_t row, double weight)
{
    const std::size_t index = row * stride_ + column;
    std::int64_t& cell = cells_[index];
    // Below the largest count and a half, so that it rounds to at most it.
    if (weight < static_cast<double>(options_.maxCount) + 0.5) {
        const SplitWeight parts = split(weight);
        cell += parts.whole;
        if (parts.billionths > 0) {
            // The fraction array is made only at the first fractional weight. From then on the
            // fast path in add is off for good.
            if (fractions_.empty())
                fractions_.assign(cells_.size(), 0);
            addBillionths(cell, fractions_[index], parts.billionths);
        }
        // The cell's rounded total, not its whole part, is checked: 3 whole with maxCount 3 still
        // fails once half a case is added.
        if (roundedCell(index) <= options_.maxCount)
            return true;
    }
    return fail(place_(where, CasePart::whole) + ": the cell of column " + quotedForMessage(variables_[0].names[column])
                + " and row " + quotedForMessage(variables_[1].names[row]) + " would count more than "
                + std::to_string(options_.maxCount) + " cases.");
}

std::string CaseCounter::notCategoryError(std::size_t where, std::size_t v, std::string_view name) const
{
    return place_(where, variables_[v].part) + ": " + quotedForMessage(name)
        + " is no category: it holds control characters or bytes that are not UTF-8.";
}

std::string CaseCounter::tooManyError(std::size_t v, std::size_t index) const
{
    const Variable& variable = variables_[v];
    // The message points at where the category first appeared, not at the case now being added.
    return place_(variable.firstSeen[index], variable.part) + ": " + quotedForMessage(variable.names[index])
        + " is one " + variable.word + " category too many: a table has at most " + std::to_string(variable.limit) + " "
        + variable.word + "s.";
}

std::size_t CaseCounter::Variable::find(std::string_view name)
{
    // The last hit is tried first, because cases in a row often share a category.
    if (!names.empty() && names[last] == name)
        return last;
    // Few categories are found faster by looking than by hashing.
    if (names.size() <= kFewCategories) {
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end())
            return kUnknown;
        last = static_cast<std::size_t>(found - names.begin());
        return last;
    }
    // Past kFewCategories the hash index is used. categoryOf fills it for every category, so it is
    // complete whenever it is needed.
    const auto found = indexOf.find(name);
    if (found == indexOf.end())
        return kUnknown;
    last = found->second;
    return last;
}

std::optional<std::size_t> CaseCounter::categoryOf(std::size_t where, std::size_t v, const CaseCategory& category)
{
    Variable& variable = variables_[v];
    if (const std::size_t index = variable.find(category.name); index != Variable::kUnknown)
        return index;
    if (!isLabelText(category.name)) {
        fail(notCategoryError(where, v, category.name));
        return std::nullopt;
    }
    // A new category is appended to names, numbers and firstSeen together, so one index serves all
    // of them.
    const std::size_t index = variable.names.size();
    variable.indexOf.emplace(category.name, index);
    variable.names.emplace_back(category.name);
    variable.numbers.push_back(category.number);
    variable.firstSeen.push_back(where);
    variable.last = index;
    // The category is added first, so the message can name it and its place. Example: with
    // maxColumns 3 and no possible header, indices 0 to 2 are accepted and a fourth column, index
    // 3, fails.
    if (index == variable.limit + (perhapsNames_ ? 1 : 0)) {
        fail(tooManyError(v, index));
        return std::nullopt;
    }
    return index;
}

bool CaseCounter::ruleOutNames()
{
    // Once the header is ruled out its slot counts as a real category, so a variable that already
    // holds limit + 1 names has one too many. The error names the category at index limit.
    perhapsNames_ = false;
    for (std::size_t v = 0; v < 2; ++v)
        if (variables_[v].names.size() > variables_[v].limit)
            return fail(tooManyError(v, variables_[v].limit));
    return true;
}

std::optional<std::string> CaseCounter::sortError(std::array<std::vector<std::size_t>, 2>& orders) const
{
    // firstSeen keeps the orders as they were built; only the numeric order can fail.
    if (options_.order == CategoryOrder::firstSeen)
        return std::nullopt;
    if (options_.order == CategoryOrder::sorted) {
        for (std::size_t v = 0; v < 2; ++v) {
            const auto& names = variables_[v].names;
            std::sort(orders[v].begin(), orders[v].end(),
                      [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        }
        return std::nullopt;
    }
    if (options_.order == CategoryOrder::codes) {
        for (std::size_t v = 0; v < 2; ++v) {
            const auto& names = variables_[v].names;
            const auto& numbers = variables_[v].numbers;
            // Nothing orders after every number; equal ones by their text.
            std::sort(orders[v].begin(), orders[v].end(), [&](std::size_t a, std::size_t b) {
                // Categories with a number come before all without one. Numbered ones go by
                // number, then by text; the rest go by text.
                if (numbers[a].has_value() != numbers[b].has_value())
                    return numbers[a].has_value();
                if (numbers[a] && *numbers[a] != *numbers[b])
                    return *numbers[a] < *numbers[b];
                return names[a] < names[b];
            });
        }
        return std::nullopt;
    }
    // The first category, by where it was first seen, that is not a number.
    std::optional<std::pair<std::size_t, std::size_t>> first;  // variable, index
    for (std::size_t v = 0; v < 2; ++v) {
        // Indices ascend with first appearance, so the first non-number found for a variable is
        // its earliest. The break moves on to the other variable, and the earlier of the two is
        // reported.
        for (const std::size_t index : orders[v]) {
            if (isNumberText(variables_[v].names[index]))
                continue;
            if (!first || variables_[v].firstSeen[index] < variables_[first->first].firstSeen[first->second])
                first = std::pair(v, index);
            break;
        }
    }
    if (first) {
        const auto [v, index] = *first;
        return place_(variables_[v].firstSeen[index], variables_[v].part) + ": "
            + quotedForMessage(variables_[v].names[index]) + " is not a number, which the numeric order needs.";
    }
    for (std::size_t v = 0; v < 2; ++v) {
        const auto& names = variables_[v].names;
        // Values are indexed by category number; only categories still in the order are filled and
        // compared.
        std::vector<double> values(names.size());
        for (const std::size_t index : orders[v])
            values[index] = numberValue(names[index]);
        // Equal values ("1", "1.0") in the order of their text.
        std::sort(orders[v].begin(), orders[v].end(), [&](std::size_t a, std::size_t b) {
            return values[a] != values[b] ? values[a] < values[b] : names[a] < names[b];
        });
    }
    return std::nullopt;
}

std::string CaseCounter::noCaseError() const
{
    // With fractions present, some weight was counted, but every cell rounded to 0.
    if (!fractions_.empty())
        return "The weights of the cases, summed per cell, round to 0 in every cell.";
    const std::int64_t missing = roundedSum(leftOutWhole_, leftOutBillionths_);
    if (leftOutForWeight_ == 0 && zeroWeighted_ == 0) {
        if (missing == 0)
            return "The input holds no cases.";
        return "The input holds no case with both categories: " + counted(missing, "case")
            + (missing == 1 ? " was" : " were") + " left out for a missing one.";
    }
    std::vector<std::string> reasons;
    // Example: 2 missing and 1 zero-weighted give "The input holds no case to count: 2 cases were
    // left out for a missing category and 1 case weighs 0."
    const auto leftOut = [](std::int64_t count) { return counted(count, "case") + (count == 1 ? " was" : " were"); };
    if (missing > 0)
        reasons.push_back(leftOut(missing) + " left out for a missing category");
    if (leftOutForWeight_ > 0)
        reasons.push_back(leftOut(leftOutForWeight_)
                          + " left out for a weight that is missing, negative or not a number");
    if (zeroWeighted_ > 0)
        reasons.push_back(counted(zeroWeighted_, "case") + (zeroWeighted_ == 1 ? " weighs" : " weigh") + " 0");
    std::string sentence = "The input holds no case to count: ";
    for (std::size_t k = 0; k < reasons.size(); ++k)
        sentence.append(k == 0 ? "" : k + 1 == reasons.size() ? " and " : ", ").append(reasons[k]);
    return sentence + ".";
}

std::int64_t CaseCounter::roundedCell(std::size_t index) const
{
    // Whole weights are summed exactly; a cell's fractions round it half away from zero.
    if (fractions_.empty())
        return cells_[index];
    return roundedSum(cells_[index], fractions_[index]);
}

// A category whose weights round to nothing in every cell is none, as one
// seen only with weight 0.
void CaseCounter::dropRoundedAway(std::array<std::vector<std::size_t>, 2>& orders) const
{
    // A category stays when any of its cells with a category of the other variable rounds above 0.
    // Both variables are judged against the other's untrimmed order, because kept replaces orders
    // only at the end.
    const auto counts = [&](std::size_t v, std::size_t index) {
        for (const std::size_t other : orders[1 - v]) {
            const std::size_t r = v == 1 ? index : other;
            const std::size_t c = v == 1 ? other : index;
            if (roundedCell(r * stride_ + c) > 0)
                return true;
        }
        return false;
    };
    std::array<std::vector<std::size_t>, 2> kept;
    for (std::size_t v = 0; v < 2; ++v)
        std::copy_if(orders[v].begin(), orders[v].end(), std::back_inserter(kept[v]),
                     [&](std::size_t index) { return counts(v, index); });
    orders = std::move(kept);
}

TableRead CaseCounter::finish()
{
    if (error_)
        return {{}, {}, error_};
    // A first case whose categories never came again was the header: it
    // holds the first category of each variable, and only it does.
    const std::size_t first = perhapsNames_ ? 1 : 0;
    std::array<std::vector<std::size_t>, 2> orders;
    for (std::size_t v = 0; v < 2; ++v) {
        const std::size_t count = variables_[v].names.size();
        orders[v].resize(count > first ? count - first : 0);
        std::iota(orders[v].begin(), orders[v].end(), first);
    }
    // The weighted total is summed before categories are dropped, so it still includes weight in
    // cells that round to 0.
    std::int64_t wholeTotal = 0;
    std::int64_t billionthsTotal = 0;
    if (!fractions_.empty()) {
        for (const std::size_t r : orders[1]) {
            for (const std::size_t c : orders[0]) {
                wholeTotal += cells_[r * stride_ + c];
                billionthsTotal += fractions_[r * stride_ + c];
            }
        }
        dropRoundedAway(orders);
    }
    // A counted case always brings a category of each variable, or an error that returned above.
    // So no columns means nothing was counted.
    if (orders[0].empty())
        return {{}, {}, noCaseError()};
    for (std::size_t v = 0; v < 2; ++v) {
        const Variable& variable = variables_[v];
        const std::size_t least = v == 0 ? options_.minColumns : options_.minRows;
        if (orders[v].size() < least) {
            return {{},
                    {},
                    "The cases give only " + counted(static_cast<std::int64_t>(orders[v].size()), variable.word)
                        + " category, " + quotedForMessage(variable.names[orders[v].front()])
                        + ": a table has at least " + std::to_string(least) + " " + variable.word + "s."};
        }
    }
    // sortError sorts orders in place and returns a message only when the numeric order meets a
    // category that is not a number.
    if (auto error = sortError(orders))
        return {{}, {}, std::move(error)};

    TableRead read;
    for (const std::size_t r : orders[1]) {
        std::vector<CellCount> row;
        row.reserve(orders[0].size());
        for (const std::size_t c : orders[0])
            row.emplace_back(static_cast<std::int32_t>(roundedCell(r * stride_ + c)));
        read.rows.push_back(std::move(row));
        read.labels.rows.push_back(variables_[1].names[r]);
    }
    for (const std::size_t c : orders[0])
        read.labels.columns.push_back(variables_[0].names[c]);
    std::int64_t leftOut = roundedSum(leftOutWhole_, leftOutBillionths_);
    // casesLeftOut joins the rounded left-out weight with the number of cases whose weight was
    // faulty.
    addSaturated(leftOut, leftOutForWeight_);
    read.labels.casesLeftOut = leftOut;
    if (options_.weighted)
        read.labels.casesLeftOutForWeight = leftOutForWeight_;
    if (!fractions_.empty())
        read.labels.weightedTotal = static_cast<double>(wholeTotal + billionthsTotal / kBillion)
            + static_cast<double>(billionthsTotal % kBillion) / static_cast<double>(kBillion);
    return read;
}
