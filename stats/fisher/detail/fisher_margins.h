#pragma once

#include <array>

// The row totals still to fill at a node of the network, sorted, largest
// first; only the first `rows` count.
constexpr int kFisherMaxRows = 10;
using FisherMargins = std::array<int, kFisherMaxRows>;
