#pragma once

#include <chrono>
#include <cstdio>

// The progress of Fisher's test on a terminal, "Fisher's exact test: 37%",
// rewritten in place; only once the test has run a second, so that quick
// tables print nothing, and cleared when it ends so that no trace is left
// above the report.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* terminal) : terminal_(terminal), start_(std::chrono::steady_clock::now()) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // From one thread at a time, as Fisher's progress callback is called.
    void show(double share);
    // Clears the line, if one was shown.
    void clear();

private:
    std::FILE* terminal_;
    std::chrono::steady_clock::time_point start_;
    int shownPercent_ = -1;  // none yet
};
