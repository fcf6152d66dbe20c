/*
 * Sets up the surroundings in which a benchmark runs the main program. dataFolderIn() comes first,
 * because it names the settings store that keepStartWard() then writes to; copyDefaultData() fills
 * the data folder whose path it answers. fillPeriod() works on the period the service has open, so
 * it belongs after the program's start.
 */
#include "bench/ProgramBench.h"

#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/service/ScheduleService.h"
#include "platform/system/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

using namespace plat;

// The service lives to the end of the process: torn down at exit, it would reach into the
// platform's hooks after they are gone.
extern "C" CoScheduleInterface* GetScheduleInterface()
{
    static auto* service = new svc::ScheduleService;
    return service;
}

namespace bench {

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // What follows `from` keeps its leading slash: with from = /a, the path /a/b/c becomes to
        // + /b/c. `from` must therefore come without a slash at its end.
        const QString target = to + path.mid(from.size());
        // QFile::copy does not overwrite, so a file already present in the target ends the copy
        // with false.
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

QString dataFolderIn(const QTemporaryDir& folder)
{
    qputenv("DORVANE_REGISTRY", QFile::encodeName(folder.filePath(QStringLiteral("Registry.json"))));
    return folder.filePath(QStringLiteral("Data"));
}

bool copyDefaultData(const QString& data)
{
    if (copyFolder(QStringLiteral(VANTOR_SETUP_FOLDER) + QStringLiteral("/DefaultData/３交代/Data"), data))
        return true;
    std::fprintf(stderr, "no default data in %s\n", VANTOR_SETUP_FOLDER);
    return false;
}

void keepStartWard(const QString& dataFolder, int ward)
{
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Halvenar\\Mesk5", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   &key, nullptr);
    const DWORD section = DWORD(ward), date = DWORD(CoDate::Today().Pack());
    // The size is in bytes and includes the closing zero: a path of 10 UTF-16 units takes 22.
    RegSetValueEx(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(dataFolder.utf16()),
                  DWORD((dataFolder.size() + 1) * 2));
    RegSetValueEx(key, u"OpenSection", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&section), 4);
    RegSetValueEx(key, u"OpenDate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&date), 4);
    RegCloseKey(key);
}

void fillPeriod(CoScheduleInterface* service, CoDuties* duties, int rotation)
{
    const int first = service->GetPeriodInfo(5), last = service->GetPeriodInfo(8);
    // With a rotation of 3, position 1 in column 5 gets item 1 + 6 % 3 = 1. Items 1 to rotation
    // must exist, and rotation must not be 0.
    for (int p = 0; p < service->GetStaffCount(); ++p)
        for (int c = first; c <= last; ++c)
            if (CoRosterCell* cell = service->GetCell(c, p))
                cell->SetDuty(duties->GetItem(1 + (p + c) % rotation)->GetID());
}

} // namespace bench
