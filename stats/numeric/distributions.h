#pragma once

// The distributions the report needs, from Boost.Math with a policy that
// never throws: an argument outside the domain gives not-a-number, a result
// below the smallest double gives 0.

// Upper tail of the chi-squared distribution, Q(df / 2, statistic / 2)
// (Boost.Math gamma_q, in double precision): relative error within 1e-10
// down to 1e-300 (checked against R's pchisq).
double chiSquaredUpperTail(double statistic, double degreesOfFreedom);

// P(|Z| >= |z|) for a standard normal Z.
double normalTwoSidedP(double z);

// The q with P(Z <= q) = probability for a standard normal Z; 1.959964 for
// 0.975.
double normalQuantile(double probability);
