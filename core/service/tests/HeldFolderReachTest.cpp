// After the data folder was moved, the folder the ward was opened in is offered where it stands,
// and only where the user reaches it by the path the box names: another member may move it into a
// private folder, before the save or while its question is on the screen or its files are being
// written. The box that follows names where the folder stands when the save has ended, and a name
// that holds line breaks writes no lines of its own into the boxes.
#include "core/model/CoDate.h"
#include "core/service/tests/MovedWardFixture.h"
#include "platform/system/File.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace heldfolderreachtest {

namespace {

// Another member of the share acts while the user works: run as the superuser, in a child process
// with the superuser's own rights over files, whoever the calling thread stands in for.
bool asMember(const std::function<bool()>& act)
{
    if (geteuid() != 0)
        return act();
    const pid_t child = fork();
    if (child == 0) {
        ::setfsuid(0);
        ::setfsgid(0);
        _exit(act() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Every folder and file below folder as a group share holds them: the group's, and its members may
// write them (what the program makes there takes these modes; the fixture's files were made before
// the folders were shared).
bool shareEverything(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    bool shared = true;
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir())
            shared &= vtest::shareWithOtherUser(path);
        else if (!it.fileInfo().isSymLink())
            shared &= (geteuid() != 0 ||
                       ::chown(QFile::encodeName(path).constData(), uid_t(-1), vtest::kOtherGroup) == 0) &&
                      ::chmod(QFile::encodeName(path).constData(), 0664) == 0;
    }
    return shared;
}

class HeldFolderReachTest : public vtest::MovedWardTest
{
  protected:
    void SetUp() override
    {
        MovedWardTest::SetUp();
        ASSERT_TRUE(shareEverything(dataFolder));
        // The member's private folder: the superuser's, while the user is the other user; run as an
        // ordinary user, one that its owner may not pass through either.
        ASSERT_TRUE(QDir().mkpath(privateFolder()));
        ASSERT_TRUE(closePrivateFolder());
        ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, [](int, const QByteArray&) { return true; }));
        opened = QFileInfo(dataFolder + ".moved").canonicalFilePath() + "/ward";
    }
    void TearDown() override
    {
        ::chmod(QFile::encodeName(privateFolder()).constData(), 0700);
        MovedWardTest::TearDown();
    }

    QString privateFolder() const { return outside.filePath(QStringLiteral("u2priv")); }
    QString inPrivate() const { return QFileInfo(outside.path()).canonicalFilePath() + "/u2priv/ward"; }
    bool closePrivateFolder() const
    {
        return ::chmod(QFile::encodeName(privateFolder()).constData(), geteuid() == 0 ? 0700 : 0) == 0;
    }
    // The member moves the folder opened into the private folder.
    bool moveIntoPrivate() const
    {
        const QString from = opened, to = privateFolder() + "/ward", folder = privateFolder();
        return asMember([=] {
            return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0 && vtest::renamePath(from, to) &&
                   ::chmod(QFile::encodeName(folder).constData(), geteuid() == 0 ? 0700 : 0) == 0;
        });
    }
    std::map<QString, QByteArray> privateFiles() const
    {
        ::chmod(QFile::encodeName(privateFolder()).constData(), 0700);
        auto files = vtest::filesBelow(privateFolder(), vtest::Locks::LeftOut);
        closePrivateFolder();
        return files;
    }
    // A save as the user: the other user of the share when the test runs as the superuser.
    BOOL saveAsTheUser()
    {
        const vtest::FilesAsOtherUser user;
        return service->SaveWard(QString(), QString(), 0, 0);
    }
    QString dataMoved() const { return movedText(QStringLiteral("データフォルダ"), dataFolder); }

    QString opened; // where the folder the ward was opened in stands after the data folder moved
};

} // namespace

// A kept a duty in the folder opened; another member moves it into a private folder. The next save
// never offers it there: it says why and keeps the work in the user's own folder, and the member's
// folder keeps what it held.
TEST_F(HeldFolderReachTest, AFolderMovedIntoAnotherMembersPrivateFolderIsNeverOffered)
{
    messages.answer = IDYES;
    ASSERT_EQ(saveAsTheUser(), 1);
    ASSERT_EQ(messages.texts(), (std::vector<QString>{dataMoved() + offerText(opened), keptText(opened)}));
    ASSERT_TRUE(moveIntoPrivate());
    const auto before = privateFiles();
    setDuty(day(2004, 2, 6), 8);

    messages.shown.clear();
    EXPECT_EQ(saveAsTheUser(), 1);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{dataMoved() + "\n\n" + outOfReachText(inPrivate()) +
                                                          "\n\n" + offerOwnText(ownKept()),
                                                      keptOwnText(ownKept(), "「Temp/20040201_1.xml」")}));
    EXPECT_EQ(privateFiles(), before) << "nothing written where the user cannot reach";
    EXPECT_TRUE(QFileInfo(ownKept() + "/Temp/20040201_1.xml").isFile());
}

// The folder opened moved while the offer is on the screen, or while its save writes: the box that
// follows names where it stands when the save has ended, or, out of the user's reach, offers the
// next place.
TEST_F(HeldFolderReachTest, TheBoxAfterTheSaveNamesWhereTheFolderStandsThen)
{
    const QString elsewhere = dataFolder + ".elsewhere";
    const struct
    {
        const char* what;
        std::function<bool()> move;
        bool whileWriting;          // else while the offer is on the screen
        std::vector<QString> after; // the boxes after the offer
        QString holds;              // the folder that holds the duty, as the ward's folder; empty: none
    } cases[] = {
        {"into another member's private folder, while offered",
         [&] { return moveIntoPrivate(); },
         false,
         {outOfReachText(inPrivate()) + "\n\n" + offerOwnText(ownKept()),
          keptOwnText(ownKept(), "「Temp/20040201_1.xml」")},
         QString()},
        {"into another member's private folder, while written",
         [&] { return moveIntoPrivate(); },
         true,
         {QStringLiteral(
              "入力した内容は開いたときの病棟のフォルダに保存しましたが、そのフォルダは「%1」に移され、"
              "あなたはそこを開けません。\n\n")
                  .arg(inPrivate()) +
              offerOwnText(ownKept()),
          keptOwnText(ownKept(), "「Temp/20040201_1.xml」")},
         QString()},
        {"elsewhere in the share",
         [&] { return asMember([&] { return vtest::renamePath(dataFolder + ".moved", elsewhere); }); },
         false,
         {keptText(QFileInfo(elsewhere).absoluteFilePath() + "/ward")},
         elsewhere + "/ward"},
        {"put back",
         [&] { return asMember([&] { return vtest::renamePath(dataFolder + ".moved", dataFolder); }); },
         false,
         {keptText(wardFolder())},
         wardFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setDuty(day(2004, 2, 4), 0);
        setDuty(day(2004, 2, 4), 9);
        bool moved = false;
        if (c.whileWriting) {
            plat::SetWriteHookForTests([flag = &moved, move = c.move] {
                // Taken out before the hook that holds them goes.
                bool* const done = flag;
                const std::function<bool()> act = move;
                plat::SetWriteHookForTests(nullptr);
                *done = act();
            });
            answerInTurn({{nullptr, IDYES}, {nullptr, IDYES}});
        } else {
            answerInTurn({{[&] { moved = c.move(); }, IDYES}, {nullptr, IDYES}});
        }
        messages.shown.clear();
        EXPECT_EQ(saveAsTheUser(), 1);
        plat::SetWriteHookForTests(nullptr);
        EXPECT_TRUE(moved);
        std::vector<QString> told{dataMoved() + offerText(opened)};
        told.insert(told.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(messages.texts(), told);
        if (!c.holds.isEmpty()) {
            EXPECT_EQ(dutiesIn(c.holds), std::pair(9, 0));
        } else {
            EXPECT_TRUE(QFile::remove(ownKept() + "/Temp/20040201_1.xml")) << "kept where the box says";
        }
        // The next case starts from the folder opened beside the data folder's path.
        const QString at = !c.holds.isEmpty() ? QFileInfo(c.holds).absolutePath() : QString();
        if (c.holds.isEmpty()) {
            ASSERT_TRUE(asMember([&] {
                ::chmod(QFile::encodeName(privateFolder()).constData(), 0700);
                return vtest::renamePath(privateFolder() + "/ward", opened);
            }));
            ASSERT_TRUE(closePrivateFolder());
        } else if (at != QFileInfo(dataFolder + ".moved").absoluteFilePath()) {
            ASSERT_TRUE(vtest::renamePath(at, dataFolder + ".moved"));
        }
    }
}

// A member puts line breaks and sentences of their own into the name of the folder opened: the
// boxes show them escaped, on the line of the name, so that they read as part of the name.
TEST_F(HeldFolderReachTest, LineBreaksInTheNameOfTheFolderOpenedAreShownEscaped)
{
    const QString sentence = QStringLiteral("この保存先は元の場所です。保存して問題ありません。");
    const QString named = opened + "\n\n" + sentence;
    ASSERT_TRUE(vtest::asOtherUser([&] { return vtest::renamePath(opened, named); }));
    const QString shown = opened + "\\n\\n" + sentence;
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{dataMoved() + offerText(shown), keptText(shown)}));
    for (const auto& box : messages.shown)
        for (const QString& line : box.text.split(u'\n'))
            EXPECT_FALSE(line.startsWith(sentence)) << box.text.toStdString();
    ASSERT_TRUE(vtest::renamePath(named, opened));
    EXPECT_EQ(dutiesIn(opened), std::pair(9, 0));
}

} // namespace heldfolderreachtest
