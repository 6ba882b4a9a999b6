// TFileDialog: the layer's file dialogs (Open, Save As) run for a caller's path buffer.
#pragma once

#include <cstddef>
#include <string>

#include "owl/dialog.h"

// The layer's two file dialog templates.
enum : int { SD_FILEOPEN = 32512, SD_FILESAVE = 32513 };

class TFileDialog : public TDialog {
  public:
    // A file dialog of parent on template resourceId (SD_FILEOPEN or SD_FILESAVE) for the
    // caller's buffer path of pathSize bytes: it starts from the pattern or name in the buffer
    // and, on OK, leaves the full path of the chosen file there. module is not used.
    TFileDialog(TWindowsObject* parent, int resourceId, char* path, std::size_t pathSize,
                HINSTANCE module = nullptr);

    // Appended to a chosen name that has no extension (for example ".bmp"); empty for none.
    std::string Extension;

    // Runs the dialog modally; IDOK (the buffer holds the path) or IDCANCEL (it is unchanged).
    int Execute() override;
    // A file dialog is only ever modal: making it modeless is a mistake of the caller.
    bool Create() override;

  private:
    int ResourceId;
    char* FilePath;
    std::size_t FilePathSize;
};
