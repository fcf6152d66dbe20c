/*
 * Checks the behaviour that hospital, section and holiday objects and their collections share
 * through CoItem. The tests follow an object from its fresh state through the modified mark, the
 * deleted bit in its ID, cloning, copying and serializing. Two tables extend this over several
 * classes: one creates a fresh object of each listed class, the other runs setters with an
 * unchanged and a changed value. The rule behind many of the checks is that the modified mark
 * reports a real change and nothing else.
 */
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoSection.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coitemtest {

namespace {

using vtest::TestOwner;

struct FreshCase
{
    const char* name;
    // Returns a new object that the caller must take over; the test puts it into a CoItemPtr at
    // once.
    std::function<CoItem*()> make;
    int type;
};

void PrintTo(const FreshCase& c, std::ostream* os)
{
    *os << c.name;
}

class FreshObject : public testing::TestWithParam<FreshCase>
{
};

// An object that started out modified would look edited before anyone touched it, so new and
// modified are separate flags. The ID 0 stands for no identity yet and does not count as built-in.
TEST_P(FreshObject, StartsNewUnmodifiedInUseWithoutIdentity)
{
    CoItemPtr<CoItem> item(GetParam().make());
    EXPECT_EQ(item->GetType(), GetParam().type);
    EXPECT_EQ(item->IsNew(), 1);
    EXPECT_EQ(item->IsModified(), 0);
    EXPECT_EQ(item->IsLoaded(), 0);
    EXPECT_EQ(item->GetIsUse(), 1);
    EXPECT_EQ(item->GetOrder(), 0);
    EXPECT_EQ(item->GetID(), 0);
    EXPECT_EQ(item->IsBuiltIn(), 0);
    EXPECT_EQ(item->IsDeleted(), 0);
    EXPECT_EQ(item->GetParent(), nullptr);
}

// The collections are created without an owner, which their constructors accept.
INSTANTIATE_TEST_SUITE_P(
    Classes, FreshObject,
    testing::Values(FreshCase{"Hospital", [] { return new CoHospital; }, COT_HOSPITAL},
                    FreshCase{"Section", [] { return new CoSection; }, COT_SECTION},
                    FreshCase{"Holiday", [] { return new CoHoliday; }, COT_HOLIDAY},
                    FreshCase{"Sections", [] { return new CoSections(nullptr); }, COT_SECTIONS},
                    FreshCase{"Holidays", [] { return new CoHolidays(nullptr); }, COT_HOLIDAYS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoItem, SetOrderMarksModifiedOnlyOnChange)
{
    CoItemPtr<CoHoliday> item(new CoHoliday);
    // 0 is already the order of a fresh object, so this call must leave the mark alone.
    item->SetOrder(0);
    EXPECT_EQ(item->IsModified(), 0);
    item->SetOrder(4);
    EXPECT_EQ(item->GetOrder(), 4);
    EXPECT_EQ(item->IsModified(), 1);
}

TEST(CoItem, FlagSettersMarkModifiedOnlyOnChange)
{
    CoItemPtr<CoHoliday> item(new CoHoliday);
    // Both flags are 1 on a fresh object, so neither call is a change.
    item->SetIsUse(1);
    item->SetNew(1);
    EXPECT_EQ(item->IsModified(), 0);
    item->SetIsUse(0);
    EXPECT_EQ(item->GetIsUse(), 0);
    EXPECT_EQ(item->IsModified(), 1);
    // The mark is cleared between the two steps. Otherwise the check after SetNew would pass on
    // the mark left by SetIsUse.
    item->SetModified(0);
    item->SetNew(0);
    EXPECT_EQ(item->IsNew(), 0);
    EXPECT_EQ(item->IsModified(), 1);
}

// Deleting sets the top bit of the ID: 5 becomes 0x80000005, and masking with 0x7FFFFFFF gives 5
// back. Removing the mark therefore restores the ID without a second field. SetID does not mark
// the object modified, but a real change of the deleted mark does.
TEST(CoItem, DeletedMarkIsBit31AndKeepsTheID)
{
    CoItemPtr<CoSection> item(new CoSection);
    item->SetID(5);
    EXPECT_EQ(item->IsModified(), 0);
    EXPECT_EQ(item->IsBuiltIn(), 1);

    item->SetDeleted(1);
    EXPECT_EQ(std::uint32_t(item->GetID()), 0x80000005u);
    EXPECT_EQ(item->GetID() & 0x7FFFFFFF, 5);
    EXPECT_EQ(item->IsDeleted(), 1);
    // With bit 31 set the ID is far above 100 when read as unsigned, so a deleted object no longer
    // counts as built-in.
    EXPECT_EQ(item->IsBuiltIn(), 0);
    EXPECT_EQ(item->IsModified(), 1);

    // A second mark changes nothing, so it does not mark modified again.
    item->SetModified(0);
    item->SetDeleted(1);
    EXPECT_EQ(item->IsModified(), 0);

    item->SetDeleted(0);
    EXPECT_EQ(item->GetID(), 5);
    EXPECT_EQ(item->IsDeleted(), 0);
    EXPECT_EQ(item->IsModified(), 1);
}

// The unsigned reading turns -1 into 4294967295, which is above 100. A signed test for at most 100
// would need a second check to keep out negative and deleted IDs.
TEST(CoItem, BuiltInIsOneToHundredAsUnsigned)
{
    const struct
    {
        int id;
        BOOL builtIn;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {100, 1}, {101, 0}, {-1, 0}, {int(0x80000001u), 0}};
    CoItemPtr<CoHoliday> item(new CoHoliday);
    for (const auto& c : cases) {
        item->SetID(c.id);
        EXPECT_EQ(item->IsBuiltIn(), c.builtIn) << c.id;
    }
}

// The arguments include zero, a negative and a large value, to show that the answer does not
// depend on them. The object must also stay unmodified.
TEST(CoItem, ReservedOperationsAnswerZero)
{
    CoItemPtr<CoHospital> item(new CoHospital);
    for (std::intptr_t a :
         {std::intptr_t(0), std::intptr_t(1), std::intptr_t(-7), std::intptr_t(0x12345678)}) {
        EXPECT_EQ(item->Reserved1(a), 0);
        EXPECT_EQ(item->Reserved2(a, a + 1), 0);
        EXPECT_EQ(item->Reserved3(a), 0);
        EXPECT_EQ(item->Reserved4(a, -a), 0);
        EXPECT_EQ(item->Reserved6(a, a, a), 0);
    }
    EXPECT_EQ(item->Reserved5(), 0);
    EXPECT_EQ(item->IsModified(), 0);
}

// A clone points to the same parent as its source, but the parent does not list it: IndexOf gives
// -1. Whoever calls Clone therefore has to release the result, here through a CoItemPtr.
TEST(CoItem, CloneCarriesIdentityFlagsParentAndOwnerButIsIndependent)
{
    TestOwner owner;
    CoItemPtr<CoSections> sections(new CoSections(&owner));
    CoItem* child = nullptr;
    ASSERT_EQ(sections->AddNew(&child), 1);
    auto* source = static_cast<CoSection*>(child);
    source->SetID(105);
    source->SetOrder(3);
    source->SetName(QStringLiteral("東病棟"));
    source->SetIsUse(0);

    CoItem* raw = nullptr;
    ASSERT_EQ(source->Clone(&raw), 1);
    CoItemPtr<CoSection> clone(static_cast<CoSection*>(raw));
    EXPECT_EQ(clone->GetID(), 105);
    EXPECT_EQ(clone->GetOrder(), 3);
    EXPECT_EQ(clone->GetParent(), sections.get());
    EXPECT_EQ(clone->GetOwner(), &owner);
    EXPECT_EQ(clone->GetIsUse(), 0);
    EXPECT_EQ(clone->IsModified(), source->IsModified());
    EXPECT_EQ(clone->IsNew(), 1);
    EXPECT_EQ(clone->GetName(), QStringLiteral("東病棟"));
    EXPECT_EQ(sections->IndexOf(clone.get()), -1);

    // Renaming and then releasing the clone must leave both the source and its place in the
    // collection untouched.
    clone->SetName(QStringLiteral("西病棟"));
    clone.reset();
    EXPECT_EQ(source->GetName(), QStringLiteral("東病棟"));
    EXPECT_EQ(sections->GetItem(0), source);
}

// Unlike a clone, the target of a copy already has an owner of its own, and keeps it. The ID, the
// order and the values are replaced.
TEST(CoItem, CopyFromTakesValuesAndBaseFieldsButKeepsOwnParent)
{
    TestOwner a, b;
    CoItemPtr<CoHoliday> source(new CoHoliday(&a));
    source->SetID(120);
    source->SetOrder(2);
    source->SetName(QStringLiteral("元日"));
    // Cleared so that the check on the target shows that taking over new values does not by itself
    // mark it modified.
    source->SetModified(0);
    CoItemPtr<CoHoliday> target(new CoHoliday(&b));

    EXPECT_EQ(target->CopyFrom(source.get()), 1);
    EXPECT_EQ(target->GetID(), 120);
    EXPECT_EQ(target->GetOrder(), 2);
    EXPECT_EQ(target->GetName(), QStringLiteral("元日"));
    EXPECT_EQ(target->IsModified(), 0);
    EXPECT_EQ(target->GetOwner(), &b);
}

// The section's ID 7 would show up in the holiday if base fields were copied before the class was
// checked. A null source is refused in the same way.
TEST(CoItem, CopyFromAnotherClassFailsAndChangesNothing)
{
    CoItemPtr<CoHoliday> holiday(new CoHoliday);
    CoItemPtr<CoSection> section(new CoSection);
    section->SetID(7);
    EXPECT_EQ(holiday->CopyFrom(section.get()), 0);
    EXPECT_EQ(holiday->CopyFrom(nullptr), 0);
    EXPECT_EQ(holiday->GetID(), 0);
    EXPECT_EQ(holiday->IsModified(), 0);
}

// The node has no children, so the loading pass also shows that Serialize succeeds when the name
// is absent from the archive. Setting a name first makes the object modified, without which the
// cleared mark would prove nothing.
TEST(CoItem, SerializeClearsModifiedAndSetsLoadedInBothDirections)
{
    for (BOOL load : {0, 1}) {
        CoArchiveNode root;
        root.Name = u"Hospital";
        root.DataID = 0x10001;
        root.ItemID = 1;
        CoArchive archive;
        archive.OpenTree(root, load);
        CoItemPtr<CoHospital> hospital(new CoHospital);
        hospital->SetName(QStringLiteral("市立病院"));
        ASSERT_EQ(hospital->IsModified(), 1);
        EXPECT_EQ(hospital->Serialize(&archive), 1);
        EXPECT_EQ(hospital->IsModified(), 0) << load;
        EXPECT_EQ(hospital->IsLoaded(), 1) << load;
    }
}

// Every setter of a stored value: the current value changes nothing, another one is stored
// and marks the object modified.
struct SetterCase
{
    const char* name;
    std::function<CoItem*()> make;
    // Must pass the value a fresh object already holds.
    std::function<void(CoItem*)> setSame;
    std::function<void(CoItem*)> setOther;
    // Reads the value back through the getter. It is asked before and after the change, so a
    // second value equal to the default would be noticed.
    std::function<bool(CoItem*)> holdsOther;
};

void PrintTo(const SetterCase& c, std::ostream* os)
{
    *os << c.name;
}

// The cast is unchecked, so the lambdas of a case must name the class that its make function
// creates.
template <class T> T* as(CoItem* item)
{
    return static_cast<T*>(item);
}

class SetterRule : public testing::TestWithParam<SetterCase>
{
};

// The order matters: the unchanged value has to be tried while the object is still unmodified,
// since the second setter leaves the mark on.
TEST_P(SetterRule, MarksModifiedOnlyOnRealChange)
{
    const SetterCase& c = GetParam();
    CoItemPtr<CoItem> item(c.make());
    c.setSame(item.get());
    EXPECT_EQ(item->IsModified(), 0);
    EXPECT_FALSE(c.holdsOther(item.get()));
    c.setOther(item.get());
    EXPECT_EQ(item->IsModified(), 1);
    EXPECT_TRUE(c.holdsOther(item.get()));
}

// Builds one case from a field name by pasting it onto Set and Get. SECTION_CASE(MonthStart, 1,
// 16) calls SetMonthStart(1), then SetMonthStart(16), and compares GetMonthStart() with 16. The
// argument same must be the default of the field, or the first check fails.
#define SECTION_CASE(Field, same, other)                                                                     \
    SetterCase                                                                                               \
    {                                                                                                        \
        "Section" #Field, [] { return new CoSection; },                                                      \
            [](CoItem* i) { as<CoSection>(i)->Set##Field(same); },                                           \
            [](CoItem* i) { as<CoSection>(i)->Set##Field(other); },                                          \
            [](CoItem* i) { return as<CoSection>(i)->Get##Field() == (other); }                              \
    }
// The same for a holiday. The case name starts with the class, because fields such as Name exist
// in both and test names within a suite must differ.
#define HOLIDAY_CASE(Field, same, other)                                                                     \
    SetterCase                                                                                               \
    {                                                                                                        \
        "Holiday" #Field, [] { return new CoHoliday; },                                                      \
            [](CoItem* i) { as<CoHoliday>(i)->Set##Field(same); },                                           \
            [](CoItem* i) { as<CoHoliday>(i)->Set##Field(other); },                                          \
            [](CoItem* i) { return as<CoHoliday>(i)->Get##Field() == (other); }                              \
    }

// The second section name differs from the default by a trailing space alone, so a comparison that
// trimmed its input would miss the change. A new field with a setter needs a line here, with its
// default as the first value.
INSTANTIATE_TEST_SUITE_P(
    Setters, SetterRule,
    testing::Values(
        SetterCase{"HospitalName", [] { return new CoHospital; },
                   [](CoItem* i) { as<CoHospital>(i)->SetName(QString()); },
                   [](CoItem* i) { as<CoHospital>(i)->SetName(QStringLiteral("病院")); },
                   [](CoItem* i) { return as<CoHospital>(i)->GetName() == QStringLiteral("病院"); }},
        SECTION_CASE(Name, QStringLiteral("新しい病棟"), QStringLiteral("新しい病棟 ")),
        SECTION_CASE(Folder, QString(), QStringLiteral("Ward1")),
        SECTION_CASE(OldFolder, QString(), QStringLiteral("Ward0")), SECTION_CASE(Range, 1u, 2u),
        SECTION_CASE(FourWeekStart, 0, 0x07E90105), SECTION_CASE(Use4WeekSep, 0, 1),
        SECTION_CASE(MonthStart, 1, 16), SECTION_CASE(IsNormal, 1, 0), SECTION_CASE(IsMonthNext, 0, 1),
        HOLIDAY_CASE(Name, QStringLiteral("新しい祝日"), QStringLiteral("新しい祝日２")),
        HOLIDAY_CASE(Pattern, 0u, 1u), HOLIDAY_CASE(Year, 0, 2025), HOLIDAY_CASE(Month, 0, 5),
        HOLIDAY_CASE(Day, 0, -1), HOLIDAY_CASE(ThWeek, 0, -2), HOLIDAY_CASE(Week, 0, 6),
        HOLIDAY_CASE(Kind, 0u, 1u), HOLIDAY_CASE(SundayNext, 1, 0), HOLIDAY_CASE(Color, 0x0000FFu, 0x00FF00u),
        HOLIDAY_CASE(Memo, QString(), QStringLiteral("a&b<c>"))),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace coitemtest
