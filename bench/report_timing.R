# The figures of the full report without Fisher's test, computed by R on
# the tables of bench/report_bench.cpp; prints the median time per table of
# five runs. Run by bench/report_vs_r.sh beside the benchmark.
#
# The measures are the hand formulas of tests/data/analysis_reference.R (the
# same formulas, copied here because that script prints as it runs; the
# conditional odds ratio is read from the file both share), written
# to share the table's shares and margins and without loops over the cells;
# before the timing they are checked once against that script's forms and
# the packages it checks them with. R writes no text: the summary sentence
# and the readable grids have no counterpart here.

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

# Lambda, the column variable dependent, and symmetric; Goodman and
# Kruskal's tau; the uncertainty coefficients (as the reference script's).
lambda_columns <- function(x, n) {
  cc <- colSums(x); li <- max.col(x, "first"); l <- which.max(cc)
  fim <- x[cbind(seq_len(nrow(x)), li)]; cm <- cc[l]
  unname(c((sum(fim) - cm) / (n - cm), sqrt((n - sum(fim)) * (sum(fim) + cm - 2 * sum(fim[li == l])) / (n - cm)^3)))
}
lambda_symmetric <- function(x, n, p, r, cc) {
  li <- max.col(x, "first"); kj <- max.col(t(x), "first")
  l <- which.max(cc); k <- which.max(r)
  A <- sum(p[cbind(seq_len(nrow(x)), li)]) + sum(p[cbind(kj, seq_len(ncol(x)))])
  B <- cc[l] + r[k]
  dA <- outer(li, seq_len(ncol(x)), "==") + outer(seq_len(nrow(x)), kj, "==")
  dB <- outer(rep(0, nrow(x)), seq_len(ncol(x)) == l, "+") + (seq_len(nrow(x)) == k)
  g <- (dA * (2 - B) - dB * (2 - A)) / (2 - B)^2
  unname(c((A - B) / (2 - B), sqrt(sum(p * (g - sum(p * g))^2) / n)))
}
gk_tau_columns <- function(p, n, r, cc) {
  num <- sum(p^2 / r) - sum(cc^2); den <- 1 - sum(cc^2)
  tau <- num / den
  cj <- rep(cc, each = nrow(p))
  g <- (2 * p / r - rowSums(p^2) / r^2 - 2 * cj + tau * 2 * cj) / den
  c(tau, sqrt(sum(p * (g - sum(p * g))^2) / n))
}
entropy <- function(p) -sum(p[p > 0] * log(p[p > 0]))
uncertainty <- function(x, n, p, r, cc) {
  hr <- entropy(r); hc <- entropy(cc); hrc <- entropy(p)
  info <- hr + hc - hrc
  lp <- ifelse(p > 0, log(p), 0)
  lr <- log(r); lc <- rep(log(cc), each = nrow(x))
  list(
    symmetric = c(2 * info / (hr + hc), 2 * sqrt(sum(x * ((hr + hc) * lp - hrc * (lr + lc))^2)) / (n * (hr + hc)^2)),
    columns = c(info / hc, sqrt(sum(x * (hc * (lp - lr) + (hr - hrc) * lc)^2)) / (n * hc^2)),
    rows = c(info / hr, sqrt(sum(x * (hr * (lp - lc) + (hc - hrc) * lr)^2)) / (n * hr^2)))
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
# Gamma, tau-b, tau-c and Somers' d: value, ASE and ASE0 (the reference
# script's closed forms).
ordinal <- function(x, n, r, cc) {
  k <- concord(x); P <- k$P; Q <- k$Q; d <- k$C - k$D
  Dr <- n^2 - sum(r^2); Dc <- n^2 - sum(cc^2)
  s0 <- sqrt(sum(x * d^2) - (P - Q)^2 / n)
  q <- min(dim(x))
  ri <- r; cj <- rep(cc, each = nrow(x))
  tb <- (P - Q) / sqrt(Dr * Dc)
  v <- ri * Dc + cj * Dr
  list(
    gamma = c((P - Q) / (P + Q), 4 / (P + Q)^2 * sqrt(sum(x * (Q * k$C - P * k$D)^2)), 2 * s0 / (P + Q)),
    kendall_tau_b = c(tb, sqrt(max(0, sum(x * (2 * sqrt(Dr * Dc) * d + tb * v)^2) - n^3 * tb^2 * (Dr + Dc)^2)) / (Dr * Dc),
                      2 * s0 / sqrt(Dr * Dc)),
    stuart_tau_c = c(q * (P - Q) / ((q - 1) * n^2), 2 * q * s0 / ((q - 1) * n^2), 2 * q * s0 / ((q - 1) * n^2)),
    somers_d_symmetric = c(2 * (P - Q) / (Dr + Dc),
                           4 / (Dr + Dc)^2 * sqrt(sum(x * (d * (Dr + Dc) - (P - Q) * (2 * n - ri - cj))^2)),
                           4 * s0 / (Dr + Dc)),
    somers_d_rows_dependent = c((P - Q) / Dc, 2 / Dc^2 * sqrt(sum(x * (Dc * d - (P - Q) * (n - cj))^2)), 2 * s0 / Dc),
    somers_d_columns_dependent = c((P - Q) / Dr, 2 / Dr^2 * sqrt(sum(x * (Dr * d - (P - Q) * (n - ri))^2)), 2 * s0 / Dr))
}
# Pearson's r of the scores 1, 2, 3, ... and Spearman's of the midranks,
# with their ASEs by the delta method.
pearson <- function(p, n, r, cc) {
  xa <- seq_along(r) - sum(r * seq_along(r)); yb <- seq_along(cc) - sum(cc * seq_along(cc))
  sxx <- sum(r * xa^2); syy <- sum(cc * yb^2)
  rho <- sum(p * outer(xa, yb)) / sqrt(sxx * syy)
  g <- outer(xa, yb) / sqrt(sxx * syy) - rho / 2 * outer(xa^2 / sxx, yb^2 / syy, "+")
  c(rho, sqrt(sum(p * (g - sum(p * g))^2) / n))
}
spearman <- function(p, n, r, cc) {
  a <- cumsum(r) - r / 2 - 1 / 2; b <- cumsum(cc) - cc / 2 - 1 / 2
  va <- sum(r * a^2); vb <- sum(cc * b^2)
  rs <- sum(p * outer(a, b)) / sqrt(va * vb)
  u <- drop(p %*% b); v <- drop(crossprod(p, a))
  after <- function(w) rev(cumsum(rev(w))) - w / 2
  g <- (outer(a, b) + outer(after(u), after(v), "+")) / sqrt(va * vb) + rs / 8 * outer(r^2 / va, cc^2 / vb, "+")
  c(rs, sqrt(sum(p * (g - sum(p * g))^2) / n))
}

# Cohen's kappa with its two standard errors (the reference script's), and
# kappa with agreement weights w with its ASE (Fleiss, Cohen & Everitt 1969,
# the delta method's, which vcd's Kappa gives).
kappa <- function(p, n, r, cc) {
  po <- sum(diag(p)); pe <- sum(r * cc)
  k <- (po - pe) / (1 - pe)
  v <- (po * (1 - po) / (1 - pe)^2 + 2 * (1 - po) * (2 * po * pe - sum(diag(p) * (r + cc))) / (1 - pe)^3
        + (1 - po)^2 * (sum(p * outer(cc, r, "+")^2) - 4 * pe^2) / (1 - pe)^4) / n
  v0 <- (pe + pe^2 - sum(r * cc * (r + cc))) / (n * (1 - pe)^2)
  c(k, sqrt(v), k / sqrt(v0), 2 * pnorm(-abs(k / sqrt(v0))))
}
weighted_kappa <- function(p, n, r, cc, w) {
  po <- sum(w * p); pe <- sum(w * outer(r, cc))
  wr <- drop(w %*% cc); wc <- drop(crossprod(w, r))
  k <- (po - pe) / (1 - pe)
  ase <- sqrt((sum(p * (w * (1 - pe) - outer(wr, wc, "+") * (1 - po))^2) - (po * pe - 2 * pe + po)^2) / (n * (1 - pe)^4))
  c(k, ase, k + c(-1, 1) * qnorm(0.975) * ase)
}
# Bowker's test of symmetry (McNemar's for 2 x 2), pairs with no count
# either side left out.
bowker <- function(x) {
  up <- x[upper.tri(x)]; down <- t(x)[upper.tri(x)]; used <- up + down > 0
  if (!any(used)) return(c(NaN, NaN, NaN))
  s <- sum((up - down)[used]^2 / (up + down)[used])
  c(s, sum(used), pchisq(s, sum(used), lower.tail = FALSE))
}

# 2 x 2: the odds ratio and relative risk (0.5 added to every count where a
# cell is 0), the risk difference with Newcombe's hybrid score interval from
# both rows' Wilson intervals at once, the number needed to treat, and the
# conditional odds ratio with its exact interval (the reference script's
# nchg and conditional_or).
woolf <- function(x) {
  or <- x[1, 1] * x[2, 2] / (x[1, 2] * x[2, 1])
  exp(log(or) + c(0, -1, 1) * qnorm(0.975) * sqrt(sum(1 / x)))
}
katz <- function(x) {
  rr <- (x[1, 1] / sum(x[1, ])) / (x[2, 1] / sum(x[2, ]))
  exp(log(rr) + c(0, -1, 1) * qnorm(0.975) * sqrt(1 / x[1, 1] - 1 / sum(x[1, ]) + 1 / x[2, 1] - 1 / sum(x[2, ])))
}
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
              lambda = c(lambda_symmetric(x, n, p, r, cc), lambda_columns(t(x), n), lambda_columns(x, n)),
              tau = c(gk_tau_columns(t(p), n, cc, r), gk_tau_columns(p, n, r, cc)),
              uncertainty = uncertainty(x, n, p, r, cc),
              ordinal = ordinal(x, n, n * r, n * cc))
  o <- out$ordinal$gamma
  out$ordinal_z <- if (o[3] > 0) o[1] / o[3] else NaN
  out$ordinal_p <- 2 * pnorm(-abs(out$ordinal_z))
  out$spearman <- spearman(p, n, r, cc)
  out$pearson <- pearson(p, n, r, cc)
  out$linear_by_linear <- (n - 1) * out$pearson[1]^2
  out$linear_by_linear_p <- pchisq(out$linear_by_linear, 1, lower.tail = FALSE)
  if (all(dim(x) == 2)) {
    out$yates <- chisq.test(x)
    h <- if (any(x == 0)) x + 0.5 else x
    out$or <- woolf(h)
    out$rr <- katz(h)
    out$rd <- newcombe(x)
    out$nnt <- nnt(out$rd)
    out$or_conditional <- conditional_or(x)
    out$mcnemar_exact_p <- binom.test(x[1, 2], x[1, 2] + x[2, 1])$p.value
  }
  if (nrow(x) == ncol(x)) {
    out$kappa <- kappa(p, n, r, cc)
    d <- abs(outer(seq_len(nrow(x)), seq_len(nrow(x)), "-")) / (nrow(x) - 1)
    out$kappa_linear <- weighted_kappa(p, n, r, cc, 1 - d)
    out$kappa_quadratic <- weighted_kappa(p, n, r, cc, 1 - d^2)
    out$symmetry <- bowker(x)
  }
  out
}

# The forms above against the reference script's and the packages it checks
# them with, once, on the tables timed.
check <- function(x) {
  f <- figures(x)
  near <- function(a, b, what) if (any(abs(a - b) > 1e-9 * pmax(1, abs(b)))) stop(what, " disagrees for ", nrow(x), " x ", ncol(x))
  loops <- x * 0; loopd <- x * 0
  for (i in seq_len(nrow(x))) for (j in seq_len(ncol(x))) {
    loops[i, j] <- sum(x[row(x) < i & col(x) < j]) + sum(x[row(x) > i & col(x) > j])
    loopd[i, j] <- sum(x[row(x) < i & col(x) > j]) + sum(x[row(x) > i & col(x) < j])
  }
  k <- concord(x)
  near(c(k$C, k$D), c(loops, loopd), "concordance")
  near(f$ordinal$kendall_tau_b[1], cor(rep(row(x), x), rep(col(x), x), method = "kendall"), "tau-b")
  near(f$spearman[1], cor(rep(row(x), x), rep(col(x), x), method = "spearman"), "Spearman's r")
  if (requireNamespace("vcd", quietly = TRUE)) {
    near(f$kappa_linear[1:2], vcd::Kappa(x, weights = "Equal-Spacing")$Weighted, "linear weighted kappa")
    near(f$kappa_quadratic[1:2], vcd::Kappa(x, weights = "Fleiss-Cohen")$Weighted, "quadratic weighted kappa")
  }
  if (all(dim(x) == 2)) {
    w1 <- prop.test(x[1, 1], sum(x[1, ]), correct = FALSE)$conf.int
    w2 <- prop.test(x[2, 1], sum(x[2, ]), correct = FALSE)$conf.int
    d <- f$rd[1]
    near(f$rd, c(d, d - sqrt((x[1, 1] / sum(x[1, ]) - w1[1])^2 + (w2[2] - x[2, 1] / sum(x[2, ]))^2),
                 d + sqrt((w1[2] - x[1, 1] / sum(x[1, ]))^2 + (x[2, 1] / sum(x[2, ]) - w2[1])^2)), "Newcombe's interval")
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
