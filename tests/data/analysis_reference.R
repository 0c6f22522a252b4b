# Writes analysis_reference.tsv, the reference values of tests/analysis_test.cpp:
#   Rscript tests/data/analysis_reference.R > tests/data/analysis_reference.tsv
# Every value is the R expression beside it, evaluated with x the case's table.
# R is needed only to write the file again, never to build or to test.

suppressMessages(library(vcd))

cases <- list(
  "2x2" = rbind(c(10, 20), c(30, 40)),
  "2x2 with an empty cell" = rbind(c(0, 12), c(7, 9)),
  "2x2 p near 1e-250" = rbind(c(878, 122), c(122, 878)),
  "2x2 all on the diagonal" = rbind(c(5, 0), c(0, 7)),
  "2x2 equal shares" = rbind(c(10, 30), c(5, 15)),
  "2x3" = rbind(c(30, 10, 5), c(10, 25, 15)),
  "3x3 unequal margins" = rbind(c(30, 5, 2), c(10, 20, 3), c(15, 10, 25)),
  "3x3 perfect agreement" = rbind(c(5, 0, 0), c(0, 7, 0), c(0, 0, 9)),
  "3x3 an empty pair" = rbind(c(20, 5, 0), c(3, 15, 4), c(0, 6, 12)),
  "4x5" = rbind(c(12, 7, 3, 9, 20), c(4, 15, 8, 2, 6), c(9, 3, 17, 5, 1), c(6, 11, 2, 14, 8)),
  "10x10" = outer(1:10, 1:10, function(r, c) 3 + (r * 7 + c * 3) %% 11 + 9 * (r == c))
)

# Figures of every table: name, R expression.
table_figures <- c(
  pearson_chi2 = "unname(chisq.test(x, correct = FALSE)$statistic)",
  pearson_df = "unname(chisq.test(x, correct = FALSE)$parameter)",
  pearson_p = "chisq.test(x, correct = FALSE)$p.value",
  lr_g2 = "g2(x)",
  lr_p = "pchisq(g2(x), (nrow(x) - 1) * (ncol(x) - 1), lower.tail = FALSE)",
  cramers_v = "sqrt(unname(chisq.test(x, correct = FALSE)$statistic) / (sum(x) * (min(dim(x)) - 1)))",
  cramers_v_ci_low = "cramers_v_ci(x)[1]",
  cramers_v_ci_high = "cramers_v_ci(x)[2]",
  contingency_c = "sqrt(unname(chisq.test(x, correct = FALSE)$statistic) / (sum(x) + unname(chisq.test(x, correct = FALSE)$statistic)))",
  min_expected = "min(chisq.test(x, correct = FALSE)$expected)",
  cells_below_5 = "sum(chisq.test(x, correct = FALSE)$expected < 5)",
  max_abs_adj_residual = "max(abs(chisq.test(x, correct = FALSE)$stdres))"
)
# Figures of every cell [R, C]: name prefix, R expression.
cell_figures <- c(
  expected = "chisq.test(x, correct = FALSE)$expected",
  adj_residual = "chisq.test(x, correct = FALSE)$stdres",
  pearson_residual = "chisq.test(x, correct = FALSE)$residuals",
  contribution = "chisq.test(x, correct = FALSE)$residuals^2",
  row_percent = "100 * prop.table(x, 1)",
  column_percent = "100 * prop.table(x, 2)",
  total_percent = "100 * prop.table(x)",
  adj_residual_p = "2 * pnorm(-abs(chisq.test(x, correct = FALSE)$stdres))",
  adj_residual_p_holm = "matrix(p.adjust(2 * pnorm(-abs(chisq.test(x, correct = FALSE)$stdres)), \"holm\"), nrow(x))"
)
two_by_two_figures <- c(
  yates_chi2 = "unname(chisq.test(x)$statistic)",
  yates_p = "chisq.test(x)$p.value",
  odds_ratio = "woolf(h(x))[1]",
  or_ci_low = "woolf(h(x))[2]",
  or_ci_high = "woolf(h(x))[3]",
  relative_risk = "katz(h(x))[1]",
  rr_ci_low = "katz(h(x))[2]",
  rr_ci_high = "katz(h(x))[3]",
  or_conditional = "conditional_or(x)[1]",
  or_conditional_ci_low = "conditional_or(x)[2]",
  or_conditional_ci_high = "conditional_or(x)[3]",
  risk_difference = "newcombe(x)[1]",
  rd_ci_low = "newcombe(x)[2]",
  rd_ci_high = "newcombe(x)[3]",
  nnt = "nnt(x)[1]",
  nnt_ci_low = "nnt(x)[2]",
  nnt_ci_high = "nnt(x)[3]",
  nnt_benefit_limit = "nnt(x)[4]",
  nnt_harm_limit = "nnt(x)[5]",
  mcnemar_chi2 = "unname(mcnemar.test(x, correct = FALSE)$statistic)",
  mcnemar_p = "mcnemar.test(x, correct = FALSE)$p.value",
  mcnemar_exact_p = "binom.test(x[1, 2], x[1, 2] + x[2, 1])$p.value"
)
square_figures <- c(
  kappa = "kappa(x)[1]",
  kappa_ase = "kappa(x)[2]",
  kappa_ci_low = "kappa(x)[1] - qnorm(0.975) * kappa(x)[2]",
  kappa_ci_high = "kappa(x)[1] + qnorm(0.975) * kappa(x)[2]",
  kappa_z = "kappa(x)[1] / kappa(x)[3]",
  kappa_p = "2 * pnorm(-abs(kappa(x)[1] / kappa(x)[3]))",
  kappa_linear = "Kappa(x, weights = 'Equal-Spacing')$Weighted[1]",
  kappa_linear_ase = "Kappa(x, weights = 'Equal-Spacing')$Weighted[2]",
  kappa_linear_ci_low = "sum(Kappa(x, weights = 'Equal-Spacing')$Weighted * c(1, -qnorm(0.975)))",
  kappa_linear_ci_high = "sum(Kappa(x, weights = 'Equal-Spacing')$Weighted * c(1, qnorm(0.975)))",
  kappa_quadratic = "Kappa(x, weights = 'Fleiss-Cohen')$Weighted[1]",
  kappa_quadratic_ase = "Kappa(x, weights = 'Fleiss-Cohen')$Weighted[2]",
  kappa_quadratic_ci_low = "sum(Kappa(x, weights = 'Fleiss-Cohen')$Weighted * c(1, -qnorm(0.975)))",
  kappa_quadratic_ci_high = "sum(Kappa(x, weights = 'Fleiss-Cohen')$Weighted * c(1, qnorm(0.975)))"
)
# Square tables larger than 2 x 2. mcnemar.test is Bowker's test there, but
# gives NaN where a pair of cells across the diagonal is empty; the hand
# formula leaves such pairs out, and is checked against it below.
beyond_two_figures <- c(
  bowker_chi2 = "bowker(x)[1]",
  bowker_df = "bowker(x)[2]",
  bowker_p = "bowker(x)[3]"
)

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

# The ASE formulas checked independently: the delta method over the
# multinomial covariance (diag(p) - p p') / n, with a numerical gradient of
# kappa as a function of the cell proportions; at p for the ASE, and at the
# independence table outer(pr, pc) for the ASE when kappa is 0.
delta_ase <- function(p, n, w = diag(nrow(p))) {
  kap <- function(v) {
    q <- matrix(v, nrow(p)); q <- q / sum(q)
    pe <- sum(w * outer(rowSums(q), colSums(q)))
    (sum(w * q) - pe) / (1 - pe)
  }
  v <- as.vector(p)
  grad <- sapply(seq_along(v), function(i) {
    step <- 1e-6; up <- v; down <- v; up[i] <- up[i] + step; down[i] <- down[i] - step
    (kap(up) - kap(down)) / (2 * step)
  })
  sqrt(drop(t(grad) %*% ((diag(v) - v %o% v) / n) %*% grad))
}
for (name in names(cases)) {
  x <- cases[[name]]
  if (nrow(x) != ncol(x)) next
  p <- x / sum(x)
  k <- kappa(x)
  ase <- delta_ase(p, sum(x))
  ase0 <- delta_ase(outer(rowSums(p), colSums(p)), sum(x))
  if (abs(ase - k[2]) > 1e-6 * max(k[2], 1e-3) || abs(ase0 - k[3]) > 1e-6 * k[3])
    stop("kappa ASE formula disagrees with the delta method for ", name)
  # Weighted kappa: vcd's ASE is the delta method's (Fleiss, Cohen &
  # Everitt 1969). psych::cohen.kappa's var.weighted is not (for the "3x3
  # unequal margins" table 0.0601 against 0.0665 with linear weights, 0.0504
  # against 0.0776 with quadratic), so psych is not used for it.
  for (weights in c("Equal-Spacing", "Fleiss-Cohen")) {
    d <- abs(outer(seq_len(nrow(x)), seq_len(nrow(x)), "-")) / (nrow(x) - 1)
    w <- if (weights == "Equal-Spacing") 1 - d else 1 - d^2
    vcd_ase <- Kappa(x, weights = weights)$Weighted[2]
    if (abs(delta_ase(p, sum(x), w) - vcd_ase) > 1e-6 * max(vcd_ase, 1e-3))
      stop("vcd's weighted kappa ASE disagrees with the delta method for ", name)
  }
  if (nrow(x) > 2 && all(x + t(x) > 0) && abs(bowker(x)[1] - mcnemar.test(x)$statistic) > 1e-12 * bowker(x)[1])
    stop("Bowker's formula disagrees with mcnemar.test for ", name)
}
# The conditional odds ratio against fisher.test's, which solves psi, or
# 1 / psi where psi > 1, only to about 1e-4.
for (name in names(cases)) {
  x <- cases[[name]]
  if (any(dim(x) != 2)) next
  ours <- conditional_or(x)
  theirs <- with(fisher.test(x), c(estimate, conf.int))
  if (any(abs(ours - theirs) > 1e-3 * pmax(1, ours)^2, na.rm = TRUE) || any(is.infinite(ours) != is.infinite(theirs)))
    stop("the conditional odds ratio disagrees with fisher.test for ", name)
}

cat("# Reference values for tests/analysis_test.cpp, written by tests/data/analysis_reference.R\n")
cat("# with ", R.version.string, ".\n", sep = "")
cat("# table<TAB>case<TAB>counts (rows separated by ';', cells by ',')\n")
cat("# figure<TAB>case<TAB>name<TAB>value (17 significant digits)<TAB>R expression, x the case's table\n")
cat("# tail<TAB>statistic<TAB>df<TAB>upper tail<TAB>R expression\n")
cat("# columnpair<TAB>case<TAB>row<TAB>column<TAB>column<TAB>Bonferroni-adjusted p<TAB>R expression
")
cat("# conditional_or<TAB>counts<TAB>estimate<TAB>low<TAB>high<TAB>R expression
")
cat("# nchg<TAB>counts<TAB>log odds ratio<TAB>P(X <= a)<TAB>P(X >= a)<TAB>E[X] - a<TAB>R expression
")
out <- function(...) cat(paste(..., sep = "\t"), "\n", sep = "")
value <- function(expr, x) sprintf("%.17g", eval(parse(text = expr), list(x = x)))
for (name in names(cases)) {
  x <- cases[[name]]
  out("table", name, paste(apply(x, 1, paste, collapse = ","), collapse = ";"))
  figures <- table_figures
  if (all(dim(x) == 2)) figures <- c(figures, two_by_two_figures)
  if (nrow(x) == ncol(x)) figures <- c(figures, square_figures)
  if (nrow(x) == ncol(x) && nrow(x) > 2) figures <- c(figures, beyond_two_figures)
  suppressWarnings({
    for (f in names(figures)) {
      # An undefined figure (NaN, or an error such as binom.test's with no
      # trials) is left out, as the report leaves it out.
      v <- tryCatch(eval(parse(text = figures[[f]]), list(x = x)), error = function(e) NaN)
      if (!is.nan(v)) out("figure", name, f, value(figures[[f]], x), figures[[f]])
    }
    for (f in names(cell_figures)) {
      for (r in seq_len(nrow(x))) for (c in seq_len(ncol(x))) {
        expr <- sprintf("(%s)[%d, %d]", cell_figures[[f]], r, c)
        out("figure", name, sprintf("%s_%d_%d", f, r, c), value(expr, x), expr)
      }
    }
  })
}

# Each row's column proportions compared pairwise: the two-sided z-test of
# two proportions is prop.test's uncorrected chi-square test; Bonferroni
# over the row's pairs. Two proportions both 0 or both 1 do not differ
# (prop.test gives NaN for them).
for (name in names(cases)) {
  x <- cases[[name]]
  pairs <- choose(ncol(x), 2)
  for (r in seq_len(nrow(x))) for (i in 1:(ncol(x) - 1)) for (j in (i + 1):ncol(x)) {
    expr <- sprintf(paste0("min(1, %d * prop.test(c(x[%d, %d], x[%d, %d]), colSums(x)[c(%d, %d)], ",
                           "correct = FALSE)$p.value)"), pairs, r, i, r, j, i, j)
    p <- suppressWarnings(eval(parse(text = expr), list(x = x)))
    out("columnpair", name, r, i, j, sprintf("%.17g", if (is.nan(p)) 1 else p), expr)
  }
}

# The chi-squared upper tail alone, down to 1e-300 and for df up to 81.
tails <- rbind(c(0.5, 4), c(3.84, 1), c(50, 9), c(120, 81), c(700, 1), c(1380, 1), c(1500, 81), c(1560, 100))
for (i in seq_len(nrow(tails))) {
  expr <- sprintf("pchisq(%g, %g, lower.tail = FALSE)", tails[i, 1], tails[i, 2])
  out("tail", tails[i, 1], tails[i, 2], value(expr, NULL), expr)
}

# The conditional odds ratio of tables beyond the grid's counts, up to 2^31 - 1
# a cell, and the noncentral hypergeometric sums at its estimate and limits
# and at odds ratio 1, where they are phyper's. dhyper's log probabilities
# lose digits where the counts reach 1e9, so the tails of those tables are
# good to about 1e-9 only, and a table at the end of its support with such
# counts, as 2147483647,0;1,5, is left to the tests' own sums.
large <- list(
  rbind(c(10, 20), c(30, 40)),
  rbind(c(0, 12), c(7, 9)),
  rbind(c(9, 1), c(1, 9)),
  rbind(c(123456, 100000), c(99000, 130000)),
  rbind(c(2147483647, 300000000), c(300000000, 200000000)),
  rbind(c(1000000000, 500000000), c(400000000, 1100000000)),
  rbind(c(0, 700000000), c(1000, 5))
)
for (x in large) {
  counts <- sprintf("%.0f,%.0f,%.0f,%.0f", x[1, 1], x[1, 2], x[2, 1], x[2, 2])
  r <- conditional_or(x)
  out("conditional_or", counts, sprintf("%.17g", r[1]), sprintf("%.17g", r[2]), sprintf("%.17g", r[3]), "conditional_or(x)")
  for (theta in unique(c(log(r[is.finite(r) & r > 0]), if (sum(x) < 1000) 0)))
    out("nchg", counts, sprintf("%.17g", theta), paste(sprintf("%.17g", nchg(x, theta)), collapse = "\t"),
        sprintf("nchg(x, %.17g)", theta))
  if (sum(x) < 1000) {
    a <- x[1, 1]; m <- sum(x[1, ]); n <- sum(x[2, ]); k <- sum(x[, 1])
    central <- c(phyper(a, m, n, k), phyper(a - 1, m, n, k, lower.tail = FALSE))
    if (any(abs(nchg(x, 0)[1:2] - central) > 1e-13 * central)) stop("nchg disagrees with phyper for ", counts)
  }
}
