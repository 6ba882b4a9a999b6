// Cut, Copy and Paste as a user drives them through the built program, with the clipboard as
// another program sees it (`clipboard load`, `clipboard save`, `clipboard formats`).
#include <gtest/gtest.h>

#include <cstring>

#include "system/core/bmptypes.h"
#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

const char* const kCopy = "menu \"Edit>Copy\"\n";
const char* const kCut = "menu \"Edit>Cut\"\n";
const char* const kPaste = "menu \"Edit>Paste\"\n";

std::string SaveAs(const std::string& path) {
    return "menu \"File>Save as...\"\nset 4095 \"" + path + "\"\npress 1\n";
}

// A BMP file of a w x h picture with bits bits a pixel, the full colour table for up to 8
// bits and rows of zero bytes: what another program might put on the clipboard.
std::vector<BYTE> BmpFileOf(WORD bits, LONG w, LONG h) {
    BITMAPINFOHEADER header = GreyInfo(w, h).bmiHeader;
    header.biBitCount = bits;
    const DWORD colours = bits <= 8 ? DWORD(1) << bits : 0;
    const DWORD rowBytes = DWORD(((bits * w + 31) / 32) * 4);
    header.biSizeImage = rowBytes * DWORD(h);
    const DWORD offBits = bmp::kFileHeaderSize + bmp::kInfoHeaderSize + 4 * colours;
    std::vector<BYTE> file(offBits + header.biSizeImage, 0);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = DWORD(file.size());
    fh.bfOffBits = offBits;
    std::memcpy(file.data(), &fh, sizeof fh);
    std::memcpy(file.data() + bmp::kFileHeaderSize, &header, sizeof header);
    return file;
}

class ClipboardRunTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string Path(const std::string& name) const { return dir / name; }
    // A grey w x h picture file whose bytes, padding included, follow a pattern.
    std::string Picture(const std::string& name, LONG w, LONG h) {
        const BITMAPINFO info = GreyInfo(w, h);
        WriteBytes(Path(name), bmp::EncodeFile(info, Rows(info, 9).data()));
        return Path(name);
    }
    ProgramRun Run(const std::string& script, const std::vector<std::string>& pictures = {}) {
        ProgramRun run = RunTarvik(dir, script, pictures);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        return run;
    }
};

// Copy puts the picture on the clipboard exactly as its file holds it: the header unchanged,
// rows padded to 4 bytes, image size row size x height, and a palette beside it. Cut does the
// same and closes the picture.
TEST_F(ClipboardRunTest, CopyAndCutGiveThePictureItselfAndAPalette) {
    const std::string pic = Picture("pic3x2.bmp", 3, 2);
    for (const char* command : {kCopy, kCut}) {
        SCOPED_TRACE(command);
        const ProgramRun run =
            Run(std::string("clipboard formats\n") + command +
                    "clipboard formats\nclipboard save " + Path("out.bmp") + "\nwindows\n",
                {pic});
        EXPECT_EQ(LinesStarting(run, "clipboard"),
                  (std::vector<std::string>{"clipboard empty", "clipboard CF_DIB CF_PALETTE"}));
        const std::vector<BYTE> out = ReadBytes(Path("out.bmp"));
        EXPECT_EQ(out, ReadBytes(pic));
        ASSERT_EQ(out.size(), bmp::kPixelOffset + 8u);  // two rows of 4 bytes
        BITMAPINFOHEADER header;
        std::memcpy(&header, out.data() + bmp::kFileHeaderSize, sizeof header);
        EXPECT_EQ(header.biSizeImage, 8u);
        EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), command == kCopy ? 1u : 0u);
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
    }
}

// A spectrum window copies the amplitude image it shows: the same picture Save As writes.
// Cut closes the spectrum and leaves the picture it came from.
TEST_F(ClipboardRunTest, CopyAndCutOfASpectrumGiveItsAmplitudeImage) {
    const std::string pic = Picture("pic8.bmp", 8, 8);
    for (const char* command : {kCopy, kCut}) {
        SCOPED_TRACE(command);
        const std::string saved = Path(command == kCopy ? "copy.bmp" : "cut.bmp");
        const ProgramRun run = Run("menu \"Transform>FFT\"\n" + SaveAs(saved) + command +
                                       "clipboard save " + Path("copied.bmp") + "\nwindows\n",
                                   {pic});
        const std::vector<BYTE> copied = ReadBytes(Path("copied.bmp"));
        ASSERT_EQ(copied.size(), bmp::kPixelOffset + 64u);
        EXPECT_EQ(copied, ReadBytes(saved));
        EXPECT_NE(copied, ReadBytes(pic));
        EXPECT_EQ(LinesStarting(run, "window \"Complex: ").size(), command == kCopy ? 1u : 0u);
        EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), 1u);
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
    }
}

// Only 8-bit pictures are pasted; any other depth is refused with a warning and no window.
TEST_F(ClipboardRunTest, PasteRefusesPicturesThatAreNotEightBit) {
    for (WORD bits : {1, 4, 24}) {
        SCOPED_TRACE(bits);
        WriteBytes(Path("other.bmp"), BmpFileOf(bits, 5, 3));
        const ProgramRun run = Run("clipboard load " + Path("other.bmp") + "\n" + kPaste +
                                   "cursor\nbox OK\ncursor\nwindows\n");
        EXPECT_EQ(LinesStarting(run, "box"),
                  std::vector<std::string>{"box \"Tarvik - Warning\" \"Paste: Sorry, only 8 bits "
                                           "pr. pixel DIB format supported.\" MB_ICONEXCLAMATION"});
        EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), 0u);
        // The box is shown under the hourglass, and the arrow comes back after it.
        EXPECT_EQ(LinesStarting(run, "cursor"),
                  (std::vector<std::string>{"cursor wait", "cursor arrow"}));
    }
}

// A pasted picture is named "<Clipboard>", also in the spectrum made from it; bytes the
// clipboard block holds beyond the rows are taken along but the picture uses only its rows.
TEST_F(ClipboardRunTest, PasteNamesThePictureAndIgnoresExcessBytes) {
    const BITMAPINFO info = GreyInfo(6, 4);
    std::vector<BYTE> file = bmp::EncodeFile(info, Rows(info, 3).data());
    WriteBytes(Path("plain.bmp"), file);
    file.insert(file.end(), 100, BYTE(0xEE));
    WriteBytes(Path("long.bmp"), file);
    const ProgramRun run = Run("clipboard load " + Path("long.bmp") + "\n" + kPaste + "windows\n" +
                               SaveAs(Path("pasted.bmp")));
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: <Clipboard>  (6x4)\"").size(), 1u);
    EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Path("pasted.bmp")), ReadBytes(Path("plain.bmp")));

    Picture("square.bmp", 8, 8);
    const ProgramRun spectrum = Run("clipboard load " + Path("square.bmp") + "\n" + kPaste +
                                    "menu \"Transform>FFT\"\nwindows\n");
    EXPECT_EQ(LinesStarting(spectrum, "window \"Complex: <Clipboard>").size(), 1u);
}

// Paste is grayed until a picture reaches the clipboard, from this program's own Copy too.
TEST_F(ClipboardRunTest, PasteIsEnabledOnceTheProgramCopies) {
    const std::string pic = Picture("pic.bmp", 4, 4);
    const ProgramRun run = Run(std::string("menustate\n") + kCopy + "menustate\n", {pic});
    EXPECT_EQ(LinesStarting(run, "menu 24322 "),
              (std::vector<std::string>{"menu 24322 \"Edit>Paste\" grayed",
                                        "menu 24322 \"Edit>Paste\" enabled"}));
}

}  // namespace
