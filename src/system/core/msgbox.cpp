// Message boxes: the recorder, the answer queue and the fallback that prints to stderr.
#include "system/core/msgbox.h"

#include <cstdio>
#include <deque>

namespace {

struct BoxState {
    std::vector<sys::RecordedBox> recorded;
    std::deque<int> answers;
    sys::BoxPresenter presenter = nullptr;
};

BoxState& State() {
    static BoxState* state = new BoxState;
    return *state;
}

struct StyleName {
    UINT value;
    const char* name;
};

constexpr StyleName kTypeNames[] = {
    {MB_OK, "MB_OK"},
    {MB_OKCANCEL, "MB_OKCANCEL"},
    {MB_ABORTRETRYIGNORE, "MB_ABORTRETRYIGNORE"},
    {MB_YESNOCANCEL, "MB_YESNOCANCEL"},
    {MB_YESNO, "MB_YESNO"},
    {MB_RETRYCANCEL, "MB_RETRYCANCEL"},
};
constexpr StyleName kIconNames[] = {
    {MB_ICONHAND, "MB_ICONHAND"},
    {MB_ICONQUESTION, "MB_ICONQUESTION"},
    {MB_ICONEXCLAMATION, "MB_ICONEXCLAMATION"},
    {MB_ICONASTERISK, "MB_ICONASTERISK"},
};
// Single bits outside the type and icon fields.
constexpr StyleName kFlagNames[] = {
    {MB_DEFBUTTON2, "MB_DEFBUTTON2"},
    {MB_SYSTEMMODAL, "MB_SYSTEMMODAL"},
    {MB_TASKMODAL, "MB_TASKMODAL"},
};

// The name of the field's value, or null if it has none.
template <std::size_t N>
const char* NameOf(const StyleName (&names)[N], UINT value) {
    for (const StyleName& n : names) {
        if (n.value == value) {
            return n.name;
        }
    }
    return nullptr;
}

void Join(std::string& out, const std::string& part) {
    out += out.empty() ? part : "|" + part;
}

std::string Hex(UINT value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", value);
    return buf;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    BoxState& s = State();
    s.recorded.push_back({owner, text ? text : "", caption ? caption : "", style});
    if (!s.answers.empty()) {
        int answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    if (s.presenter) {
        return s.presenter(owner, text, caption, style);
    }
    const sys::RecordedBox& box = s.recorded.back();
    std::fprintf(stderr, "MessageBox [%s] %s (%s)\n", box.caption.c_str(), box.text.c_str(),
                 sys::BoxStyleName(style).c_str());
    return IDOK;
}

void MessageBeep(UINT) {}

namespace sys {

const std::vector<RecordedBox>& RecordedBoxes() {
    return State().recorded;
}

void ClearRecordedBoxes() {
    State().recorded.clear();
}

void QueueBoxAnswer(int answer) {
    State().answers.push_back(answer);
}

int QueuedBoxAnswerCount() {
    return static_cast<int>(State().answers.size());
}

void ClearBoxAnswers() {
    State().answers.clear();
}

void SetBoxPresenter(BoxPresenter presenter) {
    State().presenter = presenter;
}

// The type is named only when it is not plain MB_OK or nothing else is set, so a style of
// MB_ICONEXCLAMATION reads as such; bits without a name are shown in hexadecimal.
std::string BoxStyleName(UINT style) {
    std::string out;
    const char* type = NameOf(kTypeNames, style & MB_TYPEMASK);
    if ((style & MB_TYPEMASK) != MB_OK) {
        Join(out, type ? type : Hex(style & MB_TYPEMASK));
    }
    if (UINT icon = style & MB_ICONMASK) {
        const char* name = NameOf(kIconNames, icon);
        Join(out, name ? name : Hex(icon));
    }
    UINT rest = style & ~(MB_TYPEMASK | MB_ICONMASK);
    for (const StyleName& flag : kFlagNames) {
        if (rest & flag.value) {
            Join(out, flag.name);
            rest &= ~flag.value;
        }
    }
    if (rest) {
        Join(out, Hex(rest));
    }
    return out.empty() ? "MB_OK" : out;
}

}  // namespace sys
