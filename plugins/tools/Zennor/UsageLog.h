#pragma once
// The usage log: one CSV file a month in the data folder's "Log" folder, a line per service
// event with the time, the event's kind and stage, the computer and the user. Several program
// instances may share the data folder: each line is appended whole under the file's lock, and
// the byte-order mark is written under that lock only into an empty file, so no instance loses
// or splits another's line.
#include <QDateTime>
#include <QString>

namespace usagelog {

// <data folder>/Log/LogYYYYMM.csv for the month of `when`.
QString logFile(const QString& dataFolder, const QDateTime& when);
// The text in double quotes, each quote inside doubled.
QString quoted(const QString& text);
// "2009/04/01 09:05:03, 1, 2,"host","user"\r\n".
QString line(const QDateTime& when, int kind, int stage, const QString& computer, const QString& user);
// The names of this computer and of the user the program runs as.
QString computerName();
QString userName();
// Appends the line to the file, made when missing: false when the file could not be opened or
// locked within a few seconds, or the write failed (the line is lost).
bool append(const QString& path, const QString& text);

} // namespace usagelog
