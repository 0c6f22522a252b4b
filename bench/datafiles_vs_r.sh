#!/usr/bin/env bash
# Counting data files into a table: tabulon-report beside R in one run,
#   bench/datafiles_vs_r.sh [PROGRAM] [RUNS]
# a 1,000,000-case SPSS .sav and Stata .dta (haven::read_sav / read_dta and
# table()) and a 200,000-row Excel .xlsx (readxl::read_excel and table()).
# PROGRAM: an optimised tabulon-report (the bench preset's); RUNS: times each
# is run, alternating (3). Needs R with haven and readxl, and python3 with
# openpyxl, installed by hand: reference tools, never dependencies. Prints
# every time, the medians and tabulon-report's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
start_timing_program "$@"

# Cases of a 5 x 7 table with some association, smoking coded 1 to 5 with
# value labels, outcome as text, and a whole weight.
Rscript -e '
    suppressMessages(library(haven)); set.seed(20261215); n <- 1e6
    s <- sample(1:5, n, replace = TRUE)
    o <- c("None", "Cough", "Bronchitis", "Asthma", "Emphysema", "Cancer", "Other")[(sample(0:6, n, replace = TRUE) + ifelse(runif(n) < 0.3, s, 0)) %% 7 + 1]
    d <- data.frame(smoking = labelled(s, c(Never = 1, Former = 2, Occasional = 3, Daily = 4, Heavy = 5)),
                    outcome = o, w = sample(1:3, n, replace = TRUE))
    write_sav(d, file.path(commandArgs(TRUE)[1], "cases.sav"))
    write_dta(d, file.path(commandArgs(TRUE)[1], "cases.dta"))' "$work"
/usr/bin/python3 - "$work/cases.xlsx" <<'PY'
import random, sys
import openpyxl
random.seed(20261215)
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Cases")
sheet.append(["smoking", "outcome", "w"])
outcomes = ["None", "Cough", "Bronchitis", "Asthma", "Emphysema", "Cancer", "Other"]
for _ in range(200000):
    s = random.randint(1, 5)
    sheet.append([s, outcomes[(random.randint(0, 6) + (s if random.random() < 0.3 else 0)) % 7], random.randint(1, 3)])
book.save(sys.argv[1])
PY
ls -l "$work" | awk 'NR > 1 { printf "%s %d KB\n", $NF, $5 / 1024 }'

r_count() {  # FILE READER: the weighted table R counts
    Rscript -e "suppressMessages({library(haven); library(readxl)})
        d <- $2(commandArgs(TRUE)[1]); t <- xtabs(d\$w ~ d\$outcome + as.numeric(d\$smoking)); invisible(t)" "$1"
}
for file in cases.sav cases.dta cases.xlsx; do
    case $file in
    *.sav) reader=read_sav ;;
    *.dta) reader=read_dta ;;
    *.xlsx) reader=read_excel ;;
    esac
    : >"$work/tabulon" >"$work/r"
    for ((run = 1; run <= runs; ++run)); do
        seconds "$program" --columns smoking,outcome --weight w --fisher off "$work/$file" >>"$work/tabulon"
        seconds r_count "$work/$file" "$reader" >>"$work/r"
    done
    printf '%-12s tabulon-report %s   median %s s\n' "$file" "$(paste -sd' ' "$work/tabulon")" "$(median <"$work/tabulon")"
    printf '%-12s R %-12s   %s   median %s s\n' "$file" "$reader" "$(paste -sd' ' "$work/r")" "$(median <"$work/r")"
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "$file: tabulon-report peak resident memory %M KiB" \
            "$program" --columns smoking,outcome --weight w --fisher off "$work/$file" >/dev/null
    fi
done
