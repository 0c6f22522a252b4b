# Writes the SPSS, Stata and SAS files of tests/readstat_file_test.cpp into
# tests/data/datafiles/:
#   Rscript tests/data/make_readstat_fixtures.R
# R with haven is needed only to write them again, never to build or to test;
# the portable file (.por), which haven cannot write, comes from the .sav
# through ReadStat's own command-line converter (Debian package readstat).
#
# One survey of 60 cases, the same in every format but where a format cannot
# hold something:
#   id        1..60, whole numbers (F8.0 / %8.0g)
#   region    codes 3, 1, 2, 4 first seen in that order; 1..3 labelled North,
#             South, East, 4 unlabelled; 9 is SPSS user-missing ("No answer",
#             a plain code elsewhere), a few cases system-missing
#   town      text, some empty
#   grade     text labelled in SPSS only ("a" is "Good"; Stata and SAS label
#             numbers only)
#   score     numbers with Stata/SAS tagged missing .a (system-missing in SPSS)
#   wholew    a whole weight, fracw a fractional one with two decimals
#             (F8.2 / %9.2f), negw a weight with negative values
#   many      60 categories, 1..60
# The portable file's names are upper case (ID, REGION, ...).
suppressMessages(library(haven))

here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)))
out <- file.path(here, "datafiles")
dir.create(out, showWarnings = FALSE)

n <- 60
region_codes <- c(3, 1, 2, 4, 9, NA)[(seq_len(n) - 1) %% 6 + 1]
region_codes[c(13, 14)] <- c(1, 2)
towns <- c("Ash", "Birch", "", "Cedar", "Ash")[(seq_len(n) - 1) %% 5 + 1]
grades <- c("a", "b", "c")[(seq_len(n) - 1) %% 3 + 1]
scores <- ((seq_len(n) * 7) %% 11) / 2
scores[c(4, 20)] <- NA

survey <- data.frame(id = seq_len(n))
survey$region <- labelled_spss(region_codes, c(North = 1, South = 2, East = 3, "No answer" = 9),
                               na_values = 9, label = "Region of residence")
survey$town <- towns
attr(survey$town, "label") <- "Town"
survey$grade <- labelled(grades, c(Good = "a"), label = "Grade")
survey$score <- scores
survey$wholew <- (seq_len(n) %% 4) + 1
attr(survey$wholew, "label") <- "Whole weight"
survey$fracw <- seq_len(n) / 4
attr(survey$fracw, "label") <- "Fractional weight"
survey$negw <- ifelse(seq_len(n) %% 5 == 0, -1, 1)
survey$many <- seq_len(n)
attr(survey$many, "label") <- "Sixty categories"

spss <- survey
attr(spss$id, "format.spss") <- "F8.0"
attr(spss$fracw, "format.spss") <- "F8.2"
write_sav(spss, file.path(out, "survey.sav"))
write_sav(spss, file.path(out, "survey.zsav"), compress = "zsav")
# A portable file's names are upper case.
portable <- spss
names(portable) <- toupper(names(portable))
upper_sav <- tempfile(fileext = ".sav")
write_sav(portable, upper_sav)
stopifnot(system2("readstat", c(upper_sav, file.path(out, "survey.por"))) == 0)

# Stata and SAS: labels on numbers only, no user-missing codes, tagged .a.
other <- survey
other$region <- labelled(as.numeric(region_codes), c(North = 1, South = 2, East = 3, "No answer" = 9),
                         label = "Region of residence")
other$grade <- zap_labels(survey$grade)
attr(other$grade, "label") <- "Grade"
other$score[c(4, 20)] <- tagged_na("a")
attr(other$fracw, "format.stata") <- "%9.2f"
attr(other$id, "format.stata") <- "%8.0g"
write_dta(other, file.path(out, "survey.dta"))

# SAS tags its missing values in upper case; they read back as .a.
sas <- other
sas$score[c(4, 20)] <- tagged_na("A")
attr(sas$fracw, "format.sas") <- "8.2"
write_xpt(sas, file.path(out, "survey.xpt"), version = 8)
# write_sas is deprecated and may refuse; the test skips a file it cannot find.
tryCatch(suppressWarnings(write_sas(sas, file.path(out, "survey.sas7bdat"))),
         error = function(e) message("survey.sas7bdat not written: ", conditionMessage(e)))
