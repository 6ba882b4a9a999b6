// The one-dimensional FFT kernel, its twiddle table, and the power-of-two test.
//
// The kernel works on plain arrays of samples and knows nothing of windows, memory blocks
// or progress. It computes the forward transform X[k] = sum over j of x[j] e^(-2 pi i jk/n),
// in natural order and with no 1/n factor; scaling, conjugation and centring are the
// callers' business. The table is one global shared by all transforms; it is built on the
// program's one thread and only read while transforms run (see fastfft.h).
#pragma once

#include "tarvik/miscfunc.h"

// The largest transform length: the side of the largest square picture whose side is a power
// of two (16384 x 16384 samples take 2 GiB).
constexpr int kMaxFftLength = 16384;
// The twiddle table is refused (as if there were no memory) for lengths above this, the
// largest side a picture may have rounded up to a power of two.
constexpr int kMaxSincosLength = 32768;

// The length the table was last built for; 0 means there is no table.
extern int sincos_length;
// log2 of sincos_length when that is a power of two of at least 2, otherwise 0.
extern int newpow;
// 2 * sincos_length + 1 entries; entry k holds e^(-i pi k / n) = (cos(pi k/n), -sin(pi k/n)).
// Taken from the ordinary heap (malloc); replaced only when another length is asked for and
// never released otherwise.
extern prcomplex* sincos_tab;

// Makes the table for length n (n >= 1) current, rebuilding it only if n differs from the
// last length. Returns log2 n for a power of two of at least 2, 0 for any other n (the table
// is built all the same), -1 when the table cannot be had (then there is no table).
int sincos(int n);

// Transforms the n samples of x, using y (n samples, not overlapping x) as scratch; both are
// overwritten. Returns the selector of the array holding the result: 1 for x, 2 for y (for
// n >= 2: 1 when log2 n is even, 2 when odd), or 0, having touched neither array, when n is
// not a power of two of at least 2 or the table cannot be had.
int fft(prcomplex* x, prcomplex* y, int n);

// Non-zero when v counts as a power of two. Only the low 16 bits of v, taken as a signed
// 32-bit value, are examined: true for 0, 1, 2, 4, ... 32768, for every negative value and
// for positive multiples of 65536; false for the other values.
int PowerOf2(long v);
