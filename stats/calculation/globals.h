#pragma once

#include "stats/calculation/frequency_table.h"

// The one frequency table of the running program: rebuilt by every Calculate,
// zeroed by Clear, all zeros at start.
namespace globals {
extern FrequencyTable table;
}
