/*
 * Collects the saved rosters of one period by reading their headers and comments, not their
 * rosters. The constructor does the whole scan: it works out the dates and the ward folder, then
 * adds the main file, the temporary saves and, if asked, an entry for a new save. The getters
 * answer from that snapshot, and only DeleteEntry changes it later. If the constructor stops early
 * the list is empty, and the getters then give a null text or 0.
 */
#include "core/service/CoRosterFileList.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoSection.h"
#include "core/service/CoLockFile.h"
#include "core/service/CoPeriodData.h"
#include "core/service/DataFolder.h"
#include "core/service/PeriodCalendar.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbers stay far enough below the int limit that the next one still fits.
constexpr int kMaxDigits = 9;
// OK with the exclamation icon.
constexpr plat::UINT kRefusedStyle = 0x30;

} // namespace

// For "20240401", the name "20240401_12.xml" gives 12, while "20240401_0.xml", "20240401_012.xml"
// and a number of ten digits give 0. The largest number accepted is 999999999, so adding 1 cannot
// overflow.
int CoRosterFileList::TempNumber(const QString& name, const QString& dateText)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8})_([1-9]\\d{0,%1})\\.xml$").arg(kMaxDigits - 1),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(1) != dateText)
        return 0;
    return match.captured(2).toInt();
}

CoRosterFileList::CoRosterFileList(CoScheduleInterface* service, const CoSection* section, PackedDate first,
                                   BOOL addNewEntry)
{
    if (!service || !section)
        return;
    m_service = service;
    m_sectionId = section->GetID();
    const CoDate begin = CoDate::FromPacked(first);
    if (begin.IsEmpty())
        return;
    // Both ends count: four weeks from 1 April end on 28 April, and a month from 16 March ends on
    // 15 April. A range other than four weeks is taken as a month.
    const CoDate end = section->GetRange() == CoSection::RangeFourWeeks
                           ? svc::addDays(begin, 27)
                           : svc::addDays(svc::addMonths(begin, 1), -1);
    const QString dataFolder = service->GetDataFolder();
    // The name must be a single path part before it is joined to the data folder; folderInside
    // then checks where an existing folder really lies.
    if (dataFolder.isEmpty() || !svc::isPlainFolderName(section->GetFolder()))
        return;
    m_wardFolder = svc::folderInside(dataFolder, section->GetFolder());
    if (m_wardFolder.isEmpty())
        return;

    const auto makeEntry = [&] {
        auto made = std::make_unique<CoPeriodData>(service);
        made->SetBounds(section->GetID(), begin, end, end);
        made->m_periodKind = int(section->GetRange());
        return made;
    };
    auto main = makeEntry();
    // A null name means the main file. The entry is kept whatever the read finds, so index 0 is
    // the main roster even before it has been saved.
    main->Read(m_wardFolder, QString(), PPM_COMMENT | PPM_HEADERONLY, 1);
    main->m_saveCondition = 1;
    m_entries.push_back(std::move(main));

    const QString dateText =
        QString::asprintf("%04d%02d%02d", int(begin.Year), int(begin.Month), int(begin.Day));
    // The temporary saves are listed in the folder itself, never through a link in its place.
    // A new one takes the number after the largest of the saves, and after that the first that
    // nothing stands at: whatever another user put at a number blocks no save, and is named.
    int next = 1;
    QStringList skipped; // what stands at a number passed over, as its refusal names it
    const QString tempFolder = svc::folderPath(m_wardFolder, QStringLiteral("Temp"));
    // Temp is made when missing, even if the list is only for opening. If it cannot be opened, no
    // temporary saves are listed, but a new entry is still offered with number 1.
    if (const int temp = svc::openDataFolder(tempFolder, plat::IfMissing::Make); temp >= 0) {
        QStringList names = plat::FilesIn(temp);
        // The order is that of text, not of numbers: "20240401_10.xml" comes before
        // "20240401_2.xml".
        names.sort();
        for (const QString& name : names) {
            const int number = TempNumber(name, dateText);
            if (number <= 0)
                continue;
            // Counted before the read, so a file that is then left out of the list still keeps its
            // number from being given again. With saves 1 and 3, next becomes 4.
            next = std::max(next, number + 1);
            auto saved = makeEntry();
            saved->Read(m_wardFolder, QStringLiteral("Temp\\") + name, PPM_COMMENT | PPM_HEADERONLY, 1);
            if (saved->GetFound() == CoPeriodData::Found::Read)
                m_entries.push_back(std::move(saved));
        }
        if (addNewEntry) {
            const QStringList all = plat::EntriesIn(temp);
            // The name is built inside the condition so that the body can use it. If the largest
            // save is 3 and a folder is named with number 4, the loop ends at 5.
            for (QString at; all.contains(at = QStringLiteral("%1_%2.xml").arg(dateText).arg(next)); ++next) {
                struct stat st = {};
                // A link is examined itself and not its target, so the refusal can name the link.
                // An entry that has gone by now adds no text, but its number is still passed over.
                if (::fstatat(temp, QFile::encodeName(at).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    if (const plat::DWORD refused =
                            plat::RefusalOf(st, tempFolder + u'/' + at, plat::Belongs::File))
                        skipped.push_back(plat::errorText(refused));
            }
        }
        ::close(temp);
    }
    if (addNewEntry) {
        // Only the name is chosen here and no file is made, so the number is not reserved against
        // another user.
        const QString name = QStringLiteral("%1_%2.xml").arg(dateText).arg(next);
        auto fresh = makeEntry();
        fresh->m_saveCondition = 0;
        fresh->m_fileName = QStringLiteral("Temp\\") + name;
        m_entries.push_back(std::move(fresh));
        if (!skipped.isEmpty() && m_service)
            m_service->ShowMessage(nullptr,
                                   skipped.join(u'\n') +
                                       QStringLiteral("\n新しい一時保存は「%1」に保存します。")
                                           .arg(plat::ShownPath(tempFolder + u'/' + name)),
                                   kRefusedStyle);
    }
}

// Works on all entries, not just on files that can be read as rosters, so the result can be larger
// than any number in the list.
int CoRosterFileList::LargestTempNumber(int tempFolder, const QString& dateText)
{
    int largest = 0;
    for (const QString& name : plat::EntriesIn(tempFolder))
        largest = std::max(largest, TempNumber(name, dateText));
    return largest;
}

// Defined here because the header only declares CoPeriodData, and unique_ptr needs the complete
// type to delete it.
CoRosterFileList::~CoRosterFileList() = default;

// The one range check behind the getters and DeleteEntry; callers must test for null.
const CoPeriodData* CoRosterFileList::entry(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[std::size_t(index)].get() : nullptr;
}

int CoRosterFileList::GetCount() const
{
    return int(m_entries.size());
}

QString CoRosterFileList::GetFileName(int index) const
{
    const CoPeriodData* found = entry(index);
    return found ? found->m_fileName : QString();
}

QString CoRosterFileList::GetComment(int index) const
{
    const CoPeriodData* found = entry(index);
    return found ? found->m_comment : QString();
}

BOOL CoRosterFileList::HasConditions(int index) const
{
    const CoPeriodData* found = entry(index);
    return found ? found->m_saveCondition : 0;
}

// On failure the caller's time is left untouched.
BOOL CoRosterFileList::GetSavedTime(int index, plat::FileTime* out) const
{
    const CoPeriodData* found = entry(index);
    if (!found || !out)
        return 0;
    *out = found->m_savedTime;
    return 1;
}

// The entry is erased only after its file has gone, so a failure leaves the list as it was. After
// a success the later entries move down by one, and indexes a caller still holds must be renewed.
BOOL CoRosterFileList::DeleteEntry(int index)
{
    const CoPeriodData* found = entry(index);
    if (!found)
        return 0;
    const QString path = svc::wardFilePath(m_wardFolder, found->m_fileName);
    if (path.isEmpty()) {
        ShowErrorMessage(plat::ERROR_INVALID_NAME, plat::ShownPath(found->m_fileName));
        return 0;
    }
    // "Temp\20240401_2.xml" passes, while the single part "20240401.xml" is refused as the main
    // roster.
    if (!svc::isTempFileName(found->m_fileName)) {
        if (m_service)
            m_service->ShowMessage(nullptr, QStringLiteral("メインの勤務表は削除できません。"),
                                   kRefusedStyle);
        return 0;
    }
    // The ward lock, held while the file goes, keeps other users from opening the ward meanwhile;
    // this process's own lock stands for itself.
    const bool ownWard = m_service && m_service->GetSectionId() == m_sectionId && !m_service->IsReadOnly();
    CoLockFile ward;
    // Only a sharing violation stops the deletion; a lock that fails for another reason does not.
    // With the ward open for writing in this process no second lock is tried.
    if (m_service && !ownWard && !ward.Lock(m_wardFolder, 1) &&
        ward.GetError() == plat::ERROR_SHARING_VIOLATION) {
        m_service->ShowMessage(
            nullptr, QStringLiteral("この病棟は他のユーザーが使用中のため、一時保存を削除できません。"),
            kRefusedStyle);
        return 0;
    }
    if (const int err = plat::RemoveFile(path); err != 0) {
        ShowErrorMessage(plat::errorFromErrno(err));
        return 0;
    }
    m_entries.erase(m_entries.begin() + index);
    return 1;
}
