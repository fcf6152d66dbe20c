// What the sheet's refusals say and where following them leads: a ward opened afresh is measured
// on its own printer by the settings and the job alike; sizes are told as font sizes, cut and
// never rounded up to the limit; a footer set too small is refused; the name width advised prints
// names and symbols alike, and a name no width prints is advised what widens its column; symbols
// that only actual duties print are measured; a symbol taller than its half of a row is set
// smaller to stay in it; and the paper is turned from the sheet itself, its edits kept.
#include "plugins/papers/tests/ReadableFixture.h"
#include "testing/ModelFiles.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sheetadvicetest {

namespace {

using namespace sheettest;
using W = CoPaperMongen;
using R = CoPaperGyou;

// A long name; names of other lengths are taken from its start.
const QString kLongName = QStringLiteral("勅使河原千代美恵子寿限無寿限無五劫");
const QString kNoWidth = QStringLiteral("スタッフ名の幅をどれにしても");
const QString kInSheet = QStringLiteral("「行・頁・余白」の「プリンタの設定...」");
const QString kInMenu = QStringLiteral("ファイル > プリンタの設定");

// What a refusal found: the text and the size it measured, or the staff count it advises.
QString finding(const QString& text)
{
    const auto size =
        QRegularExpression(QStringLiteral("(「[^」]*」|フッター.段)の文字サイズが [0-9.]+ mm")).match(text);
    if (size.hasMatch())
        return size.captured(0);
    const std::optional<int> staffs = advisedStaffs(text);
    return staffs ? QStringLiteral("%1 以下").arg(*staffs) : QString();
}

// The name width a refusal advises: "スタッフ名の幅 N を M 以上"; nothing when it names none.
std::optional<int> advisedWidth(const QString& text)
{
    const auto match = QRegularExpression(QStringLiteral("スタッフ名の幅 \\d+ を (\\d+) 以上")).match(text);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

class SheetAdviceTest : public ReadableSheetTest
{
  protected:
    // The paper written to the ward's papers file and read back as opening the ward reads it,
    // before the ward counts as open.
    void reopen()
    {
        vtest::TempFolder folder;
        const QString file = QStringLiteral("Papers.xml");
        constexpr std::int32_t kKind = 0x10099;
        ASSERT_EQ(vtest::storeObject(*paper, folder.path(), file, kKind, u"Paper"), 1);
        ward.open = false;
        paper = sheet(ward);
        ASSERT_EQ(vtest::loadObject(*paper, folder.path(), file, kKind, u"Paper"), 1);
        ward.open = true;
    }
    void planDays(int duty, int staffId = 10)
    {
        for (int d = 0; d < 3; ++d)
            ward.plan(ward.periodDay(d), staffId, duty);
    }
    void addStaffSums(int count)
    {
        for (int i = 0; i < count; ++i)
            addSum(paper->staffSums(), QStringLiteral("計%1").arg(i + 1), {kDay}).SetIsUse(1);
    }
    // The only refusal a print job gave; empty when it printed.
    QString printRefusal()
    {
        std::vector<QString> told;
        const bool printed = prints(false, &told);
        EXPECT_EQ(told.size(), printed ? 0u : 1u);
        return told.empty() ? QString() : told[0];
    }
};

} // namespace

// The papers are read while the ward opens, before its printer is known: the settings measure
// on the printer the ward's jobs print on, as the job does, whatever page the user worked on.
TEST_F(SheetAdviceTest, AfterTheWardOpensTheSettingsMeasureOnThePrinterItsJobsUse)
{
    struct Case
    {
        const char* what;
        short orientation;
        const char* paperName;
        int daySums;
        int pageStaffs;
        std::function<void(HWND sheet)> work;
    };
    const Case cases[] = {
        {"40 staff with three day sums on A4 on its side", DMORIENT_LANDSCAPE, "A4", 3, 40,
         [](HWND sheet) {
             clickTab(sheet, kRowsPage);
             typeInto(shownPage(sheet), R::IDC_PAGESTAFFS, QStringLiteral("40"));
         }},
        {"A5 upright, only the wording page touched", DMORIENT_PORTRAIT, "A5", 0, 20,
         [](HWND sheet) { typeInto(shownPage(sheet), W::IDC_TITLE, QStringLiteral("勤務表")); }},
    };
    planDays(kDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper = sheet(ward);
        setUpPrinter(c.orientation, QString::fromLatin1(c.paperName));
        addDaySums(c.daySums);
        paper->wording().PageStaffs = c.pageStaffs;
        reopen();
        const std::vector<QString> shown = confirm(c.work);
        ASSERT_EQ(shown.size(), 1u) << "the settings took what the ward's printer cannot print";
        const QString told = printRefusal();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_FALSE(finding(told).isEmpty()) << told.toStdString();
        EXPECT_EQ(finding(shown[0]), finding(told)) << shown[0].toStdString() << "\n" << told.toStdString();
    }
}

// A size is the font's, told with one decimal cut: 4.98 mm is never "5.0 mm" beside a 5 mm limit.
TEST(SheetRefusals, TellTheFontSizeMeasuredCutNotRoundedUpToTheLimit)
{
    struct Case
    {
        const char* what;
        std::function<void(tarvik::RowFit&)> make;
        const char16_t* said;
        bool inBalloon; // the rows page's balloon says it too
    };
    const Case cases[] = {
        {"a row of 4.98 mm",
         [](tarvik::RowFit& f) { f.rowHeight = 498, f.pageStaffs = 29, f.mostPageStaffs = 28; },
         u"行の高さが 4.9 mm になり、5 mm より低いため", false},
        {"a symbol of 1.99 mm",
         [](tarvik::RowFit& f) { f.symbolHeight = 199, f.symbol = QStringLiteral("日"); },
         u"勤務記号「日」の文字サイズが 1.9 mm になり、2.0 mm より小さいため", true},
        {"a name of 1.99 mm", [](tarvik::RowFit& f) { f.nameHeight = 199, f.name = QStringLiteral("山田"); },
         u"スタッフ名「山田」の文字サイズが 1.9 mm になり、2.0 mm より小さいため", true},
        {"a lower footer of 1.27 mm", [](tarvik::RowFit& f) { f.footerHeight = 127, f.footerLower = true; },
         u"フッター下段の文字サイズが 1.2 mm になり、2.0 mm より小さいため", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tarvik::RowFit fit;
        fit.rowHeight = 600;
        c.make(fit);
        const QString said = QString::fromUtf16(c.said);
        EXPECT_TRUE(tarvik::unreadableMessage(fit).contains(said))
            << tarvik::unreadableMessage(fit).toStdString();
        EXPECT_EQ(tarvik::unreadableBalloon(fit).contains(said), c.inBalloon)
            << tarvik::unreadableBalloon(fit).toStdString();
    }
}

// A footer line set smaller to fit the page is held to the least readable size, as names are:
// the settings and the job refuse it, naming the line, whichever of the two lines it is and
// however short the other; the settings at the line's field on the wording page. The same text
// split over both lines prints.
TEST_F(SheetAdviceTest, AFooterSetTooSmallToReadIsRefusedAndPrintsOnceShortened)
{
    struct Case
    {
        const char* what;
        int upper, lower;     // characters
        const char16_t* line; // the line refused; none: the sheet prints
    };
    const Case cases[] = {
        {"178 characters above", 178, 0, u"フッター上段"},
        {"178 characters below", 0, 178, u"フッター下段"},
        {"178 characters below 10 above", 10, 178, u"フッター下段"},
        {"178 characters above 10 below", 178, 10, u"フッター上段"},
        {"the same split over both lines", 89, 89, nullptr},
    };
    setUpPrinter(DMORIENT_LANDSCAPE);
    planDays(kDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper->wording().FootUpName = QString(c.upper, u'注');
        paper->wording().FootDnName = QString(c.lower, u'注');
        const std::vector<QString> shown = confirm([](HWND) {});
        const QString told = printRefusal();
        if (!c.line) {
            EXPECT_TRUE(shown.empty()) << shown[0].toStdString();
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        const QString line = QString::fromUtf16(c.line);
        for (const QString& text : {shown[0], told}) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains(line + QStringLiteral("の文字サイズが")));
            EXPECT_TRUE(text.contains(QStringLiteral("「文言」で") + line + QStringLiteral("を短くする")));
        }
    }
}

// A refusal that a field of the wording page puts right turns the sheet to that page, whichever
// page OK is pressed on, and stands at that field (confirm holds where): a footer line typed too
// long, and a name that the width the advice names prints.
TEST_F(SheetAdviceTest, ARefusalAWordingFieldPutsRightTurnsToThatField)
{
    struct Case
    {
        const char* what;
        int okOn;              // the page shown when OK is pressed
        bool footer;           // a long upper footer typed, else a long name in a narrow column
        const char16_t* found; // what the refusal says
    };
    const Case cases[] = {
        {"a footer typed, OK on the wording page", kWordingPage, true, u"フッター上段の文字サイズが"},
        {"a footer typed, OK on the rows page", kRowsPage, true, u"フッター上段の文字サイズが"},
        {"a footer typed, OK on the symbol page", 5, true, u"フッター上段の文字サイズが"},
        {"a long name, OK on the rows page", kRowsPage, false, u"「文言」で、スタッフ名の幅 8 を"},
    };
    setUpPrinter(DMORIENT_PORTRAIT);
    planDays(kDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper = sheet(ward);
        paper->wording().StaffChars = 8;
        if (!c.footer)
            ward.staff(200, kLongName.left(14));
        const std::vector<QString> shown = confirm([&](HWND sheet) {
            if (c.footer)
                typeInto(shownPage(sheet), W::IDC_FOOTUP, QString(130, u'注'));
            clickTab(sheet, c.okOn);
            ASSERT_EQ(shownPage(sheet), pageOf(sheet, c.okOn));
        });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].contains(QString::fromUtf16(c.found))) << shown[0].toStdString();
    }
}

// A long name no width prints beside three staff sums on A4 upright: the advice names what
// widens the name column, then the name itself, and each way named prints it (the staff sums
// removed, with the width the next refusal names).
TEST_F(SheetAdviceTest, ANameNoWidthPrintsIsAdvisedWhatWidensItsColumnBeforeTheNameItself)
{
    const QString name = kLongName.left(14);
    setUpPrinter(DMORIENT_PORTRAIT);
    ward.staff(200, name);
    planDays(kDay);
    paper->wording().PageStaffs = 28;
    paper->wording().StaffChars = 8;
    addStaffSums(3);
    const QString told = printRefusal();
    const std::vector<QString> shown = confirm([](HWND) {});
    ASSERT_EQ(shown.size(), 1u);
    for (const QString& text : {told, shown[0]}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("スタッフ名「%1」の文字サイズが").arg(name)));
        EXPECT_TRUE(text.contains(kNoWidth));
        EXPECT_FALSE(text.contains(QStringLiteral("スタッフ名の幅 ("))) << "no width helps";
        const qsizetype sums = text.indexOf(QStringLiteral("横計の項目 (3 個) を減らす"));
        const qsizetype paperWay = text.indexOf(QStringLiteral("用紙を横にするか、大きな用紙にする"));
        const qsizetype own = text.indexOf(QStringLiteral("スタッフの設定で名前「%1」を短くする").arg(name));
        EXPECT_GE(sums, 0);
        EXPECT_GT(paperWay, sums);
        EXPECT_GT(own, paperWay) << "the staff's own name comes last";
    }
    EXPECT_TRUE(shown[0].contains(kInSheet));
    EXPECT_TRUE(told.contains(kInMenu));

    setUpPrinter(DMORIENT_LANDSCAPE);
    EXPECT_TRUE(printRefusal().isEmpty()) << "the paper turned";
    setUpPrinter(DMORIENT_PORTRAIT);
    paper->staffSums().RemoveAll();
    const std::optional<int> width = advisedWidth(printRefusal());
    ASSERT_TRUE(width) << "without the staff sums a width prints it";
    paper->wording().StaffChars = *width;
    EXPECT_TRUE(printRefusal().isEmpty()) << "the staff sums removed";
}

namespace {

struct WidthCase
{
    const char* what;
    int nameLength;
    int staffSums;
    short orientation;
    int staffChars;
    const char16_t* symbol; // the duty the staff work
};

class NameWidths : public SheetAdviceTest, public ::testing::WithParamInterface<WidthCase>
{
};

} // namespace

// The width a name refusal advises prints the names and the symbols alike, one less does not;
// a refusal that names no width says that none does, and none does.
TEST_P(NameWidths, TheWidthAdvisedPrintsNamesAndSymbolsAlike)
{
    const WidthCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const QString name = kLongName.left(c.nameLength);
    ward.staff(200, name);
    constexpr int kWorked = 7;
    ward.duty(kWorked, c.symbol, c.symbol);
    planDays(kWorked);
    setUpPrinter(c.orientation);
    paper->wording().PageStaffs = 28;
    paper->wording().StaffChars = c.staffChars;
    addStaffSums(c.staffSums);
    const QString told = printRefusal();
    ASSERT_TRUE(told.contains(QStringLiteral("スタッフ名「%1」").arg(name))) << told.toStdString();
    const std::optional<int> width = advisedWidth(told);
    if (!width) {
        EXPECT_TRUE(told.contains(kNoWidth)) << told.toStdString();
        for (int chars = c.staffChars; chars <= tarvik::kMostStaffChars; ++chars) {
            paper->wording().StaffChars = chars;
            EXPECT_FALSE(printRefusal().isEmpty()) << "width " << chars << " prints";
        }
        return;
    }
    paper->wording().StaffChars = *width;
    EXPECT_TRUE(printRefusal().isEmpty()) << "the width advised, " << *width;
    paper->wording().StaffChars = *width - 1;
    EXPECT_FALSE(printRefusal().isEmpty()) << "one less than advised";
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, NameWidths,
    ::testing::Values(WidthCase{"14 characters beside three staff sums", 14, 3, DMORIENT_PORTRAIT, 8, u"日"},
                      WidthCase{"12 characters beside three staff sums", 12, 3, DMORIENT_PORTRAIT, 8, u"日"},
                      WidthCase{"14 characters", 14, 0, DMORIENT_PORTRAIT, 8, u"日"},
                      WidthCase{"13 characters on A4 on its side", 13, 0, DMORIENT_LANDSCAPE, 6, u"日"},
                      // Names readable 10 wide leave the days too narrow for these symbols.
                      WidthCase{"17 characters beside four staff sums, symbols of three on A4 on its side",
                                17, 4, DMORIENT_LANDSCAPE, 4, u"深夜明"}),
    [](const auto& info) { return std::to_string(info.index); });

// Symbols too small to read beside a name set smaller to fit its column want wider days: the
// advice names what widens them, and nothing that would set the name smaller still.
TEST_F(SheetAdviceTest, SymbolsTooSmallBesideANameSetSmallerAreAdvisedWiderDays)
{
    setUpPrinter(DMORIENT_PORTRAIT, QStringLiteral("A5"));
    ward.staff(200, kLongName);
    planDays(kDay);
    const QString told = printRefusal();
    const std::vector<QString> shown = confirm([](HWND) {});
    ASSERT_EQ(shown.size(), 1u);
    for (const QString& text : {told, shown[0]}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("勤務記号「日」の文字サイズが")));
        EXPECT_TRUE(text.contains(QStringLiteral("日の列を広げるため")));
        EXPECT_TRUE(text.contains(QStringLiteral("用紙を横にするか、大きな用紙にする")));
        EXPECT_FALSE(text.contains(QStringLiteral("名前の列を広げる")));
        EXPECT_FALSE(advisedWidth(text)) << "a wider name column narrows the days";
        EXPECT_FALSE(text.contains(QStringLiteral("スタッフ名の幅 (")))
            << "a narrower one sets the name smaller";
    }
}

// A duty printed only as an actual duty is measured as a planned one is: its symbol set too
// small to read is refused, naming it, and prints once shortened.
TEST_F(SheetAdviceTest, ASymbolOnlyAnActualDutyPrintsIsMeasuredToo)
{
    struct Case
    {
        const char* what;
        bool planned, actual; // where the long symbol stands
    };
    const Case cases[] = {
        {"nowhere", false, false},
        {"as a planned duty", true, false},
        {"as an actual duty only", false, true},
    };
    constexpr int kLong = 7;
    ward.duty(kLong, u"深夜明休", u"深夜明休");
    setUpPrinter(DMORIENT_LANDSCAPE);
    planDays(kDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper = sheet(ward);
        ward.plan(ward.periodDay(4), 11, c.planned ? kLong : kDay)
            .actual(ward.periodDay(4), 11, c.actual ? kLong : 0);
        const QString told = printRefusal();
        if (!c.planned && !c.actual) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        EXPECT_TRUE(told.contains(QStringLiteral("勤務記号「深夜明休」の文字サイズが")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("印刷用勤務シンボルの「深夜明休」を短くする")));
        paper->RefreshSymbols();
        static_cast<CoPrtSymbol*>(paper->symbols().GetByID(kLong))->Symbol = QStringLiteral("明休");
        EXPECT_TRUE(printRefusal().isEmpty()) << "the symbol shortened";
    }
}

// On the lowest row taken, a symbol as tall as its font is taller than its half of the row on
// printers of 150 and 200 dots per inch: it is set smaller and prints inside its half, off the
// dashed line between the two.
TEST_F(SheetAdviceTest, ASymbolTallerThanItsHalfOfTheLowestRowIsSetSmallerToStayInIt)
{
    constexpr int kBar = 8;
    ward.duty(kBar, u"縦線", u"┃"); // its ink runs the font's whole height
    for (const short dpi : {150, 200}) {
        SCOPED_TRACE(dpi);
        PrinterInfo printer = *findPrinter(printtest::kPrinter);
        printer.resolution = dpi;
        detail::setSimulatedPrinters({printer});
        paper = sheet(ward);
        setUpPrinter(DMORIENT_PORTRAIT);
        addDaySums(3);
        const std::optional<int> most = advisedStaffs(settle(100).at(0));
        ASSERT_TRUE(most);
        paper->wording().PageStaffs = *most;
        const auto pageWith = [&](int duty) {
            for (int d = 0; d < 3; ++d)
                ward.plan(ward.periodDay(d), 10, duty).actual(ward.periodDay(d), 10, duty);
            SheetContext job;
            EXPECT_TRUE(paper->PreparePrinting(&job));
            return drawPage(*paper, job, 1);
        };
        const QImage bare = pageWith(0), page = pageWith(kBar);
        const tarvik::SheetLayout& l = paper->layout();
        using Half = tarvik::SheetLayout::Half;
        for (int d = 0; d < 3; ++d) {
            SCOPED_TRACE(d);
            const QRect planned = toQRect(l.symbolBox(d, 1, Half::Planned)),
                        actual = toQRect(l.symbolBox(d, 1, Half::Actual));
            int inPlanned = 0, inActual = 0;
            for (int y = l.lineTop(1) + 1; y < l.lineTop(2); ++y)
                for (int x = l.dayLeft(d) + 1; x < l.dayLeft(d + 1); ++x) {
                    if (page.pixel(x, y) == bare.pixel(x, y))
                        continue;
                    inPlanned += planned.contains(x, y);
                    inActual += actual.contains(x, y);
                    EXPECT_TRUE(planned.contains(x, y) || actual.contains(x, y))
                        << "ink at " << x << "," << y << " outside both halves, the dashed line at "
                        << l.dashY(1);
                }
            EXPECT_GT(inPlanned, 0);
            EXPECT_GT(inActual, 0);
        }
    }
}

// The advice to turn the paper is followed from the sheet it is given in: its rows page sets up
// the printer, modal over the sheet; the sheet then takes what it refused, keeps every edit made
// before, and the paper prints on the paper chosen. Cancel drops the printer chosen with the rest.
TEST_F(SheetAdviceTest, ThePaperIsTurnedFromTheSheetItsEditsKept)
{
    planDays(kDay);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "OK" : "Cancel");
        paper = sheet(ward);
        setUpPrinter(DMORIENT_PORTRAIT);
        QString refusal, before, after, setupTitle;
        bool sheetLocked = false;
        uitest::ModalScript script;
        script
            .then([&](HWND sheet) {
                HWND wording = shownPage(sheet);
                typeInto(wording, W::IDC_TITLE, QStringLiteral("第一病棟勤務表"));
                typeInto(wording, W::IDC_STAFFCHARS, QStringLiteral("30"));
                clickItem(sheet, IDOK);
                ASSERT_FALSE(dialogEnded(sheet)) << "names 30 wide leave the days too narrow on A4 upright";
                HWND rows = shownPage(sheet);
                ASSERT_EQ(rows, pageOf(sheet, kRowsPage));
                refusal = balloons(rows).at(0);
                before = textOf(rows, R::IDC_PAPER);
                clickItem(rows, R::IDC_PRINTER);
                after = textOf(rows, R::IDC_PAPER);
                ward.messageAnswer = IDOK;
                clickItem(sheet, keep ? IDOK : IDCANCEL);
                EXPECT_TRUE(dialogEnded(sheet))
                    << (balloons(rows).empty() ? "" : balloons(rows)[0].toStdString());
            })
            .then([&](HWND setup) {
                setupTitle = windowText(setup);
                HWND owner = GetWindow(setup, GW_OWNER);
                sheetLocked = owner && windowText(owner) == QStringLiteral("予実勤務表の設定") &&
                              !IsWindowEnabled(owner);
                SendMessage(GetDlgItem(setup, kPdLandscape), BM_CLICK);
                clickItem(setup, IDOK);
            });
        ward.messages.clear();
        paper->EditSettings();
        EXPECT_EQ(script.dialogsSeen(), 2);
        EXPECT_TRUE(refusal.contains(QStringLiteral("用紙を横にするか")) && refusal.contains(kInSheet))
            << refusal.toStdString();
        EXPECT_EQ(setupTitle, QStringLiteral("プリンタの設定（予実勤務表）"));
        EXPECT_TRUE(sheetLocked) << "the printer's set-up is modal over the sheet";
        EXPECT_EQ(before, QStringLiteral("用紙: A4 縦"));
        EXPECT_EQ(after, QStringLiteral("用紙: A4 横"));
        EXPECT_EQ(paper->wording().Title,
                  keep ? QStringLiteral("第一病棟勤務表") : QStringLiteral("看護職員勤務計画表"));
        EXPECT_EQ(paper->wording().StaffChars, keep ? 30 : 10);
        if (!keep) {
            ASSERT_EQ(ward.messages.size(), 1u) << "Cancel asks before it drops the paper turned";
            EXPECT_EQ(ward.messages[0].text,
                      QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
        }
        // As the paper prints, and as the next start reads it.
        paper->wording().StaffChars = 30;
        EXPECT_EQ(printRefusal().isEmpty(), keep);
        paper->LoadPrinterSettings();
        EXPECT_EQ(printRefusal().isEmpty(), keep);
    }
}

} // namespace sheetadvicetest
