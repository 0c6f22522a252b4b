# The measures of the full report as hand formulas, each of a table x of
# counts, for tests/data/analysis_reference.R and bench/report_timing.R, both
# run from the top of the tree. Defines functions only; prints nothing. lbl
# needs the package coin.

# A measure over its ASE0; undefined where that is 0.
z <- function(measure) if (measure[3] > 0) measure[1] / measure[3] else NaN

# The linear-by-linear statistic by coin, whose Z is its signed square root,
# the rows and columns as ordered factors scored 1, 2, 3, ...
lbl <- function(x) {
  cases <- data.frame(r = ordered(rep(row(x), x)), c = ordered(rep(col(x), x)))
  unname(statistic(lbl_test(r ~ c, data = cases)))^2
}
# G-squared; empty cells add nothing.
g2 <- function(x) {
  e <- chisq.test(x, correct = FALSE)$expected
  2 * sum(ifelse(x > 0, x * log(x / e), 0))
}
# Haldane-Anscombe: 0.5 added to every count when a cell is 0.
h <- function(x) if (any(x == 0)) x + 0.5 else x
# Odds ratio with Woolf's interval: estimate, low, high.
woolf <- function(x) {
  or <- x[1, 1] * x[2, 2] / (x[1, 2] * x[2, 1])
  se <- sqrt(sum(1 / x))
  c(or, exp(log(or) + c(-1, 1) * qnorm(0.975) * se))
}
# Relative risk of row 1 against row 2 for column 1, with Katz's interval.
katz <- function(x) {
  rr <- (x[1, 1] / sum(x[1, ])) / (x[2, 1] / sum(x[2, ]))
  se <- sqrt(1 / x[1, 1] - 1 / sum(x[1, ]) + 1 / x[2, 1] - 1 / sum(x[2, ]))
  c(rr, exp(log(rr) + c(-1, 1) * qnorm(0.975) * se))
}
# Cohen's kappa, its ASE (Agresti, Categorical Data Analysis, 2nd ed.,
# 11.5.4, after Fleiss, Cohen & Everitt 1969) and its ASE when kappa is 0.
kappa <- function(x) {
  n <- sum(x); p <- x / n; pr <- rowSums(p); pc <- colSums(p)
  po <- sum(diag(p)); pe <- sum(pr * pc)
  k <- (po - pe) / (1 - pe)
  # outer(pc, pr, "+")[i, j] = pc[i] + pr[j]: the column share of the
  # cell's row index plus the row share of its column index.
  v <- (po * (1 - po) / (1 - pe)^2
        + 2 * (1 - po) * (2 * po * pe - sum(diag(p) * (pr + pc))) / (1 - pe)^3
        + (1 - po)^2 * (sum(p * outer(pc, pr, "+")^2) - 4 * pe^2) / (1 - pe)^4) / n
  v0 <- (pe + pe^2 - sum(pr * pc * (pr + pc))) / (n * (1 - pe)^2)
  c(k, sqrt(v), sqrt(v0))
}

# Cramer's V's 95% interval by inverting the noncentral chi-squared
# distribution (Steiger & Fouladi 1997): the non-centralities at which the
# statistic cuts off 0.975 and 0.025 below it, 0 where none does, as
# sqrt(lambda / (N (k - 1))), capped at 1.
cramers_v_ci <- function(x) {
  chi2 <- unname(chisq.test(x, correct = FALSE)$statistic)
  df <- (nrow(x) - 1) * (ncol(x) - 1)
  ncp <- function(p) {
    if (pchisq(chi2, df) < p) return(0)
    f <- if (p > 0.5) function(l) pchisq(chi2, df, l, lower.tail = FALSE) - (1 - p) else function(l) pchisq(chi2, df, l) - p
    uniroot(f, c(0, 4 * (chi2 + df) + 100), tol = 1e-15, maxiter = 10000)$root
  }
  pmin(1, sqrt(c(ncp(0.975), ncp(0.025)) / (sum(x) * (min(dim(x)) - 1))))
}
# Bowker's test of symmetry, pairs with no count either side left out:
# statistic, df, p; NaN where no pair is left.
bowker <- function(x) {
  up <- x[upper.tri(x)]; down <- t(x)[upper.tri(x)]; used <- up + down > 0
  if (!any(used)) return(c(NaN, NaN, NaN))
  s <- sum((up - down)[used]^2 / (up + down)[used])
  c(s, sum(used), pchisq(s, sum(used), lower.tail = FALSE))
}
# The risk difference of column 1, row 1 less row 2, with Newcombe's hybrid
# score interval (Newcombe 1998, method 10) from the rows' Wilson intervals,
# which prop.test gives without continuity correction.
newcombe <- function(x) {
  n1 <- sum(x[1, ]); n2 <- sum(x[2, ]); p1 <- x[1, 1] / n1; p2 <- x[2, 1] / n2
  w1 <- prop.test(x[1, 1], n1, correct = FALSE)$conf.int
  w2 <- prop.test(x[2, 1], n2, correct = FALSE)$conf.int
  d <- p1 - p2
  c(d, d - sqrt((p1 - w1[1])^2 + (w2[2] - p2)^2), d + sqrt((w1[2] - p1)^2 + (p2 - w2[1])^2))
}
# The number needed to treat, 1 / |d|, and its interval (Altman, BMJ 1998):
# 1 / |limits| where the difference's interval leaves out 0, else the limit
# to benefit (d below 0: fewer events in row 1) and the limit to harm, with
# infinity between them: nnt, low, high, benefit limit, harm limit.
nnt <- function(x) {
  r <- newcombe(x)
  if (r[1] == 0) return(rep(NaN, 5))
  if (r[2] >= 0 || r[3] <= 0) return(c(1 / abs(r[1]), 1 / max(abs(r[2:3])), 1 / min(abs(r[2:3])), NaN, NaN))
  c(1 / abs(r[1]), NaN, NaN, 1 / abs(r[2]), 1 / r[3])
}

# Concordance (Agresti, Analysis of Ordinal Categorical Data, 2nd ed., 7.1),
# by pairs of cells: for each cell the count above-left and below-right of it
# (C) and above-right and below-left (D); P and Q, twice the concordant and
# the discordant pairs.
concord <- function(x) {
  C <- D <- x * 0
  for (i in seq_len(nrow(x))) for (j in seq_len(ncol(x))) {
    C[i, j] <- sum(x[row(x) < i & col(x) < j]) + sum(x[row(x) > i & col(x) > j])
    D[i, j] <- sum(x[row(x) < i & col(x) > j]) + sum(x[row(x) > i & col(x) < j])
  }
  list(C = C, D = D, P = sum(x * C), Q = sum(x * D))
}
# The ordinal measures, each as value, ASE (not assuming independence) and
# ASE0 (under independence), the ASEs in the closed forms of the CROSSTABS
# statistical algorithms (Brown & Benedetti 1977; Goodman & Kruskal 1963,
# 1972); Dr and Dc twice the pairs untied on the rows and on the columns.
ordinal <- function(x) {
  n <- sum(x); r <- rowSums(x); cc <- colSums(x)
  k <- concord(x); P <- k$P; Q <- k$Q; d <- k$C - k$D
  Dr <- n^2 - sum(r^2); Dc <- n^2 - sum(cc^2)
  s0 <- sqrt(sum(x * d^2) - (P - Q)^2 / n)
  q <- min(dim(x))
  ri <- matrix(r, nrow(x), ncol(x)); cj <- matrix(cc, nrow(x), ncol(x), byrow = TRUE)
  tb <- (P - Q) / sqrt(Dr * Dc)
  v <- ri * Dc + cj * Dr
  list(
    gamma = c((P - Q) / (P + Q), 4 / (P + Q)^2 * sqrt(sum(x * (Q * k$C - P * k$D)^2)), 2 * s0 / (P + Q)),
    # Its terms do not have mean 0: where the ASE is 0 it can round below 0.
    kendall_tau_b = c(tb, sqrt(max(0, sum(x * (2 * sqrt(Dr * Dc) * d + tb * v)^2) - n^3 * tb^2 * (Dr + Dc)^2)) / (Dr * Dc),
                      2 * s0 / sqrt(Dr * Dc)),
    stuart_tau_c = c(q * (P - Q) / ((q - 1) * n^2), 2 * q * s0 / ((q - 1) * n^2), 2 * q * s0 / ((q - 1) * n^2)),
    somers_d_symmetric = c(2 * (P - Q) / (Dr + Dc),
                           4 / (Dr + Dc)^2 * sqrt(sum(x * (d * (Dr + Dc) - (P - Q) * (2 * n - ri - cj))^2)),
                           4 * s0 / (Dr + Dc)),
    somers_d_rows_dependent = c((P - Q) / Dc, 2 / Dc^2 * sqrt(sum(x * (Dc * d - (P - Q) * (n - cj))^2)), 2 * s0 / Dc),
    somers_d_columns_dependent = c((P - Q) / Dr, 2 / Dr^2 * sqrt(sum(x * (Dr * d - (P - Q) * (n - ri))^2)), 2 * s0 / Dr))
}
# Pearson's r of the scores a (rows) and b (columns) and its ASE by the delta
# method, the scores fixed.
pearson <- function(x, a = seq_len(nrow(x)), b = seq_len(ncol(x))) {
  p <- x / sum(x)
  xa <- a - sum(rowSums(p) * a); yb <- b - sum(colSums(p) * b)
  sxx <- sum(rowSums(p) * xa^2); syy <- sum(colSums(p) * yb^2)
  r <- sum(p * outer(xa, yb)) / sqrt(sxx * syy)
  g <- outer(xa, yb) / sqrt(sxx * syy) - r / 2 * outer(xa^2 / sxx, yb^2 / syy, "+")
  c(r, sqrt(sum(p * (g - sum(p * g))^2) / sum(x)))
}
# Spearman's correlation, Pearson's r of the midranks, and its ASE by the
# delta method with the midranks moving with the margins (Brown & Benedetti
# 1977): with ridits a_i, b_j less 1/2, the covariance's gradient is
# a_i b_j + sum_{h>i} u_h + u_i / 2 + sum_{k>j} v_k + v_j / 2
# (u_h = sum_k p_hk b_k, v_k = sum_h p_hk a_h), that of each ridit variance
# (1 - sum p^3) / 12 is -p^2 / 4.
spearman <- function(x) {
  p <- x / sum(x); pr <- rowSums(p); pc <- colSums(p)
  a <- cumsum(pr) - pr / 2 - 1 / 2; b <- cumsum(pc) - pc / 2 - 1 / 2
  va <- sum(pr * a^2); vb <- sum(pc * b^2)
  rs <- sum(p * outer(a, b)) / sqrt(va * vb)
  u <- drop(p %*% b); v <- drop(t(p) %*% a)
  after <- function(w) rev(cumsum(rev(w))) - w / 2
  g <- (outer(a, b) + outer(after(u), after(v), "+")) / sqrt(va * vb) +
    rs / 8 * outer(pr^2 / va, pc^2 / vb, "+")
  c(rs, sqrt(sum(p * (g - sum(p * g))^2) / sum(x)))
}
# Goodman and Kruskal's lambda (1954), the column variable dependent, with the
# ASE of Goodman & Kruskal (1963) in the closed form of the CROSSTABS
# statistical algorithms; where counts tie for a maximum the first is taken
# (which.max).
lambda_columns <- function(x) {
  n <- sum(x); cc <- colSums(x)
  li <- apply(x, 1, which.max); l <- which.max(cc)
  fim <- x[cbind(seq_len(nrow(x)), li)]; cm <- cc[l]
  unname(c((sum(fim) - cm) / (n - cm), sqrt((n - sum(fim)) * (sum(fim) + cm - 2 * sum(fim[li == l])) / (n - cm)^3)))
}
# Symmetric lambda; its ASE by the delta method, the gradient of
# (A - B) / (2 - B), A the rows' and the columns' largest shares summed, B the
# largest row and column shares.
lambda_symmetric <- function(x) {
  n <- sum(x); p <- x / n; r <- rowSums(p); cc <- colSums(p)
  li <- apply(x, 1, which.max); kj <- apply(x, 2, which.max)
  l <- which.max(cc); k <- which.max(r)
  A <- sum(p[cbind(seq_len(nrow(x)), li)]) + sum(p[cbind(kj, seq_len(ncol(x)))])
  B <- cc[l] + r[k]
  dA <- outer(seq_len(nrow(x)), seq_len(ncol(x)), function(i, j) (j == li[i]) + (i == kj[j]))
  dB <- outer(seq_len(nrow(x)), seq_len(ncol(x)), function(i, j) (j == l) + (i == k))
  g <- (dA * (2 - B) - dB * (2 - A)) / (2 - B)^2
  unname(c((A - B) / (2 - B), sqrt(sum(p * (g - sum(p * g))^2) / n)))
}
# Goodman and Kruskal's tau (1954), the column variable dependent, with its
# ASE by the delta method (Agresti, Categorical Data Analysis, 2nd ed., 2.4.6
# and 14.1).
gk_tau_columns <- function(x) {
  n <- sum(x); p <- x / n; r <- rowSums(p); cc <- colSums(p)
  num <- sum(p^2 / r) - sum(cc^2); den <- 1 - sum(cc^2)
  tau <- num / den
  cj <- matrix(cc, nrow(x), ncol(x), byrow = TRUE)
  g <- (2 * p / r - matrix(rowSums(p^2) / r^2, nrow(x), ncol(x)) - 2 * cj + tau * 2 * cj) / den
  c(tau, sqrt(sum(p * (g - sum(p * g))^2) / n))
}
# The uncertainty coefficients (Theil 1970), with the ASEs in the closed
# forms of the CROSSTABS statistical algorithms.
entropy <- function(p) -sum(ifelse(p > 0, p * log(p), 0))
uncertainty <- function(x) {
  n <- sum(x); p <- x / n; r <- rowSums(p); cc <- colSums(p)
  hr <- entropy(r); hc <- entropy(cc); hrc <- entropy(p)
  info <- hr + hc - hrc
  lp <- ifelse(p > 0, log(p), 0)
  lr <- matrix(log(r), nrow(x), ncol(x)); lc <- matrix(log(cc), nrow(x), ncol(x), byrow = TRUE)
  list(
    symmetric = c(2 * info / (hr + hc), 2 * sqrt(sum(x * ((hr + hc) * lp - hrc * (lr + lc))^2)) / (n * (hr + hc)^2)),
    columns = c(info / hc, sqrt(sum(x * (hc * (lp - lr) + (hr - hrc) * lc)^2)) / (n * hc^2)),
    rows = c(info / hr, sqrt(sum(x * (hr * (lp - lc) + (hc - hrc) * lr)^2)) / (n * hr^2)))
}
