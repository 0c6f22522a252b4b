# The R side of bench/report_loop_vs_r.sh: chisq.test and vcd's assocstats
# on each table file named on the command line, in one session; prints the
# seconds the loop alone takes.
suppressMessages(library(vcd))
files <- commandArgs(trailingOnly = TRUE)
tables <- lapply(files, function(f) as.matrix(read.table(f)))
elapsed <- system.time(for (m in tables) {
    test <- suppressWarnings(chisq.test(m))
    measures <- assocstats(m)
})[["elapsed"]]
cat(elapsed, "\n")
