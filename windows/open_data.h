#pragma once

#include <string>

class Window;

// Opens a file for the Analysis window, from File > Open or a file dropped
// on a window: a text of counts is the table it holds; a file of records (a
// text of one case a line, or an SPSS, Stata, SAS, Excel or OpenDocument
// file) is counted by the two variables the user chooses, and a weight. The
// table, up to 50 x 50, is published for the Analysis window, which then
// shows it; what goes wrong is said in a message naming the file. Long reads
// run off the interface thread, with their progress and Cancel. Nothing is
// written.
void OpenDataFile(Window& over, const std::string& path);

// File > Open: the file dialog, then the file chosen.
void ChooseAndOpenDataFile(Window& over);
