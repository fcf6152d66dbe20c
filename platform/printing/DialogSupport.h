#pragma once
// What the print, set-up and page-setup dialogs share: the printer and paper lists, the
// settings the blocks hold, and reading numbers from fields.
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/printing/PrintDlg.h"
#include "platform/printing/Printers.h"
#include "platform/windows/Window.h"

#include <QString>

#include <array>
#include <optional>

namespace plat::printdlg {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

using DialogHook = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The procedure the dialogs share, over a state S (the modal call's parameter) that offers
// init(dlg), hook() (null: none), record() (what the hook gets with WM_INITDIALOG),
// accept(dlg) (false keeps the dialog open) and command(dlg, id) for other commands. The hook
// sees every message first, and WM_INITDIALOG after the dialog's own set-up.
template <class S>
INT_PTR hookedDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* s = reinterpret_cast<S*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        s->init(dlg);
        if (DialogHook hook = s->hook())
            hook(dlg, WM_INITDIALOG, wParam, s->record());
        return TRUE;
    }
    auto* s = reinterpret_cast<S*>(GetWindowLongPtr(dlg, DWLP_USER));
    if (!s)
        return FALSE;
    if (DialogHook hook = s->hook(); hook && hook(dlg, msg, wParam, lParam))
        return TRUE;
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (s->accept(dlg))
            EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    default:
        return s->command(dlg, LOWORD(wParam)) ? TRUE : FALSE;
    }
}

// The printer, paper and orientation of the set-up and page-setup dialogs, 76 units high.
inline constexpr std::array<DialogItem, 9> kPrinterPaperItems{{
    {WC_BUTTON, u"プリンタ", -1, 7, 4, 246, 32, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"プリンタ名(&N):", -1, 14, 18, 60, 10, WS_VISIBLE | SS_LEFT},
    {WC_COMBOBOX, u"", kPdPrinter, 76, 16, 170, 120, kDlgTab | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_BUTTON, u"用紙", -1, 7, 40, 140, 36, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"サイズ(&Z):", -1, 14, 56, 46, 10, WS_VISIBLE | SS_LEFT},
    {WC_COMBOBOX, u"", kPdPaper, 62, 54, 78, 120, kDlgTab | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_BUTTON, u"印刷の向き", -1, 153, 40, 100, 36, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"縦(&O)", kPdPortrait, 160, 52, 40, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"横(&A)", kPdLandscape, 160, 63, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
}};

// OK and Cancel at the bottom right of a 260-unit wide dialog, their top at `y`.
constexpr std::array<DialogItem, 2> okCancelAt(short y)
{
    return {{
        {WC_BUTTON, u"OK", IDOK, 146, y, 50, 14, kDlgTab | WS_GROUP | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 203, y, 50, 14, kDlgTab | BS_PUSHBUTTON},
    }};
}

template <std::size_t A, std::size_t B>
constexpr std::array<DialogItem, A + B> joinItems(const std::array<DialogItem, A>& a, const std::array<DialogItem, B>& b)
{
    std::array<DialogItem, A + B> out{};
    for (std::size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

struct Chosen
{
    PrinterInfo printer;
    DEVMODE mode;
};
// The printer and settings of the blocks; the default printer's where a block is missing,
// refused or names a printer that is gone.
Chosen chosenFrom(HGLOBAL devMode, HGLOBAL devNames);

void fillPrinters(HWND dlg, int id, const QString& selected);
std::optional<PrinterInfo> selectedPrinter(HWND dlg, int id);
void fillPapers(HWND dlg, int id, short selected);
short selectedPaper(HWND dlg, int id); // 0 when none
// Sets the paper and its size in the settings.
void setPaper(DEVMODE& mode, short paper);

// The field's integer when it is one within [low, high].
std::optional<int> fieldInt(HWND dlg, int id);
// Tells the user what is wrong with a field and puts the focus on it, its text selected.
void refuseField(HWND dlg, int id, const QString& text);

} // namespace plat::printdlg
