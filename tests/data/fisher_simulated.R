# Writes fisher_simulated.tsv: R's Monte Carlo p (simulate.p.value) for tables
# where R's exact answer cannot be used, with the R call and seed that gave it.
# Run by hand:
#   Rscript tests/data/fisher_simulated.R > tests/data/fisher_simulated.tsv
tables <- list(
  # Counts of 0 to 2 only: costs tie in large groups. R's exact fisher.test
  # gives 0.938957 here, which its own simulation does not bear out.
  list("7x7 ties", 7, c(1, 2, 0, 1, 2, 1, 0, 2, 0, 1, 2, 1, 0, 1, 0, 1, 2, 0, 1, 1, 2, 1, 1, 0, 2,
                        1, 0, 1, 2, 1, 0, 1, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 1, 0, 2, 1, 0, 1))
)
simulated <- 1e6
cat("# Two-sided p of Fisher's exact test by R's Monte Carlo (fisher.test with simulate.p.value, B tables),\n")
cat("# from R ", R.version$major, ".", R.version$minor, ", printed with sprintf(\"%.17g\"). Written by tests/data/fisher_simulated.R.\n", sep = "")
cat("name\trows\tcols\tcounts\tp\tB\tcall\n")
for (t in tables) {
  name <- t[[1]]; nr <- t[[2]]; counts <- t[[3]]
  call <- sprintf("{set.seed(1); fisher.test(matrix(c(%s), nrow = %d, byrow = TRUE), simulate.p.value = TRUE, B = %g)$p.value}",
                  paste(counts, collapse = ", "), nr, simulated)
  p <- eval(parse(text = call))
  cat(name, nr, length(counts) / nr, paste(counts, collapse = ","), sprintf("%.17g", p), simulated, call, sep = "\t")
  cat("\n")
}
