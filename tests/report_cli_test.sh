#!/usr/bin/env bash
# tabulon-report end to end, as a user or a script runs it:
#   report_cli_test.sh PROGRAM VERSION MANUAL
# bad inputs (exit 2, one line on standard error naming line and cell,
# nothing on standard output, in every format), tables whose statistics
# are undefined (exit 1), a good table in each format (the JSON checked by
# jq and python3), help, version and options, a seeded Monte Carlo run of
# Fisher's test, and the ways of computing it.
set -uo pipefail

program=$1
version=$2
manual=$3  # the built manual page, gzipped: its list of the figures' names
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

for tool in jq python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh --tests installs it)"; exit 1; }
done

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the program with the given arguments on $work/in; sets status.
run() {
    "$program" "$@" <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
}

# expect_error NAME STATUS MESSAGE [ARGUMENTS...]: the run ends with STATUS,
# writes nothing on standard output and one line on standard error that
# holds "tabulon-report: MESSAGE".
expect_error() {
    local name=$1 want=$2 message=$3
    shift 3
    run "$@"
    [ "$status" = "$want" ] || fail "$name: exit status $status, not $want"
    [ ! -s "$work/out" ] || fail "$name: wrote on standard output: $(head -c 200 "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: standard error is not one line: $(cat "$work/err")"
    grep -qF -- "tabulon-report: $message" "$work/err" || fail "$name: standard error is '$(cat "$work/err")', without '$message'"
}

# Bad input on standard input: name, input (printf %b), the error; the
# JSON report too prints nothing of it.
while IFS='|' read -r name input message; do
    printf '%b' "$input" >"$work/in"
    expect_error "$name" 2 "$message"
    expect_error "$name, json" 2 "$message" --format json
done <<'EOF_CASES'
text|1 2\n3 x\n|Line 2, cell 2: "x" is not a count of 0 to 2147483647.
negative|1 -4\n3 4\n|Line 1, cell 2: "-4" is not a count of 0 to 2147483647.
thousands in tab-separated counts|1,500\t2\n3,250\t4\n|Line 1, cell 1: "1,500" is not a count: counts are written without thousands separators or decimals.
fraction|1 2\n3 4.5\n|Line 2, cell 2: "4.5" is not a count: counts are written without thousands separators or decimals.
beyond 2^31 - 1|1 2\n3 2147483648\n|Line 2, cell 2: "2147483648" is not a count of 0 to 2147483647.
empty cell|1,,2\n3,4,5\n|Line 1, cell 2 is empty: every cell needs a count of 0 to 2147483647.
ragged rows|# counts\n1 2 3\n4 5\n|Line 3, cell 3 is missing: the first row has 3 cells.
a long row|1 2\n3 4 5\n|Line 2, cell 3 is one too many: the first row has 2 cells.
51 columns|1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51\n|Line 1, cell 51 is one too many: a table has at most 50 columns.
51 rows|1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n1 2\n|Line 51 is one row too many: a table has at most 50 rows.
one row|1 2\n|Line 1 holds the only row: a table has at least 2 rows.
one column|1\n2\n|Line 1, cell 2 is missing: a table has at least 2 columns.
empty input||The input holds no counts.
only comments|# nothing here\n\n|The input holds no counts.
binary|\x7fELF\x02\x01\x01\x00\x00\x00\n\x00\x01|Line 1 holds a NUL byte, which no text does: the input is not a text file of counts or records.
UTF-16|\xff\xfe1\x00 \x002\x00\n\x003\x00 \x004\x00\n\x00|The text looks like UTF-16: save it as UTF-8 (a spreadsheet's "CSV UTF-8") and read it again.
NUL in a count|1 2\n3 4\x00\n|Line 2 holds a NUL byte, which no text does: the input is not a text file of counts or records.
a typo in a column of counts|1 2 3\n4 5 6\nx 7 8\n|Line 3, cell 1: "x" is not a count of 0 to 2147483647.
superscript digit|2 \xc2\xb9\n3 4\n|Line 1, cell 2: "¹" is not a count of 0 to 2147483647.
a quote left open|,Yes,No\nA,1,"2\nB,3,4\n|Line 2, cell 3: the quote opened here is never closed.
text after a quote|"1"2,3\n4,5\n|Line 1, cell 1: "2" follows the closing quote; a quote inside a quoted field is written as two.
a label among counts|,Yes,No\nA,1,2\nB,x,4\n|Line 3, cell 2: "x" is not a count of 0 to 2147483647.
labels for too few columns|,Yes\nA,1,2,3\nB,4,5,6\n|Line 1 holds 1 column labels for 3 columns of counts.
EOF_CASES

# Files: named in the message; missing, a folder, huge, endless.
printf '1 2\n3 x\n' >"$work/bad.csv"
: >"$work/in"
expect_error "named file" 2 "$work/bad.csv: Line 2, cell 2: \"x\" is not a count of 0 to 2147483647." "$work/bad.csv"
expect_error "missing file" 2 "Cannot open $work/none.txt: No such file or directory." "$work/none.txt"
expect_error "folder" 2 "Cannot read $work: Is a directory." "$work"
{ printf '1 2\n3 4\n'; yes '# a comment line of the huge file' | head -c 3000000; } >"$work/huge.txt"
expect_error "huge file" 2 "$work/huge.txt: Line 30843: the input goes on past 1048576 bytes, more than a table can need." "$work/huge.txt"
# An endless input ends the program as soon as the limit is passed.
timeout 60 bash -c 'yes "# comment" | "$1" >/dev/null 2>&1; exit $?' _ "$program"
status=$?
[ "$status" = 2 ] || fail "endless input: exit status $status, not 2 (124: still reading after 60 s)"

# Options.
printf '1 2\n3 4\n' >"$work/in"
expect_error "unknown option" 2 "Unknown option --colour. Try tabulon-report --help." --colour
expect_error "unknown format" 2 "Unknown format \"xml\": use text, tsv or json. Try tabulon-report --help." --format xml
expect_error "format without value" 2 "The option --format needs a value: text, tsv or json." --format
expect_error "two files" 2 "Only one table can be read: b is one file too many." a b
run --help
[ "$status" = 0 ] && [ ! -s "$work/err" ] && head -1 "$work/out" | grep -qx 'Usage: tabulon-report \[--format text|tsv|json\] \[FILE|-\]' ||
    fail "--help: exit $status, '$(head -1 "$work/out")' $(cat "$work/err")"
run --version
[ "$status" = 0 ] && [ ! -s "$work/err" ] && [ "$(cat "$work/out")" = "tabulon-report $version" ] ||
    fail "--version: exit $status, '$(cat "$work/out")' $(cat "$work/err")"
grep -q -- '--version' < <("$program" --help) || fail "--help does not name --version"

# A write error fails, the help's too: exit 2 and one line that says so.
if [ -w /dev/full ]; then
    printf '1 2\n3 4\n' >"$work/in"
    for arguments in "--help" "--version" "--format tsv"; do
        # shellcheck disable=SC2086 # the arguments are words
        "$program" $arguments <"$work/in" >/dev/full 2>"$work/err"
        status=$?
        [ "$status" = 2 ] && grep -qE '^tabulon-report: Cannot write the (help|version|report): No space left on device\.$' "$work/err" ||
            fail "$arguments to a full disk: exit $status, '$(cat "$work/err")'"
    done
fi

# Undefined statistics: exit 1, the sentence.
printf '5 5\n0 0\n1 2\n' >"$work/in"
expect_error "zero row" 1 "Row 2 has no counts, so chi-square is undefined. Fill in or remove that row."
printf '0 5\r\n0 5\r\n' >"$work/in"
expect_error "zero column" 1 "Column 1 has no counts, so chi-square is undefined. Fill in or remove that column." -
# The JSON report is printed all the same, with the sentence in it.
printf '5 5\n0 0\n' >"$work/in"
run --format json
[ "$status" = 1 ] || fail "json of a zero row: exit status $status, not 1"
grep -qxF "tabulon-report: Row 2 has no counts, so chi-square is undefined. Fill in or remove that row." "$work/err" ||
    fail "json of a zero row: standard error is '$(cat "$work/err")'"
jq -e '(keys_unsorted == ["rows", "columns", "counts", "undefined"]) and .rows == 2 and .columns == 2
    and .counts == [[5, 5], [0, 0]]
    and .undefined == "Row 2 has no counts, so chi-square is undefined. Fill in or remove that row."' \
    "$work/out" >/dev/null || fail "json of a zero row: $(cat "$work/out")"

# A good table, in a file with CR LF and a comment, in both formats.
printf '# exposure by outcome\r\n10,20\r\n30,40\r\n' >"$work/table.csv"
: >"$work/in"
run "$work/table.csv"
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "text report: exit $status, $(cat "$work/err")"
for line in "Observed counts" "Pearson chi-square               0.794   df = 1    p = .3730" \
    "Cramer's V                        .089" "Cramer's V, bias-adjusted         .000   95% CI .000 to .285" \
    "Contingency coefficient           .089" \
    "Cohen's kappa                    -.087   ASE .095   95% CI -.274 to .100"; do
    grep -qxF -- "$line" "$work/out" || fail "text report lacks the line '$line'"
done

run --format=tsv "$work/table.csv"
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "tsv report: exit $status, $(cat "$work/err")"
# Every name the manual lists, in its order, that applies to this 2 x 2
# table: not those of a Monte Carlo estimate nor of larger square tables, and
# the number needed to treat's interval in its form through infinity only.
names=$(zcat "$manual" | awk '/^\.na/ { on = 1 } /^\.ad/ { on = 0 }
    on && /^(for|once|when) / { scope = $0 }
    on && /^\.B[RI] \\%/ {
        name = $2; sub(/^\\%/, "", name)
        if (scope ~ /Monte Carlo|larger than 2 x 2/ || name ~ /^nnt_ci_/) next
        if ($3 == "R") { for (r = 1; r <= 2; ++r) for (c = 1; c <= 2; ++c) print name r "_" c }
        else print name
    }')
[ "$(echo $names | wc -w)" -gt 100 ] || fail "the manual's list of names is not read: $names"
[ "$(cut -f1 "$work/out" | tr '\n' ' ')" = "$(echo $names) " ] || fail "tsv names: $(cut -f1 "$work/out" | tr '\n' ' ')"
awk -F'\t' 'NF != 2 { exit 1 }' "$work/out" || fail "a tsv line is not name<TAB>value"
grep -qx $'fisher_method\texact' "$work/out" || fail "tsv: Fisher's test of a small table is not exact"
# R: chisq.test(x, correct = FALSE)$p.value and fisher.test(x)$p.value for x = rbind(c(10, 20), c(30, 40)).
while read -r name reference; do
    value=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' "$work/out")
    awk -v v="$value" -v r="$reference" 'BEGIN { d = v - r; exit !(d <= 1e-10 * r && -d <= 1e-10 * r) }' ||
        fail "tsv $name is '$value', R gives $reference"
done <<'EOF_VALUES'
pearson_p 0.3729984836134872
fisher_p 0.50447576985162823
EOF_VALUES
sed -n '/^pearson_chi2/p' "$work/out" | grep -qx $'pearson_chi2\t0.79365079365079361' || fail "tsv numbers are not given to 17 digits"

# The same table from standard input, by "-" and by no name, gives the same report.
cp "$work/table.csv" "$work/in"
cp "$work/out" "$work/from_file"
run --format tsv -
cmp -s "$work/out" "$work/from_file" || fail "tsv from standard input ('-') differs from the file's"
run --format tsv
cmp -s "$work/out" "$work/from_file" || fail "tsv from standard input differs from the file's"

# The JSON report: valid for jq and Python, the table's size and counts
# first, then the tsv report's names in its order with its values.
run --format json "$work/table.csv"
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "json report: exit $status, $(cat "$work/err")"
python3 -m json.tool "$work/out" >/dev/null 2>"$work/err" || fail "python3 -m json.tool: $(cat "$work/err")"
keys=$(jq -r 'keys_unsorted[]' "$work/out" | tr '\n' ' ') || fail "jq cannot read the json report"
[ "$keys" = "rows columns counts $(cut -f1 "$work/from_file" | tr '\n' ' ')" ] || fail "json keys: $keys"
jq -e '.rows == 2 and .columns == 2 and .counts == [[10, 20], [30, 40]] and .pearson_df == 1
    and .pearson_chi2 == 0.79365079365079361 and .fisher_method == "exact"' "$work/out" >/dev/null ||
    fail "json values: $(head -c 400 "$work/out")"
[ "$(jq -r .summary "$work/out")" = "$(sed -n 's/^summary\t//p' "$work/from_file")" ] ||
    fail "json summary: $(jq -r .summary "$work/out")"

# Labelled and quoted tables: the figures of the counts alone, the labels
# heading the text report's grids and first in the tsv report. Blanks
# separate cells, so a label with blanks in it is quoted.
# name|input|the text report's line of row 1 of the observed counts|tsv label lines
while IFS='|' read -r name input row1 labels; do
    printf '%b' "$input" >"$work/in"
    run --format tsv
    [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "$name: exit $status, $(cat "$work/err")"
    grep -qx $'pearson_chi2\t0.79365079365079361' "$work/out" || fail "$name: the figures are not those of the counts"
    [ "$(grep '_label_' "$work/out" | tr '\t\n' '=;')" = "$labels" ] || fail "$name: tsv labels $(grep '_label_' "$work/out" | tr '\t\n' '=;')"
    [ -z "$labels" ] || [ "$(head -1 "$work/out" | cut -f1)" != summary ] || fail "$name: tsv labels are not first"
    run
    sed -n '/^Observed counts$/{n;n;p;q}' "$work/out" | grep -qxF -- "$row1" ||
        fail "$name: text row 1 is '$(sed -n '/^Observed counts$/{n;n;p;q}' "$work/out")'"
done <<'EOF_LABELLED'
plain|10 20\n30 40\n|Row 1       10      20      30|
both, empty top-left|,Yes,No\nExposed,10,20\n"Not exposed",30,40\n|Exposed          10      20      30|row_label_1=Exposed;row_label_2=Not exposed;column_label_1=Yes;column_label_2=No;
quoted|"","Yes, often","No"\r\n"Exposed","10","20"\r\n"Not ""exposed""",30,40\r\n|Exposed                10          20          30|row_label_1=Exposed;row_label_2=Not "exposed";column_label_1=Yes, often;column_label_2=No;
header one shorter|Yes No\nExposed 10 20\nOther 30 40\n|Exposed      10      20      30|row_label_1=Exposed;row_label_2=Other;column_label_1=Yes;column_label_2=No;
row labels only|A;10;20\nB;30;40\n|A           10      20      30|row_label_1=A;row_label_2=B;
long label cut|,Yes,No\n"A label much longer than twenty",10,20\nB,30,40\n|A label much long...      10      20      30|row_label_1=A label much longer than twenty;row_label_2=B;column_label_1=Yes;column_label_2=No;
line end in a label|,"Yes,\nsure",No\nA,10,20\nB,30,40\n|A              10         20         30|row_label_1=A;row_label_2=B;column_label_1=Yes, sure;column_label_2=No;
EOF_LABELLED
# Its own readable report reads back as the table it reports, labels and
# all, and so does the main window's Copy Results.
for input in '10 20\n30 40\n' ',Yes,"No, never"\nExposed,10,20\n"Not exposed",30,40\n'; do
    printf '%b' "$input" >"$work/in"
    run
    cp "$work/out" "$work/in"
    cp "$work/out" "$work/first"
    run
    [ "$status" = 0 ] && cmp -s "$work/out" "$work/first" ||
        fail "the report of '$input' read back: exit $status, $(diff "$work/first" "$work/out" | head -5) $(cat "$work/err")"
done
# So does the report of records whose categories are numbers, with the
# cases it left out.
printf 'age,group\n18,1\n30,2\n18,2\n,1\n30,1\n18,1\n' >"$work/in"
run --records --fisher off
cp "$work/out" "$work/in"
cp "$work/out" "$work/first"
run --fisher off
[ "$status" = 0 ] && cmp -s "$work/out" "$work/first" && grep -qx "Cases left out for a missing category: 1" "$work/out" ||
    fail "a report of records read back: exit $status, $(diff "$work/first" "$work/out" | head -5) $(cat "$work/err")"
printf '10\t20\n30\t40\n\nChi-square = .794  (df = 1, p = .3730)\nContingency coefficient = .089\nPhi coefficient = .089\nKappa = -.087\n' >"$work/in"
run --format tsv
[ "$status" = 0 ] && grep -qx $'pearson_chi2\t0.79365079365079361' "$work/out" ||
    fail "Copy Results read: exit $status, $(cat "$work/err")"

# In JSON the labels follow the counts, each as read, escaped.
printf ',"Yes,\nsure","Say ""no"""\nJ\xc3\xa1,10,20\nB,30,40\n' >"$work/in"
run --format json
python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
keys = list(d)
assert keys[:9] == ["rows", "columns", "counts", "row_label_1", "row_label_2", "column_label_1", "column_label_2", "summary", "pearson_chi2"], keys
assert [d["row_label_1"], d["row_label_2"], d["column_label_1"], d["column_label_2"]] == ["J\u00e1", "B", "Yes,\nsure", "Say \"no\""]
assert d["counts"] == [[10, 20], [30, 40]] and d["pearson_chi2"] == 0.79365079365079361' "$work/out" 2>"$work/err" ||
    fail "json labels: $(cat "$work/err")"

# Tables beyond the grid: more rows and columns, larger counts. R's values:
#   chisq.test(x, correct = FALSE)$statistic and $p.value, fisher.test(x)$p.value.
# name|input (printf %b)|arguments|name=value pairs of the tsv report
while IFS='|' read -r name input arguments values; do
    printf '%b' "$input" >"$work/in"
    # shellcheck disable=SC2086 # the arguments are words
    run --format tsv $arguments
    [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "$name: exit $status, $(cat "$work/err")"
    for pair in $values; do
        value=$(awk -F'\t' -v n="${pair%%=*}" '$1 == n { print $2 }' "$work/out")
        case $pair in
        *=[a-z]*) [ "$value" = "${pair#*=}" ] || fail "$name: ${pair%%=*} is '$value', not '${pair#*=}'" ;;
        *) awk -v v="$value" -v r="${pair#*=}" 'BEGIN { d = v - r; exit !(v != "" && d <= 1e-9 * r && -d <= 1e-9 * r) }' ||
            fail "$name: ${pair%%=*} is '$value', R gives ${pair#*=}" ;;
        esac
    done
done <<EOF_CASES
11 x 11|$(for i in $(seq 11); do for j in $(seq 11); do printf '%d ' $(((i * j) % 7 + 1)); done; printf '\\n'; done)|--samples 2000|pearson_chi2=64.581304439659306 pearson_p=0.99769612853265577 cramers_v=0.11772276339513152 fisher_method=monte-carlo
a count of 123456|123456 9876\n120000 10000\n||pearson_chi2=7.6742041028500561 pearson_p=0.0056015794705100421 fisher_p=0.0056639889469547525 fisher_method=exact
120,000 cases|60 59940\n30 59970\n||pearson_chi2=10.007505629221916 pearson_p=0.001559035348355558 fisher_p=0.0020523906637578502
counts of 2^31 - 1|2147483647 1000 1000\n1000 2147483647 1000\n1000 1000 2147483647\n|--fisher off|pearson_chi2=12884877882.025146 cramers_v=0.99999860301743848
2^31 cases, one apart (p is 1/2^31)|2147483647 0\n0 1\n||fisher_p=4.6566128730773926e-10 fisher_method=exact
the same, Monte Carlo asked for|2147483647 0\n0 1\n|--fisher monte-carlo|fisher_p=4.6566128730773926e-10 fisher_method=exact
3.4 million cases in one row (tests/data/fisher_large_reference.tsv)|1000000 1500000 900000\n3 1 4\n2 5 0\n||fisher_p=0.11412258256391768 fisher_method=exact
EOF_CASES
# A 50 x 50 table of counts up to 2^31 - 1: every figure a number, in valid
# JSON, and Fisher's test left out with the reason in the text report (every
# row and column large: far too many tables with its margins).
for i in $(seq 50); do for j in $(seq 50); do
    if [ "$i" = "$j" ]; then printf '2147483647 '; else printf '%d ' $(((i * j) % 97 + 1)); fi
done; echo; done >"$work/fifty.txt"
run "$work/fifty.txt"
[ "$status" = 0 ] || fail "50 x 50: exit $status, $(cat "$work/err")"
grep -qE "^Fisher's exact test +not computed \(more than 1,000,000 cases and too many tables with these margins for the exact test\)$" "$work/out" ||
    fail "50 x 50: $(grep "^Fisher" "$work/out")"
! grep -qiw 'nan' "$work/out" || fail "50 x 50: not-a-number in the report"
run --format json "$work/fifty.txt"
python3 -c 'import json, sys, math
d = json.load(open(sys.argv[1]))
assert d["rows"] == 50 and d["columns"] == 50 and d["counts"][49][49] == 2147483647
assert all(not isinstance(v, float) or math.isfinite(v) for v in d.values())
assert not any(k.startswith("fisher_") for k in d)' "$work/out" 2>"$work/err" || fail "50 x 50 json: $(cat "$work/err")"

# An infinite estimate reads back as a number in the tsv report, and as a
# word in the text. R: fisher.test(rbind(c(5, 0), c(0, 7)))$estimate is Inf.
printf '5 0\n0 7\n' >"$work/in"
run --format tsv
grep -qx $'or_conditional\tinf' "$work/out" || fail "tsv: the infinite odds ratio is '$(grep '^or_conditional	' "$work/out")'"
run --format json
jq -e '.or_conditional == "inf" and .or_conditional_ci_high == "inf" and .or_conditional_ci_low > 3' "$work/out" >/dev/null ||
    fail "json: the infinite odds ratio is '$(grep '"or_conditional' "$work/out")'"
run
grep -qxF "Odds ratio, conditional MLE   infinity   95% CI 3.388 to infinity (exact)" "$work/out" ||
    fail "text: the infinite odds ratio is '$(grep '^Odds ratio, cond' "$work/out")'"

# A table too large for the exact enumeration: Fisher's test by Monte Carlo,
# seeded, so two runs print the same report. R's own estimate,
#   {set.seed(1); fisher.test(x, simulate.p.value = TRUE, B = 1e6)$p.value} = 0.55806044193955806,
# lies within its 99% interval. (R's exact fisher.test gives 0.354 here, which
# its simulation does not bear out.)
printf '1 4 2 5 3 1\n3 1 4 2 5 3\n5 3 1 4 2 5\n2 5 3 1 4 2\n4 2 5 3 1 4\n1 4 2 5 3 1\n' >"$work/in"
run --format tsv
cp "$work/out" "$work/first"
run --format tsv
cmp -s "$work/out" "$work/first" || fail "two Monte Carlo runs differ"
grep -qx $'fisher_method\tmonte-carlo' "$work/out" || fail "Fisher's test of a 6 x 6 table is not by Monte Carlo"
awk -F'\t' '{ v[$1] = $2 } END { r = 0.55806044193955806
    exit !(v["fisher_p_low"] <= v["fisher_p"] && v["fisher_p"] <= v["fisher_p_high"] && v["fisher_p_low"] <= r && r <= v["fisher_p_high"]) }' \
    "$work/out" || fail "Monte Carlo p and interval: $(grep fisher_p "$work/out" | tr '\n' ' ')"
[ "$(grep -c '^fisher_p' "$work/out")" = 3 ] || fail "Monte Carlo tsv lacks fisher_p_low or fisher_p_high"

# Fisher's test as chosen, in each mode: how the tsv report gives it (no
# line at all when off). The 6 x 6 table above is beyond the default work
# limit and its exact enumeration takes far longer than 0.05 s.
cp "$work/in" "$work/six.txt"
printf '3 1 2\n1 3 2\n2 2 3\n' >"$work/small.txt"
: >"$work/in"
while IFS='|' read -r name file method arguments; do
    # shellcheck disable=SC2086 # the arguments are words
    run --format tsv $arguments "$work/$file"
    [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "$name: exit $status, standard error '$(cat "$work/err")'"
    got=$(awk -F'\t' '$1 == "fisher_method" { print $2 }' "$work/out")
    [ "$got" = "$method" ] || fail "$name: fisher_method is '$got', not '$method'"
    [ -n "$method" ] || ! grep -q '^fisher_' "$work/out" || fail "$name: a fisher line with --fisher off"
done <<'EOF_CASES'
auto, small|small.txt|exact|--fisher auto
auto, past the work limit|six.txt|monte-carlo|--fisher=auto --samples 2000
exact|small.txt|exact|--fisher exact
exact, within its time limit|small.txt|exact|--fisher exact --time-limit 600
exact, past its time limit|six.txt|monte-carlo|--fisher exact --time-limit 0.05 --samples 2000
monte-carlo|small.txt|monte-carlo|--fisher monte-carlo --samples 2000 --seed 1
off|small.txt||--fisher off
EOF_CASES
run --fisher off --format json "$work/small.txt"
jq -e 'has("pearson_p") and (keys | map(select(startswith("fisher_"))) == [])' "$work/out" >/dev/null ||
    fail "json with --fisher off: $(jq -c 'keys' "$work/out")"
run --fisher off "$work/small.txt"
grep -qE "^Fisher's exact test +not computed$" "$work/out" || fail "text with --fisher off: $(grep "^Fisher" "$work/out")"

# The readable report says how many tables, and why p is an estimate when
# the exact test ran out of time; standard error, not a terminal, stays empty.
run --fisher exact --time-limit .05 --samples 2500 "$work/six.txt"
grep -qE '^  Monte Carlo estimate from 2,500 random tables; 99% CI .* \(exact test past its time limit\)$' "$work/out" ||
    fail "text past the time limit: $(grep -A1 "^Fisher's exact" "$work/out")"
[ ! -s "$work/err" ] || fail "progress written where standard error is no terminal: $(cat "$work/err")"
# On a terminal a test over a second shows its progress, then clears it.
if command -v script >/dev/null; then
    script -qec "'$program' --fisher exact --time-limit 1.2 --samples 1000 '$work/six.txt' 2>&1 >/dev/null" /dev/null >"$work/tty"
    grep -qF "Fisher's exact test: 100%" "$work/tty" && [ "$(tail -c 1 "$work/tty")" = $'\r' ] ||
        fail "no progress line on a terminal: $(od -c "$work/tty" | head -5)"
fi

# A seed gives the same estimate each run; another seed another.
for seed in 7 7 8; do
    run --format tsv --fisher monte-carlo --samples 5000 --seed "$seed" "$work/six.txt"
    awk -F'\t' '$1 == "fisher_p" { print $2 }' "$work/out" >>"$work/seeded"
done
[ "$(sed -n 1p "$work/seeded")" = "$(sed -n 2p "$work/seeded")" ] && [ "$(sed -n 1p "$work/seeded")" != "$(sed -n 3p "$work/seeded")" ] ||
    fail "seeded estimates: $(tr '\n' ' ' <"$work/seeded")"
# ... and on any number of threads.
for threads in 1 3; do
    run --format tsv --fisher monte-carlo --samples 20000 --seed 7 --threads "$threads" "$work/six.txt"
    [ "$status" = 0 ] || fail "--threads $threads: exit $status, $(cat "$work/err")"
    awk -F'\t' '$1 == "fisher_p" { print $2 }' "$work/out" >>"$work/threaded"
done
[ "$(sort -u "$work/threaded" | wc -l)" = 1 ] && [ -s "$work/threaded" ] ||
    fail "seed 7 on 1 and 3 threads: $(tr '\n' ' ' <"$work/threaded")"

# Bad values and combinations: exit 2, one line, nothing on standard output.
cp "$work/small.txt" "$work/in"
while IFS='|' read -r message arguments; do
    # shellcheck disable=SC2086
    expect_error "$arguments" 2 "$message Try tabulon-report --help." $arguments
done <<'EOF_CASES'
Unknown way of computing Fisher's exact test "fast": use auto, exact, monte-carlo or off.|--fisher fast
The option --fisher needs a value: auto, exact, monte-carlo or off.|--fisher
The value "0" of --samples is not a number of random tables from 1 to 1000000000.|--samples 0
The value "1000000001" of --samples is not a number of random tables from 1 to 1000000000.|--samples 1000000001
The value "-5" of --samples is not a number of random tables from 1 to 1000000000.|--samples=-5
The value "1e6" of --samples is not a number of random tables from 1 to 1000000000.|--samples 1e6
The value "18446744073709551616" of --seed is not a whole number from 0 to 18446744073709551615.|--seed 18446744073709551616
The value "+3" of --seed is not a whole number from 0 to 18446744073709551615.|--seed +3
The value "0" of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 0
The value "0.0004" of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 0.0004
The value "86400.5" of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 86400.5
The value "2." of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 2.
The value "5s" of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 5s
The option --time-limit limits the exact test: use it with --fisher exact or auto.|--fisher monte-carlo --time-limit 5
The options --samples and --seed set the Monte Carlo estimate, which --fisher off leaves out.|--seed 3 --fisher off
The options --samples and --seed set the Monte Carlo estimate, which --fisher exact draws only past --time-limit.|--fisher exact --samples 100
The options --samples and --seed set the Monte Carlo estimate, which --fisher exact draws only past --time-limit.|--seed 3 --fisher exact
The option --threads sets the threads of the Monte Carlo estimate, which --fisher off leaves out.|--fisher off --threads 2
The option --threads sets the threads of the Monte Carlo estimate, which --fisher exact draws only past --time-limit.|--threads 2 --fisher exact
The value "0" of --threads is not a number of threads from 1 to 256.|--threads 0
The value "257" of --threads is not a number of threads from 1 to 256.|--threads 257
The value "1.5" of --threads is not a number of threads from 1 to 256.|--threads=1.5
The value "1e-3" of --time-limit is not a number of seconds from 0.001 to 86400, such as 5 or 0.5.|--time-limit 1e-3
EOF_CASES
# The smallest time limit, and the estimate's options once a time limit may
# call for one, are taken.
for arguments in "--time-limit 0.001" "--fisher exact --time-limit 600 --samples 100 --seed 3 --threads 2"; do
    # shellcheck disable=SC2086
    run --format tsv $arguments
    [ "$status" = 0 ] || fail "$arguments: exit $status, $(cat "$work/err")"
done

# --records: one case per line, counted. Bad records and options, as above.
while IFS='|' read -r name input message arguments; do
    printf '%b' "$input" >"$work/in"
    # shellcheck disable=SC2086
    expect_error "records: $name" 2 "$message" --records $arguments
done <<'EOF_CASES'
three fields|Smoker,Yes\nNever,No,x\n|Line 2 holds 3 fields, not 2: a case is its column category (Variable #1) and its row category (Variable #2).|
a name missing|smoking,cough\nSmoker,Yes\n|Line 1: the header has no column "age".|--columns age,cough
not a number|1,2\n2,1\n1,1\nthree,2\n|Line 4, field 1: "three" is not a number, which the numeric order needs.|--order numeric
one column category|a,x\na,y\na,x\n|The cases give only 1 column category, "a": a table has at least 2 columns.|--format json
EOF_CASES
printf '1 2\n3 4\n' >"$work/in"
while IFS='|' read -r message arguments; do
    # shellcheck disable=SC2086
    expect_error "$arguments" 2 "$message Try tabulon-report --help." $arguments
done <<'EOF_CASES'
The option --header reads records: use it with --records.|--header
The option --columns reads records: use it with --records.|--columns a,b
The option --order reads records: use it with --records.|--order sorted
Unknown order "size": use first, sorted or numeric.|--records --order size
The value "a" of --columns is not two column names of the header, such as smoking,outcome.|--records --columns a
The value "a,a" of --columns is not two column names of the header, such as smoking,outcome.|--records --columns a,a
The option --records takes no value.|--records=yes
The option --columns picks columns by the names of the header, which --no-header denies.|--records --no-header --columns a,b
The option --weight reads records: use it with --records.|--weight n
The option --weight picks a column by the names of the header, which --no-header denies.|--records --no-header --weight n
The column "n" cannot be both a variable (--columns) and the weight (--weight).|--records --columns n,b --weight n
The value "a,b" of --weight is not one column name of the header, such as n.|--records --weight a,b
EOF_CASES
# Of --header and --no-header the last counts: the first line is a case
# with --header --no-header, the names with --no-header --header.
printf 'x,y\na,b\nc,d\na,d\n' >"$work/in"
run --records --format tsv --fisher off --header --no-header
[ "$status" = 0 ] && grep -qx $'column_label_1\tx' "$work/out" || fail "--header --no-header: exit $status, $(head -3 "$work/out") $(cat "$work/err")"
run --records --format tsv --fisher off --no-header --header
[ "$status" = 0 ] && grep -qx $'column_label_1\ta' "$work/out" || fail "--no-header --header: exit $status, $(head -3 "$work/out") $(cat "$work/err")"
# One too many categories: the first past the table's columns, on its line.
awk 'BEGIN { for (i = 1; i <= 60; ++i) print "c" i "," (i % 2 ? "Yes" : "No") }' >"$work/in"
run --records
[ "$status" = 2 ] && [ ! -s "$work/out" ] && grep -qE '^tabulon-report: Line [0-9]+, field 1: "c[0-9]+" is one column category too many: a table has at most [0-9]+ columns\.$' "$work/err" ||
    fail "records, too many categories: exit $status, $(cat "$work/err")"

# A CSV with four columns, two picked, a quoted category, missing ones, far
# past a table file's byte limit: counted, and the json report read back.
{
    echo 'id,cough,age,smoking'
    awk 'BEGIN { for (i = 0; i < 60000; ++i) print i ",Yes," 20 + i % 50 ",\"Smoker, daily\""
                 for (i = 0; i < 40000; ++i) print i "," (i % 4 ? "No" : "Yes") ",33,Never" }'
    printf '7,,40,Never\n8,No,41,\n9,No,42," "\n'
} >"$work/cases.csv"
: >"$work/in"
run --records --columns smoking,cough --format json --fisher off "$work/cases.csv"
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "records json: exit $status, $(cat "$work/err")"
jq -e '.rows == 2 and .columns == 2 and .counts == [[60000, 10000], [0, 30000]]
    and .row_label_1 == "Yes" and .row_label_2 == "No"
    and .column_label_1 == "Smoker, daily" and .column_label_2 == "Never"
    and .cases_left_out == 3 and (keys_unsorted | index("cases_left_out")) == 7' "$work/out" >/dev/null ||
    fail "records json: $(head -c 600 "$work/out")"
run --records --columns smoking,cough --order sorted --format tsv --fisher off "$work/cases.csv"
[ "$(head -5 "$work/out" | tr '\t\n' '= ')" = "row_label_1=No row_label_2=Yes column_label_1=Never column_label_2=Smoker, daily cases_left_out=3 " ] ||
    fail "records tsv: $(head -5 "$work/out" | tr '\t\n' '= ')"
printf 'smoking,cough\nSmoker,Yes\nNever,No\nSmoker,No\n,No\nNever,Yes\nNever,No\n' >"$work/in"
run --records --fisher off
[ "$status" = 0 ] && grep -qx "Cases left out for a missing category: 1" "$work/out" && grep -q "^ *Smoker *Never *Total$" "$work/out" ||
    fail "records text: exit $status, $(head -12 "$work/out") $(cat "$work/err")"
# Counts made elsewhere (SELECT smoking, cough, COUNT(*) AS n ... GROUP BY
# smoking, cough), one line a cell: weighted, with weights left out for
# each reason, a weight of 0 whose category is then none, and fractions
# summed and rounded per cell (Smoker/Yes 11.5 is 12, Never/Yes 3.5 is 4:
# 40 cases weighted, 41 counted).
printf 'smoking,cough,n\nSmoker,Yes,10.25\nNever,No,20\nSmoker,No,5\nNever,Yes,3.5\nSmoker,Yes,1.25\nNever,,4\n' >"$work/in"
printf 'Never,No,-2\nNever,No,\nNever,No,many\nOther,No,0\n' >>"$work/in"
run --records --weight n --format tsv --fisher off
[ "$status" = 0 ] && [ "$(head -7 "$work/out" | tr '\t\n' '= ')" = "row_label_1=Yes row_label_2=No column_label_1=Smoker column_label_2=Never cases_left_out=7 cases_left_out_for_weight=3 weighted_total=40 " ] ||
    fail "weighted records tsv: exit $status, $(head -7 "$work/out" | tr '\t\n' '= ') $(cat "$work/err")"
run --records --weight n --format json --fisher off
[ "$status" = 0 ] && jq -e '.counts == [[12, 4], [5, 20]] and .cases_left_out == 7 and .cases_left_out_for_weight == 3
    and .weighted_total == 40' "$work/out" >/dev/null || fail "weighted records json: exit $status, $(head -c 400 "$work/out")"
run --records --weight n --fisher off
cp "$work/out" "$work/first"
[ "$status" = 0 ] && [ "$(sed -n 3,5p "$work/out")" = "Cases left out for a missing category: 4
Cases left out for a weight that is missing, negative or not a number: 3
Weighted cases before each cell was rounded to a whole count: 40" ] ||
    fail "weighted records text: exit $status, $(head -6 "$work/out") $(cat "$work/err")"
# ... and its readable report reads back as the same report.
cp "$work/out" "$work/in"
run --fisher off
[ "$status" = 0 ] && cmp -s "$work/out" "$work/first" ||
    fail "a weighted report read back: exit $status, $(diff "$work/first" "$work/out" | head -5) $(cat "$work/err")"
# A table file's report says nothing of cases left out.
printf '1 2\n3 4\n' >"$work/in"
run --format json
! grep -q cases_left_out "$work/out" || fail "a table of counts has cases_left_out"

# Data files of records, known by their name and first bytes: the variables
# named, weighed, a sheet chosen; what goes wrong names the file.
data=$(cd "$(dirname "$0")/data/datafiles" && pwd)
run --columns region,grade --weight wholew --format tsv --fisher off "$data/survey.sav"
[ "$status" = 0 ] && [ "$(head -8 "$work/out" | tr '\t\n' '= ')" = "row_label_1=Good row_label_2=b row_label_3=c column_label_1=North column_label_2=South column_label_3=East column_label_4=4.00 cases_left_out=50 " ] ||
    fail "an SPSS file: exit $status, $(head -8 "$work/out" | tr '\t\n' '= ') $(cat "$work/err")"
run --columns Region,Smoker --sheet Survey --fisher off "$data/survey.ods"
[ "$status" = 0 ] && grep -q "^ *East *North *South *West *Total$" "$work/out" ||
    fail "a spreadsheet's sheet: exit $status, $(head -8 "$work/out") $(cat "$work/err")"
while IFS='|' read -r name arguments message; do
    eval "set -- $arguments"
    run "$@"
    [ "$status" = 2 ] && [ "$(cat "$work/err")" = "tabulon-report: $message" ] ||
        fail "$name: exit $status, $(cat "$work/err")"
done <<EOF_DATA
no variables named|"$data/survey.dta"|$data/survey.dta: Name the table's two variables with --columns COLUMNS,ROWS; the file's are id, region (Region of residence), town (Town), grade (Grade), score, wholew (Whole weight), fracw (Fractional weight), negw, many (Sixty categories).
no such variable|--columns regoin,grade "$data/survey.sav"|$data/survey.sav: There is no variable named "regoin".
a sheet of no spreadsheet|--columns region,grade --sheet Survey "$data/survey.sav"|$data/survey.sav: The option --sheet picks a spreadsheet's sheet; SPSS files have none.
no such sheet|--columns Region,Smoker --sheet Nope "$data/survey.xlsx"|$data/survey.xlsx: The file has no sheet "Nope"; its sheets are "Notes", "Survey".
a sheet of a text|--sheet Survey "$work/counts.csv"|The option --sheet picks the sheet of a spreadsheet (.xlsx, .ods). Try tabulon-report --help.
EOF_DATA
head -c 3000 "$data/survey.sav" >"$work/cut.sav"
run --columns region,grade "$work/cut.sav"
[ "$status" = 2 ] && grep -q "cut.sav: The file cannot be read as SPSS data: it ends early or is damaged.$" "$work/err" ||
    fail "a damaged SPSS file: exit $status, $(cat "$work/err")"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "PASS"
