// Stores that meet other holders of their file, and file names a store must refuse because the
// file could never be read back.
#include "core/model/CoArchive.h"

#include "platform/system/File.h"
#include "platform/system/SysError.h"
#include "testing/FileFaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <numeric>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coarchivestoretest {

namespace {

// Passed by storeName and loadName alike, so a load always asks for the kind that the store wrote.
constexpr std::int32_t kKind = 0x10001;

// Returns 0 either when the open is refused or when Close reports failure, but fills error only in
// the first case. A test that finds a code in error therefore knows that the store stopped at
// OpenFile, before any element was written.
BOOL storeName(const QString& folder, const QString& file, const QString& name, DWORD* error = nullptr)
{
    CoArchive ar;
    if (!ar.OpenFile(folder, QStringLiteral("/"), file, kKind, false, ARF_TEXT, nullptr)) {
        if (error)
            *error = ar.GetLastError();
        return 0;
    }
    ar.BeginElement(u"Hospital", 1, nullptr);
    // ExchangeText works in both directions and takes a text it may change, so the constant
    // parameter is copied first.
    QString n = name;
    ar.ExchangeText(u"Name", n, 64);
    ar.EndElement();
    return ar.Close();
}

QString loadName(const QString& folder, const QString& file)
{
    CoArchive ar;
    if (!ar.OpenFile(folder, QStringLiteral("/"), file, kKind, true, ARF_TEXT, nullptr))
        return QStringLiteral("<error>");
    if (!ar.BeginElement(u"Hospital", 1, nullptr))
        return QStringLiteral("<none>");
    const QString name = ar.GetText(u"Name");
    ar.EndElement();
    ar.Close();
    return name;
}

// Another process holding the file with the access until released.
class Holder
{
  public:
    Holder(const QString& path, plat::File::Access access)
        : m_child([&] {
              auto* file = new plat::File; // held until the child ends
              return file->open(path, access) ? 1 : 0;
          })
    {
    }
    // Has to be checked before the store under test runs. If the child failed to open the file,
    // nothing would block the store and the test would prove nothing.
    bool holding() const { return m_child.result() == 1; }
    void release() { m_child.release(); }

  private:
    vtest::ChildProcess m_child;
};

// Records the waits of stores instead of sleeping them, and runs an action at one of them.
class Waits
{
  public:
    Waits()
    {
        // The hook captures this object, so it must stay where it is while stores run, and the
        // destructor takes the hook out again before the list goes away.
        SetArchiveWaitHookForTests([this](int ms) {
            // The wait is recorded before the number is compared, so waits count from 1: with
            // atWaitNumber 4 the action runs during the fourth wait, when the list already holds
            // four entries.
            list.push_back(ms);
            if (atWait && int(list.size()) == atWaitNumber)
                atWait();
        });
    }
    ~Waits() { SetArchiveWaitHookForTests(nullptr); }
    int total() const { return std::accumulate(list.begin(), list.end(), 0); }

    std::vector<int> list;
    // The default 0 never matches, because the list holds at least one entry whenever the hook
    // compares.
    int atWaitNumber = 0;
    std::function<void()> atWait;
};

} // namespace

TEST(ArchiveStore, NamesWhoseRootCannotBeReadBackAreNotStored)
{
    struct Case
    {
        const char* what;
        QString file;
        bool storable;
    };
    // In these cases a blank counts only before the first full stop: "a b.xml" is refused while
    // "a.b c.xml" is stored. An opening angle bracket, a quote and an ampersand are accepted, a
    // closing angle bracket is not.
    const Case cases[] = {
        {"plain", QStringLiteral("Own.xml"), true},
        {"period", QStringLiteral("20240401.xml"), true},
        {"temporary", QStringLiteral("20240401_12.xml"), true},
        {"several_stops", QStringLiteral("a.b.xml"), true},
        {"no_extension", QStringLiteral("Own"), true},
        {"one_character", QStringLiteral("x.xml"), true},
        {"angle_open", QStringLiteral("a<b.xml"), true},
        {"quote_and_ampersand", QStringLiteral("a\"&b.xml"), true},
        {"blank_after_the_stop", QStringLiteral("a.b c.xml"), true},
        {"empty_root", QStringLiteral(".xml"), false},
        {"hidden", QStringLiteral(".a.xml"), false},
        {"blank", QStringLiteral("a b.xml"), false},
        {"blank_after_a_digit", QStringLiteral("1 2.xml"), false},
        {"angle_close", QStringLiteral("a>b.xml"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // The predicate and the store itself must agree on each name, so a caller can ask
        // beforehand and rely on the answer.
        EXPECT_EQ(IsStorableFileName(c.file), c.storable);
        DWORD error = 0;
        EXPECT_EQ(storeName(dir.path(), c.file, QStringLiteral("名前"), &error), c.storable ? 1 : 0);
        if (c.storable) {
            EXPECT_EQ(loadName(dir.path(), c.file), QStringLiteral("名前"));
        } else {
            EXPECT_EQ(error, plat::ERROR_INVALID_NAME);
            // A refusal must come before anything is created, or an unreadable file would be left
            // in the folder.
            EXPECT_FALSE(QFile::exists(dir.path() + u'/' + c.file));
        }
    }
}

TEST(ArchiveStore, AStoreWaitsInGrowingStepsForAHolderThenGivesUp)
{
    for (plat::File::Access access :
         {plat::File::Access::ReadWriteExisting, plat::File::Access::ReadShared}) {
        SCOPED_TRACE(int(access));
        QTemporaryDir dir;
        // The file has to exist first, since the holder opens an existing one, and its content
        // later shows whether the failed store touched it.
        ASSERT_TRUE(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("old")));
        Holder holder(dir.path() + QStringLiteral("/Own.xml"), access);
        ASSERT_TRUE(holder.holding());
        // Created after the first store, so that only waits of the blocked store are recorded.
        Waits waits;
        DWORD error = 0;
        EXPECT_EQ(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("new"), &error), 0);
        // The code comes from the failed open, so the waiting and the giving up both happen inside
        // OpenFile.
        EXPECT_EQ(error, plat::ERROR_SHARING_VIOLATION);
        // Short first, then longer, never shorter than the one before but the last that fills the
        // budget; a few seconds in all.
        ASSERT_GE(waits.list.size(), 3u);
        EXPECT_LE(waits.list.front(), 10);
        // The last wait is left out because it is cut to what remains of the budget. With five
        // waits, the entries 1 to 3 are compared with their predecessors and entry 4 is not.
        for (std::size_t i = 1; i + 1 < waits.list.size(); ++i)
            EXPECT_GE(waits.list[i], waits.list[i - 1]) << i;
        // Equal steps would satisfy the loop above, so this asks for real growth between the first
        // wait and the last full one. The size check before it keeps the index from running below
        // zero.
        EXPECT_GT(waits.list[waits.list.size() - 2], waits.list.front());
        EXPECT_EQ(waits.total(), kArchiveWaitBudgetMs);
        EXPECT_GE(kArchiveWaitBudgetMs, 2000);
        holder.release();
        EXPECT_EQ(loadName(dir.path(), QStringLiteral("Own.xml")), QStringLiteral("old"));
    }
}

TEST(ArchiveStore, AStoreGoesThroughOnceTheHolderLetsGoDuringItsWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("old")));
    Holder holder(dir.path() + QStringLiteral("/Own.xml"), plat::File::Access::ReadWriteExisting);
    ASSERT_TRUE(holder.holding());
    Waits waits;
    waits.atWaitNumber = 4;
    waits.atWait = [&] { holder.release(); };
    EXPECT_EQ(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("new")), 1);
    // Exactly four waits: the try that follows the release succeeds, and no further wait is spent.
    EXPECT_EQ(waits.list.size(), 4u);
    EXPECT_EQ(loadName(dir.path(), QStringLiteral("Own.xml")), QStringLiteral("new"));
}

// Another save that finishes while a store waits: its new file takes the path's place, and the
// next saver holds that one.
void replaceAsASave(const QString& path, const QString& name)
{
    QTemporaryDir other;
    ASSERT_TRUE(storeName(other.path(), QStringLiteral("Own.xml"), name));
    // QFile::rename does not overwrite an existing file, so the old one must go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other.path() + QStringLiteral("/Own.xml"), path));
}

TEST(ArchiveStore, AStoreKeepsWaitingWhileOthersSavesGetThroughAndStopsAtItsLimit)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Own.xml");
    ASSERT_TRUE(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("old")));
    auto first = std::make_unique<Holder>(path, plat::File::Access::ReadShared);
    ASSERT_TRUE(first->holding());
    std::unique_ptr<Holder> second;
    Waits waits;
    constexpr int kReplacedAt = 8;
    waits.atWaitNumber = kReplacedAt;
    waits.atWait = [&] {
        replaceAsASave(path, QStringLiteral("other"));
        // The second holder takes the new file before the first lets go of the old one. In the
        // other order the path would be free for a moment and the waiting store could get through.
        second = std::make_unique<Holder>(path, plat::File::Access::ReadShared);
        first->release();
    };
    DWORD error = 0;
    EXPECT_EQ(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("new"), &error), 0);
    EXPECT_EQ(error, plat::ERROR_SHARING_VIOLATION);
    ASSERT_TRUE(second && second->holding());
    const int beforeTheSave = std::accumulate(waits.list.begin(), waits.list.begin() + kReplacedAt, 0);
    // A replaced file starts the budget afresh. The sum covers the first eight waits, including
    // the one during which the replacement happened, and a full budget follows it.
    EXPECT_EQ(waits.total(), beforeTheSave + kArchiveWaitBudgetMs);
    second->release();
    EXPECT_EQ(loadName(dir.path(), QStringLiteral("Own.xml")), QStringLiteral("other"));

    // Saves that never stop finishing still leave the store a limit.
    Holder holder(path, plat::File::Access::ReadShared);
    ASSERT_TRUE(holder.holding());
    // Takes the hook over from the earlier recorder, which is still in scope but receives no more
    // waits.
    Waits endless;
    int saves = 0;
    // Keeps each file open to the end of the test; a holder destroyed early would free the path.
    std::vector<std::unique_ptr<plat::File>> nextHolders;
    endless.atWaitNumber = 1;
    endless.atWait = [&] {
        // Every wait sees a new file, held by the next saver, as if another save had finished.
        endless.atWaitNumber = int(endless.list.size()) + 1;
        replaceAsASave(path, QStringLiteral("save %1").arg(++saves));
        nextHolders.push_back(std::make_unique<plat::File>());
        ASSERT_TRUE(nextHolders.back()->open(path, plat::File::Access::ReadShared));
    };
    EXPECT_EQ(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("new"), &error), 0);
    // Each replacement renews the budget, yet the sum ends exactly at the overall limit, which
    // renewals do not extend.
    EXPECT_EQ(endless.total(), kArchiveWaitLimitMs);
    holder.release();
}

TEST(ArchiveStore, ALoadBesideAStoreReadsTheFileAsItWasWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeName(dir.path(), QStringLiteral("Own.xml"), QStringLiteral("old")));
    Waits waits;
    CoArchive storing;
    ASSERT_TRUE(storing.OpenFile(dir.path(), "/", "Own.xml", kKind, false, ARF_TEXT, nullptr));
    storing.BeginElement(u"Hospital", 1, nullptr);
    storing.PutString(u"Name", u"new");
    storing.EndElement();
    // The storing archive has ended its element but is not closed. Until Close the path still
    // shows the old content, so a reader beside it sees a complete file.
    EXPECT_EQ(loadName(dir.path(), QStringLiteral("Own.xml")), QStringLiteral("old"));
    ASSERT_TRUE(storing.Close());
    EXPECT_EQ(loadName(dir.path(), QStringLiteral("Own.xml")), QStringLiteral("new"));
    EXPECT_TRUE(waits.list.empty());
}

} // namespace coarchivestoretest
