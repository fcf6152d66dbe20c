// A ward's display options and the common colour designs: defaults, their files through the
// service, picking a design by its exact name and the designs'
// order by name.
#include "Mesk5Fixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"

#include "platform/windows/Input.h"
#include "testing/UiScript.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace optionstest {

using namespace mesk5test;

namespace {

// Saves display options and colour designs through the schedule service and loads them into fresh
// objects, so what is compared is what the stored files gave back. The fixture's set-up builds a
// temporary data folder and then opens the ward, whose folder the tests use to find and edit
// Options.xml. Some tests rewrite the stored text between save and load to see which damage is
// tolerated and which is refused. Designs go into a common file, and an options object takes one
// over by name. The last test uses the base fixture, because it closes the ward and lets the
// starting program load the same files itself.
class OptionsTest : public Mesk5Test
{
  protected:
    void SetUp() override
    {
        // Must come first: it copies the data folder and finds the ward, and the lines below use
        // dataFolder and wardId.
        Mesk5Test::SetUp();
        ASSERT_TRUE(service()->OpenWard(wardId, today(), QString(), 0));
        CoSections* sections = nullptr;
        service()->GetSections(&sections);
        wardFolder = dataFolder + u'/' + static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder();
    }
    static CoScheduleInterface* service() { return GetScheduleInterface(); }
    bool save(Options& options)
    {
        // Marked here because tests assign list and placement fields directly, so they need not
        // care about the mark themselves.
        options.SetModified(1);
        return service()->SaveObject(wardId, &options, kOptionsFileKind, QStringLiteral("Options.xml"),
                                     QStringLiteral("Options"));
    }
    bool load(Options& options)
    {
        // Kind, file name and last name are the same three that save passes. A refused file gives
        // false, which the test with bare line feeds relies on.
        return service()->LoadObject(wardId, &options, kOptionsFileKind, QStringLiteral("Options.xml"),
                                     QStringLiteral("Options"));
    }
    // The open ward's own folder below dataFolder, set in SetUp; the common designs lie elsewhere,
    // under common.
    QString wardFolder;
};

TEST_F(OptionsTest, NewOptionsHoldEveryDefault)
{
    Owned<Options> options(new Options(service()));
    EXPECT_EQ(options->LineWidth, 2);
    EXPECT_EQ(options->SumLineWidth, 4);
    EXPECT_EQ(options->MouseBlend, 127);
    EXPECT_EQ(options->DutyWidth, -1);
    EXPECT_EQ(options->DutyView, 1);
    EXPECT_EQ(options->CancelTime, 300000);
    EXPECT_EQ(options->DispGroup, std::vector<std::int32_t>{2});
    EXPECT_EQ(options->ColorSetName, QString());
    EXPECT_EQ(options->Main.Width, -1);
    EXPECT_EQ(options->CalcXPos, -1);
    EXPECT_EQ(options->TabStopDays, 10);
    EXPECT_EQ(options->MaxPreview, 1);
    // Colours are in Windows order with red in the lowest byte, so 0x0000FF is pure red and
    // 0xFF0000 is blue.
    EXPECT_EQ(options->GetColorSet()->GetColor(ColorSet::Sunday), 0x0000FFu);
    EXPECT_EQ(options->GetColorSet()->GetColor(ColorSet::PlanBack), ColorSet::kDefaultColour);
    plat::LogFont text, number;
    options->GetColorSet()->GetTextFont(&text);
    options->GetColorSet()->GetNumberFont(&number);
    // 14 × 96 / 72 = 18.67, rounded to 19. The minus sign is the Windows way of giving the
    // character height instead of the cell height.
    EXPECT_EQ(text.lfHeight, -19); // 14 points at 96 pixels per inch
    EXPECT_EQ(text, number);
}

TEST_F(OptionsTest, EveryKindOfFieldComesBackFromTheFile)
{
    Owned<Options> saved(new Options(service()));
    // The values differ from the defaults, for instance 3 against 2 here and MaxPreview 0 against
    // 1, so a field left out of the file would come back visibly wrong. DispGroup is deliberately
    // out of ascending order, which would show up a list sorted on the way.
    saved->SetValue(saved->LineWidth, 3);
    saved->SetValue(saved->StaffTotalNum, 5);
    saved->SetValue(saved->DutyRight, 1);
    saved->DispGroup = {7, 3};
    saved->Main = CoWindowPlacement{10, 20, 800, 600, 1};
    saved->CalcList = CoWindowPlacement{1, 2, 3, 4, 1};
    saved->CalcXPos = 44;
    saved->WarningHint = 1;
    saved->ColorSetName = QStringLiteral("夜の色");
    saved->TabStopType = 2;
    // Two lists of different length, with unused ones between them, show whether an entry lands in
    // the wrong list.
    saved->TabStopDuty[0] = {4, 5};
    saved->TabStopDuty[4] = {6};
    saved->MaxPreview = 0;
    saved->GetColorSet()->SetColor(ColorSet::Saturday, 0x123456);
    plat::LogFont font;
    // Starting from the text font gives the remaining members sensible values. With height and
    // weight changed, the number font can no longer be mistaken for the default, and the
    // comparison after loading covers the font as a whole.
    saved->GetColorSet()->GetTextFont(&font);
    font.lfHeight = -22;
    font.lfWeight = 700;
    saved->GetColorSet()->SetNumberFont(font);
    ASSERT_TRUE(save(*saved));
    ASSERT_TRUE(QFile::exists(wardFolder + QStringLiteral("/Options.xml")));

    Owned<Options> back(new Options(service()));
    ASSERT_TRUE(load(*back));
    EXPECT_EQ(back->LineWidth, 3);
    EXPECT_EQ(back->StaffTotalNum, 5);
    EXPECT_EQ(back->DutyRight, 1);
    EXPECT_EQ(back->DispGroup, (std::vector<std::int32_t>{7, 3}));
    EXPECT_TRUE(back->Main.IsEqual(CoWindowPlacement{10, 20, 800, 600, 1}));
    // The calculation list keeps no maximised state.
    EXPECT_TRUE(back->CalcList.IsEqual(CoWindowPlacement{1, 2, 3, 4, 0}));
    EXPECT_EQ(back->CalcXPos, 44);
    EXPECT_EQ(back->WarningHint, 1);
    EXPECT_EQ(back->ColorSetName, QStringLiteral("夜の色"));
    EXPECT_EQ(back->TabStopType, 2);
    EXPECT_EQ(back->TabStopDuty[0], (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(back->TabStopDuty[4], std::vector<std::int32_t>{6});
    EXPECT_EQ(back->MaxPreview, 0);
    EXPECT_EQ(back->GetColorSet()->GetColor(ColorSet::Saturday), 0x123456u);
    plat::LogFont number;
    back->GetColorSet()->GetNumberFont(&number);
    EXPECT_EQ(number, font);
    // Loading sets many fields but must leave the object unmarked, otherwise merely opening a ward
    // would look like a change to be saved.
    EXPECT_FALSE(back->IsModified());
}

// The stored file with its text changed as a user's editor would: the archive's CR LF line ends
// and byte-order mark kept.
void editFile(const QString& path, const std::function<QString(QString)>& edit)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // The file is UTF-16 with two bytes to a unit, hence the halved size; 200 bytes are 100 units,
    // the byte-order mark being one of them.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // Qt drops the byte-order mark on reading; the archive wants it back.
    const QString edited = QChar(0xFEFF) + edit(text);
    // Truncating matters when the edit shortens the text: without it the tail of the old file
    // would stay behind the new end.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(edited.utf16()), edited.size() * 2);
}

// The leaf of a list entry: its line with the line end.
QRegularExpression leaf(const char* name, int itemId)
{
    // The name fills both tags and the number the ItemID. With DispGroup = {7, 8, 9},
    // leaf("DispGroup", 2) matches the line holding 8. The class [^<]* keeps the match inside one
    // element, and taking the line end along leaves no blank line after a removal.
    return QRegularExpression(QStringLiteral("<%1 DataID=\"-1\" ItemID=\"%2\">[^<]*</%1>\r\n")
                                  .arg(QLatin1String(name))
                                  .arg(itemId));
}

TEST_F(OptionsTest, ATabStopListEndsAtItsFirstMissingItemIdWhileTheGroupListSkipsIt)
{
    Owned<Options> saved(new Options(service()));
    // ItemIDs count from 1 and list names do too, so TabStopDuty[0] is stored as TabStopDuty1.
    // Equal contents in the four lists make the differences after loading come from the edits
    // alone.
    saved->DispGroup = {7, 8, 9};
    saved->TabStopDuty[0] = {4, 5, 6};
    saved->TabStopDuty[1] = {4, 5, 6};
    saved->TabStopDuty[2] = {4, 5, 6};
    saved->TabStopDuty[3] = {4, 5, 6};
    ASSERT_TRUE(save(*saved));
    const QString path = wardFolder + QStringLiteral("/Options.xml");
    editFile(path, [](QString text) {
        // Gaps after the first entry, before the first, at the end; one list turned around.
        text.remove(leaf("DispGroup", 2));
        text.remove(leaf("TabStopDuty1", 2));
        text.remove(leaf("TabStopDuty2", 1));
        text.remove(leaf("TabStopDuty3", 3));
        // The first entry is captured before it is cut out, and the third is searched for
        // afterwards, because the removal shifts the positions behind it. The lines then stand in
        // the order 2, 3, 1.
        const QRegularExpressionMatch first = leaf("TabStopDuty4", 1).match(text);
        text.remove(first.capturedStart(), first.capturedLength());
        const QRegularExpressionMatch third = leaf("TabStopDuty4", 3).match(text);
        text.insert(third.capturedEnd(), first.captured());
        return text;
    });
    uitest::ModalScript script; // a refused file would ask the user; none may come
    Owned<Options> back(new Options(service()));
    ASSERT_TRUE(load(*back));
    EXPECT_EQ(script.dialogsSeen(), 0);
    // Both lists lose ItemID 2. The group list goes on to 3 and yields {7, 9}, while the tab stop
    // list stops at the gap and keeps just 4.
    EXPECT_EQ(back->DispGroup, (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(back->TabStopDuty[0], std::vector<std::int32_t>{4}) << "a gap after the first";
    EXPECT_TRUE(back->TabStopDuty[1].empty()) << "no first entry";
    EXPECT_EQ(back->TabStopDuty[2], (std::vector<std::int32_t>{4, 5})) << "the last gone";
    EXPECT_EQ(back->TabStopDuty[3], (std::vector<std::int32_t>{4, 5, 6})) << "by ItemID, not by place";
    // This list was saved empty, so it shows that edits to its neighbours do not spill over.
    EXPECT_TRUE(back->TabStopDuty[4].empty());
}

TEST_F(OptionsTest, AFileSavedWithBareLineFeedsIsRefusedWithAMessageAndTheOptionsStayAsTheyWere)
{
    Owned<Options> saved(new Options(service()));
    saved->TabStopDuty[0] = {4, 5};
    ASSERT_TRUE(save(*saved));
    editFile(wardFolder + QStringLiteral("/Options.xml"),
             [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); });
    uitest::ModalScript script;
    // Queued before the load, since the message box holds up LoadObject until it is answered.
    script.pressKey(VK_RETURN);
    Owned<Options> back(new Options(service()));
    EXPECT_FALSE(load(*back));
    EXPECT_EQ(script.dialogsSeen(), 1);
    // The file held {4, 5}. An empty list shows that the refused file left no part of that list
    // behind.
    EXPECT_TRUE(back->TabStopDuty[0].empty());
}

// Adds a design with a name and a background colour. The item belongs to the collection, so
// callers must not free the returned pointer.
ColorSet* addDesign(ColorSets& sets, const QString& name, DWORD back)
{
    CoItem* item = nullptr;
    sets.AddNew(&item);
    auto* design = static_cast<ColorSet*>(item);
    design->SetName(name);
    design->SetColor(ColorSet::Back, back);
    return design;
}

// Two designs whose names differ in case alone tell an exact comparison from a lenient one:
// "night" must give 0x222222 and "NIGHT" must find neither.
TEST_F(OptionsTest, ADesignIsTakenByItsExactNameAndAMissingOneIsForgotten)
{
    Owned<ColorSets> sets(new ColorSets(service()));
    addDesign(*sets, QStringLiteral("Night"), 0x111111);
    addDesign(*sets, QStringLiteral("night"), 0x222222);
    struct Case
    {
        const char* what;
        QString name;
        DWORD back;
        QString nameAfter;
    };
    const Case cases[] = {
        {"exact", "night", 0x222222, "night"},
        {"other case", "Night", 0x111111, "Night"},
        {"missing: colours as loaded", "NIGHT", 0xFFFFFF, ""},
        {"empty: nothing taken", "", 0xFFFFFF, ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so the colours taken in one case cannot be mistaken for the
        // result of the next.
        Owned<Options> options(new Options(service()));
        // The options merely borrow the collection: it is used again by the next case after these
        // options are freed.
        options->m_pColorSets = &*sets;
        options->ColorSetName = c.name;
        options->SelectColorSet();
        EXPECT_EQ(options->GetColorSet()->GetColor(ColorSet::Back), c.back) << c.what;
        EXPECT_EQ(options->ColorSetName, c.nameAfter) << c.what;
    }
}

TEST_F(OptionsTest, DesignsSortByNameWithoutRegardToCaseAndComeBackFromTheCommonFile)
{
    Owned<ColorSets> sets(new ColorSets(service()));
    addDesign(*sets, QStringLiteral("b"), 1);
    addDesign(*sets, QStringLiteral("C"), 2);
    addDesign(*sets, QStringLiteral("a"), 3);
    // Cleared after the adding, so that a mark found below can come from the sorting alone.
    sets->SetModified(0);
    // Goes by name despite its own name, and renumbers from 1. Here b, C, a becomes a, b, C with
    // orders 1, 2, 3; a comparison by character code would put C first.
    sets->SortByOrder();
    EXPECT_TRUE(sets->IsModified());
    QStringList names;
    for (int i = 0; i < sets->GetCount(); ++i) {
        names << static_cast<ColorSet*>(sets->GetItem(i))->GetName();
        EXPECT_EQ(sets->GetItem(i)->GetOrder(), i + 1);
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "C"}));
    // Already in order: nothing moves and the collection stays unmarked.
    sets->SetModified(0);
    sets->SortByOrder();
    EXPECT_FALSE(sets->IsModified());

    sets->SetModified(1);
    // Section 1 stands for the common folder here, which is why the fixture passes over that ID
    // when it picks a ward.
    ASSERT_TRUE(service()->SaveObject(1, &*sets, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                                      QStringLiteral("ColorSets")));
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/common/ColorSets.xml")));
    Owned<ColorSets> back(new ColorSets(service()));
    ASSERT_TRUE(service()->LoadObject(1, &*back, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                                      QStringLiteral("ColorSets")));
    ASSERT_EQ(back->GetCount(), 3);
    // Name and colour are checked on the same item: C was added second with colour 2 and sorted to
    // the third place, so both must have moved together.
    EXPECT_EQ(static_cast<ColorSet*>(back->GetItem(2))->GetName(), QStringLiteral("C"));
    EXPECT_EQ(static_cast<ColorSet*>(back->GetItem(2))->GetColor(ColorSet::Back), 2u);
}

} // namespace

namespace {

TEST_F(Mesk5Test, OpeningAWardLoadsItsOptionsDesignsAndTotals)
{
    CoScheduleInterface* service = GetScheduleInterface();
    ASSERT_TRUE(service->OpenWard(wardId, today(), QString(), 0));
    {
        // The inner block frees these objects before the ward is closed. The options carry just
        // the name of the design; its colour is written to the common file.
        Owned<Options> options(new Options(service));
        options->SetValue(options->LineWidth, 3);
        options->ColorSetName = QStringLiteral("青");
        options->SetModified(1);
        ASSERT_TRUE(service->SaveObject(wardId, &*options, kOptionsFileKind, QStringLiteral("Options.xml"),
                                        QStringLiteral("Options")));
        Owned<ColorSets> sets(new ColorSets(service));
        addDesign(*sets, QStringLiteral("青"), 0xFF0000);
        sets->SetModified(1);
        ASSERT_TRUE(service->SaveObject(1, &*sets, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                                        QStringLiteral("ColorSets")));
        Owned<StaffTotals> totals(new StaffTotals(service));
        CoItem* item = nullptr;
        totals->AddNew(&item);
        static_cast<CoStaffTotal*>(item)->SetZero(QStringLiteral("0"));
        ASSERT_TRUE(service->SaveObject(wardId, &*totals, kStaffTotalsFileKind,
                                        QStringLiteral("StaffTotals.xml"), QStringLiteral("StaffTotals")));
    }
    // Closed so that the program has to open the ward and read the files itself.
    service->CloseWard();

    writeKey(dataFolder, DWORD(wardId), DWORD(today()));
    ASSERT_TRUE(start());
    CMesk5Doc* doc = app->m_pRosterDoc;
    ASSERT_NE(doc->m_pOptions, nullptr);
    EXPECT_EQ(doc->m_pOptions->LineWidth, 3);
    // The blue was set in the design and not in the options, so finding it here proves that
    // loading also applied the named design.
    EXPECT_EQ(doc->m_pOptions->GetColorSet()->GetColor(ColorSet::Back), 0xFF0000u);
    ASSERT_EQ(doc->m_pColorSets->GetCount(), 1);
    ASSERT_EQ(doc->m_pStaffTotals->GetCount(), 1);
    EXPECT_EQ(static_cast<CoStaffTotal*>(doc->m_pStaffTotals->GetItem(0))->GetZero(), QStringLiteral("0"));
    // No DayTotals.xml: an empty collection.
    EXPECT_EQ(doc->m_pDayTotals->GetCount(), 0);
}

} // namespace

} // namespace optionstest
