/*
 * Keeps the staff, each member being a collection of dated history entries that give the name,
 * ward and groups from a date on. Questions about a date go through indexAt, which finds the entry
 * in force and relies on the entries standing in date order, as SortByDate leaves them. The
 * password is held as a hash record. A plain value met while loading is converted at once, and two
 * flags carry that change through IsModified, the next store and EndStore until the file has been
 * written.
 */
#include "core/model/CoStaff.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoPasswordHash.h"

#include <algorithm>
#include <utility>

namespace {

bool dateBefore(PackedDate a, PackedDate b)
{
    // Compares packed dates as unsigned 32-bit numbers, so 0 comes before every other date and a
    // value with the top bit set is not taken as negative.
    return std::uint32_t(a) < std::uint32_t(b);
}

QString withoutSpaces(QString text)
{
    text.remove(u' ');
    // The full-width space used in Japanese text, removed along with the ordinary one.
    text.remove(u'\u3000');
    return text;
}

} // namespace

bool staffNameMatches(const CoStaffHistory& entry, const QString& pattern)
{
    const QString wanted = withoutSpaces(pattern);
    // An empty pattern, or one made of spaces, matches everybody.
    if (wanted.isEmpty())
        return true;
    const QString last = entry.GetLastName(), first = entry.GetFirstName();
    // The joined form lets a pattern run across both names: with last name "AB" and first name
    // "CD", the pattern "B C" becomes "BC" and is found in "ABCD". The comparison is
    // case-sensitive.
    for (const QString& name : {entry.GetName(), last, first, last + first})
        if (withoutSpaces(name).contains(wanted))
            return true;
    return false;
}

CoStaffHistory::CoStaffHistory(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoStaffHistory::~CoStaffHistory() = default;

int CoStaffHistory::GetType() const
{
    return COT_STAFFHISTORY;
}

void CoStaffHistory::Assign(const CoStaffHistory& source)
{
    m_date = source.m_date;
    m_lastName = source.m_lastName;
    m_firstName = source.m_firstName;
    m_name = source.m_name;
    m_section = source.m_section;
    std::copy(std::begin(source.m_groupItems), std::end(source.m_groupItems), m_groupItems);
    CopyFields(source);
}

BOOL CoStaffHistory::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoStaffHistory;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoStaffHistory::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoStaffHistory*>(source));
    return 1;
}

BOOL CoStaffHistory::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeDate(u"Date", &m_date);
    coitem::exchangeText(archive, u"LastName", m_lastName);
    coitem::exchangeText(archive, u"FirstName", m_firstName);
    coitem::exchangeText(archive, u"Name", m_name);
    archive->ExchangeInt(u"Section", &m_section);
    for (int n = 0; n < GroupItemCount; ++n) {
        // All group values share one leaf name and are told apart by this ID, which counts from 1:
        // m_groupItems[0] is stored under 1.
        std::int32_t itemId = n + 1;
        archive->ExchangeInt(u"GroupItem", &m_groupItems[n], &itemId);
    }
    return FinishSerialize(archive);
}

PackedDate CoStaffHistory::GetDate() const
{
    return m_date;
}
BOOL CoStaffHistory::SetDate(PackedDate date)
{
    return coitem::setField(this, m_date, date);
}
QString CoStaffHistory::GetLastName() const
{
    return m_lastName;
}
BOOL CoStaffHistory::SetLastName(const QString& name)
{
    return coitem::setField(this, m_lastName, name);
}
QString CoStaffHistory::GetFirstName() const
{
    return m_firstName;
}
BOOL CoStaffHistory::SetFirstName(const QString& name)
{
    return coitem::setField(this, m_firstName, name);
}
QString CoStaffHistory::GetName() const
{
    return m_name;
}
BOOL CoStaffHistory::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
int CoStaffHistory::GetSection() const
{
    return m_section;
}
BOOL CoStaffHistory::SetSection(int section)
{
    return coitem::setField(this, m_section, section);
}
int CoStaffHistory::GetGroupItem(int n) const
{
    // Callers count the groups from 1; a number outside the range answers 0.
    return n >= 1 && n <= GroupItemCount ? m_groupItems[n - 1] : 0;
}
BOOL CoStaffHistory::SetGroupItem(int n, int id)
{
    if (n < 1 || n > GroupItemCount)
        return 0;
    return coitem::setField(this, m_groupItems[n - 1], id);
}

CoStaff::CoStaff(CoScheduleInterface* owner) : CoCollection(owner, u"History", COT_STAFFHISTORY) {}

CoStaff::~CoStaff() = default;

int CoStaff::GetType() const
{
    return COT_STAFF;
}

CoItem* CoStaff::CreateItem()
{
    auto* history = new CoStaffHistory(m_owner);
    history->SetParent(this);
    return history;
}

void CoStaff::Assign(const CoStaff& source)
{
    if (&source == this)
        return;
    m_code = source.m_code;
    m_percent = source.m_percent;
    m_isAuto = source.m_isAuto;
    m_userId = source.m_userId;
    m_password = source.m_password;
    m_memo = source.m_memo;
    // Goes with the password, so a copy of a freshly converted record still asks to be stored.
    // m_passwordStored and m_tempId are not copied.
    m_passwordUnsaved = source.m_passwordUnsaved;
    CopyItems(source);
}

BOOL CoStaff::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoStaff(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoStaff::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoStaff*>(source));
    return 1;
}

BOOL CoStaff::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Code", m_code);
    archive->ExchangeInt(u"Percent", &m_percent);
    archive->ExchangeInt(u"IsAuto", &m_isAuto);
    coitem::exchangeText(archive, u"UserID", m_userId);
    if (archive->IsLoading()) {
        const QString stored = archive->GetText(u"Password");
        m_passwordUnsaved = false;
        if (stored.isEmpty() || CoPasswordHash::IsRecord(stored)) {
            m_password = stored;
        } else {
            // A file from before passwords were protected: the plain value goes no further
            // than this, and the record replaces it in the file at the next store.
            m_password = CoPasswordHash::MakeRecord(stored);
            // Raised only when a record was made. Otherwise the empty text would by itself count
            // as a change waiting to be stored.
            m_passwordUnsaved = !m_password.isEmpty();
        }
    } else {
        archive->PutString(u"Password", reinterpret_cast<const char16_t*>(m_password.utf16()));
        // Notes that this store carries the converted record. Whether it reached the file is known
        // only in EndStore, so m_passwordUnsaved stays up until then.
        m_passwordStored = m_passwordUnsaved;
    }
    coitem::exchangeText(archive, u"Memo", m_memo);
    return CoCollection::Serialize(archive);
}

BOOL CoStaff::IsModified() const
{
    // The conversion happens during loading, without a setter call, so its own flag reports it as
    // a change.
    return m_passwordUnsaved || CoCollection::IsModified() ? 1 : 0;
}

BOOL CoStaff::EndStore(BOOL written)
{
    // After a failed write m_passwordUnsaved stays set and the next store tries again. Without a
    // store before it, this call leaves the flag alone too.
    if (written && m_passwordStored)
        m_passwordUnsaved = false;
    m_passwordStored = false;
    return CoCollection::EndStore(written);
}

BOOL CoStaff::SortByOrder()
{
    // History entries are ordered by date whatever order is asked for, because indexAt depends on
    // it.
    return SortByDate();
}

BOOL CoStaff::SortByDate()
{
    const int count = liveCount();
    // Exchange sort over the live entries: dates 5, 3, 4 become 3, 5, 4 in the first pass and 3,
    // 4, 5 in the second. Entries with equal dates may change places.
    for (int j = 0; j + 1 < count; ++j) {
        for (int i = j + 1; i < count; ++i) {
            if (dateBefore(entry(i)->GetDate(), entry(j)->GetDate()))
                std::swap(m_items[size_t(j)], m_items[size_t(i)]);
        }
    }
    // Numbers the entries from 1 in their new places, so that the order values agree with the
    // dates.
    for (int k = 0; k < count; ++k)
        m_items[size_t(k)]->SetOrder(k + 1);
    m_modified = 1;
    return 1;
}

int CoStaff::indexAt(PackedDate date) const
{
    const int count = liveCount();
    for (int i = 0; i < count; ++i) {
        // Finds the last entry that starts on or before the date. With entries at 10, 20 and 30,
        // date 25 gives index 1, 35 gives 2 and 5 gives -1. Of entries with the same date, the
        // last one wins.
        if (dateBefore(date, entry(i)->GetDate()))
            continue;
        if (i == count - 1 || dateBefore(date, entry(i + 1)->GetDate()))
            return i;
    }
    return -1;
}

BOOL CoStaff::IsInSectionOn(int section, PackedDate date) const
{
    const int i = indexAt(date);
    return i >= 0 && entry(i)->GetSection() == section ? 1 : 0;
}

BOOL CoStaff::IsInSectionDuring(int section, PackedDate first, PackedDate last) const
{
    const int a = indexAt(first);
    const int b = indexAt(last);
    // A period that starts before the first entry gives a = -1 and begins at entry 0; one that
    // ends before it gives b = -1 and the loop does not run. With entries at 10, 20 and 30, the
    // period 15 to 25 looks at entries 0 and 1.
    for (int i = std::max(a, 0); i <= b; ++i) {
        if (entry(i)->GetSection() == section)
            return 1;
    }
    return 0;
}

CoStaffHistory* CoStaff::FindHistory(PackedDate date) const
{
    for (int i = 0; i < liveCount(); ++i) {
        // Wants an entry that starts exactly on the date, unlike GetHistoryAt, which answers the
        // one in force.
        if (entry(i)->GetDate() == date)
            return entry(i);
    }
    return nullptr;
}

CoStaffHistory* CoStaff::GetHistoryAt(PackedDate date) const
{
    const int i = indexAt(date);
    return i >= 0 ? entry(i) : nullptr;
}

QString CoStaff::GetNameAt(PackedDate date) const
{
    if (liveCount() == 0)
        return QString();
    const int i = indexAt(date);
    // A date before the first entry takes the name from that entry.
    const QString name = entry(std::max(i, 0))->GetName();
    // A null text is kept for a member with no history, so a missing name is turned into an empty
    // one that is not null.
    return name.isNull() ? QStringLiteral("") : name;
}

QString CoStaff::GetCode() const
{
    return m_code;
}
BOOL CoStaff::SetCode(const QString& code)
{
    return coitem::setField(this, m_code, code);
}
int CoStaff::GetPercent() const
{
    return m_percent;
}
BOOL CoStaff::SetPercent(int percent)
{
    return coitem::setField(this, m_percent, percent);
}
int CoStaff::GetIsAuto() const
{
    return m_isAuto;
}
BOOL CoStaff::SetIsAuto(int isAuto)
{
    return coitem::setField(this, m_isAuto, isAuto);
}
QString CoStaff::GetUserID() const
{
    return m_userId;
}
BOOL CoStaff::SetUserID(const QString& userId)
{
    return coitem::setField(this, m_userId, userId);
}
QString CoStaff::GetPassword() const
{
    // Answers the hash record, or the empty text when no password is set; the typed password
    // cannot be read back.
    return m_password;
}
BOOL CoStaff::SetPassword(const QString& password)
{
    // An empty password removes the one held. MakeRecord answers the empty text for it, which
    // would look like a failure below.
    if (password.isEmpty())
        return coitem::setField(this, m_password, QString());
    // Every record has its own salt, so a new password always differs from the one held.
    const QString record = CoPasswordHash::MakeRecord(password);
    // No record could be made, so the old password stays in force and the caller gets 0.
    if (record.isEmpty())
        return 0;
    m_password = record;
    SetModified(1);
    return 1;
}
QString CoStaff::GetMemo() const
{
    return m_memo;
}
BOOL CoStaff::SetMemo(const QString& memo)
{
    return coitem::setField(this, m_memo, memo);
}
int CoStaff::GetTempID() const
{
    return m_tempId;
}
BOOL CoStaff::SetTempID(int tempId)
{
    // Neither stored nor copied, so setting it does not mark the member modified.
    m_tempId = tempId;
    return 1;
}

CoStaffs::CoStaffs(CoScheduleInterface* owner) : CoCollectionOf(owner, u"Staff", COT_STAFF) {}

CoStaffs::~CoStaffs() = default;

int CoStaffs::GetType() const
{
    return COT_STAFFS;
}

BOOL CoStaffs::SortByOrder()
{
    // Answers success and leaves the staff in the order they stand.
    return 1;
}
