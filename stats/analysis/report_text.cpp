#include "stats/analysis/report_text.h"

#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"
#include "stats/calculation/result_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kLabelWidth = 28;
constexpr std::size_t kValueWidth = 10;
constexpr std::size_t kGridGap = 2;
constexpr std::string_view kColumnGap = "   ";
// Where the p-values of the tests start: after a statistic and its df.
constexpr std::size_t kPColumn = kLabelWidth + kValueWidth + 2 * kColumnGap.size() + kDfWidth;

void pad(std::string& out, std::size_t width, std::size_t used) { out.append(width > used ? width - used : 0, ' '); }

// A value wider than its column is pushed right by a blank rather than run
// into the label before it: "Linear-by-linear association 2147483647.000".
void keepApart(std::string& out, std::size_t start)
{
    if (start > 0 && start < out.size() && out[start - 1] != ' ' && out[start] != ' ')
        out.insert(start, 1, ' ');
}

// Texts under "Col 1".. headings beside "Row 1".. headings, or the table's
// labels, right-aligned in columns of one width; with totals, a Total column
// and row as well. The texts are written one after another into one string,
// row by row.
class Grid {
public:
    Grid(std::int64_t rows, std::int64_t columns, bool totals, const TableLabels& labels)
        : rows_(rows + (totals ? 1 : 0)), columns_(columns + (totals ? 1 : 0)), totals_(totals), labels_(labels)
    {
        // Room for a figure of a dozen characters a cell: most grids never grow.
        texts_.reserve(static_cast<std::size_t>(rows_ * columns_) * 12);
        ends_.reserve(static_cast<std::size_t>(rows_ * columns_));
    }
    std::string& texts() { return texts_; }
    // Marks the end of the next cell's text.
    void endCell() { ends_.push_back(texts_.size()); }
    void appendTo(std::string& out, std::string_view title) const;

private:
    std::string_view cell(std::size_t k) const
    {
        const std::size_t start = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(texts_).substr(start, ends_[k] - start);
    }

    std::int64_t rows_;
    std::int64_t columns_;
    bool totals_;
    const TableLabels& labels_;
    std::string texts_;
    std::vector<std::size_t> ends_;
};

void Grid::appendTo(std::string& out, std::string_view title) const
{
    // "Col 10", "Row 10": the widest headings the grid's rows and columns get
    // without labels, so that grids without them line up alike (a larger
    // table's headings take the room they need).
    constexpr std::size_t kHeadingWidth = std::string_view(kColumnHeadingWord).size()
        + digitsOf(std::max(kGridRows, kGridColumns));
    const auto headings = [this](const std::vector<std::string>& labels, const char* word, std::int64_t count) {
        std::vector<std::string> list;
        for (std::int64_t k = 1; k <= count; ++k)
            list.push_back(totals_ && k == count ? std::string(kTotalsHeading) : labelHeading(labels, k, word));
        return list;
    };
    const std::vector<std::string> rowHeadings = headings(labels_.rows, kRowHeadingWord, rows_);
    const std::vector<std::string> columnHeadings = headings(labels_.columns, kColumnHeadingWord, columns_);
    std::size_t headingWidth = kHeadingWidth;
    for (const std::string& text : rowHeadings)
        headingWidth = std::max(headingWidth, shownLength(text));
    std::size_t width = kHeadingWidth;
    for (std::size_t k = 0; k < ends_.size(); ++k)
        width = std::max(width, cell(k).size());
    for (const std::string& text : columnHeadings)
        width = std::max(width, shownLength(text));
    width += kGridGap;

    // Headings left-aligned in the first column, the texts right-aligned in
    // theirs: no text is wider than its column.
    out.append(title).append("\n");
    out.append(headingWidth, ' ');
    for (const std::string& text : columnHeadings)
        out.append(width - shownLength(text), ' ').append(text);
    out.push_back('\n');
    for (std::int64_t r = 1; r <= rows_; ++r) {
        const std::string& text = rowHeadings[static_cast<std::size_t>(r - 1)];
        out.append(text).append(headingWidth - shownLength(text), ' ');
        for (std::int64_t c = 1; c <= columns_; ++c) {
            const std::string_view value = cell(static_cast<std::size_t>((r - 1) * columns_ + (c - 1)));
            out.append(width - value.size(), ' ').append(value);
        }
        out.push_back('\n');
    }
}

// The cases a count of records left out, by reason, and a weighted count's
// total before rounding: a paragraph before the table.
void addCasesLeftOut(std::string& out, const TableLabels& labels)
{
    const std::int64_t forWeight = labels.casesLeftOutForWeight.value_or(0);
    out.append(kCasesLeftOutCaption).append(std::to_string(*labels.casesLeftOut - forWeight)).append("\n");
    if (labels.casesLeftOutForWeight)
        out.append(kCasesLeftOutForWeightCaption).append(std::to_string(forWeight)).append("\n");
    if (labels.weightedTotal)
        out.append(kWeightedTotalCaption).append(weightedTotalText(*labels.weightedTotal)).append("\n");
    out.append("\n");
}

void addObserved(std::string& out, const Analysis& a, const TableLabels& labels)
{
    const FrequencyTable& t = a.table;
    Grid grid(t.nr, t.nc, true, labels);
    char digits[24];
    for (std::int64_t r = 1; r <= t.nr + 1; ++r) {
        for (std::int64_t c = 1; c <= t.nc + 1; ++c) {
            const std::int64_t count = countOrTotal(a, r, c);
            grid.texts().append(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
            grid.endCell();
        }
    }
    grid.appendTo(out, kObservedCountsTitle);
}

void addCellGrid(std::string& out, const Figure& figure, const Analysis& a, const TableLabels& labels)
{
    Grid grid(a.table.nr, a.table.nc, false, labels);
    for (std::int64_t r = 1; r <= a.table.nr; ++r) {
        for (std::int64_t c = 1; c <= a.table.nc; ++c) {
            appendCellText(grid.texts(), figure, a, r, c);
            grid.endCell();
        }
    }
    out.append("\n");
    grid.appendTo(out, figure.label);
    if (figure.summary) {
        figure.summary(out, a);
        out.append("\n");
    }
}

// The figures of a section in the table's order, gathered once for every
// report to come.
const std::vector<const Figure*>& sectionFigures(ReportSection section)
{
    static const auto bySection = [] {
        std::array<std::vector<const Figure*>, static_cast<std::size_t>(ReportSection::risk) + 1> lists;
        for (const Figure& figure : figures())
            lists[static_cast<std::size_t>(figure.section)].push_back(&figure);
        return lists;
    }();
    return bySection[static_cast<std::size_t>(section)];
}

void addCellSections(std::string& out, const Analysis& a, const TableLabels& labels)
{
    for (const Figure* figure : sectionFigures(ReportSection::cells))
        if (!figure->label.empty())
            addCellGrid(out, *figure, a, labels);
}

void addSmallFrequencyNotice(std::string& out, const Analysis& a)
{
    if (const auto notice = smallFrequencyNotice(a.resultLineStatistics))
        out.append(*notice).append("\nFisher's exact test does not depend on expected frequencies.\n");
}

void addTwoByTwoNotes(std::string& out, const Analysis& a)
{
    out.append("The relative risk is the share of column 1 in row 1 over that in row 2.\n"
               "The risk difference is that share in row 1 less that in row 2.\n"
               "Row 1 is taken as treated and column 1 as the event to prevent: fewer in row 1 is benefit.\n");
    if (a.twoByTwo->halfAdded)
        out.append("A cell is 0, so Woolf's odds ratio and the relative risk add 0.5 to every count"
                   " (Haldane-Anscombe).\n");
}

void addOrdinalNotes(std::string& out, const Analysis&)
{
    out.append("z = measure / ASE0, its standard error under independence; p is two-sided.\n"
               "Pearson's correlation scores the rows and the columns 1, 2, 3, ...\n");
}

// A kappa lies within [-1, 1]; its normal interval may reach past.
void addAgreementNotes(std::string& out, const Analysis& a)
{
    if (a.kappa && (a.kappa->ciClipped || a.agreement->linear.ciClipped || a.agreement->quadratic.ciClipped))
        out.append("An interval of kappa that passed -1 or 1 is cut there.\n");
}

// The sections of labelled lines, in the report's order, with what each
// says before and after its figures; one without a title runs on from the
// section before it.
struct Section {
    ReportSection section;
    std::string_view title;
    void (*before)(std::string&, const Analysis&);
    void (*after)(std::string&, const Analysis&);
};

const Section kSections[] = {
    {ReportSection::tests, "Tests", addSmallFrequencyNotice, nullptr},
    {ReportSection::exactTests, "", nullptr, nullptr},
    {ReportSection::nominal, "Nominal", nullptr, nullptr},
    {ReportSection::ordinal, "Ordered categories", nullptr, addOrdinalNotes},
    {ReportSection::agreement, "Agreement", nullptr, addAgreementNotes},
    {ReportSection::risk, "Risk", nullptr, addTwoByTwoNotes},
};

// A figure's words and value: a new line starts with its label in the
// label column and the value right-aligned in the next; the rest follow.
void addFigure(std::string& out, const Figure& figure, const FigureValue& value)
{
    switch (figure.join) {
    case FigureJoin::newLineAtP: {
        out.append(figure.label);
        pad(out, kPColumn, figure.label.size());
        const std::size_t start = out.size();
        appendFigureText(out, figure, value);
        keepApart(out, start);
        return;
    }
    case FigureJoin::note:
        out.append(figure.label);
        appendFigureText(out, figure, value);
        out.append(figure.after);
        return;
    case FigureJoin::newLine: {
        out.append(figure.label);
        if (figure.form == FigureForm::text && value.text.empty())
            return;  // a heading
        pad(out, kLabelWidth, figure.label.size());
        // Written in place, then moved right into its column.
        const std::size_t start = out.size();
        appendFigureText(out, figure, value);
        const std::size_t written = out.size() - start;
        if (written < kValueWidth)
            out.insert(start, kValueWidth - written, ' ');
        else
            keepApart(out, start);
        return;
    }
    case FigureJoin::column:
        out.append(kColumnGap);
        break;
    case FigureJoin::inLine:
        break;
    }
    const std::size_t start = out.size();
    out.append(figure.label);
    appendFigureText(out, figure, value);
    out.append(figure.after);
    pad(out, figure.width, out.size() - start);
}

// "Gamma                       undefined: no pair of cases is untied on
// both variables", one sentence in place of the figure and the rest of its
// line.
void addUndefinedFigure(std::string& out, const Figure& figure)
{
    if (startsLine(figure.join)) {
        out.append(figure.label);
        pad(out, kLabelWidth, figure.label.size());
    } else {
        out.append(kColumnGap);
    }
    const std::size_t start = out.size();
    out.append("undefined: ").append(figure.undefined);
    keepApart(out, start);
}

void addSection(std::string& out, const Section& section, const Analysis& a, const FisherOutcome& fisher)
{
    const FisherResult* result = std::get_if<FisherResult>(&fisher);
    bool any = false;
    bool lineUndefined = false;  // a figure of the line is undefined: its reason stands for the rest
    for (const Figure* shown : sectionFigures(section.section)) {
        const Figure& figure = *shown;
        if (!figureApplies(figure, a, result) || (lineUndefined && !startsLine(figure.join)))
            continue;
        const FigureValue value = figure.value({a, result, fisher});
        // A value being computed or not computed says so in its place.
        const bool undefined = value.state == FigureState::known && value.missing();
        // A continued figure that is undefined without a reason to give is
        // left out, as the name-value report leaves it out: one of two forms
        // of a line.
        if (undefined && figure.undefined.empty() && !startsLine(figure.join))
            continue;
        if (!any) {
            if (!section.title.empty())
                out.append("\n").append(section.title).append("\n");
            if (section.before)
                section.before(out, a);
            any = true;
        } else if (startsLine(figure.join)) {
            out.append("\n");
        }
        lineUndefined = undefined && !figure.undefined.empty();
        if (lineUndefined)
            addUndefinedFigure(out, figure);
        else
            addFigure(out, figure, value);
    }
    if (!any)
        return;
    out.append("\n");
    if (section.after)
        section.after(out, a);
}

}  // namespace

// The sentence that sums the result up, for a table whose statistics are
// defined.
void addSummary(std::string& out, const Analysis& a, const FisherOutcome& fisher)
{
    const FisherResult* result = std::get_if<FisherResult>(&fisher);
    for (const Figure* figure : sectionFigures(ReportSection::summary)) {
        if (!figureApplies(*figure, a, result))
            continue;
        out.append(figure->label);
        appendFigureText(out, *figure, figure->value({a, result, fisher}));
        out.append("\n\n");
    }
}

std::string weightedTotalText(double total)
{
    std::array<char, 64> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), total, std::chars_format::fixed, 4).ptr;
    std::string text(digits.begin(), end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.ends_with('.'))
            text.pop_back();
    }
    return text;
}

std::string reportText(const Analysis& a, const FisherOutcome& fisher, const ReportParts& parts,
                       const TableLabels& labels)
{
    std::string out;
    // A 10 x 10 report runs to about 9,500 characters: room for it at once.
    out.reserve(12288);
    if (a.undefined.cause == UndefinedCause::badShape)
        return *undefinedSentence(a.undefined) + "\n";
    addSummary(out, a, fisher);
    if (labels.casesLeftOut)
        addCasesLeftOut(out, labels);
    addObserved(out, a, labels);
    if (const auto sentence = undefinedSentence(a.undefined)) {
        out.append("\n").append(*sentence).append("\n");
        return out;
    }
    addCellSections(out, a, labels);
    for (const Section& section : kSections)
        if (parts.orderedCategories || section.section != ReportSection::ordinal)
            addSection(out, section, a, fisher);
    return out;
}
