// The layer's own window classes, registered once before the first window is made.
#include "system/controls/controls.h"
#include "system/dialog/dialog.h"
#include "system/menu/menu.h"
#include "system/window/winlayer.h"

namespace sys {

void RegisterSystemClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RegisterControlClasses();
    RegisterDialogClasses();
    // Each module that defines window classes adds its registration call here, e.g.
    // RegisterControlClasses(), RegisterDialogClasses(), RegisterMdiClasses().
    RegisterMenuModule();  // menu popups, MDICLIENT, the menu bar hooks
}

}  // namespace sys
