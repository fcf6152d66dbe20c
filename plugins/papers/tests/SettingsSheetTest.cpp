// The roster sheet's settings sheet run through EditSettings, driven by the user's clicks and
// keys: the wording and rows pages filled from the paper, what OK takes back and Cancel drops,
// the rows of the periods around with their blank rows and page breaks, the margins and the
// pictures of the pages; a read-only ward's sheet only shows.
#include "plugins/papers/tarvik/SettingsSheet.h"
#include "core/controls/CoErrorInfo.h"
#include "core/controls/ControlRegistry.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoDuty.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/tests/PrintingFixture.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowObject.h"
#include "plugins/papers/tests/SettingsScript.h"
#include "plugins/papers/tests/SheetFixture.h"
#include "testing/HeaderFit.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace settingssheettest {

using namespace sheettest;
using W = CoPaperMongen;
using R = CoPaperGyou;

namespace {

void keep(const QImage& shot, const QString& name)
{
    // The folder is created when missing, and a picture kept under the same name is replaced by
    // the next run.
    const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The visible labels, buttons and list headers of a page whose text does not fit them, or that
// stand outside it.
std::vector<QString> clippedLabels(HWND page)
{
    // Headers come first from their own check; the loop below adds the page's direct children. An
    // empty result means that everything fits.
    std::vector<QString> out = uitest::cutHeaders(page);
    RECT client{};
    GetClientRect(page, &client);
    EnumChildWindows(page, [&](HWND control) {
        // EnumChildWindows also visits the windows inside the controls, for example the edit field
        // of a combo box. Those and hidden controls are passed over; returning TRUE carries on
        // with the next window.
        if (!IsWindowVisible(control) || GetParent(control) != page)
            return TRUE;
        RECT r{};
        GetWindowRect(control, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        // GetWindowRect answers screen coordinates, while the page's limits are in its client
        // area, so the corners are mapped before they are compared.
        MapWindowPoints(nullptr, page, corners, 2);
        QString text = windowText(control);
        // The position is checked ahead of the filter on text and class, so a list or an empty
        // field that stands outside the page is reported too.
        if (corners[0].x < 0 || corners[0].y < 0 || corners[1].x > client.right ||
            corners[1].y > client.bottom)
            out.push_back(text + QStringLiteral(": outside the page"));
        const QString cls = className(control).toLower();
        if (text.isEmpty() || (cls != QStringLiteral("static") && cls != QStringLiteral("button")))
            return TRUE;
        // The ampersand marks the access key and is not drawn as a character, so it must not count
        // towards the width.
        text.remove(u'&');
        WindowDc dc(control);
        // A fresh device context has the system's default font. Measuring with it would give a
        // width that has nothing to do with what the control draws.
        if (auto* font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT)))
            dc.dc()->selectFont(*font);
        const SIZE extent = dc.dc()->textExtent(text);
        int room = r.right - r.left;
        const DWORD kind = DWORD(GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK;
        // Part of a button's width is not open to its text: a check box 100 pixels wide leaves 83,
        // a push button of that width 94, a group box 84. Static labels keep their full width.
        if (cls == QStringLiteral("button"))
            room -= kind == BS_GROUPBOX                                       ? 16
                    : (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON) ? 17
                                                                              : 6;
        if (extent.cx > room)
            out.push_back(text + QStringLiteral(": %1 pixels wide in %2").arg(extent.cx).arg(room));
        // A group box is left out here, since only its width is held against the text.
        if (extent.cy > r.bottom - r.top && kind != BS_GROUPBOX)
            out.push_back(text + QStringLiteral(": %1 pixels high").arg(extent.cy));
        return TRUE;
    });
    return out;
}

// Ink of button text over the button's face, in the sheet's picture.
int textPixels(const QImage& shot, HWND sheet, HWND control)
{
    RECT r{}, w{};
    GetWindowRect(control, &r);
    GetWindowRect(sheet, &w);
    const QRgb ink = toQRgb(GetSysColor(COLOR_BTNTEXT));
    const QRgb face = toQRgb(GetSysColor(COLOR_BTNFACE));
    int count = 0;
    // Two pixels on every side are left out, so the button's edge does not count as text. The
    // rectangles are in screen coordinates, and subtracting the sheet's corner gives the place in
    // the picture.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x)
            count += uitest::isInk(shot.pixel(x - w.left, y - w.top), ink, face) ? 1 : 0;
    return count;
}

// Differs from the usual ward in this one answer, which is what locks the sheet's pages and its OK
// button in the read-only test.
class ReadOnlyWard : public SheetWard
{
  public:
    BOOL IsReadOnly() const override { return 1; }
};

class SettingsSheetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testClock();
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        ctl::setControlService(&ward);
        // The order of these calls is the order of the rows on the rows page: ids 10, 30, 11 and
        // 12 stand in rows 0 to 3, and the tests select rows by those numbers.
        ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜").duty(5, u"休み", u"休");
        ward.staff(10, u"山田").staff(30, u"来月").staff(11, u"佐藤").staff(12, u"鈴木");
        // 来月 joins the ward on the first day of the next period.
        auto* joining = static_cast<CoStaff*>(ward.GetStaff(1));
        // The first history entry is moved to another section, so only the entry added below,
        // dated to the start of the next period, puts this staff member into the ward's own
        // section.
        static_cast<CoStaffHistory*>(joining->GetItem(0))->SetSection(99);
        CoItem* entry = nullptr;
        joining->AddNew(&entry);
        auto* moved = static_cast<CoStaffHistory*>(entry);
        moved->SetDate(PackedDate(ward.GetPeriodInfo(SPQ_NEXTBEGIN)));
        moved->SetName(QStringLiteral("来月"));
        moved->SetSection(ward.GetSectionId());
        // Only the top margin is below 500. OK therefore raises a question about it in every test
        // that leaves the margins alone, and such tests set messageAnswer before they click OK.
        paper->SetMargins(RECT{1000, 300, 1000, 1000});
    }
    void TearDown() override { ctl::setControlService(nullptr); }

    // Runs one step inside the modal sheet and hands on what EditSettings answers: 1 after OK, 0
    // after Cancel. The step must close the sheet itself, because the call does not return before
    // that.
    BOOL edit(uitest::Step step)
    {
        uitest::ModalScript script;
        script.then(std::move(step));
        const BOOL result = paper->EditSettings();
        EXPECT_EQ(script.dialogsSeen(), 1);
        return result;
    }

    // The paper refers to the ward it was built from, so the order of these two members matters
    // for construction and destruction alike.
    SheetWard ward;
    PaperPtr paper = sheet(ward);
};

} // namespace

TEST_F(SettingsSheetTest, OkTakesBackTheWordingAndTheRowsWithTheirBlankRowsAndBreaks)
{
    paper->wording().Title = QStringLiteral("勤務表");
    paper->wording().TitlePos = 2;
    // The mark is cleared after the direct changes to the wording, so that a modified paper at the
    // end can only come from the sheet.
    paper->SetModified(0);
    // This is the answer to the question about the narrow top margin, which OK asks at the end of
    // the step.
    ward.messageAnswer = IDYES;
    const BOOL result = edit([&](HWND sheet) {
        EXPECT_EQ(windowText(sheet), QStringLiteral("予実勤務表の設定"));
        HWND wording = shownPage(sheet);
        ASSERT_EQ(wording, pageOf(sheet, 0)) << "the first page shows";
        EXPECT_EQ(textOf(wording, W::IDC_TITLE), QStringLiteral("勤務表"));
        // Position 2 checks the button for below; the click on the one for right further down
        // brings back position 1.
        EXPECT_EQ(IsDlgButtonChecked(wording, W::IDC_POSBELOW), BST_CHECKED);
        EXPECT_EQ(textOf(wording, W::IDC_STAFFCHARS), QStringLiteral("10"));
        EXPECT_EQ(comboEntries(wording, W::IDC_TITLETYPE),
                  qs({u"なし", u"yyyy年mm月", u"令和yy年mm月", u"mm月"}))
            << "the era style offers the era a May 2024 sheet prints";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wording, W::IDC_FOURWEEKS))) << "a monthly ward";
        EXPECT_EQ(IsDlgButtonChecked(wording, W::IDC_MONTH), BST_CHECKED);
        typeInto(wording, W::IDC_TITLE, QStringLiteral("予定表"));
        clickItem(wording, W::IDC_POSRIGHT);

        clickTab(sheet, 3);
        HWND rows = shownPage(sheet);
        ASSERT_EQ(rows, pageOf(sheet, 3));
        // Staff of the next period are listed too.
        EXPECT_EQ(gridRows(rows), qs({u"山田|1", u"来月|1", u"佐藤|1", u"鈴木|1"}));
        EXPECT_EQ(textOf(rows, R::IDC_PAGESTAFFS), QStringLiteral("20"));
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("20"));
        // The boxes show a hundredth of the stored margin: 1000 reads as 10 and 300 as 3. The
        // narrow value is not raised on opening, only after the question on OK.
        EXPECT_EQ(textOf(rows, R::IDC_LEFT), QStringLiteral("10"));
        EXPECT_EQ(textOf(rows, R::IDC_TOP), QStringLiteral("3")) << "shown as it is";
        // A blank row before 佐藤, a page break at 鈴木.
        selectRow(rows, 2);
        // The blank row goes in ahead of the current row 2 and becomes current itself. The rows
        // behind it move down by one, so the last staff member is in row 4 from here on.
        clickItem(rows, R::IDC_INSERTBLANK);
        EXPECT_EQ(gridRows(rows), qs({u"山田|1", u"来月|1", u"|1", u"佐藤|1", u"鈴木|1"}));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(rows, R::IDC_DELETEBLANK))) << "the new blank row is current";
        selectRow(rows, 4);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(rows, R::IDC_DELETEBLANK)));
        clickItem(rows, R::IDC_SETBREAK);
        // The star marks a row at which the user has set a break, as against one where a page
        // simply ran full.
        EXPECT_EQ(gridRows(rows).back(), QStringLiteral("鈴木| 2*"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(rows, R::IDC_SETBREAK)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(rows, R::IDC_CLEARBREAK)));
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("2"));
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("2"));
        // With two rows to a page, the first two rows fill page 1, and the blank row and the next
        // staff member fill page 2. The blank row counts like any other. The set break then starts
        // page 3.
        EXPECT_EQ(gridRows(rows), qs({u"山田|1", u"来月|1", u"|2", u"佐藤|2", u"鈴木| 3*"}));
        clickItem(sheet, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(paper->IsModified());
    EXPECT_EQ(paper->wording().Title, QStringLiteral("予定表"));
    EXPECT_EQ(paper->wording().TitlePos, 1);
    EXPECT_EQ(paper->wording().PageStaffs, 2);
    // Only the top margin was narrow: it alone was raised, after the question.
    ASSERT_EQ(ward.messages.size(), 1u);
    EXPECT_EQ(ward.messages[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
    // RECT runs left, top, right, bottom, so the second value is the top margin, raised from 300
    // to 500.
    EXPECT_EQ(paper->GetMargins(), (RECT{1000, 500, 1000, 1000}));
    ASSERT_EQ(paper->rows().GetCount(), 5);
    EXPECT_EQ(paper->rows().at(1)->GetID(), 30);
    EXPECT_EQ(paper->rows().at(4)->NextPage, 1);

    // Printing the period alone drops 来月 but keeps the blank row and the break where they were.
    paper->RefreshRows();
    // The rows are written out as one short text each, a dash for a blank row and a slash after a
    // name with a break, so that one comparison covers order, blanks and breaks.
    std::vector<QString> names;
    for (int i = 0; i < paper->rows().GetCount(); ++i) {
        const CoPrtStaff* row = paper->rows().at(i);
        names.push_back(row->IsBlank ? QStringLiteral("-")
                                     : row->Name + (row->NextPage ? QStringLiteral("/") : QString()));
    }
    EXPECT_EQ(names, qs({u"山田", u"-", u"佐藤", u"鈴木/"}));
}

TEST_F(SettingsSheetTest, NarrowMarginsStayWhenTheUserSaysNo)
{
    // No declines the raising of the margin but not the OK itself: the sheet closes and the
    // margins keep their values.
    ward.messageAnswer = IDNO;
    edit([&](HWND sheet) { clickItem(sheet, IDOK); });
    ASSERT_EQ(ward.messages.size(), 1u);
    EXPECT_EQ(paper->GetMargins(), (RECT{1000, 300, 1000, 1000}));

    // Wide margins ask nothing.
    ward.messages.clear();
    // The left margin is exactly 500, the value a narrow one is raised to, which shows that the
    // limit itself still counts as wide enough.
    paper->SetMargins(RECT{500, 600, 700, 800});
    edit([&](HWND sheet) { clickItem(sheet, IDOK); });
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(paper->GetMargins(), (RECT{500, 600, 700, 800}));
}

TEST_F(SettingsSheetTest, CancelAfterChangesAsksAndDropsThemOnlyWhenTheUserAgrees)
{
    paper->SetModified(0);
    ward.messageAnswer = IDCANCEL;
    int asked = 0;
    edit([&](HWND sheet) {
        typeInto(pageOf(sheet, 0), W::IDC_TITLE, QStringLiteral("変更"));
        clickItem(sheet, IDCANCEL);
        // The count is taken between the two clicks on Cancel, so it holds the first question
        // alone; by the end there are two.
        asked = int(ward.messages.size());
        EXPECT_TRUE(IsWindowVisible(sheet)) << "answering Cancel keeps the sheet";
        ward.messageAnswer = IDOK;
        clickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(ward.messages.size(), 2u);
    EXPECT_EQ(ward.messages[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    EXPECT_EQ(ward.messages[0].style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    // The title is back to the one a new paper starts with, because the text typed into the page
    // never reached the paper.
    EXPECT_EQ(paper->wording().Title, QStringLiteral("看護職員勤務計画表"));
    EXPECT_EQ(paper->GetMargins(), (RECT{1000, 300, 1000, 1000})) << "no question about margins either";

    // Without changes Cancel asks nothing, and leaves nothing to save.
    ward.messages.clear();
    // The sheet is opened a second time with nothing touched; an answer of 0 tells the caller that
    // there is nothing to save.
    EXPECT_EQ(edit([&](HWND sheet) { clickItem(sheet, IDCANCEL); }), 0);
    EXPECT_TRUE(ward.messages.empty());
}

TEST_F(SettingsSheetTest, NoStaffPerPageKeepsTheRowsPageWithItsBalloon)
{
    edit([&](HWND sheet) {
        clickTab(sheet, 3);
        HWND rows = shownPage(sheet);
        // An empty text empties the box. The page then holds no count at all and refuses both ways
        // out, the click on another tab and OK.
        typeInto(rows, R::IDC_PAGESTAFFS, QString());
        clickTab(sheet, 0);
        EXPECT_EQ(shownPage(sheet), rows);
        EXPECT_EQ(balloons(rows), qs({u" 1 以上の数を入力して下さい。"}));
        clickItem(sheet, IDOK);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "OK is refused as well";
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("15"));
        // Once the count is valid, OK gets as far as the question about the top margin. No lets
        // the sheet close without touching the margins.
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    EXPECT_EQ(paper->wording().PageStaffs, 15);
}

// A negative count keeps its sign in the box, so that the page refuses it with its balloon
// instead of taking the digits after the sign; a full-width count reads as its digits.
TEST_F(SettingsSheetTest, ANegativeStaffCountIsRefusedWithItsBalloon)
{
    edit([&](HWND sheet) {
        clickTab(sheet, 3);
        HWND rows = shownPage(sheet);
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("-5"));
        // The box must still show the sign before the page is asked to let go. Were it dropped,
        // the count would read 5 and pass.
        EXPECT_EQ(textOf(rows, R::IDC_PAGESTAFFS), QStringLiteral("-5"));
        clickTab(sheet, 0);
        EXPECT_EQ(shownPage(sheet), rows);
        EXPECT_EQ(balloons(rows), qs({u" 1 以上の数を入力して下さい。"}));
        clickItem(sheet, IDOK);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "OK is refused as well";
        // The full-width digits for 12 have to arrive in the paper as the plain number 12.
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("１２"));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    EXPECT_EQ(paper->wording().PageStaffs, 12);
}

TEST_F(SettingsSheetTest, SettingsTheSheetCannotPrintAreRefusedWithAMessage)
{
    edit([&](HWND sheet) {
        HWND rows = pageOf(sheet, 3);
        clickTab(sheet, 3);
        typeInto(rows, R::IDC_LEFT, QStringLiteral("99"));
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("500"));
        clickItem(sheet, IDOK);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "OK is refused";
        EXPECT_EQ(shownPage(sheet), rows);
        // Both faults are reported at once, each with its own limit. The count of 500 breaks the
        // limit of 100; the left margin of 99 would pass that one but breaks its own limit of 40.
        EXPECT_EQ(balloons(rows),
                  qs({u" 100 以下の数を入力して下さい。", u" 40 以下の数を入力して下さい。"}));
        typeInto(rows, R::IDC_LEFT, QStringLiteral("10"));
        // 40 staff and a margin of 10 lie within the limits, so the next click on a tab succeeds
        // where OK was refused before.
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("40"));
        clickTab(sheet, 0);
        HWND wording = shownPage(sheet);
        ASSERT_EQ(wording, pageOf(sheet, 0)) << "the rows page lets go once its values print";
        typeInto(wording, W::IDC_STAFFCHARS, QStringLiteral("0"));
        ward.messageAnswer = IDOK;
        clickItem(sheet, IDOK);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "a name column of no width is refused";
        // One message in all: the earlier refusal on the rows page showed balloons and raised
        // none, and this refusal comes ahead of the question about the margins.
        ASSERT_EQ(ward.messages.size(), 1u);
        EXPECT_EQ(ward.messages[0].text,
                  QStringLiteral("スタッフ名の幅は 1 から 30 までの数を入力して下さい。"));
        typeInto(wording, W::IDC_STAFFCHARS, QStringLiteral("12"));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    // The 10 typed into the box is stored as 1000, the reverse of the hundredth the box shows.
    EXPECT_EQ(paper->GetMargins().left, 1000);
    EXPECT_EQ(paper->wording().PageStaffs, 40);
    EXPECT_EQ(paper->wording().StaffChars, 12);
}

TEST_F(SettingsSheetTest, TheLowerFooterLineTypedIsKeptShownAgainAndPrinted)
{
    ward.messageAnswer = IDNO;
    edit([&](HWND sheet) {
        typeInto(pageOf(sheet, 0), W::IDC_FOOTDN, QStringLiteral("下段の注記"));
        clickItem(sheet, IDOK);
    });
    EXPECT_EQ(paper->wording().FootDnName, QStringLiteral("下段の注記"));
    // The second opening fills the page from the paper, so the text found here has gone all the
    // way through OK and back.
    edit([&](HWND sheet) {
        EXPECT_EQ(textOf(pageOf(sheet, 0), W::IDC_FOOTDN), QStringLiteral("下段の注記")) << "shown again";
        clickItem(sheet, IDCANCEL);
    });
    // On paper: the footer's lower line, under an empty upper one.
    SheetContext context;
    // The layout and the page drawn below depend on this preparation, so a failure ends the test
    // here.
    ASSERT_TRUE(paper->PreparePrinting(&context));
    const QImage page = drawPage(*paper, context, 1);
    const tarvik::SheetLayout& l = paper->layout();
    // The area starts two pixels below the footer's top and runs to the bottom of the sheet across
    // its full width. Ink in those first two pixel rows does not count.
    const QRect footer(l.left, l.footerTop() + 2, l.right - l.left, l.bottom - l.footerTop() - 2);
    EXPECT_FALSE(printtest::inkBox(page, footer).isEmpty());
}

TEST_F(SettingsSheetTest, TheDefaultFootersListTheSymbolsInUseInTwoHalves)
{
    edit([&](HWND sheet) {
        HWND wording = pageOf(sheet, 0);
        clickItem(wording, W::IDC_DEFAULT);
        // Three duties are in use, and their entries are split in order: the first stands in the
        // upper line, the last in the lower. The check that the last is missing above shows that
        // the list is divided and not repeated.
        const QString upper = textOf(wording, W::IDC_FOOTUP), lower = textOf(wording, W::IDC_FOOTDN);
        EXPECT_TRUE(upper.contains(QStringLiteral("日＝日勤　"))) << upper.toStdString();
        EXPECT_TRUE(lower.contains(QStringLiteral("休＝休み　"))) << lower.toStdString();
        EXPECT_FALSE(upper.contains(QStringLiteral("休＝")));
        // Answering Cancel keeps the sheet open, so the question can be counted inside the step;
        // the second click, answered with OK, closes it.
        ward.messageAnswer = IDCANCEL;
        clickItem(sheet, IDCANCEL);
        EXPECT_EQ(ward.messages.size(), 1u) << "the footers count as a change";
        ward.messageAnswer = IDOK;
        clickItem(sheet, IDCANCEL);
    });
}

// Builds its own ward instead of using the fixture, whose ward can be written to. The preparations
// of SetUp and TearDown are therefore repeated by hand.
TEST(SettingsSheetReadOnly, TheSheetOfAReadOnlyWardHasNoOkAndEveryPageOnlyShows)
{
    testClock();
    ReleaseCapture();
    // Declared before the paper and the script, so it outlives both.
    ReadOnlyWard ward;
    ward.duty(3, u"日勤", u"日");
    ward.staff(10, u"山田").staff(11, u"佐藤");
    ctl::registerSharedControls(&ward);
    ctl::setControlService(&ward);
    PaperPtr paper = sheet(ward);
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDOK)));
        const int pages =
            int(SendMessage(reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL)), TCM_GETITEMCOUNT));
        // An ASSERT, so the loop below doesn't run over a wrong number of pages and bury the cause
        // under later failures.
        ASSERT_EQ(pages, 6);
        for (int i = 0; i < pages; ++i) {
            SCOPED_TRACE(i);
            clickTab(sheet, i);
            ASSERT_EQ(shownPage(sheet), pageOf(sheet, i));
            vtest::expectLocked(pageOf(sheet, i), {});
        }
        clickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(paper->EditSettings(), 0);
    EXPECT_TRUE(ward.messages.empty()) << "nothing was changed to ask about";
    // The ward is local to this test, so the service must be taken back before the function ends.
    ctl::setControlService(nullptr);
}

TEST_F(SettingsSheetTest, EveryLabelShowsWholeAndThePicturesShowThePages)
{
    edit([&](HWND sheet) {
        for (int i : {0, 3}) {
            clickTab(sheet, i);
            HWND page = shownPage(sheet);
            // The text after the assertion is evaluated only when it fails, so front is not called
            // on an empty list.
            EXPECT_TRUE(clippedLabels(page).empty()) << clippedLabels(page).front().toStdString();
            const QImage shot = uitest::screenImage(sheet);
            keep(shot, QStringLiteral("roster-settings-page%1").arg(i + 1));
            // Each page is checked by a button that is enabled on it, since textPixels counts only
            // text in the enabled colour.
            const int button = i == 0 ? int(W::IDC_DEFAULT) : int(R::IDC_INSERTBLANK);
            EXPECT_GT(textPixels(shot, sheet, GetDlgItem(page, button)), 20) << "the button's text is drawn";
        }
        // The rows page: a disabled button's text is grey, not the ink of an enabled one.
        HWND rows = shownPage(sheet);
        const QImage shot = uitest::screenImage(sheet);
        EXPECT_GT(textPixels(shot, sheet, GetDlgItem(rows, R::IDC_SETBREAK)), 20);
        EXPECT_EQ(textPixels(shot, sheet, GetDlgItem(rows, R::IDC_CLEARBREAK)), 0);
        clickItem(sheet, IDCANCEL);
    });
}

// The symbols page.
using S = CoPaperSymbol;

namespace {

// Answers a reference without a check, so the duty must already have a symbol in the paper; the
// test calls RefreshSymbols before it.
CoPrtSymbol& symbolOf(CoRosterPaper& paper, int dutyId)
{
    return *static_cast<CoPrtSymbol*>(paper.symbols().GetByID(dutyId));
}

int rowOfName(HWND page, const QString& name)
{
    HWND grid = GetDlgItem(page, S::IDC_GRID);
    for (int r = 0; r < int(SendMessage(grid, GRM_GETROWCOUNT)); ++r) {
        const auto* symbol = reinterpret_cast<CoPrtSymbol*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(r)));
        // The search goes by the name the row's item holds, so after a rename only the new name
        // finds the row.
        if (symbol && symbol->Name == name)
            return r;
    }
    return -1;
}

// The colour of the screen at a point of a grid cell, inset from its corner.
COLORREF cellPixel(const QImage& shot, HWND sheet, HWND grid, int row, int column, int inset)
{
    RECT cell{};
    SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, column), reinterpret_cast<LPARAM>(&cell));
    // The point goes from the grid's client area to the screen and from there into the sheet's
    // picture. The cell must be in sight, or the pixel belongs to something else.
    POINT p{cell.left + inset, cell.top + inset};
    ClientToScreen(grid, &p);
    RECT w{};
    GetWindowRect(sheet, &w);
    return fromQRgb(shot.pixel(p.x - w.left, p.y - w.top));
}

} // namespace

TEST_F(SettingsSheetTest, ARenamedDutyKeepsItsPrintSymbolAndTheEditsGoBack)
{
    // The paper gets its symbols from the ward's duties here. The rename further down comes after
    // it, so the paper still holds the old name when the sheet opens.
    paper->RefreshSymbols();
    CoPrtSymbol& day = symbolOf(*paper, 3);
    // COLORREF keeps red in the lowest byte, so 0x00FFFF is yellow and 0x0000FF red. Neither is
    // changed on the page, and both must come back from OK as they went in.
    day.m_rgbBack = 0x00FFFF;
    day.m_rgbText = 0x0000FF;
    symbolOf(*paper, 5).SetIsUse(0);
    CoDuties* duties = nullptr;
    ward.GetDuties(&duties, 0);
    static_cast<CoDuty*>(duties->GetByID(3))->SetName(QStringLiteral("日勤Ａ"));
    edit([&](HWND sheet) {
        clickTab(sheet, 5);
        HWND page = shownPage(sheet);
        const int dayRow = rowOfName(page, QStringLiteral("日勤Ａ"));
        ASSERT_GE(dayRow, 0) << "listed under the duty's new name";
        SendMessage(GetDlgItem(page, S::IDC_GRID), GRM_SETCURROW, WPARAM(dayRow), 1);
        EXPECT_EQ(textOf(page, S::IDC_SYMBOL), QStringLiteral("日"));
        EXPECT_EQ(COLORREF(SendMessage(GetDlgItem(page, S::IDC_BACKCOLOR), CLRM_GETCOLOR)),
                  COLORREF(0x00FFFF));
        EXPECT_EQ(IsDlgButtonChecked(page, S::IDC_FILLCELL), BST_CHECKED);
        // The preview fills the whole cell with the background colour.
        HWND grid = GetDlgItem(page, S::IDC_GRID);
        QImage shot = uitest::screenImage(sheet);
        keep(shot, QStringLiteral("roster-settings-symbols"));
        // Two pixels inside the corner there is no text in the way, so the pixel tells a filled
        // cell from one where the colour only surrounds the text.
        EXPECT_EQ(cellPixel(shot, sheet, grid, dayRow, 1, 2), COLORREF(0x00FFFF));
        EXPECT_TRUE(clippedLabels(page).empty()) << clippedLabels(page).front().toStdString();

        typeInto(page, S::IDC_SYMBOL, QStringLiteral("D"));
        clickItem(page, S::IDC_FRAMETEXT);
        // Framed: the colour stays round the text, the cell's corner shows the grid's own.
        shot = uitest::screenImage(sheet);
        // The picture has to be taken anew after the click; the first one still shows the filled
        // cell.
        EXPECT_NE(cellPixel(shot, sheet, grid, dayRow, 1, 2), COLORREF(0x00FFFF));

        // A symbol not in use can't be edited.
        SendMessage(grid, GRM_SETCURROW, WPARAM(rowOfName(page, QStringLiteral("休み"))), 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, S::IDC_SYMBOL)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, S::IDC_FRAMETEXT)));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    // The symbol is looked up again, so the check does not depend on the earlier reference still
    // being the paper's item once OK has written the edits back.
    const auto* kept = static_cast<const CoPrtSymbol*>(paper->symbols().GetByID(3));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Symbol, QStringLiteral("D"));
    EXPECT_EQ(kept->SymType, CoPrtSymbol::FrameText);
    EXPECT_EQ(kept->m_rgbBack, COLORREF(0x00FFFF));
    EXPECT_EQ(kept->m_rgbText, COLORREF(0x0000FF));
}

TEST_F(SettingsSheetTest, ANewSealIsNamedAtOnceAndTheSideGoesBack)
{
    using N = CoPaperNatuin;
    edit([&](HWND sheet) {
        clickTab(sheet, 4);
        HWND page = shownPage(sheet);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, N::IDC_NAME))) << "no seal yet";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, N::IDC_DELETE)));
        EXPECT_EQ(IsDlgButtonChecked(page, N::IDC_TOPRIGHT), BST_CHECKED);
        clickItem(page, N::IDC_ADD);
        HWND grid = GetDlgItem(page, N::IDC_GRID);
        ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1);
        EXPECT_EQ(textOf(page, N::IDC_NAME), QStringLiteral("新しい捺印"));
        EXPECT_EQ(GetFocus(), GetDlgItem(page, N::IDC_NAME));
        // The text is typed without a click or a selection. That it replaces the proposed name
        // entirely shows that adding a seal leaves the name field focused and its content
        // selected.
        uitest::typeText(QStringLiteral("師長"));
        clickItem(page, N::IDC_ADD);
        // The second seal is current once added, so deleting removes it and leaves the first,
        // whose name is checked after OK.
        clickItem(page, N::IDC_DELETE);
        EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1);
        clickItem(page, N::IDC_TOPLEFT);
        EXPECT_TRUE(clippedLabels(page).empty()) << clippedLabels(page).front().toStdString();
        keep(uitest::screenImage(sheet), QStringLiteral("roster-settings-seals"));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    ASSERT_EQ(paper->seals().GetCount(), 1);
    EXPECT_EQ(static_cast<const CoPrtSeal*>(paper->seals().GetItem(0))->Name, QStringLiteral("師長"));
    // The sheet opened with top right checked; choosing top left is stored as 1.
    EXPECT_EQ(paper->wording().SealPos, 1);
}

TEST_F(SettingsSheetTest, ARowKeepsItsBreakAndBlankRowThroughANewName)
{
    // Puts a row straight into the paper, as an earlier use of the sheet would have left it. An
    // empty name makes the row a blank one.
    auto addRow = [&](int id, const QString& name, int nextPage) {
        CoItem* item = nullptr;
        paper->rows().AddNew(&item);
        auto* row = static_cast<CoPrtStaff*>(item);
        row->SetID(id);
        row->Name = name;
        row->IsBlank = name.isEmpty() ? 1 : 0;
        row->NextPage = nextPage;
    };
    addRow(10, QStringLiteral("山田"), 0);
    addRow(11, QStringLiteral("旧姓"), 1); // 佐藤 under the name she had
    addRow(0, QString(), 0);
    addRow(12, QStringLiteral("鈴木"), 0);
    edit([&](HWND sheet) {
        clickTab(sheet, 3);
        // Rows are matched by id: number 11 keeps its break and the blank row behind it while
        // taking the ward's present name. Number 30 was not among the saved rows and appears at
        // its place in the ward's order. The break puts the last three rows on page 2.
        EXPECT_EQ(gridRows(shownPage(sheet)), qs({u"山田|1", u"来月|1", u"佐藤| 2*", u"|2", u"鈴木|2"}));
        clickItem(sheet, IDCANCEL);
    });
}

// The sum pages.
using U = CoPrtSumsPage;

namespace {

void clickCell(HWND page, int gridId, int row, int column)
{
    HWND grid = GetDlgItem(page, gridId);
    RECT cell{};
    // The row is made current first and its rectangle asked for afterwards, so that any scrolling
    // this causes is already in the coordinates.
    SendMessage(grid, GRM_SETCURROW, WPARAM(row), 1);
    SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, column), reinterpret_cast<LPARAM>(&cell));
    uitest::click(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

// Takes the page and finds the duty list itself; -1 stands for a duty that is not listed.
int dutyRow(HWND page, int dutyId)
{
    HWND grid = GetDlgItem(page, U::IDC_DUTIES);
    for (int r = 0; r < int(SendMessage(grid, GRM_GETROWCOUNT)); ++r) {
        const auto* duty = reinterpret_cast<CoItem*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(r)));
        if (duty && duty->GetID() == dutyId)
            return r;
    }
    return -1;
}

} // namespace

TEST_F(SettingsSheetTest, AStaffSumIsNamedAfterItsOnlyDutyAndItsTimeBoxesAddUp)
{
    addSum(paper->daySums(), QStringLiteral("日勤数"), {3});
    // One day sum is in use and one is not, so the box of names shows whether the page leaves out
    // the unused one.
    addSum(paper->daySums(), QStringLiteral("休止中"), {4}).SetIsUse(0);
    edit([&](HWND sheet) {
        clickTab(sheet, 2);
        HWND page = shownPage(sheet);
        EXPECT_EQ(textOf(page, U::IDC_TITLE), QStringLiteral("横計の設定"));
        EXPECT_EQ(IsDlgButtonChecked(page, U::IDC_USE), UINT(BST_INDETERMINATE)) << "no item yet";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, U::IDC_NAME)));
        EXPECT_EQ(comboEntries(page, U::IDC_SUMITEM_STAFF), qs({u"日勤数"})) << "only the day sums in use";
        clickItem(page, U::IDC_ADD);
        // The new sum exists only in the sheet's copy while it is open. The paper gets it with OK,
        // where the count is checked as 1.
        ASSERT_EQ(paper->staffSums().GetCount(), 0) << "the sheet works on copies";
        EXPECT_EQ(GetFocus(), GetDlgItem(page, U::IDC_NAME));

        clickCell(page, U::IDC_DUTIES, dutyRow(page, 4), 0);
        EXPECT_EQ(textOf(page, U::IDC_NAME), QStringLiteral("夜勤")) << "named after its one duty";
        clickCell(page, U::IDC_DUTIES, dutyRow(page, 5), 0);
        EXPECT_EQ(textOf(page, U::IDC_NAME), QStringLiteral("夜勤")) << "a second duty leaves the name";
        // This second click on the same duty takes its tick away. Duty 5 is then the only one, and
        // since the name so far came from a duty, it changes with it.
        clickCell(page, U::IDC_DUTIES, dutyRow(page, 4), 0);
        EXPECT_EQ(textOf(page, U::IDC_NAME), QStringLiteral("休み")) << "a name a duty gave follows the duty";
        // A typed name stays whatever one duty is ticked.
        typeInto(page, U::IDC_NAME, QStringLiteral("夜の計"));
        clickCell(page, U::IDC_DUTIES, dutyRow(page, 4), 0);
        // Duty 4 was ticked again just above, so this leaves it as the only one. Here a name given
        // by a duty would change, but a typed one must not.
        clickCell(page, U::IDC_DUTIES, dutyRow(page, 5), 0);
        EXPECT_EQ(textOf(page, U::IDC_NAME), QStringLiteral("夜の計"));
        // Ticks duty 5 once more, so the sum ends with duties 4 and 5, as checked after OK.
        clickCell(page, U::IDC_DUTIES, dutyRow(page, 5), 0);
        EXPECT_EQ(textOf(page, U::IDC_NAME), QStringLiteral("夜の計"));

        clickItem(page, U::IDC_TIME);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, U::IDC_MINUTES)));
        clickItem(page, U::IDC_MINUTES);
        // Switching the time off disables the box for minutes but keeps its tick. Switching it on
        // again below therefore brings the earlier choice back, and the stored Time includes it.
        clickItem(page, U::IDC_TIME);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, U::IDC_MINUTES)));
        EXPECT_EQ(IsDlgButtonChecked(page, U::IDC_MINUTES), UINT(BST_CHECKED)) << "disabled, not cleared";
        clickItem(page, U::IDC_TIME);
        HWND combo = GetDlgItem(page, U::IDC_SUMITEM_STAFF);
        SetFocus(combo);
        uitest::typeText(QStringLiteral("ない名"));
        EXPECT_TRUE(clippedLabels(page).empty()) << clippedLabels(page).front().toStdString();
        keep(uitest::screenImage(sheet), QStringLiteral("roster-settings-staffsums"));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    ASSERT_EQ(paper->staffSums().GetCount(), 1);
    const CoPrtStaffSum& sum = *paper->staffSums().at(0);
    EXPECT_EQ(sum.Name, QStringLiteral("夜の計"));
    EXPECT_EQ(sum.Duty, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(sum.Time, 11);
    EXPECT_EQ(sum.SumItem, QStringLiteral("ない名")) << "a name that matches nothing is kept";
}

TEST_F(SettingsSheetTest, AddingADaySumChangesTheRowsPageAtOnce)
{
    edit([&](HWND sheet) {
        // The rows page is read by its handle while the sums page shows, so the new counts must
        // arrive without the user turning to it.
        HWND rows = pageOf(sheet, 3);
        clickTab(sheet, 1);
        HWND page = shownPage(sheet);
        EXPECT_EQ(textOf(page, U::IDC_TITLE), QStringLiteral("縦計の設定"));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, U::IDC_TIME))) << "day sums add up no time";
        EXPECT_TRUE(GetDlgItem(page, U::IDC_SUMITEM_DAY));
        clickItem(page, U::IDC_ADD);
        EXPECT_EQ(textOf(rows, R::IDC_DAYSUMS), QStringLiteral("1"));
        // The rows of a page are the staff and the day sums together: 20 + 1 = 21, and 20 again
        // once the sum is deleted.
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("21"));
        clickItem(page, U::IDC_DELETE);
        EXPECT_EQ(textOf(rows, R::IDC_DAYSUMS), QStringLiteral("0"));
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("20"));
        // The page was worked on, so Cancel may ask; OK agrees to drop the changes and the sheet
        // closes.
        ward.messageAnswer = IDOK;
        clickItem(sheet, IDCANCEL);
    });
}

TEST_F(SettingsSheetTest, TheGroupsToShowAreTheMarkedSetsInRowOrder)
{
    // Set 5 is created first, but set 2 is listed ahead of it. That difference lets the test tell
    // row order from the order of creation.
    ward.groupSet(5, u"チーム", {{1, u"A"}}).groupSet(2, u"職種", {{1, u"看護師"}}, true);
    paper->wording().PrtGroup = {5};
    edit([&](HWND sheet) {
        HWND page = pageOf(sheet, 0);
        HWND grid = GetDlgItem(page, W::IDC_GROUPS);
        ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 2);
        // The common sets first.
        CoGridNotify nm;
        // Asks the page for the text of row 0, column 1, with the same notification gridRows uses.
        // A result above 0xFFFF is a pointer to text, so that is asserted before it is read.
        nm.hdr = {grid, UINT_PTR(W::IDC_GROUPS), GRN_GETCELLVALUE};
        nm.Row = 0;
        nm.Column = 1;
        SendMessage(page, WM_NOTIFY, WPARAM(W::IDC_GROUPS), reinterpret_cast<LPARAM>(&nm));
        ASSERT_GT(nm.Result, 0xFFFF);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result)), QStringLiteral("職種"));
        EXPECT_EQ(SendMessage(grid, GRM_GETMARK, 0), 0);
        EXPECT_EQ(SendMessage(grid, GRM_GETMARK, 1), 1);
        // Ticks the set in row 0 in addition to the one already marked in row 1. The paper then
        // holds 2 before 5, following the rows and not the order of the clicks.
        clickCell(page, W::IDC_GROUPS, 0, 0);
        EXPECT_TRUE(clippedLabels(page).empty()) << clippedLabels(page).front().toStdString();
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    EXPECT_EQ(paper->wording().PrtGroup, (std::vector<std::int32_t>{2, 5}));
}

TEST_F(SettingsSheetTest, EachStaffSettingExceptsTheUnmarkedStaff)
{
    addSum(paper->staffSums(), QStringLiteral("日勤"), {3});
    edit([&](HWND sheet) {
        clickTab(sheet, 2);
        HWND page = shownPage(sheet);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, U::IDC_ALLOUT))) << "every staff member counts";
        clickItem(page, U::IDC_EACHSTAFF);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, U::IDC_ALLOUT)));
        // Takes the mark from every staff member. The click on row 2 then gives it back to id 11,
        // so the exceptions are the other three in row order: 10, 30 and 12.
        clickItem(page, U::IDC_ALLOUT);
        clickCell(page, U::IDC_STAFF, 2, 0); // 佐藤 counts again
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
    });
    const CoPrtStaffSum& sum = *paper->staffSums().at(0);
    EXPECT_EQ(sum.ALLSTAFF, 0);
    EXPECT_EQ(sum.Except, (std::vector<std::int32_t>{10, 30, 12}));
}

namespace {

// Records each request for help instead of opening anything, so the test can compare the three
// values the sheet passes on.
class HelpWard : public SheetWard
{
  public:
    std::vector<std::tuple<int, int, int>> helps;
    LRESULT ShowHelp(int kind, int control, int context) override
    {
        helps.emplace_back(kind, control, context);
        return 1;
    }
};

} // namespace

TEST(SettingsSheetHelp, HelpNamesThePaperAndItsTopic)
{
    testClock();
    ReleaseCapture();
    HelpWard ward;
    ward.staff(10, u"山田");
    ctl::registerSharedControls(&ward);
    ctl::setControlService(&ward);
    PaperPtr paper = sheet(ward);
    // The id is set so that it can be recognised as the second value of the request, next to the
    // kind of help and the topic 104.
    paper->SetID(7);
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        HWND help = GetDlgItem(sheet, IDHELP);
        ASSERT_TRUE(help);
        EXPECT_TRUE(IsWindowEnabled(help));
        clickItem(sheet, IDHELP);
        // Nothing was changed, so Cancel closes the sheet without a question and no answer has to
        // be prepared.
        clickItem(sheet, IDCANCEL);
    });
    paper->EditSettings();
    ASSERT_EQ(ward.helps.size(), 1u);
    EXPECT_EQ(ward.helps[0], std::make_tuple(int(HCK_PAPER), 7, 104));
    ctl::setControlService(nullptr);
}

} // namespace settingssheettest
