/*
 * Drives the registry calls against a JSON store in a temporary folder. SetUp names the store
 * through an environment variable before the test body runs, so calls made there, and child
 * processes that inherit the environment, work on the same file. The helpers build value bytes,
 * set them and query them, and the fixture can also parse the file itself, which checks a result
 * without going through a handle.
 */
#pragma once
// The store file of a test in a folder of its own, and the calls the registry tests share.
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <variant>

namespace regtest {

using namespace plat;

inline const char16_t* const kApp = u"Software\\Halvenar\\Mesk5";
inline const char16_t* const kTest = u"Software\\Halvenar\\Test"; // the key the child process writes

// Gives the UTF-16 code units as raw bytes, two for each unit: "ab" is 4 bytes, or 6 with the
// terminator.
inline QByteArray text(const QString& s, bool terminated = true)
{
    QByteArray out(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    if (terminated)
        out.append(2, '\0');
    return out;
}

inline QByteArray dword(quint32 n)
{
    return QByteArray(reinterpret_cast<const char*>(&n), 4);
}

inline LONG set(HKEY key, const char16_t* name, DWORD type, const QByteArray& data)
{
    return RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(data.constData()),
                         DWORD(data.size()));
}

struct Read
{
    LONG rc = ERROR_SUCCESS;
    DWORD type = REG_NONE;
    QByteArray data;
};

// Asks for the size first, then reads into a buffer of that size. If the first call fails, its
// code comes back with empty data; otherwise rc is that of the second call.
inline Read query(HKEY key, const char16_t* name)
{
    Read r;
    DWORD size = 0;
    r.rc = RegQueryValueEx(key, name, nullptr, &r.type, nullptr, &size);
    if (r.rc != ERROR_SUCCESS)
        return r;
    r.data.resize(size);
    r.rc = RegQueryValueEx(key, name, nullptr, &r.type, reinterpret_cast<BYTE*>(r.data.data()), &size);
    return r;
}

inline HKEY create(const char16_t* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, access, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

// Closes a key at the end of a scope.
struct Key
{
    HKEY hkey;
    ~Key()
    {
        // A test that closes the handle by hand must set hkey to null, or it is closed again here.
        if (hkey)
            RegCloseKey(hkey);
    }
    operator HKEY() const { return hkey; }
};

class RegistryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("config/Registry.json"));
        qputenv("DORVANE_REGISTRY", QFile::encodeName(path));
        // Reports wait until they are taken, so one left by an earlier test is dropped here.
        takeSettingsDamage();
        takeSettingsWriteFailure();
    }
    void TearDown() override
    {
        qunsetenv("DORVANE_REGISTRY");
        takeSettingsDamage();
        takeSettingsWriteFailure();
    }

    // The tree as the file on disk holds it.
    detail::SettingsKey onDisk() const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        auto parsed = detail::parseSettings(f.readAll());
        EXPECT_TRUE(std::holds_alternative<detail::SettingsKey>(parsed));
        // A file that does not parse marks the test failed and yields an empty tree, so the caller
        // can still go on.
        auto* tree = std::get_if<detail::SettingsKey>(&parsed);
        return tree ? *tree : detail::SettingsKey{};
    }

    QStringList besideStore(const QString& pattern) const
    {
        return QDir(dir.filePath(QStringLiteral("config"))).entryList({pattern}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString path;
};

inline QString childPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/settings_child");
}

// Runs the other process to its end; its output, trimmed.
inline QString runChild(const QStringList& args)
{
    QProcess p;
    p.start(childPath(), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace regtest
