// The fast FFT kernel: the radix-2 Stockham transform of fft.h with the same passes, the same
// butterflies and the same roundings, run over a plan that holds the twiddles of every pass
// side by side as doubles, with vector code where the processor has it.
//
// A plan is made on the program's one thread (it builds the shared twiddle table through
// sincos); once made it is read-only, so any number of threads may run transforms with it.
#pragma once

#include <memory>

#include "tarvik/miscfunc.h"

namespace tarvik {

class FftPlan {
  public:
    // The plan of length n, made from the current twiddle table; null when fft(x, y, n) would
    // refuse (n not a power of two of at least 2, or no memory for the table or the plan).
    // The plan stays valid until the next call with another length.
    static const FftPlan* For(int n);

    // Transforms the n samples of x with y as scratch, exactly as fft(x, y, n) does, and
    // returns its selector: 1 when the result is in x, 2 when it is in y.
    int Run(prcomplex* x, prcomplex* y) const;
    int Length() const { return n_; }
    // The twiddle of span c and index e (e < c) has its parts at Real()[2 (c + e)] and
    // Imag()[2 (c + e)], and again at the next entry.
    const double* Real() const { return twr_.get(); }
    const double* Imag() const { return twi_.get(); }
    // The twiddles a group of the lanes kernel's sweep from span c0 on takes (see fftlanes.h),
    // group by group: for e0 < c0 and local span c with index e (c + e < kGroupTwiddles), the
    // twiddle of span c0 c and index e0 + c0 e has its real part at GroupTwiddles(c0)[2 j] and
    // its imaginary part at [2 j + 1], j = kGroupTwiddles e0 + c + e; zero where c0 c >= n.
    static constexpr int kGroupTwiddles = 16;
    const double* GroupTwiddles(int c0) const {
        return group_.get() + 2L * kGroupTwiddles * (c0 - 1);
    }

  private:
    struct FreeDeleter {
        void operator()(double* p) const;
    };
    bool Build(int n);

    int n_ = 0;
    std::unique_ptr<double, FreeDeleter> twr_;
    std::unique_ptr<double, FreeDeleter> twi_;
    std::unique_ptr<double, FreeDeleter> group_;
};

// fft(x, y, n) through the plan of length n: the same contract and the same bits.
int FastFft(prcomplex* x, prcomplex* y, int n);

}  // namespace tarvik
