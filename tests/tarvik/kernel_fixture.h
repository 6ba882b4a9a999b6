// What the tests of the plain kernels over arrays share: a Progress that records what it is told
// and can cancel, and an 8-bit picture in memory with bottom-up rows.
#pragma once

#include <string>
#include <vector>

#include "tarvik/spectrum.h"

namespace tarvik {

// Records every percentage and text; cancels at the first step that reaches cancelAt.
class Recorder : public Progress {
  public:
    explicit Recorder(long cancelAt = 1000) : cancelAt_(cancelAt) {}
    void SetText(const char* text) override { texts.push_back(text); }
    bool Step(long percent) override {
        percents.push_back(percent);
        return percent < cancelAt_;
    }
    std::vector<long> percents;
    std::vector<std::string> texts;

  private:
    long cancelAt_;
};

struct Picture {
    int w, h;
    DWORD stride;
    std::vector<BYTE> rows;  // bottom-up
    Picture(int w_, int h_) : w(w_), h(h_), stride(DWORD((w_ + 3) & ~3)), rows(stride * h_) {}
    BYTE& at(int x, int y) { return rows[std::size_t(h - 1 - y) * stride + x]; }
    BYTE at(int x, int y) const { return rows[std::size_t(h - 1 - y) * stride + x]; }
};

}  // namespace tarvik
