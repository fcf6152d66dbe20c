/*
 * Checks the data side of duties: defaults, the rules for their three styles, colour blending,
 * storing and loading, and the two special members of the duty list. Most tests build a duty or a
 * list, change it through its setters and then look at both the values and the modified flag.
 * Storage tests send a list through an archive and compare the loaded copy, or edit the stored
 * tree before loading it. Loading also adds a blank duty, so counts and indexes after a round trip
 * differ from those before the first one.
 */
#include "core/model/CoDuty.h"
#include "RoundTrip.h"
#include "platform/graphics/SysColors.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace codutytest {

namespace {

using vtest::TestOwner;

// Copies the face name without a terminator and relies on the rest of lfFaceName being zero
// already. The name must be shorter than that array, as the copy does not check it.
plat::LogFont font(const char16_t* face, LONG height)
{
    plat::LogFont lf;
    lf.lfHeight = height;
    std::copy(face, face + std::char_traits<char16_t>::length(face), lf.lfFaceName);
    return lf;
}

// Returns the font by value so that two styles or two duties can be compared with a plain ==.
plat::LogFont fontOf(const CoDuty& duty, int style)
{
    plat::LogFont lf;
    duty.GetFont(&lf, style);
    return lf;
}

TEST(CoDuty, NewDutyDefaults)
{
    CoItemPtr<CoDuty> duty(new CoDuty);
    EXPECT_EQ(duty->GetType(), COT_DUTY);
    EXPECT_EQ(duty->GetName(), QStringLiteral("新しい勤務"));
    // White for style 0, light yellow for style 1 and light cyan for style 2, with blue in the
    // highest of the three bytes. The colours are the only default that differs between the
    // styles.
    const COLORREF backs[] = {0xFFFFFF, 0x99FFFF, 0xFFFFCC};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(duty->GetSymbol(s), QStringLiteral("勤"));
        EXPECT_EQ(duty->GetTextColor(s), 0u);
        EXPECT_EQ(duty->GetBackColor(s), backs[s]);
        EXPECT_EQ(fontOf(*duty, s), fontOf(*duty, 0));
    }
    plat::LogFont iconTitle;
    ASSERT_TRUE(plat::SystemParametersInfo(plat::SPI_GETICONTITLELOGFONT, 0, &iconTitle, 0));
    // The default font is the system's icon title font at twice its height. Doubling keeps the
    // sign, so a height given as a character height remains one.
    iconTitle.lfHeight *= 2;
    EXPECT_EQ(fontOf(*duty, 0), iconTitle);
    EXPECT_EQ(duty->GetShiftClasses(), 0u);
    EXPECT_EQ(duty->GetCode(), QString());
    // -1 stands for a time that is not set, which keeps 0 free as a real value.
    for (int t : {duty->GetBeginTime(), duty->GetEndTime(), duty->GetTime(), duty->GetBeginNight(),
                  duty->GetEndNight(), duty->GetNightTime()})
        EXPECT_EQ(t, -1);
    // Filling in the defaults during construction must not count as a change.
    EXPECT_EQ(duty->IsModified(), 0);
}

// Setting the symbol of style 0 also changes each other style that still had the same symbol as
// style 0 before the call. With X, X, Y a new Z gives Z, Z, Y. The last two cases show that styles
// 1 and 2 pass nothing on, even when all three were equal.
TEST(CoDuty, PlannedSymbolCarriesOverToStylesThatMatchedIt)
{
    const struct
    {
        int style;
        const char16_t* before[3];
        const char16_t* after[3];
    } cases[] = {
        {0, {u"X", u"X", u"Y"}, {u"Z", u"Z", u"Y"}}, {0, {u"X", u"Y", u"X"}, {u"Z", u"Y", u"Z"}},
        {0, {u"X", u"Y", u"W"}, {u"Z", u"Y", u"W"}}, {1, {u"X", u"X", u"X"}, {u"X", u"Z", u"X"}},
        {2, {u"X", u"X", u"X"}, {u"X", u"X", u"Z"}},
    };
    for (const auto& c : cases) {
        CoItemPtr<CoDuty> duty(new CoDuty);
        // Set the later styles first so that the planned one carries nothing over.
        for (int s = 2; s >= 0; --s)
            duty->SetSymbol(s, QString::fromUtf16(c.before[s]));
        // The preparation above has changed the duty, so the flag is cleared to see the effect of
        // the one call under test.
        duty->SetModified(0);
        EXPECT_EQ(duty->SetSymbol(c.style, QStringLiteral("Z")), 1);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(duty->GetSymbol(s), QString::fromUtf16(c.after[s]))
                << "style " << c.style << " -> " << s;
        EXPECT_EQ(duty->IsModified(), 1);
    }

    // Setting the value that is already there succeeds with 1 but leaves the duty unmodified.
    CoItemPtr<CoDuty> duty(new CoDuty);
    EXPECT_EQ(duty->SetSymbol(0, QStringLiteral("勤")), 1);
    EXPECT_EQ(duty->IsModified(), 0);
}

TEST(CoDuty, PlannedFontCarriesOverLikeTheSymbol)
{
    CoItemPtr<CoDuty> duty(new CoDuty);
    const plat::LogFont gothic = font(u"Gothic", -20);
    const plat::LogFont mincho = font(u"Mincho", -20);
    // Style 2 gets a font of its own first, so it no longer matches style 0 and must stay as it is
    // when style 0 changes.
    duty->SetFont(2, gothic);
    duty->SetModified(0);
    EXPECT_EQ(duty->SetFont(0, mincho), 1);
    EXPECT_EQ(fontOf(*duty, 0), mincho);
    EXPECT_EQ(fontOf(*duty, 1), mincho);
    EXPECT_EQ(fontOf(*duty, 2), gothic);
    EXPECT_EQ(duty->IsModified(), 1);

    // One member differing is a different font.
    plat::LogFont bold = mincho;
    // Face and height still agree with style 0, and the weight alone has to stop the new font from
    // carrying over to style 1.
    bold.lfWeight = 700;
    duty->SetFont(1, bold);
    duty->SetModified(0);
    EXPECT_EQ(duty->SetFont(0, mincho), 1);
    EXPECT_EQ(duty->IsModified(), 0);
    EXPECT_EQ(duty->SetFont(0, gothic), 1);
    EXPECT_EQ(fontOf(*duty, 1), bold);
    EXPECT_EQ(fontOf(*duty, 2), gothic);
}

// A style outside 0 to 2 makes setters return 0 without a change, while getters hand out a null
// string or colour 0.
TEST(CoDuty, StylesOutsideTheRangeAreRefused)
{
    CoItemPtr<CoDuty> duty(new CoDuty);
    for (int style : {-1, 3, 100}) {
        EXPECT_TRUE(duty->GetSymbol(style).isNull());
        EXPECT_EQ(duty->SetSymbol(style, QStringLiteral("A")), 0);
        EXPECT_EQ(duty->GetTextColor(style), 0u);
        EXPECT_EQ(duty->SetTextColor(style, 0x123456), 0);
        EXPECT_EQ(duty->GetBackColor(style), 0u);
        EXPECT_EQ(duty->SetBackColor(style, 0x123456), 0);
        // Filled with junk beforehand to show that GetFont resets the structure even when it
        // refuses the style, so callers do not go on with old contents.
        plat::LogFont lf = font(u"Junk", 5);
        EXPECT_EQ(duty->GetFont(&lf, style), 0);
        EXPECT_EQ(lf, plat::LogFont{});
        EXPECT_EQ(duty->SetFont(style, font(u"A", 1)), 0);
    }
    EXPECT_EQ(duty->IsModified(), 0);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(duty->GetSymbol(s), QStringLiteral("勤"));
}

// The weight belongs to the first colour and 255 minus the weight to the second, for each channel
// separately. In the truncation case 3 * 254 / 255 is 2.98 and becomes 2, 2 becomes 1 and 1
// becomes 0, hence 0x000102.
TEST(BlendColor, MixesEachChannelByWeight)
{
    const struct
    {
        COLORREF a, b;
        BYTE weight;
        COLORREF result;
    } cases[] = {
        {0x123456, 0xABCDEF, 255, 0x123456},     {0x123456, 0xABCDEF, 0, 0xABCDEF},
        {0xFFFFFF, 0x000000, 128, 0x808080},     {0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {0x0000FF, 0xFF0000, 51, 0xCC0033},      // 255 * 51 / 255 = 51, 255 * 204 / 255 = 204
        {0x010203, 0x000000, 254, 0x000102},     // truncated, never rounded
        {0xFF0000FF, 0x00000000, 255, 0x0000FF}, // the high byte is no colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendColor(c.a, c.b, c.weight), c.result)
            << std::hex << c.a << " " << c.b << " " << std::dec << int(c.weight);
}

// The parameter is the archive form, so the same test body runs once for text and once for binary.
class DutyForm : public testing::TestWithParam<int>
{
};

// Gives each property a value of its own, so that a field which is lost, or swapped with another
// one, shows up after loading.
TEST_P(DutyForm, EveryValueRoundTrips)
{
    TestOwner owner;
    CoItemPtr<CoDuties> duties(new CoDuties(&owner));
    CoItem* item = nullptr;
    duties->AddNew(&item);
    auto* duty = static_cast<CoDuty*>(item);
    duty->SetName(QStringLiteral("夜勤 <深夜>"));
    duty->SetCode(QStringLiteral("N1"));
    for (int s = 0; s < 3; ++s) {
        // Style 0 comes first and carries its symbol and font over to the styles that still match,
        // but the later rounds overwrite those with their own.
        duty->SetSymbol(s, QString(QChar(u'夜')) + QString::number(s));
        duty->SetTextColor(s, 0x010203u * (s + 1));
        // These values use all 32 bits, so the high byte has to survive storing although it is no
        // part of the colour.
        duty->SetBackColor(s, 0xFFFFFFFFu - s);
        duty->SetFont(s, font(s == 1 ? u"Mincho" : u"Gothic", -10 - s));
    }
    // Both the highest and the lowest bit are set, which would expose a loss at either end or a
    // problem with the sign.
    duty->SetShiftClasses(0x80C08001u);
    duty->SetBeginTime(1020);
    duty->SetEndTime(1530);
    duty->SetTime(900);
    duty->SetBeginNight(1320);
    duty->SetEndNight(1740);
    duty->SetNightTime(420);

    auto loaded = vtest::roundTrip(*duties, new CoDuties(&owner), u"Duties", GetParam());
    ASSERT_EQ(loaded->GetCount(), 2); // with the blank duty added first
    auto* back = static_cast<CoDuty*>(loaded->GetItem(1));
    // The ID given by AddNew is kept through the file, and the blank duty takes up index 0 without
    // shifting it.
    EXPECT_EQ(back->GetID(), 101);
    EXPECT_EQ(back->GetName(), QStringLiteral("夜勤 <深夜>"));
    EXPECT_EQ(back->GetCode(), QStringLiteral("N1"));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(back->GetSymbol(s), duty->GetSymbol(s));
        EXPECT_EQ(back->GetTextColor(s), duty->GetTextColor(s));
        EXPECT_EQ(back->GetBackColor(s), duty->GetBackColor(s));
        EXPECT_EQ(fontOf(*back, s), fontOf(*duty, s));
    }
    EXPECT_EQ(back->GetShiftClasses(), 0x80C08001u);
    EXPECT_EQ(back->GetBeginTime(), 1020);
    EXPECT_EQ(back->GetEndTime(), 1530);
    EXPECT_EQ(back->GetTime(), 900);
    EXPECT_EQ(back->GetBeginNight(), 1320);
    EXPECT_EQ(back->GetEndNight(), 1740);
    EXPECT_EQ(back->GetNightTime(), 420);
    EXPECT_EQ(back->GetOwner(), &owner);
    // Filling a list from an archive must leave it unmodified, although items were added to it on
    // the way.
    EXPECT_EQ(loaded->IsModified(), 0);

    CoItem* raw = nullptr;
    // A clone keeps the ID of its source, so it is a copy of the same duty and not a new one.
    ASSERT_EQ(back->Clone(&raw), 1);
    CoItemPtr<CoDuty> clone(static_cast<CoDuty*>(raw));
    EXPECT_EQ(clone->GetName(), back->GetName());
    EXPECT_EQ(clone->GetSymbol(2), back->GetSymbol(2));
    EXPECT_EQ(fontOf(*clone, 1), fontOf(*back, 1));
    EXPECT_EQ(clone->GetNightTime(), 420);
    EXPECT_EQ(clone->GetID(), 101);
}

// The generator turns the parameter into a readable test name, which may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, DutyForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

// Pins the order in the file: symbol, text colour, back colour and font of style 0, then the same
// four for style 1 and style 2, then the shift classes. ItemID counts the styles from 1.
TEST(CoDuty, StylesAreStoredOneAfterAnother)
{
    CoItemPtr<CoDuty> duty(new CoDuty);
    const QString text = vtest::storedText(*duty, u"Duty");
    qsizetype last = -1;
    for (int id = 1; id <= 3; ++id) {
        for (const char* leaf : {"<Symbol DataID=\"-2\"", "<TextColor DataID=\"-3\"",
                                 "<BackColor DataID=\"-3\"", "<Font DataID=\"4097\""}) {
            // A missing entry gives -1, which is not greater than last even at its starting value,
            // so the assertion covers absence as well as wrong order.
            const qsizetype at =
                text.indexOf(QStringLiteral("%1 ItemID=\"%2\">").arg(QLatin1String(leaf)).arg(id));
            ASSERT_GT(at, last) << leaf << " " << id;
            last = at;
        }
    }
    EXPECT_GT(text.indexOf(QStringLiteral("<ShiftClasses")), last);
}

// A text that is absent from the archive loads as empty. It neither keeps what the duty held
// before nor falls back to the default of a new duty.
TEST(CoDuty, MissingTextsLoadEmpty)
{
    CoItemPtr<CoDuty> source(new CoDuty);
    source->SetCode(QStringLiteral("C"));
    CoArchiveNode root;
    vtest::storeTree(*source, root);
    // ItemID 2 is style 1, so the symbols of the other styles stay in the tree and must still
    // load.
    std::erase_if(root.Children, [](const auto& child) {
        return child->Name == u"Code" || (child->Name == u"Symbol" && child->ItemID == 2);
    });
    // Children was changed directly, so the node's index has to be dropped before the tree is
    // searched again.
    root.InvalidateIndex();
    CoItemPtr<CoDuty> loaded(new CoDuty);
    // An old value makes the difference visible between clearing the code and merely not touching
    // it.
    loaded->SetCode(QStringLiteral("old"));
    ASSERT_EQ(vtest::loadTree(*loaded, root), 1);
    EXPECT_EQ(loaded->GetCode(), QString());
    EXPECT_EQ(loaded->GetSymbol(0), QStringLiteral("勤"));
    EXPECT_EQ(loaded->GetSymbol(1), QString());
    EXPECT_EQ(loaded->GetName(), QStringLiteral("新しい勤務"));
}

// The file holds two duties with IDs 101 and 102, and loading puts a blank one with ID 1 in front.
// The order numbers then run from 1 to 3 over the whole list, and the list still counts as
// unmodified.
TEST(CoDuties, LoadAddsTheBlankDutyFirstWithoutMarkingIt)
{
    TestOwner owner;
    CoItemPtr<CoDuties> duties(new CoDuties(&owner));
    CoItem* item = nullptr;
    duties->AddNew(&item);
    duties->AddNew(&item);
    auto loaded = vtest::roundTrip(*duties, new CoDuties(&owner), u"Duties", ARF_TEXT);
    ASSERT_EQ(loaded->GetCount(), 3);
    auto* blank = static_cast<CoDuty*>(loaded->GetItem(0));
    EXPECT_EQ(blank->GetID(), 1);
    EXPECT_EQ(blank->GetName(), QStringLiteral("未定"));
    EXPECT_EQ(blank->IsNew(), 0);
    EXPECT_EQ(blank->GetOwner(), &owner);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(blank->GetSymbol(s), QString());
        EXPECT_EQ(blank->GetBackColor(s), 0xFFFFFFu);
    }
    EXPECT_EQ(loaded->GetItem(1)->GetID(), 101);
    EXPECT_EQ(loaded->GetItem(2)->GetID(), 102);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded->GetItem(i)->GetOrder(), i + 1);
    EXPECT_EQ(loaded->IsModified(), 0);
    // ID 0 finds the blank duty too, so a reference that was left at 0 leads to it.
    EXPECT_EQ(loaded->GetByID(0), blank);
    EXPECT_EQ(loaded->GetByID(1), blank);

    // Once in the file, it is loaded like any duty and not added again.
    blank->SetName(QStringLiteral("空き"));
    auto again = vtest::roundTrip(*loaded, new CoDuties(&owner), u"Duties", ARF_TEXT);
    ASSERT_EQ(again->GetCount(), 3);
    EXPECT_EQ(static_cast<CoDuty*>(again->GetByID(0))->GetName(), QStringLiteral("空き"));
}

// The duty for unknown references is reached through ID 2 but is not an item of the list, so the
// count stays 0. It cannot be deleted.
TEST(CoDuties, UnknownDutyIsAFixedMemberFoundByID)
{
    TestOwner owner;
    CoItemPtr<CoDuties> duties(new CoDuties(&owner));
    auto* unknown = static_cast<CoDuty*>(duties->GetByID(2));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown, duties->GetUnknown());
    EXPECT_EQ(unknown->GetName(), QStringLiteral("#不明#"));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(unknown->GetSymbol(s), QStringLiteral("？"));
    EXPECT_EQ(unknown->GetIsUse(), 0);
    EXPECT_EQ(unknown->IsNew(), 0);
    EXPECT_EQ(unknown->IsBuiltIn(), 1);
    EXPECT_EQ(unknown->GetOwner(), &owner);
    EXPECT_EQ(duties->GetCount(), 0);
    EXPECT_EQ(duties->GetByID(0), nullptr) << "no blank duty before a load";
    EXPECT_EQ(unknown->Delete(), 0);

    // The changed colour shows that a clone of the list copies the state of this duty into a
    // separate object of its own.
    unknown->SetTextColor(0, 0x0000FF);
    CoItem* raw = nullptr;
    ASSERT_EQ(duties->Clone(&raw), 1);
    CoItemPtr<CoDuties> clone(static_cast<CoDuties*>(raw));
    EXPECT_NE(clone->GetUnknown(), unknown);
    EXPECT_EQ(clone->GetUnknown()->GetTextColor(0), 0x0000FFu);
    EXPECT_EQ(clone->GetUnknown()->Delete(), 0);

    TestOwner other;
    // Since it is outside the list, a change of owner has to be passed on to it explicitly.
    duties->SetOwner(&other);
    EXPECT_EQ(unknown->GetOwner(), &other);

    duties->MarkModified();
    // It is left out when the list is stored, as each list brings its own.
    const QString text = vtest::storedText(*duties, u"Duties");
    EXPECT_FALSE(text.contains(QStringLiteral("#不明#")));
}

} // namespace

} // namespace codutytest
