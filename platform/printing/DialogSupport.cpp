/*
 * Moves printer settings between the stored blocks and the controls of a dialog. chosenFrom()
 * settles on a printer and a matching mode, the fill functions load the combo boxes, and the
 * selected functions read the choice back. The rest applies a paper size and handles number fields
 * and their refusal.
 */
#include "platform/printing/DialogSupport.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"

namespace plat::printdlg {

// The names block decides first. The mode's own device name is searched only when no names block
// was passed, and the default printer is the last resort.
Chosen chosenFrom(HGLOBAL devMode, HGLOBAL devNames)
{
    std::optional<PrinterInfo> printer;
    if (auto names = readDevNamesBlock(devNames))
        printer = findPrinter(names->device);
    std::optional<DEVMODE> mode = readDevModeBlock(devMode);
    if (!printer && mode && !devNames)
        printer = findPrinter(mode->deviceName());
    if (!printer) {
        printer = defaultPrinter();
        // Settings kept for another printer are dropped here, so the default printer starts from
        // its own default mode.
        if (mode && mode->deviceName() != printer->name)
            mode.reset();
    }
    Chosen c{*printer, mode.value_or(defaultDevMode(*printer))};
    c.mode.setDeviceName(c.printer.name);
    return c;
}

void fillPrinters(HWND dlg, int id, const QString& selected)
{
    HWND combo = GetDlgItem(dlg, id);
    SendMessage(combo, CB_RESETCONTENT);
    // A name not in the list leaves the first entry selected.
    int index = 0, chosen = 0;
    for (const PrinterInfo& p : installedPrinters()) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.utf16()));
        if (p.name == selected)
            chosen = index;
        ++index;
    }
    SendMessage(combo, CB_SETCURSEL, WPARAM(chosen));
}

std::optional<PrinterInfo> selectedPrinter(HWND dlg, int id)
{
    HWND combo = GetDlgItem(dlg, id);
    const LRESULT i = SendMessage(combo, CB_GETCURSEL);
    if (i == CB_ERR)
        return std::nullopt;
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(i));
    // One unit more for the terminator. A negative length, as an error gives, counts as 0.
    std::u16string text(std::size_t(std::max<LRESULT>(length, 0)) + 1, u'\0');
    SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    return findPrinter(QString::fromUtf16(text.c_str()));
}

void fillPapers(HWND dlg, int id, short selected)
{
    HWND combo = GetDlgItem(dlg, id);
    SendMessage(combo, CB_RESETCONTENT);
    int index = 0, chosen = 0;
    for (const PaperName& p : knownPapers()) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
        // The paper number is attached by counted index, so the combo box must keep the order of
        // insertion.
        SendMessage(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(p.dmPaper));
        if (p.dmPaper == selected)
            chosen = index;
        ++index;
    }
    SendMessage(combo, CB_SETCURSEL, WPARAM(chosen));
}

short selectedPaper(HWND dlg, int id)
{
    HWND combo = GetDlgItem(dlg, id);
    const LRESULT i = SendMessage(combo, CB_GETCURSEL);
    // The 0 for no selection is no known paper, so setPaper() ignores it.
    return i == CB_ERR ? 0 : short(SendMessage(combo, CB_GETITEMDATA, WPARAM(i)));
}

void setPaper(DEVMODE& mode, short paper)
{
    // An unknown number changes nothing, which keeps the paper number and its dimensions in step.
    if (auto size = paperSizeOf(paper)) {
        mode.dmPaperSize = paper;
        mode.dmPaperWidth = size->first;
        mode.dmPaperLength = size->second;
    }
}

std::optional<int> fieldInt(HWND dlg, int id)
{
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, while "12a" and an empty field give null.
    const int v = windowText(GetDlgItem(dlg, id)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void refuseField(HWND dlg, int id, const QString& text)
{
    QString caption = windowText(dlg);
    messageBox(dlg, text, caption, MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(dlg, id);
    // TRUE says that the first parameter is a window handle. Going through the dialog lets it
    // update its default button along with the focus. The text is then selected, so typing
    // replaces it.
    SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessage(field, EM_SETSEL, 0, -1);
}

} // namespace plat::printdlg
