# Writes fisher_large_reference.tsv: two-sided p of Fisher's exact test for
# tables of more than 1,000,000 cases, by R, one table per line with the R
# expression that gave it. Run by hand:
#   Rscript tests/data/fisher_large_reference.R > tests/data/fisher_large_reference.tsv
# R is not needed to build or test the program.
#
# fisher.test lists the whole range of a 2 x 2's first cell, which at a
# billion cases does not fit in memory; twoSidedP gives the same p from R's
# dhyper and phyper: the tables at most as probable as the observed one
# (times 1 + 1e-7) are the two tails beyond the run of more probable ones
# about the mode, whose ends a bisection on dhyper finds. Where fisher.test
# can list the range, the two agree (checked below).
twoSidedP <- function(a, b, c, d, log.p = FALSE) {
  m <- a + c; n <- b + d; k <- a + b
  lo <- max(0, k - n); hi <- min(k, m)
  logd <- function(x) dhyper(x, m, n, k, log = TRUE)
  limit <- logd(a) + log1p(1e-7)
  mode <- floor((k + 1) * (m + 1) / (m + n + 2))
  if (logd(mode) <= limit) return(if (log.p) 0 else 1)
  l <- lo; h <- mode
  while (l < h) { mid <- floor((l + h) / 2); if (logd(mid) > limit) h <- mid else l <- mid + 1 }
  first <- l
  l <- mode; h <- hi
  while (l < h) { mid <- ceiling((l + h) / 2); if (logd(mid) > limit) l <- mid else h <- mid - 1 }
  last <- l
  tails <- c(if (first > lo) phyper(first - 1, m, n, k, log.p = TRUE),
             if (last < hi) phyper(last, m, n, k, lower.tail = FALSE, log.p = TRUE))
  p <- max(tails) + log(sum(exp(tails - max(tails))))
  if (log.p) p else exp(p)
}
stopifnot(abs(twoSidedP(5000100, 4999900, 4999900, 5000100) /
              fisher.test(matrix(c(5000100, 4999900, 4999900, 5000100), 2))$p.value - 1) < 1e-9)
stopifnot(abs(twoSidedP(1500000, 7, 2500000, 1) /
              fisher.test(matrix(c(1500000, 2500000, 7, 1), 2))$p.value - 1) < 1e-9)

# fisher.test runs out of workspace on some tables with one large row;
# listedP lists the tables with the margins of x whose rows other than the
# largest are free (x transposed first when its columns are the small side),
# each table's probability relative to x's as the sum over cells of
# ln(x! / count!), where a large count's term is a short sum of logs.
listedP <- function(x) {
  big <- which.max(rowSums(x)); small <- setdiff(seq_len(nrow(x)), big)
  logRatio <- function(o, t) if (t < o) sum(log((t + 1):o)) else if (t > o) -sum(log((o + 1):t)) else 0
  spreads <- function(total, parts) {
    if (parts == 1) return(matrix(total, 1))
    do.call(rbind, lapply(0:total, function(v) cbind(v, spreads(total - v, parts - 1))))
  }
  choices <- lapply(small, function(r) spreads(sum(x[r, ]), ncol(x)))
  rel <- c()
  walk <- function(i, rows) {
    if (i > length(small)) {
      t <- x; t[small, ] <- rows; t[big, ] <- colSums(x) - colSums(rows)
      if (all(t[big, ] >= 0)) rel <<- c(rel, sum(mapply(logRatio, x, t)))
      return(invisible())
    }
    for (k in seq_len(nrow(choices[[i]]))) walk(i + 1, rbind(rows, choices[[i]][k, ]))
  }
  walk(1, NULL)
  counted <- rel[rel <= log1p(1e-7)]
  exp(max(counted) + log(sum(exp(counted - max(counted)))) - max(rel) - log(sum(exp(rel - max(rel)))))
}
# FEXACT keeps ln k! as doubles near ln(3.4e6!), about 5e7, so at 3.4 million
# cases its p is good to about 1e-8: the two agree that far.
stopifnot(abs(listedP(matrix(c(1000000, 1500000, 900000, 3, 1, 4, 2, 5, 0), 3, byrow = TRUE)) /
              fisher.test(matrix(c(1000000, 1500000, 900000, 3, 1, 4, 2, 5, 0), 3, byrow = TRUE),
                          workspace = 2e8)$p.value - 1) < 1e-7)

tables <- list(
  # name, rows, counts (row by row), R expression
  list("2x2 one case apart", 2, c(2147483647, 0, 0, 1),
       "fisher.test(matrix(c(2147483647, 0, 0, 1), 2))$p.value"),
  list("2x2 ten million, balanced", 2, c(2501000, 2499000, 2499000, 2501000),
       "fisher.test(matrix(c(2501000, 2499000, 2499000, 2501000), 2))$p.value"),
  list("2x2 small column", 2, c(1500000, 7, 2500000, 1),
       "fisher.test(matrix(c(1500000, 2500000, 7, 1), 2))$p.value"),
  list("2x2 four billion, balanced", 2, c(1000030000, 999970000, 999970000, 1000030000),
       "twoSidedP(1000030000, 999970000, 999970000, 1000030000)"),
  list("2x2 four billion, uneven", 2, c(1000000000, 2000000, 1900000000, 3900000),
       "twoSidedP(1000000000, 2000000, 1900000000, 3900000)"),
  list("2x2 four billion, p near 1e-305", 2, c(1000590000, 999410000, 999410000, 1000590000),
       "twoSidedP(1000590000, 999410000, 999410000, 1000590000)"),
  list("2x2 counts of 2^31 - 1 shifted", 2, c(2147483647, 2147400000, 2147400000, 2147483647),
       "twoSidedP(2147483647, 2147400000, 2147400000, 2147483647)"),
  list("2x2 counts of 2^31 - 1", 2, c(2147483647, 2147483647, 2147483647, 2147483647),
       "twoSidedP(2147483647, 2147483647, 2147483647, 2147483647)"),
  list("3x3 one large row", 3, c(1000000, 1500000, 900000, 3, 1, 4, 2, 5, 0),
       "listedP(matrix(c(1000000, 1500000, 900000, 3, 1, 4, 2, 5, 0), 3, byrow = TRUE))"),
  list("2x4 one small row", 2, c(2000000, 1000000, 500000, 250000, 3, 0, 1, 6),
       "listedP(matrix(c(2000000, 1000000, 500000, 250000, 3, 0, 1, 6), 2, byrow = TRUE))"),
  list("4x3 two small columns", 4, c(700000, 2, 0, 800000, 1, 3, 600000, 0, 1, 900000, 4, 2),
       "listedP(t(matrix(c(700000, 2, 0, 800000, 1, 3, 600000, 0, 1, 900000, 4, 2), 4, byrow = TRUE)))"),
  list("3x2 far from independence", 3, c(1000000, 1000000, 20, 0, 0, 15),
       "listedP(matrix(c(1000000, 1000000, 20, 0, 0, 15), 3, byrow = TRUE))")
)
cat("# Two-sided p of Fisher's exact test from R ", R.version$major, ".", R.version$minor,
    " for tables of more than 1,000,000 cases, printed with sprintf(\"%.17g\").\n", sep = "")
cat("# Written by tests/data/fisher_large_reference.R (which defines twoSidedP and listedP); counts row by row.\n")
cat("name\trows\tcols\tcounts\tp\tcall\n")
for (t in tables) {
  p <- eval(parse(text = t[[4]]))
  cat(t[[1]], t[[2]], length(t[[3]]) / t[[2]], paste(sprintf("%.0f", t[[3]]), collapse = ","), sprintf("%.17g", p),
      t[[4]], sep = "\t")
  cat("\n")
}
