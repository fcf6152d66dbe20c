#pragma once
// The texts of counts, steps and CPU times that the automatic-scheduling window and its results
// list show alike.
#include <QLocale>
#include <QString>

namespace calctexts {

// The system's number formatting: groups of three with "," and no decimals.
inline QString number(int value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

// "m:ss.t" from milliseconds.
inline QString time(int t)
{
    return QString::asprintf("%d:%02d.%d", t / 60000, t / 1000 % 60, t % 1000 / 100);
}

} // namespace calctexts
