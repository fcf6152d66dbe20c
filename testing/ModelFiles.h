#pragma once
// Data files for model tests: a scratch folder, objects saved and loaded the way the service
// does it, and the text form of a file for checks on single elements.
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoItem.h"
#include "testing/FakeSchedule.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <ostream>

// Texts in assertion messages and failure output.
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vtest {

// An owner for data objects.
using TestOwner = FakeSchedule;

// A scratch folder, removed with everything in it when the fixture ends.
class TempFolder
{
  public:
    // With the trailing separator, since the archive joins folder and file name as they are.
    QString path() const { return m_dir.path() + u'/'; }
    QString filePath(const QString& name) const { return path() + name; }
    bool isValid() const { return m_dir.isValid(); }

  private:
    QTemporaryDir m_dir;
};

// Reads an object from its element under the root of a data file; missing file: defaults.
inline BOOL loadObject(CoItem& item, const QString& folder, const QString& file, std::int32_t kind,
                       const char16_t* element, DWORD* error = nullptr)
{
    CoArchive archive;
    BOOL ok = archive.OpenFile(folder, QString(), file, kind, 1, ARF_TEXT, nullptr);
    if (ok) {
        std::int32_t itemId = 1;
        archive.BeginElement(element, item.GetType(), &itemId);
        item.Serialize(&archive);
        archive.EndElement();
        ok = archive.Close();
    }
    if (error)
        *error = archive.GetLastError();
    return ok;
}

// Saves an object into a data file: element, Serialize, close, then EndStore with the result.
inline BOOL storeObject(CoItem& item, const QString& folder, const QString& file, std::int32_t kind,
                        const char16_t* element, int format = ARF_TEXT, DWORD* error = nullptr)
{
    CoArchive archive;
    BOOL ok = archive.OpenFile(folder, QString(), file, kind, 0, format, nullptr);
    if (ok) {
        std::int32_t itemId = 1;
        archive.BeginElement(element, item.GetType(), &itemId);
        item.Serialize(&archive);
        archive.EndElement();
        ok = archive.Close();
        item.EndStore(ok);
    }
    if (error)
        *error = archive.GetLastError();
    return ok;
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text form as characters, byte-order mark dropped.
inline QString readText(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    if (bytes.size() < 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

inline bool writeText(const QString& path, const QString& text)
{
    QByteArray bytes(2 + text.size() * 2, '\0');
    const char16_t bom = 0xFEFF;
    std::memcpy(bytes.data(), &bom, 2);
    std::memcpy(bytes.data() + 2, text.utf16(), size_t(text.size()) * 2);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One element of the text form, from its opening tag through its closing line; empty when the
// text holds no such element.
inline QString elementText(const QString& text, const QString& name, int dataId, int itemId)
{
    const QString open = QStringLiteral("<%1 DataID=\"%2\" ItemID=\"%3\">").arg(name).arg(dataId).arg(itemId);
    const qsizetype begin = text.indexOf(open);
    if (begin < 0)
        return {};
    const QString close = QStringLiteral("</%1>\r\n").arg(name);
    const qsizetype end = text.indexOf(close, begin + open.size());
    return end < 0 ? QString() : text.mid(begin, end + close.size() - begin);
}

} // namespace vtest
