/*
 * Loads and saves the file of one roster period: roster, day infos, staff orders and condition
 * sets, each under its own element and chosen by mask bits. SetBounds has to come first, because
 * the section and dates it stores are what a file's header is compared with and what a save writes
 * there. Reading skips a file of another ward or period, while saving renames it before writing
 * its own. Both directions share openPeriodFile and exchangePart, and the name used last stays in
 * m_fileName for the messages.
 */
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
#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Opens the period file of the ward folder for the archive; shows why it cannot.
BOOL openPeriodFile(CoArchive& archive, const QString& wardFolder, const QString& fileName, BOOL load,
                    ArchiveHeader* header)
{
    const QString path = svc::wardFilePath(wardFolder, fileName);
    if (path.isEmpty()) {
        ShowErrorMessage(plat::ERROR_INVALID_NAME, plat::ShownPath(fileName));
        return 0;
    }
    // The archive takes folder and name apart. The folder part keeps its closing slash.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    // A save makes the temporary saves' folder when it is missing, never the ward's own: a ward
    // folder another user took away is not made again with a roster alone in it. The file's own
    // open below reports whatever keeps it from being written, a link in the folder's place
    // included.
    if (!load && svc::isTempFileName(fileName)) {
        const int made = plat::OpenFolder(folder, plat::IfMissing::Make);
        if (made >= 0)
            ::close(made);
    }
    // Goes round again only when the answer is Retry. A load never asks; its failure goes straight
    // to the error message.
    while (!archive.OpenFile(folder, QString(), path.mid(slash + 1), DFK_PERIOD, load, ARF_TEXT, header)) {
        const svc::InUse asked = load ? svc::InUse::Other : svc::askWhenInUse(archive.GetLastError(), path);
        if (asked == svc::InUse::Retry)
            continue;
        // Any answer left here ends the save without an error message of its own.
        if (asked != svc::InUse::Other)
            return 0;
        // A refusal of the file itself names it already.
        const DWORD code = archive.GetLastError();
        ShowErrorMessage(code, svc::isRefusal(code) && plat::RefusedPath() == path ? QString()
                                                                                   : plat::ShownPath(path));
        return 0;
    }
    return 1;
}

// How a file that is not the period's own is described to the user.
QString whoseText(CoPeriodData::Found found)
{
    return found == CoPeriodData::Found::OtherWard ? QStringLiteral("他の病棟") : QStringLiteral("他の期間");
}

// 0 when the object refused what it read.
template <class T> BOOL exchangePart(CoArchive& archive, const char16_t* element, T* object)
{
    // Serves loading and saving alike, as Serialize follows the direction the archive was opened
    // in. The element is closed even after a refusal, so the archive is not left inside it.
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
    // 1 April 2024 gives 20240401.xml.
    return QString::asprintf("%04d%02d%02d.xml", int(first.Year), int(first.Month), int(first.Day));
}

void CoPeriodData::SetBounds(int sectionId, const CoDate& first, const CoDate& last,
                             const CoDate& staffWindowEnd)
{
    m_sectionId = sectionId;
    m_first = first;
    m_last = last;
    m_staffWindowEnd = staffWindowEnd;
    // Both ends count: 1 and 30 April lie 29 days apart and make 30 days.
    m_dayCount = svc::daysBetween(first, last) + 1;
}

// A result of 1 does not mean that a roster was read: a missing file and one of another ward or
// period return 1 as well. m_found tells these cases apart, and stays at Nothing when the file
// could not be opened.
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
        m_found = headerFound(header, checkDates);
        if (m_found == Found::Read) {
            m_loaded = 1;
            m_periodKind = int(header.Words[PHW_KIND]);
            if (mask & PPM_COMMENT) {
                // Starts from the current value, and anything but 0 in the file is brought down to
                // 1.
                std::int32_t saveCondition = m_saveCondition;
                archive.ExchangeInt(u"SaveCondition", &saveCondition);
                m_saveCondition = saveCondition ? 1 : 0;
                m_comment = archive.GetText(u"Comment");
                // A file saved with its conditions brings them in even when the mask leaves them
                // out. This needs PPM_COMMENT, since the flag is read only in this branch.
                if (m_saveCondition)
                    askedConditions = true;
            }
            // Stops before the parts, so the four objects keep what they held.
            if (mask & PPM_HEADERONLY)
                return archive.Close();
            // Says whether a part that was asked for refused its data. The chain below stops at
            // the first refusal, so later parts are not read and a single message is shown.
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
                ShowErrorMessage(ARCERR_CORRUPT, plat::ShownPath(svc::wardFilePath(wardFolder, m_fileName)));
                return 0;
            }
        }
    }
    // Also reached for a missing or foreign file, so a period that starts empty gets its wish
    // conditions too. The mask is tested again because the header-only return above covers just
    // the files that were read.
    if (!(mask & PPM_HEADERONLY) && askedConditions)
        ensureWishConditions();
    if (!archive.Close()) {
        ShowErrorMessage(archive.GetLastError(), plat::ShownPath(svc::wardFilePath(wardFolder, m_fileName)));
        return 0;
    }
    return 1;
}

CoPeriodData::Found CoPeriodData::headerFound(const ArchiveHeader& header, bool checkDates) const
{
    // The ward comes before the dates, so a file that differs in both is reported as another
    // ward's. Without checkDates any period of this ward is accepted; write always checks.
    if (int(header.Words[PHW_SECTION]) != m_sectionId)
        return Found::OtherWard;
    if (checkDates && (header.Words[PHW_FIRST] != std::uint32_t(m_first.Pack()) ||
                       header.Words[PHW_LAST] != std::uint32_t(m_last.Pack())))
        return Found::OtherPeriod;
    return Found::Read;
}

QString CoPeriodData::SkippedText(const QString& wardFolder) const
{
    // Speaks of the last Read only: write judges the file it meets in a local of its own and
    // leaves m_found alone.
    if (m_found != Found::OtherWard && m_found != Found::OtherPeriod)
        return QString();
    return QStringLiteral("勤務表ファイル「%1」は%2のものなので読み込みませんでした。\n"
                          "保存するときは上書きせずに別の名前で残します。")
        .arg(plat::ShownPath(svc::wardFilePath(wardFolder, m_fileName)), whoseText(m_found));
}

BOOL CoPeriodData::setAside(const QString& wardFolder, Found found)
{
    const QString path = svc::wardFilePath(wardFolder, m_fileName);
    const QString aside = plat::SetAsideName(
        path, found == Found::OtherWard ? QStringLiteral("other-ward") : QStringLiteral("other-period"));
    // The message comes after the rename, when the new name is a fact. On success the file is gone
    // from path, so the caller has to open the archive again before writing.
    if (const int err = plat::RenameFile(path, aside); err != 0) {
        ShowErrorMessage(plat::errorFromErrno(err), plat::ShownPath(path));
        return 0;
    }
    ServiceMessageBox(
        nullptr,
        QStringLiteral("勤務表ファイル「%1」は%2のものなので、上書きせずに「%3」に名前を変えて残しました。")
            .arg(plat::ShownPath(path), whoseText(found), plat::ShownPath(aside)),
        MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

void CoPeriodData::ensureWishConditions()
{
    // A set that came with the file is kept and not added twice.
    if (m_conditions->GetByID(WishDuty))
        return;
    m_conditions->AddKind(WishDuty, nullptr);
    // Adding the set is not an edit by the user: without this, a period just read would answer
    // IsModified with 1.
    m_conditions->SetModified(0);
}

BOOL CoPeriodData::Write(const QString& wardFolder, const QString& fileName, int mask)
{
    return write(wardFolder, fileName, mask, Into::AnyFile, nullptr);
}

BOOL CoPeriodData::WriteNew(const QString& wardFolder, const QString& fileName, int mask, bool* taken)
{
    return write(wardFolder, fileName, mask, Into::NewFile, taken);
}

BOOL CoPeriodData::write(const QString& wardFolder, const QString& fileName, int mask, Into into, bool* taken)
{
    // Cleared first, because 0 is returned both for an error and for a file that is already there;
    // only taken tells the caller which it was.
    if (taken)
        *taken = false;
    m_fileName = fileName.isEmpty() ? MainFileName() : fileName;
    CoArchive archive;
    ArchiveHeader existing;
    // Opening for a save also fills in the header of the file already there, on which the checks
    // below depend.
    if (!openPeriodFile(archive, wardFolder, m_fileName, 0, &existing))
        return 0;
    if (into == Into::NewFile && !archive.IsEmpty()) {
        // Somebody's save came first: it stays as it is.
        if (taken)
            *taken = true;
        return 0;
    }
    // Another ward's or period's roster is kept whole under a name of its own; the parts are then
    // written whole into a new file.
    const Found found = archive.IsEmpty() ? Found::Read : headerFound(existing, true);
    const bool fresh = found != Found::Read || into == Into::NewFile;
    // The order matters: the file is opened again only once the old one has been renamed. If
    // either step fails, nothing of this period is written.
    if (found != Found::Read &&
        (!setAside(wardFolder, found) || !openPeriodFile(archive, wardFolder, m_fileName, 0, nullptr)))
        return 0;
    if (mask & PPM_COMMENT) {
        std::int32_t saveCondition = m_saveCondition;
        archive.ExchangeInt(u"SaveCondition", &saveCondition);
        const std::u16string comment = m_comment.toStdU16String();
        archive.PutString(u"Comment", comment.c_str());
    }
    // One slot for each of the four part calls below; a fifth part needs a larger array.
    CoItem* written[4] = {};
    int count = 0;
    const auto part = [&](int bit, const char16_t* element, CoItem* object) {
        if (!(mask & bit))
            return;
        // Marked as modified so that a part without edits is written in full as well: a new file
        // has no earlier content to keep for it.
        if (fresh)
            object->MarkModified();
        exchangePart(archive, element, object);
        written[count++] = object;
    };
    part(PPM_ROSTER, u"Schedule", m_roster.get());
    part(PPM_DATEINFOS, u"DateInfos", m_dateInfos.get());
    part(PPM_STAFFORDERS, u"StaffOrders", m_staffOrders.get());
    part(PPM_CONDITIONS, u"Conditions", m_conditions.get());
    // Section and dates are what headerFound compares on the next open, and the kind is what Read
    // takes back. The header goes out with Close, after the parts.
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
        ShowErrorMessage(archive.GetLastError(), plat::ShownPath(svc::wardFilePath(wardFolder, m_fileName)));
    return closed;
}

BOOL CoPeriodData::IsModified() const
{
    // Asks the four objects only; the comment and the SaveCondition flag are not looked at here.
    return m_roster->IsModified() || m_staffOrders->IsModified() || m_dateInfos->IsModified() ||
           m_conditions->IsModified();
}
