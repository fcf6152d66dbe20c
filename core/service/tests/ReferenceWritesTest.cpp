// A ward open for reference leaves every file of the data folder to the ward's holder: each save
// the service offers is refused with its message and writes nothing, whatever was changed.
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/service/tests/WardFixture.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace referencewritestest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

// Marks the held object changed, as a dialog's edit would, and hands it back.
template <class T> T* changed(T* held)
{
    held->SetModified(1);
    return held;
}

struct SaveCase
{
    const char* what;
    std::function<BOOL(svc::ScheduleService&)> save;
    BOOL result;  // what the save answers
    bool refusal; // whether it says why it saves nothing
};

const SaveCase kSaves[] = {
    {"papers",
     [](svc::ScheduleService& s) {
         CoPapers* p = nullptr;
         s.GetPapers(&p);
         return s.SavePapers(changed(p));
     },
     0, true},
    {"ward tools",
     [](svc::ScheduleService& s) {
         CoTools* t = nullptr;
         s.GetTools(&t, 0);
         changed(t);
         return s.SaveTools(0);
     },
     0, true},
    {"common tools",
     [](svc::ScheduleService& s) {
         CoTools* t = nullptr;
         s.GetTools(&t, 1);
         changed(t);
         return s.SaveTools(1);
     },
     0, true},
    {"ward duties",
     [](svc::ScheduleService& s) {
         CoDuties* d = nullptr;
         s.GetDuties(&d, 0);
         return s.SaveDuties(0, changed(d));
     },
     0, true},
    // Nothing to store, and the duties' pictures are the holder's to write too.
    {"common duties unchanged",
     [](svc::ScheduleService& s) {
         CoDuties* d = nullptr;
         s.GetDuties(&d, 1);
         return s.SaveDuties(1, d);
     },
     1, false},
    {"common groups",
     [](svc::ScheduleService& s) {
         CoGroupSets* g = nullptr;
         s.GetGroups(&g, 1);
         return s.SaveGroups(1, changed(g));
     },
     0, true},
    {"staff",
     [](svc::ScheduleService& s) {
         CoStaffs* p = nullptr;
         s.GetStaffs(&p);
         return s.SaveStaffs(changed(p));
     },
     0, true},
    {"staff groups",
     [](svc::ScheduleService& s) {
         CoStaffGroups* g = nullptr;
         s.GetStaffGroups(&g);
         return s.SaveStaffGroups(changed(g));
     },
     0, true},
    {"hospital",
     [](svc::ScheduleService& s) {
         CoHospital* h = nullptr;
         s.GetHospital(&h);
         return s.SaveHospital(changed(h));
     },
     0, true},
    {"holidays",
     [](svc::ScheduleService& s) {
         CoHolidays* h = nullptr;
         s.GetHolidays(&h);
         return s.SaveHolidays(changed(h));
     },
     0, true},
    {"wards",
     [](svc::ScheduleService& s) {
         CoSections* w = nullptr;
         s.GetSections(&w);
         return s.SaveSections(changed(w));
     },
     0, true},
    {"conditions",
     [](svc::ScheduleService& s) {
         CoConditionSets* c = nullptr;
         s.GetConditions(&c);
         return s.SaveConditions(changed(c));
     },
     0, true},
    {"engines",
     [](svc::ScheduleService& s) {
         CoEngines* e = nullptr;
         s.GetEngines(&e);
         return s.SaveEngines(changed(e));
     },
     0, true},
    {"paper list",
     [](svc::ScheduleService& s) {
         CoModuleManager* m = nullptr;
         s.GetPaperManager(&m);
         return s.SavePaperManager(changed(m));
     },
     0, true},
    {"a file by name",
     [](svc::ScheduleService& s) {
         CoHospital* h = nullptr;
         s.GetHospital(&h);
         return s.SaveObject(s.GetSectionId(), changed(h), DFK_HOSPITAL, QStringLiteral("Options.xml"),
                             QStringLiteral("Options"));
     },
     0, true},
    // Reached only through the ward's save, which has said why already.
    {"period file",
     [](svc::ScheduleService& s) {
         s.period(1)->GetRoster()->MarkModified();
         return s.WritePeriodFile(s.period(1), QString(), PPM_ALL);
     },
     0, false},
};

class ReferenceWritesTest : public vtest::NurseWardTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(ReferenceWritesTest, ASaveOfAWardOpenForReferenceWritesNothing)
{
    // The holder's files as it saved them.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    const auto before = snapshot();

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 1), 1);
    ASSERT_EQ(service->IsReferenceMode(), 1);
    messages.shown.clear();
    EXPECT_EQ(GetParam().save(*service), GetParam().result);
    EXPECT_EQ(messages.texts(),
              GetParam().refusal ? std::vector<QString>{svc::kReferenceSave} : std::vector<QString>{});
    EXPECT_EQ(snapshot(), before);
}

class ReferenceCloseTest : public vtest::NurseWardTest
{
};

// Closing the ward ends its reference: what the user does next is no longer only looked at.
TEST_F(ReferenceCloseTest, AWardClosedAfterReferenceLeavesNothingReadOnly)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 1), 1);
    ASSERT_EQ(service->IsReadOnly(), 1);
    service->CloseWard();
    EXPECT_EQ(service->IsReadOnly(), 0);
    EXPECT_EQ(service->IsReferenceMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, ReferenceWritesTest, ::testing::ValuesIn(kSaves), [](const auto& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
});

} // namespace

} // namespace referencewritestest
