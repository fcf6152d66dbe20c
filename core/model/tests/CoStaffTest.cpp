/*
 * Checks staff members and their dated history entries: which entry applies on a date or during a
 * range, how names are matched, and what storing, loading and cloning keep. addEntry and
 * threeEntries build the histories, and the round trips compare a stored collection with the fresh
 * one loaded from it. The password tests follow a value from SetPassword, or from a file that
 * holds it as plain text, to the record kept in its place. Many tests clear the modified flag just
 * before a step, so that the flag seen afterwards belongs to that step alone.
 */
#include "core/model/CoStaff.h"
#include "RoundTrip.h"
#include "core/model/CoDate.h"
#include "core/model/CoPasswordHash.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace costafftest {

namespace {

using vtest::TestOwner;

// Packed dates order as the calendar does, so these three stand for an early, a middle and a late
// day in the comparisons below.
const PackedDate kApr = CoDate(2024, 4, 1).Pack();
const PackedDate kJul = CoDate(2024, 7, 1).Pack();
const PackedDate kOct = CoDate(2024, 10, 1).Pack();

// The entry belongs to the staff member, so the pointer returned is good only as long as staff
// lives.
CoStaffHistory* addEntry(CoStaff& staff, PackedDate date, int section, const QString& name)
{
    CoItem* item = nullptr;
    staff.AddNew(&item);
    auto* entry = static_cast<CoStaffHistory*>(item);
    entry->SetDate(date);
    entry->SetSection(section);
    entry->SetName(name);
    return entry;
}

// Three entries: ward 10 from April, ward 20 from July, ward 10 again from October.
CoItemPtr<CoStaff> threeEntries()
{
    // The entries are added in ascending date order, and nothing here sorts them, so the lookups
    // are tried on a list that is already in order.
    CoItemPtr<CoStaff> staff(new CoStaff);
    addEntry(*staff, kApr, 10, QStringLiteral("A"));
    addEntry(*staff, kJul, 20, QStringLiteral("B"));
    addEntry(*staff, kOct, 10, QStringLiteral("C"));
    return staff;
}

// The entry in force is the latest one dated on or before the day asked for: 30 June still gives
// A, 1 July gives B. Before the first entry there is none, yet GetNameAt falls back to the first
// entry's name, so the two results are listed separately.
TEST(CoStaff, EntryInForceOnADate)
{
    auto staff = threeEntries();
    const struct
    {
        CoDate date;
        const char* inForce; // null: none
        const char* name;
    } cases[] = {
        {CoDate(2024, 3, 31), nullptr, "A"}, // before the first entry: the first entry's name
        {CoDate(2024, 4, 1), "A", "A"},
        {CoDate(2024, 6, 30), "A", "A"},
        {CoDate(2024, 7, 1), "B", "B"},
        {CoDate(2024, 9, 30), "B", "B"},
        {CoDate(2024, 10, 1), "C", "C"},
        {CoDate(2031, 1, 1), "C", "C"},
        {CoDate(), nullptr, "A"},
    };
    for (const auto& c : cases) {
        // Adds the packed date to the message of each failure in this round, since the checks
        // themselves do not show which row they belong to.
        SCOPED_TRACE(c.date.Pack());
        const CoStaffHistory* entry = staff->GetHistoryAt(c.date.Pack());
        if (c.inForce) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetName(), QLatin1String(c.inForce));
        } else {
            EXPECT_EQ(entry, nullptr);
        }
        EXPECT_EQ(staff->GetNameAt(c.date.Pack()), QLatin1String(c.name));
        // With no entry in force the section becomes -1, which equals neither 10 nor 20, so both
        // checks then expect 0.
        const int section = entry ? entry->GetSection() : -1;
        EXPECT_EQ(staff->IsInSectionOn(10, c.date.Pack()), section == 10 ? 1 : 0);
        EXPECT_EQ(staff->IsInSectionOn(20, c.date.Pack()), section == 20 ? 1 : 0);
    }
}

// Both ends of the range count. Ward 10 is found for 1 January to 1 April because its entry starts
// on the last day, but not when the range ends on 31 March. An entry that began earlier counts
// while it is still in force: from 5 July to 30 September that is B in ward 20, so ward 10 gives
// 0, and extending the range to 1 October brings in C.
TEST(CoStaff, InSectionDuringARange)
{
    auto staff = threeEntries();
    const struct
    {
        int section;
        CoDate first, last;
        BOOL result;
    } cases[] = {
        {10, CoDate(2024, 1, 1), CoDate(2024, 4, 1), 1}, // starts before the first entry
        {20, CoDate(2024, 1, 1), CoDate(2024, 5, 1), 0},
        {10, CoDate(2024, 1, 1), CoDate(2024, 3, 31), 0}, // the whole range before any entry
        {20, CoDate(2024, 6, 1), CoDate(2024, 7, 1), 1},
        {20, CoDate(2024, 6, 1), CoDate(2024, 6, 30), 0},
        {10, CoDate(2024, 7, 5), CoDate(2024, 9, 30), 0},
        {10, CoDate(2024, 7, 5), CoDate(2024, 10, 1), 1},
        {20, CoDate(2024, 1, 1), CoDate(2030, 1, 1), 1},
        {30, CoDate(2024, 1, 1), CoDate(2030, 1, 1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(staff->IsInSectionDuring(c.section, c.first.Pack(), c.last.Pack()), c.result)
            << c.section << " " << std::hex << c.first.Pack() << ".." << c.last.Pack();
}

// A null name means that there are no entries at all, an empty one that the entry has no name.
// Callers can tell the two apart only with isNull, since isEmpty is true for both.
TEST(CoStaff, WithoutEntriesNothingIsInForce)
{
    CoItemPtr<CoStaff> staff(new CoStaff);
    EXPECT_TRUE(staff->GetNameAt(kApr).isNull());
    EXPECT_EQ(staff->GetHistoryAt(kApr), nullptr);
    EXPECT_EQ(staff->FindHistory(kApr), nullptr);
    // Ward 0 is asked for on purpose: a missing entry must not pass for one whose section is 0.
    EXPECT_EQ(staff->IsInSectionOn(0, kApr), 0);
    EXPECT_EQ(staff->IsInSectionDuring(0, 0, kOct), 0);

    // An entry without a name still has one, the empty one.
    addEntry(*staff, kApr, 10, QString());
    EXPECT_FALSE(staff->GetNameAt(kApr).isNull());
    EXPECT_TRUE(staff->GetNameAt(kApr).isEmpty());
}

// Two lookups with different rules. GetHistoryAt lets the entry added later win on a shared date,
// while FindHistory returns the first one carrying exactly that date.
TEST(CoStaff, TwoEntriesOnOneDate)
{
    CoItemPtr<CoStaff> staff(new CoStaff);
    auto* first = addEntry(*staff, kJul, 10, QStringLiteral("first"));
    auto* second = addEntry(*staff, kJul, 20, QStringLiteral("second"));
    EXPECT_EQ(staff->GetHistoryAt(kJul), second);
    EXPECT_EQ(staff->GetHistoryAt(kOct), second);
    EXPECT_EQ(staff->FindHistory(kJul), first);
    // FindHistory does not fall back to an earlier entry, so October gives null although
    // GetHistoryAt finds the July one.
    EXPECT_EQ(staff->FindHistory(kOct), nullptr);
}

// Group items are numbered from 1 to 3. Outside that range the setter returns 0 and changes
// nothing, and the getter returns 0.
TEST(CoStaffHistory, GroupItemsOneToThree)
{
    CoItemPtr<CoStaffHistory> entry(new CoStaffHistory);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(entry->SetGroupItem(n, 100 + n), 1);
    // The three accepted calls may have marked the entry; clearing the flag lets the check below
    // show that refused calls leave it alone.
    entry->SetModified(0);
    for (int n : {0, 4, -1}) {
        EXPECT_EQ(entry->SetGroupItem(n, 7), 0);
        EXPECT_EQ(entry->GetGroupItem(n), 0);
    }
    EXPECT_EQ(entry->IsModified(), 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(entry->GetGroupItem(n), 100 + n);
}

// A name is found however its spaces are typed: half-width, full-width (as an input method types
// it) or none, and by the last and first names joined; the match stays case-sensitive and a name
// never matches across its own parts in the other order.
TEST(CoStaffHistory, ANameIsFoundHoweverItsSpacesAreTyped)
{
    // nameOnly stands last and has a default, so that a row leaves it out unless it needs it.
    struct Case
    {
        const char* what;
        QString name; // the display name; last name 佐藤, first name 花子
        QString pattern;
        bool found;
        bool nameOnly = false; // stored with the display name alone, no last or first name
    };
    // The two names differ only in the space between the parts: an ordinary one and the full-width
    // U+3000.
    const QString half = QStringLiteral("佐藤 花子"), full = QStringLiteral("佐藤\u3000花子");
    const std::vector<Case> cases = {
        {"half-width space as the name has it", half, QStringLiteral("佐藤 花子"), true},
        {"no space", half, QStringLiteral("佐藤花子"), true},
        {"full-width space", half, QStringLiteral("佐藤\u3000花子"), true},
        {"two spaces of either width", half, QStringLiteral("佐藤 \u3000花子"), true},
        {"a name with a full-width space, typed with a half-width one", full, QStringLiteral("佐藤 花子"),
         true},
        {"the joined names when the display name is another", QStringLiteral("はなこ"),
         QStringLiteral("佐藤花子"), true},
        {"the end of one part and the start of the next", QStringLiteral("はなこ"),
         QStringLiteral("藤\u3000花"), true},
        {"the first name alone", half, QStringLiteral("花子"), true},
        {"nothing but spaces", half, QStringLiteral(" \u3000"), true},
        {"the parts the other way round", QStringLiteral("はなこ"), QStringLiteral("花子佐藤"), false},
        {"another person", half, QStringLiteral("佐藤 一郎"), false},
        {"letters of another case", QStringLiteral("Sato Hanako"), QStringLiteral("sato hanako"), false},
        {"a display name alone, typed without its space", half, QStringLiteral("佐藤花子"), true, true},
        {"a display name alone with a full-width space, typed with a half-width one", full,
         QStringLiteral("藤 花"), true, true},
    };
    // Both the display name and the joined last and first names can match, with spaces disregarded
    // on either side. The pattern 藤 花 comes down to 藤花, which lies inside 佐藤花子 even when the
    // display name is はなこ, while 花子佐藤 lies in neither. A pattern of nothing but spaces comes down
    // to an empty one and matches.
    for (const Case& c : cases) {
        CoItemPtr<CoStaffHistory> entry(new CoStaffHistory);
        // Without last and first names the joined form is empty, so a match in these rows can come
        // only from the display name.
        if (!c.nameOnly) {
            entry->SetLastName(QStringLiteral("佐藤"));
            entry->SetFirstName(QStringLiteral("花子"));
        }
        entry->SetName(c.name);
        EXPECT_EQ(staffNameMatches(*entry, c.pattern), c.found) << c.what;
    }
}

// Loading puts the history in date order, which the lookups by date build on, and does so without
// making the staff member look edited.
TEST(CoStaff, LoadSortsEntriesByDateWithoutMarking)
{
    TestOwner owner;
    CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
    CoItem* item = nullptr;
    staffs->AddNew(&item);
    auto* staff = static_cast<CoStaff*>(item);
    // Out of order in the file; a date with the top bit set sorts last.
    const PackedDate dates[] = {kOct, PackedDate(0x80000101u), kApr, kJul};
    for (PackedDate date : dates)
        addEntry(*staff, date, 1, QString::number(date, 16));

    auto loaded = vtest::roundTrip(*staffs, new CoStaffs(&owner), u"Staffs", ARF_TEXT);
    ASSERT_EQ(loaded->GetCount(), 1);
    auto* back = static_cast<CoStaff*>(loaded->GetItem(0));
    // As a signed 32-bit number 0x80000101 would be negative and come first; its place at the end
    // shows that dates are compared as unsigned values.
    const PackedDate sorted[] = {kApr, kJul, kOct, PackedDate(0x80000101u)};
    ASSERT_EQ(back->GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* entry = static_cast<CoStaffHistory*>(back->GetItem(i));
        EXPECT_EQ(entry->GetDate(), sorted[i]);
        // The order numbers follow the sorted positions: the April entry was third in the file and
        // now has order 1.
        EXPECT_EQ(entry->GetOrder(), i + 1);
        EXPECT_EQ(entry->GetOwner(), &owner);
    }
    EXPECT_EQ(back->IsModified(), 0);
    EXPECT_EQ(loaded->IsModified(), 0);

    // Sorting in memory marks the staff member.
    auto* entry = static_cast<CoStaffHistory*>(back->GetItem(0));
    // Moving the April entry to January 2025 puts it behind July and October but before the date
    // with the top bit set, hence index 2 after the sort.
    entry->SetDate(CoDate(2025, 1, 1).Pack());
    // SetDate has already touched the entry, so the flag is cleared to make sure that the mark
    // checked below comes from SortByDate.
    back->SetModified(0);
    EXPECT_EQ(back->SortByDate(), 1);
    EXPECT_EQ(back->GetItem(2), entry);
    EXPECT_EQ(back->IsModified(), 1);
}

// The parameter is the archive format, so the test below runs for the text and the binary form.
class StaffForm : public testing::TestWithParam<int>
{
};

// The first staff member has a value in each field that is compared later, the second is left as
// created, so that both set values and defaults pass through the file.
TEST_P(StaffForm, EveryValueRoundTrips)
{
    TestOwner owner;
    CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
    CoItem* item = nullptr;
    staffs->AddNew(&item);
    auto* staff = static_cast<CoStaff*>(item);
    staff->SetCode(QStringLiteral("S-0042"));
    staff->SetPercent(80);
    staff->SetIsAuto(1);
    staff->SetUserID(QStringLiteral("yamada"));
    ASSERT_EQ(staff->SetPassword(QStringLiteral("pass&<word>")), 1);
    staff->SetMemo(QStringLiteral("夜勤不可"));
    // A temporary number is neither stored nor cloned. With -3 set here, the 0 expected from the
    // loaded object and from the clone shows that it was dropped.
    staff->SetTempID(-3);
    auto* entry = addEntry(*staff, kApr, 105, QStringLiteral("山田"));
    entry->SetLastName(QStringLiteral("山田"));
    entry->SetFirstName(QStringLiteral("花子"));
    entry->SetGroupItem(1, 101);
    entry->SetGroupItem(2, 102);
    entry->SetGroupItem(3, 103);
    addEntry(*staff, kOct, 2, QStringLiteral("山田（退職）"));
    staffs->AddNew(&item); // every default

    auto loaded = vtest::roundTrip(*staffs, new CoStaffs(&owner), u"Staffs", GetParam());
    ASSERT_EQ(loaded->GetCount(), 2);
    auto* back = static_cast<CoStaff*>(loaded->GetItem(0));
    EXPECT_EQ(back->GetType(), COT_STAFF);
    EXPECT_EQ(back->GetID(), 101);
    EXPECT_EQ(back->GetCode(), QStringLiteral("S-0042"));
    EXPECT_EQ(back->GetPercent(), 80);
    EXPECT_EQ(back->GetIsAuto(), 1);
    EXPECT_EQ(back->GetUserID(), QStringLiteral("yamada"));
    // GetPassword returns the record, not the word typed, so this compares records. A load that
    // hashed the stored record once more would give a different one.
    EXPECT_EQ(back->GetPassword(), staff->GetPassword());
    EXPECT_EQ(back->GetMemo(), QStringLiteral("夜勤不可"));
    EXPECT_EQ(back->GetTempID(), 0);
    ASSERT_EQ(back->GetCount(), 2);
    auto* first = static_cast<CoStaffHistory*>(back->GetItem(0));
    EXPECT_EQ(first->GetType(), COT_STAFFHISTORY);
    EXPECT_EQ(first->GetDate(), kApr);
    EXPECT_EQ(first->GetLastName(), QStringLiteral("山田"));
    EXPECT_EQ(first->GetFirstName(), QStringLiteral("花子"));
    EXPECT_EQ(first->GetName(), QStringLiteral("山田"));
    EXPECT_EQ(first->GetSection(), 105);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(first->GetGroupItem(n), 100 + n);
    // Goes through the date lookup instead of reading the second entry directly, so it also shows
    // that the loaded history can be searched.
    EXPECT_EQ(back->GetNameAt(kOct), QStringLiteral("山田（退職）"));

    auto* plain = static_cast<CoStaff*>(loaded->GetItem(1));
    EXPECT_EQ(plain->GetPercent(), 0);
    EXPECT_EQ(plain->GetPassword(), QString());
    EXPECT_EQ(plain->GetCount(), 0);
    EXPECT_EQ(loaded->IsModified(), 0);

    // A copy takes everything but the temporary number.
    CoItem* raw = nullptr;
    ASSERT_EQ(staff->Clone(&raw), 1);
    CoItemPtr<CoStaff> clone(static_cast<CoStaff*>(raw));
    EXPECT_EQ(clone->GetTempID(), 0);
    EXPECT_EQ(clone->GetPassword(), staff->GetPassword());
    EXPECT_EQ(clone->GetCode(), QStringLiteral("S-0042"));
    ASSERT_EQ(clone->GetCount(), 2);
    // The clone has entries of its own whose parent is the clone; sharing them would let a change
    // in one staff member appear in the other.
    EXPECT_NE(clone->GetItem(0), staff->GetItem(0));
    EXPECT_EQ(clone->GetItem(0)->GetParent(), clone.get());
    EXPECT_EQ(clone->GetNameAt(kApr), QStringLiteral("山田"));
}

INSTANTIATE_TEST_SUITE_P(Forms, StaffForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

// SetPassword turns the word into a record and keeps only that. Checking a password therefore
// means calling Verify with the record and the word typed, and the comparison is case-sensitive.
TEST(CoStaff, PasswordIsKeptOnlyAsARecord)
{
    CoItemPtr<CoStaff> staff(new CoStaff);
    ASSERT_EQ(staff->SetPassword(QStringLiteral("secret")), 1);
    const QString record = staff->GetPassword();
    EXPECT_TRUE(CoPasswordHash::IsRecord(record));
    EXPECT_FALSE(record.contains(QStringLiteral("secret")));
    EXPECT_TRUE(CoPasswordHash::Verify(record, QStringLiteral("secret")));
    EXPECT_FALSE(CoPasswordHash::Verify(record, QStringLiteral("Secret")));
    EXPECT_EQ(staff->IsModified(), 1);

    // The same password again gets a new salt.
    staff->SetModified(0);
    ASSERT_EQ(staff->SetPassword(QStringLiteral("secret")), 1);
    // Two records of one password differ, so comparing records for equality cannot tell whether
    // the passwords are the same.
    EXPECT_NE(staff->GetPassword(), record);
    EXPECT_TRUE(CoPasswordHash::Verify(staff->GetPassword(), QStringLiteral("secret")));
    EXPECT_EQ(staff->IsModified(), 1);

    // The stored text holds the record just as GetPassword returns it and does not hold the word.
    const QString text = vtest::storedText(*staff, u"Staff");
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    EXPECT_TRUE(text.contains(staff->GetPassword()));

    staff->SetModified(0);
    // An empty password removes the record instead of hashing an empty word, and that counts as a
    // change.
    EXPECT_EQ(staff->SetPassword(QString()), 1);
    EXPECT_EQ(staff->GetPassword(), QString());
    EXPECT_EQ(staff->IsModified(), 1);
    staff->SetModified(0);
    // Clearing a password that is already empty succeeds as well but marks nothing, unlike setting
    // the same word again, which makes a new record.
    EXPECT_EQ(staff->SetPassword(QString()), 1);
    EXPECT_EQ(staff->IsModified(), 0);
}

// A staff file as an older version wrote it: the password as plain text.
class PlainPasswordFile : public testing::Test
{
  protected:
    void SetUp() override
    {
        CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
        CoItem* item = nullptr;
        staffs->AddNew(&item);
        auto* staff = static_cast<CoStaff*>(item);
        staff->SetUserID(QStringLiteral("sato"));
        staff->SetPassword(QStringLiteral("placeholder"));
        addEntry(*staff, kApr, 105, QStringLiteral("佐藤"));
        staffs->AddNew(&item); // another one without a password
        ASSERT_EQ(store(*staffs), 1);
        QString text = vtest::readText(folder.filePath(kFile));
        const QString record = staff->GetPassword();
        // If the record did not appear in the file letter for letter, the replacement would change
        // nothing and the tests would load an ordinary record without noticing.
        ASSERT_TRUE(text.contains(record));
        text.replace(record, QStringLiteral("hunter2"));
        ASSERT_TRUE(vtest::writeText(folder.filePath(kFile), text));
    }
    // store and load must agree on file name, kind and element name, as both work on the file
    // prepared by SetUp.
    BOOL store(CoItem& item) { return vtest::storeObject(item, folder.path(), kFile, 0x10003, u"Staffs"); }
    CoItemPtr<CoStaffs> load()
    {
        CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
        EXPECT_EQ(vtest::loadObject(*staffs, folder.path(), kFile, 0x10003, u"Staffs"), 1);
        return staffs;
    }
    // SetUp adds the staff member with the password first, so it is child 0; child 1 has no
    // password and serves as the contrast.
    static CoStaff* first(CoStaffs& staffs) { return static_cast<CoStaff*>(staffs.GetItem(0)); }

    const QString kFile = QStringLiteral("Staffs.xml");
    // As a member of the fixture the owner outlives the collections a test holds in local
    // variables, which keep a pointer to it.
    TestOwner owner;
    vtest::TempFolder folder;
};

// The load converts the plain word in memory only, so the file keeps it until the next store. The
// staff member and its collection therefore stay marked as modified, which is what gets the record
// written.
TEST_F(PlainPasswordFile, PlainValueBecomesARecordAndIsWrittenAtTheNextStore)
{
    auto staffs = load();
    CoStaff* staff = first(*staffs);
    const QString record = staff->GetPassword();
    EXPECT_NE(record, QStringLiteral("hunter2"));
    EXPECT_TRUE(CoPasswordHash::IsRecord(record));
    EXPECT_TRUE(CoPasswordHash::Verify(record, QStringLiteral("hunter2")));
    // Still marked once the whole collection has loaded, so that the next store writes it.
    EXPECT_EQ(staff->IsModified(), 1);
    EXPECT_EQ(staffs->IsModified(), 1);
    // The mark belongs to the converted staff member alone; the one without a password had nothing
    // to convert.
    EXPECT_EQ(staffs->GetItem(1)->IsModified(), 0);
    EXPECT_EQ(staff->GetUserID(), QStringLiteral("sato"));
    EXPECT_EQ(staff->GetNameAt(kApr), QStringLiteral("佐藤"));

    // Clearing the flags by hand does not lose the rewrite.
    staffs->SetModified(0);
    EXPECT_EQ(staffs->IsModified(), 1);

    // Once the store has succeeded nothing is pending any more, and the flags go down on the staff
    // member and the collection.
    ASSERT_EQ(store(*staffs), 1);
    EXPECT_EQ(staff->IsModified(), 0);
    EXPECT_EQ(staffs->IsModified(), 0);
    const QString text = vtest::readText(folder.filePath(kFile));
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(text.contains(record));

    auto again = load();
    // The second load finds a record and leaves it as it is, so the conversion happens once and
    // the collection is not marked again.
    EXPECT_EQ(first(*again)->GetPassword(), record);
    EXPECT_EQ(again->IsModified(), 0);
}

// Filling an archive is not enough to settle the rewrite; only EndStore with a success value does
// that. Otherwise a failed write would leave the plain word in the file with nothing left to
// trigger another store.
TEST_F(PlainPasswordFile, AStoreThatDidNotReachTheFileKeepsTheRewritePending)
{
    auto staffs = load();
    CoArchiveNode root;
    vtest::storeTree(*staffs, root);
    // Passing 0 reports that the write failed, after the tree has been filled in memory.
    staffs->EndStore(0);
    EXPECT_EQ(first(*staffs)->IsModified(), 1);

    // A working copy carries the pending rewrite too.
    CoItem* raw = nullptr;
    // If a clone lost the mark, storing the clone in place of the original could skip the rewrite.
    // Its record is the same one, not a newly made one.
    ASSERT_EQ(staffs->Clone(&raw), 1);
    CoItemPtr<CoStaffs> copy(static_cast<CoStaffs*>(raw));
    EXPECT_EQ(first(*copy)->IsModified(), 1);
    EXPECT_EQ(first(*copy)->GetPassword(), first(*staffs)->GetPassword());
}

} // namespace

} // namespace costafftest
