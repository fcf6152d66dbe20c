/*
 * Holds a ward's display options and its colour design, gives them defaults, copies them and
 * exchanges them with an archive. Each Options owns a private ColorSet, created with it and
 * released through Delete; SelectColorSet fills it by copying from the common designs, so it
 * shares no object with them. Serialize makes the same sequence of calls for loading and storing,
 * and the key strings fix the stored format. Reset, Assign and Serialize name the fields one by
 * one, so a new stored field has to be added to all three.
 */
#include "app/roster/Options.h"

#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/model/CoItemFields.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Locale.h"
#include "platform/system/Shell.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The file's keys of the colour roles, in ColorSet::Role order.
constexpr const char16_t* kColorKeys[] = {
    u"Text",    u"Back",    u"Sunday",      u"Saturday",    u"Line",      u"VertLine",    u"HorzLine",
    u"SumLine", u"Select",  u"Cross",       u"SumMove",     u"RangeBack", u"RangeWindow", u"Blank",
    u"Nowhere", u"TwoLine", u"TwoVertLine", u"TwoHorzLine", u"PlanBack",  u"ActualBack",  u"FourWeekLine",
};
// The array's length comes from its entries, so a role added without a key stops the build. A
// swapped pair would still compile, so the order has to be kept by hand.
static_assert(std::size(kColorKeys) == ColorSet::RoleCount);

// Values are COLORREFs, 0x00BBGGRR with red in the low byte: Sunday's 0x0000FF is red and
// Saturday's 0xFF0000 blue. The two 0xFFFFFFFF entries, PlanBack and ActualBack, equal
// kDefaultColour and are a marker, not a colour.
constexpr DWORD kDefaults[] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0xFF0000, 0x000000,   0xD5D5D5,   0xD5D5D5,
    0x000000, 0x0000FF, 0xBFFFBF, 0x00FFFF, 0xD5D5D5,   0xFFFF7F,   0xC0C0C0,
    0xFFFFFF, 0xD5D5FF, 0xD5D5D5, 0xC0C0C0, 0xFFFFFFFF, 0xFFFFFFFF, 0x7F0000,
};
static_assert(std::size(kDefaults) == ColorSet::RoleCount);

// The screen's pixels per inch: tests and the program pin 96.
constexpr int kScreenDpi = 96;

// One int leaf "name" with ItemID 1.
void exchange(CoArchive* archive, const char16_t* name, int& value)
{
    coitem::exchangeIntValue(archive, name, value);
}

// Builds each key from prefix and field name, so the prefix Main gives MainXPos, MainYPos and so
// on. The values pass through a local array, so one loop serves both directions: storing reads it,
// loading fills it before the copy back into p.
void exchangePlacement(CoArchive* archive, const QString& prefix, CoWindowPlacement& p, bool maximize)
{
    const auto key = [&](const char* field) { return (prefix + QLatin1String(field)).toStdU16String(); };
    int values[] = {p.XPos, p.YPos, p.Width, p.Height, p.Maximize};
    const char* fields[] = {"XPos", "YPos", "Width", "Height", "Maximize"};
    // Without maximize the loop ends after Height; values[4] still holds p.Maximize, so the copy
    // back leaves it unchanged.
    for (int i = 0; i < (maximize ? 5 : 4); ++i) {
        const std::u16string name = key(fields[i]);
        exchange(archive, name.c_str(), values[i]);
    }
    p.XPos = values[0];
    p.YPos = values[1];
    p.Width = values[2];
    p.Height = values[3];
    p.Maximize = values[4];
}

// A list whose loading stops at the first missing ItemID (a gap ends it).
void exchangeGaplessList(CoArchive* archive, const char16_t* name, std::vector<std::int32_t>& list)
{
    if (archive->IsStoring()) {
        coitem::storeIntList(archive, name, list);
        return;
    }
    list.clear();
    for (std::int32_t id = 1;; ++id) {
        std::int32_t itemId = id;
        std::int32_t value = 0;
        // Asks for the next ID after id - 1 and goes on only if that is id itself. With stored IDs
        // 1, 2 and 4, the first two are read; after 2 the next ID is 4, not 3, so the loop ends
        // and 4 is ignored.
        if (archive->NextItemID(name, DID_INT, id - 1) != id || !archive->ExchangeInt(name, &value, &itemId))
            break;
        list.push_back(value);
    }
}

} // namespace

QString colorSetCreatorName()
{
    // The size counts characters with the terminator: 256 for the longest Windows user name, plus
    // one. A failed call gives an empty name.
    char16_t buffer[257] = {};
    DWORD size = 257;
    return plat::GetUserName(buffer, &size) ? QString::fromUtf16(buffer) : QString();
}

// ColorSet ------------------------------------------------------------------------------------

ColorSet::ColorSet(CoScheduleInterface* owner)
    : m_name(QStringLiteral("新しいデザイン")), m_creator(colorSetCreatorName()), m_date(CoDate::Today().Pack())
{
    m_owner = owner;
    Reset();
}

ColorSet::~ColorSet() = default;

int ColorSet::GetType() const
{
    return COT_COLORSET;
}

DWORD ColorSet::defaultColor(Role role)
{
    return kDefaults[role];
}

plat::LogFont ColorSet::defaultTextFont()
{
    plat::LogFont font;
    plat::SystemParametersInfo(plat::SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    // Converts 14 points to pixels at 96 per inch; adding 36, half of 72, rounds to the nearest:
    // (14 * 96 + 36) / 72 = 1380 / 72, cut to 19. The minus sign asks Windows for character height
    // instead of cell height.
    font.lfHeight = -(14 * kScreenDpi + 36) / 72;
    font.lfWidth = 0;
    return font;
}

void ColorSet::Reset()
{
    std::copy(std::begin(kDefaults), std::end(kDefaults), m_colors.begin());
    m_textFont = defaultTextFont();
    m_numberFont = m_textFont;
}

// Clone and CopyFrom both rely on this list, so a member left out here is lost in every copy.
void ColorSet::Assign(const ColorSet& source)
{
    m_name = source.m_name;
    m_creator = source.m_creator;
    m_date = source.m_date;
    m_colors = source.m_colors;
    m_textFont = source.m_textFont;
    m_numberFont = source.m_numberFont;
    CopyFields(source);
}

BOOL ColorSet::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // The copy starts with today's date and the current user as creator, and Assign then replaces
    // these with the source's. The caller receives the object and releases it through Delete, as
    // the destructor is protected.
    auto* copy = new ColorSet(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL ColorSet::CopyFrom(const CoItem* source)
{
    // The type check has to come first: it is what makes the static_cast below valid.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const ColorSet*>(source));
    return 1;
}

BOOL ColorSet::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
BOOL ColorSet::SetCreator(const QString& creator)
{
    return coitem::setField(this, m_creator, creator);
}
BOOL ColorSet::SetDate(PackedDate date)
{
    return coitem::setField(this, m_date, date);
}
BOOL ColorSet::SetColor(Role role, DWORD color)
{
    if (role < 0 || role >= RoleCount)
        return 0;
    return coitem::setField(this, m_colors[role], color);
}
BOOL ColorSet::SetTextFont(const plat::LogFont& font)
{
    return coitem::setField(this, m_textFont, font);
}
BOOL ColorSet::SetNumberFont(const plat::LogFont& font)
{
    return coitem::setField(this, m_numberFont, font);
}

BOOL ColorSet::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"Creator", m_creator);
    archive->ExchangeDate(u"Date", &m_date);
    for (int role = 0; role < RoleCount; ++role)
        archive->ExchangeHex(kColorKeys[role], &m_colors[std::size_t(role)]);
    archive->ExchangeFont(u"TextFont", &m_textFont);
    archive->ExchangeFont(u"NumberFont", &m_numberFont);
    return FinishSerialize(archive);
}

// ColorSets -----------------------------------------------------------------------------------

ColorSets::ColorSets(CoScheduleInterface* owner) : CoCollectionOf(owner, u"ColorSet", COT_COLORSET) {}
ColorSets::~ColorSets() = default;

int ColorSets::GetType() const
{
    return COT_COLORSETS;
}

BOOL ColorSets::SortByOrder()
{
    const int n = GetCount();
    bool swapped = false;
    const auto name = [this](int i) { return static_cast<ColorSet*>(m_items[std::size_t(i)])->GetName(); };
    // Each pass brings the smallest remaining name to i - 1 by comparing that place with
    // everything behind it. From b, a, C the first pass swaps b and a, and the second leaves b
    // before C. The strict test never swaps two equal names with each other.
    for (int i = 1; i < n; ++i)
        for (int j = i; j < n; ++j)
            if (name(i - 1).compare(name(j), Qt::CaseInsensitive) > 0) {
                std::swap(m_items[std::size_t(i - 1)], m_items[std::size_t(j)]);
                swapped = true;
            }
    // Runs even when nothing moved, which closes gaps in the numbering: orders 1, 3, 4 become 1,
    // 2, 3.
    for (int i = 0; i < n; ++i)
        m_items[std::size_t(i)]->SetOrder(i + 1);
    if (swapped)
        SetModified(1);
    return 1;
}

// Options -------------------------------------------------------------------------------------

Options::Options(CoScheduleInterface* owner) : m_colorSet(new ColorSet(owner))
{
    m_owner = owner;
    // Reset uses the design, so the initialiser list has to create it first. The integer fields
    // have no initialisers of their own; this call gives them their first values.
    Reset();
}

Options::~Options()
{
    m_colorSet->Delete();
}

int Options::GetType() const
{
    return COT_OPTIONS;
}

void Options::Reset()
{
    LineWidth = 2;
    SumLineWidth = 4;
    TwoLineWidth = 0;
    MouseBlend = 127;
    DayTotalNum = DayTotalPos = StaffTotalNum = StaffTotalPos = 0;
    LeftScrollBar = 0;
    DutyXPos = DutyYPos = DutyWidth = DutyHeight = -1;
    DutyRight = 0;
    DutyView = 1;
    CancelTime = 300000;
    InputCancel = 1;
    DispGroup = {2};
    LineNumber = NowOnly = ShowTool = 0;
    LCID = int(plat::LOCALE_JAPANESE);
    Main.Reset();
    Condition.Reset();
    Warning.Reset();
    CalcList.Reset();
    CalcXPos = CalcYPos = -1;
    WarningView = WarningVert = WarningHorz = 1;
    WarningPermit = WarningHint = 0;
    ColorSetName.clear();
    AutoView = AutoCheck = 1;
    CalcWindow = 0;
    OutReport = 1;
    TabStopType = TabStopWeek = 0;
    TabStopDays = 10;
    TabStopBefore = 0;
    for (auto& list : TabStopDuty)
        list.clear();
    MaxPreview = 1;
    m_colorSet->Reset();
}

void Options::Assign(const Options& s)
{
    LineWidth = s.LineWidth;
    SumLineWidth = s.SumLineWidth;
    TwoLineWidth = s.TwoLineWidth;
    MouseBlend = s.MouseBlend;
    DayTotalNum = s.DayTotalNum;
    DayTotalPos = s.DayTotalPos;
    StaffTotalNum = s.StaffTotalNum;
    StaffTotalPos = s.StaffTotalPos;
    LeftScrollBar = s.LeftScrollBar;
    DutyXPos = s.DutyXPos;
    DutyYPos = s.DutyYPos;
    DutyWidth = s.DutyWidth;
    DutyHeight = s.DutyHeight;
    DutyRight = s.DutyRight;
    DutyView = s.DutyView;
    CancelTime = s.CancelTime;
    InputCancel = s.InputCancel;
    DispGroup = s.DispGroup;
    LineNumber = s.LineNumber;
    NowOnly = s.NowOnly;
    ShowTool = s.ShowTool;
    LCID = s.LCID;
    Main = s.Main;
    Condition = s.Condition;
    Warning = s.Warning;
    CalcList = s.CalcList;
    CalcXPos = s.CalcXPos;
    CalcYPos = s.CalcYPos;
    WarningView = s.WarningView;
    WarningVert = s.WarningVert;
    WarningHorz = s.WarningHorz;
    WarningPermit = s.WarningPermit;
    WarningHint = s.WarningHint;
    ColorSetName = s.ColorSetName;
    AutoView = s.AutoView;
    AutoCheck = s.AutoCheck;
    CalcWindow = s.CalcWindow;
    OutReport = s.OutReport;
    TabStopType = s.TabStopType;
    TabStopWeek = s.TabStopWeek;
    TabStopDays = s.TabStopDays;
    TabStopBefore = s.TabStopBefore;
    TabStopDuty = s.TabStopDuty;
    MaxPreview = s.MaxPreview;
    // Copies the contents and not the pointer: each Options releases its own design, and a shared
    // one would be released twice.
    m_colorSet->Assign(*s.m_colorSet);
    CopyFields(s);
}

BOOL Options::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // Assign does not copy m_pColorSets, so the clone starts with a null link and its
    // SelectColorSet does nothing until one is set.
    auto* copy = new Options(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL Options::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const Options*>(source));
    return 1;
}

BOOL Options::IsModified() const
{
    // The design carries its own flag; asking both makes a changed colour or font count as changed
    // options.
    return CoItem::IsModified() || m_colorSet->IsModified();
}

BOOL Options::SetModified(BOOL modified)
{
    // Clearing has to reach the design too, or its flag would keep IsModified true. Setting leaves
    // the design's flag as it is.
    if (!modified)
        m_colorSet->SetModified(0);
    return CoItem::SetModified(modified);
}

BOOL Options::SetValue(int& field, int value)
{
    return coitem::setField(this, field, value);
}

void Options::SelectColorSet()
{
    if (!m_pColorSets || ColorSetName.isEmpty())
        return;
    // The comparison respects case, unlike the sort, and the first match wins. If none matches,
    // the name is cleared but the colours already in m_colorSet stay.
    for (int i = 0; i < m_pColorSets->GetCount(); ++i) {
        auto* design = static_cast<ColorSet*>(m_pColorSets->GetItem(i));
        if (design->GetName() == ColorSetName) {
            m_colorSet->Assign(*design);
            return;
        }
    }
    ColorSetName.clear();
}

BOOL Options::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // Pointers and keys are paired by position, here and in the second and third groups below.
    // Both arrays of a pair need the same order and length: an entry put into the middle of one
    // alone shifts the later fields onto wrong keys.
    int* const first[] = {&LineWidth,     &SumLineWidth, &TwoLineWidth,  &MouseBlend,    &DayTotalNum,
                          &StaffTotalNum, &DayTotalPos,  &StaffTotalPos, &LeftScrollBar, &DutyXPos,
                          &DutyYPos,      &DutyWidth,    &DutyHeight,    &DutyRight,     &DutyView};
    const char16_t* const firstKeys[] = {
        u"LineWidth",     u"SumLineWidth", u"TwoLineWidth",  u"MouseBlend",    u"DayTotalNum",
        u"StaffTotalNum", u"DayTotalPos",  u"StaffTotalPos", u"LeftScrollBar", u"DutyXPos",
        u"DutyYPos",      u"DutyWidth",    u"DutyHeight",    u"DutyRight",     u"DutyView"};
    for (std::size_t i = 0; i < std::size(first); ++i)
        exchange(archive, firstKeys[i], *first[i]);
    exchangePlacement(archive, QStringLiteral("Main"), Main, true);
    exchangePlacement(archive, QStringLiteral("Condition"), Condition, true);
    exchangePlacement(archive, QStringLiteral("Warning"), Warning, true);
    exchangePlacement(archive, QStringLiteral("CalcList"), CalcList, false);
    exchange(archive, u"CalcXPos", CalcXPos);
    exchange(archive, u"CalcYPos", CalcYPos);
    exchange(archive, u"CancelTime", CancelTime);
    exchange(archive, u"InputCancel", InputCancel);
    coitem::exchangeIntList(archive, u"DispGroup", DispGroup);
    int* const second[] = {&LineNumber,  &NowOnly,     &ShowTool,      &LCID,       &WarningView,
                           &WarningVert, &WarningHorz, &WarningPermit, &WarningHint};
    const char16_t* const secondKeys[] = {u"LineNumber",  u"NowOnly",       u"ShowTool",
                                          u"LCID",        u"WarningView",   u"WarningVert",
                                          u"WarningHorz", u"WarningPermit", u"WarningHint"};
    for (std::size_t i = 0; i < std::size(second); ++i)
        exchange(archive, secondKeys[i], *second[i]);
    coitem::exchangeText(archive, u"ColorSetName", ColorSetName);
    std::int32_t itemId = 1;
    // EndElement belongs only to a BeginElement that succeeded; otherwise the design keeps the
    // values it had.
    if (archive->BeginElement(u"ColorSet", COT_COLORSET, &itemId)) {
        m_colorSet->Serialize(archive);
        archive->EndElement();
    }
    int* const third[] = {&AutoView,    &AutoCheck,   &CalcWindow,  &OutReport,
                          &TabStopType, &TabStopWeek, &TabStopDays, &TabStopBefore};
    // The four tab stop keys carry prefixes that the field names lack. They are part of the stored
    // format, so they must not be tidied to match.
    const char16_t* const thirdKeys[] = {u"AutoView",       u"AutoCheck",       u"CalcWindow",
                                         u"OutReport",      u"m_uTabStopType",  u"m_iTabStopWeek",
                                         u"m_iTabStopDays", u"m_iTabStopBefore"};
    for (std::size_t i = 0; i < std::size(third); ++i)
        exchange(archive, thirdKeys[i], *third[i]);
    const char16_t* const dutyKeys[] = {u"TabStopDuty1", u"TabStopDuty2", u"TabStopDuty3", u"TabStopDuty4",
                                        u"TabStopDuty5"};
    // The bound comes from the five lists of TabStopDuty, so dutyKeys needs a key for each of
    // them.
    for (std::size_t i = 0; i < TabStopDuty.size(); ++i)
        exchangeGaplessList(archive, dutyKeys[i], TabStopDuty[i]);
    exchange(archive, u"MaxPreview", MaxPreview);
    return FinishSerialize(archive);
}
