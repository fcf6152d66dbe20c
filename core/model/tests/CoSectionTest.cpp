/*
 * Checks that hospitals and wards survive being stored and loaded, and that the collection's
 * common ward can be reached by ID without being a child. The form tests run once for text and
 * once for binary: they set values on an object, send it through roundTrip and compare the fresh
 * object that comes back. The other tests look at one rule each, such as how folder names are made
 * or what a clone copies, and use a file only where storing is the point.
 */
#include "core/model/CoSection.h"
#include "core/model/CoHospital.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace cosectiontest {

namespace {

using vtest::TestOwner;

// Saves and reads back through a data file of the given form.
template <class T>
CoItemPtr<T> roundTrip(T& item, T* fresh, const QString& file, const char16_t* element, std::int32_t kind,
                       int format)
{
    // The folder is local to this call, so the object returned outlives it and must hold all its
    // values once loadObject is done.
    vtest::TempFolder folder;
    // An ASSERT needs a function that returns void, so a failed store is only recorded here and
    // the load still runs.
    EXPECT_EQ(vtest::storeObject(item, folder.path(), file, kind, element, format), 1);
    CoItemPtr<T> loaded(fresh);
    EXPECT_EQ(vtest::loadObject(*loaded, folder.path(), file, kind, element), 1);
    return loaded;
}

// The parameter is the archive format given to storeObject. loadObject is not told it, so reading
// has to work for either form without a hint.
class FormTest : public testing::TestWithParam<int>
{
};

// The name holds angle brackets and an ampersand, which are markup in the text form and come back
// intact only if they are escaped, besides characters outside ASCII.
TEST_P(FormTest, HospitalNameRoundTrips)
{
    CoItemPtr<CoHospital> hospital(new CoHospital);
    hospital->SetName(QStringLiteral("市立<中央>病院 & 分院"));
    auto loaded = roundTrip(*hospital, new CoHospital, QStringLiteral("Hospital.xml"), u"Hospital", 0x10001,
                            GetParam());
    EXPECT_EQ(loaded->GetName(), QStringLiteral("市立<中央>病院 & 分院"));
    // Filling the object during the load must not leave it looking edited.
    EXPECT_EQ(loaded->IsModified(), 0);
    EXPECT_EQ(loaded->IsLoaded(), 1);
}

// The first ward gets values that differ from the defaults checked on the second, such as month
// start 16 against 1, so a field lost on the way would show up as its default.
TEST_P(FormTest, WardsRoundTripWithEveryValue)
{
    TestOwner owner;
    CoItemPtr<CoSections> sections(new CoSections(&owner));
    CoItem* item = nullptr;
    sections->AddNew(&item);
    auto* ward = static_cast<CoSection*>(item);
    ward->SetName(QStringLiteral("東４階病棟"));
    ward->SetFolder(QStringLiteral("East4"));
    // This value must not come back: the load sets the old folder from the stored folder, so East4
    // is expected below.
    ward->SetOldFolder(QStringLiteral("NotStored"));
    ward->SetRange(2);
    ward->SetFourWeekStart(0x07E80401);
    ward->SetMonthStart(16);
    ward->SetUse4WeekSep(1);
    ward->SetIsNormal(0);
    ward->SetIsMonthNext(1);
    ward->SetIsUse(0);
    sections->AddNew(&item); // a second ward with every default

    auto loaded = roundTrip(*sections, new CoSections(&owner), QStringLiteral("Sections.xml"), u"Sections",
                            0x10002, GetParam());
    ASSERT_EQ(loaded->GetCount(), 2);
    auto* w = static_cast<CoSection*>(loaded->GetItem(0));
    EXPECT_EQ(w->GetID(), 101);
    EXPECT_EQ(w->GetName(), QStringLiteral("東４階病棟"));
    EXPECT_EQ(w->GetFolder(), QStringLiteral("East4"));
    EXPECT_EQ(w->GetOldFolder(), QStringLiteral("East4"));
    EXPECT_EQ(w->GetRange(), 2u);
    EXPECT_EQ(w->GetFourWeekStart(), 0x07E80401);
    EXPECT_EQ(w->GetMonthStart(), 16);
    EXPECT_EQ(w->GetUse4WeekSep(), 1);
    EXPECT_EQ(w->GetIsNormal(), 0);
    EXPECT_EQ(w->GetIsMonthNext(), 1);
    EXPECT_EQ(w->GetIsUse(), 0);
    EXPECT_EQ(w->GetOwner(), &owner);

    auto* d = static_cast<CoSection*>(loaded->GetItem(1));
    EXPECT_EQ(d->GetName(), QStringLiteral("新しい病棟"));
    // An unset folder compares equal to QString() whether it comes back null or merely empty, as
    // Qt treats the two as equal here.
    EXPECT_EQ(d->GetFolder(), QString());
    EXPECT_EQ(d->GetRange(), 1u);
    EXPECT_EQ(d->GetFourWeekStart(), 0);
    EXPECT_EQ(d->GetMonthStart(), 1);
    EXPECT_EQ(d->GetIsNormal(), 1);
    EXPECT_EQ(d->GetIsUse(), 1);
    EXPECT_EQ(loaded->IsModified(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

// The old folder follows the stored folder at load and then stands still. After the load both are
// Ward1; SetFolder moves only the current one to Ward2, so the pair still tells which folder was
// stored.
TEST(CoSection, LoadingSetsOldFolderAndLaterRenamesLeaveIt)
{
    CoItemPtr<CoSections> sections(new CoSections(nullptr));
    CoItem* item = nullptr;
    sections->AddNew(&item);
    static_cast<CoSection*>(item)->SetFolder(QStringLiteral("Ward1"));
    auto loaded = roundTrip(*sections, new CoSections(nullptr), QStringLiteral("Sections.xml"), u"Sections",
                            0x10002, ARF_TEXT);
    auto* ward = static_cast<CoSection*>(loaded->GetItem(0));
    ASSERT_NE(ward, nullptr);
    EXPECT_EQ(ward->GetOldFolder(), QStringLiteral("Ward1"));
    ward->SetFolder(QStringLiteral("Ward2"));
    EXPECT_EQ(ward->GetOldFolder(), QStringLiteral("Ward1"));
    EXPECT_EQ(ward->IsModified(), 1);

    // The clone must carry both names as they are. Taking the old folder afresh from the current
    // one would give Ward2 twice and lose the rename.
    CoItem* raw = nullptr;
    ASSERT_EQ(ward->Clone(&raw), 1);
    CoItemPtr<CoSection> clone(static_cast<CoSection*>(raw));
    EXPECT_EQ(clone->GetOldFolder(), QStringLiteral("Ward1"));
    EXPECT_EQ(clone->GetFolder(), QStringLiteral("Ward2"));
}

// MakeFolderName changes the string in place, one underscore for each character replaced, so the
// length stays: the ten characters of the second row become ten underscores. Full-width brackets,
// spaces, hyphens and existing underscores pass through, and an empty name stays empty.
TEST(CoSection, MakeFolderNameReplacesWhatAFolderNameCannotHold)
{
    const struct
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a/b:c*d", u"a_b_c_d"},
        {u"\"*./:<>?\\|", u"__________"},
        {u"東病棟（第２）", u"東病棟（第２）"},
        {u"Ward 3-A_b", u"Ward 3-A_b"},
        {u"", u""},
    };
    CoItemPtr<CoSection> section(new CoSection);
    for (const auto& c : cases) {
        QString text = QString::fromUtf16(c.in);
        EXPECT_EQ(section->MakeFolderName(text), 1);
        EXPECT_EQ(text, QString::fromUtf16(c.out));
    }
    // Only the argument is changed, so asking for a folder name must not mark the ward.
    EXPECT_EQ(section->IsModified(), 0);
}

// A loop over the children misses the common ward, because GetCount and IndexOfID do not know it;
// code that needs it has to use GetByID(1) or GetCommon.
TEST(CoSections, CommonWardIsFoundByIDButIsNoChild)
{
    TestOwner owner;
    CoItemPtr<CoSections> sections(new CoSections(&owner));
    auto* common = static_cast<CoSection*>(sections->GetByID(1));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common, sections->GetCommon());
    EXPECT_EQ(common->GetType(), COT_SECTION);
    EXPECT_EQ(common->GetFolder(), QStringLiteral("Common"));
    EXPECT_EQ(common->GetName(), QStringLiteral("新しい病棟"));
    EXPECT_EQ(common->GetOwner(), &owner);
    EXPECT_EQ(sections->GetCount(), 0);
    EXPECT_EQ(sections->IndexOfID(1), -1);
    // Delete refuses with 0 and the ward stays in place, as the lookup on the next line confirms.
    EXPECT_EQ(common->Delete(), 0);
    EXPECT_EQ(sections->GetByID(1), common);

    TestOwner other;
    // Since the common ward is no child, a new owner reaches it only if the collection passes the
    // owner on to it as well.
    sections->SetOwner(&other);
    EXPECT_EQ(common->GetOwner(), &other);
}

TEST(CoSections, CommonWardIsNeverStored)
{
    vtest::TempFolder folder;
    CoItemPtr<CoSections> sections(new CoSections(nullptr));
    // A name of its own makes the common ward easy to spot if it were written to the file after
    // all.
    sections->GetCommon()->SetName(QStringLiteral("共通"));
    CoItem* item = nullptr;
    sections->AddNew(&item);
    sections->MarkModified();
    ASSERT_EQ(
        vtest::storeObject(*sections, folder.path(), QStringLiteral("Sections.xml"), 0x10002, u"Sections"),
        1);
    const QString text = vtest::readText(folder.filePath(QStringLiteral("Sections.xml")));
    EXPECT_TRUE(vtest::elementText(text, "Section", 2, 1).isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("共通")));
    // Finding ward 101 shows that the lookup works, so the empty result for ID 1 above means the
    // common ward is absent and not that the search failed.
    EXPECT_FALSE(vtest::elementText(text, "Section", 2, 101).isEmpty());
}

TEST(CoSections, CloneCopiesTheCommonWardsValues)
{
    CoItemPtr<CoSections> sections(new CoSections(nullptr));
    sections->GetCommon()->SetMonthStart(21);
    CoItem* item = nullptr;
    sections->AddNew(&item);
    static_cast<CoSection*>(item)->SetName(QStringLiteral("西病棟"));

    CoItem* raw = nullptr;
    ASSERT_EQ(sections->Clone(&raw), 1);
    CoItemPtr<CoSections> clone(static_cast<CoSections*>(raw));
    // The clone has a common ward of its own that takes over the values, so month start 21 arrives
    // in a different object. It keeps its fixed place too and refuses Delete.
    EXPECT_NE(clone->GetCommon(), sections->GetCommon());
    EXPECT_EQ(clone->GetCommon()->GetMonthStart(), 21);
    EXPECT_EQ(clone->GetCommon()->Delete(), 0);
    ASSERT_EQ(clone->GetCount(), 1);
    EXPECT_EQ(static_cast<CoSection*>(clone->GetItem(0))->GetName(), QStringLiteral("西病棟"));
    EXPECT_EQ(clone->GetItem(0)->GetParent(), clone.get());

    // A ward that is no fixed member is destroyed by its Delete.
    CoItem* detached = nullptr;
    // The pointer stays bare because Delete destroys the ward; a smart pointer holding it as well
    // would release it a second time.
    ASSERT_EQ(clone->CreateDetached(&detached), 1);
    EXPECT_EQ(detached->Delete(), 1);
}

} // namespace

} // namespace cosectiontest
