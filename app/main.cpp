#include "app/tabulon_app.h"
#include "windows/control_wnd.h"

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    ControlWnd::Get();
    return app.Run();
}
