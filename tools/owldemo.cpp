// The object-window library's demo program, to try it by hand or by script:
//   owldemo [--headless] [--script FILE] [--screen WxH] [--scale N]
// An MDI frame with File (notes and grid windows, Exit), Window and Help (About) menus.
#include "../tests/owl/owldemo.h"
#include "system/sysinit.h"

int main(int argc, char** argv) {
    sys::StartSystem(sys::ParseOptions(argc, argv));
    owldemo::TDemoApp app;
    app.Run();
    return app.Status;
}
