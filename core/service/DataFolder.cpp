#include "core/service/DataFolder.h"

#include "core/model/CoArchive.h"

#include "platform/system/File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace svc {
namespace {

QString entryPath(const QString& parent, const QString& name, QDir::Filters kind)
{
    const QString exact = parent + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(parent).entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return parent + u'/' + entry;
    }
    return exact;
}

QStringList wardFileParts(const QString& name)
{
    QString normal = name;
    normal.replace(u'\\', u'/');
    const QStringList parts = normal.split(u'/');
    if (parts.size() > 2)
        return {};
    for (const QString& part : parts) {
        if (!isPlainFolderName(part))
            return {};
    }
    if (parts.size() == 2 && parts.front().compare(u"Temp", Qt::CaseInsensitive) != 0)
        return {};
    return parts;
}

} // namespace

bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

bool isWardFolderName(const QString& name)
{
    return isPlainFolderName(name) && name.compare(u"common", Qt::CaseInsensitive) != 0;
}

QString folderPath(const QString& parent, const QString& name)
{
    return entryPath(parent, name, QDir::Dirs);
}

QString filePath(const QString& parent, const QString& name)
{
    return entryPath(parent, name, QDir::Files);
}

QString folderInside(const QString& dataFolder, const QString& name)
{
    const QString path = folderPath(dataFolder, name);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return path;
    QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString real = info.canonicalFilePath();
    return !real.isEmpty() && real.startsWith(root) && real.size() > root.size() ? path : QString();
}

bool isDataFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() &&
           QFileInfo(folderPath(path, QStringLiteral("common"))).isDir();
}

bool isWardFileName(const QString& name)
{
    return !wardFileParts(name).isEmpty();
}

bool isTempFileName(const QString& name)
{
    const QStringList parts = wardFileParts(name);
    return parts.size() == 2 && parts.back().endsWith(u".xml", Qt::CaseInsensitive) &&
           IsStorableFileName(parts.back());
}

QString wardFilePath(const QString& wardFolder, const QString& name)
{
    const QStringList parts = wardFileParts(name);
    if (parts.isEmpty())
        return QString();
    if (parts.size() == 1)
        return filePath(wardFolder, parts.front());
    return filePath(folderPath(wardFolder, parts.front()), parts.back());
}

void settleAbandonedSaves(const QString& folder)
{
    plat::RemoveAbandonedSaves(folder, [](const QString& copy) {
        QFile file(copy);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        return IsWholeArchiveData(bytes.constData(), std::size_t(bytes.size()));
    });
}

} // namespace svc
