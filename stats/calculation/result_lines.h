#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/calculation/statistics.h"

#include <optional>
#include <string>

// The texts a calculation shows: the message of a failed build, the notice
// about small expected frequencies, and the four result lines.

// The message for tableTooSmall or tableMissingData; nothing for tableReady.
std::optional<std::string> tableMessage(const BuildResult& build);

// The Warning or Caution message; nothing for smallNone.
std::optional<std::string> smallFrequencyNotice(const TestResult& result);

// What each result line starts with, in their order.
inline constexpr char kChiSquareCaption[] = "Chi-square = ";
inline constexpr char kContingencyCaption[] = "Contingency coefficient = ";
inline constexpr char kPhiCaption[] = "Phi coefficient = ";
inline constexpr char kKappaCaption[] = "Kappa = ";

struct ResultLines {
    std::string chiSquare;             // chi-square, df and p
    std::string contingency;           // contingency coefficient
    std::string phi;                   // phi coefficient
    std::optional<std::string> kappa;  // kappa, square tables only
};

ResultLines resultLines(const TestResult& result);
