#include "stats/analysis/fisher_outcome.h"

namespace {

static_assert(kFisherLargestTotal == 1'000'000, "the sentence names the limit");
constexpr std::string_view kTooManyCases = "more than 1,000,000 cases, where chi-square's approximation is close";
constexpr std::string_view kNotATable = "not a table the test takes";

}  // namespace

std::optional<FisherNotComputed> fisherNotTaken(const FrequencyTable& table)
{
    const std::optional<FisherRefusal> refusal = fisherRefusal(table);
    if (!refusal)
        return std::nullopt;
    return FisherNotComputed{*refusal == FisherRefusal::tooManyCases ? kTooManyCases : kNotATable};
}
