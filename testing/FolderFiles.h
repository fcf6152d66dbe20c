#pragma once
// Everything below a folder with its bytes, to show that nothing there changed.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <map>

namespace vtest {

enum class Locks { Kept, LeftOut };

// Folders show as "<folder>", a file that cannot be read as "<unread>". Lock files change while a
// ward is open, so a test that holds one may leave them out.
inline std::map<QString, QByteArray> filesBelow(const QString& folder, Locks locks = Locks::Kept)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (locks == Locks::LeftOut && path.endsWith(QStringLiteral(".LCK")))
            continue;
        QFile file(path);
        files[QDir(folder).relativeFilePath(path)] =
            it.fileInfo().isDir()
                ? QByteArray("<folder>")
                : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unread>"));
    }
    return files;
}

} // namespace vtest
