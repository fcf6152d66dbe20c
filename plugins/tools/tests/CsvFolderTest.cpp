// The CSV tool's output folder as the ward's settings name it, which any member of the data folder
// may write: a folder inside the data folder is taken as they say, one outside it only once the
// exporting user confirmed it for the ward, in the user's own settings.
#include "core/interfaces/CoDataFiles.h"
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/tests/ToolFixture.h"
#include "testing/OtherUser.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace csvfoldertest {

using namespace tooltest;

namespace {

const QString kToolFile = QStringLiteral("ToolTest.xml");

// Every entry below the folder with its bytes (a folder's as empty), and whether it is there.
std::map<QString, QByteArray> contents(const QString& folder)
{
    std::map<QString, QByteArray> out;
    if (!QFileInfo::exists(folder))
        return out;
    out[QStringLiteral(".")] = QByteArray();
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(folder).relativeFilePath(path)] = it.fileInfo().isFile() ? readFile(path) : QByteArray();
    }
    return out;
}

const plat::WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const plat::WCHAR*>(text.utf16());
}

QString refusal(const QString& folder)
{
    return QStringLiteral("出力フォルダがデータフォルダの外にあるため、出力しませんでした。\n") + folder +
           QStringLiteral("\nデータフォルダの外へは、"
                          "CSV出力の設定でそのフォルダを確認したユーザーだけが出力できます。\n");
}

class CsvFolderTest : public SampleWardTest
{
  protected:
    void SetUp() override
    {
        SampleWardTest::SetUp();
        openWard();
        wardFolder = dataFolder + u'/' + service->GetCurrentSection()->GetFolder();
        // The other member reaches the data folder through the folder that holds it.
        ASSERT_TRUE(QFile::setPermissions(outside.path(),
                                          QFile::permissions(outside.path()) | QFileDevice::ExeOther));
        ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder) && vtest::shareWithOtherUser(wardFolder));
        // A folder of the exporting user's own, beside the data folder, holding the ward's CSV.
        mine = outside.filePath(QStringLiteral("mine"));
        ASSERT_TRUE(QDir().mkpath(mine));
        ASSERT_TRUE(QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner));
        const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
        csvName = QStringLiteral("%1年%2月%3日%4.CSV")
                      .arg(begin.Year)
                      .arg(begin.Month, 2, 10, QChar(u'0'))
                      .arg(begin.Day, 2, 10, QChar(u'0'))
                      .arg(service->GetCurrentSection()->GetName());
        QFile own(mine + u'/' + csvName);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("my own CSV");
    }

    // Another member stores the folder in the ward's tool settings, as that member's program does.
    bool storeAsOtherMember(const QString& folder)
    {
        return vtest::asOtherUser([&] {
            CoCsvTool theirs;
            theirs.SetOwner(service.get());
            theirs.enabled = true;
            theirs.folder = folder;
            theirs.SetModified(1);
            return service->SaveObject(wardId, &theirs, DFK_TOOLS, kToolFile, QStringLiteral("Tool")) != 0;
        });
    }

    // This user's program reads the ward's tool settings and saves the ward; the messages shown.
    std::vector<QString> saveAsThisUser(CoCsvTool& tool)
    {
        tool.SetOwner(service.get());
        EXPECT_TRUE(service->LoadObject(wardId, &tool, DFK_TOOLS, kToolFile, QStringLiteral("Tool")));
        tool.Attach();
        messages.shown.clear();
        EXPECT_TRUE(service->SaveWard(QString(), QString(), 1, 0)) << "the roster itself is saved";
        tool.Detach();
        return messages.texts();
    }

    QString wardFolder;
    QString mine;
    QString csvName;
};

} // namespace

TEST_F(CsvFolderTest, AFolderOutsideTheDataFolderFromTheWardsSettingsIsRefusedAndNamed)
{
    const struct
    {
        const char* what;
        QString stored; // as the other member stores it
        QString folder; // where it leads
        bool taken;
    } cases[] = {
        {"a folder of the user's by its whole path", mine, mine, false},
        {"a folder of the user's reached with ..", QStringLiteral("../mine"), mine, false},
        {"a missing folder in one of the user's", mine + QStringLiteral("/new"),
         mine + QStringLiteral("/new"), false},
        {"a folder inside the data folder", QStringLiteral("出力"), dataFolder + QStringLiteral("/出力"),
         true},
        {"a folder inside the data folder by its whole path", dataFolder + QStringLiteral("/出力2"),
         dataFolder + QStringLiteral("/出力2"), true},
    };
    const auto before = contents(mine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(storeAsOtherMember(c.stored));
        CoCsvTool tool;
        const std::vector<QString> shown = saveAsThisUser(tool);
        EXPECT_EQ(tool.OutputFolder(), c.folder);
        EXPECT_EQ(tool.FolderOutside(), !c.taken);
        if (c.taken) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(QFileInfo(c.folder + u'/' + csvName).isFile()) << tool.status.toStdString();
        } else {
            EXPECT_EQ(shown, std::vector<QString>{
                                 QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n") +
                                 refusal(c.folder)});
        }
        EXPECT_EQ(contents(mine), before) << "the user's own folder is left as it was";
    }
}

TEST_F(CsvFolderTest, AFolderOutsideIsTakenOnceThisUserConfirmedItForTheWard)
{
    ASSERT_TRUE(storeAsOtherMember(mine));
    CoCsvTool tool;
    ASSERT_EQ(saveAsThisUser(tool).size(), 1u);
    EXPECT_FALSE(tool.FolderConfirmed());
    ASSERT_TRUE(tool.ConfirmFolder());
    EXPECT_TRUE(tool.FolderConfirmed());
    EXPECT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();
    EXPECT_NE(readFile(mine + u'/' + csvName), QByteArray("my own CSV")) << "the user chose the folder";

    // The ward's settings still name the folder as they did, for every member's program.
    const QString text = fromUtf16Le(readFile(wardFolder + u'/' + kToolFile));
    const qsizetype from = text.indexOf(u'>', text.indexOf(QStringLiteral("出力フォルダ"))) + 1;
    EXPECT_EQ(text.mid(from, text.indexOf(u'<', from) - from), mine);

    // Another folder stored later is not the one confirmed, and without a ward nothing is.
    const QString other = outside.filePath(QStringLiteral("other"));
    ASSERT_TRUE(storeAsOtherMember(other));
    EXPECT_EQ(saveAsThisUser(tool).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(other));
    CoCsvTool elsewhere;
    elsewhere.SetOwner(service.get());
    elsewhere.folder = mine;
    EXPECT_TRUE(elsewhere.FolderConfirmed());
    service->CloseWard();
    EXPECT_FALSE(elsewhere.FolderConfirmed()) << "no ward, no confirmation";
}

// A tool that was never given its default folder says that, and only that.
TEST_F(CsvFolderTest, AToolWithoutAFolderSaysSo)
{
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.enabled = true;
    EXPECT_FALSE(tool.Export());
    EXPECT_EQ(tool.status,
              QStringLiteral("出力フォルダが指定されていません。\n出力先の設定を確認してください。\n"));
}

// The group's share holds the data folder and the folder the ward's CSV files are collected in,
// which this user confirmed before any save made it. Another member then puts a link to a private
// folder of the user's in its place, another folder, or nothing: the saves write nowhere and say
// why, naming the folder, the user's files and what was planted stay as they were, and the folder
// confirmed, put back, takes the files again; the user asked again may take another folder.
TEST_F(CsvFolderTest, AConfirmedFolderIsWrittenOnlyWhileItsPathLeadsToTheFolderConfirmed)
{
    QTemporaryDir home; // the user's own, which nobody else may enter
    ASSERT_TRUE(home.isValid());
    {
        QFile own(home.filePath(csvName));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("my own CSV");
    }
    const QString folder = outside.filePath(QStringLiteral("export"));
    const QString aside = folder + QStringLiteral(".moved"); // where the other member moves it
    ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
    ASSERT_TRUE(storeAsOtherMember(QStringLiteral("../export")));
    CoCsvTool tool;
    ASSERT_EQ(saveAsThisUser(tool).size(), 1u) << "not confirmed yet";
    ASSERT_EQ(tool.OutputFolder(), folder);
    ASSERT_TRUE(tool.ConfirmFolder());
    const auto homeBefore = contents(home.path());

    // Before the first save made the folder, a link there is all that could lead elsewhere.
    const QString saved = QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n");
    const QString linked =
        QStringLiteral("「%1」はリンクのため、使用できません。\n"
                       "リンクは、ほかのユーザーが書き換えられないフォルダにあるものだけをたどります。\n"
                       "出力先の設定を確認してください。\n")
            .arg(folder);
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(home.path(), folder));
    EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{saved + linked});
    EXPECT_EQ(contents(home.path()), homeBefore) << "the user's own files are left as they were";
    QString why;
    EXPECT_FALSE(tool.ConfirmFolder(&why)) << "nor is it confirmed again";
    EXPECT_EQ(why + QStringLiteral("\n出力先の設定を確認してください。\n"), linked);
    ASSERT_EQ(::unlink(QFile::encodeName(folder).constData()), 0);
    ASSERT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();
    ASSERT_TRUE(QFileInfo(folder + u'/' + csvName).isFile()) << "the first save makes the folder";

    const QString changed =
        QStringLiteral("出力フォルダが、CSV出力の設定で確認したときのフォルダではなくなったため、"
                       "出力しませんでした。\n"
                       "（名前が変えられたか、削除されたか、別のフォルダに置き換えられました）\n%1\n"
                       "CSV出力の設定でOKを押し、このフォルダに出力するかどうか確認し直してください。\n")
            .arg(folder);
    const struct
    {
        const char* what;
        std::function<bool()> plant; // by the other member, once the folder is moved aside
        CoCsvTool::Choice choice;
        QString status;
    } cases[] = {
        {"a link to the user's private folder",
         [&] { return vtest::plantLinkAsOtherUser(home.path(), folder); }, CoCsvTool::Choice::Refused,
         linked},
        {"another folder", [&] { return vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder); },
         CoCsvTool::Choice::Changed, changed},
        {"nothing",
         [&] { return vtest::plantAsOtherUser(folder, [](int, const QByteArray&) { return true; }); },
         CoCsvTool::Choice::Changed, changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        const vtest::Entry planted = vtest::entryAt(folder);
        const auto plantedContents = contents(folder);
        EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{saved + c.status});
        EXPECT_EQ(tool.FolderChoice(), c.choice);
        EXPECT_EQ(contents(home.path()), homeBefore) << "the user's own files are left as they were";
        EXPECT_EQ(vtest::entryAt(folder), planted) << "what was planted stands as it was";
        EXPECT_EQ(contents(folder), plantedContents);

        // The folder confirmed, put back in its place, is written again.
        if (planted.type != 0) {
            ASSERT_EQ(::remove(QFile::encodeName(folder).constData()), 0);
        }
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(folder).constData()), 0);
        EXPECT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();
    }

    // Asked again, the user takes the folder now at the path, and from then on only that one.
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder));
    ASSERT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Changed);
    ASSERT_TRUE(tool.ConfirmFolder());
    EXPECT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();
    EXPECT_TRUE(QFileInfo(folder + u'/' + csvName).isFile());
    ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(folder + "2").constData()),
              0);
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(folder).constData()), 0);
    EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{saved + changed});

    // A damaged identity in the user's settings names no folder: the user is asked again.
    ASSERT_TRUE(tool.ConfirmFolder());
    ASSERT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Confirmed);
    const QString key = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力\\%1\\フォルダ識別").arg(wardId);
    const QString damaged = QStringLiteral("壊れた値");
    plat::HKEY handle = nullptr;
    ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, plat::KEY_SET_VALUE, &handle),
              plat::ERROR_SUCCESS);
    EXPECT_EQ(plat::RegSetValueEx(handle, wide(QDir::cleanPath(dataFolder)), 0, plat::REG_SZ,
                                  reinterpret_cast<const plat::BYTE*>(damaged.utf16()),
                                  plat::DWORD((damaged.size() + 1) * 2)),
              plat::ERROR_SUCCESS);
    plat::RegCloseKey(handle);
    EXPECT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Changed);
    EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{saved + changed});
}

} // namespace csvfoldertest
