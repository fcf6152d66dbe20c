/*
 * Runs the print dialog and the printer set-up dialog, and writes the settings blocks that the
 * page-setup dialog fills too. Both dialogs share one state type, whose setup flag picks the
 * template, the hook and the controls that are filled and read. The state lives on the stack
 * during the modal call: init puts the record and the chosen settings into the controls, and
 * accept checks the answers, then updates the record and lastly the blocks. A printer context,
 * when asked for, is made from the blocks after they are stored.
 */
#include "platform/printing/PrintDlg.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/printing/DialogSupport.h"
#include "platform/printing/PrinterDc.h"

#include <cstring>

namespace plat {

namespace {

using printdlg::kDialogStyle;

// The three radio buttons must stay next to each other: WS_GROUP on the first opens their group
// and WS_GROUP on the first page field closes it. That is why the selection button, placed below
// the page fields, is listed before them.
constexpr std::array<DialogItem, 15> kPrintItemsAbove{{
    printdlg::kPrinterPaperItems[0],
    printdlg::kPrinterPaperItems[1],
    printdlg::kPrinterPaperItems[2],
    {WC_BUTTON, u"印刷範囲", -1, 7, 40, 140, 74, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"すべて(&A)", kPdAllPages, 14, 52, 100, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"ページ指定(&G)", kPdPageRange, 14, 64, 100, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"選択した部分(&S)", kPdSelection, 14, 96, 100, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_EDIT, u"", kPdFromPage, 26, 77, 24, 12, kDlgTab | WS_GROUP | WS_BORDER | ES_NUMBER},
    {WC_STATIC, u"から", -1, 53, 79, 18, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", kPdToPage, 72, 77, 24, 12, kDlgTab | WS_BORDER | ES_NUMBER},
    {WC_STATIC, u"まで", -1, 99, 79, 18, 10, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"印刷部数", -1, 153, 40, 100, 74, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"部数(&C):", -1, 160, 54, 36, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"1", kPdCopies, 198, 52, 30, 12, kDlgTab | WS_GROUP | WS_BORDER | ES_NUMBER},
    {WC_BUTTON, u"部単位で印刷(&O)", kPdCollate, 160, 72, 88, 10, kDlgTab | BS_AUTOCHECKBOX},
}};
// Both boxes end at 40 + 74 = 114 units, so the buttons go at 122.
constexpr auto kPrintItems = printdlg::joinItems(kPrintItemsAbove, printdlg::okCancelAt(122));
const DialogTemplate kPrintTemplate{0, kDialogStyle, 0, 0, 0, 260, 143, u"印刷", nullptr, 0, kPrintItems};

// The shared block is 76 units high, which leaves room for the buttons at 84.
constexpr auto kSetupItems = printdlg::joinItems(printdlg::kPrinterPaperItems, printdlg::okCancelAt(84));
const DialogTemplate kSetupTemplate{0,   kDialogStyle,      0,       0, 0,          260,
                                    105, u"プリンタの設定", nullptr, 0, kSetupItems};

struct PrintDlgState
{
    // Not owned; accept writes the answers straight into the caller's record.
    PRINTDLG* pd;
    printdlg::Chosen chosen;
    // Set from PD_PRINTSETUP. It must agree with the template shown, because init and accept touch
    // only the controls of that dialog.
    bool setup;

    void init(HWND dlg);
    printdlg::DialogHook hook() const
    {
        // Each dialog has its own flag and pointer, so a print hook is not called for the set-up
        // dialog, nor the other way round.
        if (setup)
            return (pd->Flags & PD_ENABLESETUPHOOK) ? pd->lpfnSetupHook : nullptr;
        return (pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr;
    }
    LPARAM record() const { return reinterpret_cast<LPARAM>(pd); }
    bool accept(HWND dlg);
    bool command(HWND dlg, WORD id);
};

// Keeps the two page fields usable just while the page-range button is checked. It reads the
// button's state, so it has to run after the check mark has moved.
void enableRange(HWND dlg)
{
    const bool range = IsDlgButtonChecked(dlg, kPdPageRange) == BST_CHECKED;
    EnableWindow(GetDlgItem(dlg, kPdFromPage), range);
    EnableWindow(GetDlgItem(dlg, kPdToPage), range);
}

void initPrintDialog(HWND dlg, PrintDlgState& s)
{
    const PRINTDLG& pd = *s.pd;
    printdlg::fillPrinters(dlg, kPdPrinter, s.chosen.printer.name);
    if (s.setup) {
        printdlg::fillPapers(dlg, kPdPaper, s.chosen.mode.dmPaperSize);
        CheckRadioButton(dlg, kPdPortrait, kPdLandscape,
                         s.chosen.mode.dmOrientation == DMORIENT_LANDSCAPE ? kPdLandscape : kPdPortrait);
        return;
    }
    // The flags that forbid a choice win over those that select it: PD_PAGENUMS together with
    // PD_NOPAGENUMS falls through to the selection or to all pages.
    const bool pageNums = !(pd.Flags & PD_NOPAGENUMS);
    EnableWindow(GetDlgItem(dlg, kPdPageRange), pageNums);
    EnableWindow(GetDlgItem(dlg, kPdSelection), !(pd.Flags & PD_NOSELECTION));
    int radio = kPdAllPages;
    if ((pd.Flags & PD_PAGENUMS) && pageNums)
        radio = kPdPageRange;
    else if ((pd.Flags & PD_SELECTION) && !(pd.Flags & PD_NOSELECTION))
        radio = kPdSelection;
    // The range of ids runs from 0x420 to 0x422 and so takes in the selection button, 0x421, as
    // well.
    CheckRadioButton(dlg, kPdAllPages, kPdPageRange, radio);
    if (pageNums) {
        // The first page is raised to the lowest allowed, and a last page of 0 stands for the
        // highest: with 0 and 0 given and limits of 1 and 12, the fields show 1 and 12.
        SetDlgItemInt(dlg, kPdFromPage, std::max(pd.nFromPage, pd.nMinPage), FALSE);
        SetDlgItemInt(dlg, kPdToPage, pd.nToPage ? pd.nToPage : pd.nMaxPage, FALSE);
    }
    enableRange(dlg);
    // This flag moves both copies and collation to the device mode; acceptPrintDlg stores them by
    // the same rule. A count of 0 in the record is shown as 1.
    const bool fromMode = pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE;
    SetDlgItemInt(dlg, kPdCopies, fromMode ? UINT(s.chosen.mode.dmCopies) : std::max<UINT>(pd.nCopies, 1),
                  FALSE);
    const bool collate = fromMode ? s.chosen.mode.dmCollate != 0 : (pd.Flags & PD_COLLATE) != 0;
    CheckDlgButton(dlg, kPdCollate, collate ? BST_CHECKED : BST_UNCHECKED);
}

// Takes the dialog's answers into the record; false (and a message) when a field is wrong.
bool acceptPrintDlg(HWND dlg, PrintDlgState& s)
{
    PRINTDLG& pd = *s.pd;
    const auto printer = printdlg::selectedPrinter(dlg, kPdPrinter);
    if (!printer)
        return false;
    // Starting from the chosen mode keeps the settings that this dialog doesn't show. Those belong
    // to one printer, so another one begins with its own defaults.
    DEVMODE mode = s.chosen.mode;
    if (printer->name != s.chosen.printer.name)
        mode = defaultDevMode(*printer);
    mode.setDeviceName(printer->name);
    if (s.setup) {
        printdlg::setPaper(mode, printdlg::selectedPaper(dlg, kPdPaper));
        mode.dmOrientation =
            IsDlgButtonChecked(dlg, kPdLandscape) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    } else {
        // An unreadable field comes back empty and is refused like a number out of range. The
        // upper limit also lets the count fit the short in the device mode.
        const auto copies = printdlg::fieldInt(dlg, kPdCopies);
        if (!copies || *copies < 1 || *copies > 999) {
            printdlg::refuseField(dlg, kPdCopies,
                                  QStringLiteral("部数には 1 から 999 までの数を入力してください。"));
            return false;
        }
        // PD_ALLPAGES is 0, so all pages is told by the absence of the other two flags.
        DWORD range = PD_ALLPAGES;
        // The page numbers given are kept unless the page range is chosen.
        WORD from = pd.nFromPage, to = pd.nToPage;
        if (IsDlgButtonChecked(dlg, kPdPageRange) == BST_CHECKED) {
            const auto f = printdlg::fieldInt(dlg, kPdFromPage), t = printdlg::fieldInt(dlg, kPdToPage);
            const QString text =
                QStringLiteral("ページは %1 から %2 までの範囲で、始めのページが終わりのページより"
                               "後にならないように入力してください。")
                    .arg(pd.nMinPage)
                    .arg(pd.nMaxPage);
            // False for an unreadable field as well, so the values may be dereferenced once it has
            // passed.
            auto inside = [&](const std::optional<int>& v) {
                return v && *v >= pd.nMinPage && *v <= pd.nMaxPage;
            };
            if (!inside(f)) {
                printdlg::refuseField(dlg, kPdFromPage, text);
                return false;
            }
            // A single page, 3 to 3, is fine; 4 to 2 is refused at the last-page field.
            if (!inside(t) || *t < *f) {
                printdlg::refuseField(dlg, kPdToPage, text);
                return false;
            }
            range = PD_PAGENUMS;
            // Both numbers lie between two WORD limits here, so the casts lose nothing.
            from = WORD(*f);
            to = WORD(*t);
        } else if (IsDlgButtonChecked(dlg, kPdSelection) == BST_CHECKED) {
            range = PD_SELECTION;
        }
        const bool collate = IsDlgButtonChecked(dlg, kPdCollate) == BST_CHECKED;
        // Clearing all three first keeps an earlier choice from surviving beside the new one. No
        // field can be refused after this point.
        pd.Flags = (pd.Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE)) | range;
        pd.nFromPage = from;
        pd.nToPage = to;
        // The count is stored in one place: for three copies either dmCopies is 3 and nCopies 1,
        // or nCopies is 3 and the mode keeps its own number. PD_COLLATE is set only in the second
        // case.
        if (pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
            mode.dmCopies = short(*copies);
            mode.dmCollate = collate ? 1 : 0;
            pd.nCopies = 1;
        } else {
            pd.nCopies = WORD(*copies);
            if (collate)
                pd.Flags |= PD_COLLATE;
        }
    }
    storePrinterBlocks(pd.hDevMode, pd.hDevNames, mode, devNamesOf(*printer));
    return true;
}

void PrintDlgState::init(HWND dlg)
{
    initPrintDialog(dlg, *this);
}

bool PrintDlgState::accept(HWND dlg)
{
    return plat::acceptPrintDlg(dlg, *this);
}

bool PrintDlgState::command(HWND dlg, WORD id)
{
    // For other ids false is returned, and the dialog procedure then reports the command as not
    // handled.
    if (id != kPdAllPages && id != kPdPageRange && id != kPdSelection)
        return false;
    enableRange(dlg);
    return true;
}

// Resizes the block to the encoded length before copying, so settings longer than the old ones
// fit. The handle in `block` keeps its value then; a null block, or one that can't be resized, is
// replaced by a new one.
void rewrite(HGLOBAL& block, const QByteArray& bytes)
{
    if (block && GlobalReAlloc(block, std::size_t(bytes.size()), GMEM_MOVEABLE)) {
        std::memcpy(GlobalLock(block), bytes.constData(), std::size_t(bytes.size()));
        GlobalUnlock(block);
        return;
    }
    block = blockFromBytes(bytes);
}

} // namespace

// Mode and names should be of the same printer, since repairPrinterBlocks keeps blocks only when
// their device names agree.
void storePrinterBlocks(HGLOBAL& devMode, HGLOBAL& devNames, const DEVMODE& mode, const DEVNAMES& names)
{
    rewrite(devMode, encodeDevMode(mode));
    rewrite(devNames, encodeDevNames(names));
}

bool repairPrinterBlocks(HGLOBAL& devMode, HGLOBAL& devNames)
{
    const auto names = readDevNamesBlock(devNames);
    const auto mode = readDevModeBlock(devMode);
    // All four must hold: both blocks readable, one device name in both, and that printer
    // installed. If just one block is missing, both are rewritten.
    if (names && mode && mode->deviceName() == names->device && findPrinter(names->device))
        return true;
    const printdlg::Chosen chosen = printdlg::chosenFrom(devMode, devNames);
    storePrinterBlocks(devMode, devNames, chosen.mode, devNamesOf(chosen.printer));
    return false;
}

BOOL PrintDlg(PRINTDLG* pd)
{
    if (!pd)
        return FALSE;
    if (pd->Flags & PD_RETURNDEFAULT) {
        // Blocks given together with this flag are refused before anything is written.
        if (pd->hDevMode || pd->hDevNames)
            return FALSE;
        const PrinterInfo printer = defaultPrinter();
        storePrinterBlocks(pd->hDevMode, pd->hDevNames, defaultDevMode(printer), devNamesOf(printer));
    } else {
        PrintDlgState s{pd, printdlg::chosenFrom(pd->hDevMode, pd->hDevNames),
                        (pd->Flags & PD_PRINTSETUP) != 0};
        const INT_PTR r =
            DialogBoxIndirectParam(nullptr, s.setup ? &kSetupTemplate : &kPrintTemplate, pd->hwndOwner,
                                   printdlg::hookedDialogProc<PrintDlgState>, reinterpret_cast<LPARAM>(&s));
        // Covers both cancelling and a dialog that could not be made; the record and blocks have
        // not been written by accept then.
        if (r != IDOK)
            return FALSE;
    }
    // By now the blocks are filled on either path, so the context gets the default printer or the
    // user's choice alike.
    if (pd->Flags & PD_RETURNDC)
        pd->hDC = createPrinterDc(pd->hDevMode, pd->hDevNames);
    return TRUE;
}

} // namespace plat
