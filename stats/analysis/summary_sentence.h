#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"

#include <string>

// The result in the sentence a journal expects, with the 95% interval
// after the estimate it covers, Cramer's V adjusted (chi-square less df):
//   chi-square(6, N = 435) = 61.81, p < .001, Cramer's V = .27, adjusted
//   V = .25 [.19, .32]
// Where expected counts are small enough for the notice of the result
// lines, Fisher's exact p stands in for the chi-square's, saying why:
//   chi-square(1, N = 16) = 4.27, Fisher's exact p = .119 (2 of 4 expected
//   counts below 5), Cramer's V = .52, adjusted V = .45 [.00, 1.00]
// and, while the exact test has no result, the chi-square's p says so.

enum class SentenceMarkup {
    plain,  // ASCII, for plain text and the name-value report
    html,   // the Greek chi, italic letters and an accented e, for a word processor
};

// For a table whose statistics are defined.
std::string summarySentence(const Analysis& analysis, const FisherOutcome& fisher, SentenceMarkup markup);

// The sentence names Fisher's exact test, and so changes with its state.
bool summaryNamesFisher(const Analysis& analysis);
