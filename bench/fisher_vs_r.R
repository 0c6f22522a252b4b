# Times R's fisher.test on each table of the file given (name, rows, counts row
# by row): the smallest workspace of 2e5 (R's default), 2e6, 2e7, 2e8 that
# works, then as many calls as fill a second. Prints name, workspace, elapsed
# and CPU (user + system) milliseconds per call, and the p found.
args <- commandArgs(TRUE)
lines <- readLines(args[1])
lines <- lines[!grepl("^#", lines) & !grepl("^name\t", lines)]
for (line in lines) {
  f <- strsplit(line, "\t")[[1]]
  x <- matrix(as.numeric(strsplit(f[3], ",")[[1]]), nrow = as.integer(f[2]), byrow = TRUE)
  workspace <- NA
  for (w in c(2e5, 2e6, 2e7, 2e8)) {
    if (!inherits(try(fisher.test(x, workspace = w), silent = TRUE), "try-error")) {
      workspace <- w
      break
    }
  }
  if (is.na(workspace)) {
    cat(f[1], "fails", "NA", "NA", "NA", sep = "\t")
    cat("\n")
    next
  }
  calls <- 1
  repeat {
    t <- system.time(for (i in seq_len(calls)) p <- fisher.test(x, workspace = workspace)$p.value)
    if (t[["elapsed"]] >= 1 || calls >= 1e6) break
    calls <- calls * 4
  }
  cat(f[1], format(workspace), sprintf("%.6f", 1000 * t[["elapsed"]] / calls),
      sprintf("%.6f", 1000 * (t[["user.self"]] + t[["sys.self"]]) / calls), sprintf("%.17g", p), sep = "\t")
  cat("\n")
}
