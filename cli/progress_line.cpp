#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr std::string_view kLabel = "Fisher's exact test: ";

}  // namespace

void ProgressLine::show(double share)
{
    const int percent = static_cast<int>(std::floor(100.0 * std::clamp(share, 0.0, 1.0)));
    // A share that shows nothing new costs a comparison (before the first
    // line, a look at the clock).
    if (percent == shownPercent_ || (shownPercent_ < 0 && std::chrono::steady_clock::now() - start_ < kQuietFor))
        return;
    std::fprintf(terminal_, "\r%.*s%d%%", static_cast<int>(kLabel.size()), kLabel.data(), percent);
    std::fflush(terminal_);
    shownPercent_ = percent;
}

void ProgressLine::clear()
{
    if (shownPercent_ < 0)
        return;
    // The label, "100%" and a blank more, overwritten.
    std::fprintf(terminal_, "\r%*s\r", static_cast<int>(kLabel.size()) + 5, "");
    std::fflush(terminal_);
    shownPercent_ = -1;
}
