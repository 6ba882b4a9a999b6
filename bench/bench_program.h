// The program in-process for the benchmarks: Tarvik's application with its main frame up on the
// headless back-end, as the program starts, and grey pictures to open in it.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "system/backends/backend.h"
#include "system/core/screen.h"
#include "system/system.h"
#include "tarvik/bmpcodec.h"
#include "tarvik/mainwin.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace bench_program {

inline BITMAPINFO GreyInfo(LONG side) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biSizeImage = bmp::RowStride(side) * DWORD(side);
    for (int i = 0; i < 256; ++i) {
        info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    return info;
}

inline std::vector<BYTE> GreyRows(const BITMAPINFO& info) {
    std::vector<BYTE> rows(info.bmiHeader.biSizeImage);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = BYTE((i * 37) ^ (i >> 11));
    }
    return rows;
}

// The program as it starts, on a fresh headless screen (1024 x 768 unless told).
class Program {
  public:
    explicit Program(int screenWidth = 1024, int screenHeight = 768) {
        sys::CreateScreen(screenWidth, screenHeight);
        sys::SetBackend(sys::CreateHeadlessBackend());
        tarvik::RegisterResources();
        char commandLine[] = "";
        app_ = std::make_unique<TTarvikApp>("Tarvik", tarvik::ProgramInstance(), nullptr,
                                            commandLine, SW_SHOWNORMAL);
        app_->InitInstance();
        frame_ = dynamic_cast<TMainWindow*>(app_->MainWindow);
        sys::RunUntilIdle();
    }
    ~Program() {
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h;
             h = GetWindow(GetDesktopWindow(), GW_CHILD)) {
            DestroyWindow(h);
        }
        app_.reset();
        // The main window's end posted WM_QUIT; the next program must not see it.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    TMainWindow* frame() const { return frame_; }

    // A picture window on a new side x side picture, painted.
    TPictureWindow* NewPicture(LONG side) {
        const BITMAPINFO info = GreyInfo(side);
        const std::vector<BYTE> rows = GreyRows(info);
        HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE, info.bmiHeader.biSizeImage + 7);
        std::memcpy(GlobalLock(bits), rows.data(), rows.size());
        GlobalUnlock(bits);
        auto* window = dynamic_cast<TPictureWindow*>(
            frame_->CreateChild("bench.bmp", new BITMAPINFO(info), bits));
        sys::RunUntilIdle();
        return window;
    }
    // Closes the active child (and whatever it left to paint).
    void CloseActive() {
        HWND child = ActiveChild();
        if (child != nullptr) {
            SendMessage(child, WM_CLOSE, 0, 0);
        }
        sys::RunUntilIdle();
    }
    HWND ActiveChild() const {
        return reinterpret_cast<HWND>(
            SendMessage(frame_->ClientWnd->HWindow, WM_MDIGETACTIVE, 0, 0));
    }

  private:
    std::unique_ptr<TTarvikApp> app_;
    TMainWindow* frame_ = nullptr;
};

}  // namespace bench_program
