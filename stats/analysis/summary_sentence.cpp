/*
 * Builds the one-sentence summary of a result, in plain text or in HTML. The markup only chooses
 * one of two Words sets, and every word that differs between them comes from that set. pPart
 * decides whether Pearson's p or Fisher's exact p is reported and explains the choice.
 * summarySentence then puts together the chi-square, that p part, Cramer's V, the adjusted V and
 * its interval.
 */
#include "stats/analysis/summary_sentence.h"

#include "stats/analysis/report_format.h"

#include <string_view>
#include <variant>

namespace {

// The words that differ between the two markups.
struct Words {
    std::string_view chiSquare;
    std::string_view n;
    std::string_view p;
    std::string_view less;
    std::string_view v;
    std::string_view adjustedV;
};

// The plain set keeps to ASCII, so "<" goes in as it is.
constexpr Words kPlain{
    .chiSquare = "chi-square",
    .n = "N",
    .p = "p",
    .less = "<",
    .v = "Cramer's V",
    .adjustedV = "adjusted V",
};
// In HTML the less-than sign must be the entity, or it would open a tag.
constexpr Words kHtml{
    .chiSquare = "\u03C7<sup>2</sup>",
    .n = "<i>N</i>",
    .p = "<i>p</i>",
    .less = "&lt;",
    .v = "Cram\u00E9r\u2019s <i>V</i>",
    .adjustedV = "adjusted <i>V</i>",
};

// "p = .047", "p < .001", as journals print p.
std::string pWords(const Words& words, double p)
{
    std::string out(words.p);
    // Below the threshold no digits are shown: p = 0.0004 gives "p < .001", while 0.047 goes to
    // fractionText with three places.
    if (p < 0.001)
        return out.append(" ").append(words.less).append(" .001");
    return out.append(" = ").append(fractionText(p, 3));
}

// How many expected counts are small: "2 of 4 expected counts below 5".
std::string smallCounts(const Analysis& a)
{
    // The denominator counts every cell, so a 2 x 2 table reads "of 4".
    return std::to_string(a.resultLineStatistics.smallCount) + " of " + std::to_string(a.table.nr * a.table.nc)
        + " expected counts below 5";
}

// The p the sentence reports, with its reason where it is not the
// chi-square's.
std::string pPart(const Words& words, const Analysis& a, const FisherOutcome& fisher)
{
    // With no small expected counts, the chi-square's own p stands and nothing is added in
    // brackets.
    if (!summaryNamesFisher(a))
        return pWords(words, a.pearsonP);
    if (const auto* result = std::get_if<FisherResult>(&fisher)) {
        // Only a Monte Carlo result is marked as an estimate; any other Fisher method adds no
        // words.
        const std::string_view method = result->method == FisherMethod::monteCarlo ? "Monte Carlo estimate; " : "";
        return "Fisher's exact " + pWords(words, result->p) + " (" + std::string(method) + smallCounts(a) + ")";
    }
    // Any outcome that is neither a result nor in progress is reported as not computed.
    const std::string_view state = std::holds_alternative<FisherInProgress>(fisher)
        ? "Fisher's exact test being computed"
        : "Fisher's exact test not computed";
    return pWords(words, a.pearsonP) + " (" + smallCounts(a) + "; " + std::string(state) + ")";
}

}  // namespace

bool summaryNamesFisher(const Analysis& a) { return a.resultLineStatistics.smallLevel != SmallLevel::smallNone; }

std::string summarySentence(const Analysis& a, const FisherOutcome& fisher, SentenceMarkup markup)
{
    // Any markup other than html falls back to the plain words.
    const Words& words = markup == SentenceMarkup::html ? kHtml : kPlain;
    std::string out(words.chiSquare);
    out.append("(")
        .append(std::to_string(a.resultLineStatistics.df))
        .append(", ")
        .append(words.n)
        .append(" = ")
        .append(std::to_string(a.total))
        .append(") = ")
        .append(fixedText(a.resultLineStatistics.chi2, 2))
        .append(", ")
        .append(pPart(words, a, fisher))
        .append(", ")
        .append(words.v)
        .append(" = ")
        .append(fractionText(a.resultLineStatistics.cramersV, 2))
        .append(", ")
        .append(words.adjustedV)
        .append(" = ")
        .append(fractionText(a.cramersVAdjusted, 2));
    // The interval is of the adjusted V, and follows it.
    const Interval& v = a.cramersVCi;
    // The bracketed interval comes right after the adjusted V, so it must stay the last thing
    // appended.
    out.append(" [").append(fractionText(v.low, 2)).append(", ").append(fractionText(v.high, 2)).append("]");
    return out;
}
