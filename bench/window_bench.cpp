// The window layer around a command, measured through the program in-process with the headless
// back-end on a 1024 x 768 screen, each against the work it stands for:
// - the whole FFT command (menu command to spectrum window painted, progress dialogs included)
//   against its arithmetic alone (conversion, transform and amplitude image, called through the
//   same spectrum functions the windows call, on fresh blocks, with no window);
// - one scroll step (one arrow click) of a 2048 x 2048 picture window against a
//   SetDIBitsToDevice of the strip it uncovers plus a memmove of the visible part;
// - opening and painting a picture, a filter's scratch copy of the screen, and making and
//   destroying a dialog, stated on their own.
// The ratios are printed as counters ("ratio") of one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "owl/scroller.h"
#include "system/backends/backend.h"
#include "system/core/bmptypes.h"
#include "system/core/region.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/screendc.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/window.h"
#include "tarvik/bmpcodec.h"
#include "tarvik/compwin.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/spectrum.h"
#include "tarvik/tarvik.h"
#include "tarvik/tarvikdb.h"

#include "bench_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

using bench_program::GreyInfo;
using bench_program::GreyRows;
using bench_program::Program;

class NoProgress : public tarvik::Progress {
  public:
    void SetText(const char*) override {}
    bool Step(long) override { return true; }
};

// Conversion, transform and amplitude image of one picture, on fresh zeroed blocks from the
// same allocator as the command's (so both pay the same first touches of fresh pages), with no
// window.
void FftArithmetic(const BITMAPINFO& info, const std::vector<BYTE>& rows,
                   const std::vector<prcomplex>& table) {
    const int w = int(info.bmiHeader.biWidth);
    const int h = int(info.bmiHeader.biHeight);
    const DWORD stride = bmp::RowStride(w);
    NoProgress none;
    const tarvik::OwnedBlock samples(
        GlobalAlloc(GHND, DWORD(std::size_t(w) * std::size_t(h) * sizeof(prcomplex))));
    const tarvik::BlockLock samplesLock(samples.get());
    const tarvik::OwnedBlock image(GlobalAlloc(GHND, DWORD(rows.size())));
    const tarvik::BlockLock imageLock(image.get());
    std::vector<prcomplex> a(static_cast<std::size_t>(w));
    std::vector<prcomplex> b(static_cast<std::size_t>(w));
    prcomplex* s = samplesLock.as<prcomplex>();
    tarvik::ConvertBMPToComplexRows(rows.data(), stride, table.data(), s, w, h, true, none);
    tarvik::Transform2D(s, w, h, a.data(), b.data(), none);
    float lo = 0, hi = 0;
    tarvik::FindAmplitudeRange(s, w, h, &lo, &hi, none);
    tarvik::PlotAmplitudeRows(s, imageLock.as<BYTE>(), stride, w, h, lo, hi, true, none);
    benchmark::DoNotOptimize(imageLock.as<BYTE>());
}

// Each iteration times the arithmetic and then the whole command; "ratio" is command over
// arithmetic, summed over the iterations.
void BM_FftCommandOverArithmetic(benchmark::State& state) {
    const LONG side = LONG(state.range(0));
    Program program;
    program.NewPicture(side);
    const HWND picture = program.ActiveChild();
    const BITMAPINFO info = GreyInfo(side);
    const std::vector<BYTE> rows = GreyRows(info);
    std::vector<prcomplex> table(256);
    FillByteToComplexTable(table.data());
    double arithmetic = 0;
    double command = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        FftArithmetic(info, rows, table);
        arithmetic += Seconds(t0);
        t0 = Clock::now();
        SendMessage(program.frame()->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
        sys::RunUntilIdle();
        command += Seconds(t0);
        state.PauseTiming();
        if (program.ActiveChild() != picture) {
            program.CloseActive();
        }
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["arith_ms"] = 1000 * arithmetic / n;
    state.counters["command_ms"] = 1000 * command / n;
    state.counters["ratio"] = command / arithmetic;
}
BENCHMARK(BM_FftCommandOverArithmetic)
    ->Arg(256)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// One arrow click on the vertical scroll bar, against the least that step can cost: the
// uncovered strip drawn from the picture and the rest of the visible part moved.
void BM_ScrollStepOverBlit(benchmark::State& state) {
    Program program;
    TPictureWindow* window = program.NewPicture(2048);
    const HWND hwnd = window->HWindow;
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int line = int(window->Scroller->YLine * window->Scroller->YUnit);
    const BITMAPINFO info = GreyInfo(2048);
    const std::vector<BYTE> rows = GreyRows(info);
    sys::Screen& screen = sys::TheScreen();
    double step = 0;
    double least = 0;
    for (auto _ : state) {
        if (window->Scroller->YPos >= window->Scroller->YRange) {
            state.PauseTiming();
            SendMessage(hwnd, WM_VSCROLL, SB_TOP, 0);
            sys::RunUntilIdle();
            state.ResumeTiming();
        }
        Clock::time_point t0 = Clock::now();
        SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
        sys::RunUntilIdle();
        step += Seconds(t0);
        t0 = Clock::now();
        HDC dc = GetDC(hwnd);
        // The visible part of the view above the strip, each row taking the one below it.
        sys::Region kept = sys::ScreenDCClip(dc);
        kept.intersect(sys::Region::Rect(
            RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom - line}));
        std::uint32_t* px = screen.pixels();
        const std::size_t stride = std::size_t(screen.stride());
        kept.forEachSpan([&](int y, int x0, int x1) {
            std::memmove(px + std::size_t(y) * stride + x0,
                         px + std::size_t(y + line) * stride + x0,
                         std::size_t(x1 - x0) * sizeof(std::uint32_t));
        });
        const long pos = window->Scroller->YPos;
        SetDIBitsToDevice(dc, 0, client.bottom - line, DWORD(client.right), DWORD(line), 0,
                          int(2048 - pos - client.bottom), 0, 2048, rows.data(), &info,
                          DIB_RGB_COLORS);
        ReleaseDC(hwnd, dc);
        least += Seconds(t0);
    }
    const double n = double(state.iterations());
    state.counters["step_us"] = 1e6 * step / n;
    state.counters["blit_us"] = 1e6 * least / n;
    state.counters["ratio"] = step / least;
    state.counters["view_w"] = client.right;
    state.counters["view_h"] = client.bottom;
}
BENCHMARK(BM_ScrollStepOverBlit)->Unit(benchmark::kMicrosecond);

// File Open's work on a picture file, then the paint of its new window.
void BM_OpenAndPaintPicture(benchmark::State& state) {
    const LONG side = LONG(state.range(0));
    Program program;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarvik-bench-" + std::to_string(side) + ".bmp"))
            .string();
    const BITMAPINFO info = GreyInfo(side);
    const std::vector<BYTE> file = bmp::EncodeFile(info, GreyRows(info).data());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    for (auto _ : state) {
        program.frame()->LoadBitmapFile(path.c_str());
        sys::RunUntilIdle();
        state.PauseTiming();
        program.CloseActive();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenAndPaintPicture)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

// The scratch copy a filter takes of what a 2048 spectrum window shows.
void BM_FilterScratchCopy(benchmark::State& state) {
    Program program;
    program.NewPicture(2048);
    SendMessage(program.frame()->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
    sys::RunUntilIdle();
    auto* spectrum =
        dynamic_cast<TComplexWindow*>(TWindowsObject::FromHandle(program.ActiveChild()));
    if (spectrum == nullptr) {
        state.SkipWithError("no spectrum window");
        return;
    }
    for (auto _ : state) {
        HBITMAP bitmap = nullptr;
        HDC scratch = spectrum->MakeScratchCopy(&bitmap);
        state.PauseTiming();
        DeleteDC(scratch);
        DeleteObject(bitmap);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilterScratchCopy)->Unit(benchmark::kMillisecond);

// A progress dialog made, shown and destroyed over a picture window.
void BM_DialogCreateDestroy(benchmark::State& state) {
    Program program;
    TPictureWindow* window = program.NewPicture(256);
    for (auto _ : state) {
        TProgressDialog* dialog = TProgressDialog::Make(window, "Bench progress");
        sys::RunUntilIdle();
        DestroyWindow(dialog->HWindow);
        delete dialog;
        sys::RunUntilIdle();
    }
}
BENCHMARK(BM_DialogCreateDestroy)->Unit(benchmark::kMicrosecond);

// One progress step of an operation through its dialog: the percentage unchanged (most rows of
// a large picture), and changing at every step (0, 1, .. 100, 0, ..).
void BM_ProgressStep(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    Program program;
    TPictureWindow* window = program.NewPicture(256);
    TProgressDialog* dialog = TProgressDialog::Make(window, "Bench progress");
    sys::RunUntilIdle();
    tarvik::DialogProgress progress(dialog);
    long i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(progress.Step(changing ? i++ % 101 : 50));
    }
    DestroyWindow(dialog->HWindow);
    delete dialog;
    sys::RunUntilIdle();
}
BENCHMARK(BM_ProgressStep)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
