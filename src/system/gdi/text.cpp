// Text: the system font through FreeType, TextOut, DrawText and text measurement.
//
// A text line's cell is font height pixels tall; (x, y) of TextOut is the top-left of the
// cell and the baseline lies ascent pixels below it. Glyph coverage is blended with the
// pixels underneath (on monochrome targets a pixel is set where coverage is at least half).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "system/gdi/font.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/msgparams.h"

namespace sys {

namespace {

// Metrics used when the font file cannot be found.
constexpr FontMetrics kFallbackMetrics{15, 12, 3, 7, 14};

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the bitmap's first column
    int top = 0;   // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0..255
};

std::string FindFontFile() {
    if (!FcInit()) {
        return {};
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Nothing else in the program uses fontconfig: release all of it once the file is known.
    FcFini();
    return path;
}

class SystemFont {
  public:
    SystemFont() {
        const std::string path = FindFontFile();
        if (path.empty() || FT_Init_FreeType(&library_) != 0) {
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0 ||
            FT_Set_Pixel_Sizes(face_, 0, kSystemFontPixelSize) != 0) {
            return;
        }
        loaded_ = true;
        metrics_.ascent = int((face_->size->metrics.ascender + 63) / 64);
        metrics_.descent = int((-face_->size->metrics.descender + 63) / 64);
        metrics_.height = metrics_.ascent + metrics_.descent;
        MeasureWidths();
    }
    ~SystemFont() {
        if (face_) {
            FT_Done_Face(face_);
        }
        if (library_) {
            FT_Done_FreeType(library_);
        }
    }
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    bool loaded() const { return loaded_; }
    const FontMetrics& metrics() const { return loaded_ ? metrics_ : kFallbackMetrics; }

    const Glyph& glyph(unsigned char c) {
        std::optional<Glyph>& g = cache_[c];
        if (!g) {
            g = Render(c);
        }
        return *g;
    }

  private:
    // Average over the letters a..z and A..Z, the measure dialog units are based on.
    void MeasureWidths() {
        int sum = 0;
        for (int c = 'a'; c <= 'z'; ++c) {
            sum += glyph(static_cast<unsigned char>(c)).advance +
                   glyph(static_cast<unsigned char>(c - 'a' + 'A')).advance;
        }
        metrics_.avgCharWidth = (sum + 26) / 52;
        for (int c = 32; c < 256; ++c) {
            metrics_.maxCharWidth =
                std::max(metrics_.maxCharWidth, glyph(static_cast<unsigned char>(c)).advance);
        }
    }

    Glyph Render(unsigned char c) {
        Glyph g;
        if (!loaded_) {
            g.advance = kFallbackMetrics.avgCharWidth;
            return g;
        }
        if (c < 32 || FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            return g;
        }
        const FT_GlyphSlot slot = face_->glyph;
        g.advance = int((slot->advance.x + 32) / 64);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        g.coverage.resize(std::size_t(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = slot->bitmap.buffer + std::ptrdiff_t(y) * slot->bitmap.pitch;
            std::memcpy(&g.coverage[std::size_t(y) * g.width], row, std::size_t(g.width));
        }
        return g;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool loaded_ = false;
    FontMetrics metrics_;
    std::array<std::optional<Glyph>, 256> cache_;
};

SystemFont& Font() {
    static SystemFont font;
    return font;
}

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, int c) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = int((src >> shift) & 0xFF);
        const int d = int((dst >> shift) & 0xFF);
        out |= std::uint32_t((s * c + d * (255 - c) + 127) / 255) << shift;
    }
    return out;
}

int Length(const char* text, int count) {
    return text ? (count < 0 ? int(std::strlen(text)) : count) : 0;
}

}  // namespace

const FontMetrics& SystemFontMetrics() {
    return Font().metrics();
}

bool SystemFontAvailable() {
    return Font().loaded();
}

int TextWidth(const char* text, int count) {
    int width = 0;
    const int n = Length(text, count);
    for (int i = 0; i < n; ++i) {
        width += Font().glyph(static_cast<unsigned char>(text[i])).advance;
    }
    return width;
}

}  // namespace sys

using namespace sys::gdi;

namespace {

// What one line of text is drawn with, in target coordinates.
struct Ink {
    const Target* t;
    std::uint32_t color;
    const RECT* limit;  // an extra clip rectangle, or null
};

void PlotCoverage(const Ink& p, int X, int Y, int c) {
    const Target& t = *p.t;
    if (c == 0 || !t.clip->contains(X, Y)) {
        return;
    }
    if (p.limit && !PtInRect(p.limit, POINT{X, Y})) {
        return;
    }
    std::uint32_t& px = t.pixels[std::size_t(Y) * t.stride + X];
    px = t.mono ? (c >= 128 ? p.color : px) : sys::Blend(p.color, px, c);
}

// The blends of one colour over one background colour, each worked out once: text mostly lies
// on a plain background in one colour, so a glyph pixel then costs a look-up.
class BlendMemo {
  public:
    void use(std::uint32_t color) {
        if (color != color_) {
            color_ = color;
            known_.reset();
        }
    }
    std::uint32_t operator()(std::uint32_t dst, int c) {
        if (dst != dst_) {
            dst_ = dst;
            known_.reset();
        }
        if (!known_[std::size_t(c)]) {
            known_.set(std::size_t(c));
            blend_[std::size_t(c)] = sys::Blend(color_, dst, c);
        }
        return blend_[std::size_t(c)];
    }

  private:
    std::uint32_t color_ = 0;
    std::uint32_t dst_ = 0;
    std::bitset<256> known_;
    std::array<std::uint32_t, 256> blend_{};
};

// The pixels of a glyph (its box at box) that lie in part, a rectangle within box, as
// PlotCoverage plots them one by one.
template <class Glyph>
void PlotGlyphPart(const Ink& p, const Glyph& g, const RECT& box, const RECT& part,
                   BlendMemo& blend) {
    const Target& t = *p.t;
    for (int y = part.top; y < part.bottom; ++y) {
        std::uint32_t* row = t.pixels + std::size_t(y) * t.stride;
        const auto* coverage = &g.coverage[std::size_t(y - box.top) * g.width];
        for (int x = part.left; x < part.right; ++x) {
            const int c = coverage[x - box.left];
            if (c != 0) {
                row[x] = t.mono ? (c >= 128 ? p.color : row[x]) : blend(row[x], c);
            }
        }
    }
}

// A glyph through the clip and the limit: the clip's rectangles are disjoint, so the part of
// the box in each of them is plotted once.
template <class Glyph>
void PlotGlyph(const Ink& p, const Glyph& g, const RECT& box, BlendMemo& blend) {
    RECT area = box;
    if (p.limit && !IntersectRect(&area, &box, p.limit)) {
        return;
    }
    sys::gdi::ForEachClipPart(*p.t->clip, area,
                              [&](const RECT& part) { PlotGlyphPart(p, g, box, part, blend); });
}

// Lines drawn over one plain colour come out the same each time they are drawn with the same
// text and colour (captions, buttons and labels are drawn again and again): the pixels of such
// a line's box are kept, and a later draw over the same colour copies them through the clip.
class KeptLines {
  public:
    static constexpr std::size_t kMost = 64;

    // The kept pixels of the line over background, or null.
    const std::vector<std::uint32_t>* find(const std::string& key) const {
        for (const Entry& e : entries_) {
            if (e.key == key) {
                return &e.pixels;
            }
        }
        return nullptr;
    }
    void keep(const std::string& key, std::vector<std::uint32_t> pixels) {
        if (entries_.size() < kMost) {
            entries_.push_back(Entry{key, std::move(pixels)});
            return;
        }
        entries_[next_] = Entry{key, std::move(pixels)};
        next_ = (next_ + 1) % kMost;
    }

  private:
    struct Entry {
        std::string key;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

KeptLines& TheKeptLines() {
    static KeptLines kept;
    return kept;
}

// Walks the glyphs of a line with the cell's top-left at (x, y), underlining the characters at
// the indices in underline: f(glyph, its box, whether it is underlined, pen x, baseline) for
// each. Returns the line's advance.
template <class F>
int ForEachGlyph(int x, int y, const std::string& text, const std::vector<int>& underline, F&& f) {
    const int baseline = y + sys::SystemFontMetrics().ascent;
    int penX = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& g = sys::Font().glyph(static_cast<unsigned char>(text[i]));
        const RECT box{penX + g.left, baseline - g.top, penX + g.left + g.width,
                       baseline - g.top + g.height};
        const bool underlined =
            std::find(underline.begin(), underline.end(), int(i)) != underline.end();
        f(g, box, underlined, penX, baseline);
        penX += g.advance;
    }
    return penX - x;
}

// The box of everything a line with its pen at (x, y) may write (its glyphs and underlines),
// and the line's advance.
struct LineExtent {
    RECT box{};
    int advance = 0;
};

LineExtent LineBox(int x, int y, const std::string& text, const std::vector<int>& underline) {
    LineExtent e;
    e.advance = ForEachGlyph(
        x, y, text, underline,
        [&](const auto& g, const RECT& glyph, bool underlined, int penX, int baseline) {
            if (g.width > 0 && g.height > 0) {
                UnionRect(&e.box, &e.box, &glyph);
            }
            if (underlined) {
                const RECT line{penX, baseline + 1, penX + g.advance, baseline + 2};
                UnionRect(&e.box, &e.box, &line);
            }
        });
    return e;
}

// What of a line's box a draw can reach (the box within the limit), whether all of it is
// shown through the clip, and whether every pixel shown there holds one colour.
struct LineGround {
    RECT area{};
    bool whole = false;
    bool plain = false;
    std::uint32_t colour = 0;
};

LineGround GroundOf(const Ink& p, const RECT& box) {
    LineGround g;
    g.area = box;
    if (p.t->mono || IsRectEmpty(&box) || (p.limit && !IntersectRect(&g.area, &box, p.limit))) {
        return g;
    }
    const Target& t = *p.t;
    long long shown = 0;
    bool first = true;
    bool plain = true;
    sys::gdi::ForEachClipPart(*t.clip, g.area, [&](const RECT& part) {
        shown += (long long)(part.right - part.left) * (part.bottom - part.top);
        for (int y = part.top; y < part.bottom && plain; ++y) {
            const std::uint32_t* row = t.pixels + std::size_t(y) * t.stride;
            if (first) {
                g.colour = row[part.left];
                first = false;
            }
            for (int x = part.left; x < part.right; ++x) {
                plain &= row[x] == g.colour;
            }
        }
    });
    g.plain = plain && !first;
    g.whole = EqualRect(&g.area, &box) &&
              shown == (long long)(box.right - box.left) * (box.bottom - box.top);
    return g;
}

std::string LineKey(const Ink& p, const std::string& text, const std::vector<int>& underline,
                    std::uint32_t background) {
    std::string key = text;
    key.push_back('\0');
    for (int u : underline) {
        key.append(reinterpret_cast<const char*>(&u), sizeof u);
    }
    for (std::uint32_t v : {p.color, background}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return key;
}

// Draws text with the cell's top-left at (x, y), underlining the characters at the indices in
// underline. Returns the advance.
int DrawLine(const Ink& p, int x, int y, const std::string& text,
             const std::vector<int>& underline) {
    const sys::FontMetrics& m = sys::SystemFontMetrics();
    const LineExtent extent = LineBox(x, y, text, underline);
    const RECT& box = extent.box;
    const LineGround ground = GroundOf(p, box);
    std::string key;
    if (ground.plain) {
        key = LineKey(p, text, underline, ground.colour);
        if (const std::vector<std::uint32_t>* kept = TheKeptLines().find(key)) {
            WriteBox(*p.t, box, ground.area, *kept);
            Touched(*p.t, RECT{x, y, x + extent.advance, y + m.height});
            return extent.advance;
        }
    }
    // Kept from line to line: the same text colour over the same background is the rule.
    static BlendMemo blend;
    blend.use(p.color);
    ForEachGlyph(x, y, text, underline,
                 [&](const auto& g, const RECT& glyph, bool underlined, int penX, int baseline) {
                     PlotGlyph(p, g, glyph, blend);
                     if (underlined) {
                         for (int ux = 0; ux < g.advance; ++ux) {
                             PlotCoverage(p, penX + ux, baseline + 1, 255);
                         }
                     }
                 });
    if (ground.plain && ground.whole) {
        std::vector<std::uint32_t> pixels;
        ReadBox(*p.t, box, pixels);
        TheKeptLines().keep(key, std::move(pixels));
    }
    Touched(*p.t, RECT{x, y, x + extent.advance, y + m.height});
    return extent.advance;
}

// Draws one line through a context: background first when opaque.
void DrawTextLine(DC& d, int x, int y, const std::string& text, const std::vector<int>& underline,
                  const RECT* limit) {
    Target t = TargetOf(d);
    const int X = x + t.dx, Y = y + t.dy;
    RECT limitT{};
    if (limit) {
        limitT =
            RECT{limit->left + t.dx, limit->top + t.dy, limit->right + t.dx, limit->bottom + t.dy};
    }
    if (d.state.bkMode == OPAQUE) {
        sys::Region cell =
            sys::Region::Rect(RECT{X, Y, X + sys::TextWidth(text.data(), int(text.size())),
                                   Y + sys::SystemFontMetrics().height});
        if (limit) {
            cell.intersect(sys::Region::Rect(limitT));
        }
        cell.intersect(*t.clip);
        PaintRegion(t, cell, StoredColor(t, d.state.bkColor), R2_COPYPEN);
    }
    DrawLine(Ink{&t, StoredColor(t, d.state.textColor), limit ? &limitT : nullptr}, X, Y, text,
             underline);
}

// ---- DrawText layout ----------------------------------------------------------------------
struct Line {
    std::string text;
    std::vector<int> underline;  // indices of the characters marked with '&'
};

// Removes the '&' marks: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const std::string& in) {
    Line out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != '&') {
                out.underline.push_back(int(out.text.size()));
            }
        }
        out.text += in[i];
    }
    return out;
}

std::string ExpandTabs(const std::string& in) {
    const int stop = sys::kTabStopChars * sys::SystemFontMetrics().avgCharWidth;
    const int space = std::max(sys::TextWidth(" ", 1), 1);
    std::string out;
    for (char c : in) {
        if (c == '\t') {
            const int w = sys::TextWidth(out.data(), int(out.size()));
            const int next = (w / stop + 1) * stop;
            out.append(std::size_t((next - w + space - 1) / space), ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Breaks a paragraph into lines no wider than width, at spaces; a word wider than width keeps
// a line of its own.
void WrapInto(std::vector<Line>& lines, const Line& para, int width) {
    const std::string& s = para.text;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        std::size_t best = std::string::npos;
        while (end <= s.size()) {
            std::size_t next = s.find(' ', end);
            if (next == std::string::npos) {
                next = s.size();
            }
            if (sys::TextWidth(s.data() + start, int(next - start)) > width &&
                best != std::string::npos) {
                break;
            }
            best = next;
            end = next + 1;
        }
        Line line{s.substr(start, best - start), {}};
        for (int u : para.underline) {
            if (u >= int(start) && u < int(best)) {
                line.underline.push_back(u - int(start));
            }
        }
        lines.push_back(line);
        if (best >= s.size()) {
            return;
        }
        start = best + 1;
    }
}

std::vector<Line> LayOut(const std::string& text, UINT format, int width) {
    std::vector<std::string> paras;
    if (format & DT_SINGLELINE) {
        std::string one;
        std::copy_if(text.begin(), text.end(), std::back_inserter(one),
                     [](char c) { return c != '\r' && c != '\n'; });
        paras.push_back(one);
    } else {
        std::size_t start = 0;
        while (true) {
            std::size_t nl = text.find('\n', start);
            std::string p = text.substr(start, nl == std::string::npos ? nl : nl - start);
            if (!p.empty() && p.back() == '\r') {
                p.pop_back();
            }
            paras.push_back(p);
            if (nl == std::string::npos) {
                break;
            }
            start = nl + 1;
        }
    }
    std::vector<Line> lines;
    for (std::string& p : paras) {
        if (format & DT_EXPANDTABS) {
            p = ExpandTabs(p);
        }
        Line l = (format & DT_NOPREFIX) ? Line{p, {}} : StripPrefix(p);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            WrapInto(lines, l, width);
        } else {
            lines.push_back(l);
        }
    }
    return lines;
}

int LineX(const RECT& r, int width, UINT format) {
    if (format & DT_CENTER) {
        return r.left + (r.right - r.left - width) / 2;
    }
    if (format & DT_RIGHT) {
        return r.right - width;
    }
    return r.left;
}

int FirstLineY(const RECT& r, int total, UINT format) {
    if (!(format & DT_SINGLELINE)) {
        return r.top;
    }
    if (format & DT_VCENTER) {
        return r.top + (r.bottom - r.top - total) / 2;
    }
    if (format & DT_BOTTOM) {
        return r.bottom - total;
    }
    return r.top;
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    DrawTextLine(*d, x, y, std::string(text ? text : "", std::size_t(sys::Length(text, count))), {},
                 nullptr);
    return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int count, RECT* r, UINT format) {
    DC* d = FindDC(dc);
    if (!d || !r) {
        return 0;
    }
    const std::string s(text ? text : "", std::size_t(sys::Length(text, count)));
    const std::vector<Line> lines = LayOut(s, format, r->right - r->left);
    const int lineHeight = sys::SystemFontMetrics().height;
    const int total = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) {
            widest = std::max(widest, sys::TextWidth(l.text.data(), int(l.text.size())));
        }
        r->right = r->left + widest;
        r->bottom = r->top + total;
        return total;
    }
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : r;
    int y = FirstLineY(*r, total, format);
    for (const Line& l : lines) {
        const int w = sys::TextWidth(l.text.data(), int(l.text.size()));
        DrawTextLine(*d, LineX(*r, w, format), y, l.text, l.underline, limit);
        y += lineHeight;
    }
    return total;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* out) {
    if (!FindDC(dc) || !out) {
        return FALSE;
    }
    *out = SIZE{sys::TextWidth(text, count), sys::SystemFontMetrics().height};
    return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE s;
    if (!GetTextExtentPoint(dc, text, count, &s)) {
        return 0;
    }
    return DWORD(MAKELONG(WORD(s.cx), WORD(s.cy)));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out) {
    if (!FindDC(dc) || !out) {
        return FALSE;
    }
    const sys::FontMetrics& m = sys::SystemFontMetrics();
    *out = TEXTMETRIC{m.height, m.ascent, m.descent, 0, 0, m.avgCharWidth, m.maxCharWidth};
    return TRUE;
}
