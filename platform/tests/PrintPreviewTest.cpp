/*
 * Tests printing and print preview through a real document window whose view is also the client
 * that draws the pages. The view notes its callbacks in a shared list, so a test can tell which
 * stages a job went through and in what order. Preview tests press the buttons and read pixels
 * from the rendered window, while print tests script the print dialog and look at the file that
 * was made. The list and the application's printer outlive a single test, so the fixture resets
 * both before the next one.
 */
#include "PrintingFixture.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/framework/PrintJob.h"
#include "platform/framework/PrintPreview.h"
#include "platform/framework/View.h"
#include "platform/graphics/Paint.h"
#include "platform/printing/PrintDlg.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

// A namespace of its own: the test files of an area compile together as one unit.
namespace printpreviewtest {

using namespace plat;
using namespace printtest;

namespace {

constexpr UINT kPrintCmd = ID_FILE_PRINT;
// The stages reached, in order, for preview and print jobs alike. A test that looks at one job by
// itself clears the list or skips the earlier entries.
std::vector<std::string> calls;

// Three pages: a frame around the printable area, a black box further right on each page and
// the page number.
class SheetView : public View, public PrintClient
{
  public:
    SheetView()
    {
        // Adds the result to a count, so a cancelled or failed job leaves printed as it was.
        onCommand(kPrintCmd, [this] { printed += printDocument(frame()->hwnd(), *this); });
    }
    bool onPreparePrinting(PrintInfo& info) override
    {
        calls.push_back("prepare");
        // A refusal is still noted as "prepare", but neither the page count nor the dialog is
        // reached.
        if (refuse)
            return false;
        // The page count is set before the printer is prepared, so that it is known when a print
        // dialog opens. For a preview the same call shows no dialog.
        info.setMaxPage(pages);
        return doPreparePrinting(frame()->hwnd(), info);
    }
    void onBeginPrinting(HDC, PrintInfo& info) override
    {
        calls.push_back("begin");
        // Stops the job from inside its begin callback, when preparation has already succeeded.
        if (endAtBegin)
            info.continuePrinting = false;
    }
    void onPrint(HDC dc, PrintInfo& info) override
    {
        calls.push_back("page " + std::to_string(info.currentPage));
        // The right and bottom edges serve as width and height, which holds because the printable
        // area starts at 0, 0.
        const int w = info.drawRect.right, h = info.drawRect.bottom;
        dc->selectPen(Pen(PS_SOLID, 6, 0));
        dc->selectBrush(Brush::null());
        dc->rectangle(20, 20, w - 20, h - 20);
        // Its place tells the pages apart by a single pixel, without reading the page number.
        dc->fillRect(boxOf(info.currentPage), 0x000000);
        dc->selectFont(Font(makeLogFont(QStringLiteral("IPAGothic"), 120)));
        dc->setBkMode(TRANSPARENT);
        dc->textOut(200, 1200, QStringLiteral("%1 ページ").arg(info.currentPage));
    }
    void onEndPrinting(HDC, PrintInfo&) override { calls.push_back("end"); }
    void onEndPrintPreview(HDC, PrintInfo&) override { calls.push_back("end preview"); }
    QString printTitle() const override { return QStringLiteral("見本"); }

    // Page 1's box runs from 600 to 1000 across, page 2's from 1000 to 1400 and page 3's from 1400
    // to 1800. They touch but do not overlap, so the middle of one page's box is white on the
    // others. The page number is drawn at 1200, below them.
    static RECT boxOf(UINT page) { return RECT{200 + 400 * LONG(page), 300, 600 + 400 * LONG(page), 900}; }

    int pages = 3;
    int printed = 0;
    bool refuse = false;
    bool endAtBegin = false; // the job cannot be printed on the printer the dialog chose
};

// Gives the template its factories; the document, frame and view are made when a document is
// opened.
DocTemplate::Parts parts()
{
    DocTemplate::Parts p;
    p.document = [] { return std::make_unique<Document>(); };
    p.frame = [] { return new Frame; };
    p.view = [] { return new SheetView; };
    p.title = QStringLiteral("勤務表");
    return p;
}

// Opens one document window for each test and keeps plain pointers to its view and frame, which
// stay good until TearDown closes the document.
class PrintPreviewTest : public PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        calls.clear();
        // The printer chosen by one job is kept for the application, so without this a test would
        // start with the choice of the one before.
        resetAppPrinter();
        doc = templ.openDocument({20, 20, 900, 700});
        ASSERT_TRUE(doc);
        // The cast holds because the template's view factory makes nothing but a SheetView.
        view = static_cast<SheetView*>(doc->firstView());
        frame = view->frame();
        SetActiveWindow(frame->hwnd());
    }
    void TearDown() override
    {
        templ.closeAllDocuments();
        // Lets work left pending by the closing finish while the application object still exists.
        QCoreApplication::processEvents();
        resetAppPrinter();
        PrintingTest::TearDown();
    }

    // Clicks the middle of a preview button with the mouse, so a disabled button is not bypassed
    // as it would be by calling the preview directly.
    void press(PreviewView* preview, UINT id)
    {
        HWND b = GetDlgItem(preview->hwnd(), int(id));
        ASSERT_TRUE(b);
        RECT r;
        GetClientRect(b, &r);
        uitest::click(b, r.right / 2, r.bottom / 2);
    }

    // The colour the composed window shows at a point of the preview's client area.
    QRgb shownAt(PreviewView* preview, POINT p)
    {
        // The picture covers the whole frame window, so the point goes from the preview's client
        // area to the screen and then back by the frame's top left corner.
        const QImage shot = uitest::renderToImage(frame->hwnd());
        POINT screen = p;
        ClientToScreen(preview->hwnd(), &screen);
        RECT frameRect;
        GetWindowRect(frame->hwnd(), &frameRect);
        return shot.pixel(screen.x - frameRect.left, screen.y - frameRect.top);
    }

    // A point of the page's box as the preview shows page slot `slot`.
    POINT boxPoint(PreviewView* preview, int slot, UINT page)
    {
        const RECT target = preview->printableRect(slot);
        const RECT box = SheetView::boxOf(page);
        // Dots on screen per dot of the page. If a printable width of 2380 is shown 476 pixels
        // wide, the scale is 0.2, and the middle of page 1's box at 800, 600 lies 160, 120 inside
        // the page. One scale serves both directions.
        const double s = double(rectWidth(target)) / preview->info().drawRect.right;
        return POINT{target.left + LONG((box.left + box.right) / 2 * s),
                     target.top + LONG((box.top + box.bottom) / 2 * s)};
    }

    // Declared before the template, so it is constructed first and destroyed last.
    App app{{"dorvane"}};
    DocTemplate templ{parts()};
    Document* doc = nullptr;
    SheetView* view = nullptr;
    Frame* frame = nullptr;
};

} // namespace

// Walks through a whole preview: opening, paging, two pages, zooming, scrolling, keys and closing.
// The steps build on each other, as each expects the page and zoom that the one before left.
TEST_F(PrintPreviewTest, ThePreviewTakesTheViewsPlaceAndPagesThroughTheJob)
{
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    ASSERT_TRUE(preview);
    EXPECT_EQ(frame->activeView(), preview);
    EXPECT_FALSE(IsWindowVisible(view->hwnd()));
    // Starting draws no page yet; that waits until the window needs one.
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "begin"}));
    // Paints at once, so that the label and the pixels are up to date when they are read.
    UpdateWindow(preview->hwnd());
    EXPECT_EQ(windowText(GetDlgItem(preview->hwnd(), kPreviewPageLabel)), QStringLiteral("ページ 1 / 3"));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_PREV))));
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 0, 1)), qRgb(0, 0, 0)) << "page 1's box";
    // The same spot is black on page 2, so white here proves that page 1 is the one shown.
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 0, 2)), qRgb(255, 255, 255))
        << "page 2's box is not on page 1";

    press(preview, ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->currentPage(), 2u);
    UpdateWindow(preview->hwnd());
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 0, 2)), qRgb(0, 0, 0));

    press(preview, ID_PREVIEW_NUMPAGE);
    EXPECT_TRUE(preview->twoPages());
    UpdateWindow(preview->hwnd());
    EXPECT_EQ(windowText(GetDlgItem(preview->hwnd(), kPreviewPageLabel)), QStringLiteral("ページ 2 - 3 / 3"));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_NEXT)))) << "the last page shows";
    // The two sheets stand side by side with a gap between them.
    EXPECT_LT(preview->paperRect(0).right, preview->paperRect(1).left);
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 1, 3)), qRgb(0, 0, 0)) << "page 3 beside page 2";

    press(preview, ID_PREVIEW_NUMPAGE);
    EXPECT_FALSE(preview->twoPages());
    // The width at zoom 0, measured with one page showing, as the base for the zoomed size.
    const int fitWidth = rectWidth(preview->paperRect(0));
    press(preview, ID_PREVIEW_ZOOMIN);
    press(preview, ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->zoom(), 2);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_ZOOMIN))));
    // Four times the size that fits the window.
    EXPECT_NEAR(rectWidth(preview->paperRect(0)), 4 * fitWidth, 4);
    SCROLLINFO si;
    // The mask says which values are wanted and has to be set before the call.
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(preview->hwnd(), SB_VERT, &si));
    // The scroll range exceeds one window height, so there is something to scroll.
    EXPECT_GT(si.nMax, int(si.nPage));
    const LONG top = preview->paperRect(0).top;
    SendMessage(preview->hwnd(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // Scrolling down by a page moves the paper up by exactly the visible height.
    EXPECT_EQ(preview->paperRect(0).top, top - LONG(si.nPage));
    press(preview, ID_PREVIEW_ZOOMOUT);
    press(preview, ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->zoom(), 0);

    press(preview, ID_PREVIEW_PREV);
    EXPECT_EQ(preview->currentPage(), 1u);
    uitest::pressKey(VK_NEXT); // the keys go to the pages after a click on a button
    EXPECT_EQ(preview->currentPage(), 2u);
    uitest::pressKey(VK_PRIOR);
    EXPECT_EQ(preview->currentPage(), 1u);
    // Page 2 was on show several times, at different sizes and beside page 3, yet the view was
    // asked for it once; the preview reuses its picture.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "page 2"), 1) << "a page is drawn once";

    // The handle is noted beforehand, since the preview object must not be used once it has been
    // closed and the events have run.
    const HWND previewWindow = preview->hwnd();
    press(preview, ID_PREVIEW_CLOSE);
    EXPECT_EQ(frame->activeView(), view);
    EXPECT_TRUE(IsWindowVisible(view->hwnd()));
    EXPECT_EQ(calls.back(), "end preview");
    QCoreApplication::processEvents();
    // The window goes only when events are processed, not inside the click on its own button.
    EXPECT_FALSE(IsWindow(previewWindow));
    EXPECT_EQ(view->printed, 0);
}

// Prints two of the three pages from the preview and compares the file with the picture the
// preview had of the same page.
TEST_F(PrintPreviewTest, PrintingFromThePreviewClosesItAndRunsItsPrintCommand)
{
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    ASSERT_TRUE(preview);
    // Taken before the Print button closes the preview.
    const QImage shown = preview->pagePicture(2);
    // The preview closes within this click, but the print command waits for the event loop. That
    // is why the dialog's script can still be set up afterwards, ahead of processEvents.
    press(preview, ID_PREVIEW_PRINT);
    EXPECT_EQ(frame->activeView(), view);

    uitest::ModalScript script;
    script.then([](HWND dlg) {
        SendMessage(GetDlgItem(dlg, kPdPageRange), BM_CLICK);
        SetWindowText(GetDlgItem(dlg, kPdFromPage), u"2");
        SetWindowText(GetDlgItem(dlg, kPdToPage), u"3");
        SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
    });
    script.pressKey(VK_RETURN); // where the file went
    QCoreApplication::processEvents();
    EXPECT_EQ(view->printed, 1);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    const QString file = lastPrintedFile();
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("PDF ファイルに保存しました。\n") + file);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("見本.pdf")));

    // Pages 2 and 3, and the first of them is the page the preview showed as page 2.
    const QImage printed = renderPdfPage(file, 1, 300, dir.path());
    ASSERT_FALSE(printed.isNull());
    EXPECT_TRUE(renderPdfPage(file, 3, 300, dir.path()).isNull()) << "two pages only";
    const int ox = 50, oy = 50; // the simulated printer's border
    // The preview's picture covers only the printable area, whereas the file holds the whole
    // sheet. The picture is therefore laid on white paper, 50 dots in from the left and the top,
    // before the two are compared.
    QImage paper(printed.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    for (int y = 0; y < shown.height() && y + oy < paper.height(); ++y)
        for (int x = 0; x < shown.width() && x + ox < paper.width(); ++x)
            paper.setPixel(x + ox, y + oy, shown.pixel(x, y));
    const int inkShown = inkCount(paper);
    // Guards the two comparisons below, which two blank sheets would pass. The black box alone has
    // 400 * 600 = 240000 dots.
    EXPECT_GT(inkShown, 100000);
    // Checked in both directions, so ink that is lost and ink that is added both count. Half a
    // percent is allowed for edges drawn differently.
    EXPECT_LT(inkMissingFrom(paper, printed), inkShown / 200);
    EXPECT_LT(inkMissingFrom(printed, paper), inkShown / 200);
    const RECT box = SheetView::boxOf(2);
    // Looks 50 dots beyond the box on every side: 500 by 700 around a box of 400 by 600. That
    // leaves out the frame and the page number.
    const QRect inPrint = inkBox(printed, QRect(ox + box.left - 50, oy + box.top - 50, 500, 700));
    EXPECT_LE((inPrint.topLeft() - QPoint(ox + box.left, oy + box.top)).manhattanLength(), 1);
    // A RECT's right and bottom edges lie just outside it, while QRect's bottomRight is the last
    // dot inside, hence the 1.
    EXPECT_LE((inPrint.bottomRight() - QPoint(ox + box.right - 1, oy + box.bottom - 1)).manhattanLength(), 1);
    // The preview's own calls come first in the list; the print job starts after "end preview".
    const auto printJob = std::find(calls.begin(), calls.end(), "end preview") + 1;
    EXPECT_EQ(std::vector<std::string>(printJob, calls.end()),
              (std::vector<std::string>{"prepare", "begin", "page 2", "page 3", "end"}));
}

// Covers a client that refuses and a user who cancels. Neither gets past preparation.
TEST_F(PrintPreviewTest, ARefusedOrCancelledJobShowsAndPrintsNothing)
{
    view->refuse = true;
    EXPECT_FALSE(PreviewView::start(*view, *view, kPrintCmd));
    EXPECT_EQ(frame->activeView(), view);
    EXPECT_TRUE(IsWindowVisible(view->hwnd()));
    EXPECT_FALSE(printDocument(frame->hwnd(), *view));

    view->refuse = false;
    uitest::ModalScript script;
    script.clickButton(IDCANCEL);
    EXPECT_FALSE(printDocument(frame->hwnd(), *view));
    // One each for the refused preview, the refused print and the cancelled dialog.
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "prepare", "prepare"})) << "no page after a cancel";
}

// A client that ends the job when it begins, before its first page, has told the user why:
// nothing reaches the printer or a file, and nothing more is said.
TEST_F(PrintPreviewTest, AJobEndedAsItBeginsPrintsNothingAndSaysNothingMore)
{
    view->endAtBegin = true;
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile ? "the file printer" : "the test printer");
        calls.clear();
        uitest::ModalScript script; // the print dialog, and no message after it
        script.then([toFile](HWND dlg) {
            if (toFile)
                printOnFilePrinter(dlg);
            else
                SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
        });
        EXPECT_FALSE(printDocument(frame->hwnd(), *view));
        EXPECT_EQ(script.dialogsSeen(), 1);
        // A print job that got as far as beginning is also ended, even though no page was drawn.
        EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "begin", "end"}));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("見本.pdf")))) << "no file";
        // The last printed file may be unset; if a name is there, no such file may exist.
        EXPECT_TRUE(lastPrintedFile().isEmpty() || !QFile::exists(lastPrintedFile()));
    }
    calls.clear();
    EXPECT_FALSE(PreviewView::start(*view, *view, kPrintCmd));
    EXPECT_EQ(frame->activeView(), view) << "no preview opens";
    EXPECT_TRUE(IsWindowVisible(view->hwnd()));
    // Unlike the print job, a preview stopped here gets no closing callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "begin"}));
}

// Each print starts at one copy, not collated, as its range starts at every page: the copies of
// the last job are not printed again unseen.
TEST_F(PrintPreviewTest, EveryPrintStartsAtOneCopy)
{
    // The second round is the real check, as the first leaves two collated copies behind in the
    // application's printer.
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        QString copies;
        UINT collated = BST_UNCHECKED;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            // Read before the step changes them, and compared once the dialog has closed.
            copies = windowText(GetDlgItem(dlg, kPdCopies));
            collated = IsDlgButtonChecked(dlg, kPdCollate);
            EXPECT_EQ(IsDlgButtonChecked(dlg, kPdAllPages), UINT(BST_CHECKED));
            SetWindowText(GetDlgItem(dlg, kPdCopies), u"2");
            // A click toggles the box, so it ends up checked only if it started unchecked.
            SendMessage(GetDlgItem(dlg, kPdCollate), BM_CLICK);
            printOnFilePrinter(dlg);
        });
        script.pressKey(VK_RETURN); // where the file went
        EXPECT_TRUE(printDocument(frame->hwnd(), *view));
        EXPECT_EQ(copies, QStringLiteral("1"));
        EXPECT_EQ(collated, UINT(BST_UNCHECKED));
        // The printer the job chose keeps the two copies it printed.
        const auto mode = readDevModeBlock(appPrinter().devMode);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->dmCopies, 2);
        EXPECT_EQ(mode->dmCollate, 1);
    }
}

// Gives the application a printer that is not installed, with landscape settings, and expects the
// preview to open on the default printer.
TEST_F(PrintPreviewTest, APrinterThatIsGoneGivesWayToTheDefaultPrinter)
{
    AppPrinter& app = appPrinter();
    app.devNames =
        makeDevNamesBlock({QStringLiteral("CUPS"), QStringLiteral("外したプリンタ"), QString(), false});
    DEVMODE landscape = defaultDevMode(*findPrinter(kPrinter));
    landscape.setDeviceName(QStringLiteral("外したプリンタ"));
    // Differs from the default on purpose: a preview that kept the old settings would show a
    // landscape page.
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    app.devMode = makeDevModeBlock(landscape);
    const HGLOBAL names = app.devNames;
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    // 2480 dots of A4 width less a border of 50 on either side.
    EXPECT_EQ(preview->pagePicture(1).width(), 2380) << "the default printer's own settings: portrait";
    // The block is rewritten under the same handle, so a copy of the handle kept elsewhere still
    // names the current printer.
    EXPECT_EQ(app.devNames, names) << "repaired in place";
    EXPECT_EQ(readDevNamesBlock(app.devNames)->device, kPrinter);
    preview->close();
}

// The set-up dialog runs with no job at hand; its choice is kept in the application's printer and
// picked up by the next preview.
TEST_F(PrintPreviewTest, PrinterSetUpChangesWhatThePreviewShows)
{
    uitest::ModalScript script;
    script.then([](HWND dlg) {
        SendMessage(GetDlgItem(dlg, kPdLandscape), BM_CLICK);
        SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
    });
    ASSERT_TRUE(printSetup(frame->hwnd()));
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    const RECT paper = preview->paperRect(0);
    EXPECT_GT(rectWidth(paper), rectHeight(paper)) << "landscape";
    // The long side of A4 is 3508 dots at 300 dpi. Turned, it loses the top border of 50 and the
    // bottom one of 100, which leaves 3358.
    EXPECT_EQ(preview->pagePicture(1).width(), 3358);
    preview->close();
}

TEST_F(PrintPreviewTest, AFileThatCannotBeMadeIsToldToTheUser)
{
    // The folder is named but never created.
    const QString missing = dir.filePath(QStringLiteral("消えたフォルダ"));
    setFileOutputFolder(missing);
    uitest::ModalScript script;
    script.then([](HWND dlg) {
        const QString file = QString::fromUtf16(kFilePrinterName);
        HWND combo = GetDlgItem(dlg, kPdPrinter);
        SendMessage(combo, CB_SETCURSEL,
                    WPARAM(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(file.utf16()))));
        SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
    });
    script.pressKey(VK_RETURN);
    EXPECT_FALSE(printDocument(frame->hwnd(), *view));
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(
        script.messageBoxes()[0].text,
        QStringLiteral("PDF ファイルを作れませんでした。次のフォルダに書き込めるか確かめてください。\n") +
            missing);
    // The missing folder is noticed before the client's begin callback, so the client never starts
    // a job that has nowhere to go.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 0);
}

// Two pages cannot start at the last one, so the preview steps back from page 3 to show 2 and 3.
TEST_F(PrintPreviewTest, TwoPagesAskedForOnTheLastPageShowTheLastTwo)
{
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    ASSERT_TRUE(preview);
    press(preview, ID_PREVIEW_NEXT);
    press(preview, ID_PREVIEW_NEXT);
    ASSERT_EQ(preview->currentPage(), 3u);
    press(preview, ID_PREVIEW_NUMPAGE);
    EXPECT_TRUE(preview->twoPages());
    EXPECT_EQ(preview->currentPage(), 2u);
    UpdateWindow(preview->hwnd());
    EXPECT_EQ(windowText(GetDlgItem(preview->hwnd(), kPreviewPageLabel)), QStringLiteral("ページ 2 - 3 / 3"));
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 0, 2)), qRgb(0, 0, 0)) << "page 2 on the left";
    EXPECT_EQ(shownAt(preview, boxPoint(preview, 1, 3)), qRgb(0, 0, 0)) << "page 3 beside it";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_NEXT))));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_PREV))));
    preview->close();

    // A one-page job has no second page to show.
    QCoreApplication::processEvents();
    view->pages = 1;
    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    preview = PreviewView::of(*frame);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview->hwnd(), int(ID_PREVIEW_NUMPAGE))));
    // Calls the preview directly, since the button is disabled, and checks that it still stays
    // with its only page.
    preview->setTwoPages(true);
    EXPECT_EQ(preview->currentPage(), 1u);
    EXPECT_EQ(windowText(GetDlgItem(preview->hwnd(), kPreviewPageLabel)), QStringLiteral("ページ 1 / 1"));
    preview->close();
}

// Registers commands on the frame and on the application beside the view's print command, and
// checks that the preview blocks them at all three levels and that closing it releases them.
TEST_F(PrintPreviewTest, WhileThePreviewShowsTheWindowsOtherCommandsAreDisabled)
{
    constexpr UINT kFrameCmd = 40001, kAppCmd = 40002;
    std::vector<std::string> ran;
    frame->onCommand(kFrameCmd, [&] { ran.push_back("frame"); });
    app.onCommand(kAppCmd, [&] { ran.push_back("app"); });
    // The preview command is checked only while a preview is open, so a second one cannot be
    // started on top of it.
    const std::vector<UINT> others{kPrintCmd, kFrameCmd, kAppCmd, ID_FILE_PRINT_PREVIEW};
    const auto enabled = [&](UINT id) { return frame->commandState(id).enabled(); };
    for (UINT id : {kPrintCmd, kFrameCmd, kAppCmd})
        EXPECT_TRUE(enabled(id)) << id << " before";

    ASSERT_TRUE(PreviewView::start(*view, *view, kPrintCmd));
    PreviewView* preview = PreviewView::of(*frame);
    ASSERT_TRUE(preview);
    for (UINT id : others) {
        EXPECT_FALSE(enabled(id)) << id;
        // Being disabled is not just for show: running the command by its number is refused too.
        EXPECT_FALSE(frame->runCommand(id)) << id;
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(view->printed, 0);
    // The preview's own commands stay as its buttons are.
    EXPECT_TRUE(enabled(ID_PREVIEW_CLOSE));
    EXPECT_TRUE(enabled(ID_PREVIEW_NEXT));
    // The preview is on its first page, so there is nothing before it.
    EXPECT_FALSE(enabled(ID_PREVIEW_PREV));
    EXPECT_TRUE(frame->runCommand(ID_PREVIEW_NEXT));
    EXPECT_EQ(preview->currentPage(), 2u);

    EXPECT_TRUE(frame->runCommand(ID_PREVIEW_CLOSE));
    // No events are processed in between: the commands are back as soon as the close command
    // returns.
    for (UINT id : {kPrintCmd, kFrameCmd, kAppCmd})
        EXPECT_TRUE(enabled(id)) << id << " after";
    EXPECT_TRUE(frame->runCommand(kFrameCmd));
    EXPECT_EQ(ran, std::vector<std::string>{"frame"});
}

// Prints to a file from a new, empty home folder. The file goes into a Documents folder made for
// it or, where a plain file has that name, straight into the home folder.
TEST_F(PrintPreviewTest, WithoutADocumentsFolderTheFileGoesIntoOneMadeForItOrIntoTheHomeFolder)
{
    struct Case
    {
        const char* what;
        bool documentsIsAFile; // so that no folder can be made there
        QString expected;      // the file's path inside the home folder
    };
    const Case cases[] = {
        {"a fresh account", false, QStringLiteral("Documents/見本.pdf")},
        {"no folder can be made", true, QStringLiteral("見本.pdf")},
    };
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty value both for an unset variable and for an empty one, so this
    // decides whether to restore the variable or to remove it.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir fresh;
        ASSERT_TRUE(fresh.isValid());
        qputenv("HOME", QFile::encodeName(fresh.path()));
        // The account's own settings may name another documents folder, so the configuration is
        // looked for in the empty home as well.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fresh.filePath(QStringLiteral(".config"))));
        if (c.documentsIsAFile) {
            // The file is closed at the end of this block but stays on disk, which keeps a folder
            // of the same name from being made.
            QFile blocker(fresh.filePath(QStringLiteral("Documents")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        setFileOutputFolder(QString());
        uitest::ModalScript script;
        script.then([](HWND dlg) {
            const QString file = QString::fromUtf16(kFilePrinterName);
            HWND combo = GetDlgItem(dlg, kPdPrinter);
            SendMessage(combo, CB_SETCURSEL,
                        WPARAM(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1),
                                           reinterpret_cast<LPARAM>(file.utf16()))));
            SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
        });
        script.pressKey(VK_RETURN);
        // The result is held until the environment is restored, so a failing check below cannot
        // leave the temporary home in place for later tests.
        const bool printed = printDocument(frame->hwnd(), *view);
        qputenv("HOME", home);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", config);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_TRUE(printed);
        const QString file = fresh.filePath(c.expected);
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(lastPrintedFile(), file);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("PDF ファイルに保存しました。\n") + file);
    }
}

} // namespace printpreviewtest
