/*
 * Checks the registry calls from inside one process: values, keys, refused arguments, the place of
 * the store, file permissions, the last good copy and the reports of failed writes. Each test
 * starts with no store file and builds what it needs through the calls themselves. Results are
 * then read back through handles, by parsing the file, or from the file system. The failure tests
 * put a file, a folder or a link where the store expects something else, and the report of a
 * failed write is state that carries over from one call to the next.
 */
#include "RegistryFixture.h"

#include <QFileInfo>

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace registrytest {

using namespace plat;
using namespace regtest;

namespace {

// One value to store and read back. The text in what only labels a failure, and an empty name
// stands for the key's default value.
struct RoundTrip
{
    const char* what;
    const char16_t* name;
    DWORD type;
    QByteArray data;
};

} // namespace

TEST_F(RegistryTest, EveryValueTypeRoundTripsThroughTheFile)
{
    quint8 placement[20];
    // The bytes run 0, 13, 26 up to 19 * 13 = 247, so none wraps. They include a zero byte and
    // bytes above 127, which a store treating binary data as text would spoil.
    for (int i = 0; i < 20; ++i)
        placement[i] = quint8(i * 13);
    // Several cases are text that is not well formed: three bytes are not a whole number of UTF-16
    // units, and a lone surrogate has no valid UTF-8 form. The exact bytes must come back all the
    // same, with no terminator added or removed.
    const RoundTrip cases[] = {
        {"text", u"DataFolder", REG_SZ, text(QStringLiteral(u"D:\\データ\\Vantor"))},
        {"empty text", u"HelpFile", REG_SZ, text(QString())},
        {"expandable text", u"Expand", REG_EXPAND_SZ, text(QStringLiteral(u"%HOME%\\データ"))},
        {"expandable text of an odd length", u"OddExpand", REG_EXPAND_SZ, QByteArray("abc", 3)},
        {"text without terminator", u"Raw", REG_SZ, text(QStringLiteral("ab"), false)},
        {"text of an odd length", u"Odd", REG_SZ, QByteArray("abc", 3)},
        {"lone surrogate", u"Half", REG_SZ, text(QString(QChar(0xD800)))},
        {"number 0", u"OpenSection", REG_DWORD, dword(0)},
        {"largest number", u"OpenDate", REG_DWORD, dword(0xFFFFFFFFu)},
        {"high bit", u"High", REG_DWORD, dword(0x80000000u)},
        {"placement", u"MainFramePos", REG_BINARY, QByteArray(reinterpret_cast<const char*>(placement), 20)},
        {"empty binary", u"DevNames", REG_BINARY, QByteArray()},
        {"default value", u"", REG_SZ, text(QStringLiteral("既定"))},
    };
    Key app{create(kApp)};
    for (const auto& c : cases)
        ASSERT_EQ(set(app, c.name, c.type, c.data), ERROR_SUCCESS) << c.what;
    // The file is parsed apart from the open handle, so the loop below checks both what a query
    // returns and what was really written.
    const detail::SettingsKey disk = onDisk();
    const detail::SettingsKey* mesk = disk.key(QStringLiteral("HKEY_LOCAL_MACHINE"));
    // Walks down one level at a time. A missing level leaves mesk null for the rest of the walk,
    // and the assertion after it stops the test. The pointer leads into disk, which therefore has
    // to outlive the checks.
    for (const char* part : {"Software", "Halvenar", "Mesk5"})
        mesk = mesk ? mesk->key(QString::fromLatin1(part)) : nullptr;
    ASSERT_TRUE(mesk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = query(app, c.name);
        EXPECT_EQ(r.rc, ERROR_SUCCESS);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.data, c.data);
        const detail::SettingsValue* v = mesk->value(QString::fromUtf16(c.name));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->type, c.type);
        EXPECT_EQ(v->data, c.data);
    }
}

TEST_F(RegistryTest, QueriesTellTheSizeAndRefuseShortBuffers)
{
    Key app{create(kApp)};
    const QByteArray folder = text(QStringLiteral("/srv/ward"));
    ASSERT_EQ(set(app, u"DataFolder", REG_SZ, folder), ERROR_SUCCESS);

    // With no buffer the call only tells type and size. The path has 9 characters, so with its
    // terminator the size is 20 bytes. The lower-case name shows that value names match without
    // regard to case.
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(app, u"datafolder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, DWORD(folder.size()));

    QByteArray buffer(64, 'x');
    // One byte too few, 19 for a value of 20: the call must fail, put the needed 20 in size and
    // leave the buffer alone.
    size = DWORD(folder.size()) - 1;
    EXPECT_EQ(
        RegQueryValueEx(app, u"DataFolder", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, DWORD(folder.size()));
    EXPECT_EQ(buffer, QByteArray(64, 'x')); // nothing copied

    size = DWORD(folder.size());
    EXPECT_EQ(
        RegQueryValueEx(app, u"DataFolder", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(buffer.left(folder.size()), folder);
    // A buffer without a size gives the call no bound to copy within, so it is refused.
    EXPECT_EQ(RegQueryValueEx(app, u"DataFolder", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                              nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(query(app, u"OpenSection").rc, ERROR_FILE_NOT_FOUND);

    // A value set again replaces the old one, keeping the name's first spelling.
    ASSERT_EQ(set(app, u"DATAFOLDER", REG_DWORD, dword(7)), ERROR_SUCCESS);
    EXPECT_EQ(query(app, u"DataFolder").type, REG_DWORD);
    ASSERT_EQ(RegDeleteValue(app, u"DataFolder"), ERROR_SUCCESS);
    EXPECT_EQ(query(app, u"DataFolder").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(app, u"DataFolder"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysAreCreatedOpenedAndDeletedByPath)
{
    // One call makes all the missing levels of the path. The second differs only in the case of
    // its Latin letters and has to find the same key instead of making another.
    DWORD disposition = 0;
    Key paper{create(u"Software\\Halvenar\\Mesk5\\Paper\\勤務表", KEY_ALL_ACCESS, &disposition)};
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    Key again{create(u"SOFTWARE\\halvenar\\MESK5\\paper\\勤務表", KEY_ALL_ACCESS, &disposition)};
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"software\\HALVENAR\\mesk5", 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    // Key keeps its own copy of the handle, so opened can be used again for the next call.
    Key app{opened};
    EXPECT_EQ(RegOpenKeyEx(app, u"Paper\\勤務表", 0, KEY_READ, &opened), ERROR_SUCCESS);
    Key relative{opened};
    EXPECT_EQ(RegOpenKeyEx(app, u"Missing", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
    // The variable still held the handle now owned by relative; a failed open must overwrite it
    // with null, so that a caller cannot take the old handle for a new one.
    EXPECT_EQ(opened, nullptr);

    // A read handle reads only; a key with subkeys stays.
    EXPECT_EQ(set(app, u"OpenDate", REG_DWORD, dword(1)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(app, u"OpenDate"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(app, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
              ERROR_ACCESS_DENIED);
    // Paper still holds the subkey made above, which is what refuses the deletion. The missing key
    // in the next call gets a different code, so the two causes can be told apart.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Halvenar\\Mesk5\\Paper"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Halvenar\\Mesk5\\Nothing"), ERROR_FILE_NOT_FOUND);

    // Gives the key a value before it is deleted: subkeys prevent a deletion, values do not.
    ASSERT_EQ(set(paper, u"DevMode", REG_BINARY, QByteArray(8, '\1')), ERROR_SUCCESS);
    // Deleting a subkey works through app although that handle was opened for reading; its access
    // limits setting and deleting values and creating keys. The handle in paper stays open, but
    // calls on it now report a deleted key.
    EXPECT_EQ(RegDeleteKey(app, u"Paper\\勤務表"), ERROR_SUCCESS);
    EXPECT_EQ(query(paper, u"DevMode").rc, ERROR_KEY_DELETED);
    EXPECT_EQ(set(paper, u"DevMode", REG_BINARY, QByteArray(8, '\1')), ERROR_KEY_DELETED);
    // Succeeds now, because the subkey that held it back is gone.
    EXPECT_EQ(RegDeleteKey(app, u"Paper"), ERROR_SUCCESS);

    EXPECT_EQ(RegCloseKey(relative.hkey), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(relative.hkey), ERROR_INVALID_HANDLE);
    // Closed by hand above, so the destructor must find nothing left to close.
    relative.hkey = nullptr;
    // The address of a local variable is a non-null pointer that was never given out as a handle,
    // and it must be refused as such.
    EXPECT_EQ(query(HKEY(&disposition), u"x").rc, ERROR_INVALID_HANDLE);
}

// The calls run while the table is being built, in the order listed, and the loop only compares
// their codes. A case therefore sees whatever the cases before it did to the store.
TEST_F(RegistryTest, MalformedCallsAreRefused)
{
    Key app{create(kApp)};
    HKEY out = nullptr;
    // The limit for one key name is 255 characters: 256 is refused in the table, and exactly 255
    // is accepted at the end of the test.
    const std::u16string longName(256, u'k');
    const std::u16string longest(255, u'k');
    struct Case
    {
        const char* what;
        LONG rc;
        LONG expected;
    };
    const Case cases[] = {
        {"empty name inside a path",
         RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\\\Halvenar", 0, KEY_READ, &out),
         ERROR_INVALID_PARAMETER},
        {"trailing backslash",
         RegCreateKeyEx(app, u"Sub\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
         ERROR_INVALID_PARAMETER},
        {"name of 256",
         RegCreateKeyEx(app, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
         ERROR_INVALID_PARAMETER},
        {"no result", RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER},
        {"number of 3 bytes", set(app, u"N", REG_DWORD, QByteArray(3, '\0')), ERROR_INVALID_PARAMETER},
        {"number of 5 bytes", set(app, u"N", REG_DWORD, QByteArray(5, '\0')), ERROR_INVALID_PARAMETER},
        {"unknown type", set(app, u"N", 7, QByteArray(4, '\0')), ERROR_INVALID_PARAMETER},
        {"no data", RegSetValueEx(app, u"N", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER},
        {"delete no subkey", RegDeleteKey(app, u""), ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.expected) << c.what;
    // None of the refused calls may have left a value behind under the name they shared.
    EXPECT_EQ(query(app, u"N").rc, ERROR_FILE_NOT_FOUND);
    // The call writes straight into the member, so the new key is closed at the end of the scope.
    Key ok{nullptr};
    EXPECT_EQ(RegCreateKeyEx(app, longest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &ok.hkey, nullptr),
              ERROR_SUCCESS);
}

// The same obstacle gives different codes depending on what is asked. Asking for write access is
// refused at once. Creating a key with read access gets as far as writing the store and reports
// the missing path. Opening for reading needs no write and simply finds no key.
TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesWriteAccessAndChanges)
{
    QFile blocker(dir.filePath(QStringLiteral("config")));
    // A plain file in the folder's place stops every user, while permission bits would not stop
    // the superuser.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
    blocker.close();
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_WRITE, &out), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TheStoreLivesInTheConfigurationFolderUnlessTheVariableSaysElse)
{
    EXPECT_EQ(settingsStorePath(), path);
    qunsetenv("DORVANE_REGISTRY");
    // Taken before the change so that it can be put back. The checks in between are EXPECT, not
    // ASSERT, because an early return would leave the changed variable to later tests.
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(settingsStorePath(), dir.path() + QStringLiteral("/Dorvane/Registry.json"));
    // A variable that is set but empty counts as not set, so the path is the same as before.
    qputenv("DORVANE_REGISTRY", "");
    EXPECT_EQ(settingsStorePath(), dir.path() + QStringLiteral("/Dorvane/Registry.json"));
    // A null result means the variable was not set, which differs from set and empty, so it is
    // removed again instead of being set to nothing.
    if (oldHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldHome);
}

TEST_F(RegistryTest, AChangeKeepsTheFilesPermissions)
{
    Key app{create(kApp)};
    ASSERT_EQ(set(app, u"OpenSection", REG_DWORD, dword(1)), ERROR_SUCCESS);
    // A new store has mode 0600, so the group's read bit can only remain if the rewrite takes over
    // the permissions of the file it found.
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    ASSERT_EQ(set(app, u"OpenSection", REG_DWORD, dword(2)), ERROR_SUCCESS);
    // Qt also reports the current user's rights, in the 0x0700 bits. The mask drops them, leaving
    // 0x4000 + 0x2000 + 0x0040 = 0x6040 to compare with.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, shared); // owner, group and others
    EXPECT_EQ(onDisk().key(QStringLiteral("HKEY_LOCAL_MACHINE"))->keys.size(), 1u);
}

TEST_F(RegistryTest, TheUsersRootKeepsItsOwnKeysApartFromTheMachines)
{
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kApp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr),
              ERROR_SUCCESS);
    Key held{user};
    ASSERT_EQ(set(held, u"DevMode", REG_BINARY, QByteArray("\x01\x02", 2)), ERROR_SUCCESS);
    EXPECT_EQ(query(held, u"DevMode").data, QByteArray("\x01\x02", 2));
    HKEY machine = nullptr;
    // The same path under the other root must not exist, as nothing was created there.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);
    const detail::SettingsKey disk = onDisk();
    const detail::SettingsKey* root = disk.key(QStringLiteral("HKEY_CURRENT_USER"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->key(QStringLiteral("Software")));
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS) << "a root is never closed";
}

TEST_F(RegistryTest, EveryChangeKeepsACopyOfTheWholeSettingsThatOnlyAFileOfItsOwnGivesBack)
{
    const QString copy = path + QStringLiteral(".last-good");
    // A file that cannot be opened gives empty bytes, so two missing files would compare equal.
    // The check of folderKept after each comparison shows that the copy really holds the value.
    const auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // An ASSERT that fails in here leaves only the lambda. The test is marked failed but goes on.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Asks the copy for the value without a handle. Empty bytes mean that nothing was given back;
    // a stored text cannot look like that, since its terminator alone takes 2 bytes.
    const auto folderKept = [] {
        const auto value = lastGoodValue(HKEY_LOCAL_MACHINE, kApp, u"DataFolder");
        return value ? value->data : QByteArray();
    };
    EXPECT_EQ(folderKept(), QByteArray()) << "nothing kept before the first change";
    {
        Key app{create(kApp)};
        ASSERT_EQ(set(app, u"DataFolder", REG_SZ, text(QStringLiteral("/ward/データ"))), ERROR_SUCCESS);
    }
    EXPECT_EQ(bytesOf(copy), bytesOf(path));
    EXPECT_EQ(folderKept(), text(QStringLiteral("/ward/データ")));

    // A link planted in the copy's place is replaced by the next change, never written through.
    const QString victim = dir.filePath(QStringLiteral("victim"));
    write(victim, "mine");
    // The link cannot be made while the name is taken, so the real copy goes first.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(copy).constData()), 0);
    {
        Key app{create(kApp)};
        ASSERT_EQ(set(app, u"DataFolder", REG_SZ, text(QStringLiteral("/ward/新しい"))), ERROR_SUCCESS);
    }
    EXPECT_EQ(bytesOf(victim), "mine");
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(bytesOf(copy), bytesOf(path));

    // The store damaged and set aside: the copy still tells what it held.
    write(path, "{ broken");
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &out), ERROR_REGISTRY_CORRUPT);
    ASSERT_TRUE(takeSettingsDamage());
    EXPECT_EQ(folderKept(), text(QStringLiteral("/ward/新しい")));

    // A copy that is no tree, or a link in its place even to whole settings, gives nothing back.
    const QByteArray whole = bytesOf(copy);
    struct Case
    {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"damaged", [&] { write(copy, whole.left(whole.size() / 2)); }},
        {"a link to whole settings",
         [&] {
             // The link leads to complete, valid settings, so only its being a link can be the
             // reason for giving nothing back.
             write(victim, whole);
             ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(copy).constData()),
                       0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link itself when the case before left one, not the file it leads to.
        QFile::remove(copy);
        c.plant();
        EXPECT_EQ(folderKept(), QByteArray());
    }
}

// A settings file that is a link, as dotfile managers keep one: a link to a plain file of the
// user's own is written through, as editors write it, keeping that file's permissions, and the
// link stays; any other link is replaced by a file of its own. The copy of the last whole settings
// takes the settings file's own permissions, never those of a file a link in the copy's place
// leads to.
TEST_F(RegistryTest, ASettingsLinkToAFileOfTheUsersOwnIsWrittenThroughAndTheCopyTakesItsModes)
{
    const QString copy = path + QStringLiteral(".last-good");
    const QString kept = dir.filePath(QStringLiteral("dotfiles/Registry.json"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    // Uses lstat so that a link is not followed: a link still in place would show its own mode and
    // not pass for the file behind it. A missing file gives 0.
    const auto modeOf = [](const QString& file) {
        struct stat st = {};
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const auto isLink = [](const QString& file) { return QFileInfo(file).isSymLink(); };
    struct Case
    {
        const char* what;
        bool othersFile; // the link leads to a file of another user
        bool writtenThrough;
    };
    const Case cases[] = {
        {"a link to a file of the user's own", false, true},
        {"a link to a file of another user", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skips this case alone. GTEST_SKIP would end the whole test and mark it skipped although
        // the first case has run.
        if (c.othersFile && geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only the superuser may give a file away\n";
            continue;
        }
        QFile::remove(path);
        QFile::remove(copy);
        QDir(dir.filePath(QStringLiteral("dotfiles"))).removeRecursively();
        {
            Key app{create(kApp)};
            ASSERT_EQ(set(app, u"OpenSection", REG_DWORD, dword(1)), ERROR_SUCCESS);
        }
        // Fixes the starting point: 0640 seen later cannot be the mode a new store gets by itself.
        ASSERT_EQ(modeOf(path), 0600u);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).absolutePath()));
        // Moves the real store away and puts a link where it was, so the settings behind the link
        // are ones the store wrote itself.
        ASSERT_TRUE(QFile::rename(path, kept));
        // Readable by the group, as the user set it: what is written through keeps it.
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()), 0);
        if (c.othersFile) {
            ASSERT_EQ(::chown(QFile::encodeName(kept).constData(), 65534, 65534), 0);
        }
        // Another file, readable by all, where the copy goes.
        ASSERT_TRUE(QFile::remove(copy));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("mine");
        }
        // Three modes are now in play: 0600 for a new file, 0640 for the linked settings and 0644
        // for this one. The mode found on the copy afterwards tells which file it was taken from.
        ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(copy).constData()), 0);

        {
            Key app{create(kApp)};
            ASSERT_EQ(set(app, u"OpenDate", REG_DWORD, dword(20240501)), ERROR_SUCCESS);
        }
        EXPECT_EQ(isLink(path), c.writtenThrough);
        QFile written(kept);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Numbers stand in the file as decimal digits, so searching for them shows whether the
        // change reached the linked file.
        EXPECT_EQ(written.readAll().contains("20240501"), c.writtenThrough);
        // A file replacing the link is the user's own, never as open as another user's file.
        const mode_t mode = c.writtenThrough ? 0640u : 0600u;
        EXPECT_EQ(modeOf(c.writtenThrough ? kept : path), mode);
        EXPECT_FALSE(isLink(copy));
        EXPECT_EQ(modeOf(copy), mode) << "the settings file's own permissions";
        QFile victimFile(victim);
        ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(victimFile.readAll(), QByteArray("mine"));
        // OpenSection was written before the link existed and OpenDate after it. Both must be
        // readable in either case, so a file that replaces the link has to carry the old settings
        // over.
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(query(key, u"OpenSection").data, dword(1));
        EXPECT_EQ(query(key, u"OpenDate").data, dword(20240501));
        RegCloseKey(key);
        QFile::remove(path);
        QFile::remove(copy);
    }
}

// A change that cannot be written is given to be told once, whichever stage stopped it; later
// ones are not, until a change is written again.
TEST_F(RegistryTest, AChangeThatCannotBeWrittenIsGivenOnceUntilAChangeIsWrittenAgain)
{
    const QString folder = dir.filePath(QStringLiteral("config"));
    const QString moved = dir.filePath(QStringLiteral("config.moved"));
    // Moves the folder aside with the store in it, so unblocking brings the same settings back.
    // Each block must be followed by its own unblock before it is used again, since the moved name
    // has to be free.
    const auto blockFolder = [&] {
        ASSERT_TRUE(QDir().rename(folder, moved));
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
    };
    const auto unblockFolder = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(moved, folder));
    };
    // Here the folder exists and only the last step, putting the file in place, can fail. That
    // gives another stage and another error code than a missing folder.
    const auto blockFile = [&] {
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
        ASSERT_TRUE(QDir().mkdir(path)); // a folder in the file's place
    };
    const auto unblockFile = [&] {
        ASSERT_TRUE(QDir().rmdir(path));
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".moved"), path));
    };
    struct Case
    {
        const char* what;
        std::function<void()> block, unblock;
        std::function<LONG(HKEY open)> change; // with a key opened for writing before the block
        LONG error;
    };
    // The first two ask for write access and fail on opening. The last two use a handle opened
    // before the block, so they fail only when the change itself is written.
    const Case cases[] = {
        {"opened for writing with no folder to make", blockFolder, unblockFolder,
         [](HKEY) {
             HKEY out = nullptr;
             return RegOpenKeyEx(HKEY_LOCAL_MACHINE, kApp, 0, KEY_WRITE, &out);
         },
         ERROR_ACCESS_DENIED},
        {"created with no folder to make", blockFolder, unblockFolder,
         [](HKEY) {
             HKEY out = nullptr;
             return RegCreateKeyEx(HKEY_LOCAL_MACHINE, kTest, 0, nullptr, 0, KEY_WRITE, nullptr, &out,
                                   nullptr);
         },
         ERROR_ACCESS_DENIED},
        {"set with no folder to make", blockFolder, unblockFolder,
         [](HKEY open) { return set(open, u"OpenDate", REG_DWORD, dword(20240501)); }, ERROR_PATH_NOT_FOUND},
        {"set with a folder in the file's place", blockFile, unblockFile,
         [](HKEY open) { return set(open, u"OpenDate", REG_DWORD, dword(20240501)); }, ERROR_ACCESS_DENIED},
    };
    Key app{create(kApp)};
    ASSERT_EQ(set(app, u"OpenSection", REG_DWORD, dword(1)), ERROR_SUCCESS);
    EXPECT_FALSE(takeSettingsWriteFailure()) << "every change so far was written";
    // Each case starts and ends unblocked. Within a round, two failures give one report, a third
    // gives none, and a successful write makes the next failure reportable; the second round
    // proves that last step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(c.change(app), c.error);
            EXPECT_EQ(c.change(app), c.error);
            const auto failure = takeSettingsWriteFailure();
            ASSERT_TRUE(failure) << "round " << round;
            EXPECT_EQ(failure->path, path);
            // The report carries the same code that the failing call returned.
            EXPECT_EQ(failure->error, DWORD(c.error));
            EXPECT_EQ(c.change(app), c.error);
            EXPECT_FALSE(takeSettingsWriteFailure()) << "told once";
            // A change written lets the next failure be told again.
            c.unblock();
            // The values go 1, 2, 3, then 2, 3 again for each later case, so every one of these
            // calls is a real change. Setting the number already stored would change nothing and
            // prove no write.
            ASSERT_EQ(set(app, u"OpenSection", REG_DWORD, dword(round + 2)), ERROR_SUCCESS);
            EXPECT_FALSE(takeSettingsWriteFailure());
            c.block();
        }
        c.unblock();
    }
    // A change refused for its own reasons, or one that changes nothing, is no failure to write.
    EXPECT_EQ(RegDeleteValue(app, u"Missing"), ERROR_FILE_NOT_FOUND);
    // The last round left 3 here, so this call sets what is already stored.
    EXPECT_EQ(set(app, u"OpenSection", REG_DWORD, dword(3)), ERROR_SUCCESS);
    EXPECT_FALSE(takeSettingsWriteFailure());
}

} // namespace registrytest
