# Writes analysis_reference.tsv, the reference values of tests/analysis_test.cpp:
#   Rscript tests/data/analysis_reference.R > tests/data/analysis_reference.tsv
# Every value is the R expression beside it, evaluated with x the case's table.
# R is needed only to write the file again, never to build or to test.

cases <- list(
  "2x2" = rbind(c(10, 20), c(30, 40)),
  "2x2 with an empty cell" = rbind(c(0, 12), c(7, 9)),
  "2x2 p near 1e-250" = rbind(c(878, 122), c(122, 878)),
  "2x3" = rbind(c(30, 10, 5), c(10, 25, 15)),
  "3x3 unequal margins" = rbind(c(30, 5, 2), c(10, 20, 3), c(15, 10, 25)),
  "3x3 perfect agreement" = rbind(c(5, 0, 0), c(0, 7, 0), c(0, 0, 9)),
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
  rr_ci_high = "katz(h(x))[3]"
)
square_figures <- c(
  kappa = "kappa(x)[1]",
  kappa_ase = "kappa(x)[2]",
  kappa_ci_low = "kappa(x)[1] - qnorm(0.975) * kappa(x)[2]",
  kappa_ci_high = "kappa(x)[1] + qnorm(0.975) * kappa(x)[2]",
  kappa_z = "kappa(x)[1] / kappa(x)[3]",
  kappa_p = "2 * pnorm(-abs(kappa(x)[1] / kappa(x)[3]))"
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

# The ASE formulas checked independently: the delta method over the
# multinomial covariance (diag(p) - p p') / n, with a numerical gradient of
# kappa as a function of the cell proportions; at p for the ASE, and at the
# independence table outer(pr, pc) for the ASE when kappa is 0.
delta_ase <- function(p, n) {
  kap <- function(v) {
    q <- matrix(v, nrow(p)); q <- q / sum(q)
    pe <- sum(rowSums(q) * colSums(q))
    (sum(diag(q)) - pe) / (1 - pe)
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
}

cat("# Reference values for tests/analysis_test.cpp, written by tests/data/analysis_reference.R\n")
cat("# with ", R.version.string, ".\n", sep = "")
cat("# table<TAB>case<TAB>counts (rows separated by ';', cells by ',')\n")
cat("# figure<TAB>case<TAB>name<TAB>value (17 significant digits)<TAB>R expression, x the case's table\n")
cat("# tail<TAB>statistic<TAB>df<TAB>upper tail<TAB>R expression\n")
cat("# columnpair<TAB>case<TAB>row<TAB>column<TAB>column<TAB>Bonferroni-adjusted p<TAB>R expression\n")
out <- function(...) cat(paste(..., sep = "\t"), "\n", sep = "")
value <- function(expr, x) sprintf("%.17g", eval(parse(text = expr), list(x = x)))
for (name in names(cases)) {
  x <- cases[[name]]
  out("table", name, paste(apply(x, 1, paste, collapse = ","), collapse = ";"))
  figures <- table_figures
  if (all(dim(x) == 2)) figures <- c(figures, two_by_two_figures)
  if (nrow(x) == ncol(x)) figures <- c(figures, square_figures)
  suppressWarnings({
    for (f in names(figures)) out("figure", name, f, value(figures[[f]], x), figures[[f]])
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
