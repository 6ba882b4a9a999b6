# Writes the pictures of the import tests into the directory named on the command line: for
# each case NAME.EXT the picture and NAME.grey the grey values Tarvik must make of it (width x
# height bytes, rows from the top), computed here from the values written, by the rule: Rec. 709
# luma of the stored values rounded half up, alpha over black, then v * 255 / max rounded.
# Kinds PIL and ImageMagick do not write (RLE4, bit fields, the rarer headers) are put together
# byte by byte.
import os
import struct
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
W, H = 13, 6


def grey(x, y):
    return (y * W + x) * 7 % 256


def rgb(x, y):
    return (grey(x, y), 255 - grey(x, y), (x * 40 + y * 3) % 256)


def luma(r, g, b):
    return (2126 * r + 7152 * g + 722 * b + 5000) // 10000


def comp(v, a, m):
    return (v * a + m // 2) // m


def to8(v, m):
    return (v * 255 + m // 2) // m


def expect(name, values):
    with open(os.path.join(out, name + ".grey"), "wb") as f:
        f.write(bytes(values))


def pixels(f):
    return [f(x, y) for y in range(H) for x in range(W)]


def path(name):
    return os.path.join(out, name)


def magick(args, name):
    subprocess.run(["convert"] + args + [path(name)], check=True)


grey_px = pixels(grey)
rgb_px = pixels(rgb)
alpha_px = pixels(lambda x, y: (x * 20 + y * 7) % 256)
luma_px = [luma(*p) for p in rgb_px]
bits1 = pixels(lambda x, y: (x + 2 * y) % 3 == 0)

# PIL pictures.
L = Image.new("L", (W, H)); L.putdata(grey_px)
RGB = Image.new("RGB", (W, H)); RGB.putdata(rgb_px)
RGBA = Image.new("RGBA", (W, H)); RGBA.putdata([p + (a,) for p, a in zip(rgb_px, alpha_px)])
LA = Image.new("LA", (W, H)); LA.putdata(list(zip(grey_px, alpha_px)))
I16 = Image.new("I;16", (W, H)); I16.putdata([v * 257 + (v % 3) * 40 for v in grey_px])
g16 = [to8(v * 257 + (v % 3) * 40, 65535) for v in grey_px]
ONE = Image.new("1", (W, H)); ONE.putdata([0 if b else 255 for b in bits1])
ones = [0 if b else 255 for b in bits1]
P = RGB.quantize(16)
p_px = [luma(*P.getpalette()[3 * i:3 * i + 3]) for i in P.getdata()]

cases = {
    "png_l8.png": (L, {}, grey_px),
    "png_rgb.png": (RGB, {}, luma_px),
    "png_rgba.png": (RGBA, {}, [comp(v, a, 255) for v, a in zip(luma_px, alpha_px)]),
    "png_la.png": (LA, {}, [comp(v, a, 255) for v, a in zip(grey_px, alpha_px)]),
    "png_l16.png": (I16, {}, g16),
    "png_1bit.png": (ONE, {}, ones),
    "png_palette.png": (P, {}, p_px),
    "jpeg_grey.jpg": (L, {"quality": 95}, None),
    "jpeg_rgb.jpg": (RGB, {"quality": 90}, None),
    "tiff_l8.tif": (L, {}, grey_px),
    "tiff_l8_lzw.tif": (L, {"compression": "tiff_lzw"}, grey_px),
    "tiff_rgb_deflate.tif": (RGB, {"compression": "tiff_adobe_deflate"}, luma_px),
    "tiff_rgba_packbits.tif": (RGBA, {"compression": "packbits"},
                               [comp(v, a, 255) for v, a in zip(luma_px, alpha_px)]),
    "tiff_l16.tif": (I16, {}, g16),
    "tiff_1bit_g4.tif": (ONE, {"compression": "group4"}, ones),
    # A TIFF colour map holds 16-bit values: PIL writes v * 256.
    "tiff_palette.tif": (P, {}, [to8(luma(*[256 * c for c in P.getpalette()[3 * i:3 * i + 3]]),
                                     65535) for i in P.getdata()]),
    "pnm_p5.pgm": (L, {}, grey_px),
    "pnm_p6.ppm": (RGB, {}, luma_px),
    "pnm_p4.pbm": (ONE, {}, ones),
    "bmp_pil_1bit.bmp": (ONE, {}, ones),
    "bmp_pil_8bit.bmp": (L, {}, grey_px),
    "bmp_pil_palette.bmp": (P, {}, p_px),
    "bmp_pil_24bit.bmp": (RGB, {}, luma_px),
}
for name, (im, options, values) in cases.items():
    im.save(path(name), **options)
    if values is None:
        # A lossy file: what it holds is what libjpeg decodes, as PIL reads it.
        back = Image.open(path(name))
        values = list(back.getdata()) if back.mode == "L" else \
            [luma(*p) for p in back.convert("RGB").getdata()]
    expect(name, values)

# ImageMagick: tiles, 16-bit RGB, interlaced and low-depth PNG, the BMP headers it writes.
raw_grey = path("grey.raw"); open(raw_grey, "wb").write(bytes(grey_px))
raw_rgb = path("rgb.raw"); open(raw_rgb, "wb").write(bytes(v for p in rgb_px for v in p))
size = ["-size", "%dx%d" % (W, H), "-depth", "8"]
magick(size + ["gray:" + raw_grey, "-define", "tiff:tile-geometry=16x16", "-compress", "zip"],
       "tiff_tiled.tif"); expect("tiff_tiled.tif", grey_px)
magick(size + ["rgb:" + raw_rgb, "-depth", "16"], "tiff_rgb16.tif")
expect("tiff_rgb16.tif", [to8(luma(r * 257, g * 257, b * 257), 65535) for r, g, b in rgb_px])
magick(size + ["gray:" + raw_grey, "-interlace", "PNG"], "png_interlaced.png")
expect("png_interlaced.png", grey_px)
g4 = [v // 17 * 17 for v in grey_px]
raw_g4 = path("g4.raw"); open(raw_g4, "wb").write(bytes(g4))
magick(size + ["gray:" + raw_g4, "-define", "png:bit-depth=4", "-define", "png:color-type=0"],
       "png_grey4.png"); expect("png_grey4.png", g4)
magick(size + ["rgb:" + raw_rgb, "-type", "TrueColor"], "bmp_v5_24bit.bmp")
expect("bmp_v5_24bit.bmp", luma_px)
subprocess.run(["convert"] + size + ["rgb:" + raw_rgb, "-type", "TrueColor",
                "BMP2:" + path("bmp_os2_24bit.bmp")], check=True)
expect("bmp_os2_24bit.bmp", luma_px)
# Few enough levels that ImageMagick keeps every one in the table.
subprocess.run(["convert"] + size + ["gray:" + raw_g4, "-type", "Palette", "-compress", "RLE",
                "BMP3:" + path("bmp_rle8.bmp")], check=True)
expect("bmp_rle8.bmp", g4)
subprocess.run(["convert"] + size + ["rgb:" + raw_rgb, "-alpha", "on", "-channel", "A", "-fx",
                "0.5", "BMP:" + path("bmp_v5_32bit_alpha.bmp")], check=True)
a_half = Image.open(path("bmp_v5_32bit_alpha.bmp")).getpixel((0, 0))[3]  # 127 or 128
expect("bmp_v5_32bit_alpha.bmp", [comp(v, a_half, 255) for v in luma_px])

# Plain PNM and 16-bit raw PGM, by hand.
with open(path("pnm_p2.pgm"), "w") as f:
    f.write("P2\n# a comment\n%d %d\n255\n" % (W, H) + " ".join(map(str, grey_px)) + "\n")
expect("pnm_p2.pgm", grey_px)
with open(path("pnm_p3_max1000.ppm"), "w") as f:
    f.write("P3 %d %d 1000\n" % (W, H) + "\n".join(
        "%d %d %d" % (r * 1000 // 255, g * 1000 // 255, b * 1000 // 255) for r, g, b in rgb_px))
expect("pnm_p3_max1000.ppm", [to8(luma(r * 1000 // 255, g * 1000 // 255, b * 1000 // 255), 1000)
                              for r, g, b in rgb_px])
with open(path("pnm_p1.pbm"), "w") as f:
    f.write("P1\n%d %d\n" % (W, H) + "".join("1" if b else "0" for b in bits1))
expect("pnm_p1.pbm", ones)
s16 = [v * 257 + (v % 5) * 31 for v in grey_px]
with open(path("pnm_p5_16.pgm"), "wb") as f:
    f.write(b"P5 %d %d 65535\n" % (W, H) + b"".join(struct.pack(">H", v) for v in s16))
expect("pnm_p5_16.pgm", [to8(v, 65535) for v in s16])


# BMP kinds by hand.
def bmp(name, header_size, bits, compression, data, table=b"", masks=b"", top_down=False,
        colors_used=0, inner_masks=b""):
    height = -H if top_down else H
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, W, H, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, W, height, 1, bits, compression,
                           len(data), 2835, 2835, colors_used, 0)
        info += inner_masks
        info += b"\0" * (header_size - len(info))
    off = 14 + len(info) + len(masks) + len(table)
    head = b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off)
    open(path(name), "wb").write(head + info + masks + table + data)


def rows(bits, row_of):
    out = b""
    for y in reversed(range(H)):
        r = row_of(y)
        r += b"\0" * ((-len(r)) % 4)
        out += r
    return out


def pack_indices(idx, bits):
    acc, n, out = 0, 0, bytearray()
    for i in idx:
        acc = acc << bits | i; n += bits
        if n == 8:
            out.append(acc); acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


pal16 = [(i * 17, (i * 40) % 256, 255 - i * 17) for i in range(16)]
table16 = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal16)
idx4 = pixels(lambda x, y: (x + y * 3) % 16)
g_idx4 = [luma(*pal16[i]) for i in idx4]
bmp("bmp_4bit.bmp", 40, 4, 0, rows(4, lambda y: pack_indices(idx4[y * W:(y + 1) * W], 4)),
    table16)
expect("bmp_4bit.bmp", g_idx4)
table4 = table16[:16]
idx2 = pixels(lambda x, y: (x * y) % 4)
bmp("bmp_2bit_core.bmp", 12, 2, 0, rows(2, lambda y: pack_indices(idx2[y * W:(y + 1) * W], 2)),
    b"".join(struct.pack("<BBB", b, g, r) for r, g, b in pal16[:4]))
expect("bmp_2bit_core.bmp", [luma(*pal16[i]) for i in idx2])


def rle4_row(idx):
    # Runs of two alternating indices, at most 12 pixels each, then the end of the line.
    out, i = b"", 0
    while i < len(idx):
        n = min(12, len(idx) - i)
        run = idx[i:i + n]
        if all(v == run[0] for v in run):
            out += bytes([n, run[0] << 4 | run[0]])
        else:
            n = min(n, 6) if len(idx) - i >= 3 else n
            if n >= 3:
                packed = pack_indices(idx[i:i + n], 4)
                packed += b"\0" * (len(packed) % 2)
                out += bytes([0, n]) + packed
            else:
                out += bytes([n, idx[i] << 4 | (idx[i + 1] if n > 1 else 0)])
        i += n
    return out + b"\0\0"


rle_idx = pixels(lambda x, y: (x // 4 + y) % 16)
data = b"".join(rle4_row(rle_idx[y * W:(y + 1) * W]) for y in reversed(range(H))) + b"\0\1"
bmp("bmp_rle4.bmp", 40, 4, 2, data, table16)
expect("bmp_rle4.bmp", [luma(*pal16[i]) for i in rle_idx])

# 16 bits 5-6-5 in bit fields after a 40-byte header, and 5-5-5 by default.
def p565(r, g, b):
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3


def g565(r, g, b):
    return luma(to8(r >> 3, 31), to8(g >> 2, 63), to8(b >> 3, 31))


bmp("bmp_16bit_565.bmp", 40, 16, 3,
    rows(16, lambda y: b"".join(struct.pack("<H", p565(*p)) for p in rgb_px[y * W:(y + 1) * W])),
    masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
expect("bmp_16bit_565.bmp", [g565(*p) for p in rgb_px])
bmp("bmp_16bit_555.bmp", 40, 16, 0,
    rows(16, lambda y: b"".join(struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                for r, g, b in rgb_px[y * W:(y + 1) * W])))
expect("bmp_16bit_555.bmp", [luma(to8(r >> 3, 31), to8(g >> 3, 31), to8(b >> 3, 31))
                             for r, g, b in rgb_px])
# 32 bits: masks inside 52-, 56-, 108-byte headers (alpha only from 56 on), top-down rows.
px32 = lambda y: b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b), a in
                          zip(rgb_px[y * W:(y + 1) * W], alpha_px[y * W:(y + 1) * W]))
m4 = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
bmp("bmp_v2_32bit.bmp", 52, 32, 3, rows(32, px32), inner_masks=m4[:12])
expect("bmp_v2_32bit.bmp", luma_px)
bmp("bmp_v3_32bit_alpha.bmp", 56, 32, 3, rows(32, px32), inner_masks=m4)
expect("bmp_v3_32bit_alpha.bmp", [comp(v, a, 255) for v, a in zip(luma_px, alpha_px)])
bmp("bmp_v4_32bit_topdown.bmp", 108, 32, 3,
    b"".join(px32(y) for y in range(H)), inner_masks=m4, top_down=True)
expect("bmp_v4_32bit_topdown.bmp", [comp(v, a, 255) for v, a in zip(luma_px, alpha_px)])
bmp("bmp_32bit_plain.bmp", 40, 32, 0, rows(32, px32))
expect("bmp_32bit_plain.bmp", luma_px)
# OS/2 2.x 64-byte header, 8 bits with a short (16-entry) table.
idx8 = pixels(lambda x, y: (x + y) % 16)
bmp("bmp_os2v2_8bit.bmp", 64, 8, 0, rows(8, lambda y: bytes(idx8[y * W:(y + 1) * W])),
    table16, colors_used=16)
expect("bmp_os2v2_8bit.bmp", [luma(*pal16[i]) for i in idx8])
# A PNG carried in a BMP.
png_bytes = open(path("png_l8.png"), "rb").read()
bmp("bmp_png_inside.bmp", 124, 0, 5, png_bytes)
expect("bmp_png_inside.bmp", grey_px)
