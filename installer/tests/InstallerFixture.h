#pragma once
// A set-up on temporary folders: an installation folder with its setup files (small stand-ins
// for the data sets, each holding a marker file that tells it apart), a private settings store
// and the lines the actions say.
#include "installer/Ristow.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsStore.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Texts in assertion messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace insttest {

inline QString readMarker(const QString& folder)
{
    QFile f(folder + QStringLiteral("/common/marker.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A folder that looks like a data folder, told apart by its marker.
inline bool makeDataFolder(const QString& folder, const QString& marker)
{
    return writeFile(folder + QStringLiteral("/common/marker.txt"), marker.toUtf8()) &&
           writeFile(folder + QStringLiteral("/病棟/Duties.xml"), QByteArray(3000, 'x')) &&
           QDir().mkpath(folder + QStringLiteral("/空のフォルダ"));
}

// Every entry below the folder, as relative paths, hidden ones included.
inline QStringList entriesBelow(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        out << name;
        for (const QString& sub : entriesBelow(dir.filePath(name)))
            out << name + u'/' + sub;
    }
    out.sort();
    return out;
}

// The cases of the tables arrange their set-up through the fixture, so it is public.
class InstallerTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        qputenv("DORVANE_REGISTRY", QFile::encodeName(root + QStringLiteral("/store/Registry.json")));
        plat::takeSettingsDamage();
        install = root + QStringLiteral("/inst");
        fresh();
    }
    void TearDown() override { qunsetenv("DORVANE_REGISTRY"); }

    // An empty settings store and the installation folder holding the setup files alone.
    void fresh()
    {
        QFile::remove(root + QStringLiteral("/store/Registry.json"));
        ASSERT_TRUE(QDir(install).removeRecursively());
        ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/Setup/DefaultData/２交代/Data"),
                                   QStringLiteral("two")));
        ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/Setup/DefaultData/３交代/Data"),
                                   QStringLiteral("three")));
        ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/Setup/サンプル"), QStringLiteral("sample")));
    }

    plat::HKEY key()
    {
        plat::HKEY k = nullptr;
        EXPECT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, u"Software\\Halvenar\\Mesk5", 0, nullptr, 0,
                                       plat::KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  plat::ERROR_SUCCESS);
        return k;
    }
    void setValue(const char16_t* name, plat::DWORD type, const QByteArray& data)
    {
        plat::HKEY k = key();
        EXPECT_EQ(plat::RegSetValueEx(k, name, 0, type, reinterpret_cast<const plat::BYTE*>(data.constData()),
                                      plat::DWORD(data.size())),
                  plat::ERROR_SUCCESS);
        plat::RegCloseKey(k);
    }
    void setText(const char16_t* name, const QString& text, plat::DWORD type = plat::REG_SZ)
    {
        QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        data.append(2, '\0');
        setValue(name, type, data);
    }
    bool hasValue(const char16_t* name)
    {
        plat::HKEY k = key();
        plat::DWORD size = 0;
        const bool found =
            plat::RegQueryValueEx(k, name, nullptr, nullptr, nullptr, &size) == plat::ERROR_SUCCESS;
        plat::RegCloseKey(k);
        return found;
    }

    // Runs an action, keeping what it said.
    std::uint32_t run(std::uint32_t (*action)(RistowSession*))
    {
        said.clear();
        RistowSession session{[](void* context, const char16_t* text) {
                                  static_cast<QStringList*>(context)->append(QString::fromUtf16(text));
                              },
                              &said};
        return action(&session);
    }
    QString saidText() const { return said.join(u'\n'); }

    QTemporaryDir dir;
    QString root;
    QString install; // the installation folder: Setup/ lies in it
    QStringList said;
};

} // namespace insttest
