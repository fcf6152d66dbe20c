/*
 * Checks how an archive behaves on a tree in memory, without a file. A test opens one CoArchive on
 * a root node for storing, which adds children to that node directly, and usually opens a second
 * one on the same node for loading. Children are told apart by name, DataID and ItemID together,
 * and many checks turn on how these three are matched, numbered or marked deleted. The root has to
 * outlive the archives opened on it, and some tests inspect or change its children directly
 * between archive calls.
 */
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coarchivetreetest {

namespace {

CoArchiveNode makeRoot()
{
    CoArchiveNode root;
    root.Name = u"Test";
    root.DataID = 0x10001;
    root.ItemID = 1;
    return root;
}

} // namespace

// The root does hold a "Value" of 7. If lookups inside the missing element fell back to the
// parent, they would find it, so each of them has to come back empty.
TEST(ArchiveTree, LookupsInsideAMissingElementFindNothing)
{
    CoArchiveNode root = makeRoot();
    {
        CoArchive ar;
        ar.OpenTree(root, false);
        std::int32_t v = 7;
        ASSERT_TRUE(ar.ExchangeInt(u"Value", &v));
    }
    CoArchive ar;
    ar.OpenTree(root, true);
    std::int32_t v = 0;
    EXPECT_FALSE(ar.BeginElement(u"Missing", 5, nullptr));
    EXPECT_FALSE(ar.ExchangeInt(u"Value", &v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ar.GetString(u"Value"), nullptr);
    EXPECT_EQ(ar.NextItemID(u"Value", DID_INT, 0), 0);
    EXPECT_EQ(ar.GetDataSize(u"Value", DID_INT, 1), 0);
    // Needed although BeginElement returned false: the missing element still counts as entered,
    // and only after this call do lookups reach the root again.
    ar.EndElement();
    EXPECT_TRUE(ar.ExchangeInt(u"Value", &v));
    EXPECT_EQ(v, 7);
}

TEST(ArchiveTree, NewItemIdsStartAt101AndSkipUsedAndMarkedOnes)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    for (int expected : {101, 102, 103}) {
        // An ItemID of 0 asks for a new number, which BeginElement writes back into the variable.
        std::int32_t id = 0;
        ASSERT_TRUE(ar.BeginElement(u"Duty", 8, &id));
        ar.EndElement();
        EXPECT_EQ(id, expected);
    }
    // Same name under another DataID and another name under the same DataID do not count.
    std::int32_t other = 0;
    ar.BeginElement(u"Duty", 9, &other);
    ar.EndElement();
    EXPECT_EQ(other, 101);

    CoArchiveNode root2 = makeRoot();
    CoArchive ar2;
    ar2.OpenTree(root2, false);
    std::int32_t a = 101, b = 102;
    ar2.BeginElement(u"Duty", 8, &a);
    ar2.EndElement();
    ar2.BeginElement(u"Duty", 8, &b);
    ar2.EndElement();
    // The mark is a bit added to the number. Storing with it turns the existing 102 into a deleted
    // element instead of adding another one.
    std::int32_t marked = std::int32_t(102u | ITEMID_DELETED);
    ar2.BeginElement(u"Duty", 8, &marked);
    ar2.EndElement();
    std::int32_t fresh = 0;
    ar2.BeginElement(u"Duty", 8, &fresh);
    ar2.EndElement();
    // 101 is in use and 102 is deleted, but a deleted number is still taken, so the next free one
    // is 103.
    EXPECT_EQ(fresh, 103);
    // A leaf written with ItemID 0 gets a new number too, which is not written back.
    std::int32_t leafId = 0, value = 5;
    ar2.ExchangeInt(u"Duty", &value, &leafId);
    EXPECT_EQ(leafId, 0);
    // The leaf received 101 even though "Duty" elements with that number exist, because those have
    // DataID 8 and the leaf has DID_INT. Its size is the four bytes of the integer.
    EXPECT_EQ(ar2.GetDataSize(u"Duty", DID_INT, 101), 4);
}

TEST(ArchiveTree, NextItemIdWalksInUnsignedOrder)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    // Stored out of order on purpose, so that a walk in stored order would fail.
    for (std::int32_t id : {105, 101, 103}) {
        ar.BeginElement(u"Duty", 8, &id);
        ar.EndElement();
    }
    std::int32_t other = 102;
    ar.BeginElement(u"Staff", 8, &other);
    ar.EndElement();
    // A walk starts from 0, and each call gives the smallest number above the one passed in: 101,
    // 103, 105, then 0 for the end. The "Staff" element 102 is stepped over because its name
    // differs.
    EXPECT_EQ(ar.NextItemID(u"Duty", 8, 0), 101);
    EXPECT_EQ(ar.NextItemID(u"Duty", 8, 101), 103);
    EXPECT_EQ(ar.NextItemID(u"Duty", 8, 103), 105);
    EXPECT_EQ(ar.NextItemID(u"Duty", 8, 105), 0);
    EXPECT_EQ(ar.NextItemID(u"Duty", 7, 0), 0);
}

TEST(ArchiveTree, StoringALeafTwiceKeepsOneElementWithTheSecondValue)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    std::int32_t v = 1;
    ar.ExchangeInt(u"Count", &v);
    v = 2;
    ar.ExchangeInt(u"Count", &v);
    // Both stores go without an ItemID and therefore address the same leaf, so the second replaces
    // the value in place.
    ASSERT_EQ(root.Children.size(), 1u);
    CoArchive in;
    in.OpenTree(root, true);
    std::int32_t read = 0;
    EXPECT_TRUE(in.ExchangeInt(u"Count", &read));
    EXPECT_EQ(read, 2);
}

TEST(ArchiveTree, ExchangeStringTruncatesToCapacity)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    char16_t text[16] = u"0123456789";
    ar.ExchangeString(u"Name", text, 16);
    // Ten characters and the terminating zero at two bytes each make 22; the capacity of 16 does
    // not count. A leaf stored without an ItemID is found under 1.
    EXPECT_EQ(ar.GetDataSize(u"Name", DID_STRING, 1), 22);

    CoArchive in;
    in.OpenTree(root, true);
    // Filled without a terminating zero, so the zero that ends the text below can only come from
    // the exchange. A capacity of 5 leaves room for four characters.
    char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(in.ExchangeString(u"Name", small, 5));
    EXPECT_EQ(std::u16string(small), u"0123");
    QString q = QStringLiteral("keep");
    EXPECT_TRUE(in.ExchangeText(u"Name", q, 8));
    // The capacity counts the terminating zero for a QString as well, so 8 allows seven
    // characters.
    EXPECT_EQ(q, u"0123456");
    QString missing = QStringLiteral("default");
    EXPECT_FALSE(in.ExchangeText(u"Other", missing, 8));
    // A value that is not found leaves the variable alone, which lets callers put their default in
    // it beforehand.
    EXPECT_EQ(missing, u"default");

    // A stored text longer than its capacity keeps capacity - 1 characters.
    CoArchiveNode root2 = makeRoot();
    CoArchive out2;
    out2.OpenTree(root2, false);
    QString longText = QStringLiteral("abcdefgh");
    out2.ExchangeText(u"Name", longText, 4);
    EXPECT_EQ(out2.GetText(u"Name"), u"abc");
}

TEST(ArchiveTree, RemoveAllThenRewriteGivesNewElements)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    for (std::int32_t id : {101, 102}) {
        ar.BeginElement(u"Duty", 8, &id);
        std::int32_t v = id;
        ar.ExchangeInt(u"Old", &v);
        ar.EndElement();
    }
    // Removed children stay in the tree but are no longer written. Storing 101 again must add a
    // new child rather than revive the old one, whose "Old" leaf would otherwise come back with
    // it.
    EXPECT_TRUE(ar.RemoveAll(u"Duty", 8));
    std::int32_t id = 101;
    ar.BeginElement(u"Duty", 8, &id);
    std::int32_t v = 9;
    ar.ExchangeInt(u"New", &v);
    ar.EndElement();

    // Two removed children and the new one, in the order they were added.
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_FALSE(root.Children[0]->IsWritten());
    EXPECT_FALSE(root.Children[1]->IsWritten());
    EXPECT_TRUE(root.Children[2]->IsWritten());
    EXPECT_EQ(root.Children[2]->ItemID, 101);
    EXPECT_EQ(root.Children[2]->Children.size(), 1u);

    CoArchive in;
    in.OpenTree(root, true);
    // An archive opened for loading refuses to remove anything.
    EXPECT_FALSE(in.RemoveAll(u"Duty", 8));
    EXPECT_EQ(in.NextItemID(u"Duty", 8, 0), 101);
    ASSERT_TRUE(in.BeginElement(u"Duty", 8, &id));
    std::int32_t old = 0;
    EXPECT_FALSE(in.ExchangeInt(u"Old", &old));
    in.EndElement();
}

TEST(ArchiveTree, DeletedMarkOnAMissingLeafWritesNothing)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    std::int32_t marked = std::int32_t(5u | ITEMID_DELETED);
    std::int32_t v = 1;
    // Succeeds although there is nothing to mark: deleting what was never stored is no error, and
    // it must not create a child just to carry the mark.
    EXPECT_TRUE(ar.ExchangeInt(u"Gone", &v, &marked));
    EXPECT_TRUE(root.Children.empty());
    // An existing element is marked in place.
    std::int32_t five = 5;
    ar.ExchangeInt(u"Gone", &v, &five);
    ar.ExchangeInt(u"Gone", &v, &marked);
    // Still one child: the marked number addresses the stored 5 and does not count as a number of
    // its own.
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_FALSE(root.Children[0]->IsWritten());
    // An ItemID of 0 finds nothing while loading.
    CoArchive in;
    in.OpenTree(root, true);
    std::int32_t zero = 0;
    EXPECT_FALSE(in.ExchangeInt(u"Gone", &v, &zero));
}

// The values sit where a wrong conversion would show: a negative integer, the largest signed
// 32-bit value, an unsigned value beyond the signed range, a leap day, a byte above 127 and a byte
// block that begins with zero.
TEST(ArchiveTree, EveryValueKindRoundTrips)
{
    CoArchiveNode root = makeRoot();
    plat::LogFont font;
    font.lfHeight = -12;
    font.lfWidth = 3;
    font.lfEscapement = 900;
    font.lfOrientation = 450;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 0;
    font.lfCharSet = 128;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 5;
    font.lfPitchAndFamily = 0x31;
    // The size of the literal includes its terminating zero, so the face name is copied complete.
    std::memcpy(font.lfFaceName, u"ＭＳ ゴシック", sizeof(u"ＭＳ ゴシック"));
    const std::uint8_t bytes[5] = {0, 0xFF, 0x10, 0x7F, 0x80};
    {
        CoArchive ar;
        ar.OpenTree(root, false);
        std::int32_t i = -123456;
        LONG l = 2147483647;
        DWORD d = 0xFFFFFFFEu;
        DWORD h = 0x00FF8040u;
        PackedDate date = CoDate(2024, 2, 29).Pack();
        BYTE b = 200;
        std::uint8_t raw[5];
        std::memcpy(raw, bytes, 5);
        ar.ExchangeInt(u"Int", &i);
        ar.ExchangeLong(u"Long", &l);
        ar.ExchangeDword(u"Dword", &d);
        ar.ExchangeHex(u"Hex", &h);
        ar.ExchangeDate(u"Date", &date);
        ExchangeByte(&ar, u"Byte", &b);
        ar.ExchangeBytes(u"Bytes", DID_BYTES, raw, 5, nullptr);
        ar.PutString(u"Text", u"勤務<表>");
        // A second leaf of the same name lives beside the first under ItemID 2.
        std::int32_t two = 2;
        ar.PutString(u"Text", u"second", &two);
        EXPECT_TRUE(ar.ExchangeFont(u"Font", &font));
        // A byte is stored as a full integer, hence four bytes.
        EXPECT_EQ(ar.GetDataSize(u"Byte", DID_INT, 1), 4);
    }
    CoArchive in;
    in.OpenTree(root, true);
    std::int32_t i = 0;
    LONG l = 0;
    DWORD d = 0, h = 0;
    PackedDate date = 0;
    BYTE b = 0;
    // Larger than the five stored bytes and zeroed, so that a copy running past the stored size
    // would be noticed.
    std::uint8_t raw[8] = {};
    plat::LogFont readFont;
    EXPECT_TRUE(in.ExchangeInt(u"Int", &i));
    EXPECT_TRUE(in.ExchangeLong(u"Long", &l));
    EXPECT_TRUE(in.ExchangeDword(u"Dword", &d));
    EXPECT_TRUE(in.ExchangeHex(u"Hex", &h));
    EXPECT_TRUE(in.ExchangeDate(u"Date", &date));
    EXPECT_TRUE(ExchangeByte(&in, u"Byte", &b));
    EXPECT_TRUE(in.ExchangeBytes(u"Bytes", DID_BYTES, raw, 8, nullptr));
    EXPECT_TRUE(in.ExchangeFont(u"Font", &readFont));
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(l, 2147483647);
    EXPECT_EQ(d, 0xFFFFFFFEu);
    EXPECT_EQ(h, 0x00FF8040u);
    EXPECT_EQ(date, CoDate(2024, 2, 29).Pack());
    EXPECT_EQ(b, 200);
    EXPECT_EQ(std::memcmp(raw, bytes, 5), 0);
    EXPECT_EQ(raw[5], 0); // only the stored size is copied
    EXPECT_EQ(readFont, font);
    EXPECT_EQ(in.GetText(u"Text"), u"勤務<表>");
    std::int32_t two = 2;
    EXPECT_EQ(in.GetText(u"Text", &two), u"second");
    EXPECT_EQ(in.GetDataSize(u"Bytes", DID_BYTES, 1), 5);
    // A kind mismatch finds nothing.
    EXPECT_FALSE(in.ExchangeHex(u"Int", &h));
}

TEST(ArchiveTree, DataSizeOfAText)
{
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    ar.PutString(u"Name", u"abc");
    // Three characters and the terminating zero at two bytes each.
    EXPECT_EQ(ar.GetDataSize(u"Name", DID_STRING, 1), 8);
    // A text leaf without its terminating zero is never handed out as a text.
    char16_t unterminated[2] = {u'a', u'b'};
    ar.ExchangeBytes(u"Raw", DID_STRING, unterminated, 4, nullptr);
    // Handing out these four bytes as a text would let a caller read on past their end in search
    // of the zero.
    EXPECT_EQ(ar.GetString(u"Raw"), nullptr);
}

TEST(ArchiveTree, LargeContainersAnswerLikeSmallOnes)
{
    // Above a few children lookups go through an index; the answers must not change.
    CoArchiveNode root = makeRoot();
    CoArchive ar;
    ar.OpenTree(root, false);
    std::vector<std::int32_t> ids;
    for (int k = 0; k < 200; ++k)
        ids.push_back(101 + (k * 37) % 200);
    for (std::int32_t id : ids) {
        ar.BeginElement(u"Staff", 3, &id);
        std::int32_t v = id * 2;
        ar.ExchangeInt(u"Value", &v);
        ar.EndElement();
    }
    std::int32_t marked = std::int32_t(150u | ITEMID_DELETED);
    ar.BeginElement(u"Staff", 3, &marked);
    ar.EndElement();
    std::int32_t fresh = 0;
    ar.BeginElement(u"Staff", 3, &fresh);
    ar.EndElement();
    // The numbers up to 300 are taken. The deleted 150 is not given out again, so the new element
    // gets 301.
    EXPECT_EQ(fresh, 301);

    CoArchive in;
    in.OpenTree(root, true);
    std::int32_t id = 0, count = 0;
    while ((id = in.NextItemID(u"Staff", 3, id)) != 0) {
        ++count;
        std::int32_t v = 0;
        // The walk still reports the deleted 150, but the element cannot be entered.
        ASSERT_EQ(in.BeginElement(u"Staff", 3, &id), id != 150) << id;
        // 301 was stored without a "Value", and 150 was not entered, so neither has one to
        // compare.
        if (id != 150 && id != 301) {
            EXPECT_TRUE(in.ExchangeInt(u"Value", &v));
            EXPECT_EQ(v, id * 2);
        }
        in.EndElement();
    }
    EXPECT_EQ(count, 201); // the marked one still counts as a number, as in small containers
    EXPECT_EQ(in.NextItemID(u"Staff", 4, 0), 0);
}

TEST(ArchiveTree, TheFirstOfTwoAlikeChildrenIsFoundInContainersOfAnySize)
{
    // A damaged file may hold two children under one key; the first in order answers, in a
    // container that is scanned and in one that is indexed, also once more children follow.
    for (int before : {0, 5, 40, 3000}) {
        SCOPED_TRACE(before);
        CoArchiveNode root = makeRoot();
        // Numbers start at 1 because an ItemID of 0 finds nothing while loading.
        for (int k = 0; k < before; ++k)
            root.AppendChild(u"Other", DID_INT, k + 1);
        // The data is the integer in little-endian bytes, so the two alike children read as 1 and
        // 2 and show which of them answered.
        root.AppendChild(u"Value", DID_INT, 7)->Data = {1, 0, 0, 0};
        root.AppendChild(u"Value", DID_INT, 7)->Data = {2, 0, 0, 0};
        CoArchive in;
        in.OpenTree(root, true);
        std::int32_t id = 7, v = 0;
        ASSERT_TRUE(in.ExchangeInt(u"Value", &v, &id));
        EXPECT_EQ(v, 1);
        // Appended after the first lookup, so an index built by then has to cope with children
        // that come later.
        for (int k = 0; k < before + 20; ++k)
            root.AppendChild(u"Later", DID_INT, k + 1);
        ASSERT_TRUE(in.ExchangeInt(u"Value", &v, &id));
        EXPECT_EQ(v, 1);
        // Marked deleted, the first no longer answers and the second does.
        root.Children[std::size_t(before)]->ItemID = std::int32_t(7u | ITEMID_DELETED);
        // The ItemID was changed directly on the child, which the container cannot notice. Without
        // this call a lookup could still answer from the old key.
        root.InvalidateIndex();
        ASSERT_TRUE(in.ExchangeInt(u"Value", &v, &id));
        EXPECT_EQ(v, 2);
        // The number of the last child appended, which shows that the late children are found as
        // well.
        std::int32_t later = before + 20;
        EXPECT_TRUE(in.ExchangeInt(u"Later", &v, &later));
        std::int32_t missing = 9;
        EXPECT_FALSE(in.ExchangeInt(u"Value", &v, &missing));
    }
}

TEST(ArchiveTree, LoadedFontFaceLeavesNoTailOfThePreviousFace)
{
    CoArchiveNode root = makeRoot();
    plat::LogFont shortFace;
    std::copy_n(u"Mincho", 7, shortFace.lfFaceName);
    {
        CoArchive ar;
        ar.OpenTree(root, false);
        ar.ExchangeFont(u"Font", &shortFace);
    }
    plat::LogFont loaded;
    // "Mincho" and its zero cover the first seven characters of this face. Without clearing,
    // "longer face" would stay behind them in the array.
    std::copy_n(u"A much longer face", 19, loaded.lfFaceName);
    CoArchive in;
    in.OpenTree(root, true);
    ASSERT_TRUE(in.ExchangeFont(u"Font", &loaded));
    EXPECT_EQ(loaded, shortFace);
}

} // namespace coarchivetreetest
