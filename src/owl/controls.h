// Control objects: C++ objects standing for the controls of a dialog, found by id.
//
// Made with the dialog as parent before the dialog is made; bound to the control with their id
// when the dialog initialises (WM_INITDIALOG); deleted with the dialog. The control windows
// belong to the dialog: a control object never destroys its window.
#pragma once

#include "owl/window.h"

// Text lengths count the terminating zero: a length of 10 lets 9 characters be typed.
class TControl : public TWindow {
  public:
    // The object for the control resourceId of the dialog parent.
    TControl(TWindowsObject* parent, int resourceId);

    // Finds the control in the parent's window; true when it is there.
    bool Create() override;
};

class TGroupBox : public TControl {
  public:
    TGroupBox(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
};

class TStatic : public TControl {
  public:
    TStatic(TWindowsObject* parent, int resourceId, WORD textLen);

    WORD TextLen;  // buffer size the text is meant for, with its terminating zero

    // Sets the control's text.
    void SetText(LPCSTR text);
    // Copies at most maxChars - 1 characters and a zero into buffer; returns the count copied.
    int GetText(LPSTR buffer, int maxChars);
    int GetTextLen();
    void Clear() { SetText(""); }
};

class TEdit : public TStatic {
  public:
    TEdit(TWindowsObject* parent, int resourceId, WORD textLen);

    // Binds the control and limits typing to TextLen - 1 characters.
    bool Create() override;
};

class TScrollBar : public TControl {
  public:
    TScrollBar(TWindowsObject* parent, int resourceId);

    int LineMagnitude = 1;   // positions moved by a line step
    int PageMagnitude = 10;  // positions moved by a page step

    void SetRange(int low, int high);
    void GetRange(int& low, int& high);
    // Moves the thumb to pos, kept within the range.
    void SetPosition(int pos);
    int GetPosition();
    // Moves the thumb by delta (kept within the range); returns the new position.
    int DeltaPos(int delta);

    // The responses to the bar's own actions (SB_ENDSCROLL is passed to the parent under
    // ID_FIRST + id).
    void SBLineUp(TMessage& msg);
    void SBLineDown(TMessage& msg);
    void SBPageUp(TMessage& msg);
    void SBPageDown(TMessage& msg);
    void SBThumbPosition(TMessage& msg);
    void SBThumbTrack(TMessage& msg);
    void SBTop(TMessage& msg);
    void SBBottom(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TScrollBar);
};

// Check states.
enum : WORD { BF_UNCHECKED = 0, BF_CHECKED = 1, BF_GRAYED = 2 };

class TCheckBox : public TControl {
  public:
    // group may be null (no group object).
    TCheckBox(TWindowsObject* parent, int resourceId, TGroupBox* group);

    TGroupBox* Group;

    void Check() { SetCheck(BF_CHECKED); }
    void Uncheck() { SetCheck(BF_UNCHECKED); }
    void Toggle() { SetCheck(GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED); }
    WORD GetCheck();
    void SetCheck(WORD state);
};

class TRadioButton : public TCheckBox {
  public:
    TRadioButton(TWindowsObject* parent, int resourceId, TGroupBox* group)
        : TCheckBox(parent, resourceId, group) {}
};
