#pragma once
// The usage log: one CSV file a month in the data folder's "Log" folder, a line per service
// event with the time, the event's kind and stage, the computer and the user. Several program
// instances, run by several users, may share the data folder: each line is appended whole under
// the file's lock, and the byte-order mark is written under that lock only into an empty file,
// so no instance loses or splits another's line.
#include "platform/system/Types.h"

#include <QDateTime>
#include <QString>

namespace usagelog {

// <data folder>/Log/LogYYYYMM.csv for the month of `when`.
QString logFile(const QString& dataFolder, const QDateTime& when);
// "2009/04/01 09:05:03, 1, 2,"host","user"\r\n".
QString line(const QDateTime& when, int kind, int stage, const QString& computer, const QString& user);
// The names of this computer and of the user the program runs as.
QString computerName();
QString userName();
// Makes the data folder's "Log" folder when it is missing, writable by all who may write in the
// data folder; false when it could not be made (a link in its place included).
bool makeFolder(const QString& dataFolder);
// Appends the line to the file, made when missing and then writable by all who may write in its
// folder: false when the file could not be opened or locked within a few seconds, or the write
// failed (the line is lost); the system error code goes to `error` (ERROR_PATH_NOT_FOUND: no
// folder; ERROR_STOPPED_ON_SYMLINK: a link in the folder's or the file's place; ERROR_NOT_A_FOLDER
// or ERROR_NOT_A_FILE: something else there; ERROR_SECOND_NAME: a file with another name too).
bool append(const QString& path, const QString& text, plat::DWORD* error = nullptr);

} // namespace usagelog
