// The usage log: the line's format, the month's file with its byte-order mark, a line for every
// event and stage the service announces (vetoed ones too), and several processes appending at
// once without losing or splitting a line.
#include "core/interfaces/CoScheduleListener.h"
#include "plugins/tools/Zennor/CoLogTool.h"
#include "plugins/tools/Zennor/UsageLog.h"
#include "plugins/tools/tests/ToolFixture.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace usagelogtest {

using namespace tooltest;

namespace {

// The month's lines, without the byte-order mark; checks that the mark opens the file only.
QStringList logLines(const QString& path)
{
    // A missing file reads as no bytes. The checks then fail, but splitting an empty text still
    // gives one empty string, so removeLast has something to take and the caller gets an empty
    // list.
    const QString text = fromUtf16Le(readFile(path));
    EXPECT_TRUE(text.startsWith(QChar(0xFEFF)));
    EXPECT_EQ(text.count(QChar(0xFEFF)), 1) << "one byte-order mark";
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // With the mark cut off, two lines split into three pieces, the last one empty because the
    // text ends with a line end. That piece is no line and is dropped.
    QStringList lines = text.mid(1).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Refuses one thing only, the begin stage of a staff addition. The cancel stage and all other
// events get a nonzero answer.
struct Vetoer : CoScheduleListener
{
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        return !(kind == SEV_STAFFADD && stage == SES_BEGIN);
    }
};

class UsageLogTest : public SampleWardTest
{
  protected:
    // Worked out from the clock at each call, so it names the file for the moment of the call.
    QString monthFile() const { return usagelog::logFile(dataFolder, QDateTime::currentDateTime()); }

    // A log tool attached to the service logs two lines, neither of which may be written, and is
    // taken off again.
    void logTwoLinesRefused()
    {
        // Two lines, since the callers count the messages: the first refusal is told, the second
        // has to stay silent. No ward is opened, yet Log is expected to fail at once, because the
        // callers have already put something in the Log folder's place; with nothing there a line
        // would be held and Log would answer true. The tool is a local object, so it is detached
        // before it goes.
        CoLogTool tool;
        tool.SetOwner(service.get());
        tool.Attach();
        EXPECT_FALSE(tool.Log(SEV_SAVE, SES_BEGIN, QDateTime::currentDateTime()));
        EXPECT_FALSE(tool.Log(SEV_SAVE, SES_END, QDateTime::currentDateTime()));
        tool.Detach();
    }
};

} // namespace

TEST(UsageLogLine, TimeKindStageAndQuotedNames)
{
    // Month, day, hour, minute and second are all below ten, so a missing leading zero would show.
    // Kind and stage are padded with a space instead: 1 is written as a space and 1, while 22
    // fills its two places.
    const QDateTime when(QDate(2009, 4, 1), QTime(9, 5, 3));
    const struct
    {
        const char* what;
        int kind, stage;
        const char* computer;
        const char* user;
        const char* line;
    } cases[] = {
        {"a save's end", 1, 2, "PC01", "yamada", "2009/04/01 09:05:03, 1, 2,\"PC01\",\"yamada\"\r\n"},
        {"two-digit codes", 22, 7, "pc", "u", "2009/04/01 09:05:03,22, 7,\"pc\",\"u\"\r\n"},
        {"quotes inside", 2, 1, "a\"b", "\"x\"", "2009/04/01 09:05:03, 2, 1,\"a\"\"b\",\"\"\"x\"\"\"\r\n"},
        {"a comma and Japanese", 13, 5, "受付,1", "山田", "2009/04/01 09:05:03,13, 5,\"受付,1\",\"山田\"\r\n"},
        {"empty names", 20, 3, "", "", "2009/04/01 09:05:03,20, 3,\"\",\"\"\r\n"},
    };
    // The table holds narrow UTF-8 strings, so names and expected line are converted alike. Names
    // stand in quotes even when empty, which keeps a comma inside its field, and a quote inside a
    // name is doubled.
    for (const auto& c : cases)
        EXPECT_EQ(usagelog::line(when, c.kind, c.stage, QString::fromUtf8(c.computer), QString::fromUtf8(c.user)),
                  QString::fromUtf8(c.line))
            << c.what;
    EXPECT_EQ(usagelog::logFile(QStringLiteral("/d"), when), QStringLiteral("/d/Log/Log200904.csv"));
    // The last day of the year, a minute before midnight, still belongs to December: the file
    // follows the month of the time given and does not step on to 202501.
    EXPECT_EQ(usagelog::logFile(QStringLiteral("/d"), QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
              QStringLiteral("/d/Log/Log202412.csv"));
}

TEST_F(UsageLogTest, TheFirstLineMakesTheFileWithItsMarkAndLaterOnesAppend)
{
    const QString path = outside.filePath(QStringLiteral("Log.csv"));
    ASSERT_TRUE(usagelog::append(path, QStringLiteral("a\r\n")));
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // The literal is split after the mark, or the letter a would be read as one more hex digit.
    // Two bytes of mark and three characters of two bytes make 8.
    EXPECT_EQ(readFile(path), QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8));
    ASSERT_TRUE(usagelog::append(path, QStringLiteral("ü\r\n")));
    // Three more characters, 8 + 6 = 14 bytes, and no second mark. The low byte comes first, so
    // U+00FC is stored as FC 00.
    EXPECT_EQ(readFile(path), QByteArray("\xFF\xFE" "a\0\r\0\n\0\xFC\0\r\0\n\0", 14));
    EXPECT_FALSE(usagelog::append(outside.filePath(QStringLiteral("missing/Log.csv")), QStringLiteral("a\r\n")))
        << "a missing folder loses the line";
}

TEST_F(UsageLogTest, EachLineStartsOnACharacterAndALineWhateverTheFileEndedWith)
{
    const struct
    {
        const char* what;
        // What the file holds before the first append. The lengths 9, 11 and 1 are odd and leave
        // half a character at the end; 6 is the mark and two whole characters without a line end;
        // 2 is the mark only.
        QByteArray before;
    } cases[] = {
        {"an odd byte after a whole line", QByteArray("\xFF\xFE" "a\0\r\0\n\0" "X", 9)},
        {"half a character of a cut line", QByteArray("\xFF\xFE" "a\0\r\0\n\0" "b\0c", 11)},
        {"a line cut before its end", QByteArray("\xFF\xFE" "a\0b\0", 6)},
        {"one byte alone", QByteArray("\xFF", 1)},
        {"a mark alone", QByteArray("\xFF\xFE", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = outside.filePath(QStringLiteral("Log.csv"));
        {
            // The inner block closes the file, so its bytes are written out before append opens
            // the same path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.before);
        }
        ASSERT_TRUE(usagelog::append(path, QStringLiteral("第一行\r\n")));
        // The second append meets a file that the first has already mended. It may add nothing but
        // its own line, which is why the two lines are expected side by side below.
        ASSERT_TRUE(usagelog::append(path, QStringLiteral("第二行\r\n")));
        const QByteArray bytes = readFile(path);
        // An odd size would mean that the half character was left as it was, with all later text
        // shifted by one byte.
        ASSERT_EQ(bytes.size() % 2, 0);
        const QString text = fromUtf16Le(bytes);
        EXPECT_TRUE(text.endsWith(QStringLiteral("第一行\r\n第二行\r\n"))) << text.toStdString();
        // Each of the two lines is three characters and a line end, 5 in all, so the last 10
        // characters are theirs and the rest is what came before. That rest is either a single
        // character at most, as with the mark alone, or has to end a line.
        const QString before = text.left(text.size() - 10);
        EXPECT_TRUE(before.size() <= 1 || before.endsWith(QStringLiteral("\r\n"))) << "a line of its own";
        // Mending may only add bytes after the old ones. Cutting the broken end off would also
        // give clean lines, but would lose what was there.
        EXPECT_EQ(bytes.left(c.before.size()), c.before) << "what the file held stays";
    }
}

TEST_F(UsageLogTest, AnotherUserAddsToTheLogThatOneUserBegan)
{
    // Users who share the data folder, each with the usual mask that keeps others from writing.
    const mode_t mask = umask(022);
    // Execute permission lets another user pass through the folder to a path below it without
    // being able to list it.
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFile::permissions(outside.path()) | QFileDevice::ExeOther));
    // Others may write in the data folder itself. What the tool makes inside it would still lose
    // that right to the mask of 022 unless the log grants it explicitly, and this is what the test
    // looks at.
    ASSERT_EQ(chmod(dataFolder.toLocal8Bit().constData(), 0777), 0);
    openWard();
    CoLogTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    EXPECT_TRUE(tool.Log(SEV_SAVE, SES_BEGIN, QDateTime::currentDateTime()));
    // The mask belongs to the whole process, so it is put back once the log file and its folder
    // exist, before other code makes files.
    umask(mask);
    tool.Detach();

    const QFileInfo log(monthFile());
    // The superuser can write whatever the permissions say, so the test has to give up that right
    // in a child to learn anything.
    if (geteuid() == 0) {
        // The superuser stands in for both: the other user is an ordinary one.
        const pid_t pid = fork();
        if (pid == 0) {
            umask(022);
            // The group is changed first, as a process that has given up the superuser's id may no
            // longer change its group. The && makes sure that nothing is written unless both
            // changes succeeded.
            const bool ok = setgid(65534) == 0 && setuid(65534) == 0 &&
                            usagelog::append(monthFile(), QStringLiteral("other\r\n"));
            // Ends the child without running the exit handlers and the test framework's clean-up
            // it inherited from the parent.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's line was written";
        // One line from the tool and one from the child; logLines also checks that the child added
        // no second mark.
        EXPECT_EQ(logLines(monthFile()).size(), 2);
    } else {
        // An ordinary user cannot become another one, so only the permissions of the file and its
        // folder can be looked at.
        EXPECT_TRUE(log.permissions() & QFileDevice::WriteOther);
        EXPECT_TRUE(QFileInfo(log.absolutePath()).permissions() & QFileDevice::WriteOther);
    }
}

// Another user of the data folder plants a link where the log goes: no line and no file lands
// where it leads, and the user hears once that the log cannot be written.
TEST_F(UsageLogTest, ALinkWhereTheLogGoesIsNeverFollowed)
{
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    // Does not exist at the start. Opening a link to it for writing would create it, so its mere
    // presence gives a followed link away.
    const QString made = outside.filePath(QStringLiteral("made.csv"));
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere"));
    const QString logFolder = dataFolder + QStringLiteral("/Log");
    ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder));
    // Resolved at the time of the call: the Log folder does not exist yet when the table is built,
    // and the canonical path of a missing folder is empty.
    const auto realLog = [&] { return QFileInfo(logFolder).canonicalFilePath(); };
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        std::function<QString()> link; // as the message names it
    } cases[] = {
        {"the month's file links to a private file",
         [&] {
             return QDir().mkdir(logFolder) && vtest::shareWithOtherUser(logFolder) &&
                    vtest::plantLinkAsOtherUser(secret, monthFile());
         },
         [&] { return realLog() + u'/' + QFileInfo(monthFile()).fileName(); }},
        {"the month's file links to nothing",
         [&] {
             return QDir().mkdir(logFolder) && vtest::shareWithOtherUser(logFolder) &&
                    vtest::plantLinkAsOtherUser(made, monthFile());
         },
         [&] { return realLog() + u'/' + QFileInfo(monthFile()).fileName(); }},
        {"the log folder links to another folder",
         [&] { return QDir().mkdir(elsewhere) && vtest::plantLinkAsOtherUser(elsewhere, logFolder); },
         [&] { return logFolder; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the Log entry if it is a link, and fails harmlessly on a real folder, which the
        // next line then removes. Done in this order, the recursive removal does not go through
        // the link into the folder it leads to.
        QFile::remove(logFolder);
        QDir(logFolder).removeRecursively();
        QDir(logFolder + QStringLiteral(".moved")).removeRecursively();
        QDir(elsewhere).removeRecursively();
        {
            QFile file(secret);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("private");
        }
        ASSERT_TRUE(c.plant());
        // Forgets the earlier cases' messages, so the count below is that of this case.
        messages.shown.clear();
        logTwoLinesRefused();
        EXPECT_EQ(readFile(secret), QByteArray("private"));
        EXPECT_FALSE(QFileInfo::exists(made));
        // Says something only in the last case; in the others the folder does not exist and counts
        // as empty.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        // The link itself is still there: the log was refused, not written after replacing the
        // link by a real file or folder.
        EXPECT_TRUE(QFileInfo(logFolder).isSymLink() || QFileInfo(monthFile()).isSymLink());
        ASSERT_EQ(messages.shown.size(), 1u);
        // The arg call applies to the last text only, so a percent sign in the month file's path
        // would not be taken for a place to fill in.
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("ログを書き込めませんでした。\n") + monthFile() +
                      QStringLiteral("\n「%1」はリンクのため、使用できません。\n"
                                     "書き込めるようになるまで、このメッセージは表示しません。")
                          .arg(c.link()));
    }
}

// Another user of the data folder puts something else than a link where the log goes: a FIFO,
// socket, device or file in the Log folder's place, a FIFO, socket, device or folder in the month
// file's, or the month file made a second name of a private file of the user. No line lands
// anywhere, what was planted stands as it was, the private file keeps its bytes, and the user
// hears once what stands where.
TEST_F(UsageLogTest, WhatIsNeitherTheLogFileNorItsFolderIsNamedAndNeverWrittenInto)
{
    using vtest::Odd;
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    const QString logFolder = dataFolder + QStringLiteral("/Log");
    const QString monthName = QFileInfo(monthFile()).fileName();
    ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder));
    // For the cases inside the Log folder, which has to exist and be open to the other user before
    // anything can be planted in it.
    const auto plantInLog = [&](const std::function<bool()>& plant) {
        return QDir().mkdir(logFolder) && vtest::shareWithOtherUser(logFolder) && plant();
    };
    // The month file is opened in its folder, which names it as the system resolves it.
    const auto inRealLog = [&] { return QFileInfo(logFolder).canonicalFilePath() + u'/' + monthName; };
    const struct
    {
        std::string what;
        // Where the planted thing stands: the place that is cleared before and after the case and
        // compared before and after logging.
        QString at;
        std::function<bool()> plant;
        // A function, since inRealLog can resolve the Log folder only once the case has been
        // planted.
        std::function<QString()> told;
    } cases[] = {
        {"FIFO at the Log folder", logFolder,
         [&] { return vtest::plantOddAsOtherUser(Odd::Fifo, logFolder); },
         [&] { return QStringLiteral("「%1」はフォルダではないため、使用できません。").arg(logFolder); }},
        {"file at the Log folder", logFolder,
         [&] { return vtest::plantOddAsOtherUser(Odd::File, logFolder); },
         [&] { return QStringLiteral("「%1」はフォルダではないため、使用できません。").arg(logFolder); }},
        {"socket at the Log folder", logFolder,
         [&] { return vtest::plantOddAsOtherUser(Odd::Socket, logFolder); },
         [&] { return QStringLiteral("「%1」はフォルダではないため、使用できません。").arg(logFolder); }},
        {"device at the Log folder", logFolder,
         [&] { return vtest::plantOddAsOtherUser(Odd::Device, logFolder); },
         [&] { return QStringLiteral("「%1」はフォルダではないため、使用できません。").arg(logFolder); }},
        {"FIFO at the month file", monthFile(),
         [&] { return plantInLog([&] { return vtest::plantOddAsOtherUser(Odd::Fifo, monthFile()); }); },
         [&] { return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(inRealLog()); }},
        {"folder at the month file", monthFile(),
         [&] { return plantInLog([&] { return vtest::plantOddAsOtherUser(Odd::Folder, monthFile()); }); },
         [&] { return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(inRealLog()); }},
        {"socket at the month file", monthFile(),
         [&] { return plantInLog([&] { return vtest::plantOddAsOtherUser(Odd::Socket, monthFile()); }); },
         [&] { return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(inRealLog()); }},
        {"device at the month file", monthFile(),
         [&] { return plantInLog([&] { return vtest::plantOddAsOtherUser(Odd::Device, monthFile()); }); },
         [&] { return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(inRealLog()); }},
        // Where the system lets no user link another's file the superuser stands in for one.
        {"the month file a second name of a private file", monthFile(),
         [&] {
             return plantInLog([&] {
                 // Both names lead to the same file, so a line written to the month file would
                 // show up in the private one.
                 return ::link(secret.toLocal8Bit().constData(), monthFile().toLocal8Bit().constData()) == 0;
             });
         },
         [&] {
             return QStringLiteral("「%1」は別の名前（ハードリンク）もあるファイルのため、書き込めません。")
                 .arg(inRealLog());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what.starts_with("device") && geteuid() != 0)
            continue; // only the superuser makes a device node
        // Two calls for each path, because removeRecursively takes folders with their content
        // while unlink takes FIFOs, sockets, devices and plain files. Failures are ignored, so it
        // may be called when nothing is there. The month file goes before the folder that holds
        // it.
        const auto clear = [&] {
            for (const QString& path : {c.at, logFolder}) {
                QDir(path).removeRecursively();
                ::unlink(path.toLocal8Bit().constData());
            }
        };
        clear();
        {
            QFile file(secret);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("private\n");
        }
        ASSERT_EQ(::chmod(secret.toLocal8Bit().constData(), 0600), 0);
        ASSERT_TRUE(c.plant());
        // Taken after planting and before logging, so a later difference can only come from the
        // two refused lines.
        const vtest::Entry planted = vtest::entryAt(c.at);
        messages.shown.clear();
        logTwoLinesRefused();
        EXPECT_EQ(readFile(secret), QByteArray("private\n"));
        EXPECT_EQ(vtest::entryAt(c.at), planted) << "what was planted stands as it was";
        EXPECT_EQ(messages.shown.size(), 1u) << "told once";
        // The count above does not stop the test when it fails, so the first message is read only
        // if there is one.
        if (!messages.shown.empty()) {
            EXPECT_EQ(messages.shown[0].text,
                      QStringLiteral("ログを書き込めませんでした。\n") + monthFile() + u'\n' + c.told() +
                          QStringLiteral("\n書き込めるようになるまで、このメッセージは表示しません。"));
        }
        clear();
    }
}

TEST_F(UsageLogTest, ALineThatCannotBeWrittenIsReportedOnceUntilLinesGoThroughAgain)
{
    openWard();
    CoLogTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    // A folder in the month file's place: no user can write the line.
    ASSERT_TRUE(QDir().mkpath(monthFile()));
    // Notify reaches the attached tool as a listener, here three times with the same failure.
    for (int i = 0; i < 3; ++i)
        service->Notify(SEV_STAFFADD, SES_BEGIN);
    ASSERT_EQ(messages.shown.size(), 1u) << "told once";
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("ログを書き込めませんでした。\n") + monthFile() +
                  QStringLiteral("\n「%1」はファイルではないため、使用できません。\n"
                                 "書き込めるようになるまで、このメッセージは表示しません。")
                      .arg(QFileInfo(monthFile()).canonicalFilePath()));
    EXPECT_EQ(messages.shown[0].style, 48u);

    // Succeeds only on an empty folder, so it also shows that the refused lines left nothing
    // inside.
    ASSERT_TRUE(QDir().rmdir(monthFile()));
    service->Notify(SEV_STAFFADD, SES_END);
    // Only the line just announced. The three refused ones are lost, unlike lines held while no
    // ward is open, which are written later.
    EXPECT_EQ(logLines(monthFile()).size(), 1);
    ASSERT_TRUE(QFile::remove(monthFile()));
    // Brings the failure back. The messages are not cleared in between, so the count goes from 1
    // to 2.
    ASSERT_TRUE(QDir().mkdir(monthFile()));
    service->Notify(SEV_STAFFADD, SES_BEGIN);
    EXPECT_EQ(messages.shown.size(), 2u) << "a new failure after lines went through is told again";
    tool.Detach();
}

TEST_F(UsageLogTest, NothingIsLoggedWhileOutputIsOff)
{
    openWard();
    CoLogTool tool;
    tool.SetOwner(service.get());
    tool.output = 0;
    tool.Attach();
    service->Notify(SEV_STAFFADD, SES_BEGIN);
    service->Notify(SEV_STAFFADD, SES_END);
    EXPECT_FALSE(QFileInfo::exists(monthFile()));
    // Read at each event: the change takes effect without attaching the tool again.
    tool.output = 1;
    service->Notify(SEV_STAFFREMOVE, SES_BEGIN);
    // One line, so the two events announced while output was off were dropped and not kept for
    // later.
    EXPECT_EQ(logLines(monthFile()).size(), 1);
    tool.Detach();
}

TEST_F(UsageLogTest, ALineForEveryEventAndStageVetoedOnesToo)
{
    Vetoer vetoer;
    service->AddListener(&vetoer, 0);
    CoLogTool tool;
    tool.SetOwner(service.get());
    ASSERT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("/Log")));
    tool.Attach();
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("/Log"))) << "attaching makes no folder";

    // Opening the ward adds no line here; the expected list starts with the save.
    openWard();
    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0));
    // The veto makes Notify answer 0, but the begin line has to be in the log all the same.
    EXPECT_EQ(service->Notify(SEV_STAFFADD, SES_BEGIN), 0) << "the other listener vetoes";
    service->Notify(SEV_STAFFADD, SES_CANCEL);
    tool.Detach();
    service->Notify(SEV_STAFFREMOVE, SES_BEGIN);

    const QStringList lines = logLines(monthFile());
    QStringList events;
    // Kind and stage take two places each, a space or digit and then a digit. The raw string needs
    // its own delimiter because the pattern contains a closing bracket followed by a quote, which
    // would end a plain one.
    const QRegularExpression shape(QString::fromUtf8(R"re(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,([ \d]\d),([ \d]\d),"(.*)","(.*)"$)re"));
    for (const QString& line : lines) {
        const auto m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(3), usagelog::computerName());
        EXPECT_EQ(m.captured(4), usagelog::userName());
        // Keeps the padding, so a save's end reads as 1/ 2 with a space before each number.
        events << m.captured(1) + u'/' + m.captured(2);
    }
    // The save's begin and end in that order, the vetoed staff addition and its cancel;
    // nothing after the tool was detached.
    const QStringList want{QStringLiteral(" 1/ 1"), QStringLiteral(" 1/ 2"), QStringLiteral("22/ 1"),
                           QStringLiteral("22/ 7")};
    EXPECT_EQ(events, want);
    EXPECT_FALSE(usagelog::userName().isEmpty());
}

// The log folder is made by the first line once a ward is open; the lines of events before that
// are held and written first, in order. A folder where no ward opens, such as one holding only an
// empty common folder, gets no log folder.
TEST_F(UsageLogTest, TheLogFolderIsMadeByTheFirstLineOnceAWardIsOpen)
{
    const QString logFolder = dataFolder + QStringLiteral("/Log");
    CoLogTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    // True although nothing is written yet: a held line is no failure, and no message is shown for
    // it.
    EXPECT_TRUE(tool.Log(SEV_OPEN, SES_BEGIN, QDateTime::currentDateTime()));
    EXPECT_FALSE(QFileInfo::exists(logFolder)) << "no ward open yet";
    openWard();
    EXPECT_TRUE(tool.Log(SEV_OPEN, SES_END, QDateTime::currentDateTime()));
    tool.Detach();
    const QStringList lines = logLines(monthFile());
    // The held line and the one that released it. Both carry kind 2, so the stage, 1 before 2,
    // shows that the order was kept.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(", 2, 1,"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(", 2, 2,"))) << lines[1].toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

// Skips the copying of the sample ward, so there is no ward to open.
class EmptyCommonFolderTest : public vtest::ServiceTest
{
};

TEST_F(EmptyCommonFolderTest, AFolderWhereNoWardOpensGetsNoLogFolderNorLockFile)
{
    ASSERT_TRUE(service->SetDataFolder(dataFolder));
    CoLogTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    EXPECT_TRUE(tool.Log(SEV_OPEN, SES_BEGIN, QDateTime::currentDateTime()));
    // Answers 0, as there is no such ward. The line logged before is therefore still held when the
    // tool is detached, and is given up without making a folder for it.
    EXPECT_EQ(service->OpenWard(2, CoDate::Today().Pack(), QString(), 0), 0);
    tool.Detach();
    // Hidden entries are listed too, or a lock file whose name starts with a dot would go unseen.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("common")});
    EXPECT_EQ(QDir(dataFolder + QStringLiteral("/common"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "not even a lock file";
}

TEST_F(UsageLogTest, FourProcessesLoggingAtOnceLoseNoLine)
{
    constexpr int kProcesses = 4, kLines = 150;
    // Made before the first writer starts, so the processes compete for the file only and not for
    // making its folder.
    QDir(dataFolder).mkdir(QStringLiteral("Log"));
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int p = 0; p < kProcesses; ++p) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QStringLiteral(VANTOR_LOG_WRITER),
                              {dataFolder, QStringLiteral("P%1").arg(p), QString::number(kLines)});
    }
    // Waited for only after all of them have been started; waiting inside the first loop would run
    // them one after the other.
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(60000));
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        EXPECT_EQ(w->readAllStandardOutput().trimmed(), "0");
    }
    // The month may have turned while they wrote.
    QStringList lines;
    for (const QString& file : QDir(dataFolder + QStringLiteral("/Log")).entryList(QDir::Files))
        lines += logLines(dataFolder + QStringLiteral("/Log/") + file);
    // 4 x 150 = 600 lines in total. Together with the 600 different keys below, this rules out a
    // lost line and one written twice.
    ASSERT_EQ(lines.size(), kProcesses * kLines);
    std::set<QString> seen;
    // The stage field carries a number here that differs from line to line of one process. It is
    // padded to two places and takes three from 100 on, hence two or three characters.
    const QRegularExpression shape(QString::fromUtf8(R"re(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d, 1,([ \d]{2,3}),"(P\d)",".*"$)re"));
    for (const QString& line : lines) {
        const auto m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << "a whole line: " << line.toStdString();
        // The key is the process and its number, such as P2#17; trimming takes off the padding.
        seen.insert(m.captured(2) + u'#' + m.captured(1).trimmed());
    }
    EXPECT_EQ(seen.size(), size_t(kProcesses * kLines)) << "every line once";
}

} // namespace usagelogtest
