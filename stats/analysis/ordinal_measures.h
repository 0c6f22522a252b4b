#pragma once

#include "stats/analysis/measure.h"

struct Analysis;

// The measures that take the rows and the columns as ordered, in the
// grid's order. "Rows dependent": the row variable is the one predicted.
struct OrdinalMeasures {
    // Each of the first six with the test of no association it gives, its
    // value over its standard error under independence (ASE0): the same z
    // for all six. Not-a-number where that error is 0.
    Measure gamma;
    Measure kendallTauB;
    Measure stuartTauC;
    Measure somersDSymmetric;
    Measure somersDRowsDependent;
    Measure somersDColumnsDependent;
    Measure spearman;             // Pearson's r of the midranks
    Measure pearson;              // of the scores 1, 2, 3, ... of both variables
    double linearByLinear = 0.0;  // (N - 1) r^2 with r Pearson's, on 1 df
    double linearByLinearP = 0.0;
};

// For a table whose statistics are defined.
OrdinalMeasures ordinalMeasures(const Analysis& analysis);
