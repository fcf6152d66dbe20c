// The roster-sheet paper as a data object: its defaults, its element in the ward's papers file,
// its copies, its refresh from the schedule, and the module that makes it.
#include "SheetFixture.h"

#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "plugins/papers/tarvik/RowList.h"
#include "testing/ModelFiles.h"

#include <dlfcn.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace paperobjecttest {

namespace {

using namespace sheettest;

// The element and the kind are given to both storing and loading, so that a test reads back the
// element it wrote.
const char16_t kElement[] = u"Paper";
constexpr std::int32_t kKind = 0x10099;

// The paper stored into a file and read into a fresh one.
PaperPtr storedAndRead(CoRosterPaper& paper, CoScheduleInterface& ward, QString* text = nullptr)
{
    vtest::TempFolder folder;
    const QString file = QStringLiteral("Papers.xml");
    // EXPECT and not ASSERT, because a fatal check returns without a value and this function has
    // to return a paper.
    EXPECT_EQ(vtest::storeObject(paper, folder.path(), file, kKind, kElement, ARF_TEXT), 1);
    if (text)
        *text = vtest::readText(folder.filePath(file));
    // The file is read into a new paper, so whatever differs from the defaults afterwards can have
    // come from the file alone.
    PaperPtr loaded = sheet(ward);
    EXPECT_EQ(vtest::loadObject(*loaded, folder.path(), file, kKind, kElement), 1);
    return loaded;
}

CoPrtStaff& addRow(CoRosterPaper& paper, int id, const QString& name, int nextPage = 0)
{
    CoItem* item = nullptr;
    paper.rows().AddNew(&item);
    // The collection makes the row and keeps it. An empty name makes a blank row, whatever id is
    // given.
    auto* row = static_cast<CoPrtStaff*>(item);
    row->SetID(id);
    row->Name = name;
    row->IsBlank = name.isEmpty() ? 1 : 0;
    row->NextPage = nextPage;
    return *row;
}

std::vector<QString> rowNames(const CoRosterPaper& paper)
{
    std::vector<QString> names;
    for (int i = 0; i < paper.rows().GetCount(); ++i) {
        const CoPrtStaff* row = paper.rows().at(i);
        // A slash behind a name stands for a page break on that row, so "A/" means that A opens a
        // new page. A break on a blank row is not shown.
        names.push_back(row->IsBlank ? QStringLiteral("-")
                                     : row->Name + (row->NextPage ? QStringLiteral("/") : QString()));
    }
    return names;
}

TEST(RosterPaperObject, StartsWithTheSheetsDefaults)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    EXPECT_EQ(paper->GetType(), COT_PAPER);
    EXPECT_EQ(paper->GetName(), QStringLiteral("予実勤務表"));
    const CoPrtWording& w = paper->wording();
    EXPECT_EQ(w.Title, QStringLiteral("看護職員勤務計画表"));
    // A pattern stands here until a job is prepared, which then writes the period's text over it.
    EXPECT_EQ(w.SubTitle, QStringLiteral("yyyy年MM月"));
    EXPECT_EQ(w.TitleType, 1);
    EXPECT_EQ(w.PageStaffs, 20);
    EXPECT_EQ(w.StaffChars, 10);
    EXPECT_EQ(w.UperName, QStringLiteral("予定"));
    EXPECT_EQ(w.DownName, QStringLiteral("実績"));
    // Day sums and staff sums are collections of the same class. The element name is what keeps
    // them apart in the file.
    EXPECT_EQ(QString::fromUtf16(paper->daySums().GetElementName()), QStringLiteral("VsumItems"));
    EXPECT_EQ(QString::fromUtf16(paper->staffSums().GetElementName()), QStringLiteral("HsumItems"));
    // A negative height in a LOGFONT asks for the height of the characters themselves, without the
    // internal leading.
    EXPECT_EQ(paper->templateFont().lfHeight, -10);
    EXPECT_EQ(QString::fromUtf16(paper->templateFont().lfFaceName), QStringLiteral("ＭＳ 明朝"));

    CoPrtStaffSum& sum = addSum(paper->staffSums(), QStringLiteral("日勤"), {});
    EXPECT_EQ(sum.ALLSTAFF, 1) << "a new sum counts every staff member";
    EXPECT_EQ(sum.Zero, QStringLiteral("0"));
    CoItem* item = nullptr;
    paper->rows().AddNew(&item);
    // A new row is blank until its maker says otherwise; the tests that add staff rows clear the
    // flag themselves.
    EXPECT_EQ(static_cast<CoPrtStaff*>(item)->IsBlank, 1);
    EXPECT_EQ(item->GetIsUse(), 1);
}

TEST(RosterPaperObject, KeepsEverySettingThroughItsFile)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    // The values set from here on differ from the defaults wherever a default is known: 15 staff
    // instead of 20, ALLSTAFF 0 instead of 1, "-" instead of "0". A setting lost on the way would
    // come back as its default and be noticed.
    paper->SetTitleFormat(QStringLiteral("%Y"));
    paper->SetMargins(RECT{100, 200, 300, 400});
    CoPrtWording& w = paper->wording();
    w.Title = QStringLiteral("勤務表");
    w.PrtGroup = {2, 7};
    w.PageStaffs = 15;
    w.MonthWeek = 1;
    w.SealPos = 1;
    w.FootDnName = QStringLiteral("下");
    CoPrtStaffSum& day = addSum(paper->daySums(), QStringLiteral("日勤数"), {3, 5});
    day.SumItem = QStringLiteral("計");
    day.Except = {10};
    day.ALLSTAFF = 0;
    day.Staff = {11, 12};
    day.HarfDay = 1;
    CoPrtStaffSum& staff = addSum(paper->staffSums(), QStringLiteral("計"), {4});
    staff.Time = 11;
    staff.Count = 3;
    staff.Zero = QStringLiteral("-");
    addRow(*paper, 10, QStringLiteral("山田"));
    // A blank row between two staff rows shows that its place in the order is kept as well.
    addRow(*paper, 0, QString());
    addRow(*paper, 11, QStringLiteral("佐藤"), 1);
    CoItem* item = nullptr;
    paper->seals().AddNew(&item);
    static_cast<CoPrtSeal*>(item)->Name = QStringLiteral("師長");
    paper->symbols().AddNew(&item);
    auto* symbol = static_cast<CoPrtSymbol*>(item);
    // A symbol's id is the id of the duty it stands for, which is how it is looked up after
    // reading.
    symbol->SetID(3);
    symbol->Symbol = QStringLiteral("日");
    symbol->SymType = 1;
    // A COLORREF holds blue, green and red from the high byte down, so this is red CC, green FF
    // and blue 0.
    symbol->m_rgbBack = 0x00FFCC;

    QString text;
    PaperPtr loaded = storedAndRead(*paper, ward, &text);
    for (const char* element :
         {"VsumItems", "HsumItems", "PrtStaffs", "PrtSeals", "PrtSymbols", "TitleFormat"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(element))) << element;
    EXPECT_EQ(loaded->GetTitleFormat(), QStringLiteral("%Y"));
    EXPECT_EQ(loaded->GetMargins().bottom, 400);
    EXPECT_EQ(loaded->wording().Title, QStringLiteral("勤務表"));
    EXPECT_EQ(loaded->wording().PrtGroup, (std::vector<std::int32_t>{2, 7}));
    EXPECT_EQ(loaded->wording().PageStaffs, 15);
    EXPECT_EQ(loaded->wording().MonthWeek, 1);
    EXPECT_EQ(loaded->wording().SealPos, 1);
    EXPECT_EQ(loaded->wording().FootDnName, QStringLiteral("下"));
    ASSERT_EQ(loaded->daySums().GetCount(), 1);
    const CoPrtStaffSum& d = *loaded->daySums().at(0);
    EXPECT_EQ(d.Name, QStringLiteral("日勤数"));
    EXPECT_EQ(d.Duty, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(d.Except, (std::vector<std::int32_t>{10}));
    EXPECT_EQ(d.Staff, (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(d.ALLSTAFF, 0);
    EXPECT_EQ(d.HarfDay, 1);
    EXPECT_EQ(d.SumItem, QStringLiteral("計"));
    ASSERT_EQ(loaded->staffSums().GetCount(), 1);
    EXPECT_EQ(loaded->staffSums().at(0)->Time, 11);
    EXPECT_EQ(loaded->staffSums().at(0)->Count, 3);
    EXPECT_EQ(loaded->staffSums().at(0)->Zero, QStringLiteral("-"));
    // One comparison covers the order, the blank row and the page break on the last row.
    EXPECT_EQ(rowNames(*loaded), qs({u"山田", u"-", u"佐藤/"}));
    ASSERT_EQ(loaded->seals().GetCount(), 1);
    EXPECT_EQ(loaded->seals().at(0)->Name, QStringLiteral("師長"));
    const auto* s = static_cast<const CoPrtSymbol*>(loaded->symbols().GetByID(3));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Symbol, QStringLiteral("日"));
    EXPECT_EQ(s->SymType, 1);
    EXPECT_EQ(s->m_rgbBack, COLORREF(0x00FFCC));

    // A copy of the sum loses the list nothing else uses; the item read keeps it.
    CoItem* copy = nullptr;
    ASSERT_TRUE(d.Clone(&copy));
    EXPECT_TRUE(static_cast<CoPrtStaffSum*>(copy)->Staff.empty());
    EXPECT_EQ(static_cast<CoPrtStaffSum*>(copy)->Except, d.Except);
    // The caller owns what Clone hands out and has to delete it.
    copy->Delete();
}

// Values a sheet cannot print, as a file may hold them, are brought into bounds and told once.
TEST(RosterPaperObject, SettingsTheSheetCannotPrintAreClampedWhenReadAndTold)
{
    struct Case
    {
        const char* what;
        // Margins are in hundredths of a millimetre. Reading keeps each side within 0 to 4000, the
        // staff a page within 1 to 100 and the name width within 1 to 30.
        RECT margins;
        int pageStaffs, staffChars;
        RECT fixedMargins;
        int fixedStaffs, fixedChars;
    };
    const Case cases[] = {
        {"1000 mm margins, a name 1000 wide", {100000, 100000, 100000, 100000}, 20, 1000,
         {4000, 4000, 4000, 4000}, 20, 30},
        {"no staff a page", {500, 500, 500, 500}, 0, 10, {500, 500, 500, 500}, 1, 10},
        {"-5 staff a page, a negative margin", {-300, 500, 500, 500}, -5, 10, {0, 500, 500, 500}, 1, 10},
        {"1000 staff a page, no name width", {500, 500, 500, 500}, 1000, 0, {500, 500, 500, 500}, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetWard ward;
        ward.staff(10, u"山田").staff(11, u"佐藤");
        PaperPtr paper = sheet(ward);
        // The setters take the values as they are, so the file really holds what cannot be
        // printed. The bounds are applied when it is read.
        paper->SetMargins(c.margins);
        paper->wording().PageStaffs = c.pageStaffs;
        paper->wording().StaffChars = c.staffChars;
        PaperPtr loaded = storedAndRead(*paper, ward);
        EXPECT_EQ(loaded->GetMargins(), c.fixedMargins);
        EXPECT_EQ(loaded->wording().PageStaffs, c.fixedStaffs);
        EXPECT_EQ(loaded->wording().StaffChars, c.fixedChars);
        EXPECT_TRUE(loaded->IsModified()) << "the values that print are saved";
        // Reading only notes that values were changed. The message waits for the first print job,
        // where the user can make sense of it.
        EXPECT_TRUE(ward.messages.empty()) << "nothing is said while the ward opens";
        SheetContext context;
        // 100 staff a page print rows nobody can read, and 40 mm side margins with names 30 wide
        // leave the days too narrow to read: after the values, the job says so.
        const bool readable =
            c.fixedStaffs < tarvik::kMostPageStaffs && c.fixedChars < tarvik::kMostStaffChars;
        // The changed values give one message, and a sheet that cannot be read gives a second one
        // and stops the job.
        const size_t told = readable ? 1u : 2u;
        ASSERT_EQ(loaded->PreparePrinting(&context), readable ? 1 : 0);
        ASSERT_EQ(ward.messages.size(), told);
        EXPECT_TRUE(ward.messages[0].text.startsWith(QStringLiteral("予実勤務表の設定に印刷できない値")));
        if (readable) {
            // Two staff members at one a page make two pages.
            EXPECT_EQ(context.GetMaxPage(), c.fixedStaffs == 1 ? 2 : 1)
                << "a page for each staff row at most";
        } else {
            EXPECT_TRUE(ward.messages[1].text.startsWith(QStringLiteral("予実勤務表の")));
            EXPECT_TRUE(ward.messages[1].text.contains(QStringLiteral("読めません")));
        }
        // The second job leaves out the message about the values. The one about reading comes
        // again because the sheet is still unreadable, so the count goes from 2 to 3 there and
        // stays at 1 elsewhere.
        loaded->PreparePrinting(&context);
        EXPECT_EQ(ward.messages.size(), readable ? told : told + 1) << "the values are told once";
    }
    // Settings inside the bounds read as they are, without a word.
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    // These are the bounds themselves, 0 and 4000, 100 and 30. They count as allowed, so the paper
    // must not be marked as modified.
    paper->SetMargins(RECT{0, 4000, 100, 200});
    paper->wording().PageStaffs = 100;
    paper->wording().StaffChars = 30;
    PaperPtr loaded = storedAndRead(*paper, ward);
    EXPECT_EQ(loaded->GetMargins(), (RECT{0, 4000, 100, 200}));
    EXPECT_EQ(loaded->wording().PageStaffs, 100);
    EXPECT_EQ(loaded->wording().StaffChars, 30);
    EXPECT_FALSE(loaded->IsModified());
}

TEST(RosterPaperObject, WritesTheSameRowListEachTimeItIsStored)
{
    SheetWard ward;
    ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
    PaperPtr paper = sheet(ward);
    // The only row is blank and has no staff row before it, so the refresh keeps it at the head
    // and puts the three staff members behind it.
    addRow(*paper, 0, QString());
    paper->RefreshRows();
    // The refresh rebuilt the list; stored twice into the same file it reads back once.
    vtest::TempFolder folder;
    const QString file = QStringLiteral("Papers.xml");
    for (int i = 0; i < 2; ++i) {
        // Refreshing a list that is already up to date must change nothing, and storing again must
        // replace the element in the file. If either one added to what was there, rows would come
        // back twice.
        paper->RefreshRows();
        ASSERT_EQ(vtest::storeObject(*paper, folder.path(), file, kKind, kElement, ARF_TEXT), 1);
    }
    PaperPtr loaded = sheet(ward);
    ASSERT_EQ(vtest::loadObject(*loaded, folder.path(), file, kKind, kElement), 1);
    EXPECT_EQ(rowNames(*loaded), qs({u"-", u"山田", u"佐藤", u"鈴木"}));
}

TEST(RosterPaperObject, ABlankRowNeverTakesTheNumberOfAStaffRow)
{
    SheetWard ward;
    ward.staff(101, u"山田").staff(102, u"佐藤");
    PaperPtr paper = sheet(ward);
    addRow(*paper, 101, QStringLiteral("山田"));
    // The refresh has to tell rows apart by the blank flag and not by the number alone. Row 102
    // stays blank in its place, staff member 102 gets a row of his own behind it, and row 103 goes
    // because the ward has nobody with that id.
    addRow(*paper, 102, QString()); // a blank row stored under a number a staff member has now
    addRow(*paper, 103, QStringLiteral("旧"));
    paper->RefreshRows();
    EXPECT_EQ(rowNames(*paper), qs({u"山田", u"-", u"佐藤"}));
    // The list is also sent through the file, where the blank row and the staff row must still be
    // two separate rows.
    PaperPtr loaded = storedAndRead(*paper, ward);
    EXPECT_EQ(rowNames(*loaded), qs({u"山田", u"-", u"佐藤"}));
}

TEST(RosterPaperObject, RefreshKeepsBlankRowsAndPageBreaksWithTheirStaff)
{
    SheetWard ward;
    // The ward's order decides the order of the staff rows, and 20 has no row yet. So the new
    // member comes first, before the rows that the paper already had.
    ward.staff(20, u"新人").staff(10, u"A").staff(11, u"B");
    PaperPtr paper = sheet(ward);
    // The break belongs to A and the blank row follows A. Both must move along when the new row
    // pushes A from first to second place.
    addRow(*paper, 10, QStringLiteral("A"), 1);
    addRow(*paper, 0, QString());
    addRow(*paper, 11, QStringLiteral("B"));
    paper->RefreshRows();
    EXPECT_EQ(rowNames(*paper), qs({u"新人", u"A/", u"-", u"B"}));
    EXPECT_EQ(paper->rows().at(0)->GetID(), 20);
    EXPECT_EQ(paper->rows().at(1)->GetID(), 10);

    // A blank row behind the last staff row still follows it; one before every staff row leads.
    SheetWard same;
    same.staff(10, u"A").staff(11, u"B");
    PaperPtr tail = sheet(same);
    addRow(*tail, 0, QString());
    addRow(*tail, 10, QStringLiteral("A"));
    addRow(*tail, 11, QStringLiteral("B"));
    addRow(*tail, 0, QString());
    tail->RefreshRows();
    EXPECT_EQ(rowNames(*tail), qs({u"-", u"A", u"B", u"-"}));

    // A staff member who is not in the ward during the period gets no row.
    SheetWard other;
    other.staff(10, u"A").staff(11, u"B");
    // The second staff member's history is moved to another section, so B is still in the staff
    // list but not in this ward.
    static_cast<CoStaffHistory*>(static_cast<CoStaff*>(other.GetStaff(1))->GetItem(0))->SetSection(99);
    PaperPtr second = sheet(other);
    // The paper had no rows at all, so the row for A is made from the ward.
    second->RefreshRows();
    EXPECT_EQ(rowNames(*second), qs({u"A"}));
}

// The settings list the staff of the periods around too; printing the period alone must not
// shift the blank rows and page breaks onto other staff.
TEST(RosterPaperObject, RefreshSkipsStaffOfOtherPeriodsWithoutMovingTheRest)
{
    SheetWard ward;
    ward.staff(10, u"A").staff(30, u"来月").staff(11, u"B").staff(12, u"C");
    // GetStaff takes a position and not an id: 1 is the second member added, the one with id 30.
    static_cast<CoStaffHistory*>(static_cast<CoStaff*>(ward.GetStaff(1))->GetItem(0))->SetSection(99);
    PaperPtr paper = sheet(ward);
    addRow(*paper, 10, QStringLiteral("A"));
    addRow(*paper, 30, QStringLiteral("来月"), 1);
    addRow(*paper, 0, QString());
    addRow(*paper, 11, QStringLiteral("B"));
    // This break stands behind the absent member's row. Were breaks and blank rows kept by
    // position, dropping that row would shift them by one and the break would land on the wrong
    // person.
    addRow(*paper, 12, QStringLiteral("C"), 1);
    addRow(*paper, 0, QString());
    paper->RefreshRows();
    // The blank row behind the absent member follows the one before him; his break goes with him.
    EXPECT_EQ(rowNames(*paper), qs({u"A", u"-", u"B", u"C/", u"-"}));
}

TEST(RosterPaperObject, RefreshGivesEveryDutyASymbolAndKeepsTheUsersOnes)
{
    SheetWard ward;
    ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜");
    PaperPtr paper = sheet(ward);
    CoItem* item = nullptr;
    paper->symbols().AddNew(&item);
    // The user chose another symbol for duty 4 than the duty's own, and the refresh must not
    // overwrite it.
    item->SetID(4);
    static_cast<CoPrtSymbol*>(item)->Symbol = QStringLiteral("N");
    paper->symbols().AddNew(&item);
    item->SetID(9); // a duty that is gone
    paper->RefreshSymbols();
    // The three are the blank symbol with id 1 and those of duties 3 and 4; the one for the
    // missing duty 9 is gone.
    ASSERT_EQ(paper->symbols().GetCount(), 3);
    const auto* blank = static_cast<const CoPrtSymbol*>(paper->symbols().GetByID(1));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Symbol, QStringLiteral("　"));
    // The blank symbol is there but not marked as in use, unlike one made from a duty.
    EXPECT_EQ(blank->GetIsUse(), 0);
    const auto* day = static_cast<const CoPrtSymbol*>(paper->symbols().GetByID(3));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->Symbol, QStringLiteral("日"));
    EXPECT_EQ(day->Name, QStringLiteral("日勤"));
    EXPECT_EQ(day->GetIsUse(), 1);
    const auto* night = static_cast<const CoPrtSymbol*>(paper->symbols().GetByID(4));
    ASSERT_TRUE(night);
    EXPECT_EQ(night->Symbol, QStringLiteral("N"));
    EXPECT_FALSE(paper->symbols().GetByID(9));
}

TEST(RosterPaperObject, ACloneCarriesThePaperBaseOnly)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    paper->SetTitleFormat(QStringLiteral("書式"));
    paper->wording().Title = QStringLiteral("別の題");
    addSum(paper->daySums(), QStringLiteral("計"), {3});
    addRow(*paper, 10, QStringLiteral("山田"));
    CoItem* copy = nullptr;
    ASSERT_TRUE(paper->Clone(&copy));
    auto* clone = static_cast<CoRosterPaper*>(copy);
    EXPECT_EQ(clone->GetTitleFormat(), QStringLiteral("書式"));
    // The wording is back at its default and the collections are empty, so a clone of a paper
    // cannot stand in for a full copy. What has to be kept must be copied part by part, as below.
    EXPECT_EQ(clone->wording().Title, QStringLiteral("看護職員勤務計画表"));
    EXPECT_EQ(clone->daySums().GetCount(), 0);
    EXPECT_EQ(clone->rows().GetCount(), 0);
    clone->Delete();

    // The settings are edited on copies of the wording and the collections, given back whole.
    CoItem* rows = nullptr;
    // Unlike the paper, a collection does copy its items when cloned. The change is made on the
    // copy, and the paper sees nothing of it until CopyFrom.
    ASSERT_TRUE(paper->rows().Clone(&rows));
    static_cast<CoPrtStaffs*>(rows)->at(0)->NextPage = 1;
    ASSERT_TRUE(paper->rows().CopyFrom(rows));
    // The copy is deleted before the paper is looked at, which shows that the paper's rows do not
    // depend on it.
    rows->Delete();
    EXPECT_EQ(paper->rows().at(0)->NextPage, 1);
    CoItem* sums = nullptr;
    ASSERT_TRUE(paper->daySums().Clone(&sums));
    // The copy must keep its element name. Both kinds of sums share one class, and the name alone
    // says which list of the file it belongs to.
    EXPECT_EQ(QString::fromUtf16(static_cast<CoPrtSums*>(sums)->GetElementName()),
              QStringLiteral("VsumItems"));
    sums->Delete();
}

TEST(RosterPaperObject, AnItemCopiesOnlyAnItemOfItsOwnClass)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    CoItem* seal = nullptr;
    paper->seals().AddNew(&seal);
    CoItem* row = nullptr;
    paper->rows().AddNew(&row);
    static_cast<CoPrtStaff*>(row)->Name = QStringLiteral("山田");
    // The sheet's items share the paper's type id, so the class decides.
    EXPECT_EQ(seal->GetType(), row->GetType());
    // A refused copy answers false and leaves the target as it was, so the name set above must
    // still be there.
    EXPECT_FALSE(row->CopyFrom(seal));
    EXPECT_EQ(static_cast<CoPrtStaff*>(row)->Name, QStringLiteral("山田"));
    EXPECT_FALSE(seal->CopyFrom(row));
    // The wording refuses a row in the same way, although it is not a member of any collection.
    EXPECT_FALSE(paper->wording().CopyFrom(row));
    CoItem* other = nullptr;
    paper->rows().AddNew(&other);
    EXPECT_TRUE(other->CopyFrom(row));
    EXPECT_EQ(static_cast<CoPrtStaff*>(other)->Name, QStringLiteral("山田"));
}

TEST(RosterPaperObject, FillsTheWardTextOnlyWhenEmpty)
{
    SheetWard ward;
    PaperPtr paper = sheet(ward);
    paper->FillSection();
    EXPECT_EQ(paper->wording().Section, QStringLiteral("東3病棟"));
    // A text typed by hand wins over the ward's name, so filling it in again must leave it alone.
    paper->wording().Section = QStringLiteral("手入力");
    paper->FillSection();
    EXPECT_EQ(paper->wording().Section, QStringLiteral("手入力"));
}

TEST(RosterPaperObject, TheModuleMakesTheOnePaperKind)
{
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a reason
    // from dlerror instead of later at its first call.
    void* library = dlopen(VANTOR_TARVIK_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    using Entry = CoModuleInterface* (*)();
    // dlsym looks for exactly this name, so the module has to export the function with C linkage.
    // A C++ name would carry its parameter types and not be found.
    auto entry = reinterpret_cast<Entry>(dlsym(library, "GetModuleInterface"));
    ASSERT_TRUE(entry);
    CoModuleInterface* module = entry();
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetModuleType(), 3);
    EXPECT_EQ(module->GetCount(), 1);
    EXPECT_EQ(module->GetKindID(0), 1);
    // Index and kind id are different numbers: the one kind has index 0 and id 1. Index 1 is
    // already past the end and gives 0 here and no object from Create.
    EXPECT_EQ(module->GetKindID(1), 0);
    EXPECT_EQ(module->Create(1), nullptr);
    CoItem* made = module->Create(0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), COT_PAPER);
    EXPECT_EQ(static_cast<CoPaper*>(made)->GetName(), QStringLiteral("予実勤務表"));
    // The paper goes before the library is closed, because the code that deletes it lives in that
    // library.
    made->Delete();
    dlclose(library);
}

} // namespace

} // namespace paperobjecttest
