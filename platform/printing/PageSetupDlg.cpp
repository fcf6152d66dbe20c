/*
 * Runs the page-setup dialog from the caller's record and writes the confirmed answers back to it.
 * One state object lives on the stack for the modal call and reaches the shared dialog procedure
 * as its parameter, which calls init to fill the controls and accept when OK is pressed. All
 * margins are worked in hundredths of a millimetre; the record's own unit is converted on the way
 * in and again on the way out. Accept checks every field before it writes, so a refused field
 * leaves the record as it was.
 */
#include "platform/printing/PageSetupDlg.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/printing/DialogSupport.h"
#include "platform/printing/PrintDlg.h"

#include <cmath>

namespace plat {

namespace {

// The rows read left, right, top, bottom, which is also the order of the items; code that walks
// the sides uses kMarginIds instead.
constexpr std::array<DialogItem, 9> kMarginItems{{
    {WC_BUTTON, u"余白 (mm)", -1, 7, 80, 246, 44, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"左(&L):", -1, 14, 94, 26, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", kPsdMarginLeft, 42, 92, 40, 12, kDlgTab | WS_GROUP | WS_BORDER},
    {WC_STATIC, u"右(&R):", -1, 130, 94, 26, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", kPsdMarginRight, 158, 92, 40, 12, kDlgTab | WS_BORDER},
    {WC_STATIC, u"上(&T):", -1, 14, 108, 26, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", kPsdMarginTop, 42, 106, 40, 12, kDlgTab | WS_BORDER},
    {WC_STATIC, u"下(&B):", -1, 130, 108, 26, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", kPsdMarginBottom, 158, 106, 40, 12, kDlgTab | WS_BORDER},
}};
// The margin box ends at 80 + 44 = 124 units, so the buttons at 132 clear it, and their lower edge
// at 146 fits the height of 153.
constexpr auto kPageSetupItems = printdlg::joinItems(
    printdlg::joinItems(printdlg::kPrinterPaperItems, kMarginItems), printdlg::okCancelAt(132));
const DialogTemplate kPageSetupTemplate{0, printdlg::kDialogStyle, 0, 0, 0, 260, 153, u"ページ設定", nullptr,
                                        0, kPageSetupItems};

// Left, top, right, bottom: the position here is the index that side() and setSide() take, so the
// two orders must change together.
constexpr int kMarginIds[] = {kPsdMarginLeft, kPsdMarginTop, kPsdMarginRight, kPsdMarginBottom};

struct PageSetupState
{
    // Not owned. The chosen settings beside it are the starting point and are not updated when the
    // user picks another printer.
    PAGESETUPDLG* psd;
    printdlg::Chosen chosen;

    void init(HWND dlg);
    printdlg::DialogHook hook() const
    {
        // A set flag with a null pointer gives null, which the dialog procedure takes as no hook.
        return (psd->Flags & PSD_ENABLEPAGESETUPHOOK) ? psd->lpfnPageSetupHook : nullptr;
    }
    LPARAM record() const { return reinterpret_cast<LPARAM>(psd); }
    bool accept(HWND dlg);
    bool command(HWND, WORD) { return false; }
};

bool inches(const PAGESETUPDLG& psd)
{
    // Hundredths of a millimetre win when both unit flags are set, and also apply when neither is.
    return (psd.Flags & PSD_INTHOUSANDTHSOFINCHES) && !(psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
}

// Between the record's unit and hundredths of a millimetre.
LONG toHundredthsMm(const PAGESETUPDLG& psd, LONG v)
{
    // A thousandth of an inch is 2.54 hundredths of a millimetre: 500 becomes 1270, and
    // fromHundredthsMm turns 1270 back into 500.
    return inches(psd) ? LONG(std::lround(v * 2.54)) : v;
}
LONG fromHundredthsMm(const PAGESETUPDLG& psd, LONG v)
{
    return inches(psd) ? LONG(std::lround(v / 2.54)) : v;
}

LONG side(const RECT& r, int i)
{
    // Indices 0 to 3 are left, top, right and bottom; anything else falls through to bottom.
    return i == 0 ? r.left : i == 1 ? r.top : i == 2 ? r.right : r.bottom;
}
void setSide(RECT& r, int i, LONG v)
{
    (i == 0 ? r.left : i == 1 ? r.top : i == 2 ? r.right : r.bottom) = v;
}

// The minimum margins, in hundredths of a millimetre, for the settings the dialog shows.
RECT minimumFor(const PAGESETUPDLG& psd, const PrinterInfo& printer, const DEVMODE& mode)
{
    // The caller's minimum replaces the printer's, even where it is smaller. Otherwise the result
    // depends on the mode, so it has to be asked for again when the paper or orientation changes.
    if (psd.Flags & PSD_MINMARGINS) {
        RECT m;
        for (int i = 0; i < 4; ++i)
            setSide(m, i, toHundredthsMm(psd, side(psd.rtMinMargin, i)));
        return m;
    }
    return unprintableMargins(printer, mode);
}

QString millimetres(LONG hundredths)
{
    // Always one decimal and a point, which fieldMargin reads back: 1270 gives "12.7".
    return QString::number(hundredths / 100.0, 'f', 1);
}

// A minimum as shown: rounded up to the tenth of a millimetre the fields show, so that the
// value shown is never refused.
LONG shownMinimum(LONG hundredths)
{
    // 423 becomes 432 / 10 * 10 = 430, while 420 gives 429 / 10 * 10 = 420 and stays.
    return (hundredths + 9) / 10 * 10;
}

std::optional<LONG> fieldMargin(HWND dlg, int id)
{
    bool ok = false;
    // Empty or non-numeric text leaves ok false. The limit of 1000 mm also keeps the sum of two
    // margins small, at most 200000.
    const double mm = windowText(GetDlgItem(dlg, id)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(mm) || mm < 0 || mm > 1000)
        return std::nullopt;
    // Rounded, not cut, because decimals are inexact as doubles: 4.35 * 100 falls just below 435.
    return LONG(std::lround(mm * 100.0));
}

DEVMODE shownMode(HWND dlg, const PageSetupState& s, const PrinterInfo& printer)
{
    // Settings the dialog doesn't show survive only while the printer stays the same; another
    // printer starts from its own defaults.
    DEVMODE mode = printer.name == s.chosen.printer.name ? s.chosen.mode : defaultDevMode(printer);
    // The name in the mode must match the one in the names block, since repairPrinterBlocks
    // compares them.
    mode.setDeviceName(printer.name);
    printdlg::setPaper(mode, printdlg::selectedPaper(dlg, kPdPaper));
    mode.dmOrientation =
        IsDlgButtonChecked(dlg, kPdLandscape) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return mode;
}

void initPageSetupDialog(HWND dlg, const PageSetupState& s)
{
    const PAGESETUPDLG& psd = *s.psd;
    printdlg::fillPrinters(dlg, kPdPrinter, s.chosen.printer.name);
    printdlg::fillPapers(dlg, kPdPaper, s.chosen.mode.dmPaperSize);
    CheckRadioButton(dlg, kPdPortrait, kPdLandscape,
                     s.chosen.mode.dmOrientation == DMORIENT_LANDSCAPE ? kPdLandscape : kPdPortrait);
    const RECT minimum = minimumFor(psd, s.chosen.printer, s.chosen.mode);
    for (int i = 0; i < 4; ++i) {
        // Without given margins each side starts at 10.0 mm, whatever the record's unit, as the
        // 1000 is not converted.
        const LONG given = (psd.Flags & PSD_MARGINS) ? toHundredthsMm(psd, side(psd.rtMargin, i)) : 1000;
        // The temporary string behind utf16() lives until this full statement ends, so the text is
        // valid throughout the call.
        SetWindowText(
            GetDlgItem(dlg, kMarginIds[i]),
            reinterpret_cast<LPCWSTR>(millimetres(std::max(given, shownMinimum(side(minimum, i)))).utf16()));
    }
    EnableWindow(GetDlgItem(dlg, kPdPrinter), !(psd.Flags & PSD_DISABLEPRINTER));
    EnableWindow(GetDlgItem(dlg, kPdPaper), !(psd.Flags & PSD_DISABLEPAPER));
    EnableWindow(GetDlgItem(dlg, kPdPortrait), !(psd.Flags & PSD_DISABLEORIENTATION));
    EnableWindow(GetDlgItem(dlg, kPdLandscape), !(psd.Flags & PSD_DISABLEORIENTATION));
    // A disabled field still shows its value, and acceptPageSetup reads and checks it like the
    // others.
    for (int id : kMarginIds)
        EnableWindow(GetDlgItem(dlg, id), !(psd.Flags & PSD_DISABLEMARGINS));
}

bool acceptPageSetup(HWND dlg, PageSetupState& s)
{
    PAGESETUPDLG& psd = *s.psd;
    const auto printer = printdlg::selectedPrinter(dlg, kPdPrinter);
    if (!printer)
        return false;
    const DEVMODE mode = shownMode(dlg, s, *printer);
    // Worked out afresh, because the printer, paper or orientation may differ from those the
    // fields were filled for.
    const RECT minimum = minimumFor(psd, *printer, mode);
    // The mode keeps tenths of a millimetre for the upright sheet, so landscape swaps them: A4,
    // 2100 by 2970, becomes 2970 wide. Times ten they compare with the margins; upright A4 allows
    // left and right together up to 21000 - 1000 = 20000, or 200 mm.
    const LONG paperW = mode.dmOrientation == DMORIENT_LANDSCAPE ? mode.dmPaperLength : mode.dmPaperWidth;
    const LONG paperH = mode.dmOrientation == DMORIENT_LANDSCAPE ? mode.dmPaperWidth : mode.dmPaperLength;
    RECT margins{};
    for (int i = 0; i < 4; ++i) {
        const auto v = fieldMargin(dlg, kMarginIds[i]);
        // The test uses the exact minimum, the message the rounded one, so typing the number shown
        // is accepted.
        if (!v || *v < side(minimum, i)) {
            printdlg::refuseField(dlg, kMarginIds[i],
                                  QStringLiteral("余白には %1 mm 以上の数を入力してください。")
                                      .arg(millimetres(shownMinimum(side(minimum, i)))));
            return false;
        }
        setSide(margins, i, *v);
    }
    // At least a centimetre of paper is left to print on.
    if (margins.left + margins.right > paperW * 10 - 1000) {
        printdlg::refuseField(dlg, kPsdMarginRight,
                              QStringLiteral("左右の余白が用紙の幅に対して大きすぎます。"));
        return false;
    }
    if (margins.top + margins.bottom > paperH * 10 - 1000) {
        printdlg::refuseField(dlg, kPsdMarginBottom,
                              QStringLiteral("上下の余白が用紙の高さに対して大きすぎます。"));
        return false;
    }
    // Nothing in the record has changed before this point. In thousandths of an inch, a paper
    // width of 21000 is returned as 8268.
    for (int i = 0; i < 4; ++i)
        setSide(psd.rtMargin, i, fromHundredthsMm(psd, side(margins, i)));
    psd.ptPaperSize = POINT{fromHundredthsMm(psd, paperW * 10), fromHundredthsMm(psd, paperH * 10)};
    storePrinterBlocks(psd.hDevMode, psd.hDevNames, mode, devNamesOf(*printer));
    return true;
}

void PageSetupState::init(HWND dlg)
{
    initPageSetupDialog(dlg, *this);
}

bool PageSetupState::accept(HWND dlg)
{
    return plat::acceptPageSetup(dlg, *this);
}

} // namespace

BOOL PageSetupDlg(PAGESETUPDLG* psd)
{
    if (!psd)
        return FALSE;
    if (psd->Flags & PSD_RETURNDEFAULT) {
        // With this flag both blocks must come in null; otherwise the call fails before it writes
        // anything.
        if (psd->hDevMode || psd->hDevNames)
            return FALSE;
        const PrinterInfo printer = defaultPrinter();
        const DEVMODE mode = defaultDevMode(printer);
        storePrinterBlocks(psd->hDevMode, psd->hDevNames, mode, devNamesOf(printer));
        psd->ptPaperSize = POINT{fromHundredthsMm(*psd, mode.dmPaperWidth * 10),
                                 fromHundredthsMm(*psd, mode.dmPaperLength * 10)};
        return TRUE;
    }
    PageSetupState s{psd, printdlg::chosenFrom(psd->hDevMode, psd->hDevNames)};
    // The call returns once the dialog is closed, so the address of the local state stays valid
    // for the dialog's life. Cancelling and a dialog that could not be made both differ from IDOK.
    return DialogBoxIndirectParam(nullptr, &kPageSetupTemplate, psd->hwndOwner,
                                  printdlg::hookedDialogProc<PageSetupState>,
                                  reinterpret_cast<LPARAM>(&s)) == IDOK;
}

} // namespace plat
