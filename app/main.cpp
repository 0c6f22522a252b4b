#include "app/tabulon_app.h"
#include "windows/about_wnd.h"

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    // The splash is the only window at start; it opens the main window when
    // it hands over.
    AboutWnd::Get();
    return app.Run();
}
