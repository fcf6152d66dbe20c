#include "core/service/CoPeriodData.h"

#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffOrder.h"
#include "core/model/CoStaffView.h"
#include "core/service/DataFolder.h"
#include "core/service/PeriodCalendar.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/SysError.h"

#include <QDir>

namespace {

// Opens the period file of the ward folder for the archive; shows why it cannot.
BOOL openPeriodFile(CoArchive& archive, const QString& wardFolder, const QString& fileName, BOOL load,
                    ArchiveHeader* header)
{
    const QString path = svc::wardFilePath(wardFolder, fileName);
    if (path.isEmpty()) {
        ShowErrorMessage(plat::ERROR_INVALID_NAME, fileName);
        return 0;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    if (!load)
        QDir().mkpath(folder);
    if (!archive.OpenFile(folder, QString(), path.mid(slash + 1), DFK_PERIOD, load, ARF_TEXT, header)) {
        ShowErrorMessage(archive.GetLastError(), fileName);
        return 0;
    }
    return 1;
}

// 0 when the object refused what it read.
template <class T> BOOL exchangePart(CoArchive& archive, const char16_t* element, T* object)
{
    archive.BeginElement(element, object->GetType(), nullptr);
    const BOOL exchanged = object->Serialize(&archive);
    archive.EndElement();
    return exchanged;
}

} // namespace

CoPeriodData::CoPeriodData(CoScheduleInterface* owner)
    : m_owner(owner), m_roster(new CoRoster(owner)), m_dateInfos(new CoDateInfos(owner)),
      m_staffOrders(new CoStaffOrders(owner)), m_conditions(new CoConditionSets(owner))
{
}

CoPeriodData::~CoPeriodData() = default;

QString CoPeriodData::MainFileName(const CoDate& first)
{
    return QString::asprintf("%04d%02d%02d.xml", int(first.Year), int(first.Month), int(first.Day));
}

void CoPeriodData::SetBounds(int sectionId, const CoDate& first, const CoDate& last,
                             const CoDate& staffWindowEnd)
{
    m_sectionId = sectionId;
    m_first = first;
    m_last = last;
    m_staffWindowEnd = staffWindowEnd;
    m_dayCount = svc::daysBetween(first, last) + 1;
}

BOOL CoPeriodData::Read(const QString& wardFolder, const QString& fileName, int mask, BOOL checkDates)
{
    m_fileName = fileName.isEmpty() ? MainFileName() : fileName;
    m_found = Found::Nothing;
    CoArchive archive;
    ArchiveHeader header;
    if (!openPeriodFile(archive, wardFolder, m_fileName, 1, &header))
        return 0;
    bool askedConditions = (mask & PPM_CONDITIONS) != 0;
    if (archive.IsEmpty()) {
        m_loaded = 0;
        m_found = Found::NoFile;
    } else {
        archive.GetFileTimes(nullptr, nullptr, &m_savedTime);
        const bool matches = int(header.Words[PHW_SECTION]) == m_sectionId &&
                             (!checkDates || (header.Words[PHW_FIRST] == std::uint32_t(m_first.Pack()) &&
                                              header.Words[PHW_LAST] == std::uint32_t(m_last.Pack())));
        if (!matches) {
            m_found = Found::OtherWard;
        } else {
            m_found = Found::Read;
            m_loaded = 1;
            m_periodKind = int(header.Words[PHW_KIND]);
            if (mask & PPM_COMMENT) {
                std::int32_t saveCondition = m_saveCondition;
                archive.ExchangeInt(u"SaveCondition", &saveCondition);
                m_saveCondition = saveCondition ? 1 : 0;
                m_comment = archive.GetText(u"Comment");
                if (m_saveCondition)
                    askedConditions = true;
            }
            if (mask & PPM_HEADERONLY)
                return archive.Close();
            const auto refused = [&](bool asked, const char16_t* element, auto* object) {
                return asked && !exchangePart(archive, element, object);
            };
            // A part that refused its data would leave an empty period that the next save
            // writes over the file.
            if (refused(mask & PPM_ROSTER, u"Schedule", m_roster.get()) ||
                refused(mask & PPM_DATEINFOS, u"DateInfos", m_dateInfos.get()) ||
                refused(mask & PPM_STAFFORDERS, u"StaffOrders", m_staffOrders.get()) ||
                refused(askedConditions, u"Conditions", m_conditions.get())) {
                m_found = Found::Nothing;
                m_loaded = 0;
                ShowErrorMessage(ARCERR_CORRUPT,
                                 QDir::toNativeSeparators(svc::wardFilePath(wardFolder, m_fileName)));
                return 0;
            }
        }
    }
    if (!(mask & PPM_HEADERONLY) && askedConditions)
        ensureWishConditions();
    if (!archive.Close()) {
        ShowErrorMessage(archive.GetLastError(), m_fileName);
        return 0;
    }
    return 1;
}

void CoPeriodData::ensureWishConditions()
{
    if (m_conditions->GetByID(WishDuty))
        return;
    m_conditions->AddKind(WishDuty, nullptr);
    m_conditions->SetModified(0);
}

BOOL CoPeriodData::Write(const QString& wardFolder, const QString& fileName, int mask)
{
    m_fileName = fileName.isEmpty() ? MainFileName() : fileName;
    CoArchive archive;
    if (!openPeriodFile(archive, wardFolder, m_fileName, 0, nullptr))
        return 0;
    if (mask & PPM_COMMENT) {
        std::int32_t saveCondition = m_saveCondition;
        archive.ExchangeInt(u"SaveCondition", &saveCondition);
        const std::u16string comment = m_comment.toStdU16String();
        archive.PutString(u"Comment", comment.c_str());
    }
    CoItem* written[4] = {};
    int count = 0;
    const auto part = [&](int bit, const char16_t* element, CoItem* object) {
        if (!(mask & bit))
            return;
        exchangePart(archive, element, object);
        written[count++] = object;
    };
    part(PPM_ROSTER, u"Schedule", m_roster.get());
    part(PPM_DATEINFOS, u"DateInfos", m_dateInfos.get());
    part(PPM_STAFFORDERS, u"StaffOrders", m_staffOrders.get());
    part(PPM_CONDITIONS, u"Conditions", m_conditions.get());
    ArchiveHeader header;
    header.Words[PHW_SECTION] = std::uint32_t(m_sectionId);
    header.Words[PHW_FIRST] = m_first.Pack();
    header.Words[PHW_LAST] = m_last.Pack();
    header.Words[PHW_TEMPORARY] = m_temporary ? 1 : 0;
    header.Words[PHW_KIND] = std::uint32_t(m_periodKind);
    const BOOL closed = archive.Close(&header);
    // A write that did not reach the file gives the objects their edits back for the next save.
    for (int i = 0; i < count; ++i)
        written[i]->EndStore(closed);
    if (!closed)
        ShowErrorMessage(archive.GetLastError(), m_fileName);
    return closed;
}

BOOL CoPeriodData::IsModified() const
{
    return m_roster->IsModified() || m_staffOrders->IsModified() || m_dateInfos->IsModified() ||
           m_conditions->IsModified();
}
