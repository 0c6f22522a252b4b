#pragma once

#include "platform/controls.h"

#include <memory>

// A print job's drawing surface, in units of 72 per inch from the top-left
// corner of the page's printable area. Releasing it ends the job.
class PrintSurface {
public:
    struct Job;

    explicit PrintSurface(std::unique_ptr<Job> job);
    ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    void NextPage();
    Job& job() { return *job_; }

private:
    std::unique_ptr<Job> job_;
};

// Draws the text and styles of a text area block by block: each block is as
// tall as asked and never cuts a line in two; the next block goes on where
// the last one ended.
class StyledTextPrinter {
public:
    StyledTextPrinter(const TextArea& text, PrintSurface& surface, int width);
    ~StyledTextPrinter();
    StyledTextPrinter(const StyledTextPrinter&) = delete;
    StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

    void DrawBlock(int x, int y, int height);
    // All text is drawn (called EOF by the toolkit; that name is a C macro).
    bool Eof() const;

private:
    struct Layout;
    std::unique_ptr<Layout> layout_;
    PrintSurface& surface_;
};
