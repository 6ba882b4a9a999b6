// The one shared screen: a 32-bit surface that every window paints straight onto.
//
// There is no per-window backing store. A window draws through a device context clipped to
// what of it is visible; what is covered or off-screen is simply not drawn, exactly as on the
// platform the program was written for. The back-end shows the surface (only the changed
// parts) in a real window, or nowhere when headless.
#pragma once

#include <cstdint>
#include <vector>

#include "system/core/wintypes.h"

namespace sys {

// Default size of the screen when no --screen WxH is given.
constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;
// Largest screen side we accept (keeps coordinates inside 16-bit message words).
constexpr int kMaxScreenSide = 16384;

class Screen {
  public:
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels are 0x00RRGGBB, row after row, each row stride() pixels after the one above it.
    // The pixels between a row's width() and the next row are never drawn or shown: they keep
    // the rows from lying a whole number of pages apart, which would put the rows of a narrow
    // upright strip (a frame's side, a column of glyphs) all in the same few cache sets.
    int stride() const { return stride_; }
    std::uint32_t* pixels() { return pixels_.data(); }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t get(int x, int y) const { return pixels_[std::size_t(y) * stride_ + x]; }
    void set(int x, int y, std::uint32_t rgb) { pixels_[std::size_t(y) * stride_ + x] = rgb; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Changes the size; the contents are cleared to black and the whole screen is dirty.
    void resize(int width, int height);

    // Whoever writes pixels marks the rectangle it touched; the back-end takes the union of
    // everything marked since the last present. An empty rectangle means nothing changed.
    void markDirty(const RECT& r);
    RECT takeDirty();
    const RECT& dirty() const { return dirty_; }

    // Someone keeps a copy of the pixels of r: whether the screen still holds them there
    // (nothing marked since has touched r).
    void watch(const RECT& r);
    bool holdsWatched(const RECT& r) const;

  private:
    int width_;
    int height_;
    int stride_;
    std::vector<std::uint32_t> pixels_;
    RECT dirty_{};
    RECT watched_{};
    bool watching_ = false;
};

// The process's screen. Asserts that CreateScreen has been called.
Screen& TheScreen();
bool HaveScreen();
// Makes (or remakes) the screen; tests call it to start from a clean surface.
void CreateScreen(int width, int height);

// Paints the window layer has put off until their pixels could be seen or touched (see
// SetScreenSettler): whoever reads the screen, or shows it, settles it first. ScreenOwesPaint
// says whether there is anything to settle.
void SettleScreen();
bool ScreenOwesPaint();
// Registered once by the window layer.
void SetScreenSettler(bool (*owes)(), void (*settle)());

// Colour conversions between COLORREF (0x00BBGGRR) and the screen's 0x00RRGGBB.
constexpr std::uint32_t ToScreenColor(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF FromScreenColor(std::uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace sys
