/*
 * Stores a duty with its times, code and three display styles, and the collection that owns all
 * duties. Symbol and font changes go through setCarried, which lets the fixed and actual styles
 * follow the planned one while they still match it; colours are set per style. The collection
 * keeps the unknown duty outside its children, so copying, owner changes and ID lookup each handle
 * it separately. After a successful load it makes sure that a blank duty exists.
 */
#include "core/model/CoDuty.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace {

// One background per style, in the order planned, fixed, actual. COLORREF keeps red in the lowest
// byte, so these are white, pale yellow and pale cyan.
constexpr COLORREF kDefaultBackColors[CoDuty::StyleCount] = {0xFFFFFF, 0x99FFFF, 0xFFFFCC};

// The icon-title font with its height doubled, fetched once per process.
const plat::LogFont& defaultFont()
{
    static const plat::LogFont font = [] {
        plat::LogFont lf;
        plat::SystemParametersInfo(plat::SPI_GETICONTITLELOGFONT, 0, &lf, 0);
        // lfHeight may be negative, which asks for a character height instead of a cell height;
        // doubling keeps the sign and so the meaning.
        lf.lfHeight *= 2;
        return lf;
    }();
    return font;
}

// A loaded face name shorter than the one it replaced leaves old characters behind its end;
// fonts compare member by member, so they are cleared.
void clearAfterFaceName(plat::LogFont& font)
{
    char16_t* face = font.lfFaceName;
    char16_t* end = std::find(face, face + plat::LF_FACESIZE, u'\0');
    std::fill(end, face + plat::LF_FACESIZE, u'\0');
}

} // namespace

// Works on the three low bytes in turn and leaves the top byte 0. For channel values 200 and 100
// with weight 128: (200 * 128 + 100 * 127) / 255 = 38300 / 255, truncated to 150.
COLORREF BlendColor(COLORREF a, COLORREF b, BYTE weight)
{
    const DWORD w = weight;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const DWORD ca = (a >> shift) & 0xFF;
        const DWORD cb = (b >> shift) & 0xFF;
        result |= ((ca * w + cb * (255 - w)) / 255) << shift;
    }
    return result;
}

// All styles start with the same symbol and font, so the first change to the planned style reaches
// all three. Only the backgrounds differ.
CoDuty::CoDuty(CoScheduleInterface* owner) : m_name(QStringLiteral("新しい勤務"))
{
    m_owner = owner;
    for (int s = 0; s < StyleCount; ++s) {
        m_styles[s].Symbol = QStringLiteral("勤");
        m_styles[s].BackColor = kDefaultBackColors[s];
        m_styles[s].Font = defaultFont();
    }
}

CoDuty::~CoDuty() = default;

int CoDuty::GetType() const
{
    return COT_DUTY;
}

// Shared by Clone, CopyFrom and the copying of the unknown duty, so a new stored member belongs
// here too.
void CoDuty::Assign(const CoDuty& source)
{
    m_name = source.m_name;
    for (int s = 0; s < StyleCount; ++s)
        m_styles[s] = source.m_styles[s];
    m_shiftClasses = source.m_shiftClasses;
    m_beginTime = source.m_beginTime;
    m_endTime = source.m_endTime;
    m_time = source.m_time;
    m_beginNight = source.m_beginNight;
    m_endNight = source.m_endNight;
    m_nightTime = source.m_nightTime;
    m_code = source.m_code;
    CopyFields(source);
}

BOOL CoDuty::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoDuty;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoDuty::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoDuty*>(source));
    return 1;
}

BOOL CoDuty::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"Code", m_code);
    for (int s = 0; s < StyleCount; ++s) {
        // Styles are stored under the numbers 1 to 3 while the array counts from 0, so StyleActual
        // (2) is written as 3. The number tells apart the entries that share a key.
        std::int32_t itemId = s + 1;
        Style& style = m_styles[s];
        coitem::exchangeText(archive, u"Symbol", style.Symbol, &itemId);
        archive->ExchangeHex(u"TextColor", &style.TextColor, &itemId);
        archive->ExchangeHex(u"BackColor", &style.BackColor, &itemId);
        archive->ExchangeFont(u"Font", &style.Font, &itemId);
        // Only a load can leave old characters behind the name, so storing does not touch the
        // font.
        if (archive->IsLoading())
            clearAfterFaceName(style.Font);
    }
    archive->ExchangeDword(u"ShiftClasses", &m_shiftClasses);
    archive->ExchangeInt(u"BeginTime", &m_beginTime);
    archive->ExchangeInt(u"EndTime", &m_endTime);
    archive->ExchangeInt(u"Time", &m_time);
    archive->ExchangeInt(u"BeginNight", &m_beginNight);
    archive->ExchangeInt(u"EndNight", &m_endNight);
    archive->ExchangeInt(u"NightTime", &m_nightTime);
    return FinishSerialize(archive);
}

// Setting the value a style already has succeeds without marking the duty modified. With symbols
// A, A, B for planned, fixed and actual, setting planned to C gives C, C, B: fixed still matched
// and follows, actual had its own and stays. A change to fixed or actual affects that style alone.
template <class T> BOOL CoDuty::setCarried(int style, T Style::*member, const T& value)
{
    if (!validStyle(style))
        return 0;
    // A copy of the old value, against which the other styles are compared before the planned
    // style itself is overwritten.
    const T current = m_styles[style].*member;
    if (current == value)
        return 1;
    if (style == StylePlanned) {
        for (int s : {StyleFixed, StyleActual}) {
            if (m_styles[s].*member == current)
                m_styles[s].*member = value;
        }
    }
    m_styles[style].*member = value;
    SetModified(1);
    return 1;
}

QString CoDuty::GetName() const
{
    return m_name;
}
BOOL CoDuty::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

QString CoDuty::GetSymbol(int style) const
{
    return validStyle(style) ? m_styles[style].Symbol : QString();
}
BOOL CoDuty::SetSymbol(int style, const QString& symbol)
{
    return setCarried(style, &Style::Symbol, symbol);
}

COLORREF CoDuty::GetTextColor(int style) const
{
    return validStyle(style) ? m_styles[style].TextColor : 0;
}
// Colours do not carry over as symbol and font do: recolouring the planned style leaves fixed and
// actual alone. The same holds for SetBackColor.
BOOL CoDuty::SetTextColor(int style, COLORREF color)
{
    return validStyle(style) ? coitem::setField(this, m_styles[style].TextColor, color) : 0;
}

COLORREF CoDuty::GetBackColor(int style) const
{
    return validStyle(style) ? m_styles[style].BackColor : 0;
}
BOOL CoDuty::SetBackColor(int style, COLORREF color)
{
    return validStyle(style) ? coitem::setField(this, m_styles[style].BackColor, color) : 0;
}

BOOL CoDuty::GetFont(plat::LogFont* out, int style) const
{
    if (!out)
        return 0;
    *out = validStyle(style) ? m_styles[style].Font : plat::LogFont{};
    return validStyle(style) ? 1 : 0;
}
BOOL CoDuty::SetFont(int style, const plat::LogFont& font)
{
    return setCarried(style, &Style::Font, font);
}

DWORD CoDuty::GetShiftClasses() const
{
    return m_shiftClasses;
}
BOOL CoDuty::SetShiftClasses(DWORD classes)
{
    return coitem::setField(this, m_shiftClasses, classes);
}

QString CoDuty::GetCode() const
{
    return m_code;
}
BOOL CoDuty::SetCode(const QString& code)
{
    return coitem::setField(this, m_code, code);
}

int CoDuty::GetBeginTime() const
{
    return m_beginTime;
}
BOOL CoDuty::SetBeginTime(int minutes)
{
    return coitem::setField(this, m_beginTime, minutes);
}
int CoDuty::GetEndTime() const
{
    return m_endTime;
}
BOOL CoDuty::SetEndTime(int minutes)
{
    return coitem::setField(this, m_endTime, minutes);
}
// The stored working time, not the end time minus the begin time; the value has to be set on its
// own. GetNightTime works the same way for the night hours.
int CoDuty::GetTime() const
{
    return m_time;
}
BOOL CoDuty::SetTime(int minutes)
{
    return coitem::setField(this, m_time, minutes);
}
int CoDuty::GetBeginNight() const
{
    return m_beginNight;
}
BOOL CoDuty::SetBeginNight(int minutes)
{
    return coitem::setField(this, m_beginNight, minutes);
}
int CoDuty::GetEndNight() const
{
    return m_endNight;
}
BOOL CoDuty::SetEndNight(int minutes)
{
    return coitem::setField(this, m_endNight, minutes);
}
int CoDuty::GetNightTime() const
{
    return m_nightTime;
}
BOOL CoDuty::SetNightTime(int minutes)
{
    return coitem::setField(this, m_nightTime, minutes);
}

// Builds the unknown duty by writing its members directly, which the friend declaration allows. It
// is not added to the children, so this class has to look after its lifetime.
CoDuties::CoDuties(CoScheduleInterface* owner) : CoCollection(owner, u"Duty", COT_DUTY)
{
    m_unknown = new CoDuty(owner);
    m_unknown->m_id = UnknownID;
    m_unknown->m_name = QStringLiteral("#不明#");
    for (auto& style : m_unknown->m_styles)
        style.Symbol = QStringLiteral("？");
    m_unknown->m_isUse = 0;
    m_unknown->m_new = 0;
    m_unknown->m_embedded = 1;
}

// Takes back the embedded mark set by the constructor before asking the unknown duty to delete
// itself.
CoDuties::~CoDuties()
{
    m_unknown->m_embedded = 0;
    m_unknown->Delete();
}

int CoDuties::GetType() const
{
    return COT_DUTIES;
}

// Makes each child a CoDuty, which the cast in ensureBlank relies on.
CoItem* CoDuties::CreateItem()
{
    auto* duty = new CoDuty(m_owner);
    duty->SetParent(this);
    return duty;
}

BOOL CoDuties::Serialize(CoArchive* archive)
{
    const BOOL result = CoCollection::Serialize(archive);
    // The archive is used only after the base has reported success, and a failed load gets no
    // blank duty.
    if (result && archive->IsLoading())
        ensureBlank();
    return result;
}

// Does nothing when a child with ID 1 is already there. Otherwise it adds a duty, replaces its ID
// with the reserved one, gives it an empty symbol and a white background in all styles, and moves
// it to the front. If AddNew fails, the collection is left without a blank duty.
void CoDuties::ensureBlank()
{
    if (IndexOfID(BlankID) >= 0)
        return;
    CoItem* item = nullptr;
    if (!AddNew(&item))
        return;
    auto* blank = static_cast<CoDuty*>(item);
    blank->m_id = BlankID;
    blank->m_new = 0;
    blank->m_name = QStringLiteral("未定");
    for (auto& style : blank->m_styles) {
        style.Symbol.clear();
        style.BackColor = 0xFFFFFF;
    }
    Move(IndexOf(blank), 0);
    // Made, not edited: written only once someone changes it.
    SetModified(0);
}

// The unknown duty is not among the children, so CopyItems does not cover it and it is assigned
// separately. Copying a collection onto itself is a no-op.
void CoDuties::copyFrom(const CoDuties& source)
{
    if (&source == this)
        return;
    CopyItems(source);
    m_unknown->Assign(*source.m_unknown);
}

BOOL CoDuties::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // The constructor gives the copy an unknown duty of its own, so the two collections never
    // share one.
    auto* copy = new CoDuties(m_owner);
    copy->copyFrom(*this);
    *out = copy;
    return 1;
}

BOOL CoDuties::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    copyFrom(*static_cast<const CoDuties*>(source));
    return 1;
}

BOOL CoDuties::SetOwner(CoScheduleInterface* owner)
{
    // The unknown duty is no child, so it has to be given the new owner here.
    m_unknown->SetOwner(owner);
    return CoCollection::SetOwner(owner);
}

// The unknown duty has to be caught first, as a search of the children would not find it. 0 is
// looked up as 1, the blank duty. Other IDs go to the base unchanged; this method does not put the
// unknown duty in place of one that is not found.
CoItem* CoDuties::GetByID(int id) const
{
    if (id == UnknownID)
        return m_unknown;
    return CoCollection::GetByID(id == 0 ? BlankID : id);
}
