// Saves and loads that meet another user of the data folder, copies through memory blocks,
// damaged or refused files, wards that are not saved or name the common folder, and staff
// files from before passwords were protected.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoPasswordHash.h"
#include "core/model/CoRoster.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/system/File.h"
#include "platform/system/MemoryBlock.h"
#include "testing/FileFaults.h"

#include <QDir>
#include <QFile>

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicesavestest {

namespace {

const QString kHolidayFile = QStringLiteral("Holiday.xml");
const QString kStaffsFile = QStringLiteral("Staffs.xml");

class ServiceSavesTest : public vtest::ServiceTest
{
  public:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    }

    template <class T> static T* added(CoCollection* collection)
    {
        CoItem* item = nullptr;
        collection->AddNew(&item);
        return static_cast<T*>(item);
    }
    static CoHolidays* holidaysOf(svc::ScheduleService& s)
    {
        CoHolidays* out = nullptr;
        s.GetHolidays(&out);
        return out;
    }
    static CoHoliday* addHoliday(svc::ScheduleService& s, const QString& name)
    {
        auto* holiday = added<CoHoliday>(holidaysOf(s));
        holiday->SetName(name);
        return holiday;
    }
    static std::vector<QString> holidayNames(svc::ScheduleService& s)
    {
        std::vector<QString> names;
        CoHolidays* holidays = holidaysOf(s);
        for (int i = 0; i < holidays->GetCount(); ++i)
            names.push_back(static_cast<CoHoliday*>(holidays->GetItem(i))->GetName());
        return names;
    }
    std::vector<QString> holidayNamesInTheFile()
    {
        vtest::ServicePtr reader(new svc::ScheduleService);
        reader->SetDataFolder(dataFolder);
        EXPECT_EQ(reader->LoadHolidays(), 1);
        return holidayNames(*reader);
    }
    CoSections* sections()
    {
        CoSections* out = nullptr;
        EXPECT_EQ(service->GetSections(&out), 1);
        return out;
    }
    QByteArray commonBytes(const QString& name) const
    {
        QFile f(commonFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// Two users on one data folder, the other one a real second process: a number given to a new
// holiday by a store that did not reach the file is never written over the other's new holiday.
TEST_F(ServiceSavesTest, ANewHolidayOfAnotherProcessIsNotOverwritten)
{
    struct Case
    {
        const char* what;
        std::function<BOOL()> firstStore;
        BOOL firstResult;
    };
    const Case cases[] = {
        {"copied through a memory block",
         [this] {
             plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 0);
             const BOOL copied =
                 service->SaveObjectToMemory(block, holidaysOf(*service), QStringLiteral("Holidays"));
             plat::GlobalFree(block);
             return copied;
         },
         1},
        {"first save on a full disk",
         [this] {
             vtest::NoFileWrites full;
             return service->SaveHolidays(holidaysOf(*service));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(commonFile(kHolidayFile));
        ASSERT_EQ(service->LoadHolidays(), 1);
        for (const char* name : {"一", "二", "三"})
            addHoliday(*service, QString::fromUtf8(name));
        ASSERT_EQ(service->SaveHolidays(holidaysOf(*service)), 1);
        ASSERT_EQ(service->LoadHolidays(), 1);

        CoHoliday* mine = addHoliday(*service, QStringLiteral("本人"));
        EXPECT_EQ(c.firstStore(), c.firstResult);
        EXPECT_EQ(mine->GetID(), 0);

        const QString folder = dataFolder;
        vtest::ChildProcess other([&folder] {
            auto* peer = new svc::ScheduleService;
            peer->SetDataFolder(folder);
            if (!peer->LoadHolidays())
                return 1;
            CoHoliday* theirs = addHoliday(*peer, QStringLiteral("他人"));
            if (!peer->SaveHolidays(holidaysOf(*peer)))
                return 2;
            return theirs->GetID() == 104 ? 0 : 3;
        });
        ASSERT_EQ(other.result(), 0);
        other.release();

        messages.shown.clear();
        ASSERT_EQ(service->SaveHolidays(holidaysOf(*service)), 1);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(mine->GetID(), 105);
        EXPECT_EQ(holidayNamesInTheFile(),
                  (std::vector<QString>{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                        QStringLiteral("他人"), QStringLiteral("本人")}));
    }
}

// A copy of loaded staff through a memory block, or of a clone of them, holds every member
// with every history entry.
TEST_F(ServiceSavesTest, CopiesThroughMemoryBlocksHoldEverything)
{
    {
        CoStaffs* staffs = nullptr;
        ASSERT_EQ(service->GetStaffs(&staffs), 1);
        for (const char* code : {"S-1", "S-2"}) {
            auto* staff = added<CoStaff>(staffs);
            staff->SetCode(QString::fromLatin1(code));
            for (PackedDate date : {0x07E80101, 0x07E80401})
                added<CoStaffHistory>(staff)->SetDate(date);
        }
        ASSERT_EQ(service->SaveStaffs(staffs), 1);
        ASSERT_EQ(service->LoadStaffs(), 1);
    }
    CoStaffs* loaded = nullptr;
    ASSERT_EQ(service->GetStaffs(&loaded), 1);
    CoItem* raw = nullptr;
    ASSERT_EQ(loaded->Clone(&raw), 1);
    CoItemPtr<CoItem> clone(raw);

    for (CoItem* source : {static_cast<CoItem*>(loaded), clone.get()}) {
        SCOPED_TRACE(source == loaded ? "loaded" : "clone");
        plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 0);
        ASSERT_EQ(service->SaveObjectToMemory(block, source, QStringLiteral("Staffs")), 1);
        CoItemPtr<CoStaffs> copy(new CoStaffs(service.get()));
        ASSERT_EQ(service->LoadObjectFromMemory(block, copy.get(), QStringLiteral("Staffs")), 1);
        plat::GlobalFree(block);
        ASSERT_EQ(copy->GetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            auto* staff = static_cast<CoStaff*>(copy->GetItem(i));
            EXPECT_EQ(staff->GetCode(), QStringLiteral("S-%1").arg(i + 1));
            EXPECT_EQ(staff->GetCount(), 2);
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

// With a new ward added but not saved and no ward open, ward data has nowhere to go.
TEST_F(ServiceSavesTest, WardSavesWithNoWardOpenFailEvenBesideAnUnsavedWard)
{
    auto* unsaved = added<CoSection>(sections());
    unsaved->SetFolder(QStringLiteral("East"));
    ASSERT_TRUE(QDir(dataFolder).mkpath(QStringLiteral("East")));
    ASSERT_EQ(unsaved->GetID(), 0);
    EXPECT_EQ(sections()->GetByID(0), nullptr);

    CoItemPtr<CoStaffGroups> staffGroups(new CoStaffGroups(service.get()));
    added<CoStaffGroup>(staffGroups.get());
    CoItemPtr<CoDuties> duties(new CoDuties(service.get()));
    added<CoDuty>(duties.get())->SetName(QStringLiteral("日勤"));

    EXPECT_EQ(service->SaveStaffGroups(staffGroups.get()), 0);
    EXPECT_EQ(service->SaveDuties(0, duties.get()), 0);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{QStringLiteral("病棟がありません。"),
                                                      QStringLiteral("病棟がありません。")}));
    EXPECT_TRUE(QDir(dataFolder + QStringLiteral("/East")).isEmpty());
    EXPECT_EQ(staffGroups->IsModified(), 1);
}

// The roster's own load refuses a grid larger than any ward; the service says so and which file.
TEST_F(ServiceSavesTest, AnObjectThatRefusesWhatItReadFailsTheLoad)
{
    {
        CoArchive ar;
        ASSERT_TRUE(ar.OpenFile(dataFolder + QStringLiteral("/common/"), QString(),
                                QStringLiteral("Roster.xml"), 0x10006, 0, ARF_TEXT, nullptr));
        ar.BeginElement(u"Roster", COT_ROSTER, nullptr);
        std::int32_t staffNum = CoRoster::kMaxStaffNum + 1;
        std::int32_t dateNum = 1;
        ar.ExchangeInt(u"StaffNum", &staffNum);
        ar.ExchangeInt(u"DateNum", &dateNum);
        ar.EndElement();
        ASSERT_TRUE(ar.Close());
    }
    CoItemPtr<CoRoster> roster(new CoRoster(service.get()));
    EXPECT_EQ(
        service->LoadObject(1, roster.get(), 0x10006, QStringLiteral("Roster.xml"), QStringLiteral("Roster")),
        0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("データが壊れています。\n")))
        << messages.texts()[0];
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("Roster.xml"))) << messages.texts()[0];
}

// A ward whose folder is the common folder, in any spelling, would write over the common data.
TEST_F(ServiceSavesTest, AWardFolderNamedCommonIsRefused)
{
    CoItemPtr<CoHospital> common(new CoHospital(service.get()));
    common->SetName(QStringLiteral("共通"));
    ASSERT_EQ(service->SaveObject(1, common.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
              1);
    const QByteArray before = commonBytes(QStringLiteral("Own.xml"));

    auto* ward = added<CoSection>(sections());
    ward->SetID(7);
    for (const char* folder : {"common", "Common", "COMMON", "cOmMoN"}) {
        SCOPED_TRACE(folder);
        ward->SetFolder(QString::fromLatin1(folder));
        messages.shown.clear();
        CoItemPtr<CoHospital> object(new CoHospital(service.get()));
        object->SetName(QStringLiteral("病棟"));
        EXPECT_EQ(
            service->SaveObject(7, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
            0);
        EXPECT_EQ(
            service->LoadObject(7, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
            0);
        EXPECT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(commonBytes(QStringLiteral("Own.xml")), before);
    }
    // Names that only contain the word are ordinary folders.
    ward->SetFolder(QStringLiteral("common2"));
    ASSERT_TRUE(QDir(dataFolder).mkpath(QStringLiteral("common2")));
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));
    object->SetName(QStringLiteral("病棟"));
    EXPECT_EQ(service->SaveObject(7, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
              1);
}

namespace {

// A staff file written before passwords were protected: two members with plain passwords.
void writeOldStaffFile(const QString& commonFolder)
{
    CoArchive ar;
    ASSERT_TRUE(ar.OpenFile(commonFolder, QString(), kStaffsFile, DFK_STAFFS, 0, ARF_TEXT, nullptr));
    ar.BeginElement(u"Staffs", COT_STAFFS, nullptr);
    for (std::int32_t id : {101, 102}) {
        ar.BeginElement(u"Staff", COT_STAFF, &id);
        std::int32_t order = id - 100;
        ar.ExchangeInt(u"Order", &order);
        ar.PutString(u"Code", id == 101 ? u"S-1" : u"S-2");
        ar.PutString(u"Password", u"himitsu");
        ar.EndElement();
    }
    ar.EndElement();
    ASSERT_TRUE(ar.Close());
}

} // namespace

// Converting an old plain password is slow on purpose; the load that converts writes the
// records at once, so the next load has nothing to convert.
TEST_F(ServiceSavesTest, PasswordsConvertedAtALoadAreWrittenAtOnce)
{
    const QString common = dataFolder + QStringLiteral("/common/");
    writeOldStaffFile(common);
    ASSERT_EQ(service->LoadStaffs(), 1);
    EXPECT_TRUE(messages.shown.empty());
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    EXPECT_EQ(staffs->IsModified(), 0);
    const QString text = vtest::readText(commonFile(kStaffsFile));
    EXPECT_FALSE(text.contains(QStringLiteral("himitsu")));
    for (int i = 0; i < 2; ++i) {
        const QString record = static_cast<CoStaff*>(staffs->GetItem(i))->GetPassword();
        EXPECT_TRUE(CoPasswordHash::IsRecord(record));
        EXPECT_TRUE(text.contains(record));
    }
    // Nothing is left to convert, so the next load writes nothing.
    const QByteArray converted = commonBytes(kStaffsFile);
    ASSERT_EQ(service->LoadStaffs(), 1);
    EXPECT_EQ(commonBytes(kStaffsFile), converted);
}

// When the file cannot be written just then, the load still succeeds without a message, and
// the converted records wait for the next save.
TEST_F(ServiceSavesTest, PasswordsConvertedWhileTheFileIsInUseWaitForTheNextSave)
{
    const QString common = dataFolder + QStringLiteral("/common/");
    writeOldStaffFile(common);
    const QString path = commonFile(kStaffsFile);
    vtest::ChildProcess reader([&path] {
        auto* file = new plat::File; // held open until the child ends
        return file->open(path, plat::File::Access::ReadShared) ? 1 : 0;
    });
    ASSERT_EQ(reader.result(), 1);
    ASSERT_EQ(service->LoadStaffs(), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(vtest::readText(path).contains(QStringLiteral("himitsu")));
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    EXPECT_EQ(staffs->IsModified(), 1);

    reader.release();
    ASSERT_EQ(service->SaveStaffs(staffs), 1);
    EXPECT_FALSE(vtest::readText(path).contains(QStringLiteral("himitsu")));
}

} // namespace servicesavestest
