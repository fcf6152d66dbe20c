// The check command's window step: F7 in the roster window and the condition window's check
// open the violation window or refresh it, and close it when nothing is violated; each F7 says
// "no violation" once at most. The window keeps its place in the ward's options, closes without
// a question, and prints its tree as its preview shows it.
#include "app/lists/tests/PaperPages.h"
#include "app/violations/ViolationPaper.h"
#include "app/violations/tests/ViolationWindowFixture.h"
#include "core/model/CoDate.h"
#include "platform/framework/PrintPreview.h"

#include <QFile>

namespace violtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace violationchecktest {
namespace {

class ViolationCheckTest : public ViolationWindowTest
{
  protected:
    static void switchOffEveryItem()
    {
        forEachItem([](CoConditionItem* item) { item->SetIsUse(0); });
    }
    CConditionFrame* condFrame() const { return static_cast<CConditionFrame*>(app->m_pConditionFrame); }
};

TEST_F(ViolationCheckTest, EachWindowsCheckRefreshesTheOneWindowAndClosesItWhenNothingIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    CViolationDocument* first = vdoc();
    const int rows = rowCount();
    // Collapsed by the user; the refresh shows the new list fully expanded.
    clickAt(centre(vview()->setBox(0)));
    ASSERT_LT(rowCount(), rows);
    {
        uitest::ModalScript none;
        pressF7();
    }
    EXPECT_EQ(vdoc(), first) << "at most one violation window";
    EXPECT_EQ(app->violationTemplate()->documents().size(), 1u);
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(GetActiveWindow(), vframe()->hwnd());

    // The condition window's check refreshes it too.
    {
        uitest::ModalScript script;
        if (app->conditionDocument() == nullptr) {
            frame()->runCommand(mesk5::ID_CONDITION_SETTINGS);
        }
    }
    ASSERT_NE(condFrame(), nullptr);
    // The user moves the condition window off the list.
    MoveWindow(condFrame()->hwnd(), 500, 0, 300, 200, TRUE);
    app->runIdle();
    clickAt(centre(vview()->setBox(0)));
    ASSERT_LT(rowCount(), rows);
    {
        uitest::ModalScript none;
        condFrame()->runCommand(conditions::ID_COND_CHECK);
    }
    EXPECT_EQ(vdoc(), first);
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(GetActiveWindow(), vframe()->hwnd());

    // Nothing left: the roster's message, owned by the window that asked, and the window goes.
    rostertest::excludeEveryone(service());
    HWND owner = nullptr;
    uitest::ModalScript script;
    script.then([&](HWND dialog) {
        owner = GetParent(dialog);
        EndDialog(dialog, IDOK);
    });
    condFrame()->runCommand(conditions::ID_COND_CHECK);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("違反はありません"));
    EXPECT_EQ(owner, condFrame()->hwnd());
    EXPECT_EQ(vdoc(), nullptr);
    EXPECT_EQ(app->m_pViolationFrame, nullptr);
    EXPECT_TRUE(app->violationTemplate()->documents().empty());
}

// The roster's check speaks when it finds nothing; the window's own check speaks only when the
// roster did not count (violations not shown in the roster). Either way one message per F7.
TEST_F(ViolationCheckTest, EachF7SaysNoViolationOnceAtMost)
{
    struct Case
    {
        const char* what;
        bool showInRoster;
        bool breakSomething;
        std::vector<QString> messages;
        bool windowOpen;
    } cases[] = {
        {"violations shown in the roster", true, true, {}, true},
        {"violations not shown in the roster", false, true, {}, true},
        {"nothing broken, shown in the roster", true, false, {QStringLiteral("違反はありません")}, false},
        {"nothing broken, not shown in the roster",
         false,
         false,
         {QStringLiteral("違反はありません。")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->CloseViolationWindow();
        doc()->m_pOptions->WarningView = c.showInRoster ? 1 : 0;
        if (!c.breakSomething)
            rostertest::excludeEveryone(service());
        uitest::ModalScript script;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            script.pressKey(VK_RETURN);
        pressF7();
        std::vector<QString> texts;
        for (const MessageBoxParams& box : script.messageBoxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(vdoc() != nullptr, c.windowOpen);
        if (vdoc()) {
            EXPECT_EQ(rowCount() > 0, c.breakSomething);
        }
    }
}

TEST_F(ViolationCheckTest, TheWindowClosesWithoutAQuestionAndReopensWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    SetWindowPos(vframe()->hwnd(), nullptr, 70, 60, 520, 380, SWP_NOZORDER);
    app->runIdle();
    RECT before{};
    GetWindowRect(vframe()->hwnd(), &before);
    {
        uitest::ModalScript none;
        SendMessage(vframe()->hwnd(), WM_CLOSE);
        app->runIdle();
    }
    EXPECT_EQ(vdoc(), nullptr);
    EXPECT_EQ(app->m_pViolationFrame, nullptr);
    const Options& o = *doc()->m_pOptions;
    EXPECT_EQ(o.Warning.XPos, before.left);
    EXPECT_EQ(o.Warning.YPos, before.top);
    EXPECT_EQ(o.Warning.Width, rectWidth(before));
    EXPECT_EQ(o.Warning.Height, rectHeight(before));
    EXPECT_EQ(o.Warning.Maximize, 0);

    ASSERT_NO_FATAL_FAILURE(openByF7());
    RECT after{};
    GetWindowRect(vframe()->hwnd(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(rectWidth(after), rectWidth(before));
    EXPECT_EQ(rectHeight(after), rectHeight(before));

    // The close command asks nothing either.
    uitest::ModalScript none;
    vframe()->runCommand(ID_VIOL_CLOSE);
    app->runIdle();
    EXPECT_EQ(vdoc(), nullptr);
    EXPECT_EQ(app->m_pViolationFrame, nullptr);
}

// Closing the ward closes the window with the condition window, its place kept in the ward's
// options file.
TEST_F(ViolationCheckTest, ClosingTheWardClosesTheWindowAndKeepsItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    SetWindowPos(vframe()->hwnd(), nullptr, 230, 170, 600, 400, SWP_NOZORDER);
    RECT before{};
    GetWindowRect(vframe()->hwnd(), &before);
    uitest::ModalScript script;
    frame()->runCommand(mesk5::ID_FILE_CLOSE);
    app->runIdle();
    EXPECT_EQ(vdoc(), nullptr);
    EXPECT_EQ(app->m_pViolationFrame, nullptr);
    EXPECT_FALSE(service()->IsWardOpen());
    // The ward opened again reads the place from its options.
    finish();
    startWithWard();
    EXPECT_EQ(doc()->m_pOptions->Warning.XPos, before.left);
    EXPECT_EQ(doc()->m_pOptions->Warning.Width, rectWidth(before));
}

// The print command writes the tree as the window shows it (a set closed) on the PDF file
// printer: the same ink as the page its preview context draws.
TEST_F(ViolationCheckTest, ThePrintedListIsThePreviewOfTheTreeAsShown)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    clickAt(centre(vview()->setBox(0)));
    CoViolationPaper* paper = vview()->paper();
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(paper->tree()->VisibleRowCount(), rowCount());
    uitest::ModalScript script;
    script.then(printtest::printOnFilePrinter);
    script.pressKey(VK_RETURN);
    vframe()->runCommand(ID_VIOL_PRINT);
    const QString file = lastPrintedFile();
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    EXPECT_TRUE(file.endsWith(
        QStringLiteral("違反一覧 %1年%2月.pdf").arg(int(begin.Year), 4).arg(int(begin.Month), 2)))
        << file.toStdString();
    const QImage printed = printtest::renderPdfPage(file, 1, 300, dir.path());
    ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) renders the file";
    HDC printer = createPrinterDc(paper->devMode(), paper->devNames());
    ASSERT_TRUE(printer);
    const int ox = GetDeviceCaps(printer, PHYSICALOFFSETX), oy = GetDeviceCaps(printer, PHYSICALOFFSETY);
    DeleteDC(printer);
    const QImage shown = papertest::drawn(*paper, 1, nullptr, paper->devMode(), paper->devNames());
    shown.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-window-preview.png"));
    printed.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-window-printed.png"));
    QImage page(printed.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < shown.height() && y + oy < page.height(); ++y)
        for (int x = 0; x < shown.width() && x + ox < page.width(); ++x)
            page.setPixel(x + ox, y + oy, shown.pixel(x, y));
    EXPECT_GT(printtest::inkCount(page), 5000);
    EXPECT_EQ(printtest::inkMissingFrom(page, printed), 0);
    EXPECT_EQ(printtest::inkMissingFrom(printed, page), 0);

    // The window's preview shows the page in its frame, and closes back to the list.
    vframe()->runCommand(ID_VIOL_PRINT_PREVIEW);
    PreviewView* preview = PreviewView::of(*vframe());
    ASSERT_TRUE(preview);
    const QImage previewed = preview->pagePicture(1);
    EXPECT_GT(printtest::inkCount(previewed), 5000);
    HWND close = GetDlgItem(preview->hwnd(), int(ID_PREVIEW_CLOSE));
    ASSERT_TRUE(close);
    RECT r{};
    GetClientRect(close, &r);
    uitest::click(close, r.right / 2, r.bottom / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(PreviewView::of(*vframe()), nullptr);
    EXPECT_TRUE(IsWindowVisible(list()));
}

// A dialog of the violation window leaves the other windows disabled while it is up, and its own
// window too, which it is modal over; a dialog of the roster window leaves the violation window
// disabled.
TEST_F(ViolationCheckTest, DialogsDisableTheOtherWindowsWhileTheyAreUp)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    struct Seen
    {
        bool main = true, violation = true;
    } fromViolation, fromRoster;
    {
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            fromViolation = {IsWindowEnabled(frame()->hwnd()) != 0, IsWindowEnabled(vframe()->hwnd()) != 0};
            EndDialog(dialog, IDCANCEL);
        });
        vframe()->runCommand(ID_VIOL_PRINT_SETUP);
    }
    EXPECT_FALSE(fromViolation.main);
    EXPECT_FALSE(fromViolation.violation) << "the printer set-up is not modal over its window";
    {
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            fromRoster = {IsWindowEnabled(frame()->hwnd()) != 0, IsWindowEnabled(vframe()->hwnd()) != 0};
            EndDialog(dialog, IDOK);
        });
        frame()->runCommand(mesk5::ID_APP_ABOUT);
    }
    EXPECT_FALSE(fromRoster.violation);
    EXPECT_TRUE(IsWindowEnabled(frame()->hwnd()));
    EXPECT_TRUE(IsWindowEnabled(vframe()->hwnd()));
}

// The paper's settings, once accepted, go to the ward's "ViolationPaper.xml", which the next
// window reads.
TEST_F(ViolationCheckTest, ThePaperSettingsAreKeptInTheWardsFile)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    vview()->paper()->SetMargins(RECT{1100, 1200, 1300, 1400});
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    vframe()->runCommand(ID_VIOL_PAPER_SETTINGS);
    EXPECT_EQ(script.dialogsSeen(), 1);
    app->CloseViolationWindow();
    ASSERT_NO_FATAL_FAILURE(openByF7());
    const RECT m = vview()->paper()->GetMargins();
    EXPECT_EQ(m.left, 1100);
    EXPECT_EQ(m.top, 1200);
    EXPECT_EQ(m.right, 1300);
    EXPECT_EQ(m.bottom, 1400);
}

} // namespace
} // namespace violationchecktest
} // namespace violtest
