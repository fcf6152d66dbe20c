#pragma once
// The main program in a benchmark: its application object with start and end callable one by
// one, the ward it opens at start, and a period filled in a rotation of duties. The schedule
// service lives to the end of the process (ProgramBench.cpp).
#include "app/shell/Mesk5App.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CoDuties;

// The program's schedule service, kept to the end of the process.
extern "C" CoScheduleInterface* GetScheduleInterface();

namespace bench {

class BenchApp : public CMesk5App
{
  public:
    explicit BenchApp(QStringList arguments = {QStringLiteral("mesk5")}) : CMesk5App(std::move(arguments))
    {
        setSplashMillis(1);
    }
    using CMesk5App::exitInstance;
    using CMesk5App::initInstance;
};

// Copies a folder with everything below it; false at the first entry that fails.
bool copyFolder(const QString& from, const QString& to);

// Points the settings store (DORVANE_REGISTRY) into `folder` and answers the data folder there.
QString dataFolderIn(const QTemporaryDir& folder);

// A copy of the three-shift default data in `data`; false, having said why, when it fails.
bool copyDefaultData(const QString& data);

// The program's key in the settings store DORVANE_REGISTRY names: the data folder, and the ward
// to open at start in this month.
void keepStartWard(const QString& dataFolder, int ward);

// Every cell of the open ward's current period gets duty 1 + (position + day) % rotation of the
// duties, so neighbouring cells differ.
void fillPeriod(CoScheduleInterface* service, CoDuties* duties, int rotation);

} // namespace bench
