// The standard file dialogs, "File Open" and "File Save As", on the host file system.
//
// The name field holds a file name or a pattern. The file list shows the files of the current
// directory that match the pattern (ignoring case), the directory list "[..]" and the
// subdirectories. OK with a directory changes
// into it; OK with a pattern changes the pattern; OK with a name ends the dialog with the full
// path, its case kept, the default extension added when the name has none.
#include <unistd.h>
#include <cassert>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/msgbox.h"
#include "system/core/resource.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dialoginternal.h"
#include "system/dialog/dlgtemplate.h"
#include "system/gdi/gdi.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace fs = std::filesystem;

namespace sys {
namespace {

// Runs the modal file chooser. RunFileDialog keeps the state of one run on its stack, Start splits
// the incoming path into directory and pattern, and FileDialogProc passes commands on to handlers
// that work on that state. OnOk decides between changing directory, changing the pattern and
// choosing a file; only Choose writes the caller's buffer, so Cancel leaves it as it was. The
// directory is also kept outside the run, so a later dialog starts where this one was, even after
// Cancel.
constexpr const char* kDefaultPattern = "*";

// State of one open dialog. It lives in RunFileDialog's frame, so a pointer to it is good only
// while the modal loop runs.
struct FileDialogRun {
    std::string dir;
    std::string pattern = kDefaultPattern;
    // The caller's buffer, which also brought in the starting text.
    char* out = nullptr;
    // Counts the terminating zero: 13 leaves room for a path of 12 characters.
    std::size_t outSize = 0;
    // Default extension, with or without its dot; empty means none is added.
    std::string ext;
};

// The directory shared by successive dialogs. An empty string means it has not been asked for yet;
// the first use takes the process's working directory, or "/" when that cannot be read.
std::string& CurrentDirectory() {
    static auto* dir = new std::string;
    if (dir->empty()) {
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        *dir = ec ? "/" : cwd.string();
    }
    return *dir;
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// name made absolute against dir, "." and ".." folded, no trailing slash.
fs::path Resolve(const std::string& dir, const std::string& name) {
    fs::path p = !name.empty() && name[0] == '/' ? fs::path(name) : fs::path(dir) / name;
    // The folding works on the text alone, without following links. "/a/b" with ".." gives "/a/",
    // whose slash the loop below removes; with it left on, filename() would be empty and
    // parent_path() would give "/a" again. The size test keeps the root "/" whole.
    p = p.lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return fs::path(s);
}

// Strips spaces and tabs at both ends: in "  a b " the first kept index is 2 and the last 4, so 3
// characters remain. Text of blanks only gives "".
std::string Trimmed(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Each list is looked up first because a template may lack it: the save dialog has no file list.
void FillLists(HWND dialog, const FileDialogRun& run) {
    if (HWND files = GetDlgItem(dialog, kFileList)) {
        SendMessage(files, LB_RESETCONTENT, 0, 0);
        FillListWithDirectory(files, run.dir.c_str(), run.pattern.c_str(), false);
    }
    if (HWND dirs = GetDlgItem(dialog, kFileDirectoryList)) {
        SendMessage(dirs, LB_RESETCONTENT, 0, 0);
        FillListWithDirectory(dirs, run.dir.c_str(), "", true);
    }
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size;
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The directory as it fits the "Directory:" line: whole, or its end after "...".
std::string FittedDirectory(HWND label, const std::string& dir) {
    RECT r;
    GetClientRect(label, &r);
    HDC dc = GetDC(label);
    std::string shown = dir;
    std::size_t cut = 0;
    // Each round drops one more leading directory: "/usr/share/doc" becomes ".../share/doc", then
    // ".../doc". When no slash is left to cut at, the last component is shown even if it is still
    // too wide, and the loop ends.
    while (TextWidth(dc, shown) > r.right && cut != std::string::npos) {
        cut = dir.find('/', cut + 1);
        shown =
            cut == std::string::npos ? "..." + dir.substr(dir.rfind('/')) : "..." + dir.substr(cut);
    }
    ReleaseDC(label, dc);
    return shown;
}

// Shows the directory, the lists and the pattern, with the name field ready for typing.
void Refresh(HWND dialog, const FileDialogRun& run) {
    if (HWND label = GetDlgItem(dialog, kFileDirectoryStatic)) {
        SetWindowText(label, FittedDirectory(label, run.dir).c_str());
    }
    FillLists(dialog, run);
    // Whatever was typed is replaced by the pattern, so pressing OK again just applies the same
    // pattern.
    SetDlgItemText(dialog, kFileNameEdit, run.pattern.c_str());
    if (HWND name = GetDlgItem(dialog, kFileNameEdit)) {
        FocusControl(dialog, name);
    }
}

// Moves the run and the shared directory together, then redraws everything that depends on them.
void ChangeDirectory(HWND dialog, FileDialogRun& run, const fs::path& dir) {
    run.dir = dir.string();
    SetFileDialogDirectory(run.dir);
    Refresh(dialog, run);
}

std::string CaptionOf(HWND dialog) {
    return TextOf(dialog);
}

void Complain(HWND dialog, const std::string& text) {
    MessageBox(dialog, text.c_str(), CaptionOf(dialog).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Hands the chosen file to the caller when its path fits the caller's buffer.
void Choose(HWND dialog, FileDialogRun& run, fs::path file) {
    // Only the last component is searched for a dot, so with "txt" the path "/a.b/notes" becomes
    // "/a.b/notes.txt". A leading dot counts too: ".profile" stays as it is.
    std::string leaf = file.filename().string();
    if (leaf.find('.') == std::string::npos && !run.ext.empty()) {
        file += (run.ext[0] == '.' ? "" : ".") + run.ext;
    }
    std::string path = file.string();
    // Checked after the extension is added, since that is the length to be stored; the 1 is for
    // the terminating zero. When it does not fit, the buffer is untouched and the dialog stays
    // open for another name.
    if (path.size() + 1 > run.outSize) {
        Complain(dialog, "The path is too long for this program (" + std::to_string(path.size()) +
                             " characters, at most " + std::to_string(run.outSize - 1) + "):\n" +
                             path);
        return;
    }
    std::memcpy(run.out, path.c_str(), path.size() + 1);
    EndDialog(dialog, IDOK);
}

// Acts on the text of the name field, whether typed or put there by a list. The tests go from
// directory to pattern to file name, and each outcome but the last keeps the dialog open.
void OnOk(HWND dialog, FileDialogRun& run) {
    char text[kDialogItemTextMax];
    GetDlgItemText(dialog, kFileNameEdit, text, sizeof text);
    std::string name = Trimmed(text);
    if (name.empty()) {
        MessageBeep(0);
        return;
    }
    fs::path full = Resolve(run.dir, name);
    if (IsDirectory(full)) {
        ChangeDirectory(dialog, run, full);
        return;
    }
    // Only the parent has to exist. The file itself is not looked up, so a new name can be given
    // for saving, and a caller that opens the path must expect it to be missing.
    fs::path parent = full.parent_path();
    if (!IsDirectory(parent)) {
        Complain(dialog, "There is no directory " + parent.string());
        return;
    }
    if (HasWildcards(full.filename().c_str())) {
        run.pattern = full.filename().string();
        ChangeDirectory(dialog, run, parent);
        return;
    }
    Choose(dialog, run, full);
}

// Text of the selected entry, or "" when nothing is selected, a message fails or the text is too
// long.
std::string SelectedText(HWND list) {
    auto index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0) {
        return "";
    }
    char text[kDialogItemTextMax] = {};
    auto length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // The length leaves out the terminating zero, so a text of exactly kDialogItemTextMax
    // characters would already overrun the buffer.
    if (length < 0 || length >= kDialogItemTextMax) {
        return "";
    }
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// "[name]" from the directory list without its brackets.
std::string DirectoryName(const std::string& item) {
    // The size test comes first because an empty string, which SelectedText gives for no
    // selection, has no front or back. "[..]" has size 4 and yields "..".
    if (item.size() < 2 || item.front() != '[' || item.back() != ']') {
        return "";
    }
    return item.substr(1, item.size() - 2);
}

void OnFileList(HWND dialog, FileDialogRun& run, WORD code, HWND list) {
    std::string name = SelectedText(list);
    if (name.empty()) {
        return;
    }
    // The field is set before OnOk, which reads the name back from there.
    SetDlgItemText(dialog, kFileNameEdit, name.c_str());
    if (code == LBN_DBLCLK) {
        OnOk(dialog, run);
    }
}

// Selecting a directory offers "dir/pattern" in the name field, so OK (or Enter) goes there;
// a double click goes there at once.
void OnDirectoryList(HWND dialog, FileDialogRun& run, WORD code, HWND list) {
    std::string name = DirectoryName(SelectedText(list));
    if (name.empty()) {
        return;
    }
    if (code == LBN_DBLCLK) {
        ChangeDirectory(dialog, run, Resolve(run.dir, name));
    } else if (code == LBN_SELCHANGE) {
        SetDlgItemText(dialog, kFileNameEdit, (name + "/" + run.pattern).c_str());
    }
}

void OnCommand(HWND dialog, FileDialogRun& run, WPARAM wParam, LPARAM lParam) {
    WORD code = CMDCODE(lParam);
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog, run);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        case kFileList:
            OnFileList(dialog, run, code, CMDCONTROL(lParam));
            break;
        case kFileDirectoryList:
            OnDirectoryList(dialog, run, code, CMDCONTROL(lParam));
            break;
        default:
            break;
    }
}

// The run the dialog procedure works on; null until the first dialog is initialised, which is why
// WM_COMMAND tests it. RunFileDialog puts the previous value back.
FileDialogRun* running = nullptr;

BOOL FileDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            running = reinterpret_cast<FileDialogRun*>(lParam);
            // The field's limit counts the terminating zero.
            SendDlgItemMessage(dialog, kFileNameEdit, EM_LIMITTEXT, kFileNameFieldMax + 1, 0);
            Refresh(dialog, *running);
            // FALSE keeps the focus that Refresh has just given to the name field.
            return FALSE;
        case WM_COMMAND:
            if (running) {
                OnCommand(dialog, *running, wParam, lParam);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// The incoming text: a directory part (relative to the current directory) and a pattern or
// name, which goes into the name field.
void Start(FileDialogRun& run, const char* path) {
    run.dir = CurrentDirectory();
    std::string text = Trimmed(path ? path : "");
    std::size_t slash = text.rfind('/');
    if (slash != std::string::npos) {
        fs::path dir = Resolve(run.dir, text.substr(0, slash + 1));
        // An unknown directory is dropped, but the name after it is still used, now in the current
        // directory.
        if (IsDirectory(dir)) {
            run.dir = dir.string();
        }
        text = text.substr(slash + 1);
    }
    run.pattern = text.empty() ? kDefaultPattern : text;
}

DialogTemplate FileTemplate(const char* caption, bool withFiles) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.x = 10;
    t.y = 10;
    t.cx = 204;
    t.cy = 134;
    t.caption = caption;
    // 82 is the file list's left edge 6, its width 70 and a gap of 6. Without the file list the
    // directory list moves to the left margin.
    int dirX = withFiles ? 82 : 6;
    t.items = {
        LText(-1, "File&name:", 6, 8, 40, 10),
        EditText(kFileNameEdit, 48, 6, 104, 12, ES_AUTOHSCROLL),
        LText(-1, "Directory:", 6, 22, 40, 10),
        LText(kFileDirectoryStatic, "", 48, 22, 150, 10, SS_NOPREFIX),
    };
    // Inserted here and not at the end because template order is also Tab order.
    if (withFiles) {
        t.items.push_back(LText(-1, "&Files:", 6, 36, 64, 10));
        t.items.push_back(ListBox(kFileList, 6, 48, 70, 82, LBS_SORT));
    }
    t.items.push_back(LText(-1, "&Directories:", dirX, 36, 70, 10));
    t.items.push_back(ListBox(kFileDirectoryList, dirX, 48, 70, 82, LBS_SORT));
    t.items.push_back(DefPushButton(IDOK, "&OK", 158, 6, 40, 14));
    t.items.push_back(PushButton(IDCANCEL, "&Cancel", 158, 24, 40, 14));
    return t;
}

}  // namespace

void RegisterFileDialogTemplates() {
    RegisterDialogTemplate(MAKEINTRESOURCE(kFileOpenTemplate), FileTemplate("File Open", true));
    RegisterDialogTemplate(MAKEINTRESOURCE(kFileSaveAsTemplate),
                           FileTemplate("File Save As", false));
}

std::string FileDialogDirectory() {
    return CurrentDirectory();
}

void SetFileDialogDirectory(const std::string& dir) {
    // "/" stands in for an empty string, which CurrentDirectory would take as not yet set.
    CurrentDirectory() = dir.empty() ? "/" : dir;
}

// path is read as the starting text and overwritten on IDOK, so it must hold a terminated string
// on entry.
int RunFileDialog(HWND owner, int templateId, char* path, std::size_t pathSize,
                  const char* defaultExt) {
    assert(path && pathSize > 0 && "RunFileDialog: give the caller's path buffer and its size");
    RegisterDialogClasses();
    FileDialogRun run;
    run.out = path;
    run.outSize = pathSize;
    run.ext = defaultExt ? defaultExt : "";
    Start(run, path);
    // A file dialog opened while another is running takes over the pointer. Restoring it gives the
    // outer dialog its own run back and leaves no pointer into this frame after the return.
    FileDialogRun* outer = running;
    int result = DialogBoxParam(nullptr, MAKEINTRESOURCE(templateId), owner, &FileDialogProc,
                                reinterpret_cast<LPARAM>(&run));
    running = outer;
    return result;
}

}  // namespace sys
