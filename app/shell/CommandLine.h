#pragma once
// The program's command line: switches -F: (data folder), -S: (ward id), -D: (date yyyymmdd)
// and -R: (open for reference), "-" or "/" first, the letter in either case, a colon after it.
#include "core/model/CoTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mesk5 {

struct StartupValues
{
    QString dataFolder;
    int section = 0;
    PackedDate date = 0;
    bool reference = false;
};

// The values of `arguments` (the program's name not included); nullopt for a faulty switch or
// when the folder, the ward or the date is missing. A real date outside the years the program
// serves is refused too, and `fault` then says which dates it takes.
std::optional<StartupValues> parseCommandLine(const QStringList& arguments, QString* fault = nullptr);
QString servedDatesText();

} // namespace mesk5
