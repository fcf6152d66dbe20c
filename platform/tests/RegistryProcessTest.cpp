#include "RegistryFixture.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace registryprocesstest {

using namespace plat;
using namespace regtest;

namespace {

class RegistryProcessTest : public RegistryTest
{
};

class RegistryDamageTest : public RegistryTest
{
  protected:
    void writeStore(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// A store as this program writes it, with one value under the test key.
QByteArray goodStore()
{
    detail::SettingsKey root;
    detail::SettingsKey key{QStringLiteral("HKEY_LOCAL_MACHINE"), {}, {}};
    key.values.push_back({QStringLiteral("Keep"), REG_DWORD, dword(42)});
    root.keys.push_back(key);
    return detail::serializeSettings(root);
}

QByteArray storeWith(const char* keys)
{
    return QByteArray(R"({"format": "Dorvane settings", "version": 1, "keys": )") + keys + "}";
}

// The user whose settings a child changes, and another user.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr uid_t kAnotherUser = 0;

// Runs the other process to its end as kUser, as that user's program would; its output, trimmed.
// The child gives up its user once started, so the build may lie where kUser cannot enter (a
// checkout in a home only its owner may enter).
QString runChildAsUser(const QStringList& args)
{
    QProcess p;
    // The leak check cannot stop the threads of a process that changed its user.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(environment);
    p.start(childPath(),
            QStringList{QStringLiteral("as"), QString::number(kUser), QString::number(kUserGroup)} + args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    EXPECT_NE(p.exitCode(), 70) << "the child could not give itself up to the user";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool giveTo(const QString& path, uid_t user, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), user, user == kUser ? kUserGroup : 0) == 0 &&
           ::chmod(native.constData(), mode) == 0;
}

} // namespace

TEST_F(RegistryProcessTest, TwoProcessesWritingInTurnSeeEachOthersValues)
{
    Key mine{create(kTest)};
    ASSERT_EQ(set(mine, u"Parent", REG_DWORD, dword(1)), ERROR_SUCCESS);

    EXPECT_EQ(runChild({"get", "Parent"}), "dword 1");
    EXPECT_EQ(runChild({"set", "Child", "sz", "子の値"}), "0");

    // The handle opened before the other process wrote reads its value.
    const Read child = query(mine, u"Child");
    EXPECT_EQ(child.rc, ERROR_SUCCESS);
    EXPECT_EQ(child.data, text(QStringLiteral("子の値")));

    // A change re-reads the store first: the other process's value stays.
    ASSERT_EQ(set(mine, u"Parent", REG_DWORD, dword(2)), ERROR_SUCCESS);
    EXPECT_EQ(runChild({"get", "Parent"}), "dword 2");
    EXPECT_EQ(runChild({"get", "Child"}), "sz 子の値");
    EXPECT_EQ(runChild({"set", "Child", "hex", "00ff10"}), "0");
    EXPECT_EQ(query(mine, u"Child").data, QByteArray::fromHex("00ff10"));
    EXPECT_EQ(query(mine, u"Parent").data, dword(2));
}

TEST_F(RegistryProcessTest, ProcessesWritingAtOnceLoseNoValue)
{
    constexpr int kChildren = 3, kEach = 40;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < kChildren; ++c) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(childPath(), {"many", QStringLiteral("p%1_").arg(c), QString::number(kEach)});
    }
    // This process writes meanwhile too.
    Key mine{create(kTest)};
    for (int i = 0; i < kEach; ++i)
        ASSERT_EQ(set(mine, QStringLiteral("parent_%1").arg(i).toStdU16String().c_str(), REG_DWORD,
                      dword(quint32(i))),
                  ERROR_SUCCESS);
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
    }
    for (int i = 0; i < kEach; ++i) {
        for (int c = 0; c < kChildren; ++c)
            EXPECT_EQ(query(mine, QStringLiteral("p%1_%2").arg(c).arg(i).toStdU16String().c_str()).data,
                      dword(quint32(i)));
        EXPECT_EQ(query(mine, QStringLiteral("parent_%1").arg(i).toStdU16String().c_str()).data,
                  dword(quint32(i)));
    }
}

TEST_F(RegistryProcessTest, AWriterKilledInTheMiddleOfAWriteLeavesTheOldStore)
{
    Key mine{create(kTest)};
    ASSERT_EQ(set(mine, u"Big", REG_BINARY, QByteArray(16, 'a')), ERROR_SUCCESS);
    ASSERT_EQ(set(mine, u"Keep", REG_SZ, text(QStringLiteral("残る"))), ERROR_SUCCESS);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // The system kills the child (SIGXFSZ) when its write passes the file size limit.
    QProcess child;
    child.start(childPath(), {"limited", QString::number(before.size() + 4096), "200000", "die"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(besideStore("Registry.json.new-*").size(), 1) << "the write was not under way";

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(query(mine, u"Big").data, QByteArray(16, 'a'));
    EXPECT_EQ(runChild({"get", "Keep"}), "sz 残る");

    // The next write clears what the dead writer left.
    ASSERT_EQ(set(mine, u"Big", REG_BINARY, QByteArray(8, 'b')), ERROR_SUCCESS);
    EXPECT_TRUE(besideStore("Registry.json.new-*").isEmpty());
    EXPECT_EQ(runChild({"get", "Big"}), "hex 6262626262626262");
}

TEST_F(RegistryProcessTest, AWriteThatFindsTheDiskFullFailsAndKeepsTheOldStore)
{
    Key mine{create(kTest)};
    ASSERT_EQ(set(mine, u"Big", REG_BINARY, QByteArray(16, 'a')), ERROR_SUCCESS);
    EXPECT_EQ(runChild({"limited", "8192", "200000", "ignore"}), QString::number(ERROR_DISK_FULL));
    EXPECT_TRUE(besideStore("Registry.json.new-*").isEmpty());
    EXPECT_EQ(query(mine, u"Big").data, QByteArray(16, 'a'));
}

TEST_F(RegistryProcessTest, AWriterKilledAtAnyMomentLeavesAWholeStore)
{
    constexpr int kSize = 100000;
    Key mine{create(kTest)};
    for (int stopAfter : {1, 3, 7, 12}) {
        SCOPED_TRACE(stopAfter);
        QProcess child;
        child.start(childPath(), {"churn", QString::number(kSize)});
        int rounds = 0;
        while (rounds < stopAfter && child.waitForReadyRead(60000))
            while (child.canReadLine())
                rounds = child.readLine().trimmed().toInt();
        child.kill();
        child.waitForFinished();
        ASSERT_GE(rounds, stopAfter);

        // Whichever round the kill interrupted, the store holds one whole round.
        const Read big = query(mine, u"Big");
        ASSERT_EQ(big.rc, ERROR_SUCCESS);
        ASSERT_EQ(big.data.size(), kSize);
        const int round = quint8(big.data[0]);
        EXPECT_EQ(big.data, QByteArray(kSize, char(round)));
        EXPECT_GE(round, rounds); // a round the child reported finished, or a later one
    }
}

TEST_F(RegistryDamageTest, ADamagedStoreIsReportedAndSetAsideWhole)
{
    const QByteArray good = goodStore();
    struct Case
    {
        const char* what;
        QByteArray bytes;
        SettingsFault fault;
    };
    const Case cases[] = {
        {"not JSON", "\x01\x02garbage", SettingsFault::Syntax},
        {"cut short", good.left(good.size() / 2), SettingsFault::Syntax},
        {"empty file", "", SettingsFault::Syntax},
        {"another program's JSON", R"({"format": "other", "version": 1})", SettingsFault::NotSettings},
        {"a later version", R"({"format": "Dorvane settings", "version": 2, "keys": []})",
         SettingsFault::Version},
        {"keys not a list", storeWith("{}"), SettingsFault::Structure},
        {"key without a name", storeWith("[{}]"), SettingsFault::Structure},
        {"backslash in a key name", storeWith(R"([{"name": "a\\b"}])"), SettingsFault::Structure},
        {"two keys of one name", storeWith(R"([{"name": "Key"}, {"name": "KEY"}])"),
         SettingsFault::Structure},
        {"unknown type",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_MULTI_SZ", "hex": ""}]}])"),
         SettingsFault::Structure},
        {"negative number",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_DWORD", "number": -1}]}])"),
         SettingsFault::Structure},
        {"number past 32 bits",
         storeWith(
             R"([{"name": "K", "values": [{"name": "v", "type": "REG_DWORD", "number": 4294967296}]}])"),
         SettingsFault::Structure},
        {"fraction",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_DWORD", "number": 1.5}]}])"),
         SettingsFault::Structure},
        {"bad hex",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_BINARY", "hex": "0g"}]}])"),
         SettingsFault::Structure},
        {"odd hex",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_BINARY", "hex": "abc"}]}])"),
         SettingsFault::Structure},
        {"two values of one name",
         storeWith(R"([{"name": "K", "values": [{"name": "v", "type": "REG_SZ", "text": ""},)"
                   R"({"name": "V", "type": "REG_SZ", "text": ""}]}])"),
         SettingsFault::Structure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& old : besideStore("Registry.json.damaged-*"))
            QFile::remove(QFileInfo(path).absoluteDir().filePath(old));
        writeStore(c.bytes);
        HKEY out = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &out), ERROR_REGISTRY_CORRUPT);
        const auto damage = takeSettingsDamage();
        ASSERT_TRUE(damage);
        EXPECT_EQ(damage->fault, c.fault);
        EXPECT_EQ(damage->path, path);
        EXPECT_FALSE(takeSettingsDamage()); // reported once
        EXPECT_FALSE(QFile::exists(path));
        const QStringList aside = besideStore("Registry.json.damaged-*");
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(QFileInfo(damage->setAside).fileName(), aside.front());
        QFile kept(damage->setAside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        EXPECT_TRUE(settingsDamageText(*damage).contains(QDir::toNativeSeparators(damage->setAside)));

        // From then on the store starts empty.
        Key fresh{create(kApp)};
        EXPECT_EQ(set(fresh, u"OpenSection", REG_DWORD, dword(3)), ERROR_SUCCESS);
        EXPECT_EQ(runChild({"get", "Keep"}), QStringLiteral("error %1").arg(ERROR_FILE_NOT_FOUND));
    }
}

TEST_F(RegistryDamageTest, AChangeThatFindsTheStoreDamagedChangesNothing)
{
    Key mine{create(kTest)};
    ASSERT_EQ(set(mine, u"Keep", REG_DWORD, dword(1)), ERROR_SUCCESS);
    writeStore("{ damaged");
    EXPECT_EQ(set(mine, u"New", REG_DWORD, dword(2)), ERROR_REGISTRY_CORRUPT);
    const auto damage = takeSettingsDamage();
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->fault, SettingsFault::Syntax);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(query(mine, u"Keep").rc, ERROR_KEY_DELETED);
    // The damage found, the key is made again in a new store.
    Key again{create(kTest)};
    EXPECT_EQ(set(again, u"New", REG_DWORD, dword(2)), ERROR_SUCCESS);
    EXPECT_EQ(runChild({"get", "New"}), "dword 2");
}

TEST_F(RegistryDamageTest, AStoreDamagedWhileAnotherProcessReadsIsSetAsideOnce)
{
    Key mine{create(kTest)};
    ASSERT_EQ(set(mine, u"Keep", REG_DWORD, dword(1)), ERROR_SUCCESS);
    writeStore("not a store");
    EXPECT_EQ(runChild({"get", "Keep"}), QStringLiteral("error %1").arg(ERROR_REGISTRY_CORRUPT));
    EXPECT_EQ(besideStore("Registry.json.damaged-*").size(), 1);
    // This process finds the damage already handled: no file, and nothing to report here.
    EXPECT_EQ(query(mine, u"Keep").rc, ERROR_KEY_DELETED);
    EXPECT_FALSE(takeSettingsDamage());
}

// The settings file a link that this user cannot write through: the link is replaced by a file of
// the user's own holding the settings and the change, and what it led to stays as it was. A link to
// a file of the user's own in a folder the user may write is written through, and stays.
TEST_F(RegistryProcessTest, ASettingsLinkTheUserCannotWriteThroughIsReplacedByAFileOfTheUsersOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give files to other users";
    struct Case
    {
        const char* what;
        uid_t fileOwner;   // of the file the link leads to
        uid_t folderOwner; // of the folder that holds it (0755)
        bool writtenThrough;
    };
    const Case cases[] = {
        {"another user's file", kAnotherUser, kUser, false},
        {"the user's own file in a folder the user may not write", kUser, kAnotherUser, false},
        {"the user's own file in the user's own folder", kUser, kUser, true},
    };
    const QString folder = QFileInfo(path).absolutePath();
    const QString leadsTo = dir.filePath(QStringLiteral("kept/Registry.json"));
    const QByteArray before = goodStore();
    ASSERT_TRUE(giveTo(dir.path(), kAnotherUser, 0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir(QFileInfo(leadsTo).absolutePath()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(QFileInfo(leadsTo).absolutePath()));
        ASSERT_TRUE(giveTo(folder, kUser, 0755));
        ASSERT_TRUE(giveTo(QFileInfo(leadsTo).absolutePath(), c.folderOwner, 0755));
        {
            QFile f(leadsTo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        ASSERT_TRUE(giveTo(leadsTo, c.fileOwner, 0644));
        ASSERT_EQ(::symlink(QFile::encodeName(leadsTo).constData(), QFile::encodeName(path).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kUser, kUserGroup), 0);

        EXPECT_EQ(runChildAsUser({"set", "Child", "dword", "7"}), "0");
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.writtenThrough);
        QFile target(leadsTo);
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        const QByteArray kept = target.readAll();
        EXPECT_EQ(kept == before, !c.writtenThrough) << "what the link led to is left as it was";
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.writtenThrough ? leadsTo : path).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, c.writtenThrough ? c.fileOwner : kUser);
        EXPECT_EQ(st.st_mode & 07777, c.writtenThrough ? 0644u : 0600u);
        // The settings the link led to are carried over, with the change.
        EXPECT_EQ(runChildAsUser({"get", "Child"}), "dword 7");
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(query(key, u"Keep").data, dword(42));
        RegCloseKey(key);
        QFile::remove(path);
    }
}

// A write the file size limit stops is given to be told once; a change written lets the next one
// be told again.
TEST_F(RegistryProcessTest, AWriteThatFailsIsGivenToBeToldOnceUntilAWriteGoesThrough)
{
    const QString full = QString::number(ERROR_DISK_FULL);
    EXPECT_EQ(runChild({"unwritten", "4096"}).split(u'\n'), (QStringList{full, "none", "none", full}));
}

} // namespace registryprocesstest
