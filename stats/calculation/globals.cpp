/*
 * Defines the program's single shared frequency table, sized for the grid.
 */
#include "stats/calculation/globals.h"

namespace globals {
FrequencyTable table;
}
