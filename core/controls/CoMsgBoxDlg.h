#pragma once
// The system's own message box: a modal dialog (template 2015 of the core library) that answers
// like the platform's message box but sizes itself to its text, keeps its buttons centred and
// stands over its owner inside the work area. The service's ShowMessage makes it, fills the
// members and runs it; the end code is the pressed button's result.
//
// Lines wider than the platform's message boxes allow on the screen the box opens on (its owner's)
// are wrapped, so that the box fits that screen, and the focus starts on the default button when
// that button is shown, so Enter presses it.
#include "core/model/CoTypes.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windows/Window.h"

#include <QString>

// Controls of template 2015.
enum : int {
    IDC_MSGBOX_ICON = 2068,
    IDC_MSGBOX_TEXT = 2013,
    IDC_MSGBOX_CHECK = 2017,
    IDC_MSGBOX_FIRST = 2066,
    IDC_MSGBOX_SECOND = 2067,
    IDC_MSGBOX_THIRD = 3,
    IDC_MSGBOX_FOURTH = 4,
};
constexpr plat::UINT IDD_MSGBOX = 2015;

class CoMsgBoxDlg
{
  public:
    explicit CoMsgBoxDlg(plat::HWND owner) : m_owner(owner) {}

    // The end code; -1 when the dialog could not be made.
    plat::INT_PTR DoModal();

    int m_buttonSet = 0;     // 0-6 as the button-set table; others show OK
    int m_defaultButton = 0; // 0, 0x100, 0x200 or 0x300 (the hidden fourth button)
    BOOL m_showCheck = 0;    // the "do not show again" check box; its state is not read
    int m_iconKind = 0;      // 0x10 stop, 0x20 question, 0x30 exclamation, 0x40 information
    QString m_text;
    QString m_caption;

  private:
    static plat::INT_PTR dialogProc(plat::HWND dialog, plat::UINT msg, plat::WPARAM wParam,
                                    plat::LPARAM lParam);
    BOOL OnInitDialog();
    void OnCommand(int id);
    void OnCancel();
    // Sizes and places the box and its controls by its text; returns the visible buttons.
    void layout(const QString& shownText, int visibleButtons);

    plat::HWND m_owner;
    plat::HWND m_hwnd = nullptr;
    plat::MessageBoxParams m_shown; // what test scripts and tools see of the box
};

// ShowMessage's box: style 0 reads as information and OK; an empty icon kind as exclamation;
// the buttons, icon and default button come from the style's bits. Returns the pressed button.
int runMessageBox(plat::HWND parent, const QString& text, const QString& caption, plat::UINT style);
