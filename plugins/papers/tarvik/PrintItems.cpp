/*
 * Implements the data objects behind the printed roster sheet and the collections that hold them.
 * An item's Serialize uses the same calls for storing and loading, and its Clone makes a new
 * object and fills it through CopyFrom. CopyFrom accepts a source only after a run-time class
 * check, then copies the fields and the base's part. A field added to an item therefore has to go
 * into both the copying and the exchanging code, unless it is meant to be left out of one. The
 * collections mainly fix the element names and type ids their children are kept under.
 */
#include "plugins/papers/tarvik/PrintItems.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

namespace {

// Reported as their own type by the sum and symbol collections; the row and seal collections
// report COT_PAPER. The symbol collection also passes it to its base constructor.
constexpr int kSymbolsType = 63;

// The int leaf name (ItemID 1); a missing leaf leaves the value as it was.
void exchangeInt(CoArchive* archive, const char16_t* name, int& value)
{
    // Seeded with the current value because the same call writes it when storing; only a
    // successful load copies it back.
    std::int32_t stored = value;
    if (archive->ExchangeInt(name, &stored) && archive->IsLoading())
        value = stored;
}

void exchangeColor(CoArchive* archive, const char16_t* name, COLORREF& value)
{
    // Seeded as in exchangeInt, but the colour goes through a hexadecimal leaf.
    DWORD stored = value;
    if (archive->ExchangeHex(name, &stored) && archive->IsLoading())
        value = stored;
}

// Every item of the sheet has the paper's type id, so the class itself tells them apart; all of
// them are made by this module.
template <class T> const T* sameClass(const CoItem* source)
{
    // Gives null for a null source as well as for one of another class, and the CopyFrom methods
    // answer both with 0.
    return dynamic_cast<const T*>(source);
}

template <class T> BOOL cloneOf(const T& source, CoItem** out)
{
    // Refused before anything is allocated, so a failed call leaves no object behind.
    if (!out)
        return 0;
    // The copy gets the source's owner at construction. The result of CopyFrom needs no check,
    // since source and copy are both a T and pass its class test.
    auto* copy = new T(source.GetOwner());
    copy->CopyFrom(&source);
    *out = copy;
    return 1;
}

} // namespace

// Sum items.

CoPrtDaySum::CoPrtDaySum(CoScheduleInterface* owner) : Name(CoPrtStaffSum::newDaySumName())
{
    m_owner = owner;
}

CoPrtDaySum::~CoPrtDaySum() = default;

int CoPrtDaySum::GetType() const
{
    return COT_PAPER;
}

// Staff keeps what the target had, so a fresh clone has an empty list there, although Serialize
// does exchange it.
void CoPrtDaySum::Assign(const CoPrtDaySum& source)
{
    Name = source.Name;
    Zero = source.Zero;
    SumItem = source.SumItem;
    Duty = source.Duty;
    Except = source.Except;
    ALLSTAFF = source.ALLSTAFF;
    Count = source.Count;
    Time = source.Time;
    Ave = source.Ave;
    HarfDay = source.HarfDay;
    CopyFields(source);
}

BOOL CoPrtDaySum::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The key strings are the stored format: after renaming one, values saved under the old key
    // are no longer found.
    coitem::exchangeText(archive, u"Name", Name);
    coitem::exchangeText(archive, u"Zero", Zero);
    coitem::exchangeText(archive, u"SumItem", SumItem);
    coitem::exchangeIntList(archive, u"Duty", Duty);
    coitem::exchangeIntList(archive, u"Except", Except);
    exchangeInt(archive, u"ALLSTAFF", ALLSTAFF);
    coitem::exchangeIntList(archive, u"Staff", Staff);
    exchangeInt(archive, u"Count", Count);
    exchangeInt(archive, u"Time", Time);
    exchangeInt(archive, u"Ave", Ave);
    exchangeInt(archive, u"HarfDay", HarfDay);
    // The result is that of FinishSerialize alone; a field that could not be exchanged does not
    // fail the item.
    return FinishSerialize(archive);
}

CoPrtStaffSum::CoPrtStaffSum(CoScheduleInterface* owner) : CoPrtDaySum(owner)
{
    // Runs after the base constructor and so replaces the name 新しい縦計 set there with 新しい項目.
    Name = newName();
}

CoPrtStaffSum::~CoPrtStaffSum() = default;

BOOL CoPrtStaffSum::Clone(CoItem** out) const
{
    return cloneOf(*this, out);
}

BOOL CoPrtStaffSum::CopyFrom(const CoItem* source)
{
    // Tested against the base class, because Assign copies only fields declared there.
    const auto* sum = sameClass<CoPrtDaySum>(source);
    if (!sum)
        return 0;
    Assign(*sum);
    return 1;
}

// Rows.

CoPrtStaff::CoPrtStaff(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoPrtStaff::~CoPrtStaff() = default;

int CoPrtStaff::GetType() const
{
    return COT_PAPER;
}

void CoPrtStaff::Assign(const CoPrtStaff& source)
{
    Name = source.Name;
    NextPage = source.NextPage;
    // Copied between objects but without a leaf in Serialize, so a newly loaded row has page 0
    // until something sets it.
    page = source.page;
    IsBlank = source.IsBlank;
    CopyFields(source);
}

BOOL CoPrtStaff::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", Name);
    exchangeInt(archive, u"NextPage", NextPage);
    // IsBlank starts as 1, so a stored row without this leaf loads as a blank row.
    exchangeInt(archive, u"IsBlank", IsBlank);
    return FinishSerialize(archive);
}

BOOL CoPrtStaff::Clone(CoItem** out) const
{
    return cloneOf(*this, out);
}

BOOL CoPrtStaff::CopyFrom(const CoItem* source)
{
    const auto* item = sameClass<CoPrtStaff>(source);
    if (!item)
        return 0;
    Assign(*item);
    return 1;
}

// Seal boxes.

CoPrtSeal::CoPrtSeal(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoPrtSeal::~CoPrtSeal() = default;

int CoPrtSeal::GetType() const
{
    return COT_PAPER;
}

BOOL CoPrtSeal::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", Name);
    return FinishSerialize(archive);
}

BOOL CoPrtSeal::Clone(CoItem** out) const
{
    return cloneOf(*this, out);
}

BOOL CoPrtSeal::CopyFrom(const CoItem* source)
{
    const auto* seal = sameClass<CoPrtSeal>(source);
    if (!seal)
        return 0;
    // Name is the one field the seal adds, so there is no Assign helper; a further field belongs
    // both here and in Serialize.
    Name = seal->Name;
    CopyFields(*seal);
    return 1;
}

// Print symbols.

CoPrtSymbol::CoPrtSymbol(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoPrtSymbol::~CoPrtSymbol() = default;

int CoPrtSymbol::GetType() const
{
    return COT_PAPER;
}

void CoPrtSymbol::Assign(const CoPrtSymbol& source)
{
    Name = source.Name;
    Symbol = source.Symbol;
    SymType = source.SymType;
    m_rgbText = source.m_rgbText;
    m_rgbBack = source.m_rgbBack;
    // Font has no leaf in Serialize; it travels only when objects are copied, as between the paper
    // and its settings sheet.
    Font = source.Font;
    CopyFields(source);
}

BOOL CoPrtSymbol::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", Name);
    coitem::exchangeText(archive, u"Symbol", Symbol);
    exchangeInt(archive, u"SymType", SymType);
    // A COLORREF keeps red in its lowest byte, so pure red is 0x0000FF and pure blue 0xFF0000.
    exchangeColor(archive, u"m_rgbText", m_rgbText);
    exchangeColor(archive, u"m_rgbBack", m_rgbBack);
    return FinishSerialize(archive);
}

BOOL CoPrtSymbol::Clone(CoItem** out) const
{
    return cloneOf(*this, out);
}

BOOL CoPrtSymbol::CopyFrom(const CoItem* source)
{
    const auto* item = sameClass<CoPrtSymbol>(source);
    if (!item)
        return 0;
    Assign(*item);
    return 1;
}

// Wording.

CoPrtWording::CoPrtWording(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoPrtWording::~CoPrtWording() = default;

int CoPrtWording::GetType() const
{
    return COT_PAPER;
}

void CoPrtWording::Assign(const CoPrtWording& source)
{
    TitleType = source.TitleType;
    TitlePos = source.TitlePos;
    Title = source.Title;
    SubTitle = source.SubTitle;
    SectTitle = source.SectTitle;
    Section = source.Section;
    PrtGroup = source.PrtGroup;
    UperName = source.UperName;
    DownName = source.DownName;
    FootUpName = source.FootUpName;
    FootDnName = source.FootDnName;
    PrtNumber = source.PrtNumber;
    StaffChars = source.StaffChars;
    MonthWeek = source.MonthWeek;
    PageStaffs = source.PageStaffs;
    SealPos = source.SealPos;
    CopyFields(source);
}

BOOL CoPrtWording::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // These keys land among the paper's own, so a new one must not repeat a name the paper already
    // stores there.
    exchangeInt(archive, u"TitleType", TitleType);
    exchangeInt(archive, u"TitlePos", TitlePos);
    coitem::exchangeText(archive, u"Title", Title);
    coitem::exchangeText(archive, u"SubTitle", SubTitle);
    coitem::exchangeText(archive, u"SectTitle", SectTitle);
    coitem::exchangeText(archive, u"Section", Section);
    coitem::exchangeIntList(archive, u"PrtGroup", PrtGroup);
    coitem::exchangeText(archive, u"UperName", UperName);
    coitem::exchangeText(archive, u"DownName", DownName);
    coitem::exchangeText(archive, u"FootUpName", FootUpName);
    coitem::exchangeText(archive, u"FootDnName", FootDnName);
    exchangeInt(archive, u"PrtNumber", PrtNumber);
    exchangeInt(archive, u"StaffChars", StaffChars);
    exchangeInt(archive, u"MonthWeek", MonthWeek);
    exchangeInt(archive, u"PageStaffs", PageStaffs);
    exchangeInt(archive, u"SealPos", SealPos);
    return FinishSerialize(archive);
}

BOOL CoPrtWording::Clone(CoItem** out) const
{
    return cloneOf(*this, out);
}

BOOL CoPrtWording::CopyFrom(const CoItem* source)
{
    const auto* item = sameClass<CoPrtWording>(source);
    if (!item)
        return 0;
    Assign(*item);
    return 1;
}

// Collections.

CoPrtSums::CoPrtSums(CoScheduleInterface* owner, const char16_t* elementName)
    : CoCollectionOf(owner, elementName, COT_PAPER)
{
}

CoPrtSums::~CoPrtSums() = default;

int CoPrtSums::GetType() const
{
    // Differs from the element type, which the constructor passes on as COT_PAPER.
    return kSymbolsType;
}

CoPrtDaySums::CoPrtDaySums(CoScheduleInterface* owner) : CoPrtSums(owner, u"PrtDayTotals") {}

CoPrtDaySums::~CoPrtDaySums() = default;

BOOL CoPrtDaySums::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoPrtDaySums(m_owner);
    // The constructor names the element PrtDayTotals, while the paper renames its collection to
    // VsumItems. Without this line a clone would lose that name.
    copy->SetElementName(m_elementName);
    copy->CopyItems(*this);
    *out = copy;
    return 1;
}

CoPrtStaffSums::CoPrtStaffSums(CoScheduleInterface* owner) : CoPrtSums(owner, u"PrtStaffTotals") {}

CoPrtStaffSums::~CoPrtStaffSums() = default;

BOOL CoPrtStaffSums::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoPrtStaffSums(m_owner);
    // Carries over a name such as HsumItems, set by the paper, in place of the constructor's
    // PrtStaffTotals.
    copy->SetElementName(m_elementName);
    copy->CopyItems(*this);
    *out = copy;
    return 1;
}

CoPrtStaffs::CoPrtStaffs(CoScheduleInterface* owner) : CoCollectionOf(owner, u"PrtStaffs", COT_PAPER) {}

CoPrtStaffs::~CoPrtStaffs() = default;

int CoPrtStaffs::GetType() const
{
    return COT_PAPER;
}

CoPrtSeals::CoPrtSeals(CoScheduleInterface* owner) : CoCollectionOf(owner, u"PrtSeals", COT_PAPER) {}

CoPrtSeals::~CoPrtSeals() = default;

int CoPrtSeals::GetType() const
{
    return COT_PAPER;
}

// The element type here equals the collection's own type, unlike in the sum collections.
CoPrtSymbols::CoPrtSymbols(CoScheduleInterface* owner) : CoCollectionOf(owner, u"PrtSymbols", kSymbolsType) {}

CoPrtSymbols::~CoPrtSymbols() = default;

int CoPrtSymbols::GetType() const
{
    return kSymbolsType;
}
