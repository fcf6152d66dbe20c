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
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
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

using plat::detail::SettingsKey;
using plat::detail::SettingsValue;

const QString kSaved = QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n");

QString changedStatus(const QString& folder)
{
    return QStringLiteral("出力フォルダが、CSV出力の設定で確認したときのフォルダではなくなったため、"
                          "出力しませんでした。\n"
                          "（名前が変えられたか、削除されたか、別のフォルダに置き換えられました）\n%1\n"
                          "CSV出力の設定でOKを押し、このフォルダに出力するかどうか確認し直してください。\n")
        .arg(folder);
}

// The export's refusal of a folder outside while others may write the user's settings: why, then
// what the user may do.
QString untrustedStatus(const QString& folder, const QString& why, bool folderAtFault)
{
    return QStringLiteral("出力フォルダがデータフォルダの外にあるため、出力しませんでした。\n%1\n%2\n")
               .arg(folder, why) +
           (folderAtFault
                ? QStringLiteral("設定ファイルのあるフォルダをほかのユーザーが書き込めないようにするまで、"
                                 "データフォルダの外には出力できません。\n")
                : QStringLiteral(
                      "CSV出力の設定でOKを押し、このフォルダに出力するかどうか確認し直してください。\n"));
}

QString identityOf(const QString& folder)
{
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

SettingsValue textValue(const QString& name, const QString& text)
{
    return {name, plat::REG_SZ,
            QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2)};
}

// The key at the path below the root, made when missing.
SettingsKey& keyAt(SettingsKey& root, const QStringList& path)
{
    SettingsKey* key = &root;
    for (const QString& name : path) {
        if (!key->key(name))
            key->keys.push_back(SettingsKey{name, {}, {}});
        key = key->key(name);
    }
    return *key;
}

void putValue(SettingsKey& key, const SettingsValue& value)
{
    if (SettingsValue* old = key.value(value.name))
        *old = value;
    else
        key.values.push_back(value);
}

// The settings tree as the file holds it.
SettingsKey settingsIn(const QString& path)
{
    auto parsed = plat::detail::parseSettings(readFile(path));
    EXPECT_TRUE(std::holds_alternative<SettingsKey>(parsed)) << path.toStdString();
    auto* tree = std::get_if<SettingsKey>(&parsed);
    return tree ? *tree : SettingsKey{};
}

// Writes the bytes over the file at path in place, as one who may write it but not its folder does.
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return fd >= 0 && ::close(fd) == 0 && written;
}

QString userName(uid_t uid)
{
    const struct passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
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

    // The key of this user's settings that keeps the ward's confirmed folders.
    QStringList confirmedKey() const
    {
        return {QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software"),
                QStringLiteral("Halvenar"),          QStringLiteral("Mesk5"),
                QStringLiteral("CSV出力"),           QString::number(wardId)};
    }

    // The ward's confirmation of `folder` in the tree, with the identity value given (none: nullopt).
    void confirmIn(SettingsKey& root, const QString& folder, const std::optional<SettingsValue>& identity)
    {
        const QString name = QDir::cleanPath(dataFolder);
        SettingsKey& ward = keyAt(root, confirmedKey());
        putValue(ward, textValue(name, folder));
        SettingsKey& identities = keyAt(ward, {QStringLiteral("フォルダ識別")});
        std::erase_if(identities.values, [&](const SettingsValue& v) { return v.name == name; });
        if (identity)
            identities.values.push_back(SettingsValue{name, identity->type, identity->data});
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

// An identity kept with the user's confirmation that is not the text the tool keeps names no
// folder, whatever its type: the folder a member put at the path is not written in, and the user
// is asked again, even once the folder confirmed is put back.
TEST_F(CsvFolderTest, AnIdentityOfAnotherTypeNamesNoFolder)
{
    const QString folder = outside.filePath(QStringLiteral("export"));
    const QString aside = folder + QStringLiteral(".moved");
    ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(storeAsOtherMember(QStringLiteral("../export")));
    CoCsvTool tool;
    ASSERT_EQ(saveAsThisUser(tool).size(), 1u) << "not confirmed yet";
    const QString identity = identityOf(folder);
    const QByteArray text(reinterpret_cast<const char*>(identity.utf16()), (identity.size() + 1) * 2);
    const struct
    {
        const char* what;
        plat::DWORD type;
        QByteArray data;
    } cases[] = {
        {"a number", plat::REG_DWORD, QByteArray("\x2a\0\0\0", 4)},
        {"the text's bytes", plat::REG_BINARY, text},
        {"a text to expand", plat::REG_EXPAND_SZ, text},
    };
    const QString key = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力\\%1\\フォルダ識別").arg(wardId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tool.ConfirmFolder());
        ASSERT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Confirmed);
        plat::HKEY handle = nullptr;
        ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, plat::KEY_SET_VALUE, &handle),
                  plat::ERROR_SUCCESS);
        EXPECT_EQ(plat::RegSetValueEx(handle, wide(QDir::cleanPath(dataFolder)), 0, c.type,
                                      reinterpret_cast<const plat::BYTE*>(c.data.constData()),
                                      plat::DWORD(c.data.size())),
                  plat::ERROR_SUCCESS);
        plat::RegCloseKey(handle);

        ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder));
        const vtest::Entry planted = vtest::entryAt(folder);
        EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{kSaved + changedStatus(folder)});
        EXPECT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Changed);
        EXPECT_EQ(vtest::entryAt(folder), planted);
        EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is written in the member's folder";

        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(folder).constData()), 0);
        EXPECT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Changed) << "asked again";
    }
}

// A confirmation the user's settings keep without an identity, as one made before identities were
// kept (only the user may write these settings), takes the folder the path leads to at the first
// export and from then on only that one.
TEST_F(CsvFolderTest, AConfirmationFromBeforeIdentitiesWereKeptTakesTheFolderOfItsFirstExport)
{
    const QString folder = outside.filePath(QStringLiteral("export"));
    ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(storeAsOtherMember(QStringLiteral("../export")));
    CoCsvTool tool;
    ASSERT_EQ(saveAsThisUser(tool).size(), 1u) << "not confirmed yet";
    ASSERT_TRUE(tool.ConfirmFolder());
    const QString key = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力\\%1\\フォルダ識別").arg(wardId);
    plat::HKEY handle = nullptr;
    ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, plat::KEY_SET_VALUE, &handle),
              plat::ERROR_SUCCESS);
    EXPECT_EQ(plat::RegDeleteValue(handle, wide(QDir::cleanPath(dataFolder))), plat::ERROR_SUCCESS);
    plat::RegCloseKey(handle);
    EXPECT_EQ(tool.FolderChoice(), CoCsvTool::Choice::Confirmed);

    EXPECT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();
    EXPECT_TRUE(QFileInfo(folder + u'/' + csvName).isFile());
    const auto kept = plat::readUserKey(wide(key));
    ASSERT_TRUE(kept);
    const SettingsValue* identity = kept->key.value(QDir::cleanPath(dataFolder));
    ASSERT_TRUE(identity);
    EXPECT_EQ(*identity, textValue(identity->name, identityOf(folder))) << "the folder written in is kept";
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder));
    EXPECT_EQ(saveAsThisUser(tool), std::vector<QString>{kSaved + changedStatus(folder)});
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A member who may write the user's settings file, or put another in its place, confirms for the
// user a private folder of the user's (or takes away the identity of the folder the user
// confirmed and puts a folder of their own at its path): no save writes there, each says why, and
// the user's files stay as they were.
TEST_F(CsvFolderTest, AConfirmationIsTakenOnlyFromSettingsNobodyElseMayWrite)
{
    QTemporaryDir home; // the user's own, which nobody else may enter
    ASSERT_TRUE(home.isValid());
    {
        QFile own(home.filePath(csvName));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("my own CSV");
    }
    const auto homeBefore = contents(home.path());
    const QString folder = outside.filePath(QStringLiteral("export"));
    ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
    const auto chmodded = [](mode_t mode, uid_t owner = uid_t(-1), gid_t group = gid_t(-1)) {
        return [=](const QString& path) {
            const QByteArray file = QFile::encodeName(path);
            return ::chown(file.constData(), owner, group) == 0 && ::chmod(file.constData(), mode) == 0;
        };
    };
    const auto confirmHome = [&](SettingsKey& root) {
        confirmIn(root, home.path(), textValue(QString(), identityOf(home.path())));
    };
    const auto takeIdentity = [&](SettingsKey& root) { confirmIn(root, folder, std::nullopt); };
    enum Fault { File, Owner, Folder, Carried };
    const struct
    {
        const char* what;
        bool asSuperuser;                                  // what only the superuser may plant
        std::function<bool(const QString& settings)> open; // the settings left open to others
        std::function<void(SettingsKey& root)> edit;       // what the member writes in them
        bool home;                                         // the ward's settings name the user's folder
        Fault fault;
        Fault afterChange; // once the user's program wrote a setting of its own
    } cases[] = {
        {"a file of the group's share", true, chmodded(0664, uid_t(-1), vtest::kOtherGroup), confirmHome,
         true, File, File},
        {"a file everybody may write", false, chmodded(0666), confirmHome, true, File, File},
        {"the identity taken away, a member's folder at the path", true,
         chmodded(0664, uid_t(-1), vtest::kOtherGroup), takeIdentity, false, File, File},
        {"another user's file", true, chmodded(0644, vtest::kOtherUser, vtest::kOtherGroup), confirmHome,
         true, Owner, Carried},
        {"a member's file in a folder of the group's share", true, nullptr, confirmHome, true, Folder,
         Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asSuperuser && ::geteuid() != 0)
            continue; // nobody else can be made the file's owner or group
        QTemporaryDir settingsFolder;
        ASSERT_TRUE(settingsFolder.isValid());
        ASSERT_TRUE(QFile::setPermissions(settingsFolder.path(), QFile::permissions(settingsFolder.path()) |
                                                                     QFileDevice::ReadOther |
                                                                     QFileDevice::ExeOther));
        const QString settingsFile = settingsFolder.filePath(QStringLiteral("Registry.json"));
        qputenv("DORVANE_REGISTRY", QFile::encodeName(settingsFile));

        // The user confirmed the group's export folder, and a save wrote in it.
        ASSERT_TRUE(storeAsOtherMember(QStringLiteral("../export")));
        CoCsvTool tool;
        ASSERT_EQ(saveAsThisUser(tool).size(), 1u) << "not confirmed yet";
        ASSERT_TRUE(tool.ConfirmFolder());
        ASSERT_TRUE(saveAsThisUser(tool).empty()) << tool.status.toStdString();

        SettingsKey tree = settingsIn(settingsFile);
        c.edit(tree);
        const QByteArray theirs = plat::detail::serializeSettings(tree);
        if (c.fault == Folder) {
            ASSERT_TRUE(vtest::shareWithOtherUser(settingsFolder.path()));
            ASSERT_TRUE(vtest::plantAsOtherUser(settingsFile, [&](int dir, const QByteArray& name) {
                const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                const bool written =
                    fd >= 0 && ::write(fd, theirs.constData(), std::size_t(theirs.size())) == theirs.size();
                return fd >= 0 && ::close(fd) == 0 && written;
            }));
        } else {
            ASSERT_TRUE(c.open(settingsFile));
            ASSERT_TRUE(vtest::asOtherUser([&] { return writeInPlace(settingsFile, theirs); }));
        }
        if (c.home) {
            ASSERT_TRUE(storeAsOtherMember(home.path()));
        } else {
            ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder));
            ASSERT_TRUE(QDir().rmdir(folder + QStringLiteral(".moved")) ||
                        QDir(folder + QStringLiteral(".moved")).removeRecursively());
        }
        const vtest::Entry planted = vtest::entryAt(folder);
        const auto plantedContents = contents(folder);
        const QString named = c.home ? home.path() : folder;
        const QString file = QFileInfo(settingsFile).canonicalFilePath();
        const auto refused = [&](Fault fault) {
            const QString why =
                fault == File ? QStringLiteral("設定ファイル「%1」はほかのユーザーも書き込めるため").arg(file)
                : fault == Owner ? QStringLiteral("設定ファイル「%1」はほかのユーザー（%2）のファイルのため")
                                       .arg(file, userName(vtest::kOtherUser))
                : fault == Carried
                    ? QStringLiteral("設定ファイル「%1」には、"
                                     "ほかのユーザーも書き込めたときの設定が引き継がれているため")
                          .arg(file)
                    : QStringLiteral(
                          "設定ファイル「%1」のあるフォルダ「%2」にはほかのユーザーも書き込めるため")
                          .arg(QFileInfo(settingsFile).absoluteFilePath(),
                               QFileInfo(settingsFile).absolutePath());
            return std::vector<QString>{
                kSaved +
                untrustedStatus(named,
                                why + QStringLiteral("、そこに記録された出力フォルダの確認は使えません。"),
                                fault == Folder)};
        };
        for (const Fault fault : {c.fault, c.afterChange}) {
            CoCsvTool again;
            EXPECT_EQ(saveAsThisUser(again), refused(fault));
            EXPECT_EQ(again.FolderChoice(),
                      fault == Folder ? CoCsvTool::Choice::Refused : CoCsvTool::Choice::Untrusted);
            EXPECT_EQ(contents(home.path()), homeBefore) << "the user's own files are left as they were";
            EXPECT_EQ(vtest::entryAt(folder), planted);
            EXPECT_EQ(contents(folder), plantedContents) << "nothing is written in the member's folder";

            // The user's program then keeps a setting of its own, in a file of its own where it may
            // make one: what the other user wrote is still not taken for the user's.
            plat::HKEY app = nullptr;
            ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER,
                                           wide(QStringLiteral("Software\\Halvenar\\Mesk5")), 0, nullptr, 0,
                                           plat::KEY_ALL_ACCESS, nullptr, &app, nullptr),
                      plat::ERROR_SUCCESS);
            const plat::DWORD section = 1;
            EXPECT_EQ(plat::RegSetValueEx(app, u"OpenSection", 0, plat::REG_DWORD,
                                          reinterpret_cast<const plat::BYTE*>(&section), 4),
                      plat::ERROR_SUCCESS);
            plat::RegCloseKey(app);
        }

        if (!c.home) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(QDir().mkdir(folder));
        }
    }
}

} // namespace csvfoldertest
