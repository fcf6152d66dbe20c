// The roster window's printing: the print flow between the view and a paper, the File menu's
// paper popups, the preview and its print command, on a real ward with papers made here.
#include "RosterFixture.h"

#include "app/printing/PrintContext.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoModuleInterface.h"
#include "core/interfaces/CoPrintContext.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoPaper.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/framework/MenuBar.h"
#include "platform/framework/PrintPreview.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"
#include "platform/tests/PrintingFixture.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterprinttest {

namespace {

using namespace rostertest;
using namespace mesk5;

// Every call a paper gets, with what the context told it, in order; shared by all papers.
std::vector<std::string> gCalls;

// Joins the edges as left,top,right,bottom, so a selection of 3,0,40,7 is logged as "3,0,40,7".
// The tests build their expected text from the view's GetSelection in the same form; a change here
// has to be made there too.
std::string selectionText(CoPrintContext* context)
{
    RECT r{};
    context->GetSelection(&r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A paper of two pages, each a black frame inset by a tenth of the drawing area and a black
// bar in its top left corner, so that a page shows where it lies and which way up.
class FakePaper : public CoPaper
{
  public:
    explicit FakePaper(const QString& name) : CoPaper(nullptr, name) {}

    // The copy is created under the same name and then takes over the paper's state through the
    // base's Assign. That call knows nothing of cancel, declinePrinter and reason, so these start
    // at their defaults in the copy. The new object is handed over through out.
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new FakePaper(m_name);
        copy->Assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        // A null source or an item of another type is refused with 0 before anything changes. The
        // type check is what makes the cast below valid.
        if (!source || source->GetType() != GetType())
            return 0;
        Assign(*static_cast<const CoPaper*>(source));
        return 1;
    }
    // The call is logged before the paper decides anything, so a job that is declined here still
    // leaves one entry. The tests read from that entry that the paper was asked once and went no
    // further.
    BOOL PreparePrinting(CoPrintContext* context) override
    {
        gCalls.push_back(tag() + " prepare preview=" + std::to_string(context->IsPreview()) +
                         " selection=" + selectionText(context));
        // Returning 0 refuses the job. With a reason the paper shows it in a box first; an empty
        // reason refuses in silence, as when the user has cancelled.
        if (cancel) {
            if (!reason.isEmpty())
                plat::messageBox(nullptr, reason, QString(), MB_ICONEXCLAMATION);
            return 0;
        }
        CoPaper::PreparePrinting(context);
        // The range set here is what BeginPrinting logs as "pages=1-2" and what leads to the two
        // DrawPage calls of a full print.
        context->SetMinPage(1);
        context->SetMaxPage(2);
        // The preview puts this title in the frame's caption, where a test looks for 勤務表の印刷.
        m_jobTitle = QStringLiteral("%1の印刷").arg(m_name);
        return 1;
    }
    // Logs the page range as the context holds it at this moment, so a test can tell that the job
    // reached its start even when the paper then declines the printer.
    BOOL BeginPrinting(plat::HDC dc, plat::HDC attrib, CoPrintContext* context) override
    {
        gCalls.push_back(tag() + " begin pages=" + std::to_string(context->GetMinPage()) + "-" +
                         std::to_string(context->GetMaxPage()));
        // As the roster sheet does: the job's printer taken, then measured.
        const BOOL began = CoPaper::BeginPrinting(dc, attrib, context);
        // The base has already begun on the job's printer when the paper declines. The 0 returned
        // ends the job before DrawPage is called. The box is shown whatever the reason holds, so a
        // test that sets this flag sets reason as well.
        if (declinePrinter) {
            plat::messageBox(nullptr, reason, QString(), MB_ICONEXCLAMATION);
            return 0;
        }
        return began;
    }
    BOOL EndPrinting(plat::HDC dc, plat::HDC attrib, CoPrintContext* context) override
    {
        gCalls.push_back(tag() + " end");
        return CoPaper::EndPrinting(dc, attrib, context);
    }

    // Read in PreparePrinting, before the base is asked, so the job ends ahead of the print
    // dialog. declinePrinter acts later, in BeginPrinting, when the printer is known.
    bool cancel = false;
    bool declinePrinter = false; // the paper cannot print on the printer the job got
    QString reason;              // what a paper that declines its job says

  protected:
    // Both pages get the same drawing, so the picture does not tell them apart; the page number in
    // the log does.
    void DrawPage(plat::Dc& dc, CoPrintContext* context) override
    {
        gCalls.push_back(tag() + " page " + std::to_string(context->GetCurrentPage()));
        const Geometry& g = geometry();
        // Whole-number division: an area 2005 wide and 3007 high gives dx 200 and dy 300.
        const int dx = g.width / 10, dy = g.height / 10;
        // With left 0, right 2000 and dx 200 the frame runs from 200 to 1800. Keeping it well
        // inside the area means a page that is shifted or scaled shows it at other pixels.
        const plat::RECT frame{g.left + dx, g.top + dy, g.right - dx, g.bottom - dy};
        // The four sides are filled bars 12 units thick rather than pen lines, and they lie inside
        // the frame's rectangle, so the outer edge stays exactly at the inset.
        dc.fillRect(plat::RECT{frame.left, frame.top, frame.right, frame.top + 12}, 0);
        dc.fillRect(plat::RECT{frame.left, frame.bottom - 12, frame.right, frame.bottom}, 0);
        dc.fillRect(plat::RECT{frame.left, frame.top, frame.left + 12, frame.bottom}, 0);
        dc.fillRect(plat::RECT{frame.right - 12, frame.top, frame.right, frame.bottom}, 0);
        // The filled corner breaks the symmetry of the frame. Without it a page turned upside down
        // would look the same and the pixel comparison could not notice.
        dc.fillRect(plat::RECT{frame.left, frame.top, frame.left + dx, frame.top + dy}, 0);
    }

  private:
    // toStdString gives UTF-8, and the Japanese literals the log is compared with have to be in
    // the same encoding.
    std::string tag() const { return m_name.toStdString(); }
};

// Makes the papers: kind 1 the default paper, kind k + 2 the k-th other one.
class PaperModule : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 3; }
    int GetCount() override { return 1; }
    int GetKindID(int) override { return 0; }
    // The index is the kind that addPapers gave the entry: 1 gives 勤務表, 2 gives 帳票1 and 5 gives
    // 帳票4.
    CoItem* Create(int index) override
    {
        return new FakePaper(index == 1 ? QStringLiteral("勤務表") : QStringLiteral("帳票%1").arg(index - 1));
    }
};

// The module entries keep the address of this one object, so it has static lifetime and outlasts
// the ward of each test.
PaperModule gModule;

// Runs the roster window with test printers in place of the machine's own. A test first calls
// startWithWard, then addPapers if it wants the fake papers, and only then paper(id) or a print
// command. Tests of the real roster sheet leave addPapers out.
class RosterPrintTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        // The log is a global that outlives a test, so calls left by an earlier one would
        // otherwise stand in front of this test's own.
        gCalls.clear();
        // Printed files land in "out" below the test's own folder, which is why some tests can
        // take an empty "out" as proof that nothing was printed.
        printtest::useTestPrinters(dir.filePath(QStringLiteral("out")));
    }
    void TearDown() override
    {
        // The window goes first, then the events it left in the queue are run, and the printers
        // come back last, so that this closing work still meets the test printers.
        RosterTest::TearDown();
        QCoreApplication::processEvents();
        printtest::restorePrinters();
    }
    // The cast is unchecked: a document with a roster view as its first view must be open.
    CMesk5View* view() const { return static_cast<CMesk5View*>(doc()->firstView()); }
    // The papers and module entries that the paper modules of the build folder gave the ward go,
    // so that the ward holds exactly the papers a test adds.
    void removeModulePapers()
    {
        CoModuleManager* manager = nullptr;
        // A failed ASSERT in a helper returns from the helper only; the test that called it
        // carries on, with its failure recorded.
        ASSERT_TRUE(service()->GetPaperManager(&manager));
        CoPapers* papers = nullptr;
        ASSERT_TRUE(service()->GetPapers(&papers));
        papers->RemoveAll();
        manager->RemoveAll();
        // The popups are built from the ward's papers, so the menu has to be rebuilt after the
        // list changes; otherwise it would still offer papers that are gone.
        view()->BuildPaperMenus();
        app->runIdle();
    }
    // The ward's papers: the default one and `extra` others, as a paper module would add them.
    void addPapers(int extra)
    {
        // Starting from an empty list keeps the kinds numbered below from meeting those of the
        // real modules, whose default paper has id 1 as well.
        removeModulePapers();
        CoModuleManager* manager = nullptr;
        ASSERT_TRUE(service()->GetPaperManager(&manager));
        CoPapers* papers = nullptr;
        ASSERT_TRUE(service()->GetPapers(&papers));
        // AddKind is given just a kind number, so the papers need the manager first to reach the
        // entry whose interface makes that kind.
        papers->SetManager(manager);
        // The default paper comes on top of the extra ones: addPapers(4) makes kinds 1 to 5, that
        // is 勤務表 and 帳票1 to 帳票4.
        for (int kind = 1; kind <= extra + 1; ++kind) {
            CoItem* item = nullptr;
            manager->AddNew(&item);
            auto* entry = static_cast<CoConditionModule*>(item);
            entry->SetContentID(kind);
            entry->SetNo(kind);
            // The entry must have its interface before AddKind asks for a paper of this kind,
            // since Create on that interface is what makes it.
            entry->SetInterface(&gModule);
            ASSERT_TRUE(papers->AddKind(kind, &item)) << kind;
        }
        view()->BuildPaperMenus();
        app->runIdle();
    }
    // For use after addPapers only: the cast is unchecked, and the papers of the real modules are
    // not of this class. Ids equal kinds, so paper(3) is 帳票2.
    FakePaper* paper(int id) const
    {
        CoPapers* papers = nullptr;
        service()->GetPapers(&papers);
        return static_cast<FakePaper*>(papers->GetByID(id));
    }
    // Looked up on each call, as the menu changes when papers are added or the ward closes.
    HMENU fileMenu() const { return GetSubMenu(frame()->menu(), 0); }
    // The print dialog: the PDF file printer, OK; then the message telling where the file went.
    static void printToFile(uitest::ModalScript& script, QString* title = nullptr)
    {
        // The steps are only queued here and run once the dialog is up, so this has to be called
        // before the print command. The title is written at that later time, and the string it
        // points to must still exist then.
        script.then([title](HWND dialog) {
            if (title)
                *title = windowText(dialog);
            printtest::printOnFilePrinter(dialog);
        });
        // Answers the box that follows the dialog. When the job succeeds it tells where the file
        // went; when the paper declines the printer it is the paper's reason.
        script.pressKey(VK_RETURN);
    }
    // Needs an open preview. The click goes to the middle of the button as mouse input, so the
    // button itself has to be present and to react, not just the command behind it.
    void pressPreviewButton(UINT id)
    {
        PreviewView* preview = PreviewView::of(*frame());
        ASSERT_TRUE(preview);
        HWND b = GetDlgItem(preview->hwnd(), int(id));
        ASSERT_TRUE(b);
        RECT r;
        GetClientRect(b, &r);
        uitest::click(b, r.right / 2, r.bottom / 2);
    }
};

TEST_F(RosterPrintTest, TheFileMenuGetsAPopupForEachOtherPaperUpToTwenty)
{
    startWithWard();
    removeModulePapers();
    // Counted with the ward open but without other papers, so the difference later on is made by
    // the popups and their separator alone.
    const int before = GetMenuItemCount(fileMenu());
    EXPECT_FALSE(enabled(mesk5::ID_FILE_PRINT)) << "a ward without its default paper";
    addPapers(25);
    HMENU file = fileMenu();
    // The popups go in front of the last item, the exit command. With 15 items before, p is 14:
    // the popups take positions 14 to 33, the separator 34 and the exit command 35, which makes 36
    // items, or 15 + 21.
    const int p = before - 1;
    ASSERT_EQ(GetMenuItemCount(file), before + 21);
    for (int j = 0; j < 20; ++j) {
        SCOPED_TRACE(j);
        HMENU popup = GetSubMenu(file, p + j);
        ASSERT_TRUE(popup);
        EXPECT_EQ(menuString(file, UINT(p + j), MF_BYPOSITION), QStringLiteral("帳票%1").arg(j + 1));
        ASSERT_EQ(GetMenuItemCount(popup), 4);
        // Each of the four commands has a run of ids of its own, one per popup, so the offset j
        // alone names the paper. The twentieth popup ends the run at offset 19.
        EXPECT_EQ(GetMenuItemID(popup, 0), ID_PAPER_PRINT + UINT(j));
        EXPECT_EQ(GetMenuItemID(popup, 1), ID_PAPER_PREVIEW + UINT(j));
        EXPECT_EQ(GetMenuItemID(popup, 2), ID_PAPER_PRINTSETUP + UINT(j));
        EXPECT_EQ(GetMenuItemID(popup, 3), ID_PAPER_SETTINGS2 + UINT(j));
        EXPECT_EQ(menuString(popup, 1, MF_BYPOSITION), QStringLiteral("プレビュー..."));
    }
    EXPECT_TRUE(GetMenuState(file, UINT(p + 20), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), UINT(ID_APP_EXIT));
    EXPECT_TRUE(enabled(mesk5::ID_FILE_PRINT));
    EXPECT_TRUE(enabled(ID_PAPER_PRINT + 19));
    // Papers past the twentieth get no popup but stay known to the view. The index counts from 0
    // and leaves out the default paper, so 24 is 帳票25.
    EXPECT_EQ(view()->GetExtraPaper(24)->GetName(), QStringLiteral("帳票25"));

    // A calculation running disables printing; closing the ward takes the popups away.
    service()->SetCalculating(1);
    EXPECT_FALSE(enabled(mesk5::ID_FILE_PRINT));
    EXPECT_FALSE(enabled(ID_PAPER_PREVIEW));
    service()->SetCalculating(0);
    frame()->runCommand(ID_FILE_CLOSE);
    EXPECT_EQ(GetMenuItemCount(fileMenu()), before);
    EXPECT_FALSE(enabled(mesk5::ID_FILE_PRINT));
}

TEST_F(RosterPrintTest, TheRosterSheetModulePrintsTheWardsMonth)
{
    startWithWard();
    CoPapers* papers = nullptr;
    ASSERT_TRUE(service()->GetPapers(&papers));
    // This is the real module's paper, hence the cast to the base class and not to FakePaper.
    auto* sheet = static_cast<CoPaper*>(papers->GetByID(1));
    ASSERT_TRUE(sheet) << "the paper module of the build folder gives the ward its default paper";
    EXPECT_EQ(sheet->GetName(), QStringLiteral("予実勤務表"));
    EXPECT_TRUE(enabled(mesk5::ID_FILE_PRINT));
    uitest::ModalScript script;
    QString title;
    // Queued before the command, because runCommand does not return until the dialog and the box
    // after it have been answered.
    printToFile(script, &title);
    frame()->runCommand(mesk5::ID_FILE_PRINT);
    EXPECT_EQ(title, QStringLiteral("印刷（予実勤務表）"));
    const QString file = plat::lastPrintedFile();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("予実勤務表 ")))
        << "the month's job title";
    const QImage printed = printtest::renderPdfPage(file, 1, 300, dir.path());
    ASSERT_FALSE(printed.isNull()) << "pdftoppm renders the file";
    // A nearly empty page would also render without error; the amount of ink is what shows that
    // the table was drawn.
    EXPECT_GT(printtest::inkCount(printed), 50000) << "a sheet of rows and days";
}

TEST_F(RosterPrintTest, ThePreviewKeepsTheRostersPlace)
{
    startWithWard();
    addPapers(0);
    // A small window scrolled to its last days: the wider maximised preview window cannot
    // scroll that far.
    ShowWindow(frame()->hwnd(), SW_RESTORE);
    MoveWindow(frame()->hwnd(), 0, 0, 480, 400, TRUE);
    app->runIdle();
    view()->Scroll(2, SB_THUMBPOSITION, view()->m_nColumns);
    view()->Scroll(1, SB_THUMBPOSITION, 2);
    app->runIdle();
    const int days = view()->scrollPos(2), rows = view()->scrollPos(1);
    // Makes sure the window really scrolled. At its starting place the roster would pass the
    // comparisons below even if the preview lost the position.
    ASSERT_GT(days, view()->m_nFirstDay);
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised);
        doc()->m_pOptions->MaxPreview = maximised ? 1 : 0;
        frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(PreviewView::of(*frame()));
        pressPreviewButton(ID_PREVIEW_CLOSE);
        // The position is read after idle work, once the roster has been laid out again at its old
        // size.
        app->runIdle();
        EXPECT_FALSE(IsZoomed(frame()->hwnd()));
        EXPECT_EQ(view()->scrollPos(2), days);
        EXPECT_EQ(view()->scrollPos(1), rows);
    }
    doc()->m_pOptions->MaxPreview = 0;
}

TEST_F(RosterPrintTest, PrintingToTheFilePrinterRunsThePaperStepsAndKeepsItsPrinter)
{
    startWithWard();
    addPapers(0);
    uitest::ModalScript script;
    QString title;
    printToFile(script, &title);
    // Uses the keyboard shortcut instead of runCommand, so the path from Ctrl+P to the command is
    // covered too.
    uitest::withKey(VK_CONTROL, [] { uitest::pressKey('P'); });
    QCoreApplication::processEvents();
    EXPECT_EQ(title, QStringLiteral("印刷（勤務表）"));
    RECT selection{};
    ASSERT_TRUE(view()->GetSelection(&selection, false));
    const std::string sel = std::to_string(selection.left) + "," + std::to_string(selection.top) + "," +
                            std::to_string(selection.right) + "," + std::to_string(selection.bottom);
    // The whole log is compared, so a second prepare, a missing end or pages out of order fail as
    // well as a wrong selection.
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"勤務表 prepare preview=0 selection=" + sel, "勤務表 begin pages=1-2",
                                        "勤務表 page 1", "勤務表 page 2", "勤務表 end"}));
    const QString file = plat::lastPrintedFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(QFileInfo(file).suffix(), QStringLiteral("pdf"));
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("PDF ファイルに保存しました。\n") + file);
    EXPECT_TRUE(QFile::exists(file));
    // The printer chosen is the paper's from now on, in the user's settings.
    const auto names = readDevNamesBlock(paper(1)->devNames());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->device, QString::fromUtf16(kFilePrinterName));
}

TEST_F(RosterPrintTest, APrintedPageIsThePagePreviewed)
{
    startWithWard();
    addPapers(0);
    uitest::ModalScript script;
    printToFile(script);
    frame()->runCommand(mesk5::ID_FILE_PRINT);
    const QImage printed = printtest::renderPdfPage(plat::lastPrintedFile(), 1, 300, dir.path());
    ASSERT_FALSE(printed.isNull()) << "pdftoppm renders the file";

    // The preview runs on the printer the paper printed on last.
    frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
    PreviewView* preview = PreviewView::of(*frame());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(windowText(frame()->hwnd()).contains(QStringLiteral("勤務表の印刷"))) << "the job's title";
    const QImage shown = preview->pagePicture(1);
    ASSERT_FALSE(shown.isNull());
    InvalidateRect(preview->hwnd(), nullptr, TRUE);
    app->runIdle();
    uitest::screenImage(frame()->hwnd()).save(QStringLiteral(VANTOR_ARTEFACTS "/roster-print-preview.png"));
    // The page's frame shows on screen, inside the shown paper.
    const RECT onScreen = preview->printableRect(0);
    const QImage client = uitest::renderToImage(preview->hwnd());
    int inkShown = 0;
    // Right and bottom lie outside the rectangle, so both loops stop one pixel short of them.
    for (int y = onScreen.top; y < onScreen.bottom; ++y)
        for (int x = onScreen.left; x < onScreen.right; ++x)
            inkShown += printtest::ink(client.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(inkShown, 0);
    // Opened from the settings the paper has kept, so the offsets below belong to the printer that
    // made the PDF.
    HDC dc = plat::createPrinterDc(paper(1)->devMode(), paper(1)->devNames());
    ASSERT_TRUE(dc);
    // The offsets are the distance from the paper's edge to the printable area, in the printer's
    // own pixels.
    const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    DeleteDC(dc);
    pressPreviewButton(ID_PREVIEW_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_EQ(PreviewView::of(*frame()), nullptr);

    // The PDF holds the whole paper; the preview's picture is the printable area.
    QImage page(printed.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    // Pastes the preview's picture onto a white sheet of the PDF's size. With offsets 50 and 60
    // its pixel 0,0 lands at 50,60. Pixels are copied one to one, so both pictures need the same
    // resolution, and the bounds keep setPixel inside the page.
    for (int y = 0; y < shown.height() && y + oy < page.height(); ++y)
        for (int x = 0; x < shown.width() && x + ox < page.width(); ++x)
            page.setPixel(x + ox, y + oy, shown.pixel(x, y));
    QImage blank(page.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Two empty pages would match each other perfectly; this rules that out before the comparison.
    EXPECT_GT(printtest::inkMissingFrom(page, blank), 1000) << "ink on the page";
    // Compared both ways: the first finds ink that the preview shows and the print lacks, the
    // second ink that only the print has.
    EXPECT_EQ(printtest::inkMissingFrom(page, printed), 0);
    EXPECT_EQ(printtest::inkMissingFrom(printed, page), 0);
}

TEST_F(RosterPrintTest, PrintingFromAPapersPreviewPrintsThatPaper)
{
    startWithWard();
    addPapers(4);
    // Offset 2 is the third of the other papers, 帳票3, which has kind 4.
    frame()->runCommand(ID_PAPER_PREVIEW + 2);
    ASSERT_TRUE(PreviewView::of(*frame()));
    EXPECT_EQ(
        gCalls.front(), "帳票3 prepare preview=1 selection=" + [this] {
            RECT r{};
            view()->GetSelection(&r, false);
            return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                   "," + std::to_string(r.bottom);
        }());
    // Drops the preview's own calls, so what is examined below comes from the print command alone.
    gCalls.clear();
    uitest::ModalScript script;
    // Cancelling is enough here, because the paper is prepared, and logged, before the dialog
    // opens.
    script.then([](HWND dialog) { SendMessage(GetDlgItem(dialog, IDCANCEL), BM_CLICK); });
    pressPreviewButton(ID_PREVIEW_PRINT);
    QCoreApplication::processEvents();
    const auto prepare = std::find_if(gCalls.begin(), gCalls.end(), [](const std::string& call) {
        return call.find("prepare") != std::string::npos;
    });
    ASSERT_NE(prepare, gCalls.end());
    // rfind from position 0 returning 0 means that the text starts with these words; preview=0
    // shows that this is a real print and not the preview again.
    EXPECT_EQ(prepare->rfind("帳票3 prepare preview=0", 0), 0u) << *prepare;
    for (const std::string& call : gCalls)
        EXPECT_EQ(call.rfind("勤務表", 0), std::string::npos) << "not the default paper: " << call;
}

TEST_F(RosterPrintTest, MaxPreviewMaximisesTheFrameForThePreviewOnly)
{
    startWithWard();
    addPapers(0);
    const QString wardTitle = windowText(frame()->hwnd());
    // Starting from both states shows that closing the preview brings back the earlier one and
    // does not simply restore the window.
    for (const bool maximisedBefore : {false, true}) {
        SCOPED_TRACE(maximisedBefore);
        ShowWindow(frame()->hwnd(), maximisedBefore ? SW_MAXIMIZE : SW_RESTORE);
        doc()->m_pOptions->MaxPreview = 1;
        frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(PreviewView::of(*frame()));
        EXPECT_TRUE(IsZoomed(frame()->hwnd()));
        pressPreviewButton(ID_PREVIEW_CLOSE);
        QCoreApplication::processEvents();
        EXPECT_EQ(bool(IsZoomed(frame()->hwnd())), maximisedBefore);
        EXPECT_EQ(windowText(frame()->hwnd()), wardTitle) << "the ward's title is back";
    }
    ShowWindow(frame()->hwnd(), SW_RESTORE);
    doc()->m_pOptions->MaxPreview = 0;
    frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
    EXPECT_FALSE(IsZoomed(frame()->hwnd()));
    pressPreviewButton(ID_PREVIEW_CLOSE);
}

TEST_F(RosterPrintTest, AltWithAButtonsLetterPressesThePreviewsButtonAndTheWheelScrollsAZoomedPage)
{
    startWithWard();
    addPapers(0);
    frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
    PreviewView* preview = PreviewView::of(*frame());
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->currentPage(), 1u);
    const auto alt = [](char letter) {
        uitest::withKey(VK_MENU, [letter] { uitest::pressKey(UINT(letter)); });
    };
    alt('N');
    // A main menu opened instead would hold the keys from here on.
    ASSERT_EQ(preview->currentPage(), 2u) << "次ページ(&N)";
    alt('V');
    EXPECT_EQ(preview->currentPage(), 1u) << "前ページ(&V)";
    alt('I');
    ASSERT_EQ(preview->zoom(), 1) << "拡大(&I)";
    const RECT client = [&] {
        RECT r{};
        GetClientRect(preview->hwnd(), &r);
        return r;
    }();
    // Taken after zooming in, since the zoom moves the paper as well and would hide what the wheel
    // does.
    const LONG top = preview->paperRect(0).top;
    // A negative turn scrolls down, so the page moves up and its top gets smaller. The same turn
    // back has to return it to exactly where it was.
    uitest::wheel(preview->hwnd(), client.right / 2, client.bottom / 2, -WHEEL_DELTA);
    EXPECT_LT(preview->paperRect(0).top, top) << "the wheel scrolls the zoomed page";
    uitest::wheel(preview->hwnd(), client.right / 2, client.bottom / 2, WHEEL_DELTA);
    EXPECT_EQ(preview->paperRect(0).top, top);
    alt('O');
    EXPECT_EQ(preview->zoom(), 0) << "縮小(&O)";
    alt('C');
    QCoreApplication::processEvents();
    EXPECT_FALSE(PreviewView::of(*frame())) << "閉じる(&C), not the menu 作成";
    EXPECT_LT(menuBarSelection(frame()->menuBar()), 0) << "no menu selected";
}

// A paper that declines its job (and says why, or was cancelled by the user) ends print and
// preview before any dialog; the host adds nothing of its own.
TEST_F(RosterPrintTest, APaperThatDeclinesCancelsTheJobBeforeTheDialog)
{
    startWithWard();
    addPapers(1);
    // Paper 2 is 帳票1, the first of the other papers, so its commands are the plain ids with offset
    // 0.
    paper(2)->cancel = true;
    for (const QString& reason : {QString(), QStringLiteral("印刷するものがありません。")}) {
        SCOPED_TRACE(reason.toStdString());
        paper(2)->reason = reason;
        for (const UINT command : {UINT(ID_PAPER_PRINT), UINT(ID_PAPER_PREVIEW)}) {
            SCOPED_TRACE(command);
            gCalls.clear();
            uitest::ModalScript script;
            // A key is queued only where a box is expected; the silent refusal brings none that
            // could take it.
            if (!reason.isEmpty())
                script.pressKey(VK_RETURN);
            frame()->runCommand(command);
            // The single entry is the prepare call.
            EXPECT_EQ(gCalls.size(), 1u) << "no dialog, no pages";
            EXPECT_EQ(PreviewView::of(*frame()), nullptr);
            std::vector<QString> said;
            for (const auto& box : script.messageBoxes())
                said.push_back(box.text);
            EXPECT_EQ(said, reason.isEmpty() ? std::vector<QString>{} : std::vector<QString>{reason})
                << "the paper's reason alone, once";
        }
    }
}

// A paper that cannot print on the printer the job got (the print dialog may have chosen
// another) ends the job at its start: no page prints or shows, no file is written, and the
// paper's reason alone is said.
TEST_F(RosterPrintTest, APaperThatDeclinesThePrinterChosenEndsTheJobBeforeItsFirstPage)
{
    startWithWard();
    addPapers(0);
    paper(1)->declinePrinter = true;
    paper(1)->reason = QStringLiteral("このプリンタの用紙では読めません。");
    const QDir out(dir.filePath(QStringLiteral("out")));
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        gCalls.clear();
        uitest::ModalScript script;
        // The preview opens no print dialog, so Enter for the reason's box is enough. Printing
        // first needs the dialog answered; the Enter that printToFile queues after it then closes
        // the reason's box.
        if (preview)
            script.pressKey(VK_RETURN);
        else
            printToFile(script);
        frame()->runCommand(preview ? mesk5::ID_FILE_PRINT_PREVIEW : mesk5::ID_FILE_PRINT);
        QCoreApplication::processEvents();
        EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "勤務表 begin pages=1-2"), gCalls.end());
        // The spaces around the word matter: the begin entry contains "pages=" and must not count
        // as a drawn page.
        for (const std::string& call : gCalls)
            EXPECT_EQ(call.find(" page "), std::string::npos) << call;
        QStringList said;
        for (const auto& box : script.messageBoxes())
            said << box.text;
        // Joined by line breaks, so a second message from the host would make the texts differ.
        EXPECT_EQ(said.join(u'\n').toStdString(), paper(1)->reason.toStdString()) << "its reason alone, once";
        EXPECT_EQ(PreviewView::of(*frame()), nullptr);
        EXPECT_TRUE(out.entryList(QDir::Files).isEmpty()) << "nothing printed";
    }
}

// The roster sheet's rows taken upright cannot be read once the paper is turned: Ctrl+P and the
// preview say so, once, before any dialog, and nothing is printed.
TEST_F(RosterPrintTest, ARosterSheetTurnedOnItsSideWithRowsTooLowIsRefusedBeforeItPrints)
{
    startWithWard();
    constexpr int kRowsTab = 3, kPageStaffs = 3047; // the sheet's 行・頁・余白 and its staff count
    uitest::ModalScript settings;
    settings.then([](HWND sheet) {
        HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
        RECT r{};
        // Tabs are not windows of their own. The control is asked for the tab's rectangle, and a
        // click in its middle switches the page.
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(kRowsTab), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Asked for after the click, because the staff field is on the page that has just become
        // current.
        HWND rows = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND));
        SetWindowText(GetDlgItem(rows, kPageStaffs), u"40");
        SendMessage(GetDlgItem(sheet, IDOK), BM_CLICK);
        // The sheet accepts 40 while the paper is upright, so the refusal further down comes from
        // turning the paper and not from the number itself.
        EXPECT_TRUE(dialogEnded(sheet)) << "40 staff a page can be read upright";
    });
    frame()->runCommand(ID_PAPER_SETTINGS);
    uitest::ModalScript setup;
    setup.then([](HWND dialog) {
        // Turned on its side, the paper is less high, and the same 40 rows have to share that
        // smaller height.
        SendMessage(GetDlgItem(dialog, kPdLandscape), BM_CLICK);
        SendMessage(GetDlgItem(dialog, IDOK), BM_CLICK);
    });
    frame()->runCommand(mesk5::ID_FILE_PRINT_SETUP);
    const QDir out(dir.filePath(QStringLiteral("out")));
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        uitest::ModalScript script; // the message alone: no print dialog, no second message
        script.pressKey(VK_RETURN);
        if (preview)
            frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
        else
            uitest::withKey(VK_CONTROL, [] { uitest::pressKey('P'); });
        QCoreApplication::processEvents();
        EXPECT_EQ(script.dialogsSeen(), 1);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(QStringLiteral("予実勤務表の行の高さが")))
            << script.messageBoxes()[0].text.toStdString();
        EXPECT_TRUE(script.messageBoxes()[0].text.contains(QStringLiteral("用紙を縦に")));
        EXPECT_EQ(PreviewView::of(*frame()), nullptr);
        EXPECT_TRUE(out.entryList(QDir::Files).isEmpty()) << "nothing printed";
    }
}

TEST_F(RosterPrintTest, PrinterSetupOfAPaperIsTitledWithItsNameAndSavesThePapers)
{
    startWithWard();
    addPapers(2);
    const QString papersFile = service()->GetDataFolder() +
                               QStringLiteral("/%1/Papers.xml").arg(doc()->currentSection()->GetFolder());
    // A file left from opening the ward would make the check after Cancel meaningless.
    QFile::remove(papersFile);
    // The paper the command is for, 帳票2, is marked as changed, so there is something to save.
    paper(3)->MarkModified();
    // Cancel has to come first: after OK the file exists, and a later Cancel could no longer show
    // that it writes nothing.
    for (const int button : {IDCANCEL, IDOK}) {
        QString title;
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            title = windowText(dialog);
            SendMessage(GetDlgItem(dialog, button), BM_CLICK);
        });
        frame()->runCommand(ID_PAPER_PRINTSETUP + 1);
        EXPECT_EQ(title, QStringLiteral("プリンタの設定（帳票2）"));
        EXPECT_EQ(QFile::exists(papersFile), button == IDOK) << "the papers are saved after OK only";
    }
}

TEST_F(RosterPrintTest, TheSheetsSettingsAndPrinterSetupOpenOverTheRosterWindow)
{
    startWithWard();
    // The roster window away from the middle of the screen.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    ShowWindow(frame()->hwnd(), SW_RESTORE);
    // On a screen of 1600 by 1200 the window is 1200 by 900 with its centre at 600,450. The
    // screen's centre is 800,600, a distance of 200 + 150 = 350, so a dialog centred on the screen
    // is clearly told from one centred on the window.
    MoveWindow(frame()->hwnd(), 0, 0, w * 3 / 4, h * 3 / 4, TRUE);
    RECT f{};
    GetWindowRect(frame()->hwnd(), &f);
    const QPoint centre((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    ASSERT_GT((centre - QPoint(w / 2, h / 2)).manhattanLength(), 100);
    for (const UINT command : {UINT(mesk5::ID_FILE_PRINT_SETUP), UINT(ID_PAPER_SETTINGS)}) {
        SCOPED_TRACE(command);
        QPoint seen;
        HWND owner = nullptr;
        bool rosterWaits = false;
        uitest::ModalScript script;
        // Position, owner and the roster's disabled state are read while the dialog is up; none of
        // them can be seen after runCommand returns.
        script.then([&](HWND dialog) {
            RECT r{};
            GetWindowRect(dialog, &r);
            seen = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            owner = GetWindow(dialog, GW_OWNER);
            rosterWaits = !IsWindowEnabled(frame()->hwnd());
            SendMessage(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
        });
        frame()->runCommand(command);
        EXPECT_EQ(script.dialogsSeen(), 1);
        // The few pixels allowed take up the rounding when the centres are halved to whole
        // numbers.
        EXPECT_LE((seen - centre).manhattanLength(), 4);
        // Modal over it: the roster takes no input until the dialog closes.
        EXPECT_EQ(owner, frame()->hwnd());
        EXPECT_TRUE(rosterWaits);
        EXPECT_TRUE(IsWindowEnabled(frame()->hwnd()));
    }
}

TEST_F(RosterPrintTest, ACancelledSheetOfAWardOpenForReferenceLeavesThePapersAsTheHolderSavedThem)
{
    startWithWard(true);
    ASSERT_TRUE(service()->IsReferenceMode());
    const QString papersFile = service()->GetDataFolder() +
                               QStringLiteral("/%1/Papers.xml").arg(doc()->currentSection()->GetFolder());
    // Gives an empty array when the file cannot be opened, the same as for an empty file. This is
    // why its existence is compared separately.
    const auto bytes = [&] {
        QFile file(papersFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const bool existed = QFile::exists(papersFile);
    const QByteArray before = bytes();
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        EXPECT_EQ(windowText(sheet), QStringLiteral("予実勤務表の設定"));
        SendMessage(GetDlgItem(sheet, IDCANCEL), BM_CLICK);
    });
    frame()->runCommand(ID_PAPER_SETTINGS);
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_TRUE(script.messageBoxes().empty());
    EXPECT_EQ(QFile::exists(papersFile), existed);
    EXPECT_EQ(bytes(), before);
}

// Needs no window or ward: the context works on a plain job record, and the test looks at both
// sides to see that they share their values.
TEST(PrintContext, ReadsAndWritesTheJobsRecord)
{
    plat::PrintInfo job;
    CPrintContext context(&job);
    RECT r{};
    context.GetSelection(&r);
    // All four edges are -1 until a selection is set, which tells no selection from one that
    // starts at row or column 0.
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
    const RECT chosen{3, 0, 40, 7};
    context.SetSelection(&chosen);
    context.GetSelection(&r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.bottom, 7);

    // The setters return 1 for success, not the former value or the one just set.
    EXPECT_EQ(context.SetMinPage(2), 1);
    EXPECT_EQ(context.SetMaxPage(9), 1);
    EXPECT_EQ(job.minPage(), 2u);
    EXPECT_EQ(context.GetMaxPage(), 9);
    EXPECT_EQ(context.GetMinPage(), 2);
    // Written straight into the record, past the context, to show that the context reads it afresh
    // and keeps no copy.
    job.currentPage = 4;
    EXPECT_EQ(context.GetCurrentPage(), 4);
    EXPECT_EQ(context.IsPreview(), 0);
    job.preview = true;
    EXPECT_NE(context.IsPreview(), 0);
    EXPECT_EQ(context.StopPrinting(), 1);
    EXPECT_FALSE(job.continuePrinting);

    plat::PRINTDLG pd;
    pd.nFromPage = 5;
    pd.nToPage = 6;
    // This block belongs to the test. The context hands back the same handle and not a copy, so it
    // is freed only after the last comparison.
    pd.hDevMode = plat::makeDevModeBlock(plat::DEVMODE());
    EXPECT_EQ(context.SetPrintDlg(pd), 1);
    EXPECT_EQ(context.GetFromPage(), 5);
    EXPECT_EQ(context.GetToPage(), 6);
    EXPECT_EQ(context.GetDevMode(), pd.hDevMode);
    EXPECT_EQ(context.GetDevNames(), nullptr);
    plat::PRINTDLG out;
    context.GetPrintDlg(&out);
    EXPECT_EQ(out.hDevMode, pd.hDevMode);
    EXPECT_EQ(out.nToPage, 6);
    plat::GlobalFree(pd.hDevMode);
}

} // namespace

} // namespace rosterprinttest
