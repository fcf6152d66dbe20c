/*
 * Reads the installer's settings from one registry key and checks paths, telling the reason for a
 * refusal through the caller's Say. An InstallKey must be opened first; folder and dutyType then
 * fetch their string through text, which checks type, form and length, and add their own test of
 * the content. By the time a caller sees nullopt or false, the reason has been said. The free
 * functions share no state with the class.
 */
#include "installer/InstallKey.h"

#include "platform/system/SysError.h"

#include <QDir>

namespace ristow {

namespace {

QString keyName()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + QString::fromUtf16(kKeyPath);
}

} // namespace

InstallKey::~InstallKey()
{
    if (m_key)
        plat::RegCloseKey(m_key);
}

bool InstallKey::open(const Say& say)
{
    const plat::LONG rc = plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, kKeyPath, 0, plat::KEY_READ, &m_key);
    if (rc == plat::ERROR_SUCCESS)
        return true;
    // The destructor closes whatever is not null, so a failed open has to leave null here.
    m_key = nullptr;
    say(QStringLiteral("設定のキー %1 を開けません。\n%2").arg(keyName(), plat::errorText(plat::DWORD(rc))));
    return false;
}

std::optional<QString> InstallKey::text(const char16_t* name, int limit, const Say& say) const
{
    const QString value = QString::fromUtf16(name);
    plat::DWORD type = 0, size = 0;
    // With a null buffer this asks for type and size alone; the second call fetches the bytes.
    const plat::LONG rc = plat::RegQueryValueEx(m_key, name, nullptr, &type, nullptr, &size);
    if (rc == plat::ERROR_FILE_NOT_FOUND) {
        say(QStringLiteral("設定値 %1 がありません。").arg(value));
        return std::nullopt;
    }
    if (rc != plat::ERROR_SUCCESS) {
        say(QStringLiteral("設定値 %1 を読めません。\n%2").arg(value, plat::errorText(plat::DWORD(rc))));
        return std::nullopt;
    }
    if (type != plat::REG_SZ) {
        say(QStringLiteral("設定値 %1 が文字列 (REG_SZ) ではありません。").arg(value));
        return std::nullopt;
    }
    QByteArray data(qsizetype(size), '\0');
    // The size is in bytes and the text is UTF-16, so an odd count cannot be a whole string.
    if (plat::RegQueryValueEx(m_key, name, nullptr, &type, reinterpret_cast<plat::BYTE*>(data.data()),
                              &size) != plat::ERROR_SUCCESS ||
        data.size() % 2 != 0) {
        say(QStringLiteral("設定値 %1 を読めません。").arg(value));
        return std::nullopt;
    }
    QString out(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    // The data may come with or without its terminator, so one trailing null is dropped. A null
    // that is still there ends the string early: "ab\0cd\0" is refused.
    if (out.endsWith(QChar(0)))
        out.chop(1);
    if (out.contains(QChar(0))) {
        say(QStringLiteral("設定値 %1 の文字列が途中で切れています。").arg(value));
        return std::nullopt;
    }
    if (out.size() > limit) {
        // The stored text is put in last, so that a "%2" inside it is not taken for a placeholder.
        say(QStringLiteral("設定値 %1 が長すぎます (%2文字。%3文字まで): %4")
                .arg(value)
                .arg(out.size())
                .arg(limit)
                .arg(out));
        return std::nullopt;
    }
    return out;
}

std::optional<QString> InstallKey::folder(const char16_t* name, int limit, const Say& say) const
{
    auto path = text(name, limit, say);
    if (!path)
        return std::nullopt;
    // An empty value, which text lets through, is refused here as well.
    if (!path->startsWith(u'/')) {
        say(QStringLiteral("設定値 %1 がフォルダの絶対パスではありません: %2")
                .arg(QString::fromUtf16(name), *path));
        return std::nullopt;
    }
    return QDir::cleanPath(*path);
}

std::optional<int> InstallKey::dutyType(const Say& say) const
{
    const auto value = text(u"DefDutyType", 31, say);
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed == u"2" || trimmed == u"3")
        return trimmed.toInt();
    say(QStringLiteral("設定値 DefDutyType は 2（２交代）か 3（３交代）でなければなりません: %1")
            .arg(*value));
    return std::nullopt;
}

void deleteUpdateKey(const Say& say)
{
    plat::HKEY key = nullptr;
    // InstallKey holds its key for reading, so the deletion opens one with more rights.
    plat::LONG rc = plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, kKeyPath, 0, plat::KEY_ALL_ACCESS, &key);
    if (rc == plat::ERROR_SUCCESS) {
        rc = plat::RegDeleteValue(key, u"UpdateKey");
        plat::RegCloseKey(key);
    }
    if (rc != plat::ERROR_SUCCESS && rc != plat::ERROR_FILE_NOT_FOUND)
        say(QStringLiteral("設定値 UpdateKey を消せません。\n%1").arg(plat::errorText(plat::DWORD(rc))));
}

QString parentFolder(const QString& path)
{
    // "/srv/data" gives "/srv", "/data" gives "/", and a path without a slash comes back
    // unchanged.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return path;
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString below(const QString& folder, const QString& relative)
{
    return QDir::cleanPath(folder + u'/' + relative);
}

bool pathsFit(std::initializer_list<QString> paths, const Say& say)
{
    for (const QString& path : paths) {
        if (path.size() > kMaxPath) {
            say(QStringLiteral("パスが長すぎます (%1文字。%2文字まで): %3")
                    .arg(path.size())
                    .arg(kMaxPath)
                    .arg(path));
            return false;
        }
    }
    return true;
}

} // namespace ristow
