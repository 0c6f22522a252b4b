# Writes analysis_reference.tsv, the reference values of tests/analysis_test.cpp:
#   Rscript tests/data/analysis_reference.R > tests/data/analysis_reference.tsv
# Every value is the R expression beside it, evaluated with x the case's table.
# R is needed only to write the file again, never to build or to test.

suppressMessages(library(vcd))
suppressMessages(library(coin))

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
  "10x10" = outer(1:10, 1:10, function(r, c) 3 + (r * 7 + c * 3) %% 11 + 9 * (r == c)),
  "3x3 ties for the largest counts" = rbind(c(5, 5, 1), c(2, 6, 6), c(3, 1, 3)),
  "2x2 perfect association" = rbind(c(5, 0), c(0, 5)),
  "3x3 every pair tied or balanced" = rbind(c(0, 1, 0), c(1, 0, 1), c(0, 1, 0))
)

# Figures of every table: name, R expression.
table_figures <- c(
  pearson_chi2 = "unname(chisq.test(x, correct = FALSE)$statistic)",
  pearson_df = "unname(chisq.test(x, correct = FALSE)$parameter)",
  pearson_p = "chisq.test(x, correct = FALSE)$p.value",
  lr_g2 = "g2(x)",
  lr_p = "pchisq(g2(x), (nrow(x) - 1) * (ncol(x) - 1), lower.tail = FALSE)",
  cramers_v = "sqrt(unname(chisq.test(x, correct = FALSE)$statistic) / (sum(x) * (min(dim(x)) - 1)))",
  cramers_v_adjusted = "min(1, sqrt(max(0, unname(chisq.test(x, correct = FALSE)$statistic) - (nrow(x) - 1) * (ncol(x) - 1)) / (sum(x) * (min(dim(x)) - 1))))",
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
# The measures of association, of every table. An undefined value is not
# written, as the report leaves it out.
nominal_figures <- c(
  lambda_symmetric = "lambda_symmetric(x)[1]",
  lambda_symmetric_ase = "lambda_symmetric(x)[2]",
  lambda_rows_dependent = "lambda_columns(t(x))[1]",
  lambda_rows_dependent_ase = "lambda_columns(t(x))[2]",
  lambda_columns_dependent = "lambda_columns(x)[1]",
  lambda_columns_dependent_ase = "lambda_columns(x)[2]",
  goodman_kruskal_tau_rows_dependent = "gk_tau_columns(t(x))[1]",
  goodman_kruskal_tau_rows_dependent_ase = "gk_tau_columns(t(x))[2]",
  goodman_kruskal_tau_columns_dependent = "gk_tau_columns(x)[1]",
  goodman_kruskal_tau_columns_dependent_ase = "gk_tau_columns(x)[2]",
  uncertainty_symmetric = "uncertainty(x)$symmetric[1]",
  uncertainty_symmetric_ase = "uncertainty(x)$symmetric[2]",
  uncertainty_rows_dependent = "uncertainty(x)$rows[1]",
  uncertainty_rows_dependent_ase = "uncertainty(x)$rows[2]",
  uncertainty_columns_dependent = "uncertainty(x)$columns[1]",
  uncertainty_columns_dependent_ase = "uncertainty(x)$columns[2]"
)
ordinal_figures <- c(
  spearman_r = "cor(rep(row(x), x), rep(col(x), x), method = \"spearman\")",
  spearman_r_ase = "spearman(x)[2]",
  pearson_r = "cor(rep(row(x), x), rep(col(x), x))",
  pearson_r_ase = "pearson(x)[2]",
  linear_by_linear = "lbl(x)",
  linear_by_linear_p = "pchisq(lbl(x), 1, lower.tail = FALSE)"
)
for (m in c("gamma", "kendall_tau_b", "stuart_tau_c", "somers_d_symmetric", "somers_d_rows_dependent",
            "somers_d_columns_dependent")) {
  ordinal_figures[m] <- if (m == "kendall_tau_b") "cor(rep(row(x), x), rep(col(x), x), method = \"kendall\")"
                        else sprintf("ordinal(x)$%s[1]", m)
  ordinal_figures[paste0(m, "_ase")] <- sprintf("ordinal(x)$%s[2]", m)
  ordinal_figures[paste0(m, "_z")] <- sprintf("z(ordinal(x)$%s)", m)
  ordinal_figures[paste0(m, "_p")] <- sprintf("2 * pnorm(-abs(z(ordinal(x)$%s)))", m)
}
source("tests/data/analysis_measures.R")
source("tests/data/conditional_odds_ratio.R")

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

# The ASEs checked independently as kappa's are: the delta method with a
# numerical gradient of each measure as a function of the cell shares. Lambda
# only where no maximum is tied, as there it has no gradient. ASE0 is checked
# as the numerator's delta-method error over the denominator, through z.
numeric_ase <- function(stat, p, n) {
  v <- as.vector(p)
  f <- function(w) stat(matrix(w, nrow(p)) / sum(w))
  # An empty cell has no variance, and a step below 0 would leave the shares.
  grad <- sapply(seq_along(v), function(i) {
    if (v[i] == 0) return(0)
    step <- 1e-6; up <- v; down <- v; up[i] <- up[i] + step; down[i] <- down[i] - step
    (f(up) - f(down)) / (2 * step)
  })
  sqrt(max(0, drop(t(grad) %*% ((diag(v) - v %o% v) / n) %*% grad)))
}
tied <- function(v) sum(v == max(v)) > 1
for (name in names(cases)) {
  x <- cases[[name]]
  p <- x / sum(x); n <- sum(x)
  o <- ordinal(x); u <- uncertainty(x)
  checks <- list(
    gamma = list(function(q) ordinal(q)$gamma[1], o$gamma[2]),
    kendall_tau_b = list(function(q) ordinal(q)$kendall_tau_b[1], o$kendall_tau_b[2]),
    stuart_tau_c = list(function(q) ordinal(q)$stuart_tau_c[1], o$stuart_tau_c[2]),
    somers_d_symmetric = list(function(q) ordinal(q)$somers_d_symmetric[1], o$somers_d_symmetric[2]),
    somers_d_rows_dependent = list(function(q) ordinal(q)$somers_d_rows_dependent[1], o$somers_d_rows_dependent[2]),
    somers_d_columns_dependent = list(function(q) ordinal(q)$somers_d_columns_dependent[1],
                                      o$somers_d_columns_dependent[2]),
    spearman_r = list(function(q) spearman(q)[1], spearman(x)[2]),
    pearson_r = list(function(q) pearson(q)[1], pearson(x)[2]),
    goodman_kruskal_tau_rows = list(function(q) gk_tau_columns(t(q))[1], gk_tau_columns(t(x))[2]),
    goodman_kruskal_tau_columns = list(function(q) gk_tau_columns(q)[1], gk_tau_columns(x)[2]),
    uncertainty_symmetric = list(function(q) uncertainty(q)$symmetric[1], u$symmetric[2]),
    uncertainty_rows = list(function(q) uncertainty(q)$rows[1], u$rows[2]),
    uncertainty_columns = list(function(q) uncertainty(q)$columns[1], u$columns[2]))
  if (!any(apply(x, 1, tied)) && !any(apply(x, 2, tied)) && !tied(rowSums(x)) && !tied(colSums(x))) {
    checks$lambda_symmetric <- list(function(q) lambda_symmetric(q)[1], lambda_symmetric(x)[2])
    checks$lambda_rows <- list(function(q) lambda_columns(t(q))[1], lambda_columns(t(x))[2])
    checks$lambda_columns <- list(function(q) lambda_columns(q)[1], lambda_columns(x)[2])
  }
  for (m in names(checks)) {
    ase <- numeric_ase(checks[[m]][[1]], p, n)
    if (abs(ase - checks[[m]][[2]]) > 1e-6 * max(checks[[m]][[2]], 1e-3))
      stop(m, " ASE formula disagrees with the delta method for ", name, ": ", ase, " ", checks[[m]][[2]])
  }
  if (o$gamma[3] > 0) {
    balance <- numeric_ase(function(q) { k <- concord(q); k$P - k$Q }, p, n)
    numeric_z <- (concord(p)$P - concord(p)$Q) / balance
    if (abs(numeric_z - o$gamma[1] / o$gamma[3]) > 1e-6 * abs(numeric_z))
      stop("ordinal ASE0 disagrees with the delta method for ", name)
  }
  if (abs(lbl(x) - (n - 1) * pearson(x)[1]^2) > 1e-10 * lbl(x) + 1e-12)
    stop("coin's linear-by-linear statistic is not (n - 1) r^2 for ", name)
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
  figures <- c(figures, nominal_figures, ordinal_figures)
  suppressWarnings({
    for (f in names(figures)) {
      # An undefined figure (NaN, or an error such as binom.test's with no
      # trials) is left out, as the report leaves it out; so is an ordinal
      # z divided by an ASE0 of 0. An infinite odds ratio is a value.
      v <- tryCatch(eval(parse(text = figures[[f]]), list(x = x)), error = function(e) NaN)
      if (!is.nan(v) && (is.finite(v) || !(f %in% names(ordinal_figures))))
        out("figure", name, f, value(figures[[f]], x), figures[[f]])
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
