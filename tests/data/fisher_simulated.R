# Writes fisher_simulated.tsv: R's Monte Carlo p (simulate.p.value) for tables
# where R's exact answer cannot be used, with the R call and seed that gave it,
# and which of the program's methods each line checks.
# Run by hand:
#   Rscript tests/data/fisher_simulated.R > tests/data/fisher_simulated.tsv
tables <- list(
  # Counts of 0 to 2 only: costs tie in large groups. R's exact fisher.test
  # gives 0.938957 here, which its own simulation does not bear out.
  list("7x7 ties", "exact", 7, c(1, 2, 0, 1, 2, 1, 0, 2, 0, 1, 2, 1, 0, 1, 0, 1, 2, 0, 1, 1, 2, 1, 1, 0, 2,
                        1, 0, 1, 2, 1, 0, 1, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 1, 0, 2, 1, 0, 1)),
  # fisher.test gives 0.481509 exactly here (workspace 2e6), which its own
  # simulation does not bear out either.
  list("4x8", "exact", 4, c(3, 5, 2, 4, 6, 1, 4, 2, 4, 2, 6, 3, 5, 2, 5, 3, 4, 2, 1, 6, 2, 6, 3, 5, 3, 5, 4, 1,
                           2, 3, 4, 2)),
  # 150 counts: fisher.test stops with a workspace error at its default.
  list("5x5 of 150 counts", "monteCarlo", 5, c(10, 8, 5, 4, 3, 8, 9, 6, 4, 3, 5, 6, 8, 6, 5, 4, 4, 6, 9, 7,
                                              3, 3, 5, 7, 12))
)
simulated <- 1e6
cat("# Two-sided p of Fisher's exact test by R's Monte Carlo (fisher.test with simulate.p.value, B tables),\n")
cat("# from R ", R.version$major, ".", R.version$minor, ", printed with sprintf(\"%.17g\"). Written by tests/data/fisher_simulated.R.\n", sep = "")
cat("name\tmethod\trows\tcols\tcounts\tp\tB\tcall\n")
for (t in tables) {
  name <- t[[1]]; method <- t[[2]]; nr <- t[[3]]; counts <- t[[4]]
  call <- sprintf("{set.seed(1); fisher.test(matrix(c(%s), nrow = %d, byrow = TRUE), simulate.p.value = TRUE, B = %g)$p.value}",
                  paste(counts, collapse = ", "), nr, simulated)
  p <- eval(parse(text = call))
  cat(name, method, nr, length(counts) / nr, paste(counts, collapse = ","), sprintf("%.17g", p), simulated, call, sep = "\t")
  cat("\n")
}
