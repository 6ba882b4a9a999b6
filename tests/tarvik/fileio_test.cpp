// File Open and File Save As through the program, as a user runs them: every box in order, the
// pictures that are refused, the ones that are mended on the way in, and saves that must never
// damage the file they replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "system/core/bmptypes.h"
#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

const std::string kError = "box \"Tarvik - Error\" ";
const std::string kUnable =
    kError + "\"Open: Unable to create Windows 3.0 bitmap from file\" MB_ICONEXCLAMATION";

std::string OpenBox(const std::string& text) {
    return kError + "\"Open: " + text + "\" MB_ICONEXCLAMATION";
}

// A file as a writer other than us might lay it out: the file header with bfOffBits, the info
// header, `entries` colour-table entries, `gap` bytes, then the pixel data.
std::vector<BYTE> FileOf(const BITMAPINFOHEADER& header, int entries, int gap,
                         const std::vector<BYTE>& pixels) {
    BITMAPFILEHEADER fh;
    fh.bfType = 0x4D42;
    fh.bfOffBits = bmp::kFileHeaderSize + bmp::kInfoHeaderSize + 4 * entries + gap;
    fh.bfSize = fh.bfOffBits + DWORD(pixels.size());
    std::vector<BYTE> out(fh.bfOffBits);
    std::memcpy(out.data(), &fh, sizeof fh);
    std::memcpy(out.data() + bmp::kFileHeaderSize, &header, sizeof header);
    for (int i = 0; i < entries; ++i) {
        BYTE* e = out.data() + bmp::kFileHeaderSize + bmp::kInfoHeaderSize + 4 * i;
        e[0] = BYTE(255 - i);  // blue
        e[1] = BYTE(i);        // green
        e[2] = BYTE(i * 3);    // red
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// The colour table FileOf writes, as the picture then carries it: the rest black.
void ExpectTable(BITMAPINFO* info, int entries) {
    for (int i = 0; i < 256; ++i) {
        info->bmiColors[i] =
            i < entries ? RGBQUAD{BYTE(255 - i), BYTE(i), BYTE(i * 3), 0} : RGBQUAD{};
    }
}

// The script that opens the pictures named on the command line (answering `boxes` boxes) and
// saves the active one as name through the Save As dialog.
std::string SaveAsScript(const std::string& name, int boxes = 0) {
    std::string s;
    for (int i = 0; i < boxes; ++i) {
        s += "box OK\n";
    }
    return s + "menu \"File>Save as...\"\nset 4095 " + name + "\npress 1\n";
}

TEST(FileOpen, RefusedFilesShowTheirBoxesInOrderAndOpenNoWindow) {
    BITMAPINFOHEADER good = GreyInfo(4, 2).bmiHeader;
    auto with = [&](auto change) {
        BITMAPINFOHEADER h = good;
        change(h);
        return FileOf(h, 256, 0, std::vector<BYTE>(8, 1));
    };
    const std::string size =
        "Picture size not supported (width and height must be 1 to 32767 pixels)";
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"os2 header",
         with([](auto& h) { h.biSize = 12; }),
         {OpenBox("Not a Windows 3.0 bitmap file")}},
        {"v5 header",
         with([](auto& h) { h.biSize = 124; }),
         {OpenBox("Not a Windows 3.0 bitmap file")}},
        {"too short for biSize",
         std::vector<BYTE>{'B', 'M', 0, 0, 0},
         {OpenBox("Not a Windows 3.0 bitmap file")}},
        {"24 bits",
         with([](auto& h) { h.biBitCount = 24; }),
         {OpenBox("Only 8 bits pr. pixel DIB format supported"), kUnable}},
        {"zero width", with([](auto& h) { h.biWidth = 0; }), {OpenBox(size), kUnable}},
        {"negative width", with([](auto& h) { h.biWidth = -4; }), {OpenBox(size), kUnable}},
        {"too wide", with([](auto& h) { h.biWidth = 40000; }), {OpenBox(size), kUnable}},
        {"zero height", with([](auto& h) { h.biHeight = 0; }), {OpenBox(size), kUnable}},
        {"overflowing", with([](auto& h) { h.biWidth = 0x40000001; }), {OpenBox(size), kUnable}},
        {"too tall top-down", with([](auto& h) { h.biHeight = -40000; }), {OpenBox(size), kUnable}},
        {"RLE4",
         with([](auto& h) { h.biCompression = BI_RLE4; }),
         {OpenBox("Compressed bitmap format not supported"), kUnable}},
        {"bit fields",
         with([](auto& h) { h.biCompression = 3; }),
         {OpenBox("Compressed bitmap format not supported"), kUnable}},
        {"ends in the colour table",
         FileOf(good, 100, 0, {}),
         {OpenBox("Error reading file"), kUnable}},
        {"claims 32767 x 32767 in 1078 bytes",
         FileOf(GreyInfo(32767, 32767).bmiHeader, 256, 0, {}),
         {OpenBox("Damaged bitmap: it claims far more pixel data than it holds"), kUnable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteBytes(dir / "bad.bmp", c.file);
        std::string script;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            script += "box OK\n";
        }
        const ProgramRun run = RunTarvik(dir, script + "windows\n", {"bad.bmp"});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(LinesStarting(run, "box "), c.boxes);
        EXPECT_TRUE(LinesStarting(run, "window \"Bmp:").empty());
    }
}

TEST(FileOpen, MissingFileThroughTheDialog) {
    ScratchDir dir;
    const ProgramRun run =
        RunTarvik(dir, "menu \"File>Open...\"\nset 4095 nothere.bmp\npress 1\nbox OK\nwindows\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "box "),
              std::vector<std::string>{OpenBox("Cannot open bitmap file")});
    EXPECT_TRUE(LinesStarting(run, "window \"Bmp:").empty());
}

// A named pipe is refused at once, named on the command line or chosen in the dialog, instead
// of being waited on for ever.
TEST(FileOpen, NamedPipeIsRefusedWithoutWaiting) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    const std::string dialog = "menu \"File>Open...\"\nset 4095 pipe.bmp\npress 1\nbox OK\n";
    const ProgramRun run = RunTarvik(dir, "box OK\n" + dialog + "windows\n", {"pipe.bmp"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "box "),
              std::vector<std::string>(2, OpenBox("Cannot open bitmap file")));
    EXPECT_TRUE(LinesStarting(run, "window \"Bmp:").empty());
}

// A picture whose path is longer than any fixed name field keeps its whole name: its spectrum
// and the picture made back from it are named after the file.
TEST(FileOpen, LongPathsKeepTheirWholeName) {
    ScratchDir dir;
    std::string sub = dir.path();
    for (int i = 0; i < 4; ++i) {
        sub += "/" + std::string(30, char('a' + i));
        std::filesystem::create_directory(sub);
    }
    const BITMAPINFO grey = GreyInfo(4, 4);
    WriteBytes(sub + "/picture.bmp", bmp::EncodeFile(grey, Rows(grey, 2).data()));
    const ProgramRun run = RunTarvik(
        dir, "menu \"Transform>FFT\"\nmenu \"Transform>IFFT\"\nwindows\n", {sub + "/picture.bmp"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string full = std::filesystem::canonical(sub).string() + "/picture.bmp";
    std::vector<std::string> captions;
    for (const std::string& line : LinesStarting(run, "window \"")) {
        captions.push_back(line.substr(8, line.find('"', 8) - 8));
    }
    // The picture's own caption is shortened for display, to 99 characters.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Tarvik", "Bmp: picture  (4x4)", "Complex: picture  (4x4)",
                                        ("Bmp: " + full).substr(0, 99)}));
}

// Each picture below is opened and saved again; the saved file shows exactly what the program
// made of it: the header and table it carries and its bottom-up rows.
struct MendCase {
    const char* name;
    std::vector<BYTE> file;
    BITMAPINFO info;  // what the picture must carry
    std::vector<BYTE> rows;
};

std::vector<MendCase> MendCases() {
    std::vector<MendCase> cases;
    const BITMAPINFO grey = GreyInfo(3, 2);
    const std::vector<BYTE> rows = {1, 2, 3, 0xA1, 4, 5, 6, 0xA2};  // padding carried

    // 3 x 2: stride 4, the 2 padding bytes travel with the picture.
    MendCase plain{"3x2 round trip", bmp::EncodeFile(grey, rows.data()), grey, rows};
    cases.push_back(plain);

    // A file size field and biSizeImage that lie: neither is used.
    BITMAPINFO lying = grey;
    lying.bmiHeader.biSizeImage = 0;
    MendCase sizeZero{"biSizeImage 0", bmp::EncodeFile(lying, rows.data()), grey, rows};
    cases.push_back(sizeZero);

    // 16 colours, pixels right after the short table.
    BITMAPINFOHEADER shortTable = grey.bmiHeader;
    shortTable.biClrUsed = 16;
    MendCase table{"short colour table", FileOf(shortTable, 16, 0, rows), grey, rows};
    ExpectTable(&table.info, 16);
    cases.push_back(table);

    // Pixel data after a gap, where bfOffBits says.
    MendCase gap{"gap before the pixels", FileOf(grey.bmiHeader, 256, 20, rows), grey, rows};
    ExpectTable(&gap.info, 256);
    cases.push_back(gap);

    // Top-down rows become bottom-up.
    BITMAPINFOHEADER topDown = grey.bmiHeader;
    topDown.biHeight = -2;
    const std::vector<BYTE> flipped = {4, 5, 6, 0xA2, 1, 2, 3, 0xA1};
    MendCase down{"top-down", FileOf(topDown, 256, 0, flipped), grey, rows};
    ExpectTable(&down.info, 256);
    cases.push_back(down);

    // Run-length encoded: row 0 "7 7 7" as a run, row 1 "8 9 10" literally, end of picture.
    BITMAPINFOHEADER rle = grey.bmiHeader;
    rle.biCompression = BI_RLE8;
    const std::vector<BYTE> packed = {3, 7, 0, 0, 0, 3, 8, 9, 10, 0, 0, 1};
    MendCase runs{"RLE8", FileOf(rle, 256, 0, packed), grey, {7, 7, 7, 0, 8, 9, 10, 0}};
    ExpectTable(&runs.info, 256);
    cases.push_back(runs);

    // The file ends inside the top row: what is missing reads as 0, without a box.
    const std::vector<BYTE> whole = bmp::EncodeFile(grey, rows.data());
    const std::vector<BYTE> cut(whole.begin(), whole.end() - 3);
    MendCase shortData{"short pixel data", cut, grey, {1, 2, 3, 0xA1, 4, 0, 0, 0}};
    cases.push_back(shortData);
    return cases;
}

TEST(FileOpen, PicturesAreReadAsTheyAreMeantAndSavedInTheProgramsForm) {
    for (const MendCase& c : MendCases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteBytes(dir / "in.bmp", c.file);
        const ProgramRun run = RunTarvik(dir, SaveAsScript("out.bmp"), {"in.bmp"});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(LinesStarting(run, "box ").empty());
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), bmp::EncodeFile(c.info, c.rows.data()));
    }
}

TEST(FileOpen, ThreeByTwoFileIsExactlyItsSize) {
    ScratchDir dir;
    const BITMAPINFO grey = GreyInfo(3, 2);
    const std::vector<BYTE> rows = {1, 2, 3, 0xEE, 4, 5, 6, 0xFF};
    WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, rows.data()));
    RunTarvik(dir, SaveAsScript("out"), {"in.bmp"});
    // Typed without an extension, the name gets ".bmp".
    const std::vector<BYTE> saved = ReadBytes(dir / "out.bmp");
    ASSERT_EQ(saved.size(), 1086u);
    DWORD bfSize = 0;
    std::memcpy(&bfSize, saved.data() + 2, 4);
    EXPECT_EQ(bfSize, 1086u);
    EXPECT_EQ(std::vector<BYTE>(saved.end() - 8, saved.end()), rows);
}

// A target that exists already: the question, then either a file exactly as long as the new
// picture (replacing a longer one) or the old file untouched.
TEST(FileSaveAs, ReplacingAskFirstAndKeepsThePermissions) {
    for (const char* answer : {"OK", "Cancel"}) {
        SCOPED_TRACE(answer);
        ScratchDir dir;
        const BITMAPINFO grey = GreyInfo(3, 2);
        const std::vector<BYTE> rows = Rows(grey, 9);
        WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, rows.data()));
        const std::vector<BYTE> old(5000, 0x55);
        WriteBytes(dir / "old.bmp", old);
        chmod((dir / "old.bmp").c_str(), 0640);
        const ProgramRun run =
            RunTarvik(dir, SaveAsScript("old.bmp") + "box " + answer + "\n", {"in.bmp"});
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::string full = std::filesystem::canonical(dir.path()).string() + "/old.bmp";
        EXPECT_EQ(LinesStarting(run, "box "),
                  std::vector<std::string>{
                      "box \"Tarvik - Warning\" \"" + full +
                      " already exists.\\nDo you wish to replace this file?\" MB_OKCANCEL"});
        const bool replaced = std::string(answer) == "OK";
        EXPECT_EQ(ReadBytes(dir / "old.bmp"), replaced ? bmp::EncodeFile(grey, rows.data()) : old);
        struct stat st {};
        stat((dir / "old.bmp").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4)
            << "in.bmp, old.bmp, the script and its error log, and nothing half-written";
    }
}

// Saving over a symbolic link replaces the file it points to and keeps the link.
TEST(FileSaveAs, SavingThroughALinkKeepsTheLink) {
    ScratchDir dir;
    const BITMAPINFO grey = GreyInfo(3, 2);
    const std::vector<BYTE> rows = Rows(grey, 4);
    WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, rows.data()));
    WriteBytes(dir / "real.bmp", std::vector<BYTE>(10, 1));
    std::filesystem::create_symlink("real.bmp", dir / "link.bmp");
    const ProgramRun run = RunTarvik(dir, SaveAsScript("link.bmp") + "box OK\n", {"in.bmp"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bmp"));
    EXPECT_EQ(ReadBytes(dir / "real.bmp"), bmp::EncodeFile(grey, rows.data()));
}

TEST(FileSaveAs, ReadOnlyPlaceIsReportedAndNothingIsWritten) {
    ScratchDir dir;
    const BITMAPINFO grey = GreyInfo(3, 2);
    WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, Rows(grey, 1).data()));
    // A place even the superuser may not write to.
    const ProgramRun run = RunTarvik(dir, SaveAsScript("/proc/out.bmp") + "box OK\n", {"in.bmp"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "box "),
              std::vector<std::string>{kError + "\"Save: Could not create output file\" MB_OK"});
    EXPECT_FALSE(std::filesystem::exists("/proc/out.bmp"));
}

TEST(FileSaveAs, ReadOnlyFileStaysAsItWas) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write any file";
    }
    ScratchDir dir;
    const BITMAPINFO grey = GreyInfo(3, 2);
    WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, Rows(grey, 1).data()));
    const std::vector<BYTE> old(100, 7);
    WriteBytes(dir / "old.bmp", old);
    chmod((dir / "old.bmp").c_str(), 0444);
    const ProgramRun run = RunTarvik(dir, SaveAsScript("old.bmp") + "box OK\n", {"in.bmp"});
    EXPECT_EQ(LinesStarting(run, "box "),
              std::vector<std::string>{kError + "\"Save: Could not create output file\" MB_OK"});
    EXPECT_EQ(ReadBytes(dir / "old.bmp"), old);
}

// A disk that fills up in the pixel rows, or already in the headers: the box of that step,
// once, and the old file intact with nothing left beside it.
TEST(FileSaveAs, FullDiskLeavesTheOldFileIntact) {
    struct Case {
        rlim_t limit;
        const char* box;
    };
    const Case cases[] = {
        {3000, "\"Save: Write to disk failed (disk full?).\" MB_OK"},
        {500, "\"Save: Write to disk failed\" MB_OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ScratchDir dir;
        const BITMAPINFO grey = GreyInfo(64, 64);  // 1078 + 4096 bytes
        WriteBytes(dir / "in.bmp", bmp::EncodeFile(grey, Rows(grey, 3).data()));
        const std::vector<BYTE> old(200, 0x42);
        WriteBytes(dir / "old.bmp", old);
        const ProgramRun run =
            RunTarvik(dir, SaveAsScript("old.bmp") + "box OK\nbox OK\n", {"in.bmp"}, c.limit);
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::vector<std::string> boxes = LinesStarting(run, "box ");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], kError + c.box);
        EXPECT_EQ(ReadBytes(dir / "old.bmp"), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
    }
}

}  // namespace
