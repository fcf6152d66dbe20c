// Which staff the roster sheet lists, in its settings and on paper, for a ward that follows the
// staff histories and for one whose staff order is kept by hand; what a sheet without rows
// tells; and the pages the rows page numbers its list with against the pages the sheet prints.
#include "core/controls/ControlRegistry.h"
#include "core/model/CoStaff.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "plugins/papers/tests/SettingsScript.h"
#include "plugins/papers/tests/SheetFixture.h"
#include "testing/UiScript.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sheetrowstest {

using namespace sheettest;
using R = CoPaperGyou;

namespace {

constexpr int kDay = 3;
constexpr int kOtherWard = 99;
constexpr int kRowsPage = 3;

void moveToOtherWard(SheetWard& ward, int staffId)
{
    auto* staff = static_cast<CoStaff*>(ward.GetStaff(ward.GetStaffPosition(staffId)));
    static_cast<CoStaffHistory*>(staff->GetItem(0))->SetSection(kOtherWard);
}

std::vector<QString> rowNames(const CoRosterPaper& paper)
{
    std::vector<QString> names;
    for (int i = 0; i < paper.rows().GetCount(); ++i)
        names.push_back(paper.rows().at(i)->Name);
    return names;
}

class SheetRowsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        ctl::setControlService(&ward);
        ward.duty(kDay, u"日勤", u"日");
    }
    void TearDown() override { ctl::setControlService(nullptr); }

    // Runs the settings with `step` on the rows page, then OK.
    void onRowsPage(const std::function<void(HWND rows)>& step)
    {
        uitest::ModalScript script;
        script.then([&](HWND sheet) {
            clickTab(sheet, kRowsPage);
            step(shownPage(sheet));
            clickItem(sheet, IDOK);
        });
        EXPECT_EQ(paper->EditSettings(), 1);
        EXPECT_EQ(script.dialogsSeen(), 1);
    }

    SheetWard ward;
    PaperPtr paper = sheet(ward);
    SheetContext context;
};

} // namespace

struct WardRowsCase
{
    const char* what;
    BOOL followsHistories;
    std::vector<int> fromOtherWards; // staff whose history names another ward
    std::vector<QString> rows;
};

class WardRows : public SheetRowsTest, public ::testing::WithParamInterface<WardRowsCase>
{
};

// The rows page lists them, the sheet prints them with their sums.
TEST_P(WardRows, TheRowsAreTheStaffTheWardLists)
{
    const WardRowsCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ward.section().SetIsNormal(c.followsHistories);
    ward.staff(10, u"青木").staff(11, u"井上").blankLine().staff(12, u"上田");
    for (const int id : c.fromOtherWards)
        moveToOtherWard(ward, id);
    for (const int id : {10, 11, 12})
        ward.plan(ward.periodDay(0), id, kDay).plan(ward.periodDay(1), id, kDay);
    addSum(paper->staffSums(), QStringLiteral("日勤"), {kDay}).SetIsUse(1);

    std::vector<QString> listed;
    onRowsPage([&](HWND rows) { listed = gridRows(rows); });
    std::vector<QString> expectedList;
    for (const QString& name : c.rows)
        expectedList.push_back(name + QStringLiteral("|1"));
    EXPECT_EQ(listed, expectedList);

    uitest::ModalScript noDialog; // a sheet with rows prints without its settings
    ASSERT_EQ(paper->PreparePrinting(&context), 1);
    EXPECT_EQ(rowNames(*paper), c.rows);
    std::vector<QString> sums;
    for (const auto& entry : paper->StaffSumEntries(0, true))
        if (entry.half == CoRosterPaper::Half::Upper)
            sums.push_back(entry.text);
    EXPECT_EQ(sums, std::vector<QString>(c.rows.size(), QStringLiteral("2")))
        << "each row counts its two days";
    EXPECT_TRUE(ward.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Wards, WardRows,
    ::testing::Values(
        WardRowsCase{"a ward of histories lists its own staff", 1, {11}, qs({u"青木", u"上田"})},
        WardRowsCase{"a ward kept by hand lists its order, whatever ward the staff came from",
                     0,
                     {10, 11, 12},
                     qs({u"青木", u"井上", u"上田"})},
        WardRowsCase{
            "a ward kept by hand lists its own staff too", 0, {11}, qs({u"青木", u"井上", u"上田"})}),
    [](const auto& info) { return std::to_string(info.index); });

struct NoRowsCase
{
    const char* what;
    BOOL followsHistories;
    QString reason;
};

class NoRows : public SheetRowsTest, public ::testing::WithParamInterface<NoRowsCase>
{
};

// The job stops with a message that says why, before any dialog, once, for print and preview
// alike; the settings would show an empty list.
TEST_P(NoRows, ASheetWithoutRowsSaysWhyAndPrintsNothing)
{
    const NoRowsCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ward.section().SetIsNormal(c.followsHistories);
    if (c.followsHistories) {
        ward.staff(10, u"青木");
        moveToOtherWard(ward, 10);
    }
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        ward.messages.clear();
        context.preview = preview;
        uitest::ModalScript noDialog;
        EXPECT_EQ(paper->PreparePrinting(&context), 0);
        ASSERT_EQ(ward.messages.size(), 1u) << "told once";
        EXPECT_EQ(ward.messages[0].text,
                  QStringLiteral("予実勤務表に印刷するスタッフがいません。\n") + c.reason);
        EXPECT_EQ(ward.messages[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        clickTab(sheet, kRowsPage);
        EXPECT_TRUE(gridRows(shownPage(sheet)).empty());
        clickItem(sheet, IDCANCEL);
    });
    paper->EditSettings();
    EXPECT_EQ(script.dialogsSeen(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Wards, NoRows,
    ::testing::Values(NoRowsCase{"a ward of histories whose staff belong elsewhere", 1,
                                 QStringLiteral("この期間にこの病棟に所属するスタッフがいません。")},
                      NoRowsCase{"a ward kept by hand with no staff yet", 0,
                                 QStringLiteral("この病棟の勤務表にスタッフがいません。\n"
                                                "「編集」の「スタッフの追加」でスタッフを加えてください。")}),
    [](const auto& info) { return std::to_string(info.index); });

struct PagingCase
{
    const char* what;
    int staff;
    int pageStaffs;
    int daySums;
    bool fourWeeks;
    std::vector<int> breaks; // rows given a page break on the rows page
    int pages;
};

class Paging : public SheetRowsTest, public ::testing::WithParamInterface<PagingCase>
{
};

// The page the list shows for each row is the page the sheet prints it on.
TEST_P(Paging, TheListNumbersThePagesAsTheSheetPrintsThem)
{
    const PagingCase& c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.fourWeeks) {
        ward.section().SetRange(CoSection::RangeFourWeeks);
        ward.section().SetFourWeekStart(CoDate(2024, 5, 1).Pack());
    }
    for (int i = 0; i < c.staff; ++i)
        ward.staff(100 + i, QStringLiteral("職員%1").arg(i + 1));
    for (int i = 0; i < c.daySums; ++i)
        addSum(paper->daySums(), QStringLiteral("縦計%1").arg(i + 1), {kDay}).SetIsUse(1);

    std::vector<QString> listed;
    onRowsPage([&](HWND rows) {
        typeInto(rows, R::IDC_PAGESTAFFS, QString::number(c.pageStaffs));
        for (const int row : c.breaks) {
            selectRow(rows, row);
            clickItem(rows, R::IDC_SETBREAK);
        }
        listed = gridRows(rows);
    });
    ASSERT_EQ(int(listed.size()), c.staff);
    std::vector<int> listPages;
    for (const QString& row : listed)
        listPages.push_back(row.section(u'|', 1).remove(u'*').trimmed().toInt());

    uitest::ModalScript noDialog;
    ASSERT_EQ(paper->PreparePrinting(&context), 1);
    EXPECT_EQ(context.GetMaxPage(), c.pages);
    std::vector<int> printedPages(size_t(c.staff), 0);
    for (int page = 0; page < context.GetMaxPage(); ++page)
        for (const int row : paper->PageRows(page))
            printedPages[size_t(row)] = page + 1;
    EXPECT_EQ(listPages, printedPages);
    // The last page carries the day sums under its rows, and its picture shows them.
    const QImage last = drawPage(*paper, context, c.pages);
    EXPECT_FALSE(last.isNull());
    EXPECT_EQ(int(paper->DaySumEntries().size()) > 0, c.daySums > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Paging,
    ::testing::Values(
        PagingCase{"the sample ward's 30 staff, 20 a page", 30, 20, 0, false, {}, 2},
        PagingCase{"three day sums take no staff places", 25, 20, 3, false, {}, 2},
        PagingCase{"a four-week ward with a day sum", 30, 12, 1, true, {}, 3},
        PagingCase{"page breaks, one where a full page breaks anyway", 23, 10, 2, false, {4, 14}, 3},
        PagingCase{"a break on the first row leaves the first page empty", 5, 20, 1, false, {0}, 2}),
    [](const auto& info) { return std::to_string(info.index); });

// The wheel over the rows page's list scrolls it while the focus stands in a field.
TEST_F(SheetRowsTest, TheWheelOverTheListScrollsItWhereverTheFocusIs)
{
    for (int i = 0; i < 40; ++i)
        ward.staff(100 + i, QStringLiteral("職員%1").arg(i + 1));
    onRowsPage([&](HWND rows) {
        HWND grid = GetDlgItem(rows, R::IDC_ROWS);
        HWND count = GetDlgItem(rows, R::IDC_PAGESTAFFS);
        SetFocus(count);
        ASSERT_EQ(SendMessage(grid, GRM_GETTOPROW), 0);
        uitest::wheel(grid, 30, 60, -WHEEL_DELTA);
        EXPECT_EQ(SendMessage(grid, GRM_GETTOPROW), 1);
        uitest::wheel(grid, 30, 60, WHEEL_DELTA);
        EXPECT_EQ(SendMessage(grid, GRM_GETTOPROW), 0);
        uitest::wheel(count, 3, 3, -WHEEL_DELTA);
        EXPECT_EQ(SendMessage(grid, GRM_GETTOPROW), 0) << "the list stays when the cursor is not on it";
        EXPECT_EQ(GetFocus(), count);
    });
}

// Long names that start alike read apart in the list: the names take the list's width, the page
// column staying in sight, and a name longer still shows once its column's border is dragged.
TEST_F(SheetRowsTest, LongNamesThatStartAlikeReadApartInTheList)
{
    const char16_t* alike[] = {u"勅使河原 千代美恵子", u"勅使河原 千代美佐子"};
    const char16_t* longer = u"勅使河原 左衛門三郎太郎兵衛之助佐衛門丸";
    ward.staff(10, alike[0]).staff(11, alike[1]).staff(12, longer);
    paper->wording().StaffChars = 20; // the sheet prints the longest name readable
    onRowsPage([&](HWND rows) {
        HWND grid = GetDlgItem(rows, R::IDC_ROWS);
        const auto cell = [&](int row, int column) {
            RECT r{};
            SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, column), reinterpret_cast<LPARAM>(&r));
            return r;
        };
        // What a name needs: its text after the indent of a left-aligned cell.
        const auto needs = [&](const char16_t* name) {
            return int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(name))) + 5;
        };
        RECT client{};
        GetClientRect(grid, &client);
        const RECT name = cell(0, 0);
        EXPECT_LE(cell(0, 1).right, client.right) << "the page column stays in sight";
        for (const char16_t* n : alike)
            EXPECT_GE(name.right - name.left, needs(n)) << QString::fromUtf16(n).toStdString();
        ASSERT_LT(name.right - name.left, needs(longer));
        const int y = name.top / 2; // the header
        uitest::mouseDown(grid, name.right, y);
        uitest::mouseMove(grid, name.left + needs(longer) + 2, y);
        uitest::mouseUp(grid, name.left + needs(longer) + 2, y);
        EXPECT_GE(cell(2, 0).right - cell(2, 0).left, needs(longer)) << "the border dragged";
    });
}

struct ReadableCase
{
    const char* what;
    int top, bottom; // margins in millimetres
    int pageStaffs;
    int daySums;
    bool refused;
};

class Readable : public SheetRowsTest, public ::testing::WithParamInterface<ReadableCase>
{
};

// Settings whose rows would print too low to read keep the rows page open with a balloon at the
// staff count that names the most staff a page whose rows can be read; others are taken.
TEST_P(Readable, RowsTooLowToReadAreRefusedAtTheStaffCount)
{
    const ReadableCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ward.staff(10, u"青木");
    for (int i = 0; i < c.daySums; ++i)
        addSum(paper->daySums(), QStringLiteral("縦計%1").arg(i + 1), {kDay}).SetIsUse(1);
    ward.messageAnswer = IDOK; // Cancel after changes drops them
    int most = 0;
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        clickTab(sheet, kRowsPage);
        HWND rows = shownPage(sheet);
        typeInto(rows, R::IDC_TOP, QString::number(c.top));
        typeInto(rows, R::IDC_BOTTOM, QString::number(c.bottom));
        typeInto(rows, R::IDC_PAGESTAFFS, QString::number(c.pageStaffs));
        clickItem(sheet, IDOK);
        if (!c.refused) {
            EXPECT_TRUE(dialogEnded(sheet));
            return;
        }
        EXPECT_FALSE(dialogEnded(sheet)) << "the sheet stays open";
        EXPECT_EQ(shownPage(sheet), rows);
        const std::vector<QString> shown = balloons(rows);
        ASSERT_EQ(shown.size(), 1u);
        const QString advice = shown[0].section(u'\n', 1);
        most = advice.section(u' ', 1, 1).toInt();
        // Margins at the 5 mm the settings keep cannot be made smaller.
        EXPECT_EQ(
            shown[0],
            QStringLiteral(" 行の高さが 5 mm より低くなり、読めません。\n") +
                (std::max(c.top, c.bottom) > 5
                     ? QStringLiteral("ページ内のスタッフ数を %1 以下にするか、上下の余白を減らして下さい。")
                     : QStringLiteral("ページ内のスタッフ数を %1 以下にして下さい。"))
                    .arg(most));
        EXPECT_GT(most, 0);
        EXPECT_LT(most, c.pageStaffs);
        // The advice holds: one more is refused, the count named is taken.
        typeInto(rows, R::IDC_PAGESTAFFS, QString::number(most + 1));
        clickItem(sheet, IDOK);
        EXPECT_FALSE(dialogEnded(sheet));
        typeInto(rows, R::IDC_PAGESTAFFS, QString::number(most));
        clickItem(sheet, IDOK);
        EXPECT_TRUE(dialogEnded(sheet));
    });
    EXPECT_EQ(paper->EditSettings(), 1);
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_EQ(paper->wording().PageStaffs, c.refused ? most : c.pageStaffs);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Readable,
    ::testing::Values(ReadableCase{"40 mm margins and 99 staff a page", 40, 40, 99, 0, true},
                      ReadableCase{"99 staff a page on narrow margins", 5, 5, 99, 0, true},
                      ReadableCase{"99 staff a page, the bottom margin wider", 5, 10, 99, 0, true},
                      ReadableCase{"83 staff and three day sums, once taken", 5, 5, 83, 3, true},
                      ReadableCase{"the usual 20 staff", 10, 10, 20, 0, false},
                      ReadableCase{"40 staff and three day sums", 5, 5, 40, 3, false}),
    [](const auto& info) { return std::to_string(info.index); });

// The list numbers its pages only for a staff count the page takes: for a count refused it shows
// the pages of the count in force, while the rows a page are those of the count typed, which OK
// checks (none for a count that is no count of staff).
TEST_F(SheetRowsTest, ThePageListFollowsOnlyAStaffCountThePageTakes)
{
    for (int i = 0; i < 12; ++i)
        ward.staff(100 + i, QStringLiteral("職員%1").arg(i + 1));
    addSum(paper->daySums(), QStringLiteral("縦計"), {kDay}).SetIsUse(1);
    ward.messageAnswer = IDOK;
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        clickTab(sheet, kRowsPage);
        HWND rows = shownPage(sheet);
        const std::vector<QString> inForce = gridRows(rows);
        ASSERT_EQ(inForce.size(), 12u);
        EXPECT_EQ(inForce[11], QStringLiteral("職員12|1")) << "20 a page";
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("5"));
        EXPECT_EQ(gridRows(rows)[5], QStringLiteral("職員6|2"));
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("6"));
        struct Refused
        {
            const char* what;
            QString typed;
            QString pageRows;
        };
        for (const Refused& r :
             {Refused{"no staff", QStringLiteral("0"), QString()},
              Refused{"a negative count", QStringLiteral("-5"), QString()},
              Refused{"an empty field", QString(), QString()},
              Refused{"more than a page takes", QStringLiteral("101"), QStringLiteral("102")},
              Refused{"rows too low to read", QStringLiteral("100"), QStringLiteral("101")}}) {
            SCOPED_TRACE(r.what);
            typeInto(rows, R::IDC_PAGESTAFFS, r.typed);
            EXPECT_EQ(gridRows(rows), inForce);
            EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), r.pageRows);
            EXPECT_TRUE(balloons(rows).empty()) << "the balloon waits for the user to leave";
        }
        typeInto(rows, R::IDC_PAGESTAFFS, QStringLiteral("6"));
        EXPECT_EQ(gridRows(rows)[5], QStringLiteral("職員6|1"));
        EXPECT_EQ(textOf(rows, R::IDC_PAGEROWS), QStringLiteral("7"));
        clickItem(sheet, IDCANCEL);
    });
    paper->EditSettings();
    EXPECT_EQ(script.dialogsSeen(), 1);
}

} // namespace sheetrowstest
