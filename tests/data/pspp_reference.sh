#!/bin/sh
# Writes pspp_reference.tsv, the figures PSPP's CROSSTABS prints for the
# tables of analysis_reference.tsv, for tests/analysis_test.cpp:
#   sh tests/data/pspp_reference.sh > tests/data/pspp_reference.tsv
# PSPP is needed only to write the file again, never to build or to test.
# Each case's table is weighted by its counts and printed with six decimals;
# the figures named in the mapping below are written as PSPP prints them.
set -eu

here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PSPP's statistics as "table: row labels, column", the labels carried down
# from the rows above where PSPP leaves them blank and the variables named r
# (the rows) and c (the columns), and the name Tabulon gives each. A
# statistic PSPP prints that is not here is not compared. Left out:
# - the Kappa ASE, whose formula in PSPP swaps an index of the sum;
# - the Spearman Correlation ASE, which PSPP computes as Pearson's with the
#   midranks fixed, while they move with the margins (the delta method with
#   a numerical gradient and simulation agree with Tabulon's);
# - Fisher's Exact Test of 2 x 2 tables, whose p leaves out the tables as
#   likely as the observed one;
# - the Risk Estimate table, whose intervals are wrong and whose cohort
#   values are not the relative risk;
# - Phi, signed in a 2 x 2 table, and the Approx. T of Pearson's R and
#   Spearman's, t statistics on n - 2 df that Tabulon does not give.
cat > "$work/mapping.tsv" <<'EOF'
Chi-Square Tests: Pearson Chi-Square, Value	pearson_chi2
Chi-Square Tests: Pearson Chi-Square, Asymptotic Sig. (2-tailed)	pearson_p
Chi-Square Tests: Likelihood Ratio, Value	lr_g2
Chi-Square Tests: Likelihood Ratio, Asymptotic Sig. (2-tailed)	lr_p
Chi-Square Tests: Continuity Correction, Value	yates_chi2
Chi-Square Tests: Continuity Correction, Asymptotic Sig. (2-tailed)	yates_p
Chi-Square Tests: Linear-by-Linear Association, Value	linear_by_linear
Chi-Square Tests: Linear-by-Linear Association, Asymptotic Sig. (2-tailed)	linear_by_linear_p
Symmetric Measures: Nominal by Nominal, Cramer's V, Value	cramers_v
Symmetric Measures: Nominal by Nominal, Contingency Coefficient, Value	contingency_c
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-b, Value	kendall_tau_b
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-b, Asymp. Std. Error	kendall_tau_b_ase
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-b, Approx. T	kendall_tau_b_z
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-c, Value	stuart_tau_c
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-c, Asymp. Std. Error	stuart_tau_c_ase
Symmetric Measures: Ordinal by Ordinal, Kendall's tau-c, Approx. T	stuart_tau_c_z
Symmetric Measures: Ordinal by Ordinal, Gamma, Value	gamma
Symmetric Measures: Ordinal by Ordinal, Gamma, Asymp. Std. Error	gamma_ase
Symmetric Measures: Ordinal by Ordinal, Gamma, Approx. T	gamma_z
Symmetric Measures: Ordinal by Ordinal, Spearman Correlation, Value	spearman_r
Symmetric Measures: Interval by Interval, Pearson's R, Value	pearson_r
Symmetric Measures: Interval by Interval, Pearson's R, Asymp. Std. Error	pearson_r_ase
Symmetric Measures: Measure of Agreement, Kappa, Value	kappa
Symmetric Measures: Measure of Agreement, Kappa, Approx. T	kappa_z
Directional Measures: Nominal by Nominal, Lambda, Symmetric, Value	lambda_symmetric
Directional Measures: Nominal by Nominal, Lambda, Symmetric, Asymp. Std. Error	lambda_symmetric_ase
Directional Measures: Nominal by Nominal, Lambda, r Dependent, Value	lambda_rows_dependent
Directional Measures: Nominal by Nominal, Lambda, r Dependent, Asymp. Std. Error	lambda_rows_dependent_ase
Directional Measures: Nominal by Nominal, Lambda, c Dependent, Value	lambda_columns_dependent
Directional Measures: Nominal by Nominal, Lambda, c Dependent, Asymp. Std. Error	lambda_columns_dependent_ase
Directional Measures: Nominal by Nominal, Goodman and Kruskal tau, r Dependent, Value	goodman_kruskal_tau_rows_dependent
Directional Measures: Nominal by Nominal, Goodman and Kruskal tau, c Dependent, Value	goodman_kruskal_tau_columns_dependent
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, Symmetric, Value	uncertainty_symmetric
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, Symmetric, Asymp. Std. Error	uncertainty_symmetric_ase
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, r Dependent, Value	uncertainty_rows_dependent
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, r Dependent, Asymp. Std. Error	uncertainty_rows_dependent_ase
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, c Dependent, Value	uncertainty_columns_dependent
Directional Measures: Nominal by Nominal, Uncertainty Coefficient, c Dependent, Asymp. Std. Error	uncertainty_columns_dependent_ase
Directional Measures: Ordinal by Ordinal, Somers' d, Symmetric, Value	somers_d_symmetric
Directional Measures: Ordinal by Ordinal, Somers' d, Symmetric, Approx. T	somers_d_symmetric_z
Directional Measures: Ordinal by Ordinal, Somers' d, Symmetric, Approx. Sig.	somers_d_symmetric_p
Directional Measures: Ordinal by Ordinal, Somers' d, r Dependent, Value	somers_d_rows_dependent
Directional Measures: Ordinal by Ordinal, Somers' d, r Dependent, Asymp. Std. Error	somers_d_rows_dependent_ase
Directional Measures: Ordinal by Ordinal, Somers' d, r Dependent, Approx. T	somers_d_rows_dependent_z
Directional Measures: Ordinal by Ordinal, Somers' d, r Dependent, Approx. Sig.	somers_d_rows_dependent_p
Directional Measures: Ordinal by Ordinal, Somers' d, c Dependent, Value	somers_d_columns_dependent
Directional Measures: Ordinal by Ordinal, Somers' d, c Dependent, Asymp. Std. Error	somers_d_columns_dependent_ase
Directional Measures: Ordinal by Ordinal, Somers' d, c Dependent, Approx. T	somers_d_columns_dependent_z
Directional Measures: Ordinal by Ordinal, Somers' d, c Dependent, Approx. Sig.	somers_d_columns_dependent_p
EOF

echo "# Reference values for tests/analysis_test.cpp as PSPP's CROSSTABS prints them,"
echo "# for the tables of analysis_reference.tsv."
echo "# Written by tests/data/pspp_reference.sh with $(pspp --version | head -n 1)."
echo "# figure<TAB>case<TAB>name<TAB>value as printed<TAB>PSPP and the statistic's label"

grep '^table	' "$here/analysis_reference.tsv" | while IFS='	' read -r kind case counts; do
    {
        echo 'SET FORMAT=F12.6.'
        echo 'DATA LIST LIST /r c count.'
        echo 'BEGIN DATA.'
        echo "$counts" | awk -F';' '{
            for (i = 1; i <= NF; i++) { n = split($i, cell, ","); for (j = 1; j <= n; j++) print i, j, cell[j] }
        }'
        echo 'END DATA.'
        echo 'WEIGHT BY count.'
        echo 'CROSSTABS /TABLES=r BY c /STATISTICS=ALL.'
    } > "$work/case.sps"
    pspp -O format=csv -o "$work/case.csv" "$work/case.sps" > /dev/null
    # Reads PSPP's tables as CSV: a "Table: TITLE" line, a line of column
    # headings whose leading empty fields stand over the row labels, then
    # the rows up to an empty line.
    awk -v case="$case" '
        BEGIN { FS = "\t"; number = "^-?[0-9]*[.]?[0-9]+$" }
        FNR == NR { name[$1] = $2; next }
        function split_csv(line, field,    n, quoted, ch, k, text) {
            n = 1; text = ""; quoted = 0
            for (k = 1; k <= length(line); k++) {
                ch = substr(line, k, 1)
                if (quoted) {
                    if (ch == "\"" && substr(line, k + 1, 1) == "\"") { text = text ch; k++ }
                    else if (ch == "\"") quoted = 0
                    else text = text ch
                } else if (ch == "\"") quoted = 1
                else if (ch == ",") { field[n++] = text; text = "" }
                else text = text ch
            }
            field[n] = text
            return n
        }
        /^Table: / { title = substr($0, 8); heading = 1; next }
        /^$/ { title = ""; next }
        title == "" { next }
        {
            n = split_csv($0, field)
            if (heading) {
                heading = 0; labels = 0
                for (k = 1; k <= n && field[k] == ""; k++) labels++
                for (k = 1; k <= n; k++) column[k] = field[k]
                for (k = 1; k <= labels; k++) label[k] = ""
                next
            }
            for (k = 1; k <= labels; k++) {
                if (field[k] != "") { label[k] = field[k]; for (m = k + 1; m <= labels; m++) label[m] = "" }
            }
            row = title ":"
            for (k = 1; k <= labels; k++) if (label[k] != "") row = row (row ~ /:$/ ? " " : ", ") label[k]
            # Where T is not a number (+Infinity, NaN: ASE0 is 0) PSPP still
            # prints a significance, which Tabulon leaves out with z.
            finite = 1
            for (k = labels + 1; k <= n; k++)
                if (column[k] == "Approx. T" && field[k] != "" && field[k] !~ number) finite = 0
            for (k = labels + 1; k <= n; k++) {
                key = row ", " column[k]
                if ((key in name) && field[k] ~ number && (finite || column[k] != "Approx. Sig."))
                    printf "figure\t%s\t%s\t%s\tPSPP CROSSTABS: %s\n", case, name[key], field[k], key
            }
        }
    ' "$work/mapping.tsv" "$work/case.csv"
done
