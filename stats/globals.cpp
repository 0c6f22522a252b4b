/*
 * Defines the single program-wide FrequencyTable reached as globals::table.
 */
#include "stats/globals.h"

namespace globals {
FrequencyTable table;
}
