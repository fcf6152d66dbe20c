// Folders of a shared data folder that another user of it replaced by a link to a private folder
// of the user whose program runs: the ward's Temp and Bitmaps, the common Bitmaps, the ward's lock
// file. The program never enters the link, leaves the private folder as it was, and names the link.
#include "core/model/CoDuty.h"
#include "core/model/CoSection.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/tests/WardFixture.h"
#include "platform/system/SysError.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <sys/stat.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardfolderlinkstest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

class WardFolderLinksTest : public vtest::NurseWardTest
{
  protected:
    void SetUp() override
    {
        NurseWardTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openSaveAndShareWard(false));
        // The user's own folder, nobody else's: a roster of its own, a copy one of its own saves
        // left, a picture.
        ASSERT_TRUE(QDir().mkpath(privateFolder));
        ASSERT_EQ(::chmod(privateFolder.toLocal8Bit().constData(), 0700), 0);
        put("20040201_1.xml", "my own roster");
        put("notes.txt.saving", "half of my notes");
        put("DUTY1.bmp", "my picture");
        before = privateFiles();
        messages.shown.clear();
    }

    void put(const QString& name, const QByteArray& bytes)
    {
        QFile file(privateFolder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::map<QString, QByteArray> privateFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name :
             QDir(privateFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            files[name] = bytesOf(privateFolder + '/' + name);
        return files;
    }

    static QString linkText(const QString& link)
    {
        return QStringLiteral("「%1」はリンクのため、使用できません。").arg(link);
    }

    QString privateFolder = outside.filePath(QStringLiteral("private"));
    std::map<QString, QByteArray> before;
};

} // namespace

// Temp: the open of the ward clears nothing where the link leads, a temporary save writes
// nothing there, and the list of saves lists nothing of it.
TEST_F(WardFolderLinksTest, ATempFolderThatIsALinkIsNeverEntered)
{
    const QString temp = wardPath("Temp");
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(privateFolder, temp));

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{linkText(temp)});
    EXPECT_EQ(privateFiles(), before);

    messages.shown.clear();
    setDuty(day(2004, 2, 4), 9);
    EXPECT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("案"), 1, 0), 0);
    EXPECT_EQ(messages.texts(), std::vector<QString>{linkText(temp) + u'\n' + temp + "/20040201_1.xml"});
    EXPECT_EQ(privateFiles(), before);

    messages.shown.clear();
    const CoRosterFileList list(service.get(), static_cast<CoSection*>(folder.sections()->GetByID(ward)),
                                packed(2004, 2, 1), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{linkText(temp)});
    ASSERT_EQ(list.GetCount(), 2) << "the main roster and a new save, none of the private folder";
    EXPECT_EQ(list.GetFileName(1), QStringLiteral("Temp\\20040201_1.xml"));
    EXPECT_EQ(privateFiles(), before);
}

// Bitmaps, the ward's and the common one: a save of the duties writes no picture where the link
// leads, and says so; the duties themselves are saved.
TEST_F(WardFolderLinksTest, ABitmapsFolderThatIsALinkIsNeverEntered)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    for (const BOOL common : {BOOL(0), BOOL(1)}) {
        SCOPED_TRACE(common ? "common" : "ward");
        const QString bitmaps =
            (common ? dataFolder + "/common" : wardPath(QString()).chopped(1)) + "/Bitmaps";
        ASSERT_TRUE(vtest::plantLinkAsOtherUser(privateFolder, bitmaps));
        CoDuties* duties = nullptr;
        ASSERT_EQ(service->GetDuties(&duties, common), 1);
        messages.shown.clear();
        EXPECT_EQ(service->SaveDuties(common, duties), 1);
        EXPECT_EQ(messages.texts(), std::vector<QString>{linkText(bitmaps)});
        EXPECT_EQ(privateFiles(), before);
    }
}

// A link at the ward's lock file keeps the ward shut, and the user learns that it is a link and
// where it stands.
TEST_F(WardFolderLinksTest, ALockFileThatIsALinkIsNamed)
{
    const QString lock = wardPath("Vantor.LCK");
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(privateFolder + "/20040201_1.xml", lock));
    EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{linkText(lock) + u'\n' + wardPath(QString()).chopped(1)});
    EXPECT_EQ(privateFiles(), before);
}

} // namespace wardfolderlinkstest
