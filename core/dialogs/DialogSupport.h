#pragma once
// What the settings dialogs of the core library share: the input method of their fields, the
// information balloon that reports faulty input, and the question before changes are dropped.
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class CoScheduleInterface;

namespace dlg {

// A dialog object run modally from a template of its module: WM_INITDIALOG binds the object to
// its window and calls initDialog; every later message goes to handle.
class ModalDialog
{
  public:
    virtual ~ModalDialog() = default;

  protected:
    // The result EndDialog gave; -1 when the module has no such template. `service` is the ward's,
    // whose hold a read-only dialog names.
    plat::INT_PTR runModal(plat::HINSTANCE module, plat::UINT id, plat::HWND parent,
                           const CoScheduleInterface* service);
    virtual void initDialog() = 0;
    virtual plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) = 0;
    // A read-only dialog takes no input but in Cancel, Help and what staysLive names; a dialog
    // it opens neither.
    virtual bool viewOnly() const { return false; }
    virtual bool staysLive(int) const { return false; }
    // Whether the running dialog is one only to look at, asked or because its owner is.
    bool lookedAtOnly() const;

    plat::HWND m_dlg = nullptr;

  private:
    const CoScheduleInterface* m_lockService = nullptr;
    static plat::INT_PTR proc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    // True when it locked the dialog as it started and gave the focus.
    bool follow(plat::UINT msg, plat::LPARAM lParam) const;
};

// Text fields for Japanese: the input method opens in hiragana with automatic conversion.
void imeHiragana(plat::HWND control);
// Fields for codes: hiragana is set, but the input method stays closed until the user opens it.
void imeHiraganaClosed(plat::HWND control);
// Fields for numbers, dates and lists: no input method at all.
void imeOff(plat::HWND control);

// The dialog's information balloon control: cleared, then one report per faulty field, then
// shown at once.
class Balloon
{
  public:
    explicit Balloon(plat::HWND info = nullptr) : m_info(info) {}
    void clear() const;
    void add(plat::HWND control, const QString& text) const;
    // True when a report was added.
    bool show() const;

  private:
    plat::HWND m_info;
};

// The text of a dialog's control.
QString itemText(plat::HWND dialog, int id);
void setItemText(plat::HWND dialog, int id, const QString& text);
void enableItem(plat::HWND dialog, int id, bool enable);
void showItem(plat::HWND dialog, int id, bool show);
bool isChecked(plat::HWND dialog, int id);
void check(plat::HWND dialog, int id, bool checked);
// A drop-down list's entries: one added with its data; the chosen one's data, 0 when none is.
void addListEntry(plat::HWND dialog, int id, const QString& text, plat::LPARAM data);
plat::LPARAM chosenData(plat::HWND dialog, int id);
// Gives a date control its style and the size its parts ask for, with a margin.
void fitDateControl(plat::HWND date, plat::DWORD style);
// Moves the focus to a field with its whole text selected, so that typing replaces it.
void focusWhole(plat::HWND dialog, int id);

// Asks whether the user's changes go unsaved; true when the dialog may end.
bool dropChanges(CoScheduleInterface* service, plat::HWND dialog);

// The messages of the dialogs, one text for one refusal in every dialog: "未入力です", "未選択です".
QString notEnteredText();
QString notChosenText();

} // namespace dlg
