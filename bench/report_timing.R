# The figures of the full report without Fisher's test, computed by R on
# the tables of bench/report_bench.cpp; prints the median time per table of
# five runs. Run by bench/report_vs_r.sh beside the benchmark.
#
# The measures are the hand formulas of tests/data/analysis_measures.R, the
# reference script's (tests/data/analysis_reference.R), read into an
# environment of their own, `reference`, and the conditional odds ratio of
# the file both scripts share. Where a form would make R slower than it need
# be (loops over the cells, prop.test, chisq.test again) it is written again
# below, and checked once before the timing against the reference form and
# the packages the reference script checks them with. R writes no text: the
# summary sentence and the readable grids have no counterpart here.

reference <- new.env()
sys.source("tests/data/analysis_measures.R", envir = reference)

square_table <- function(size) outer(1:size, 1:size, function(r, c) 20 + (r * 37 + c * 11) %% 13)
# 60 more on the diagonal: chi-square 92, 737 and 2,521 for 2 x 2, 5 x 5 and
# 10 x 10 (bench/square_table.h).
strong_table <- function(size) outer(1:size, 1:size, function(r, c) 2 + (r * 37 + c * 11) %% 13 + 60 * (r == c))

# Cramer's V's 95% interval by inverting the noncentral chi-squared
# distribution, to a relative 1e-12 in the non-centrality as the report's.
cramers_v_ci <- function(chi2, df, n, k) {
  ncp <- function(p) {
    if (pchisq(chi2, df) < p) return(0)
    f <- if (p > 0.5) function(l) pchisq(chi2, df, l, lower.tail = FALSE) - (1 - p) else function(l) pchisq(chi2, df, l) - p
    uniroot(f, c(0, 4 * (chi2 + df) + 100), tol = 1e-12 * max(1, chi2), maxiter = 10000)$root
  }
  # R warns that pnchisq may fall short of full precision at the strong
  # tables' large statistics; the interval is computed all the same.
  suppressWarnings(pmin(1, sqrt(c(ncp(0.975), ncp(0.025)) / (n * (k - 1)))))
}

# Each row's columns compared pairwise (two-sided z-tests of two proportions
# with the pooled share, Bonferroni within the row, .05), told by letters:
# Piepho's insert and absorb over the column sets as bit masks, the k-th
# set of a row the columns that carry its k-th letter.
column_letters <- function(x) {
  nc <- ncol(x); cs <- colSums(x); pairs <- which(upper.tri(diag(nc)), arr.ind = TRUE)
  i <- pairs[, 1]; j <- pairs[, 2]
  share <- t(t(x) / cs)
  pooled <- (x[, i, drop = FALSE] + x[, j, drop = FALSE]) / rep(cs[i] + cs[j], each = nrow(x))
  z <- (share[, i, drop = FALSE] - share[, j, drop = FALSE]) /
    sqrt(pooled * (1 - pooled) * rep(1 / cs[i] + 1 / cs[j], each = nrow(x)))
  differ <- !is.na(z) & pmin(1, 2 * pnorm(-abs(z)) * nrow(pairs)) < 0.05
  lapply(seq_len(nrow(x)), function(r) {
    sets <- 2^nc - 1
    for (k in which(differ[r, ])) {
      a <- 2^(i[k] - 1); b <- 2^(j[k] - 1)
      both <- bitwAnd(sets, a + b) == a + b
      split <- c(sets[!both], bitwAnd(sets[both], bitwNot(a)), bitwAnd(sets[both], bitwNot(b)))
      split <- unique(split)
      inside <- outer(split, split, function(s, t) bitwAnd(s, t) == s & s != t)
      sets <- split[!rowSums(inside)]
    }
    # "a" for the set of the lowest columns: the first column in which two
    # sets differ decides.
    held <- outer(sets, seq_len(nc), function(s, c) bitwAnd(s, 2^(c - 1)) > 0)
    sets[order(drop(held %*% 2^(nc - seq_len(nc))), decreasing = TRUE)]
  })
}

# Concordance by pairs of cells: the counts above-left and below-right of
# each cell (C), above-right and below-left (D), as sums by strictly
# triangular matrices in place of the reference script's loop over cells.
concord <- function(x) {
  before_r <- lower.tri(diag(nrow(x))); after_r <- upper.tri(diag(nrow(x)))
  before_c <- upper.tri(diag(ncol(x))); after_c <- lower.tri(diag(ncol(x)))
  C <- before_r %*% x %*% before_c + after_r %*% x %*% after_c
  D <- before_r %*% x %*% after_c + after_r %*% x %*% before_c
  list(C = C, D = D, P = sum(x * C), Q = sum(x * D))
}
# Gamma, tau-b, tau-c and Somers' d: value, ASE and ASE0, the reference's
# closed forms over the concordance above.
ordinal <- reference$ordinal
environment(ordinal) <- environment()

# Kappa with agreement weights w with its ASE (Fleiss, Cohen & Everitt
# 1969, the delta method's, which vcd's Kappa gives and the reference script
# reads from it).
weighted_kappa <- function(p, n, r, cc, w) {
  po <- sum(w * p); pe <- sum(w * outer(r, cc))
  wr <- drop(w %*% cc); wc <- drop(crossprod(w, r))
  k <- (po - pe) / (1 - pe)
  ase <- sqrt((sum(p * (w * (1 - pe) - outer(wr, wc, "+") * (1 - po))^2) - (po * pe - 2 * pe + po)^2) / (n * (1 - pe)^4))
  c(k, ase, k + c(-1, 1) * qnorm(0.975) * ase)
}
# 2 x 2: the risk difference with Newcombe's hybrid score interval from
# both rows' Wilson intervals at once, and the number needed to treat from
# it, without prop.test; the odds ratio, relative risk, Bowker's test and
# the conditional odds ratio with its exact interval are the reference
# forms.
newcombe <- function(x) {
  m <- rowSums(x); s <- x[, 1] / m; z <- qnorm(0.975)
  centre <- (s + z^2 / (2 * m)) / (1 + z^2 / m)
  half <- z * sqrt(s * (1 - s) / m + z^2 / (4 * m^2)) / (1 + z^2 / m)
  low <- centre - half; high <- centre + half
  d <- s[1] - s[2]
  unname(c(d, d - sqrt((s[1] - low[1])^2 + (high[2] - s[2])^2), d + sqrt((high[1] - s[1])^2 + (s[2] - low[2])^2)))
}
nnt <- function(r) {
  if (r[1] == 0) return(rep(NaN, 5))
  if (r[2] >= 0 || r[3] <= 0) return(c(1 / abs(r[1]), 1 / max(abs(r[2:3])), 1 / min(abs(r[2:3])), NaN, NaN))
  c(1 / abs(r[1]), NaN, NaN, 1 / abs(r[2]), 1 / r[3])
}
source("tests/data/conditional_odds_ratio.R")

# Every figure the report holds but its text and Fisher's test.
figures <- function(x) {
  test <- suppressWarnings(chisq.test(x, correct = FALSE))
  e <- test$expected
  n <- sum(x); p <- x / n; r <- rowSums(p); cc <- colSums(p)
  chi2 <- unname(test$statistic)
  df <- unname(test$parameter)
  g2 <- 2 * sum(x[x > 0] * log(x[x > 0] / e[x > 0]))
  residual_p <- 2 * pnorm(-abs(test$stdres))
  out <- list(chi2 = chi2, p = test$p.value, g2 = g2, g2_p = pchisq(g2, df, lower.tail = FALSE),
              expected = e, contribution = test$residuals^2, stdres = test$stdres,
              residual_p = residual_p, residual_holm = p.adjust(residual_p, "holm"),
              v = sqrt(chi2 / (n * (min(dim(x)) - 1))), v_ci = cramers_v_ci(chi2, df, n, min(dim(x))),
              c = sqrt(chi2 / (n + chi2)),
              percents = list(100 * prop.table(x, 1), 100 * prop.table(x, 2), 100 * p),
              letters = column_letters(x),
              lambda = c(reference$lambda_symmetric(x), reference$lambda_columns(t(x)), reference$lambda_columns(x)),
              tau = c(reference$gk_tau_columns(t(x)), reference$gk_tau_columns(x)),
              uncertainty = reference$uncertainty(x),
              ordinal = ordinal(x))
  o <- out$ordinal$gamma
  out$ordinal_z <- if (o[3] > 0) o[1] / o[3] else NaN
  out$ordinal_p <- 2 * pnorm(-abs(out$ordinal_z))
  out$spearman <- reference$spearman(x)
  out$pearson <- reference$pearson(x)
  out$linear_by_linear <- (n - 1) * out$pearson[1]^2
  out$linear_by_linear_p <- pchisq(out$linear_by_linear, 1, lower.tail = FALSE)
  if (all(dim(x) == 2)) {
    out$yates <- chisq.test(x)
    h <- reference$h(x)
    out$or <- reference$woolf(h)
    out$rr <- reference$katz(h)
    out$rd <- newcombe(x)
    out$nnt <- nnt(out$rd)
    out$or_conditional <- conditional_or(x)
    out$mcnemar_exact_p <- binom.test(x[1, 2], x[1, 2] + x[2, 1])$p.value
  }
  if (nrow(x) == ncol(x)) {
    k <- reference$kappa(x)
    out$kappa <- c(k[1:2], k[1] / k[3], 2 * pnorm(-abs(k[1] / k[3])))
    d <- abs(outer(seq_len(nrow(x)), seq_len(nrow(x)), "-")) / (nrow(x) - 1)
    out$kappa_linear <- weighted_kappa(p, n, r, cc, 1 - d)
    out$kappa_quadratic <- weighted_kappa(p, n, r, cc, 1 - d^2)
    out$symmetry <- reference$bowker(x)
  }
  out
}

# The forms above against the reference forms and the packages the
# reference script checks them with, once, on the tables timed. Undefined
# (NaN) agrees only with undefined.
check <- function(x) {
  f <- figures(x)
  near <- function(a, b, what) {
    if (any(abs(a - b) > 1e-9 * pmax(1, abs(b)) | xor(is.nan(a), is.nan(b)), na.rm = TRUE))
      stop(what, " disagrees for ", nrow(x), " x ", ncol(x))
  }
  k <- concord(x); kr <- reference$concord(x)
  near(c(k$C, k$D), c(kr$C, kr$D), "concordance")
  near(f$ordinal$kendall_tau_b[1], cor(rep(row(x), x), rep(col(x), x), method = "kendall"), "tau-b")
  near(f$spearman[1], cor(rep(row(x), x), rep(col(x), x), method = "spearman"), "Spearman's r")
  if (requireNamespace("vcd", quietly = TRUE)) {
    near(f$kappa_linear[1:2], vcd::Kappa(x, weights = "Equal-Spacing")$Weighted, "linear weighted kappa")
    near(f$kappa_quadratic[1:2], vcd::Kappa(x, weights = "Fleiss-Cohen")$Weighted, "quadratic weighted kappa")
  }
  if (all(dim(x) == 2)) {
    near(f$rd, reference$newcombe(x), "Newcombe's interval")
    near(f$nnt, reference$nnt(x), "the number needed to treat")
    near(f$symmetry[1], unname(mcnemar.test(x, correct = FALSE)$statistic), "McNemar's test")
  }
  for (i in seq_len(nrow(x))) {
    sets <- f$letters[[i]]
    for (a in 1:(ncol(x) - 1)) for (b in (a + 1):ncol(x)) {
      shared <- any(bitwAnd(sets, 2^(a - 1)) > 0 & bitwAnd(sets, 2^(b - 1)) > 0)
      pp <- min(1, choose(ncol(x), 2) * suppressWarnings(prop.test(x[i, c(a, b)], colSums(x)[c(a, b)], correct = FALSE)$p.value))
      if (shared != (is.nan(pp) || pp >= 0.05)) stop("the letters disagree with prop.test for ", nrow(x), " x ", ncol(x))
    }
  }
}

cat(R.version.string, "\n")
tables <- list()
for (size in c(2, 5, 10)) {
  tables[[sprintf("figures/%d", size)]] <- square_table(size)
  tables[[sprintf("figures strong/%d", size)]] <- strong_table(size)
}
invisible(lapply(tables, check))
for (name in names(tables)) {
  x <- tables[[name]]
  # As many calls as take about a fifth of a second, five times.
  reps <- max(20, round(0.2 / (system.time(for (i in 1:20) figures(x))[["elapsed"]] / 20 + 1e-6)))
  times <- replicate(5, system.time(for (i in seq_len(reps)) figures(x))[["elapsed"]] / reps)
  cat(sprintf("R %s: median %.1f us per table, range %.1f to %.1f (5 runs of %d)\n", name, 1e6 * median(times),
              1e6 * min(times), 1e6 * max(times), reps))
}
