// The pixel rules of regions: ellipses, combinations, normal form.
#include "system/core/region.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <utility>

namespace {

using sys::Region;

// Checks region shapes and combinations against slower models that decide pixel by pixel: an
// integer distance rule for discs, boolean rules on contains, and a set of coordinates for random
// sequences. Rectangles are half open, so the right column and bottom row lie just outside.
// Equality is tested next to the pixels, because regions built by different routes must also
// compare equal. The helper sums the span lengths, which is the area as long as spans do not
// overlap.
int PixelCount(const Region& r) {
    int n = 0;
    r.forEachSpan([&](int, int x0, int x1) { n += x1 - x0; });
    return n;
}

// The disc of diameter 2r + 1 around pixel (c, c): the pixels whose centres lie within
// r + 1/2 of that pixel's centre.
TEST(RegionEllipse, BoxOfOddSideAroundAPixelIsTheDiscOfThatDiameter) {
    for (int w : {8, 16, 256}) {
        // With w 8 and r 40 the box starts at 4 - 40 = -36, so negative coordinates are covered
        // too.
        for (int r : {0, 1, 2, 5, 40}) {
            const int c = w / 2;
            // All widths are even, so w - c equals c and the box is 2r + 1 wide. For w 16 and r 2,
            // c is 8 and the box runs from 6 to 11, five pixels.
            Region disc = Region::Ellipse(RECT{c - r, c - r, w - c + r + 1, w - c + r + 1});
            Region expected;
            for (int y = c - r - 2; y <= c + r + 2; ++y) {
                for (int x = c - r - 2; x <= c + r + 2; ++x) {
                    // The distance rule is doubled and squared to stay in whole numbers: d <= r +
                    // 1/2 becomes 4d² <= (2r + 1)². For r 1 the bound is 9: a diagonal neighbour
                    // gives 8 and is in, a pixel two away gives 16 and is out.
                    const long long d2 = 4LL * ((x - c) * (x - c) + (y - c) * (y - c));
                    if (d2 <= (2LL * r + 1) * (2LL * r + 1)) {
                        expected.unite(Region::Rect(RECT{x, y, x + 1, y + 1}));
                    }
                }
            }
            EXPECT_TRUE(disc == expected) << "W " << w << " r " << r;
            const RECT b = disc.bounds();
            EXPECT_EQ(b.right - b.left, 2 * r + 1);
            EXPECT_EQ(b.left, c - r);
            EXPECT_EQ(b.top, c - r);
        }
    }
}

struct BoxCase {
    RECT box;
    int pixels;  // -1: not checked
};

TEST(RegionEllipse, FillsItsBoxEdgeToEdgeAndIsSymmetric) {
    const BoxCase cases[] = {
        {{45, 55, 55, 65}, -1},  // the rubber's mark at (50, 60), size 10
        {{0, 0, 7, 8}, -1},      // the mark at (2, 3), cut at the left and top
        {{4, 4, 5, 5}, 1},       // size 1: exactly the pixel
        {{4, 4, 6, 6}, 4},       // size 3: two pixels across
        {{-3, 10, 30, 13}, -1},  // flat
    };
    for (const BoxCase& k : cases) {
        const RECT& b = k.box;
        Region e = Region::Ellipse(b);
        const RECT got = e.bounds();
        EXPECT_EQ(got.left, b.left);
        EXPECT_EQ(got.top, b.top);
        EXPECT_EQ(got.right, b.right);
        EXPECT_EQ(got.bottom, b.bottom);
        for (int y = b.top; y < b.bottom; ++y) {
            for (int x = b.left; x < b.right; ++x) {
                // Mirrors the pixel within the half-open box, hence the - 1: in a box from 45 to
                // 55, column 45 maps to 54.
                const int mx = b.left + b.right - 1 - x;
                const int my = b.top + b.bottom - 1 - y;
                EXPECT_EQ(e.contains(x, y), e.contains(mx, y)) << x << "," << y;
                EXPECT_EQ(e.contains(x, y), e.contains(x, my)) << x << "," << y;
            }
        }
        if (k.pixels >= 0) {
            EXPECT_EQ(PixelCount(e), k.pixels);
        }
    }
    // A disc inscribed in its box, not the box: the corners stay out.
    Region mark = Region::Ellipse(RECT{45, 55, 55, 65});
    EXPECT_FALSE(mark.contains(45, 55));
    EXPECT_FALSE(mark.contains(54, 64));
    // The middle of the left and bottom edges must be in, so the disc touches its box although the
    // corners are out.
    EXPECT_TRUE(mark.contains(45, 59));
    EXPECT_TRUE(mark.contains(49, 64));
    // A box without width gives an empty region.
    EXPECT_TRUE(Region::Ellipse(RECT{5, 5, 5, 9}).empty());
}

TEST(RegionCombine, EveryModeMatchesTheBooleanOfItsOperandsPixelByPixel) {
    const Region a = Region::Rect(RECT{0, 0, 6, 5});
    Region b = Region::Ellipse(RECT{3, 2, 11, 9});
    // The strip lies left of the ellipse with a gap between them, so row 7 of this operand holds
    // two separate spans.
    b.unite(Region::Rect(RECT{-2, 7, 1, 8}));
    struct Mode {
        const char* name;
        std::function<void(Region&, const Region&)> apply;
        std::function<bool(bool, bool)> rule;
    };
    const Mode modes[] = {
        {"and", [](Region& r, const Region& o) { r.intersect(o); },
         [](bool p, bool q) { return p && q; }},
        {"or", [](Region& r, const Region& o) { r.unite(o); },
         [](bool p, bool q) { return p || q; }},
        {"xor", [](Region& r, const Region& o) { r.xorWith(o); },
         [](bool p, bool q) { return p != q; }},
        {"diff", [](Region& r, const Region& o) { r.subtract(o); },
         [](bool p, bool q) { return p && !q; }},
    };
    for (const Mode& m : modes) {
        // The operations change the region they are called on, so each mode starts from a fresh
        // copy.
        Region r = a;
        m.apply(r, b);
        // The scan reaches past both operands on every side, so stray pixels just outside them are
        // noticed as well.
        for (int y = -3; y < 12; ++y) {
            for (int x = -3; x < 12; ++x) {
                EXPECT_EQ(r.contains(x, y), m.rule(a.contains(x, y), b.contains(x, y)))
                    << m.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(RegionCombine, KeepsOneNormalForm) {
    Region joined = Region::Rect(RECT{0, 0, 2, 3});
    // The two rectangles share the edge x = 2 and have the same rows, so they must merge into a
    // single rectangle.
    joined.unite(Region::Rect(RECT{2, 0, 5, 3}));
    EXPECT_TRUE(joined.isRect());
    EXPECT_TRUE(joined == Region::Rect(RECT{0, 0, 5, 3}));

    Region gone = Region::Rect(RECT{0, 0, 4, 4});
    // The subtracted rectangle overhangs on all sides; what is left must equal a region that never
    // held anything.
    gone.subtract(Region::Rect(RECT{-1, -1, 5, 5}));
    EXPECT_TRUE(gone.empty());
    EXPECT_TRUE(gone == Region());
    const RECT b = gone.bounds();
    EXPECT_EQ(b.right - b.left, 0);

    Region ring = Region::Rect(RECT{0, 0, 5, 5});
    ring.subtract(Region::Rect(RECT{1, 1, 4, 4}));
    EXPECT_FALSE(ring.isRect());
    Region shifted = ring;
    shifted.offset(3, -2);
    EXPECT_TRUE(shifted.contains(3, -2));
    // The hole covered 1 to 4 both ways; shifted by (3, -2) it spans columns 4 to 6 and rows -1 to
    // 1, so (5, 0) lies inside it.
    EXPECT_FALSE(shifted.contains(5, 0));
    EXPECT_FALSE(shifted == ring);
}

// Regions built from random rectangles and ellipses and combined at random, against the same
// operations on plain sets of pixels: every result holds exactly the model's pixels, gives its
// spans row by row in order, and equals (operator==) the region built pixel by pixel from the
// model, which is the normal form's promise.
TEST(RegionCombine, RandomCombinationsMatchASetOfPixels) {
    using Pixels = std::set<std::pair<int, int>>;  // (y, x)
    // The fixed seed makes a failure come back with the same round and step when the same build is
    // run again.
    std::mt19937 rng(2024);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto shape = [&](Region& r, Pixels& p) {
        const int l = coord(-4, 20), t = coord(-4, 20);
        // Width or height can come out as 0, so empty operands take part too.
        const RECT box{l, t, l + coord(0, 14), t + coord(0, 14)};
        const bool ellipse = coord(0, 2) == 0;
        r = ellipse ? Region::Ellipse(box) : Region::Rect(box);
        p.clear();
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (!ellipse || r.contains(x, y)) {  // the ellipse rule has its own tests
                    p.insert({y, x});
                }
            }
        }
    };
    for (int round = 0; round < 300; ++round) {
        Region r;
        Pixels model;
        shape(r, model);
        for (int step = 0; step < 6; ++step) {
            Region o;
            Pixels om;
            shape(o, om);
            Pixels next;
            const int op = coord(0, 4);
            auto keep = [&](bool a, bool b) {
                // For op 4 this falls into the last rule, but that result is replaced further down
                // by the shifted model.
                return op == 0 ? a && b : op == 1 ? a || b : op == 2 ? a != b : a && !b;
            };
            // None of the rules keeps a pixel that is in neither operand, so trying the union of
            // both sets is enough.
            Pixels all = model;
            all.insert(om.begin(), om.end());
            for (const auto& px : all) {
                if (keep(model.count(px) > 0, om.count(px) > 0)) {
                    next.insert(px);
                }
            }
            if (op == 0) {
                r.intersect(o);
            } else if (op == 1) {
                r.unite(o);
            } else if (op == 2) {
                r.xorWith(o);
            } else if (op == 3) {
                r.subtract(o);
            } else {  // a shift, then the region with itself
                r.offset(1, -1);
                Pixels moved;
                for (const auto& [y, x] : model) {
                    moved.insert({y - 1, x + 1});
                }
                next = moved;
                // The argument is the region being changed. The result must be the same region, so
                // the operation has to cope with reading and writing one object.
                r.unite(r);
            }
            model = next;
            Pixels got;
            std::pair<int, int> last{INT32_MIN, INT32_MIN};
            r.forEachSpan([&](int y, int x0, int x1) {
                EXPECT_TRUE(std::make_pair(y, x0) > last) << "spans out of order";
                // Stores the end of the span, which is exclusive, so the next span in the row must
                // start strictly beyond it. Spans 0 to 3 and 3 to 5 would fail: touching spans
                // have to be merged.
                last = {y, x1};
                for (int x = x0; x < x1; ++x) {
                    got.insert({y, x});
                }
            });
            ASSERT_EQ(got, model) << "round " << round << " step " << step << " op " << op;
            Region rebuilt;
            for (const auto& [y, x] : model) {
                rebuilt.unite(Region::Rect(RECT{x, y, x + 1, y + 1}));
            }
            ASSERT_TRUE(rebuilt == r) << "round " << round << " step " << step;
            // An empty region has no rectangles and counts as a rectangle here.
            EXPECT_EQ(r.isRect(), r.rectCount() <= 1);
        }
    }
}

TEST(RegionRects, CoverTheRegionExactlyOnce) {
    Region r = Region::Ellipse(RECT{0, 0, 13, 9});
    // The hole lies inside the ellipse, so some rows split into two spans and the pieces cannot
    // simply be one per row.
    r.subtract(Region::Rect(RECT{5, 2, 8, 5}));
    Region covered;
    int area = 0;
    r.forEachRect([&](const RECT& rc) {
        Region piece = Region::Rect(rc);
        Region overlap = covered;
        // Intersecting changes the region, hence the copy. Each piece must miss everything covered
        // so far, which rules out pixels given twice.
        EXPECT_TRUE(overlap.intersect(piece).empty());
        covered.unite(piece);
        area += (rc.right - rc.left) * (rc.bottom - rc.top);
    });
    EXPECT_TRUE(covered == r);
    EXPECT_EQ(area, PixelCount(r));
    int rects = 0;
    // All 38 rows have the same span, so they must come as one rectangle rather than one per row.
    Region::Rect(RECT{2, 2, 9, 40}).forEachRect([&](const RECT&) { ++rects; });
    EXPECT_EQ(rects, 1);
}

}  // namespace
