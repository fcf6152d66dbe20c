/*
 * Drives the print, printer set-up and page set-up dialogs as a user would and checks the settings
 * they hand back. A script is queued first, because PrintDlg and PageSetupDlg return only when
 * their dialog has ended; its steps then fill in fields and click while the call runs. The results
 * are read from the dialog record and from the device mode and device names blocks it holds. Those
 * blocks, and a DC asked for with PD_RETURNDC, belong to the test: the fixture releases what is
 * left in pd, while the page set-up tests free their own.
 */
#include "PrintingFixture.h"
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/printing/PageSetupDlg.h"
#include "platform/printing/PrintDlg.h"
#include "platform/system/Registry.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QFile>

// A namespace of its own: the test files of an area compile together as one unit.
namespace printdialogtest {

using namespace plat;
using namespace printtest;
using namespace testwin;

namespace {

const QString kFile = QString::fromUtf16(kFilePrinterName);

void setText(HWND dlg, int id, const QString& text)
{
    // utf16() points into the string's own buffer, so the text has to outlive this call; a
    // temporary passed by the caller lives until its full expression ends.
    SetWindowText(GetDlgItem(dlg, id), reinterpret_cast<LPCWSTR>(text.utf16()));
}

// Sends a real mouse click to the control, 5 pixels from its left edge and at half its height. A
// failed assertion leaves this helper only, and the script step that called it goes on.
void clickItem(HWND dlg, int id)
{
    HWND b = GetDlgItem(dlg, id);
    ASSERT_TRUE(b) << "no control " << id;
    RECT r;
    GetClientRect(b, &r);
    uitest::click(b, 5, r.bottom / 2);
}

void choose(HWND dlg, int comboId, const QString& text)
{
    HWND combo = GetDlgItem(dlg, comboId);
    // Searching from -1 starts before the first entry, so the whole list is searched for the
    // complete text.
    const LRESULT i = SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.utf16()));
    ASSERT_NE(i, CB_ERR) << text.toStdString();
    SendMessage(combo, CB_SETCURSEL, WPARAM(i));
}

QString comboText(HWND dlg, int comboId)
{
    return windowText(GetDlgItem(dlg, comboId));
}

// The hooks title their dialog after the record's custom data, as the papers do.
UINT_PTR titleHook(HWND dlg, UINT msg, WPARAM, LPARAM lParam)
{
    // Only with WM_INITDIALOG is lParam the dialog's record; in other messages it must not be read
    // as one.
    if (msg == WM_INITDIALOG) {
        const auto* pd = reinterpret_cast<const PRINTDLG*>(lParam);
        // lCustData carries the address of a QString, not its text. The string must live as long
        // as the dialog, which the fixture's paperName does.
        const QString name = *reinterpret_cast<const QString*>(pd->lCustData);
        const QString title = (pd->Flags & PD_PRINTSETUP) ? QStringLiteral("プリンタの設定（%1）").arg(name)
                                                          : QStringLiteral("印刷（%1）").arg(name);
        SetWindowText(dlg, reinterpret_cast<LPCWSTR>(title.utf16()));
    }
    // Zero leaves the message to the dialog's own handling.
    return 0;
}

// Holds one print record for the test, with an active owner window and a registry file of its own.
// A test that overwrites pd must first release what it holds, since TearDown sees only the last
// handles.
class PrintDialogTest : public PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // The registry test writes under HKEY_LOCAL_MACHINE; this variable names a file in the
        // fixture's folder for it, and TearDown unsets it before the next test.
        qputenv("DORVANE_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("Registry.json"))));
        SetActiveWindow(owner);
    }
    void TearDown() override
    {
        for (HGLOBAL h : {pd.hDevMode, pd.hDevNames})
            GlobalFree(h);
        // There is a DC only after a successful call with PD_RETURNDC.
        if (pd.hDC)
            DeleteDC(pd.hDC);
        qunsetenv("DORVANE_REGISTRY");
        PrintingTest::TearDown();
    }

    // A paper's print job: no selection, pages 1 to 5, copies in the device mode.
    void paperJob()
    {
        pd.hwndOwner = owner;
        // Each flag has a visible effect in the tests: no selection disables that choice, and the
        // copies flag sends copies and collation to the device mode, leaving nCopies at 1.
        pd.Flags = PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE | PD_RETURNDC |
                   PD_ENABLEPRINTHOOK;
        pd.lpfnPrintHook = titleHook;
        pd.lCustData = reinterpret_cast<LPARAM>(&paperName);
        pd.nMinPage = 1;
        pd.nMaxPage = 5;
        // The range stays within nMinPage and nMaxPage; the refused and accepted page numbers in
        // the tests below follow from 1 and 5.
        pd.nFromPage = 1;
        pd.nToPage = 5;
    }

    Owned owner{makeTopLevel(600, 400)};
    PRINTDLG pd;
    QString paperName = QStringLiteral("勤務表");
};

} // namespace

// Checks the dialog's opening state, then changes the range, the copies and the printer in one
// visit and follows them into the record, the blocks and the DC.
TEST_F(PrintDialogTest, ThePrintDialogTakesPrinterRangeAndCopies)
{
    paperJob();
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("印刷（勤務表）"));
        EXPECT_EQ(comboText(dlg, kPdPrinter), kPrinter) << "the default printer first";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kPdSelection)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, kPdAllPages), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kPdFromPage)));
        // The page fields are disabled while all pages are chosen, so the range button has to be
        // clicked before they are filled in.
        clickItem(dlg, kPdPageRange);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kPdFromPage)));
        setText(dlg, kPdFromPage, QStringLiteral("2"));
        setText(dlg, kPdToPage, QStringLiteral("3"));
        setText(dlg, kPdCopies, QStringLiteral("2"));
        clickItem(dlg, kPdCollate);
        // The printer is changed after the copies and collation are set, so the checks below also
        // show that these survive a change of printer.
        choose(dlg, kPdPrinter, kFile);
        clickItem(dlg, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&pd));
    // No steps left over means that the dialog really came up and the script met it.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    EXPECT_EQ(pd.nCopies, 1) << "copies go into the device mode";
    const auto mode = readDevModeBlock(pd.hDevMode);
    const auto names = readDevNamesBlock(pd.hDevNames);
    // Both blocks must be readable before they are dereferenced below.
    ASSERT_TRUE(mode && names);
    EXPECT_EQ(mode->dmCopies, 2);
    EXPECT_EQ(mode->dmCollate, 1);
    // The printer's name stands in both blocks and on the DC, and the three have to agree.
    EXPECT_EQ(names->device, kFile);
    EXPECT_EQ(mode->deviceName(), kFile);
    ASSERT_TRUE(pd.hDC);
    EXPECT_EQ(printerOf(pd.hDC)->name, kFile);
}

// Runs one bad entry per round against pages 1 to 5. For 4 to 2 both numbers are in range by
// themselves, and the focus goes to the second field.
TEST_F(PrintDialogTest, AWrongFieldKeepsTheDialogOpenWithTheFocusOnIt)
{
    struct Case
    {
        const char* what;
        QString from, to, copies;
        int field;
    };
    const Case cases[] = {
        {"from below the first page", QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1"), kPdFromPage},
        {"to beyond the last page", QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("1"), kPdToPage},
        {"from after to", QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1"), kPdToPage},
        {"empty from", QString(), QStringLiteral("2"), QStringLiteral("1"), kPdFromPage},
        {"no copies", QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), kPdCopies},
        {"a thousand copies", QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1000"), kPdCopies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh record, so no flags or pages carry over. Nothing needs freeing here,
        // as a cancelled dialog leaves no blocks.
        pd = PRINTDLG();
        paperJob();
        pd.Flags &= ~PD_RETURNDC;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            clickItem(dlg, kPdPageRange);
            setText(dlg, kPdFromPage, c.from);
            setText(dlg, kPdToPage, c.to);
            setText(dlg, kPdCopies, c.copies);
            // The refusal opens a message box inside this click. The key press queued after this
            // step answers it, and only then do the checks below run.
            clickItem(dlg, IDOK);
            EXPECT_FALSE(dialogEnded(dlg));
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.field));
            // The dialog is still open after the refusal, and PrintDlg would not return without
            // this.
            clickItem(dlg, IDCANCEL);
        });
        script.pressKey(VK_RETURN); // the message box
        EXPECT_FALSE(PrintDlg(&pd));
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_FALSE(pd.hDevMode) << "nothing chosen";
    }
}

// The accepted counterpart of the refused entries: first page 1, last page 5, a range of a single
// page, and 999 copies where 1000 is too many.
TEST_F(PrintDialogTest, PagesAndCopiesAtTheEndsOfTheirRangesAreTaken)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* copies;
    };
    const Case cases[] = {{"1", "5", "999"}, {"5", "5", "1"}, {"1", "1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + " x" + c.copies);
        // The previous round's dialog succeeded and left its blocks in pd; they are freed before
        // the record is overwritten and the handles are lost.
        for (HGLOBAL h : {pd.hDevMode, pd.hDevNames})
            GlobalFree(h);
        pd = PRINTDLG();
        paperJob();
        // Without this each round would return a DC, which the loop does not delete.
        pd.Flags &= ~PD_RETURNDC;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            clickItem(dlg, kPdPageRange);
            setText(dlg, kPdFromPage, QString::fromLatin1(c.from));
            setText(dlg, kPdToPage, QString::fromLatin1(c.to));
            setText(dlg, kPdCopies, QString::fromLatin1(c.copies));
            clickItem(dlg, IDOK);
        });
        ASSERT_TRUE(PrintDlg(&pd));
        // An empty list shows that the limits themselves were accepted without a message.
        EXPECT_TRUE(script.messageBoxes().empty());
        EXPECT_EQ(pd.nFromPage, QByteArray(c.from).toInt());
        EXPECT_EQ(pd.nToPage, QByteArray(c.to).toInt());
        const auto mode = readDevModeBlock(pd.hDevMode);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->dmCopies, QByteArray(c.copies).toInt());
    }
}

// Makes the same two changes twice, first cancelled and then confirmed. The first must leave the
// device mode equal to its start, and the second must write into the same block, so that a
// caller's copy of the handle stays good.
TEST_F(PrintDialogTest, CancelLeavesTheSettingsAndSetUpRewritesTheSameBlocks)
{
    const DEVMODE start = defaultDevMode(*findPrinter(kPrinter));
    pd.hDevMode = makeDevModeBlock(start);
    pd.hDevNames = makeDevNamesBlock(devNamesOf(*findPrinter(kPrinter)));
    // Kept aside because PrintDlg could replace the handle in the record.
    const HGLOBAL modeHandle = pd.hDevMode;
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP | PD_ENABLESETUPHOOK;
    pd.lpfnSetupHook = titleHook;
    pd.lCustData = reinterpret_cast<LPARAM>(&paperName);
    {
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            choose(dlg, kPdPaper, QStringLiteral("A3"));
            clickItem(dlg, kPdLandscape);
            clickItem(dlg, IDCANCEL);
        });
        EXPECT_FALSE(PrintDlg(&pd));
        EXPECT_EQ(*readDevModeBlock(pd.hDevMode), start);
    }
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("プリンタの設定（勤務表）"));
        // The cancelled choice of A3 and landscape must not show up when the dialog opens again.
        EXPECT_EQ(comboText(dlg, kPdPaper), QStringLiteral("A4"));
        EXPECT_EQ(IsDlgButtonChecked(dlg, kPdPortrait), BST_CHECKED);
        choose(dlg, kPdPaper, QStringLiteral("A3"));
        clickItem(dlg, kPdLandscape);
        clickItem(dlg, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevMode, modeHandle) << "rewritten in place";
    const DEVMODE mode = *readDevModeBlock(pd.hDevMode);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    // In tenths of a millimetre and still upright: A3 is 297 by 420 mm, and landscape is told by
    // dmOrientation alone, without swapping the two.
    EXPECT_EQ(mode.dmPaperWidth, 2970);
    EXPECT_EQ(mode.dmPaperLength, 4200);
}

// First asks for the default printer with no dialog, then opens the set-up dialog on a device mode
// block that no longer reads as valid.
TEST_F(PrintDialogTest, DefaultsWithoutADialogAndADamagedBlockFallsBackToTheDefaultPrinter)
{
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(readDevNamesBlock(pd.hDevNames)->device, kPrinter);
    EXPECT_TRUE(readDevNamesBlock(pd.hDevNames)->isDefault);
    // A4 is 210 mm wide, and 210 / 25.4 * 300 dpi gives 2480 dots.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), 2480);
    // The first call has filled in both handles, and PD_RETURNDEFAULT demands that they be null,
    // so the same record is refused the second time.
    EXPECT_FALSE(PrintDlg(&pd)) << "blocks given with PD_RETURNDEFAULT";

    QByteArray damaged = encodeDevMode(defaultDevMode(*findPrinter(kFile)));
    // One flipped bit is enough for the block to be refused. The block named the file printer, so
    // finding the default printer below proves that nothing was taken from it.
    damaged[40] = char(damaged[40] ^ 0x10);
    // The blocks and the DC of the first half are released by hand, as the next assignment to pd
    // drops their handles.
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    DeleteDC(pd.hDC);
    pd = PRINTDLG();
    pd.hwndOwner = owner;
    pd.hDevMode = blockFromBytes(damaged);
    pd.Flags = PD_PRINTSETUP;
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(comboText(dlg, kPdPrinter), kPrinter);
        clickItem(dlg, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_TRUE(readDevModeBlock(pd.hDevMode)) << "the refused block is replaced by a sound one";
    EXPECT_EQ(readDevNamesBlock(pd.hDevNames)->device, kPrinter);
}

TEST_F(PrintDialogTest, PageSetupRaisesMarginsToThePrintersBorderAndRefusesLess)
{
    PAGESETUPDLG psd;
    psd.hwndOwner = owner;
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    // In the order left, top, right, bottom: 1 mm, 20 mm, 0 and 15 mm. The two side margins lie
    // inside the printer's border and are raised; the other two stay.
    psd.rtMargin = RECT{100, 2000, 0, 1500};
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("ページ設定"));
        // The simulated printer cannot print on 4.23 mm at the sides and 8.47 mm at the bottom.
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginLeft)), QStringLiteral("4.3"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginTop)), QStringLiteral("20.0"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginRight)), QStringLiteral("4.3"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginBottom)), QStringLiteral("15.0"));
        // 8 mm is less than the 8.47 mm border. The message gives the limit rounded up to a tenth,
        // 8.5, as rounding down would name a margin the printer cannot keep.
        setText(dlg, kPsdMarginBottom, QStringLiteral("8"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPsdMarginBottom));
        // 150 and 60 mm use up the whole 210 mm of A4.
        setText(dlg, kPsdMarginLeft, QStringLiteral("150"));
        setText(dlg, kPsdMarginRight, QStringLiteral("60"));
        setText(dlg, kPsdMarginBottom, QStringLiteral("12.5"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "no room left between the side margins";
        // The exact border is accepted although the field showed 4.3, so the limit itself is not
        // rounded; it comes back as 423 hundredths.
        setText(dlg, kPsdMarginLeft, QStringLiteral("4.23"));
        setText(dlg, kPsdMarginRight, QStringLiteral("25.5"));
        clickItem(dlg, IDOK);
    });
    // One key press for each of the two refusals, in the order they come.
    script.pressKey(VK_RETURN);
    script.pressKey(VK_RETURN);
    ASSERT_TRUE(PageSetupDlg(&psd));
    ASSERT_EQ(script.messageBoxes().size(), 2u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("余白には 8.5 mm 以上の数を入力してください。"));
    EXPECT_EQ(psd.rtMargin.left, 423);
    EXPECT_EQ(psd.rtMargin.top, 2000);
    EXPECT_EQ(psd.rtMargin.right, 2550);
    EXPECT_EQ(psd.rtMargin.bottom, 1250);
    EXPECT_EQ(psd.ptPaperSize.x, 21000);
    EXPECT_EQ(psd.ptPaperSize.y, 29700);
    // These blocks are not in the fixture's pd, so TearDown would not free them.
    GlobalFree(psd.hDevMode);
    GlobalFree(psd.hDevNames);
}

// Pins the smallest space left between opposite margins: 10 mm passes and 9.99 mm does not, across
// the page and down it.
TEST_F(PrintDialogTest, PageSetupTakesMarginsLeavingExactlyACentimetreAndRefusesAHundredthMore)
{
    PAGESETUPDLG psd;
    psd.hwndOwner = owner;
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    psd.rtMargin = RECT{1000, 1000, 1000, 1000};
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        // A4: 210 mm wide and 297 mm high.
        setText(dlg, kPsdMarginLeft, QStringLiteral("150"));
        // 210 - 150 - 50.01 leaves 9.99 mm; with 50 it is exactly 10.
        setText(dlg, kPsdMarginRight, QStringLiteral("50.01"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPsdMarginRight));
        setText(dlg, kPsdMarginRight, QStringLiteral("50"));
        setText(dlg, kPsdMarginTop, QStringLiteral("200"));
        // 297 - 200 - 87.01 leaves 9.99 mm. The side margins are right by now, so this refusal can
        // only come from the height.
        setText(dlg, kPsdMarginBottom, QStringLiteral("87.01"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPsdMarginBottom));
        setText(dlg, kPsdMarginBottom, QStringLiteral("87"));
        clickItem(dlg, IDOK);
    });
    script.pressKey(VK_RETURN);
    script.pressKey(VK_RETURN);
    ASSERT_TRUE(PageSetupDlg(&psd));
    ASSERT_EQ(script.messageBoxes().size(), 2u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("左右の余白が用紙の幅に対して大きすぎます。"));
    EXPECT_EQ(script.messageBoxes()[1].text, QStringLiteral("上下の余白が用紙の高さに対して大きすぎます。"));
    EXPECT_EQ(psd.rtMargin.left, 15000);
    EXPECT_EQ(psd.rtMargin.right, 5000);
    EXPECT_EQ(psd.rtMargin.top, 20000);
    EXPECT_EQ(psd.rtMargin.bottom, 8700);
    GlobalFree(psd.hDevMode);
    GlobalFree(psd.hDevNames);
}

// Sends page settings through the registry and back as raw bytes, then checks them twice: on a DC
// made from the restored blocks and in a dialog opened with them.
TEST_F(PrintDialogTest, SettingsStoredAsByteBlocksComeBackWithTheirOrientationPaperAndMargins)
{
    PAGESETUPDLG psd;
    psd.hwndOwner = owner;
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    psd.rtMargin = RECT{1000, 1000, 1000, 1000};
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        choose(dlg, kPdPrinter, kFile);
        choose(dlg, kPdPaper, QStringLiteral("B4 (JIS)"));
        clickItem(dlg, kPdLandscape);
        setText(dlg, kPsdMarginLeft, QStringLiteral("12.5"));
        setText(dlg, kPsdMarginTop, QStringLiteral("7"));
        clickItem(dlg, IDOK);
    });
    ASSERT_TRUE(PageSetupDlg(&psd));
    const RECT margins = psd.rtMargin;

    // Stored as the papers store them: each block whole, as a binary value.
    const char16_t* key = u"Software\\Halvenar\\Mesk5\\Paper\\勤務表";
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    // The bytes are copied out before the block is freed, so what is read back later cannot be the
    // same memory.
    for (auto [name, block] : {std::pair{u"DevMode", psd.hDevMode}, std::pair{u"DevNames", psd.hDevNames}}) {
        const QByteArray bytes = blockBytes(block);
        ASSERT_EQ(RegSetValueEx(k, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.constData()),
                                DWORD(bytes.size())),
                  0);
        GlobalFree(block);
    }
    RegCloseKey(k);

    PAGESETUPDLG again;
    again.hwndOwner = owner;
    again.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    // The margins are not part of the two blocks and are handed over separately.
    again.rtMargin = margins;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k), 0);
    // Pairs each name with the address of the handle, so that the assignment in the loop reaches
    // the record itself.
    for (auto [name, block] : {std::pair{u"DevMode", &again.hDevMode}, std::pair{u"DevNames", &again.hDevNames}}) {
        DWORD type = 0, size = 0;
        // The first query passes no buffer and only learns the size; the second fills an array of
        // just that size.
        ASSERT_EQ(RegQueryValueEx(k, name, nullptr, &type, nullptr, &size), 0);
        QByteArray bytes(qsizetype(size), '\0');
        ASSERT_EQ(RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size), 0);
        *block = blockFromBytes(bytes);
    }
    RegCloseKey(k);

    HDC dc = createPrinterDc(again.hDevMode, again.hDevNames);
    ASSERT_TRUE(dc);
    EXPECT_EQ(printerOf(dc)->name, kFile);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4299); // B4 turned: 364 mm wide at 300 dpi
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3035);
    DeleteDC(dc);
    uitest::ModalScript shown;
    shown.then([&](HWND dlg) {
        EXPECT_EQ(comboText(dlg, kPdPrinter), kFile);
        EXPECT_EQ(comboText(dlg, kPdPaper), QStringLiteral("B4 (JIS)"));
        EXPECT_EQ(IsDlgButtonChecked(dlg, kPdLandscape), BST_CHECKED);
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginLeft)), QStringLiteral("12.5"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, kPsdMarginTop)), QStringLiteral("7.0"));
        clickItem(dlg, IDOK);
    });
    ASSERT_TRUE(PageSetupDlg(&again));
    EXPECT_EQ(again.rtMargin.left, 1250);
    EXPECT_EQ(again.rtMargin.top, 700);
    // Unlike the lengths in the device mode, the paper size is given as the page lies: B4 is 257
    // by 364 mm, and landscape puts 364 first.
    EXPECT_EQ(again.ptPaperSize.x, 36400);
    EXPECT_EQ(again.ptPaperSize.y, 25700);
    GlobalFree(again.hDevMode);
    GlobalFree(again.hDevNames);
}

} // namespace printdialogtest
