// The paper base: margin conversions, the drawing area of a job, the steps a print context
// sees, the printer kept in the user's settings, the dialogs and the archive form.
#include "RoundTrip.h"

#include "core/interfaces/CoPrintContext.h"
#include "core/model/CoPaper.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/printing/PageSetupDlg.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"
#include "platform/system/Registry.h"
#include "platform/system/Resources.h"
#include "platform/system/SysError.h"
#include "platform/tests/PrintingFixture.h"
#include "platform/windows/Input.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QTemporaryDir>
#include <functional>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace papercases {

using namespace plat;

namespace {

const QString kPrinterName = printtest::kPrinter;

class TestPaper : public CoPaper
{
  public:
    explicit TestPaper(const QString& name = QStringLiteral("勤務表")) : CoPaper(nullptr, name) {}

    BOOL Clone(CoItem** out) const override
    {
        // The name goes in through the constructor because Assign does not copy it.
        auto* copy = new TestPaper(m_name);
        copy->Assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        Assign(*static_cast<const CoPaper*>(source));
        return 1;
    }
    using CoPaper::Assign;

    std::vector<int> drawn; // the pages DrawPage was asked for

  protected:
    void DrawPage(Dc& dc, CoPrintContext* context) override
    {
        drawn.push_back(context->GetCurrentPage());
        // Changes the state, which PrintPage gives back.
        dc.setTextColor(0x0000FF);
    }
};

using PaperPtr = CoItemPtr<TestPaper>;

// Runs `step` on the next modal dialog, once, while it lives.
class OnDialog
{
  public:
    explicit OnDialog(std::function<void(HWND)> step)
    {
        // The hook captures this object's address, so it must stay where it was built. It runs for
        // nested dialogs too: each run adds one to seen before the step, which may itself open a
        // dialog.
        setModalHook([this, step = std::move(step)](HWND dialog) {
            ++seen;
            step(dialog);
        });
    }
    // Clears whatever hook is set at that moment, so one OnDialog must be gone before the next is
    // made. The settings test closes a block around its first one for this reason.
    ~OnDialog() { setModalHook(nullptr); }
    int seen = 0;
};

// A context that records the calls a paper makes, in order.
class RecordingContext : public CoPrintContext
{
  public:
    void GetPrintDlg(PRINTDLG* out) override
    {
        // Only the four calls that move the print dialog data or its handles are recorded; page
        // queries stay out, so the lists compared in the job test hold nothing else.
        calls.push_back("GetPrintDlg");
        *out = pd;
    }
    BOOL SetPrintDlg(PRINTDLG value) override
    {
        calls.push_back("SetPrintDlg");
        pd = value;
        return 1;
    }
    int GetFromPage() override { return pd.nFromPage; }
    int GetToPage() override { return pd.nToPage; }
    int GetCurrentPage() override { return page; }
    BOOL IsPreview() override { return 0; }
    BOOL StopPrinting() override { return 1; }
    int GetMaxPage() override { return pd.nMaxPage; }
    int GetMinPage() override { return pd.nMinPage; }
    BOOL SetMaxPage(int p) override
    {
        pd.nMaxPage = WORD(p);
        return 1;
    }
    BOOL SetMinPage(int p) override
    {
        pd.nMinPage = WORD(p);
        return 1;
    }
    HGLOBAL GetDevMode() override
    {
        // Hands out the handle itself, not a copy of the block, and nothing in this class frees
        // it.
        calls.push_back("GetDevMode");
        return pd.hDevMode;
    }
    HGLOBAL GetDevNames() override
    {
        calls.push_back("GetDevNames");
        return pd.hDevNames;
    }
    void GetSelection(RECT* out) override { *out = RECT{-1, -1, -1, -1}; }

    PRINTDLG pd;
    int page = 1;
    std::vector<std::string> calls;
};

class PaperTest : public printtest::PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // Puts the registry in a file under the fixture's folder, so what the papers save in a
        // test goes there.
        qputenv("DORVANE_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("Registry.json"))));
    }
    void TearDown() override
    {
        qunsetenv("DORVANE_REGISTRY");
        PrintingTest::TearDown();
    }
    // A printer context of the simulated printer at `dpi`.
    static HDC printerAt(short dpi)
    {
        // Dereferenced at once below, so the simulated printer has to be registered already. The
        // caller owns the context returned and must call DeleteDC on it.
        const auto printer = findPrinter(kPrinterName);
        DEVMODE mode = defaultDevMode(*printer);
        mode.dmPrintQuality = dpi;
        return CreateDC(nullptr, reinterpret_cast<LPCWSTR>(kPrinterName.utf16()), nullptr, &mode);
    }
    // The bytes of a value; empty when it is missing.
    static QByteArray value(HKEY root, const QString& path, const char16_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, reinterpret_cast<LPCWSTR>(path.utf16()), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        DWORD type = 0, size = 0;
        QByteArray out;
        // Asked twice: with no buffer the call reports only the size, then the array is sized and
        // filled. A missing key, a missing value and a value of no bytes all come back as an empty
        // array.
        if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            out.resize(qsizetype(size));
            RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out.data()), &size);
        }
        RegCloseKey(key);
        return out;
    }
    static bool keyExists(HKEY root, const QString& path)
    {
        HKEY key = nullptr;
        // Opening never creates a key, so asking leaves the store as it was.
        if (RegOpenKeyEx(root, reinterpret_cast<LPCWSTR>(path.utf16()), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // The name is joined on with nothing between, so kKeyPath has to end in its own separator.
    static QString keyOf(const QString& name) { return QString::fromUtf16(CoPaper::kKeyPath) + name; }
    // Gives the paper the simulated printer's settings at `dpi`, through a print job's context.
    static void givePrinter(TestPaper& paper, short dpi)
    {
        const auto printer = findPrinter(kPrinterName);
        DEVMODE mode = defaultDevMode(*printer);
        mode.dmPrintQuality = dpi;
        RecordingContext context;
        context.pd.hDevMode = makeDevModeBlock(mode);
        context.pd.hDevNames = makeDevNamesBlock(devNamesOf(*printer));
        HDC dc = printerAt(dpi);
        // BeginPrinting takes the printer from the context's two blocks and works out the
        // geometry, so afterwards devMode(), devNames() and geometry() are all filled. The printer
        // context must live until it returns.
        paper.BeginPrinting(dc, dc, &context);
        DeleteDC(dc);
    }
};

TEST_F(PaperTest, MarginsBecomeDevicePixelsAt2550UnitsToTheInch)
{
    struct Case
    {
        const char* what;
        short dpi;
        LONG margin;
        LONG pixels;
    };
    // Pixels are margin * dpi / 2550 with the fraction dropped: 1000 * 600 / 2550 = 235.3 gives
    // 235, and 8 * 300 / 2550 = 0.94 gives 0. For -1000 at 300 dpi the quotient is -117.6, which
    // gives -117 where rounding down would give -118.
    const Case cases[] = {
        {"one inch of margin units at 300 dpi", 300, 2550, 300},
        {"one inch at 600 dpi", 600, 2550, 600},
        {"truncated", 600, 1000, 235},
        {"no margin", 300, 0, 0},
        {"less than a pixel", 300, 8, 0},
        {"negative, toward zero", 300, -1000, -117},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = printerAt(c.dpi);
        ASSERT_TRUE(dc);
        POINT p{c.margin, c.margin};
        EXPECT_EQ(MarginToDevice(dc, &p), 1);
        EXPECT_EQ(p.x, c.pixels);
        EXPECT_EQ(p.y, c.pixels);
        DeleteDC(dc);
    }
}

TEST_F(PaperTest, DevicePixelsBecomeMarginUnits)
{
    HDC dc = printerAt(300);
    ASSERT_TRUE(dc);
    POINT p{300, 1};
    // Success is 0 here, whereas MarginToDevice answers 1, so the two results must not be tested
    // the same way.
    EXPECT_EQ(DeviceToMargin(dc, &p), 0) << "converted";
    EXPECT_EQ(p.x, 2550);
    // One pixel is 2550 / 300 = 8.5 units, cut to 8; converted back, 8 units are less than a pixel
    // and give 0.
    EXPECT_EQ(p.y, 8);
    DeleteDC(dc);
}

TEST_F(PaperTest, MaxMarginsTakesTheLargerOfEachSide)
{
    RECT a{0, 500, -1, 100};
    const RECT b{10, 400, 0, 100};
    // The result is written into the first rectangle. The right side shows that the values are
    // compared as signed: 0 wins over -1.
    EXPECT_EQ(MaxMargins(&a, &b), 1);
    EXPECT_EQ(a.left, 10);
    EXPECT_EQ(a.top, 500);
    EXPECT_EQ(a.right, 0);
    EXPECT_EQ(a.bottom, 100);
}

TEST_F(PaperTest, UnprintableMarginsAreTheBorderAroundThePrintableArea)
{
    HDC dc = printerAt(300);
    ASSERT_TRUE(dc);
    RECT border{};
    EXPECT_EQ(GetUnprintableMargins(dc, &border), 1);
    const int W = GetDeviceCaps(dc, PHYSICALWIDTH), H = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    EXPECT_EQ(border.left, ox * 2550 / 300);
    EXPECT_EQ(border.top, oy * 2550 / 300);
    // The physical size covers the whole sheet and HORZRES only the printable part, so the right
    // border is what remains after the left offset and that part: 50 pixels, or 50 * 2550 / 300 =
    // 425 units.
    EXPECT_EQ(border.right, (W - ox - GetDeviceCaps(dc, HORZRES)) * 2550 / 300);
    EXPECT_EQ(border.bottom, (H - oy - GetDeviceCaps(dc, VERTRES)) * 2550 / 300);
    // The simulated printer's border: 50, 50, 50 and 100 device units.
    EXPECT_EQ(ox, 50);
    EXPECT_EQ(H - oy - GetDeviceCaps(dc, VERTRES), 100);
    DeleteDC(dc);
}

TEST_F(PaperTest, TheDrawingAreaKeepsTheMarginsButNeverLessThanThePrintersBorder)
{
    struct Case
    {
        const char* what;
        RECT margins;
        int left, top, rightInset, bottomInset; // device units from the paper's edges
    };
    // Each side is decided on its own: 2550 units are 300 pixels at 300 dpi and stay, while 0 is
    // raised to the border, which is 100 pixels at the bottom and 50 elsewhere.
    const Case cases[] = {
        {"one inch all round", {2550, 2550, 2550, 2550}, 300, 300, 300, 300},
        {"no margins: the printer's border", {0, 0, 0, 0}, 50, 50, 50, 100},
        {"one side below the border", {2550, 0, 2550, 2550}, 300, 50, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaperPtr paper(new TestPaper);
        paper->SetMargins(c.margins);
        // Cleared after the margins are set, so that the flag checked at the end can only come
        // from starting the job.
        paper->SetModified(0);
        givePrinter(*paper, 300);
        const CoPaper::Geometry& g = paper->geometry();
        HDC dc = printerAt(300);
        const int W = GetDeviceCaps(dc, PHYSICALWIDTH), H = GetDeviceCaps(dc, PHYSICALHEIGHT);
        const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
        DeleteDC(dc);
        // Converting the border there and back may lose a pixel.
        EXPECT_NEAR(g.left, c.left - ox, 1);
        // The geometry is measured from the corner of the printable area, not from the paper's
        // edge: a margin of 300 pixels gives 300 - 50 = 250, and a margin raised to the border
        // gives 0.
        EXPECT_NEAR(g.top, c.top - oy, 1);
        EXPECT_NEAR(g.right, W - c.rightInset - ox, 1);
        EXPECT_NEAR(g.bottom, H - c.bottomInset - oy, 1);
        EXPECT_EQ(g.width, g.right - g.left);
        EXPECT_EQ(g.height, g.bottom - g.top);
        EXPECT_EQ(paper->GetMargins().top, c.margins.top) << "raised for printing only";
        EXPECT_FALSE(paper->IsModified());
    }
}

TEST_F(PaperTest, AJobHandsThePapersPrinterToTheContextAndBackAtTheEnd)
{
    PaperPtr paper(new TestPaper(QStringLiteral("週間表")));
    givePrinter(*paper, 300);
    HGLOBAL paperMode = paper->devMode();
    ASSERT_TRUE(paperMode);
    RecordingContext context;
    context.pd.Flags = PD_ALLPAGES | PD_NOSELECTION;
    context.pd.nMaxPage = 7;
    const PRINTDLG own = context.pd;

    EXPECT_EQ(paper->PreparePrinting(&context), 1);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"GetPrintDlg", "SetPrintDlg"}));
    EXPECT_EQ(context.pd.Flags, own.Flags | PD_ENABLEPRINTHOOK);
    EXPECT_EQ(context.pd.hDevMode, paperMode);
    EXPECT_NE(context.pd.lpfnPrintHook, nullptr);
    // Win32 hands lCustData to the hook with WM_INITDIALOG, so the paper's address travels with
    // the dialog data and the paper has to live as long as that is in use.
    EXPECT_EQ(context.pd.lCustData, reinterpret_cast<LPARAM>(paper.get()));
    EXPECT_EQ(context.pd.hDC, nullptr) << "the paper's printer context stays the paper's";

    context.calls.clear();
    HDC dc = printerAt(300);
    // The context now holds the paper's own device mode block, put there by PreparePrinting, so
    // BeginPrinting is handed the very block it already has and must keep it usable.
    paper->BeginPrinting(dc, dc, &context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"GetDevMode", "GetDevNames"}));
    context.page = 3;
    dc->setTextColor(0x00FF00);
    EXPECT_EQ(paper->PrintPage(dc, dc, &context), 1);
    EXPECT_EQ(paper->drawn, std::vector<int>{3});
    // The colour is read by replacing it, as setTextColor returns the previous one. DrawPage set
    // 0x0000FF, so that value here would mean PrintPage had not restored the state.
    EXPECT_EQ(dc->setTextColor(0), COLORREF(0x00FF00)) << "the drawing's state was given back";

    context.calls.clear();
    EXPECT_EQ(paper->EndPrinting(dc, dc, &context), 1);
    DeleteDC(dc);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"SetPrintDlg"}));
    EXPECT_EQ(context.pd.Flags, own.Flags);
    EXPECT_EQ(context.pd.nMaxPage, 7);
    // The job gives up the handle, which still belongs to the paper: its block is read again just
    // below.
    EXPECT_EQ(context.pd.hDevMode, nullptr);
    EXPECT_EQ(value(HKEY_CURRENT_USER, keyOf(QStringLiteral("週間表")), u"DevMode"), blockBytes(paperMode))
        << "the printer last used is kept";
}

TEST_F(PaperTest, PrinterSettingsLiveInTheUsersStoreAndAreSharedByName)
{
    PaperPtr paper(new TestPaper(QStringLiteral("月間表")));
    givePrinter(*paper, 600);
    EXPECT_EQ(paper->SavePrinterSettings(), 1);
    const QString key = keyOf(QStringLiteral("月間表"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, key, u"DevMode"), blockBytes(paper->devMode()));
    EXPECT_EQ(value(HKEY_CURRENT_USER, key, u"DevNames"), blockBytes(paper->devNames()));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, key)) << "an ordinary user cannot write the machine's key";

    // The twin is given no printer; it shares only the name with the first paper, so what it loads
    // can only have come from the key.
    PaperPtr twin(new TestPaper(QStringLiteral("月間表")));
    EXPECT_EQ(twin->LoadPrinterSettings(), 1);
    EXPECT_EQ(blockBytes(twin->devMode()), blockBytes(paper->devMode()));
    EXPECT_EQ(readDevModeBlock(twin->devMode())->dmPrintQuality, 600);

    PaperPtr other(new TestPaper(QStringLiteral("別の表")));
    EXPECT_EQ(other->LoadPrinterSettings(), 0);
    EXPECT_EQ(other->devMode(), nullptr);
    EXPECT_EQ(other->devNames(), nullptr);
}

TEST_F(PaperTest, ADamagedStoredPrinterLeavesWhatWasRead)
{
    const QString key = keyOf(QStringLiteral("壊れた表"));
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(key.utf16()), 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const QByteArray mode = encodeDevMode(DEVMODE());
    RegSetValueEx(k, u"DevMode", 0, REG_BINARY, reinterpret_cast<const BYTE*>(mode.data()),
                  DWORD(mode.size()));
    const char16_t text[] = u"文字";
    // A string type in place of the binary type used for DevMode above. The size counts the
    // closing zero too: three char16_t, six bytes.
    RegSetValueEx(k, u"DevNames", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    RegCloseKey(k);
    PaperPtr paper(new TestPaper(QStringLiteral("壊れた表")));
    // A result of 0 does not mean that nothing changed: the device mode was accepted before the
    // names failed.
    EXPECT_EQ(paper->LoadPrinterSettings(), 0);
    EXPECT_EQ(blockBytes(paper->devMode()), mode) << "the device mode read stays";
    EXPECT_EQ(paper->devNames(), nullptr);
}

TEST_F(PaperTest, AnEmptyNameTakesTheModulesNameBeforeTheKeyIsFormed)
{
    PaperPtr nameless(new TestPaper(QString()));
    givePrinter(*nameless, 300);
    EXPECT_TRUE(nameless->GetName().isEmpty()) << "this module has no name of its own yet";
    EXPECT_EQ(nameless->SavePrinterSettings(), 0);
    // Chopping the closing separator gives the parent key. Creating any key below it would create
    // it as well, so its absence shows that no paper has saved anything.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, QString::fromUtf16(CoPaper::kKeyPath).chopped(1)))
        << "nothing is written under an empty name";

    // With string 20001 registered, an empty name can be filled in, and the key is then formed
    // from that text. The paper keeps the name afterwards.
    static const StringResource strings[] = {{20001, u"見本帳票"}};
    static const ResourceTable table{strings, {}, {}, {}};
    ResourceRegistration registration(table);
    PaperPtr paper(new TestPaper(QString()));
    givePrinter(*paper, 300);
    EXPECT_EQ(paper->SavePrinterSettings(), 1);
    EXPECT_EQ(paper->GetName(), QStringLiteral("見本帳票"));
    EXPECT_EQ(value(HKEY_CURRENT_USER, keyOf(QStringLiteral("見本帳票")), u"DevMode"),
              blockBytes(paper->devMode()));
}

TEST_F(PaperTest, TitleFormatAndJobTitle)
{
    PaperPtr paper(new TestPaper(QStringLiteral("勤務表")));
    EXPECT_EQ(paper->GetJobTitle(), QStringLiteral("勤務表")) << "the name while there is no job title";
    paper->SetModified(0);
    // Setting the value already held still answers 1; only the modified flag tells whether
    // something changed.
    EXPECT_EQ(paper->SetTitleFormat(QString()), 1);
    EXPECT_FALSE(paper->IsModified()) << "unchanged";
    EXPECT_EQ(paper->SetTitleFormat(QStringLiteral("%Y年%M月")), 1);
    EXPECT_TRUE(paper->IsModified());
    EXPECT_EQ(paper->GetTitleFormat(), QStringLiteral("%Y年%M月"));
}

TEST_F(PaperTest, TheArchiveKeepsTitleFormatAndMarginsAndTheStoreKeepsThePrinter)
{
    PaperPtr paper(new TestPaper(QStringLiteral("保存の表")));
    paper->SetTitleFormat(QStringLiteral("様式"));
    // Four different values, so that two sides swapped in the archive would show.
    paper->SetMargins(RECT{1000, 0, 2550, 123});
    givePrinter(*paper, 600);
    // The target has the same name because the printer does not travel in the archive: it comes
    // back through the registry key formed from that name.
    auto loaded = vtest::roundTrip(*paper, new TestPaper(QStringLiteral("保存の表")), u"Paper", ARF_TEXT);
    EXPECT_EQ(loaded->GetTitleFormat(), QStringLiteral("様式"));
    EXPECT_EQ(loaded->GetMargins().left, 1000);
    EXPECT_EQ(loaded->GetMargins().top, 0);
    EXPECT_EQ(loaded->GetMargins().right, 2550);
    EXPECT_EQ(loaded->GetMargins().bottom, 123);
    EXPECT_EQ(blockBytes(loaded->devMode()), blockBytes(paper->devMode()));

    // Assign copies the title format, never the name, margins or printer.
    PaperPtr copy(new TestPaper(QStringLiteral("写し")));
    copy->Assign(*paper);
    EXPECT_EQ(copy->GetTitleFormat(), QStringLiteral("様式"));
    EXPECT_EQ(copy->GetName(), QStringLiteral("写し"));
    EXPECT_EQ(copy->GetMargins().left, 0);
    EXPECT_EQ(copy->devMode(), nullptr);
}

TEST_F(PaperTest, PrinterSetupIsTitledWithTheNameAndSavesOnOk)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        // Each button gets a paper name of its own, and so a key of its own; otherwise the key
        // saved in one pass could answer for the other.
        PaperPtr paper(new TestPaper(button == IDOK ? QStringLiteral("はい") : QStringLiteral("いいえ")));
        QString title;
        OnDialog script([&](HWND dialog) {
            title = windowText(dialog);
            EndDialog(dialog, button);
        });
        EXPECT_EQ(paper->PrinterSetup(), button == IDOK ? 1 : 0);
        EXPECT_EQ(script.seen, 1);
        EXPECT_EQ(title, QStringLiteral("プリンタの設定（%1）").arg(paper->GetName()));
        EXPECT_EQ(keyExists(HKEY_CURRENT_USER, keyOf(paper->GetName())), button == IDOK);
    }
}

TEST_F(PaperTest, SettingsShowMarginsRaisedToTheBorderAndStoreOnlyWhatTheUserChanged)
{
    PaperPtr paper(new TestPaper(QStringLiteral("余白の表")));
    givePrinter(*paper, 300);
    paper->SetMargins(RECT{0, 2000, 0, 0});
    paper->SetModified(0);
    QString shownLeft, shownTop;
    {
        OnDialog script([&](HWND dialog) {
            shownLeft = windowText(GetDlgItem(dialog, kPsdMarginLeft));
            shownTop = windowText(GetDlgItem(dialog, kPsdMarginTop));
            // A click on OK runs the dialog's own handling, which reads the fields back; EndDialog
            // alone would close it without that.
            SendMessage(GetDlgItem(dialog, IDOK), BM_CLICK);
        });
        EXPECT_EQ(paper->EditSettings(), 1);
    }
    // The border is 50 * 2550 / 300 = 425 units, which is 4.25 but shown with one decimal, so 4.2
    // and 4.3 are both accepted; the last 0.001 allows for floating-point error.
    EXPECT_NEAR(shownLeft.toDouble(), 4.25, 0.051) << "the printer's border, 50 units at 300 dpi";
    EXPECT_EQ(shownTop, QStringLiteral("20.0"));
    // The dialog answered the raised margins, which the user confirmed.
    EXPECT_TRUE(paper->IsModified());
    EXPECT_EQ(paper->GetMargins().top, 2000);
    EXPECT_GT(paper->GetMargins().left, 400);

    paper->SetModified(0);
    OnDialog cancel([](HWND dialog) { EndDialog(dialog, IDCANCEL); });
    const RECT before = paper->GetMargins();
    EXPECT_EQ(paper->EditSettings(), 0);
    EXPECT_FALSE(paper->IsModified());
    EXPECT_EQ(paper->GetMargins().left, before.left);
}

// Both dialogs are modal over the window the user works in, and over a dialog open there (as a
// settings dialog's button would open them): what they run over waits for them, and everything
// is given back its input when they close.
TEST_F(PaperTest, ItsDialogsAreModalOverTheWindowTheUserWorksInAndOverADialogOpenThere)
{
    static const DialogTemplate kWindow{
        0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 120, u"作業中", nullptr, 0, {}};
    static const DialogTemplate kSettings{0, WS_POPUP | WS_CAPTION, 0, 10, 10, 150, 80, u"設定", nullptr, 0,
                                          {}};
    const auto quiet = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    struct Case
    {
        const char* what;
        BOOL (*run)(CoPaper&);
    };
    const Case cases[] = {{"printer set-up", [](CoPaper& p) { return p.PrinterSetup(); }},
                          {"page set-up", [](CoPaper& p) { return p.EditSettings(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaperPtr paper(new TestPaper(QStringLiteral("持ち主の表")));
        givePrinter(*paper, 300);
        const HWND window = CreateDialogIndirectParam(nullptr, &kWindow, nullptr, quiet, 0);
        ASSERT_TRUE(window);
        for (const bool overSettings : {false, true}) {
            SCOPED_TRACE(overSettings ? "over a dialog open there" : "over the window");
            // The paper is passed no owner window, so it has to find one itself; activating this
            // window makes it the one expected.
            SetActiveWindow(window);
            HWND settings = nullptr, owner = nullptr;
            bool windowWaits = false, settingsWait = false, settingsBack = false;
            OnDialog script([&](HWND dialog) {
                // With a dialog already open the step runs twice. The first run gets the settings
                // dialog, keeps its handle and opens the paper's dialog from inside; that starts
                // the second run, where settings is set and the checks further down are made. When
                // the inner dialog has closed, the first run goes on and looks at whether the
                // settings are enabled and active again.
                if (overSettings && !settings) {
                    settings = dialog;
                    c.run(*paper);
                    settingsBack = IsWindowEnabled(settings) && GetActiveWindow() == settings;
                    EndDialog(dialog, IDCANCEL);
                    return;
                }
                owner = GetWindow(dialog, GW_OWNER);
                windowWaits = !IsWindowEnabled(window);
                settingsWait = settings && !IsWindowEnabled(settings);
                EndDialog(dialog, IDCANCEL);
            });
            if (overSettings)
                DialogBoxIndirectParam(nullptr, &kSettings, window, quiet, 0);
            else
                c.run(*paper);
            EXPECT_EQ(script.seen, overSettings ? 2 : 1);
            EXPECT_EQ(owner, overSettings ? settings : window);
            EXPECT_TRUE(windowWaits) << "the window took input under the dialog";
            if (overSettings) {
                EXPECT_TRUE(settingsWait) << "the settings took input under the dialog";
                EXPECT_TRUE(settingsBack) << "the settings did not get their input back";
            }
            EXPECT_TRUE(IsWindowEnabled(window));
        }
        DestroyWindow(window);
    }
}

} // namespace

} // namespace papercases
