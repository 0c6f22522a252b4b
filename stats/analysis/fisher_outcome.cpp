/*
 * Turns fisherRefusal's verdict on a table into the reason the readable report gives for leaving
 * Fisher's test uncomputed, or nothing when the test takes the table.
 */
#include "stats/analysis/fisher_outcome.h"

namespace {

// Fails the build if the limit changes, since the sentence below spells it out.
static_assert(kFisherLargestTotal == 1'000'000, "the sentence names the limit");
constexpr std::string_view kTooManyTables =
    "more than 1,000,000 cases and too many tables with these margins for the exact test";
constexpr std::string_view kNotATable = "not a table the test takes";

}  // namespace

std::optional<FisherNotComputed> fisherNotTaken(const FrequencyTable& table)
{
    const std::optional<FisherRefusal> refusal = fisherRefusal(table);
    if (!refusal)
        return std::nullopt;
    // Every refusal other than tooManyTables gets the general sentence.
    return FisherNotComputed{*refusal == FisherRefusal::tooManyTables ? kTooManyTables : kNotATable};
}
