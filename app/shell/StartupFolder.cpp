/*
 * Finds a data folder to open again after the settings file was set aside, and carries a note from
 * one start to the next. takeFolderBack gathers two candidates, one matched out of the damaged
 * file's raw text and one from the last good values, and writes the first accepted one under the
 * program's key. The note lies under the same key: keepStartNote writes it, and takeStartNote
 * reads it and then deletes it, so that it is shown once.
 */
#include "app/shell/StartupFolder.h"

#include "app/shell/ProgramKey.h"
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <cstring>

using namespace plat;

namespace mesk5 {

namespace {

const char16_t kStartNote[] = u"StartNote";

std::optional<QString> lastGoodText(const char16_t* name)
{
    const auto value = lastGoodValue(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kProgramKey),
                                     reinterpret_cast<LPCWSTR>(name));
    if (!value || value->type != REG_SZ)
        return std::nullopt;
    // The data is counted in bytes, two for each UTF-16 unit. A stored terminator counts too, so
    // the text is cut at the first zero below.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value->data.constData()),
                                            value->data.size() / 2);
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

DWORD lastGoodNumber(const char16_t* name)
{
    const auto value = lastGoodValue(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kProgramKey),
                                     reinterpret_cast<LPCWSTR>(name));
    DWORD number = 0;
    // Type and size are checked before the copy; a missing or unfit value gives 0, which the
    // callers take as unknown.
    if (value && value->type == REG_DWORD && value->data.size() == sizeof number)
        std::memcpy(&number, value->data.constData(), sizeof number);
    return number;
}

bool writeValue(const char16_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    // This opens the key or makes it when it is absent, so writing also works on settings that
    // start out empty.
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kProgramKey), 0, nullptr, 0,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueEx(key, reinterpret_cast<LPCWSTR>(name), 0, type,
                                       static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool writeText(const char16_t* name, const QString& text)
{
    // The size is in bytes and includes the terminator: four characters give (4 + 1) * 2 = 10.
    return writeValue(name, REG_SZ, text.utf16(), DWORD((text.size() + 1) * 2));
}

// A value as a settings file's text shows it: its name, then its text or number within the next
// two lines, as the store writes them; a damaged file may still tell it.
QJsonValue valueNamedIn(const QString& text, const QString& name)
{
    // The name is escaped so that it matches literally. The captured value keeps its quotes, and a
    // text without its closing quote does not match.
    const QRegularExpression named(
        QStringLiteral(
            R"re("name": "%1"[^\n]*\n(?:[^\n]*\n)?[^\n]*?"(?:text|number)": ("(?:[^"\\\n]|\\.)*"|[0-9]+))re")
            .arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = named.match(text);
    if (!match.hasMatch())
        return QJsonValue();
    // The brackets make the bare value a JSON document, so the parser undoes its escapes: a
    // doubled backslash in a path becomes one. If the parser rejects it, the result is a null
    // value.
    const QJsonDocument value = QJsonDocument::fromJson("[" + match.captured(1).toUtf8() + "]");
    return value.isArray() ? value.array().at(0) : QJsonValue();
}

DWORD numberOf(const QJsonValue& value)
{
    // The range is checked before the cast, since converting a double too large for a DWORD is
    // undefined. 4294967295 is kept; 4294967296, a text or a missing value gives 0.
    const double number = value.toDouble(0);
    return number > 0 && number <= 0xFFFFFFFFu ? DWORD(number) : 0;
}

} // namespace

std::optional<FolderTakenBack> takeFolderBack(const QString& setAside,
                                              const std::function<bool(const QString&)>& isDataFolder)
{
    QFile damaged(setAside);
    // At most 1 MiB is read. A file that cannot be opened gives an empty text, hence an empty
    // folder, which the loop skips.
    const QString text =
        damaged.open(QIODevice::ReadOnly) ? QString::fromUtf8(damaged.read(1 << 20)) : QString();
    const FolderTakenBack named{valueNamedIn(text, QStringLiteral("DataFolder")).toString(),
                                numberOf(valueNamedIn(text, QStringLiteral("OpenSection"))),
                                numberOf(valueNamedIn(text, QStringLiteral("OpenDate")))};
    const FolderTakenBack lastGood{lastGoodText(u"DataFolder").value_or(QString()),
                                   lastGoodNumber(u"OpenSection"), lastGoodNumber(u"OpenDate")};
    for (const FolderTakenBack& back : {named, lastGood}) {
        if (back.folder.isEmpty() || !isDataFolder(back.folder))
            continue;
        // A failed write ends the search; the second candidate is not tried.
        if (!writeText(u"DataFolder", back.folder))
            return std::nullopt;
        // The ward and date kept with that folder come back with it.
        if (back.section && back.date) {
            // Both numbers must be known: with section 5 and date 0 neither is written, though the
            // returned value still carries the 5.
            writeValue(u"OpenSection", REG_DWORD, &back.section, sizeof back.section);
            writeValue(u"OpenDate", REG_DWORD, &back.date, sizeof back.date);
        }
        return back;
    }
    return std::nullopt;
}

void keepStartNote(const QString& text)
{
    // A new note replaces one not yet taken.
    writeText(kStartNote, text);
}

std::optional<QString> takeStartNote()
{
    const std::optional<QString> note = readKeyText(kStartNote);
    if (!note)
        return std::nullopt;
    // readKeyText has closed its read-only handle, so the key is opened again with the right to
    // delete. The note is returned even if that fails.
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kProgramKey), 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValue(key, reinterpret_cast<LPCWSTR>(kStartNote));
        RegCloseKey(key);
    }
    return note;
}

} // namespace mesk5
