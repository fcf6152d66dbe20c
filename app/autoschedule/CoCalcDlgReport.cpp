// The automatic-scheduling window's calculation report: the engine's page in the ward's Report
// folder, and the pictures its markup links to.
#include "app/autoschedule/CoCalcDlg.h"

#include "app/autoschedule/CalcPictures.h"
#include "app/autoschedule/CalcTexts.h"
#include "app/roster/Mesk5Doc.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoSection.h"
#include "platform/system/Beep.h"
#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"
#include "platform/system/WriteFailures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder opened, its last level made when missing: -1 when it cannot be, recorded among the
// failures. What another user of the data folder put in its place or above it, a link or anything
// but a folder, is never entered.
int openReportFolder(const QString& folder, plat::WriteFailures& failures)
{
    const int fd = plat::OpenFolder(folder, plat::IfMissing::Make);
    if (fd < 0)
        failures.addFolder(folder, plat::errorFromErrno(errno));
    return fd;
}

void tell(CoScheduleInterface* s, plat::HWND owner, const plat::WriteFailures& failures, const QString& what)
{
    for (const QString& text : failures.texts(what))
        s->ShowMessage(owner, text, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

// A picture another run already wrote: a plain file at its name, never followed.
bool isWritten(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The engine answers no report without saying why; one that had nothing to report leaves the
// name free to make. Whether the user could make it tells the cause: recorded, true, when not.
bool reportUnwritable(const QString& path, plat::WriteFailures& failures)
{
    const int fd = plat::CreateSharedFile(path);
    if (fd >= 0) {
        ::close(fd);
        plat::RemoveFile(path);
        return false;
    }
    // Another run's report took the name meanwhile.
    if (errno == EEXIST)
        return false;
    failures.add(path, plat::errorFromErrno(errno));
    return true;
}

} // namespace

void CoCalcDlg::writeReport()
{
    CoScheduleInterface* s = service();
    CoSection* section = s ? s->GetCurrentSection() : nullptr;
    if (!s || !section || !m_pEngine)
        return;
    const QString folder =
        s->GetDataFolder() + QStringLiteral("/") + section->GetFolder() + QStringLiteral("/Report");
    // Only the last level is made: a missing ward folder means the report has nowhere to go.
    plat::WriteFailures failures;
    const int reportFolder = openReportFolder(folder, failures);
    if (reportFolder < 0) {
        tell(s, m_hwnd, failures, QStringLiteral("計算レポート"));
        return;
    }
    ::close(reportFolder);
    const CoDate begin = CoDate::FromPacked(s->GetBeginDate());
    // The period's counts of the roster the window shows, the best result, as F7 counts them.
    const bool counted = m_pDocument && m_nShown == 0;
    const calctexts::LevelCounts counts =
        counted ? m_pDocument->CountPeriodViolations() : calctexts::LevelCounts{};
    for (int n = 1; n < 100000; ++n) {
        const QString path = folder + QString::asprintf("/%04d%02d%02d-%d.htm", int(begin.Year),
                                                        int(begin.Month), int(begin.Day), n);
        if (!QFileInfo::exists(path)) {
            if (m_pEngine->WriteReport(path, counted ? counts.data() : nullptr))
                writeReportPictures(folder);
            else if (reportUnwritable(path, failures))
                tell(s, m_hwnd, failures, QStringLiteral("計算レポート"));
            return;
        }
    }
}

// The pictures a report's markup links to, beside the ward's and the common data where the links
// look for them: the ward's duties and the three levels. A picture already there is left alone;
// one that cannot be written (anything else at its name, a folder the user may not write or that
// cannot be made) is told once for each folder and cause after the others are written.
void CoCalcDlg::writeReportPictures(const QString& reportFolder)
{
    CoScheduleInterface* s = service();
    if (!s)
        return;
    const QString duties = QDir::cleanPath(reportFolder + QStringLiteral("/../Bitmaps"));
    const QString levels = QDir::cleanPath(reportFolder + QStringLiteral("/../../common/Bitmaps"));
    CoDuties* list = nullptr;
    plat::WriteFailures failures;
    // The ward's folder and the common folder are there; only their picture folders are made.
    const auto folderReady = [&](const QString& folder) {
        const int fd = openReportFolder(folder, failures);
        return fd >= 0 && ::close(fd) == 0;
    };
    if (s->GetDuties(&list, 0) && list && folderReady(duties))
        for (int i = 0; i < list->GetCount(); ++i) {
            const auto* duty = static_cast<const CoDuty*>(list->GetItem(i));
            const QString path = duties + QStringLiteral("/DUTY%1.bmp").arg(duty->GetID());
            if (!isWritten(path) && !duty->SaveBitmap(path, 18, 18, CoDuty::StylePlanned, 0))
                failures.add(path, plat::GetLastError());
        }
    if (folderReady(levels))
        for (int level = 0; level < 3; ++level) {
            const QString path = levels + QStringLiteral("/Level%1.bmp").arg(level);
            if (isWritten(path))
                continue;
            const plat::Bitmap picture = calcpictures::levelBitmap(level);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) &&
                picture.image().save(&buffer, "BMP") &&
                !plat::WriteFileWhole(path, bytes.constData(), std::size_t(bytes.size())))
                failures.add(path, plat::GetLastError());
        }
    tell(s, m_hwnd, failures, QStringLiteral("計算レポートの画像"));
}
