# Writes fisher_reference.tsv: two-sided p of Fisher's exact test by R
# (fisher.test), one table per line with the R call that gave it. Run by hand:
#   Rscript tests/data/fisher_reference.R > tests/data/fisher_reference.tsv
# R is not needed to build or test the program.
tables <- list(
  # name, rows, counts (row by row)
  list("2x2 small", 2, c(3, 1, 1, 3)),
  list("2x2 p is 1", 2, c(5, 5, 5, 5)),
  list("2x2 zero cell", 2, c(0, 10, 7, 3)),
  list("2x2 two zero cells", 2, c(12, 0, 0, 9)),
  list("2x2 lopsided", 2, c(1, 99, 30, 70)),
  list("2x2 tiny p", 2, c(60, 0, 0, 60)),
  list("2x2 large counts", 2, c(120, 80, 95, 130)),
  list("2x2 counts of four digits", 2, c(9999, 9000, 8800, 9999)),
  list("2x2 near 1", 2, c(10, 11, 10, 10)),
  list("2x3", 2, c(10, 3, 4, 2, 15, 7)),
  list("2x3 zero column cells", 2, c(0, 5, 9, 0, 6, 2)),
  list("2x5 tiny p", 2, c(20, 0, 0, 0, 1, 0, 15, 12, 18, 0)),
  list("2x10", 2, c(3, 5, 2, 6, 4, 7, 1, 3, 5, 2, 4, 2, 6, 3, 5, 1, 4, 6, 2, 3)),
  list("3x2", 3, c(7, 1, 2, 6, 4, 4)),
  list("3x3", 3, c(3, 7, 6, 5, 1, 2, 2, 4, 3)),
  list("3x3 equal margins", 3, c(2, 1, 0, 0, 2, 1, 1, 0, 2)),
  list("3x3 all twos", 3, c(2, 2, 2, 2, 2, 2, 2, 2, 2)),
  list("3x4", 3, c(8, 2, 7, 5, 3, 6, 1, 2, 5, 4, 3, 6)),
  list("3x6", 3, c(4, 2, 5, 1, 3, 6, 2, 5, 1, 4, 3, 2, 3, 1, 4, 6, 2, 5)),
  list("3x8", 3, c(4, 2, 5, 1, 3, 6, 2, 5, 2, 5, 1, 4, 3, 2, 3, 1, 4, 1, 6, 2, 5, 3, 1, 6)),
  list("4x4", 4, c(5, 6, 4, 2, 3, 2, 2, 4, 2, 3, 6, 5, 4, 5, 3, 3)),
  list("4x4 permutation ties", 4, c(1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1)),
  list("4x5", 4, c(3, 2, 4, 1, 5, 2, 4, 1, 3, 2, 1, 3, 5, 2, 4, 4, 1, 2, 5, 3)),
  list("4x6", 4, c(3, 5, 2, 4, 6, 1, 4, 2, 6, 3, 5, 2, 5, 3, 4, 2, 1, 6, 2, 6, 3, 5, 4, 1)),
  list("5x2", 5, c(4, 1, 3, 2, 0, 5, 2, 2, 6, 0)),
  list("5x5", 5, c(4, 2, 3, 1, 2, 2, 5, 1, 3, 4, 3, 1, 4, 2, 3, 1, 3, 2, 5, 1, 5, 2, 3, 1, 4)),
  list("5x5 heavier", 5, c(3, 5, 2, 4, 6, 4, 2, 6, 3, 5, 5, 3, 4, 2, 6, 2, 6, 3, 5, 4, 6, 4, 5, 3, 2)),
  list("6x6", 6, c(2, 1, 3, 0, 2, 1, 1, 2, 0, 3, 1, 2, 3, 0, 2, 1, 2, 1, 0, 3, 1, 2, 0, 2,
                   2, 1, 3, 0, 1, 2, 1, 2, 0, 3, 1, 2)),
  list("10x2", 10, c(3, 4, 5, 2, 2, 6, 6, 3, 4, 5, 7, 1, 1, 4, 3, 6, 5, 2, 2, 3)),
  list("10x10 sparse", 10, c(1, rep(0, 10), 1, rep(0, 10), 1, rep(0, 10), 1, rep(0, 10), 1,
                             rep(0, 10), 1, rep(0, 10), 1, rep(0, 10), 1, rep(0, 10), 1,
                             rep(0, 10), 1))
)
cat("# Two-sided p of Fisher's exact test from R ", R.version$major, ".", R.version$minor,
    " (fisher.test, FEXACT for r x c), printed with sprintf(\"%.17g\").\n", sep = "")
cat("# Written by tests/data/fisher_reference.R; counts row by row.\n")
cat("name\trows\tcols\tcounts\tp\tcall\n")
for (t in tables) {
  name <- t[[1]]; nr <- t[[2]]; counts <- t[[3]]
  x <- matrix(counts, nrow = nr, byrow = TRUE)
  call <- sprintf("fisher.test(matrix(c(%s), nrow = %d, byrow = TRUE), workspace = 2e8)$p.value",
                  paste(counts, collapse = ", "), nr)
  p <- eval(parse(text = call))
  cat(name, nr, ncol(x), paste(counts, collapse = ","), sprintf("%.17g", p), call, sep = "\t")
  cat("\n")
}
