#include "core/service/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace svc {

bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString folderPath(const QString& parent, const QString& name)
{
    const QString exact = parent + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return parent + u'/' + entry;
    }
    return exact;
}

bool isDataFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() &&
           QFileInfo(folderPath(path, QStringLiteral("common"))).isDir();
}

} // namespace svc
