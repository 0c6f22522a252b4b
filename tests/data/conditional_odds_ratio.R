# The conditional odds ratio of a 2 x 2 table solved by hand in R, for
# tests/data/analysis_reference.R and bench/report_timing.R, both run from
# the top of the tree. Defines functions only; prints nothing.

# Fisher's noncentral hypergeometric distribution of x[1, 1] given the
# margins, at odds ratio exp(theta): P(X <= a), P(X >= a) and E[X] - a,
# from dhyper's log probabilities (log-sum-exp). Where the support is long,
# only a window of it is summed, about x[1, 1] at first and 40 standard
# deviations either side, moved to its largest term and widened until the
# terms at both its ends are negligible.
nchg <- function(x, theta) {
  m <- sum(x[1, ]); n <- sum(x[2, ]); k <- sum(x[, 1]); a <- x[1, 1]
  lo <- max(0, k - n); hi <- min(m, k)
  center <- a; half <- max(100, 40 / sqrt(sum(1 / (x + 0.5))))
  repeat {
    s <- max(lo, floor(center - half)):min(hi, ceiling(center + half))
    l <- dhyper(s, m, n, k, log = TRUE) + s * theta
    p <- exp(l - max(l))
    if ((s[1] == lo || p[1] < 1e-25) && (s[length(s)] == hi || p[length(p)] < 1e-25)) break
    center <- s[which.max(l)]; half <- 2 * half
  }
  p <- p / sum(p)
  c(atMost = sum(p[s <= a]), atLeast = sum(p[s >= a]), meanLessA = sum((s - a) * p))
}
# The conditional maximum-likelihood odds ratio and its exact 95% interval
# as fisher.test defines them (E[X] = a; P(X >= a) = 0.025 and
# P(X <= a) = 0.025), solved on the log scale to full precision, where
# fisher.test stops at about 1e-4: estimate, low, high.
conditional_or <- function(x) {
  a <- x[1, 1]; k <- sum(x[, 1])
  lo <- max(0, k - sum(x[2, ])); hi <- min(sum(x[1, ]), k)
  start <- log(prod(diag(x + 0.5)) / ((x[1, 2] + 0.5) * (x[2, 1] + 0.5)))
  se <- sqrt(sum(1 / (x + 0.5)))
  solve <- function(f) exp(uniroot(f, start + c(-3, 3) * se, tol = 1e-15, maxiter = 10000, extendInt = "yes")$root)
  c(if (a == lo) 0 else if (a == hi) Inf else solve(function(t) nchg(x, t)[["meanLessA"]]),
    if (a == lo) 0 else solve(function(t) nchg(x, t)[["atLeast"]] - 0.025),
    if (a == hi) Inf else solve(function(t) 0.025 - nchg(x, t)[["atMost"]]))
}
