// TFileDialog over the layer's file dialog runner.
#include "owl/filedial.h"

#include <cassert>

#include "system/core/resource.h"
#include "system/dialog/dialog.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"

// Lends the caller's path buffer to the system layer's file dialog; only the pointer is kept, so
// the buffer must outlive Execute.
TFileDialog::TFileDialog(TWindowsObject* parent, int resourceId, char* path, std::size_t pathSize,
                         HINSTANCE)
    : TDialog(parent, MAKEINTRESOURCE(resourceId)),
      ResourceId(resourceId),
      FilePath(path),
      FilePathSize(pathSize) {
    assert(path != nullptr && pathSize > 0 && "TFileDialog needs the caller's path buffer");
}

int TFileDialog::Execute() {
    // Replaces the base Execute completely: StdDlgProc is not passed on, and IsModal stays false.
    return sys::RunFileDialog(ParentHandle(), ResourceId, FilePath, FilePathSize,
                              Extension.c_str());
}

bool TFileDialog::Create() {
    assert(false && "TFileDialog runs modally through ExecDialog, not MakeWindow");
    // With asserts disabled, MakeWindow takes this as a failed creation.
    return false;
}
