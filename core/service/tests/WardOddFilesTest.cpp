// What another user of a shared data folder may put, other than a link, where the program expects
// a file or a folder of a ward: a FIFO, socket or device node, a folder in a file's place, a file
// in a folder's. The program neither enters nor opens it (a FIFO would never answer), leaves it
// as it stands, and tells the user what stands where.
#include "core/model/CoDuty.h"
#include "core/service/SettingsDialogs.h"
#include "core/service/tests/WardFixture.h"
#include "platform/system/File.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardoddfilestest {

namespace {

using vtest::Odd;
using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

QString notAFile(const QString& path)
{
    return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(path);
}

QString notAFolder(const QString& path)
{
    return QStringLiteral("「%1」はフォルダではないため、使用できません。").arg(path);
}

class WardOddFilesTest : public vtest::NurseWardTest
{
  protected:
    void SetUp() override
    {
        NurseWardTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openSaveAndShareWard(true));
        messages.shown.clear();
    }

    // Takes away what was planted at path and puts back what stood there before.
    static void restore(const QString& path)
    {
        const QByteArray native = path.toLocal8Bit();
        if (::rmdir(native.constData()) != 0)
            ::unlink(native.constData());
        ::rename((native + ".moved").constData(), native.constData());
    }
};

} // namespace

// Each odd thing at each place of a ward: the action that meets it says what stands there and
// names it, and it stands there as it was.
TEST_F(WardOddFilesTest, WhatIsNeitherAFileNorAFolderWhereOneBelongsIsNamedAndLeftAlone)
{
    const QString wardFolder = wardPath(QString()).chopped(1);
    const QString lock = wardPath("Vantor.LCK");
    const QString roster = wardPath("20040201.xml");
    const QString temp = wardPath("Temp");
    const QString wardBitmaps = wardPath("Bitmaps");
    const QString commonBitmaps = dataFolder + "/common/Bitmaps";
    ASSERT_TRUE(QFileInfo(roster).isFile()) << "the ward's main roster";
    ASSERT_TRUE(QFileInfo(wardBitmaps).isDir());
    ASSERT_TRUE(QFileInfo(commonBitmaps).isDir());

    const auto saveDuties = [&](BOOL common) {
        EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
        CoDuties* duties = nullptr;
        EXPECT_EQ(service->GetDuties(&duties, common), 1);
        messages.shown.clear();
        EXPECT_EQ(service->SaveDuties(common, duties), 1) << "the duties themselves are saved";
    };
    struct Place
    {
        const char* what;
        QString path;
        std::vector<Odd> odds;
        std::function<void()> act; // what meets the odd thing, and what it answers
        QStringList told;          // the messages it shows
    };
    const std::vector<Place> places = {
        {"the ward's lock file",
         lock,
         {Odd::Fifo, Odd::Folder, Odd::Socket, Odd::Device},
         [&] { EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 0) << "the ward stays shut"; },
         {notAFile(lock) + u'\n' + wardFolder}},
        {"the ward's main roster",
         roster,
         {Odd::Fifo, Odd::Folder, Odd::Socket, Odd::Device},
         [&] { EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 0); },
         {notAFile(roster)}},
        {"the ward's Temp folder, at the open",
         temp,
         {Odd::Fifo, Odd::File, Odd::Socket, Odd::Device},
         [&] { EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1); },
         {notAFolder(temp)}},
        {"the ward's Temp folder, at a temporary save",
         temp,
         {Odd::Fifo, Odd::File, Odd::Socket, Odd::Device},
         [&] {
             EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
             messages.shown.clear();
             EXPECT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("案"), 1, 0),
                       0);
         },
         {notAFolder(temp) + u'\n' + temp + "/20040201_1.xml"}},
        {"the ward's Bitmaps folder",
         wardBitmaps,
         {Odd::Fifo, Odd::File, Odd::Socket, Odd::Device},
         [&] { saveDuties(0); },
         {notAFolder(wardBitmaps)}},
        {"the common Bitmaps folder",
         commonBitmaps,
         {Odd::Fifo, Odd::File, Odd::Socket, Odd::Device},
         [&] { saveDuties(1); },
         {notAFolder(commonBitmaps)}},
    };
    for (const Place& place : places) {
        for (const Odd odd : place.odds) {
            SCOPED_TRACE(std::string(place.what) + ": " + vtest::oddName(odd));
            if (odd == Odd::Device && geteuid() != 0) {
                // Only the superuser makes a device node.
                continue;
            }
            ASSERT_TRUE(vtest::plantOddAsOtherUser(odd, place.path));
            const vtest::Entry planted = vtest::entryAt(place.path);
            messages.shown.clear();
            place.act();
            EXPECT_EQ(messages.texts(), std::vector<QString>(place.told.begin(), place.told.end()));
            EXPECT_EQ(vtest::entryAt(place.path), planted) << "what was planted stands as it was";
            service->CloseWard();
            restore(place.path);
        }
    }
}

// The list of wards is read at the start, by 開く and by the wards' dialog. Whatever another user
// put at its name instead of a file is named by each of them, never opened, and left as it stands.
TEST_F(WardOddFilesTest, WhatStandsInPlaceOfTheWardListIsNamedWhereverTheListIsRead)
{
    const QString list = dataFolder + "/common/Sections.xml";
    int dialogsShown = 0;
    const auto shown = [&](svc::SettingsDialogData&) {
        ++dialogsShown;
        return plat::INT_PTR(plat::IDCANCEL);
    };
    const svc::SettingsDialogOverride openDialog(SDK_OPEN, shown);
    const svc::SettingsDialogOverride wardsDialog(SDK_SECTIONS, shown);
    // Each odd thing, and a link to the list itself moved aside.
    struct Planted
    {
        std::string what;
        std::function<bool()> plant;
        QString refused; // what the refusal says
    };
    std::vector<Planted> planted;
    for (const Odd odd : {Odd::Fifo, Odd::Folder, Odd::Socket, Odd::Device}) {
        // Only the superuser makes a device node.
        if (odd != Odd::Device || geteuid() == 0)
            planted.push_back({vtest::oddName(odd),
                               [&, odd] { return vtest::plantOddAsOtherUser(odd, list); }, notAFile(list)});
    }
    planted.push_back({"link", [&] { return vtest::plantLinkAsOtherUser(list + ".moved", list); },
                       QStringLiteral("「%1」はリンクのため、使用できません。").arg(list)});
    const struct
    {
        const char* what;
        std::function<BOOL()> read; // what it answers, refused
    } readers[] = {
        {"the ward opened at the start or chosen in 開く",
         [&] { return service->OpenWard(ward, kFeb2004, QString(), 0); }},
        {"開く", [&] { return service->RunSettingsDialog(nullptr, SDK_OPEN, 0, 0, 0); }},
        {"the wards' dialog", [&] { return service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0); }},
    };
    for (const auto& reader : readers) {
        for (const Planted& thing : planted) {
            SCOPED_TRACE(std::string(reader.what) + ": " + thing.what);
            ASSERT_TRUE(thing.plant());
            const vtest::Entry stands = vtest::entryAt(list);
            messages.shown.clear();
            dialogsShown = 0;
            EXPECT_EQ(reader.read(), 0);
            // The refusal alone: it names the list, and no line of a read that failed follows.
            EXPECT_EQ(messages.texts(), std::vector<QString>{thing.refused});
            EXPECT_EQ(dialogsShown, 0) << "no list of wards to show";
            EXPECT_EQ(service->IsWardOpen(), 0);
            EXPECT_EQ(vtest::entryAt(list), stands) << "what was planted stands as it was";
            restore(list);
        }
    }
    // The list back in its place is read as before.
    messages.shown.clear();
    EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().front().toStdString();
}

// Each duty's picture is written into the Bitmaps folder at every save of the duties. One that
// cannot be written, for another user's odd thing at its name or a folder the user may not write,
// is told once per cause, naming it; a Bitmaps folder that cannot be made or opened is named with
// its cause. The duties stay saved and every other picture is written.
TEST_F(WardOddFilesTest, APictureThatCannotBeWrittenIsToldOncePerCause)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    CoDuties* common = nullptr;
    ASSERT_EQ(service->GetDuties(&common, 1), 1);
    for (const QString& name : {QStringLiteral("日勤"), QStringLiteral("夜勤")}) {
        CoItem* item = nullptr;
        ASSERT_EQ(common->AddNew(&item), 1);
        static_cast<CoDuty*>(item)->SetName(name);
    }
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    // The ward's list takes the new duties when the ward opens again.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // The other user reaches the data folder's own folder, as every member of a share does.
    ASSERT_EQ(::chmod(outside.path().toLocal8Bit().constData(), 0711), 0);

    const auto deniedAfter = [](const QString& first, int more) {
        return QStringLiteral("勤務の画像「%1」ほか%2件を書き込めませんでした。\nアクセスが拒否されました。")
            .arg(first, QString::number(more));
    };
    const auto folderDenied = [](const QString& folder, const char* failed) {
        return QStringLiteral(
                   "勤務の画像を書き込めませんでした。\nフォルダ「%1」を%2。\nアクセスが拒否されました。")
            .arg(folder, QString::fromUtf8(failed));
    };
    for (const BOOL isCommon : {BOOL(0), BOOL(1)}) {
        CoDuties* duties = nullptr;
        ASSERT_EQ(service->GetDuties(&duties, isCommon), 1);
        ASSERT_EQ(duties->GetCount(), 3) << "the blank duty and the two added";
        const QString holder = isCommon ? dataFolder + "/common" : wardPath(QString()).chopped(1);
        const QString bitmaps = holder + "/Bitmaps";
        QStringList pictures;
        for (int i = 0; i < duties->GetCount(); ++i)
            pictures << bitmaps + QStringLiteral("/DUTY%1.bmp").arg(duties->GetItem(i)->GetID());
        const QString odd = pictures[2];
        ASSERT_TRUE(vtest::shareWithOtherUser(bitmaps));
        struct Case
        {
            std::string what;
            std::optional<Odd> planted; // at the last duty's picture
            QString limited;            // a folder the user is given less than the share's rights to
            mode_t mode;                // what is left of them
            bool noBitmaps;             // the Bitmaps folder is not there
            QStringList told;
            QStringList written; // every other picture
        };
        std::vector<Case> cases;
        for (const Odd kind : {Odd::Fifo, Odd::Folder, Odd::Socket, Odd::Device})
            cases.push_back(
                {vtest::oddName(kind),
                 kind,
                 QString(),
                 0,
                 false,
                 {QStringLiteral("勤務の画像「%1」を書き込めませんでした。\n").arg(odd) + notAFile(odd)},
                 pictures.mid(0, 2)});
        cases.push_back({"a Bitmaps folder the user may not write",
                         {},
                         bitmaps,
                         0555,
                         false,
                         {deniedAfter(pictures[0], 2)},
                         {}});
        cases.push_back(
            {"a FIFO in a Bitmaps folder the user may not write",
             Odd::Fifo,
             bitmaps,
             0555,
             false,
             {deniedAfter(pictures[0], 1),
              QStringLiteral("勤務の画像「%1」を書き込めませんでした。\n").arg(odd) + notAFile(odd)},
             {}});
        cases.push_back({"no Bitmaps folder, in a folder the user may not write",
                         {},
                         holder,
                         0555,
                         true,
                         {folderDenied(bitmaps, "作成できませんでした")},
                         {}});
        cases.push_back({"a Bitmaps folder the user may not open",
                         {},
                         bitmaps,
                         0,
                         false,
                         {folderDenied(bitmaps, "開けませんでした")},
                         {}});
        for (const Case& c : cases) {
            SCOPED_TRACE((isCommon ? "common duties, " : "ward duties, ") + c.what);
            if (c.planted == Odd::Device && geteuid() != 0)
                continue;
            for (const QString& picture : pictures)
                QFile::remove(picture);
            if (c.noBitmaps) {
                ASSERT_TRUE(QDir().rmdir(bitmaps));
            }
            if (c.planted) {
                ASSERT_TRUE(vtest::plantOddAsOtherUser(*c.planted, odd));
            }
            const vtest::Entry planted = vtest::entryAt(odd);
            if (!c.limited.isEmpty()) {
                ASSERT_EQ(::chmod(c.limited.toLocal8Bit().constData(), c.mode), 0);
            }
            messages.shown.clear();
            {
                const vtest::FilesAsOtherUser otherUser;
                EXPECT_EQ(service->SaveDuties(isCommon, duties), 1) << "the duties themselves are saved";
            }
            EXPECT_EQ(messages.texts(), std::vector<QString>(c.told.begin(), c.told.end()));
            for (const QString& picture : c.written)
                EXPECT_GT(QFileInfo(picture).size(), 0) << picture.toStdString();
            if (c.planted) {
                EXPECT_EQ(vtest::entryAt(odd), planted) << "what was planted stands as it was";
            }
            if (!c.limited.isEmpty()) {
                ASSERT_TRUE(vtest::shareWithOtherUser(c.limited));
            }
            if (c.noBitmaps) {
                EXPECT_FALSE(QFileInfo::exists(bitmaps)) << "nothing made";
                ASSERT_TRUE(QDir().mkdir(bitmaps) && vtest::shareWithOtherUser(bitmaps));
            }
            restore(odd);
        }
    }
}

// A first save of a roster marks its place with an empty copy beside it. A FIFO another user put
// at the copy's name is never opened, so the save never waits on it for a reader that never comes.
TEST(FirstSaveMark, AFifoAtTheMarksNameIsNeverWaitedOn)
{
    vtest::TempFolder folder;
    const QString roster = folder.filePath(QStringLiteral("20040301.xml"));
    const QByteArray fifo = (roster + ".saving").toLocal8Bit();
    ASSERT_EQ(::mkfifo(fifo.constData(), 0666), 0);
    auto marked = std::async(std::launch::async, [&] { plat::MarkFirstSave(roster); });
    const bool done = marked.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!done) {
        // A reader lets the blocked writer go, so that the test can end.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        marked.wait();
        ::close(reader);
    }
    EXPECT_TRUE(done) << "the mark waited on the FIFO at its name";
    EXPECT_EQ(vtest::entryAt(roster + ".saving").type, mode_t(S_IFIFO));
    EXPECT_FALSE(QFileInfo::exists(roster));
}

} // namespace wardoddfilestest
