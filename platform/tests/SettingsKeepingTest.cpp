// Who besides the user may have written the settings: the file's owner and permissions, the folder
// it stands in (a link's folder too), and what a change carried over from a file others could
// write; and a key replaced in one change that leaves the file the user's alone.
#include "RegistryFixture.h"

#include <QFileInfo>

#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace settingskeepingtest {

using namespace plat;
using namespace regtest;

namespace {

// The other user the tests stand in for (testing/OtherUser.h): nobody, group nogroup.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

bool changeMode(const QString& path, mode_t mode, uid_t owner = uid_t(-1), gid_t group = gid_t(-1))
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), owner, group) == 0 && ::chmod(native.constData(), mode) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

uid_t ownerOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

SettingsKeeping keeping()
{
    LONG error = ERROR_SUCCESS;
    const std::optional<UserKey> read = readUserKey(kApp, &error);
    EXPECT_EQ(error, ERROR_SUCCESS);
    return read ? read->keeping : SettingsKeeping{};
}

QByteArray textBytes(const QString& s)
{
    return text(s);
}

} // namespace

class SettingsKeepingTest : public RegistryTest
{
  protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        HKEY user = nullptr;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_CURRENT_USER, kApp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(set(user, u"OpenSection", REG_DWORD, dword(7)), ERROR_SUCCESS);
        RegCloseKey(user);
        folder = QFileInfo(path).absolutePath();
        file = QFileInfo(path).canonicalFilePath();
    }

    // A change of the user's program.
    void change(quint32 n)
    {
        HKEY user = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kApp, 0, KEY_SET_VALUE, &user), ERROR_SUCCESS);
        EXPECT_EQ(set(user, u"OpenDate", REG_DWORD, dword(n)), ERROR_SUCCESS);
        RegCloseKey(user);
    }

    QString folder;
    QString file;
};

TEST_F(SettingsKeepingTest, TheUsersKeyIsReadWithWhoMayHaveWrittenTheStore)
{
    const bool superuser = ::geteuid() == 0;
    // Whether the user's primary group is the user's own: named after the user, listing nobody else.
    const bool privateGroup = [] {
        const struct passwd* user = ::getpwuid(::geteuid());
        const QByteArray name = user ? QByteArray(user->pw_name) : QByteArray();
        const struct group* group = user ? ::getgrgid(user->pw_gid) : nullptr;
        if (!group || name != group->gr_name || ::getegid() != user->pw_gid)
            return false;
        for (char** member = group->gr_mem; *member; ++member)
            if (name != *member)
                return false;
        return true;
    }();
    const QString elsewhere = dir.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char* what;
        bool asSuperuser; // what only the superuser may make
        std::function<bool()> make;
        SettingsWriters writers;
        QString where;
        bool inFolder;
    } cases[] = {
        {"a file of the user's own",
         false,
         [&] { return changeMode(path, 0600); },
         SettingsWriters::User,
         {},
         false},
        {"a file its group may write", false, [&] { return changeMode(path, 0660); }, SettingsWriters::Others,
         file, false},
        {"a file of another group that group may write", true,
         [&] { return changeMode(path, 0664, uid_t(-1), kOtherGroup); }, SettingsWriters::Others, file,
         false},
        {"a file everybody may write", false, [&] { return changeMode(path, 0606); }, SettingsWriters::Others,
         file, false},
        {"another user's file", true, [&] { return changeMode(path, 0644, kOtherUser, kOtherGroup); },
         SettingsWriters::OtherOwner, file, false},
        {"a folder everybody may write", false, [&] { return changeMode(folder, 0777); },
         SettingsWriters::Others, folder, true},
        {"a folder of another group that group may write", true,
         [&] { return changeMode(folder, 02775, uid_t(-1), kOtherGroup); }, SettingsWriters::Others, folder,
         true},
        {"another user's folder", true, [&] { return changeMode(folder, 0755, kOtherUser); },
         SettingsWriters::OtherOwner, folder, true},
        {"a folder its group may write, the user's private group",
         false,
         [&] { return privateGroup && changeMode(folder, 0775, uid_t(-1), ::getegid()); },
         SettingsWriters::User,
         {},
         false},
        {"a sticky folder everybody may write",
         false,
         [&] { return changeMode(folder, 01777); },
         SettingsWriters::User,
         {},
         false},
        {"a link to a file of the user's own in a folder everybody may write", false,
         [&] {
             const QString target = elsewhere + QStringLiteral("/Registry.json");
             return QFile::rename(path, target) && QFile::link(target, path) && changeMode(elsewhere, 0777);
         },
         SettingsWriters::Others, QFileInfo(elsewhere).canonicalFilePath(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asSuperuser && !superuser)
            continue; // nobody else can be made the owner or group
        if (!c.make()) {
            ASSERT_FALSE(privateGroup) << "only a user without a private group has none to make";
            continue;
        }
        const SettingsKeeping kept = keeping();
        EXPECT_EQ(kept.path, path);
        EXPECT_EQ(kept.writers, c.writers);
        EXPECT_EQ(kept.where, c.where);
        EXPECT_EQ(kept.folder, c.inFolder);
        if (c.writers == SettingsWriters::OtherOwner) {
            EXPECT_EQ(kept.owner, kOtherUser);
        }
        // Each case from the user's own file in the user's own folder again.
        if (QFileInfo(path).isSymLink()) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::rename(elsewhere + QStringLiteral("/Registry.json"), path));
        }
        ASSERT_TRUE(changeMode(folder, 0700, ::geteuid(), ::getegid()));
        ASSERT_TRUE(changeMode(path, 0600, ::geteuid(), ::getegid()));
    }
}

// The write permission a change keeps, another group a new file takes, a file of the user's own
// that took another user's place, or a folder made private afterwards: a file that carried
// settings over from others' reach says so until a key is replaced privately.
TEST_F(SettingsKeepingTest, WhatAChangeCarriedOverFromOthersReachStaysUntrusted)
{
    const bool superuser = ::geteuid() == 0;
    const struct
    {
        const char* what;
        bool asSuperuser;
        std::function<bool()> open;  // before the change
        std::function<bool()> close; // after it: nobody else may write the file or its folder now
    } cases[] = {
        {"a file everybody may write", false, [&] { return changeMode(path, 0666); },
         [&] { return changeMode(path, 0644); }},
        {"a file of another group that group may write", true,
         [&] { return changeMode(path, 0664, uid_t(-1), kOtherGroup); },
         [&] { return changeMode(path, 0644, uid_t(-1), ::getegid()); }},
        {"another user's file", true, [&] { return changeMode(path, 0644, kOtherUser, kOtherGroup); },
         [] { return true; }},
        {"a folder everybody may write", false, [&] { return changeMode(folder, 0777); },
         [&] { return changeMode(folder, 0700); }},
    };
    quint32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asSuperuser && !superuser)
            continue;
        ASSERT_TRUE(c.open());
        change(++n);
        ASSERT_TRUE(c.close());
        change(++n);
        EXPECT_EQ(ownerOf(path), ::geteuid());
        const SettingsKeeping kept = keeping();
        EXPECT_EQ(kept.writers, SettingsWriters::Carried);
        EXPECT_EQ(kept.where, file);
        change(++n);
        EXPECT_EQ(keeping().writers, SettingsWriters::Carried) << "a change keeps saying so";

        detail::SettingsKey replaced{
            QString(), {{QStringLiteral("Mine"), REG_SZ, textBytes(QStringLiteral("yes"))}}, {}};
        ASSERT_EQ(replaceUserKeyPrivately(u"Software\\Halvenar\\Mesk5\\Tool", replaced), ERROR_SUCCESS);
        EXPECT_EQ(keeping().writers, SettingsWriters::User);
        change(++n);
        EXPECT_EQ(keeping().writers, SettingsWriters::User);
    }

    // Replaced privately while others may write its folder, the file still says that they could.
    const detail::SettingsKey replaced{
        QString(), {{QStringLiteral("Mine"), REG_SZ, textBytes(QStringLiteral("again"))}}, {}};
    ASSERT_TRUE(changeMode(folder, 0777));
    ASSERT_EQ(replaceUserKeyPrivately(u"Software\\Halvenar\\Mesk5\\Tool", replaced), ERROR_SUCCESS);
    EXPECT_EQ(keeping().writers, SettingsWriters::Others);
    ASSERT_TRUE(changeMode(folder, 0700));
    EXPECT_EQ(keeping().writers, SettingsWriters::Carried);
}

// A key replaced privately: its values and subkeys are those given, the rest of the store stays,
// and the file (and the copy of the last whole settings) is the user's, with the write permission
// of its group and of everybody taken away and nothing else changed.
TEST_F(SettingsKeepingTest, AKeyReplacedPrivatelyLeavesTheFileTheUsersAlone)
{
    HKEY tool = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Halvenar\\Mesk5\\Tool\\Old", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &tool, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(set(tool, u"Planted", REG_SZ, text(QStringLiteral("/elsewhere"))), ERROR_SUCCESS);
    RegCloseKey(tool);
    const bool superuser = ::geteuid() == 0;
    if (superuser)
        ASSERT_TRUE(changeMode(path, 0664, kOtherUser, kOtherGroup));
    else
        ASSERT_TRUE(changeMode(path, 0664));
    const detail::SettingsKey before = onDisk();

    const detail::SettingsValue mine{QStringLiteral("Folder"), REG_SZ, text(QStringLiteral("/mine"))};
    const detail::SettingsKey identities{
        QStringLiteral("Identity"), {{QStringLiteral("Folder"), REG_SZ, text(QStringLiteral("1:2"))}}, {}};
    const detail::SettingsKey replaced{QStringLiteral("ignored"), {mine}, {identities}};
    const struct
    {
        const char* what;
        detail::SettingsKey key;
    } refused[] = {
        {"a value named twice", {QString(), {mine, mine}, {}}},
        {"a key named twice", {QString(), {}, {identities, identities}}},
        {"a key with a backslash", {QString(), {}, {{QStringLiteral("a\\b"), {}, {}}}}},
        {"a number of three bytes", {QString(), {{QStringLiteral("N"), REG_DWORD, QByteArray(3, '\0')}}, {}}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(replaceUserKeyPrivately(u"Software\\Halvenar\\Mesk5\\Tool", r.key),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(onDisk(), before) << "nothing written";
    }

    ASSERT_EQ(replaceUserKeyPrivately(u"Software\\Halvenar\\Mesk5\\Tool", replaced), ERROR_SUCCESS);
    for (const QString& written : {path, path + QStringLiteral(".last-good")}) {
        SCOPED_TRACE(written.toStdString());
        EXPECT_EQ(ownerOf(written), ::geteuid());
        EXPECT_EQ(modeOf(written), 0644u);
    }
    detail::SettingsKey expected = before;
    detail::SettingsKey* key = expected.key(QStringLiteral("HKEY_CURRENT_USER"));
    for (const char* name : {"Software", "Halvenar", "Mesk5", "Tool"})
        key = key ? key->key(QString::fromLatin1(name)) : nullptr;
    ASSERT_TRUE(key);
    key->values = {mine};
    key->keys = {identities};
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(keeping().writers, SettingsWriters::User);
}

} // namespace settingskeepingtest
