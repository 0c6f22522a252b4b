# The figures of the full report without Fisher's test, computed by R on
# the tables of bench/report_bench.cpp; prints the median time per table of
# five runs. Run by bench/report_vs_r.sh beside the benchmark.

square_table <- function(size) outer(1:size, 1:size, function(r, c) 20 + (r * 37 + c * 11) %% 13)

# What the report holds: Pearson's test with expected counts, residuals and
# adjusted residuals; G-squared; Cramer's V and the contingency coefficient;
# percentages; for 2 x 2 Yates, the odds ratio and relative risk with their
# intervals; for square tables kappa with its standard errors.
figures <- function(x) {
  test <- chisq.test(x, correct = FALSE)
  e <- test$expected
  n <- sum(x)
  chi2 <- unname(test$statistic)
  df <- unname(test$parameter)
  g2 <- 2 * sum(ifelse(x > 0, x * log(x / e), 0))
  out <- list(chi2 = chi2, p = test$p.value, g2 = g2, g2_p = pchisq(g2, df, lower.tail = FALSE),
              expected = e, contribution = test$residuals^2, stdres = test$stdres,
              v = sqrt(chi2 / (n * (min(dim(x)) - 1))), c = sqrt(chi2 / (n + chi2)),
              percents = list(100 * prop.table(x, 1), 100 * prop.table(x, 2), 100 * prop.table(x)))
  if (all(dim(x) == 2)) {
    out$yates <- chisq.test(x)
    z <- qnorm(0.975)
    or <- x[1, 1] * x[2, 2] / (x[1, 2] * x[2, 1])
    out$or <- exp(log(or) + c(0, -1, 1) * z * sqrt(sum(1 / x)))
    rr <- (x[1, 1] / sum(x[1, ])) / (x[2, 1] / sum(x[2, ]))
    out$rr <- exp(log(rr) + c(0, -1, 1) * z * sqrt(1 / x[1, 1] - 1 / sum(x[1, ]) + 1 / x[2, 1] - 1 / sum(x[2, ])))
  }
  if (nrow(x) == ncol(x)) {
    p <- x / n; pr <- rowSums(p); pc <- colSums(p); po <- sum(diag(p)); pe <- sum(pr * pc)
    k <- (po - pe) / (1 - pe)
    v <- (po * (1 - po) / (1 - pe)^2 + 2 * (1 - po) * (2 * po * pe - sum(diag(p) * (pr + pc))) / (1 - pe)^3
          + (1 - po)^2 * (sum(p * outer(pc, pr, "+")^2) - 4 * pe^2) / (1 - pe)^4) / n
    v0 <- (pe + pe^2 - sum(pr * pc * (pr + pc))) / (n * (1 - pe)^2)
    out$kappa <- c(k, sqrt(v), k / sqrt(v0), 2 * pnorm(-abs(k / sqrt(v0))))
  }
  out
}

cat(R.version.string, "\n")
for (size in c(2, 5, 10)) {
  x <- square_table(size)
  reps <- 2000
  times <- replicate(5, system.time(for (i in seq_len(reps)) figures(x))[["elapsed"]] / reps)
  cat(sprintf("R figures/%d: median %.1f us per table (5 runs of %d)\n", size, 1e6 * median(times), reps))
}
