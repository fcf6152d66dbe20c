// The settings-dialog runner with fake dialogs: events and vetoes, working copies, saves and
// copying back, ward folders, the numbering of new staff, module lists, open and save, and help
// requests reaching the main window.
#include "core/controls/CoGrid.h"
#include "core/dialogs/CoManagerDlg.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/SettingsDialogs.h"
#include "core/service/tests/WardFixture.h"
#include "platform/controls/Button.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "testing/FileFaults.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace settingsdialogrunnertest {

namespace {

using Events = std::vector<std::pair<int, int>>;
using svc::SettingsDialogData;
using vtest::packed;

// The tenth lies inside the period rather than at its start: the ward opened for this date is
// saved as 20040201.xml, so file names in the tests carry the first of the month.
const PackedDate kFeb2004 = packed(2004, 2, 10);
// Compared character for character with the message shown for a kind that has no dialog, so a
// change of wording in the service has to be made here too.
const QString kNotAvailable = QStringLiteral("この設定画面はまだ用意されていません。");

// Stands in the service as a listener and keeps the order of the events it gets. With nothing in
// vetoes it agrees to everything, so a test sets up just the refusals it is about.
class EventLog : public CoScheduleListener
{
  public:
    // Answers 0 to refuse and 1 to agree.
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        // Recorded before the veto is looked up, so a refused stage still shows in the log. The
        // tests count on this: a veto at show leaves exactly one event, the show itself.
        events.push_back({kind, stage});
        return vetoes.count({kind, stage}) ? 0 : 1;
    }
    Events events;
    // Pairs of kind and stage that are answered with 0. An entry stays in force until the test
    // clears or replaces the set; using it once does not remove it.
    std::set<std::pair<int, int>> vetoes;
};

// A dialog that records what it was handed and does what the test says on each run.
struct FakeDialog
{
    // The callback gets a run number that starts at 1, because runs is raised before act is
    // called. That lets a test act differently when the runner brings the dialog back after a
    // failed save. The lambda holds this, so the object must stay where it was built.
    FakeDialog(int kind, std::function<plat::INT_PTR(SettingsDialogData&, int run)> act)
        : override(kind, [this, act](SettingsDialogData& data) { return act(data, ++runs); })
    {
    }
    // Must stay declared before override: members are initialised in this order, so the counter is
    // already 0 when the override with its pointer to this object comes into being.
    int runs = 0;
    svc::SettingsDialogOverride override;
};

// The shortest dialog: it changes nothing and ends with Cancel, for tests that look only at
// whether a dialog ran and which events came.
plat::INT_PTR cancel(SettingsDialogData&, int)
{
    return plat::IDCANCEL;
}

// Each test starts with one ward, one nurse in it, no ward open and an empty event log. Tests that
// need an open ward call openWard themselves and then clear the log, since opening reports events
// too.
class RunnerTest : public vtest::WardTest
{
  protected:
    void SetUp() override
    {
        // Comes first because folder and service, used below, belong to the base fixture.
        WardTest::SetUp();
        ward = folder.addWard(vtest::WardSettings{});
        // Needs the ward's id from the line above. The start in 2000 puts the nurse in the ward
        // well before the February 2004 period.
        nurse = folder.addStaff(QStringLiteral("看護 花子"), ward, packed(2000, 1, 1));
        // The service gets the address of a member of this class, while the service itself belongs
        // to the base and is destroyed later. TearDown therefore has to take the listener out
        // again.
        service->AddListener(&log, 0);
        log.events.clear();
    }
    void TearDown() override { service->RemoveListener(&log); }

    // The last argument 0 opens the ward for editing; the test of reference wards passes 1 there.
    // Only the answer 1 counts as opened.
    bool openWard() { return service->OpenWard(ward, kFeb2004, QString(), 0) == 1; }
    // Asks the service anew on each call, so a check sees the hospital held at that moment, not
    // one remembered from before the dialog ran.
    CoHospital* hospital() const
    {
        CoHospital* out = nullptr;
        service->GetHospital(&out);
        return out;
    }
    // Path of a file shared by all wards; wardPath is used for files of the open ward.
    QString common(const QString& name) const { return dataFolder + QStringLiteral("/common/") + name; }
    QString inData(const QString& name) const { return dataFolder + u'/' + name; }

    // A new ward in the wards copy.
    static CoSection* addWardTo(CoSections* wards, const QString& name)
    {
        CoItem* item = nullptr;
        // The list makes the item and hands it back as a CoItem, hence the cast down to the ward
        // type.
        wards->AddNew(&item);
        auto* section = static_cast<CoSection*>(item);
        // Only the name is set. Id and folder are left blank, so the tests can see that saving the
        // wards supplies both.
        section->SetName(name);
        return section;
    }

    EventLog log;
    int ward = 0;
    int nurse = 0;
    // Any handle that is not null will do: the dialogs it is passed to are fakes, and the tests
    // merely compare it with the parent they were handed.
    plat::HWND parentWindow = reinterpret_cast<plat::HWND>(0x1234);
};

TEST_F(RunnerTest, UnknownKindsDoNothing)
{
    // 10 is a gap between the known kinds, so comparing with the first and last kind would not be
    // enough to turn it away. The others lie outside the range.
    for (int kind : {0, -1, 10, 16, 100}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(service->RunSettingsDialog(nullptr, kind, 0, 0, 0), 0);
    }
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RunnerTest, KindsWithoutTheirDialogSayTheyAreNotAvailable)
{
    // With a ward open, the ward kinds cannot stop early for want of one and have to get as far as
    // the search for their dialog.
    ASSERT_TRUE(openWard());
    log.events.clear();
    for (int kind = SDK_HOSPITAL; kind <= SDK_SAVE; ++kind) {
        // Kinds that have a dialog are asked for at run time and passed over, so the test need not
        // be edited when another kind gets its dialog.
        if (kind == 10 || svc::findSettingsDialog(kind))
            continue;
        SCOPED_TRACE(kind);
        messages.shown.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, kind, 0, 0, 0), 0);
        EXPECT_EQ(messages.texts(), std::vector<QString>{kNotAvailable});
    }
    // Checked once after the loop, since the log is not cleared between kinds: not one of them may
    // announce a dialog it cannot show.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(RunnerTest, WardKindsNeedAnOpenWard)
{
    // Each ward kind with the event it reports. The same table is run through twice, first without
    // a ward and then with one.
    const struct
    {
        int kind;
        int event;
    } kinds[] = {{SDK_WARDDUTIES, SEV_WARDDUTIESDLG},
                 {SDK_WARDGROUPS, SEV_WARDGROUPSDLG},
                 {SDK_STAFF, SEV_STAFFDLG},
                 {SDK_GROUPSTAFF, SEV_GROUPSTAFFDLG},
                 {SDK_STAFFMOVE, SEV_STAFFMOVEDLG},
                 {SDK_STAFFORDER, SEV_STAFFORDERDLG},
                 {SDK_SAVE, SEV_SAVEDLG}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        FakeDialog dialog(k.kind, cancel);
        log.events.clear();
        // The answer is 0 in both passes, here for the missing ward and later for the cancel. The
        // number of runs and the events tell the two apart.
        EXPECT_EQ(service->RunSettingsDialog(nullptr, k.kind, 0, 0, 0), 0);
        EXPECT_EQ(dialog.runs, 0);
        EXPECT_TRUE(log.events.empty());
        EXPECT_TRUE(messages.shown.empty());
    }
    ASSERT_TRUE(openWard());
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        FakeDialog dialog(k.kind, cancel);
        log.events.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, k.kind, 0, 0, 0), 0);
        EXPECT_EQ(dialog.runs, 1);
        // Cancel skips the accept stage altogether: a listener hears show and then cancel.
        EXPECT_EQ(log.events, (Events{{k.event, SES_SHOW}, {k.event, SES_CANCEL}}));
    }
}

TEST_F(RunnerTest, AVetoAtShowShowsNoDialogAndAnswersZero)
{
    ASSERT_TRUE(openWard());
    const struct
    {
        int kind;
        int event;
    } kinds[] = {{SDK_HOSPITAL, SEV_HOSPITALDLG},
                 {SDK_STAFF, SEV_STAFFDLG},
                 {SDK_OPEN, SEV_OPENDLG},
                 {SDK_MODULES, SEV_MODULESDLG}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // This dialog would end with OK, so an answer of 0 can come only from the veto and not
        // from a cancelled dialog.
        FakeDialog dialog(k.kind, [](SettingsDialogData&, int) { return plat::IDOK; });
        // The assignment replaces the whole set, which also drops the veto of the previous kind.
        log.vetoes = {{k.event, SES_SHOW}};
        log.events.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, k.kind, 0, 0, 0), 0);
        EXPECT_EQ(dialog.runs, 0);
        EXPECT_EQ(log.events, (Events{{k.event, SES_SHOW}}));
    }
}

TEST_F(RunnerTest, ClosedWithOkTheCopyIsSavedAndCopiedBack)
{
    // Set inside the dialog and checked after the run, which proves that the checks within the
    // callback were really reached.
    CoHospital* handed = nullptr;
    FakeDialog dialog(SDK_HOSPITAL, [&](SettingsDialogData& data, int) {
        handed = data.hospital;
        EXPECT_NE(data.hospital, hospital()); // a copy, not the held one
        EXPECT_EQ(data.parent, parentWindow);
        EXPECT_EQ(data.readOnly, 0); // the hospital is never read-only
        data.hospital->SetName(QStringLiteral("聖ヨハネ病院"));
        // While the dialog is open the copy already has its new name, but the held hospital still
        // has the empty one. Nothing is copied back before the save.
        EXPECT_EQ(hospital()->GetName(), QString());
        return plat::IDOK;
    });
    // The first argument is 1, which makes other kinds read-only; the hospital must ignore it, as
    // the check in the dialog shows.
    EXPECT_EQ(service->RunSettingsDialog(parentWindow, SDK_HOSPITAL, 1, 0, 0), 1);
    EXPECT_NE(handed, nullptr);
    EXPECT_EQ(hospital()->GetName(), QStringLiteral("聖ヨハネ病院"));
    EXPECT_EQ(
        log.events,
        (Events{{SEV_HOSPITALDLG, SES_SHOW}, {SEV_HOSPITALDLG, SES_ACCEPT}, {SEV_HOSPITALDLG, SES_SAVED}}));
    // A second service on the same data folder has nothing in memory, so the name it finds must
    // have come from the file.
    vtest::ServicePtr other{new svc::ScheduleService};
    ASSERT_EQ(other->SetDataFolder(dataFolder), 1);
    ASSERT_EQ(other->LoadHospital(), 1);
    CoHospital* read = nullptr;
    other->GetHospital(&read);
    EXPECT_EQ(read->GetName(), QStringLiteral("聖ヨハネ病院"));
}

// Both ways out leave the held hospital and the disk untouched, but they answer differently.
// Cancel gives 0, while a veto at accept gives 1 although nothing was saved, and does not bring
// the dialog back. A caller cannot take 1 as proof of a save; the saved event is the sign for
// that.
TEST_F(RunnerTest, CancelOrAVetoAtAcceptSavesNothing)
{
    struct Case
    {
        const char* what;
        plat::INT_PTR end;
        bool vetoAccept;
        BOOL result;
        Events events;
    };
    const Case cases[] = {
        {"cancel", plat::IDCANCEL, false, 0, {{SEV_HOSPITALDLG, SES_SHOW}, {SEV_HOSPITALDLG, SES_CANCEL}}},
        {"veto", plat::IDOK, true, 1, {{SEV_HOSPITALDLG, SES_SHOW}, {SEV_HOSPITALDLG, SES_ACCEPT}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDialog dialog(SDK_HOSPITAL, [&](SettingsDialogData& data, int) {
            data.hospital->SetName(QStringLiteral("変更された名前"));
            return c.end;
        });
        log.events.clear();
        // The veto of one case must not reach into the next.
        log.vetoes.clear();
        if (c.vetoAccept)
            log.vetoes = {{SEV_HOSPITALDLG, SES_ACCEPT}};
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_HOSPITAL, 0, 0, 0), c.result);
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(hospital()->GetName(), QString());
        // The file does not exist when the test starts, so its absence shows that neither case
        // wrote anything.
        EXPECT_FALSE(QFile::exists(common(QStringLiteral("Hospital.xml"))));
    }
}

TEST_F(RunnerTest, AFailedReloadShowsNoDialog)
{
    // The runner reloads the hospital before it shows the dialog. A file that is there but cannot
    // be read makes that reload fail.
    QFile damaged(common(QStringLiteral("Hospital.xml")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a data file");
    damaged.close();
    FakeDialog dialog(SDK_HOSPITAL, cancel);
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_HOSPITAL, 0, 0, 0), 0);
    EXPECT_EQ(dialog.runs, 0);
    // The show event comes before the reload, so it is heard even though no dialog follows. There
    // is no cancel event to match it.
    EXPECT_EQ(log.events, (Events{{SEV_HOSPITALDLG, SES_SHOW}}));
    EXPECT_EQ(messages.shown.size(), 1u); // the load's own message
}

// A failed save does not end the run: the runner shows the dialog again with the same copy, and
// the answer depends on how that second round ends. Saving at the second try gives show, accept,
// accept, saved and the answer 1; giving up gives show, accept, cancel and 0.
TEST_F(RunnerTest, ASaveThatFailsOnAFullDiskAnswersZeroAndKeepsWhatWasTyped)
{
    struct Case
    {
        const char* what;
        plat::INT_PTR secondEnd;
        BOOL result;
        Events events;
        QString held;
    };
    const QString typed = QStringLiteral("聖ヨハネ病院");
    // The order matters. The cancelled case expects an empty name and no file, which holds only
    // while the saved case has not yet run and left both behind.
    const Case cases[] = {
        {"then cancelled",
         plat::IDCANCEL,
         0,
         {{SEV_HOSPITALDLG, SES_SHOW}, {SEV_HOSPITALDLG, SES_ACCEPT}, {SEV_HOSPITALDLG, SES_CANCEL}},
         QString()},
        {"then saved",
         plat::IDOK,
         1,
         {{SEV_HOSPITALDLG, SES_SHOW},
          {SEV_HOSPITALDLG, SES_ACCEPT},
          {SEV_HOSPITALDLG, SES_ACCEPT},
          {SEV_HOSPITALDLG, SES_SAVED}},
         typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes fail while this holds a value: emplace starts the full disk and reset ends it, so
        // the failure can be switched on from inside the dialog.
        std::optional<vtest::NoFileWrites> fullDisk;
        CoHospital* first = nullptr;
        FakeDialog dialog(SDK_HOSPITAL, [&](SettingsDialogData& data, int run) -> plat::INT_PTR {
            if (run == 1) {
                first = data.hospital;
                data.hospital->SetName(typed);
                // Started as late as possible, just before OK, so that nothing but the save meets
                // the full disk.
                fullDisk.emplace();
                return plat::IDOK;
            }
            // Back with the user's edits after the failure.
            fullDisk.reset();
            // The same object, not a fresh copy that happens to look alike. A new copy of the held
            // hospital would have lost the typed name.
            EXPECT_EQ(data.hospital, first);
            EXPECT_EQ(data.hospital->GetName(), typed);
            return c.secondEnd;
        });
        log.events.clear();
        messages.shown.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_HOSPITAL, 0, 0, 0), c.result);
        EXPECT_EQ(dialog.runs, 2);
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(messages.shown.size(), 1u); // the failed save told the user
        EXPECT_EQ(hospital()->GetName(), c.held);
        // The file appears just in the case whose second attempt was saved; the failed first write
        // leaves none behind.
        EXPECT_EQ(QFile::exists(common(QStringLiteral("Hospital.xml"))), c.result == 1);
    }
}

// Ward folders ---------------------------------------------------------------------------------

TEST_F(RunnerTest, ANewWardGetsItsFolderAndItsFilesGoThere)
{
    // The slash and the colon cannot stand in a folder name. Each becomes an underscore, so 東/病:棟
    // gets the folder 東_病_棟 while the ward keeps its name as typed.
    FakeDialog dialog(SDK_SECTIONS, [](SettingsDialogData& data, int) {
        addWardTo(data.sections, QStringLiteral("東/病:棟"));
        return plat::IDOK;
    });
    ASSERT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 1);
    EXPECT_TRUE(messages.shown.empty());
    const QString made = inData(QStringLiteral("東_病_棟"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    CoSections* wards = folder.sections();
    CoSection* added = nullptr;
    // Searched by name because the id was given during the save and the test cannot know it
    // beforehand.
    for (int i = 0; i < wards->GetCount(); ++i) {
        auto* s = static_cast<CoSection*>(wards->GetItem(i));
        if (s->GetName() == QStringLiteral("東/病:棟"))
            added = s;
    }
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetID(), 0);
    EXPECT_EQ(added->GetFolder(), QStringLiteral("東_病_棟"));
    // After a save the old folder equals the current one. A later change of folder can then be
    // told from the difference between the two.
    EXPECT_EQ(added->GetOldFolder(), QStringLiteral("東_病_棟"));
    EXPECT_EQ(
        log.events,
        (Events{{SEV_SECTIONSDLG, SES_SHOW}, {SEV_SECTIONSDLG, SES_ACCEPT}, {SEV_SECTIONSDLG, SES_SAVED}}));
    // The ward opens and its files are written into its folder.
    ASSERT_EQ(service->OpenWard(added->GetID(), kFeb2004, QString(), 0), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 1, 1), 1);
    EXPECT_TRUE(QFile::exists(made + QStringLiteral("/20040201.xml")));
}

TEST_F(RunnerTest, AWardWhoseFolderIsTakenIsRefusedAndLeavesNoFolderBehind)
{
    // The file inside is what makes this folder an obstacle; an empty folder of the same name
    // would be taken over.
    ASSERT_TRUE(QDir().mkpath(inData(QStringLiteral("内科"))));
    QFile kept(inData(QStringLiteral("内科/data.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    FakeDialog dialog(SDK_SECTIONS, [](SettingsDialogData& data, int run) {
        if (run == 1) {
            // This ward comes before the one that is refused, so its folder may already have been
            // made when the attempt fails.
            addWardTo(data.sections, QStringLiteral("外科"));
            addWardTo(data.sections, QStringLiteral("内科"));
            return plat::IDOK;
        }
        // The user takes the second ward away and tries again.
        data.sections->Remove(data.sections->GetCount() - 1);
        return plat::IDOK;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 1);
    // One refused attempt and one that succeeds, both within a single call of the runner.
    EXPECT_EQ(dialog.runs, 2);
    // The folder that stands in the way is named.
    EXPECT_EQ(messages.texts(), std::vector<QString>{plat::errorText(plat::ERROR_ALREADY_EXISTS) + u'\n' +
                                                     inData(QStringLiteral("内科"))});
    EXPECT_EQ(log.events, (Events{{SEV_SECTIONSDLG, SES_SHOW},
                                  {SEV_SECTIONSDLG, SES_ACCEPT},
                                  {SEV_SECTIONSDLG, SES_ACCEPT},
                                  {SEV_SECTIONSDLG, SES_SAVED}}));
    // The first attempt's folder did not stand in the way of the second.
    EXPECT_TRUE(QFileInfo(inData(QStringLiteral("外科"))).isDir());
    EXPECT_TRUE(QFile::exists(inData(QStringLiteral("内科/data.txt"))));
    // The fixture's own ward and 外科; the ward taken away in the second run is not among them.
    EXPECT_EQ(folder.sections()->GetCount(), 2);
}

// Both cases add 眼科 and move the first ward's folder from ward to ward2, then fail for different
// reasons: one at a third ward whose folder is taken, the other at writing the file. Either way
// the new folder must go, the renamed one must get its old name back, and the held wards must stay
// as they were.
TEST_F(RunnerTest, AFailedAttemptTakesItsFoldersBack)
{
    ASSERT_TRUE(QDir().mkpath(inData(QStringLiteral("内科"))));
    QFile kept(inData(QStringLiteral("内科/data.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_TRUE(QFile::exists(inData(QStringLiteral("ward"))));
    // Marks the contents of the ward's folder: it must still be under ward after each failed
    // attempt and must turn up under ward2 after the rename that succeeds.
    QFile inWard(inData(QStringLiteral("ward/keep.txt")));
    ASSERT_TRUE(inWard.open(QIODevice::WriteOnly));
    inWard.close();
    struct Case
    {
        const char* what;
        std::function<void(CoSections*)> edit;
        bool fullDisk;
    };
    const Case cases[] = {
        {"a later ward's folder is taken",
         [](CoSections* wards) {
             // The edits come in this order so that a new folder and a rename stand before the
             // ward that is refused; there is then something to take back.
             addWardTo(wards, QStringLiteral("眼科"));
             // Item 0 is the ward made by the fixture, whose folder is ward. Naming another folder
             // asks for a rename on saving.
             static_cast<CoSection*>(wards->GetItem(0))->SetFolder(QStringLiteral("ward2"));
             addWardTo(wards, QStringLiteral("内科"));
         },
         false},
        {"the wards file cannot be written",
         [](CoSections* wards) {
             addWardTo(wards, QStringLiteral("眼科"));
             static_cast<CoSection*>(wards->GetItem(0))->SetFolder(QStringLiteral("ward2"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<vtest::NoFileWrites> fullDisk;
        // Filled in the second run, while the working copy can still be looked at, and checked
        // after the dialog has been cancelled.
        std::vector<QString> oldFolders;
        FakeDialog dialog(SDK_SECTIONS, [&](SettingsDialogData& data, int run) {
            if (run == 1) {
                c.edit(data.sections);
                if (c.fullDisk)
                    fullDisk.emplace();
                return plat::IDOK;
            }
            // Resetting is harmless in the case that never filled the disk, since the optional is
            // then simply empty.
            fullDisk.reset();
            for (int i = 0; i < data.sections->GetCount(); ++i)
                oldFolders.push_back(static_cast<CoSection*>(data.sections->GetItem(i))->GetOldFolder());
            return plat::IDCANCEL;
        });
        messages.shown.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 0);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_FALSE(QFile::exists(inData(QStringLiteral("眼科"))));
        EXPECT_FALSE(QFile::exists(inData(QStringLiteral("ward2"))));
        EXPECT_TRUE(QFile::exists(inData(QStringLiteral("ward/keep.txt"))));
        // Guards the index below, and shows as well that the dialog really came back a second
        // time.
        ASSERT_FALSE(oldFolders.empty());
        // If the copy kept ward2 as its old folder after the failure, a second try would see no
        // rename to do, or start from a folder that is not there.
        EXPECT_EQ(oldFolders[0], QStringLiteral("ward")); // remembered as before the attempt
        EXPECT_EQ(static_cast<CoSection*>(folder.sections()->GetByID(ward))->GetFolder(),
                  QStringLiteral("ward"));
    }
    // Without the obstacle the rename goes through.
    FakeDialog rename(SDK_SECTIONS, [](SettingsDialogData& data, int) {
        static_cast<CoSection*>(data.sections->GetItem(0))->SetFolder(QStringLiteral("ward2"));
        return plat::IDOK;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 1);
    // The file moved with the folder, so this was a rename and not a new folder beside the old
    // one.
    EXPECT_TRUE(QFile::exists(inData(QStringLiteral("ward2/keep.txt"))));
    EXPECT_FALSE(QFile::exists(inData(QStringLiteral("ward"))));
}

TEST_F(RunnerTest, AnEmptyFolderOfTheNameIsTakenOver)
{
    // Unlike the folders with data.txt in the tests above, this one holds nothing that a new ward
    // could mix with its own files.
    ASSERT_TRUE(QDir().mkpath(inData(QStringLiteral("小児科"))));
    FakeDialog dialog(SDK_SECTIONS, [](SettingsDialogData& data, int) {
        addWardTo(data.sections, QStringLiteral("小児科"));
        return plat::IDOK;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(folder.sections()->GetCount(), 2);
}

// Staff ----------------------------------------------------------------------------------------

// A staff member made by the staff dialog, with its temporary number in a staff group and the
// staff order.
void addNewStaff(SettingsDialogData& data, int temp, const QString& name, int wardId)
{
    // The pointer is used again for the staff member, the group and the order entry in turn, so
    // each part must be finished before the next AddNew.
    CoItem* item = nullptr;
    data.staffs->AddNew(&item);
    auto* staff = static_cast<CoStaff*>(item);
    // The staff member itself has no final id yet. The group and the order entry below carry the
    // same temporary number as their reference, and all three must be changed together on saving.
    staff->SetTempID(temp);
    CoItem* entry = nullptr;
    staff->AddNew(&entry);
    auto* history = static_cast<CoStaffHistory*>(entry);
    history->SetName(name);
    history->SetSection(wardId);
    // Dated well before the period on show, so the new member already belongs to the ward in
    // February 2004.
    history->SetDate(packed(2000, 1, 1));
    data.staffGroups->AddNew(&item);
    item->SetID(temp);
    static_cast<CoStaffGroup*>(item)->AddNew(&entry);
    auto* membership = static_cast<CoGroupHistory*>(entry);
    // Item 4 of group set 1 from 1 February 2004: asked for on 10 February, the group must answer
    // 4.
    membership->SetGroupSet(1);
    membership->SetGroupItem(4);
    membership->SetDate(packed(2004, 2, 1));
    data.staffOrder->AddNew(&item);
    static_cast<CoStaffOrder*>(item)->SetStaff(DWORD(temp));
}

// Finds a saved staff member by the name in the first history entry and returns the id, or 0 when
// nobody matches. Members without history are passed over, and the first match wins.
int staffIdNamed(CoStaffs* staffs, const QString& name)
{
    for (int i = 0; i < staffs->GetCount(); ++i) {
        auto* staff = static_cast<CoStaff*>(staffs->GetItem(i));
        auto* first = staff->GetCount() ? static_cast<CoStaffHistory*>(staff->GetItem(0)) : nullptr;
        if (first && first->GetName() == name)
            return staff->GetID();
    }
    return 0;
}

TEST_F(RunnerTest, NewStaffKeepTheirGroupsAndPlacesUnderTheirNewIds)
{
    ASSERT_TRUE(openWard());
    log.events.clear();
    FakeDialog dialog(SDK_STAFF, [&](SettingsDialogData& data, int) {
        EXPECT_EQ(data.a2, 77); // handed on as it came
        // Two new members with neighbouring numbers, so that a replacement handling only one of
        // them would show.
        addNewStaff(data, 1000000, QStringLiteral("新人 一郎"), ward);
        addNewStaff(data, 1000001, QStringLiteral("新人 二郎"), ward);
        return plat::IDOK;
    });
    ASSERT_EQ(service->RunSettingsDialog(parentWindow, SDK_STAFF, 0, 77, 0), 1);
    // The groups are written too, yet the listener hears a single accept and a single saved for
    // the whole dialog.
    EXPECT_EQ(log.events,
              (Events{{SEV_STAFFDLG, SES_SHOW}, {SEV_STAFFDLG, SES_ACCEPT}, {SEV_STAFFDLG, SES_SAVED}}));
    CoStaffGroups* groups = nullptr;
    service->GetStaffGroups(&groups);
    for (const QString& name : {QStringLiteral("新人 一郎"), QStringLiteral("新人 二郎")}) {
        SCOPED_TRACE(name.toStdString());
        const int id = staffIdNamed(folder.staffs(), name);
        ASSERT_GT(id, 0);
        // Below the first temporary number, so the id found is a final one and not the temporary
        // number carried over.
        ASSERT_LT(id, 1000000);
        auto* group = static_cast<CoStaffGroup*>(groups->GetByID(id));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetGroupItemAt(1, packed(2004, 2, 10)), 4);
        EXPECT_GE(service->GetStaffPosition(id), 0); // in the rebuilt periods
    }
    // The temporary numbers must be gone from the groups and from the periods, not merely joined
    // by the new ids.
    for (int temp : {1000000, 1000001}) {
        EXPECT_EQ(groups->GetByID(temp), nullptr);
        EXPECT_EQ(service->GetStaffPosition(temp), -1);
    }
    // The groups reached their file.
    ASSERT_EQ(service->LoadStaffGroups(ward), 1);
    // Fetched again after the load, so the check looks at the list read from the file and not at a
    // pointer from before.
    service->GetStaffGroups(&groups);
    EXPECT_NE(groups->GetByID(staffIdNamed(folder.staffs(), QStringLiteral("新人 二郎"))), nullptr);
}

TEST_F(RunnerTest, StaffGroupsThatCannotBeWrittenStopTheStaffDialog)
{
    ASSERT_TRUE(openWard());
    // A folder where the groups file belongs: no process can put the file there.
    ASSERT_TRUE(QDir().mkpath(wardPath(QStringLiteral("StaffGroups.xml"))));
    // Counted before the dialog, because the point is that a failure changes neither list,
    // whatever they held at the start.
    const int staffBefore = folder.staffs()->GetCount();
    CoStaffGroups* groups = nullptr;
    service->GetStaffGroups(&groups);
    const int groupsBefore = groups->GetCount();
    log.events.clear();
    FakeDialog dialog(SDK_STAFF, [&](SettingsDialogData& data, int run) {
        if (run == 1)
            addNewStaff(data, 1000000, QStringLiteral("新人 一郎"), ward);
        // The first run asks for the save that fails. The second gives up, which ends the loop and
        // makes the answer 0.
        return run == 1 ? plat::IDOK : plat::IDCANCEL;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_STAFF, 0, 0, 0), 0);
    EXPECT_EQ(dialog.runs, 2);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(log.events,
              (Events{{SEV_STAFFDLG, SES_SHOW}, {SEV_STAFFDLG, SES_ACCEPT}, {SEV_STAFFDLG, SES_CANCEL}}));
    // Nothing unsaved was taken over.
    EXPECT_EQ(folder.staffs()->GetCount(), staffBefore);
    // Asked for again rather than trusting the earlier pointer: the check is about the list the
    // service holds now.
    service->GetStaffGroups(&groups);
    EXPECT_EQ(groups->GetCount(), groupsBefore);
    // Just the fixture's nurse is left in the open ward; the new member did not slip into the
    // periods either.
    EXPECT_EQ(service->GetStaffCount(), 1);
}

TEST_F(RunnerTest, TheStaffOrderComesBackMarkedModifiedWithoutASavedStage)
{
    const int second = folder.addStaff(QStringLiteral("看護 次郎"), ward, packed(2000, 1, 1));
    ASSERT_TRUE(openWard());
    // Fixes the starting order, nurse first, so that the exchange further down means something.
    ASSERT_EQ(service->GetStaffId(0), nurse);
    log.events.clear();
    FakeDialog dialog(SDK_STAFFORDER, [&](SettingsDialogData& data, int) {
        EXPECT_EQ(data.parent, nullptr); // a dialog of its own
        // Starts unmodified, so the mark found at the end must come from this dialog.
        EXPECT_EQ(data.staffOrder->IsModified(), 0);
        // Takes the second entry to the front: nurse, second becomes second, nurse.
        data.staffOrder->Move(1, 0);
        return plat::IDOK;
    });
    EXPECT_EQ(service->RunSettingsDialog(parentWindow, SDK_STAFFORDER, 0, 0, 0), 1);
    // The answer is 1, yet there is no saved stage. The new order is taken over into the open ward
    // and marked there as a change still to be saved.
    EXPECT_EQ(log.events, (Events{{SEV_STAFFORDERDLG, SES_SHOW}, {SEV_STAFFORDERDLG, SES_ACCEPT}}));
    EXPECT_EQ(service->GetStaffId(0), second);
    EXPECT_EQ(service->GetStaffId(1), nurse);
    EXPECT_TRUE(service->GetPeriodModified(1) & 8);
}

// Module lists, open and save ------------------------------------------------------------------

TEST_F(RunnerTest, ModuleListsOfTheWardOrOnlyTheCommonToolList)
{
    // The pass without a ward must come first, as nothing here closes the ward again once it is
    // open.
    for (bool withWard : {false, true}) {
        SCOPED_TRACE(withWard);
        if (withWard) {
            ASSERT_TRUE(openWard());
        }
        FakeDialog dialog(SDK_MODULES, [&](SettingsDialogData& data, int) {
            EXPECT_EQ(data.noWard, withWard ? 0 : 1);
            // Without a ward the engine, condition and paper lists are null, and a dialog must
            // look at noWard before it uses them. The tool list is there in both passes.
            EXPECT_EQ(data.engineManager != nullptr, withWard);
            EXPECT_EQ(data.conditionManager != nullptr, withWard);
            EXPECT_EQ(data.paperManager != nullptr, withWard);
            EXPECT_NE(data.toolManager, nullptr);
            // Marks the list as changed without editing it, so that there is something to write.
            data.toolManager->MarkModified();
            return plat::IDOK;
        });
        log.events.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_MODULES, 0, 0, 0), 1);
        EXPECT_EQ(
            log.events,
            (Events{{SEV_MODULESDLG, SES_SHOW}, {SEV_MODULESDLG, SES_ACCEPT}, {SEV_MODULESDLG, SES_SAVED}}));
        EXPECT_TRUE(QFile::exists(withWard ? wardPath(QStringLiteral("ToolManager.xml"))
                                           : common(QStringLiteral("ToolManager.xml"))));
        if (!withWard) {
            // Without a ward the tools go to the common folder and must not leave a file in the
            // ward's folder. The pass with a ward would make that file, which is another reason
            // for the order.
            EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("ToolManager.xml"))));
        }
    }
}

// No fake here: the runner shows the real dialog, and a script plays the user.
TEST_F(RunnerTest, TheModulesKindShowsTheModuleManagerOnTheListsOfTheWardOrTheCommonTools)
{
    // The grid class of this process, not one a loaded and unloaded copy of the library left behind.
    ASSERT_TRUE(RegisterGridClass());
    for (bool withWard : {false, true}) {
        SCOPED_TRACE(withWard);
        if (withWard) {
            ASSERT_TRUE(openWard());
        }
        // No real dialog has -1 tabs, so a script that never ran cannot pass for a result.
        int tabs = -1;
        uitest::ModalScript script;
        // Prepared before the call, because the runner does not return until the dialog has
        // closed.
        script.then([&](plat::HWND dlg) {
            EXPECT_EQ(plat::windowText(dlg), QStringLiteral("DLLの整理"));
            tabs = int(plat::SendDlgItemMessage(dlg, CoManagerDlg::IDC_TAB, plat::TCM_GETITEMCOUNT, 0, 0));
            // Closes the dialog as a cancel. Without it the modal loop would keep the test
            // waiting.
            uitest::pressKey(plat::VK_ESCAPE);
        });
        log.events.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_MODULES, 0, 0, 0), 0);
        EXPECT_EQ(script.dialogsSeen(), 1);
        // One tab for each list handed over: engines, conditions, papers and tools with a ward,
        // the tools alone without.
        EXPECT_EQ(tabs, withWard ? 4 : 1);
        EXPECT_EQ(log.events, (Events{{SEV_MODULESDLG, SES_SHOW}, {SEV_MODULESDLG, SES_CANCEL}}));
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(RunnerTest, TheOpenDialogOpensTheChosenWardUnlessTheOpenIsVetoed)
{
    // The vetoed pass goes first, since it expects that no ward is open afterwards and the other
    // pass leaves one open.
    for (bool veto : {true, false}) {
        SCOPED_TRACE(veto);
        CoSections* held = nullptr;
        service->GetSections(&held);
        FakeDialog dialog(SDK_OPEN, [&](SettingsDialogData& data, int) {
            CoSections* now = nullptr;
            service->GetSections(&now); // reloaded before the dialog
            EXPECT_EQ(data.sections, now);
            EXPECT_EQ(data.a1, ward);
            EXPECT_EQ(data.a2, kFeb2004);
            EXPECT_EQ(data.a3, 2);
            // The dialog only states its choice in the data. The runner does the opening after
            // accept, which is why a veto of the open can still stop it.
            data.openSectionId = ward;
            data.openDate = kFeb2004;
            return plat::IDOK;
        });
        log.events.clear();
        log.vetoes.clear();
        // The refusal is aimed at the opening itself and not at the dialog, so the show and accept
        // of the dialog still take place.
        if (veto)
            log.vetoes = {{SEV_OPEN, SES_BEGIN}};
        EXPECT_EQ(service->RunSettingsDialog(parentWindow, SDK_OPEN, ward, kFeb2004, 2), veto ? 0 : 1);
        EXPECT_EQ(service->IsWardOpen(), veto ? 0 : 1);
        // The open dialog has no saved stage. After its accept come the events of the opening, and
        // the end event is missing when the begin was vetoed.
        Events expected{{SEV_OPENDLG, SES_SHOW}, {SEV_OPENDLG, SES_ACCEPT}, {SEV_OPEN, SES_BEGIN}};
        if (!veto)
            expected.push_back({SEV_OPEN, SES_END});
        EXPECT_EQ(log.events, expected);
    }
}

TEST_F(RunnerTest, TheSaveDialogSavesTheMainOrATemporaryFileAndAFailedSaveAnswersZero)
{
    ASSERT_TRUE(openWard());
    struct Case
    {
        const char* what;
        bool mainFile;
        bool fullDisk;
        BOOL result;
        QString file;
    };
    // The full disk case must follow the main one, because it removes the file that one wrote and
    // insists that the file was there.
    const Case cases[] = {
        {"main", true, false, 1, QStringLiteral("20040201.xml")},
        {"temporary", false, false, 1, QStringLiteral("Temp/一時.xml")},
        {"full disk", true, true, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<vtest::NoFileWrites> fullDisk;
        FakeDialog dialog(SDK_SAVE, [&](SettingsDialogData& data, int) {
            data.saveMainFile = c.mainFile;
            data.rewriteAll = 1;
            // The name comes with a backslash, as a path typed on Windows would, and the file must
            // still land in the Temp folder of the ward.
            data.saveTempFile = QStringLiteral("Temp\\一時.xml");
            data.saveComment = QStringLiteral("試し");
            // Set off inside the dialog, so that the failure hits the save and nothing before it.
            if (c.fullDisk)
                fullDisk.emplace();
            return plat::IDOK;
        });
        log.events.clear();
        messages.shown.clear();
        // A save that would write what the file holds leaves it alone: the full disk meets a
        // file that must be written anew.
        if (c.fullDisk) {
            ASSERT_TRUE(QFile::remove(wardPath(QStringLiteral("20040201.xml"))));
        }
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SAVE, 0, 0, 0), c.result);
        fullDisk.reset();
        // Once, even with the full disk. Unlike the hospital and staff dialogs, this one is not
        // shown again after a failed save; the answer is simply 0.
        EXPECT_EQ(dialog.runs, 1);
        // The save's own begin and end are nested between accept and saved of the dialog. On
        // failure the list stops at begin.
        Events expected{{SEV_SAVEDLG, SES_SHOW}, {SEV_SAVEDLG, SES_ACCEPT}, {SEV_SAVE, SES_BEGIN}};
        if (c.result) {
            expected.push_back({SEV_SAVE, SES_END});
            expected.push_back({SEV_SAVEDLG, SES_SAVED});
            EXPECT_TRUE(QFile::exists(wardPath(c.file)));
        } else {
            EXPECT_EQ(messages.shown.size(), 1u);
        }
        EXPECT_EQ(log.events, expected);
    }
}

TEST_F(RunnerTest, EachKindHasItsParentAndReadOnlyFlag)
{
    ASSERT_TRUE(openWard());
    struct Case
    {
        int kind;
        bool withParent;
        BOOL readOnlyFromA1;
    };
    // The three kinds without a parent are group staff, staff move and staff order; they get null
    // even though the caller passes a window. The last column tells whether a1 is taken as a wish
    // for read-only.
    const Case cases[] = {{SDK_HOSPITAL, true, 0},   {SDK_SECTIONS, true, 0},     {SDK_COMMONDUTIES, true, 1},
                          {SDK_WARDDUTIES, true, 1}, {SDK_COMMONGROUPS, true, 1}, {SDK_WARDGROUPS, true, 1},
                          {SDK_STAFF, true, 1},      {SDK_GROUPSTAFF, false, 1},  {SDK_HOLIDAYS, true, 0},
                          {SDK_STAFFMOVE, false, 1}, {SDK_OPEN, true, 0},         {SDK_STAFFORDER, false, 1},
                          {SDK_MODULES, true, 1},    {SDK_SAVE, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (std::intptr_t a1 : {0, 1}) {
            // Holds copies of the two fields of interest, to be compared once the dialog has
            // ended.
            SettingsDialogData seen;
            FakeDialog dialog(c.kind, [&](SettingsDialogData& data, int) {
                seen.parent = data.parent;
                seen.readOnly = data.readOnly;
                return plat::IDCANCEL;
            });
            // For the open dialog a1 is the id of a ward and not a flag, so it gets a real one in
            // both rounds.
            service->RunSettingsDialog(parentWindow, c.kind, c.kind == SDK_OPEN ? ward : a1, 0, 0);
            // Asserted because seen would hold nothing worth comparing if the dialog had not run.
            ASSERT_EQ(dialog.runs, 1);
            EXPECT_EQ(seen.parent, c.withParent ? parentWindow : nullptr);
            // For example, the staff dialog with a1 = 1 expects 1 and with a1 = 0 expects 0, while
            // the holidays expect 0 in both rounds.
            EXPECT_EQ(seen.readOnly, c.kind == SDK_OPEN ? 0 : c.readOnlyFromA1 && a1 ? 1 : 0) << a1;
        }
    }
}

// A ward opened for reference hands every dialog of its settings the read-only flag, without the
// caller asking; the hospital, the wards, the holidays and the open and save dialogs stay as they are.
TEST_F(RunnerTest, AWardOpenedForReferenceOpensItsSettingsReadOnly)
{
    // The last argument 1 opens the ward for reference, which is what IsReadOnly reports next.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 1), 1);
    ASSERT_TRUE(service->IsReadOnly());
    const struct
    {
        int kind;
        BOOL readOnly;
    } cases[] = {{SDK_HOSPITAL, 0},     {SDK_SECTIONS, 0},   {SDK_COMMONDUTIES, 1}, {SDK_WARDDUTIES, 1},
                 {SDK_COMMONGROUPS, 1}, {SDK_WARDGROUPS, 1}, {SDK_STAFF, 1},        {SDK_GROUPSTAFF, 1},
                 {SDK_HOLIDAYS, 0},     {SDK_STAFFMOVE, 1},  {SDK_STAFFORDER, 1},   {SDK_MODULES, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Neither 0 nor 1, so a flag that was never handed over cannot match an expected value.
        BOOL seen = -1;
        FakeDialog dialog(c.kind, [&](SettingsDialogData& data, int) {
            seen = data.readOnly;
            return plat::IDCANCEL;
        });
        // The caller passes 0 for a1, so a read-only flag seen by the dialog can come only from
        // the ward.
        service->RunSettingsDialog(parentWindow, c.kind, 0, 0, 0);
        ASSERT_EQ(dialog.runs, 1);
        EXPECT_EQ(seen, c.readOnly);
    }
}

// Help requests --------------------------------------------------------------------------------

std::vector<plat::HELPINFO> g_help;

// The main window of the help test. A window procedure has no object to write to, so the requests
// go into g_help, from which the test reads them.
plat::LRESULT mainWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (msg == plat::WM_HELP) {
        // Copied at once, since the sender's structure need not live longer than the message.
        g_help.push_back(*reinterpret_cast<const plat::HELPINFO*>(lParam));
        // An unusual value, so that ShowHelp returning it proves the window's answer was passed
        // back to the caller.
        return 1234;
    }
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(RunnerTest, HelpRequestsReachTheMainWindowWithTheirTopic)
{
    // The vector outlives a single test, so leftovers of an earlier run in the same process must
    // go.
    g_help.clear();
    // Without an owner window the request goes nowhere and answers 0; the same call is repeated
    // below once the window is set.
    EXPECT_EQ(service->ShowHelp(HCK_CONDITION, 5, 102), 0); // no main window yet
    plat::WNDCLASS wc;
    wc.lpfnWndProc = mainWindowProc;
    wc.lpszClassName = u"Runner Test Main";
    plat::RegisterClass(&wc);
    plat::HWND main =
        plat::CreateWindowEx(0, u"Runner Test Main", u"勤務表", plat::WS_OVERLAPPEDWINDOW | plat::WS_VISIBLE,
                             0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // From here on the service knows where to send its help requests.
    service->SetOwnerWindow(main);
    EXPECT_EQ(service->ShowHelp(HCK_CONDITION, 5, 102), 1234);
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].cbSize, sizeof(plat::HELPINFO));
    // The three arguments of ShowHelp land in the context type, the control id and the context id;
    // the remaining fields stay empty.
    EXPECT_EQ(g_help[0].iContextType, HCK_CONDITION);
    EXPECT_EQ(g_help[0].iCtrlId, 5);
    EXPECT_EQ(g_help[0].hItemHandle, nullptr);
    EXPECT_EQ(g_help[0].dwContextId, 102u);
    EXPECT_EQ(g_help[0].MousePos.x, 0);
    EXPECT_EQ(g_help[0].MousePos.y, 0);

    // A core dialog's Help button and F1 ask for the dialog's topic.
    g_help.clear();
    static const plat::DialogItem items[] = {
        {plat::WC_BUTTON, u"OK", plat::IDOK, 10, 10, 50, 14,
         plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_DEFPUSHBUTTON},
        {plat::WC_BUTTON, u"ヘルプ(&H)", 9, 70, 10, 50, 14, plat::WS_VISIBLE | plat::WS_TABSTOP},
    };
    static const plat::DialogTemplate tmpl{0,
                                           plat::WS_POPUP | plat::WS_CAPTION | plat::DS_SETFONT,
                                           0,
                                           0,
                                           0,
                                           130,
                                           34,
                                           u"病院名の設定",
                                           u"MS UI Gothic",
                                           9,
                                           items};
    // The dialog procedure below must be a plain function pointer, so its lambda cannot capture
    // anything. A static can be used there without capture.
    static svc::ScheduleService* helped = nullptr;
    helped = service.get();
    FakeDialog dialog(SDK_HOSPITAL, [&](SettingsDialogData& data, int) {
        uitest::ModalScript script;
        // Asks for help twice, once by mouse and once by key, and then leaves with Escape.
        script.then([](plat::HWND d) {
            plat::HWND help = plat::GetDlgItem(d, 9);
            uitest::click(help, 5, 5);
            // Takes the focus away from the Help button, so F1 is tried from an ordinary control.
            plat::SetFocus(plat::GetDlgItem(d, plat::IDOK));
            uitest::pressKey(plat::VK_F1);
            uitest::pressKey(plat::VK_ESCAPE);
        });
        // The fake shows a real dialog this time and passes its end on to the runner. Escape gives
        // IDCANCEL, hence the 0 expected from the run.
        return plat::DialogBoxIndirectParam(
            nullptr, &tmpl, data.parent,
            [](plat::HWND d, plat::UINT msg, plat::WPARAM w, plat::LPARAM) -> plat::INT_PTR {
                if (msg == plat::WM_INITDIALOG)
                    return plat::TRUE;
                // Gets the messages before the dialog's own commands are looked at, and answers
                // whether it dealt with the message as a help request. The 1 is the topic, which
                // comes back below as the context id.
                if (svc::coreDialogHelp(helped, msg, w, 1))
                    return plat::TRUE;
                // Escape reaches a dialog as the command IDCANCEL, even though this template has
                // no Cancel button.
                if (msg == plat::WM_COMMAND && plat::LOWORD(w) == plat::IDCANCEL) {
                    plat::EndDialog(d, plat::IDCANCEL);
                    return plat::TRUE;
                }
                return plat::FALSE;
            },
            0);
    });
    EXPECT_EQ(service->RunSettingsDialog(main, SDK_HOSPITAL, 0, 0, 0), 0);
    // One request from the click and one from F1. Both must look the same, so they are checked in
    // one loop.
    ASSERT_EQ(g_help.size(), 2u);
    for (const plat::HELPINFO& h : g_help) {
        EXPECT_EQ(h.iContextType, HCK_CORE);
        EXPECT_EQ(h.iCtrlId, 0);
        EXPECT_EQ(h.dwContextId, 1u);
    }
    // Taken out before the window is destroyed, so the service is not left with the handle of a
    // window that is gone.
    service->SetOwnerWindow(nullptr);
    plat::DestroyWindow(main);
}

} // namespace

} // namespace settingsdialogrunnertest
