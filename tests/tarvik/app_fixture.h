// In-process tests of the whole program: the headless fixture plus Tarvik's application with its
// main frame up, as the program starts it.
#pragma once

#include <memory>
#include <ostream>

#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/gdi/gdi.h"
#include "system/window/show.h"
#include "tarvik/mainwin.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

// What an operation holds while it runs and must give back on every exit: memory blocks and
// their locks, drawing objects and device contexts. Taken before a failing operation and
// compared after it, it shows that the failure left nothing behind.
struct LiveCounts {
    int blocks = sys::LiveBlockCount();
    int locks = sys::LiveLockCount();
    int objects = sys::LiveObjectCount();
    int contexts = sys::LiveDCCount();
    bool operator==(const LiveCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LiveCounts& c) {
    return out << c.blocks << " blocks, " << c.locks << " locks, " << c.objects
               << " drawing objects, " << c.contexts << " device contexts";
}

class TarvikAppTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tarvik::RegisterResources();
        // The design's own frame, as the program started with --no-status-bar and
        // --no-live-preview has it.
        bStatusBar = 0;
        bLivePreview = 0;
    }
    void TearDown() override {
        app.reset();
        HeadlessTest::TearDown();
    }

    // Opens a side x side picture with a grey colour table through the frame, as File Open
    // would, and returns its window; the pixel byte at storage offset i is pattern(i).
    static TPictureWindow* OpenGreyPicture(TMainWindow* frame, const char* path, int side,
                                           BYTE (*pattern)(int)) {
        auto* info = new BITMAPINFO{};
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = side;
        info->bmiHeader.biHeight = side;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 8;
        info->bmiHeader.biSizeImage = DWORD(side * side);
        for (int i = 0; i < 256; ++i) {
            info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
        HGLOBAL bits = GlobalAlloc(GHND, DWORD(side * side + 7));
        auto* p = static_cast<BYTE*>(GlobalLock(bits));
        for (int i = 0; i < side * side; ++i) {
            p[i] = pattern(i);
        }
        GlobalUnlock(bits);
        return dynamic_cast<TPictureWindow*>(frame->CreateChild(path, info, bits));
    }

    // Starts the application; returns its main frame.
    TMainWindow* Start() {
        char commandLine[] = "";
        app = std::make_unique<TTarvikApp>("Tarvik", tarvik::ProgramInstance(), nullptr,
                                           commandLine, SW_SHOWNORMAL);
        app->InitInstance();
        return dynamic_cast<TMainWindow*>(app->MainWindow);
    }

    std::unique_ptr<TTarvikApp> app;
};
