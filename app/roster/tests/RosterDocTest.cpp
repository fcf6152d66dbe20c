// The roster document headless against a ward of the default data: the open command through a
// scripted open dialog, the commands each ward state enables, the save question and what
// follows each answer, the settings dialogs' hints, the staff menu and the violation marks.
#include "RosterFixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Options.h"
#include "app/roster/TotalsDlg.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoRoster.h"
#include "core/service/SettingsDialogs.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/View.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "testing/OtherUser.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QFileInfo>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterdoctest {

using namespace rostertest;
using namespace mesk5;

namespace {

// Answers the next message box by its key, as a user would.
void answer(uitest::ModalScript& script, int button)
{
    // The keys stand for the buttons: Y, N and Esc for Yes, No and Cancel, and Enter for anything
    // else, such as OK. Answers are used in the order they were queued, so they have to be queued
    // before the command that opens the box.
    script.pressKey(button == IDYES      ? UINT('Y')
                    : button == IDNO     ? UINT('N')
                    : button == IDCANCEL ? VK_ESCAPE
                                         : VK_RETURN);
}

// The open dialog, cancelled each time it opens; opens counts how often.
svc::SettingsDialogOverride cancelledOpen(int& opens)
{
    // The handler keeps a reference to opens, so the counter has to live at least as long as the
    // returned override.
    return svc::SettingsDialogOverride(12, [&opens](svc::SettingsDialogData&) {
        ++opens;
        return INT_PTR(IDCANCEL);
    });
}

// A copy of what a dialog was called with, to be checked after the command has returned. The
// arguments depend on the dialog: the open dialog gets the ward and date in a1 and a2, the ward
// duties dialog a read-only flag in a1.
struct DialogCall
{
    int kind;
    std::intptr_t a1, a2, a3;
};

TEST_F(RosterTest, OpenCommandOpensTheWardTheDialogChoseAndLoadsItsObjects)
{
    startWithoutWard();
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
    std::vector<DialogCall> calls;
    // Takes the dialog's place: it records the call, fills in the ward and date a user would have
    // picked and reports OK. The command then goes on as after the real dialog.
    svc::SettingsDialogOverride open(12, [&](svc::SettingsDialogData& data) {
        calls.push_back({data.kind, data.a1, data.a2, data.a3});
        data.openSectionId = wardId;
        data.openDate = today();
        return INT_PTR(IDOK);
    });
    ASSERT_TRUE(frame()->runCommand(ID_FILE_OPEN));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a1, 0) << "no ward was known at start";
    EXPECT_EQ(calls[0].a3, 0);
    ASSERT_TRUE(service()->IsWardOpen());
    EXPECT_EQ(caption(), monthTitle(wardName, today()));
    EXPECT_EQ(app->m_nOpenSection, wardId);
    // These objects belong to the open ward; after a cancelled open the options pointer is still
    // null, as the next test checks.
    EXPECT_NE(doc()->m_pOptions, nullptr);
    EXPECT_NE(doc()->m_pDayTotals, nullptr);
    EXPECT_NE(doc()->m_pStaffTotals, nullptr);
    EXPECT_NE(doc()->m_pColorSets, nullptr);

    // The next open is preset to the ward and month now open.
    ASSERT_TRUE(frame()->runCommand(ID_FILE_OPEN));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].a1, wardId);
    EXPECT_EQ(calls[1].a2, app->m_nOpenDate);
}

TEST_F(RosterTest, OpenDialogCancelledWithoutAWardLeavesTheEmptyWindow)
{
    startWithoutWard();
    svc::SettingsDialogOverride open(12, [](svc::SettingsDialogData&) { return INT_PTR(IDCANCEL); });
    // True here means that the command was handled, not that a ward was opened: the dialog was
    // cancelled and the window stays empty.
    ASSERT_TRUE(frame()->runCommand(ID_FILE_OPEN));
    EXPECT_FALSE(service()->IsWardOpen());
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
    EXPECT_EQ(doc()->m_pOptions, nullptr);
}

TEST_F(RosterTest, OpenCommandCancelledInTheOpenDialogKeepsTheWard)
{
    startWithWard();
    uitest::ModalScript script;
    // No override is set in this test, so the real open dialog appears and is closed with Esc. The
    // check on dialogsSeen makes sure that it did appear.
    script.pressKey(VK_ESCAPE);
    ASSERT_TRUE(frame()->runCommand(ID_FILE_OPEN));
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_TRUE(script.messageBoxes().empty());
    EXPECT_TRUE(service()->IsWardOpen());
    EXPECT_EQ(caption(), monthTitle(wardName, today()));
}

// Removes the ward from the service's list once it has opened, as a ward deleted meanwhile
// by another user would leave it.
class SectionThief : public CoScheduleListener
{
  public:
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        CoScheduleInterface* service = GetScheduleInterface();
        CoSections* sections = nullptr;
        // Acts at one point of the sequence of events, after the ward has its id and before the
        // document has finished opening it. The list is fetched only for that event, and the ward
        // is removed from it only when the fetch succeeded.
        if (kind == 2 && stage == 2 && service->GetSections(&sections))
            sections->Remove(sections->IndexOfID(service->GetSectionId()));
        return 1;
    }
};

TEST_F(RosterTest, OpenThatFindsNoWardUsesNoOptionsAndKeepsTheFrame)
{
    startWithoutWard();
    // Remembered because an open that finds no ward must not move or resize the window either.
    const RECT before = frame()->normalRect();
    SectionThief thief;
    service()->AddListener(&thief, 0);
    svc::SettingsDialogOverride open(12, [&](svc::SettingsDialogData& data) {
        data.openSectionId = wardId;
        data.openDate = today();
        return INT_PTR(IDOK);
    });
    frame()->runCommand(ID_FILE_OPEN);
    // The listener is a local object and the service lives on, so it has to be taken off before
    // the test ends.
    service()->RemoveListener(&thief);
    app->runIdle();
    EXPECT_EQ(doc()->m_pOptions, nullptr);
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
    // The array is a temporary that gives the returned rectangle an address; it lasts until the
    // comparison is done.
    EXPECT_TRUE(EqualRect(&before, std::array{frame()->normalRect()}.data()));
}

enum class Ward { None, Open, Reference, Calculating };

TEST_F(RosterTest, CommandsFollowTheWardState)
{
    struct Case
    {
        UINT id;
        bool none, open, reference, calculating;
    };
    // clang-format off
    const Case cases[] = {
        {ID_FILE_OPEN,        true,  true,  true,  true},
        {ID_FILE_SAVE,        false, true,  false, false},
        {ID_TEMPORARY_SAVE,   false, true,  false, false},
        {ID_FILE_CLOSE,       false, true,  true,  true},
        {ID_STAFF_ORDER,      false, true,  true,  true},
        {ID_CLEAR_VIOLATIONS, false, false, false, false},
        {ID_HOSPITAL,         true,  false, false, false},
        {ID_WARDS,            true,  false, false, false},
        {ID_COMMON_DUTIES,    true,  false, false, false},
        {ID_COMMON_GROUPS,    true,  false, false, false},
        {ID_HOLIDAYS,         true,  false, false, false},
        {ID_WARD_DUTIES,      false, true,  true,  true},
        {ID_WARD_GROUPS,      false, true,  true,  true},
        {ID_STAFF_SETTINGS,   false, true,  true,  true},
        {ID_STAFF_TRANSFERS,  false, true,  true,  true},
        {ID_STAFF_GROUPS,     false, true,  true,  true},
        {ID_EDIT_DAY_TOTALS,  false, true,  true,  true},
        {ID_EDIT_STAFF_TOTALS,false, true,  true,  true},
        {ID_APP_ABOUT,        true,  true,  true,  true},
    };
    // clang-format on
    for (Ward state : {Ward::None, Ward::Open, Ward::Reference, Ward::Calculating}) {
        if (state == Ward::None)
            startWithoutWard();
        else
            startWithWard(state == Ward::Reference);
        // The calculating state is a ward opened for writing with the flag set on top, so it
        // differs from the open state in that flag alone.
        if (state == Ward::Calculating)
            service()->SetCalculating(1);
        for (const Case& c : cases) {
            const bool expected = state == Ward::None        ? c.none
                                  : state == Ward::Open      ? c.open
                                  : state == Ward::Reference ? c.reference
                                                             : c.calculating;
            EXPECT_EQ(enabled(c.id), expected) << "command " << c.id << " in state " << int(state);
        }
        // The flag is held by the service, not by the ward's window, so it is reset before the
        // next state starts.
        service()->SetCalculating(0);
        finish();
    }
}

// Ctrl+S where the save is disabled saves nothing, as the grayed item would, and the status bar
// says why; where it is enabled it saves and the status bar keeps its own text.
TEST_F(RosterTest, CtrlSWhereTheSaveIsDisabledSaysWhyInTheStatusBar)
{
    const struct
    {
        Ward state;
        const char16_t* said;
    } cases[] = {
        {Ward::Open, u"レディ"},
        {Ward::Reference, u"参照用に開いているため保存できません"},
        {Ward::Calculating, u"自動計算中のため保存できません"},
    };
    for (const auto& c : cases) {
        startWithWard(c.state == Ward::Reference);
        const bool writable = c.state == Ward::Open;
        // The reference ward is left unchanged, which is why the check on the modified state
        // further down skips it.
        if (c.state != Ward::Reference)
            changeOneCell();
        if (c.state == Ward::Calculating)
            service()->SetCalculating(1);
        // The beeps add up in a list, so it is emptied before the key to count just those of this
        // case.
        plat::clearBeeps();
        // The key goes to the view's window as when typing, so it takes the keyboard route where
        // the disabled save is noticed, rather than calling the command directly.
        typeKey(frame()->activeView()->hwnd(), 'S', VK_CONTROL);
        StatusBar* status = frame()->statusBarControl();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->paneText(0), QString::fromUtf16(c.said)) << int(c.state);
        EXPECT_EQ(plat::beeps().size(), writable ? 0u : 1u) << int(c.state);
        if (c.state != Ward::Reference) {
            EXPECT_EQ(bool(doc()->IsModified()), !writable) << "saved by the key: " << int(c.state);
        }
        // Checked after the key: in the writable ward the save stays enabled although nothing is
        // left to save.
        EXPECT_EQ(enabled(ID_FILE_SAVE), writable);
        service()->SetCalculating(0);
        finish();
    }
}

TEST_F(RosterTest, SaveQuestionListsTheChangedPartsInOrder)
{
    startWithWard();
    EXPECT_FALSE(doc()->IsModified());
    changeOneCell();
    EXPECT_EQ(doc()->BuildAskSaveText(), QStringLiteral("勤務表\nが変更されています\n保存しますか？"));
    CoDateInfo* info = service()->GetDayInfo(service()->GetPeriodInfo(5));
    ASSERT_NE(info, nullptr);
    // Picks whichever of two colours the day does not have now. Setting the same colour again
    // might not count as a change, and the calendar's line would be missing from the question.
    info->SetColor(info->GetColor() == 0xFF ? 0xFF00 : 0xFF);
    EXPECT_EQ(doc()->BuildAskSaveText(),
              QStringLiteral("勤務表\nカレンダーの設定\nが変更されています\n保存しますか？"));
}

TEST_F(RosterTest, CloseAsksAndActsOnEachAnswer)
{
    struct Case
    {
        const char* what;
        int button;
        bool stillOpen;
        bool stillModified;
    };
    // After No the document counts as unmodified as well, because the ward is closed and its
    // change is gone. Only Cancel leaves both the ward and the change.
    const Case cases[] = {
        {"yes saves and closes", IDYES, false, false},
        {"no closes without saving", IDNO, false, false},
        {"cancel keeps the ward", IDCANCEL, true, true},
    };
    for (const Case& c : cases) {
        startWithWard();
        const Change change = changeOneCell();
        uitest::ModalScript script;
        answer(script, c.button);
        frame()->runCommand(ID_FILE_CLOSE);
        ASSERT_EQ(script.messageBoxes().size(), 1u) << c.what;
        // The low four bits of a message box type hold its set of buttons; the mask removes the
        // icon and default button flags.
        EXPECT_EQ(script.messageBoxes()[0].type & 0xF, MB_YESNOCANCEL) << c.what;
        EXPECT_EQ(bool(service()->IsWardOpen()), c.stillOpen) << c.what;
        EXPECT_EQ(bool(doc()->IsModified()), c.stillModified) << c.what;
        if (!c.stillOpen) {
            EXPECT_EQ(caption(), QStringLiteral("Dorvane")) << c.what;
            // What the answer left on disk: the change saved or not.
            ASSERT_TRUE(service()->OpenWard(wardId, today(), QString(), 0));
            EXPECT_EQ(service()->GetCell(change.day, change.position)->GetDuty() == change.duty,
                      c.button == IDYES)
                << c.what;
            service()->CloseWard();
        }
        finish();
    }
}

// A calculation and a preview roster make the ward read-only too, but only a ward opened for
// reference says so in the title.
TEST_F(RosterTest, OnlyAWardOpenedForReferenceSaysSoInTheTitle)
{
    struct Case
    {
        const char* what;
        bool reference, calculating, preview;
    };
    const Case cases[] = {{"writable", false, false, false},
                          {"reference", true, false, false},
                          {"calculating", false, true, false},
                          {"preview", false, false, true},
                          {"reference while calculating", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWithWard(c.reference);
        CoRoster* preview = nullptr;
        if (c.calculating)
            service()->SetCalculating(1);
        if (c.preview) {
            preview = service()->CreateRoster();
            ASSERT_EQ(service()->SetPreviewRoster(preview), 1);
        }
        // The states above were set on the service directly, so the title is brought up to date by
        // hand before it is read.
        doc()->UpdateTitle();
        EXPECT_EQ(service()->IsReadOnly() != 0, c.reference || c.calculating || c.preview);
        EXPECT_EQ(caption(), monthTitle(wardName, today()) +
                                 (c.reference ? QStringLiteral(" [参照モード]") : QString()));
        if (preview) {
            // The preview is detached before it is deleted, so the service does not keep a pointer
            // to a freed roster.
            service()->SetPreviewRoster(nullptr);
            preview->Delete();
        }
        service()->SetCalculating(0);
        // Run again once the calculation and the preview are over: ending them must neither add
        // the reference suffix nor take it away.
        doc()->UpdateTitle();
        EXPECT_EQ(caption().endsWith(QStringLiteral(" [参照モード]")), c.reference);
        finish();
    }
}

TEST_F(RosterTest, ASaveThatDoesNotHappenKeepsTheWardAndItsChanges)
{
    // Reference mode cannot save: Yes must not go on to close and lose the change.
    startWithWard(true);
    // A ward opened for reference can still be changed in memory. This is what makes the case
    // possible: there is something to lose but no way to save it.
    changeOneCell();
    ASSERT_TRUE(doc()->IsModified());
    {
        uitest::ModalScript script;
        answer(script, IDYES);
        frame()->runCommand(ID_FILE_CLOSE);
        EXPECT_EQ(script.messageBoxes().size(), 1u);
    }
    EXPECT_TRUE(service()->IsWardOpen());
    EXPECT_TRUE(doc()->IsModified());
    // Nor may another ward be opened over it, nor the program end.
    int opens = 0;
    const svc::SettingsDialogOverride open = cancelledOpen(opens);
    {
        uitest::ModalScript script;
        answer(script, IDYES);
        frame()->runCommand(ID_FILE_OPEN);
    }
    // Zero means that the command stopped at the failed save and did not get as far as showing the
    // open dialog.
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(service()->IsWardOpen());
    {
        uitest::ModalScript script;
        answer(script, IDYES);
        // SendMessage returns after the close has been handled, so the frame can be checked right
        // away.
        SendMessage(frame()->hwnd(), WM_CLOSE);
    }
    // Asserted rather than expected, because the lines after it use the document, which would be
    // gone with the window.
    ASSERT_NE(app->mainFrame(), nullptr) << "the window closed and took the changes with it";
    EXPECT_TRUE(doc()->IsModified());
}

// Another member of the share renames the data folder and puts a copy in its place while the
// user types: Ctrl+S says why and offers the folder the ward was opened in, saying where it
// stands; 開く's question then keeps the duty there once the user agrees, and the open dialog
// opens, on the copy.
TEST_F(RosterTest, AMovedDataFolderKeepsWhatWasTypedAndTheOpenCommandStillOpens)
{
    startWithWard();
    CoSections* sections = nullptr;
    ASSERT_TRUE(service()->GetSections(&sections));
    // Read before the folder is moved; the message boxes below are expected to name this folder
    // inside the moved one.
    const QString wardFolder = static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder();
    ASSERT_TRUE(vtest::shareWithOtherUser(QFileInfo(dataFolder).path()));
    ASSERT_TRUE(vtest::plantCopyAsOtherUser(dataFolder));
    // After the swap the original folder stands under the name with .moved, and the old path leads
    // to the copy. The path is resolved to its canonical form so that it matches the one in the
    // messages.
    const QString opened = QFileInfo(dataFolder + QStringLiteral(".moved")).canonicalFilePath();
    // Changed after the swap, so the duty is in memory only, and neither folder has it yet.
    const Change change = changeOneCell();
    {
        uitest::ModalScript script;
        // No declines the offer to save in the moved folder. The change has to survive that, so
        // that the open command below can ask again.
        answer(script, IDNO);
        frame()->runCommand(ID_FILE_SAVE);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].type & 0xF, MB_YESNO);
        EXPECT_TRUE(script.messageBoxes()[0].text.contains(
            QStringLiteral("いま「%1/%2」にあります。").arg(opened, wardFolder)))
            << script.messageBoxes()[0].text.toStdString();
    }
    EXPECT_TRUE(doc()->IsModified());

    int opens = 0;
    const svc::SettingsDialogOverride open = cancelledOpen(opens);
    {
        uitest::ModalScript script;
        answer(script, IDYES); // 保存しますか？
        answer(script, IDYES); // in the folder the ward was opened in
        answer(script, IDOK);  // kept there
        frame()->runCommand(ID_FILE_OPEN);
        ASSERT_EQ(script.messageBoxes().size(), 3u);
        EXPECT_EQ(script.messageBoxes()[2].text,
                  QStringLiteral("入力した内容を、開いたときの病棟のフォルダ「%1/%2」に保存しました。")
                      .arg(opened, wardFolder));
    }
    // The dialog opens once the three boxes are answered, which shows that the save into the moved
    // folder counted as a success and let the command go on.
    EXPECT_EQ(opens, 1) << "the open dialog opened";
    EXPECT_FALSE(doc()->IsModified());

    // The duty is where the user was told: in the folder opened, and not in the copy.
    service()->CloseWard();
    ASSERT_TRUE(service()->OpenWard(wardId, today(), QString(), 1));
    EXPECT_NE(service()->GetCell(change.day, change.position)->GetDuty(), change.duty) << "the copy";
    service()->CloseWard();
    // The copy has to make way first, since a rename does not replace an existing folder. The
    // original then returns to the old path, so the same OpenWard call that read the copy above
    // now reads the original.
    ASSERT_TRUE(QDir().rename(dataFolder, dataFolder + QStringLiteral(".copy")));
    ASSERT_TRUE(QDir().rename(opened, dataFolder));
    ASSERT_TRUE(service()->OpenWard(wardId, today(), QString(), 1));
    EXPECT_EQ(service()->GetCell(change.day, change.position)->GetDuty(), change.duty) << "the folder opened";
}

TEST_F(RosterTest, ATemporaryRosterSavesThroughTheSaveDialogAndItsCancelKeepsTheWard)
{
    startWithWard();
    changeOneCell();
    ASSERT_TRUE(service()->SaveWard(QStringLiteral("Temp/roster-test.xml"), QStringLiteral("test"), 0, 0));
    ASSERT_TRUE(service()->HasTempRoster());
    // Changed once more after the temporary save, so that the close further down has something to
    // ask about.
    changeOneCell();
    std::vector<DialogCall> calls;
    svc::SettingsDialogOverride save(15, [&](svc::SettingsDialogData& data) {
        calls.push_back({data.kind, data.a1, data.a2, data.a3});
        return INT_PTR(IDCANCEL);
    });
    // Cancelling the save dialog makes the save return false. The close relies on that result: it
    // asks, gets Yes, opens the save dialog a second time, and keeps the ward when that is
    // cancelled too.
    EXPECT_FALSE(doc()->OnFileSave());
    ASSERT_EQ(calls.size(), 1u) << "Ctrl+S of a temporary roster is the temporary save";
    uitest::ModalScript script;
    answer(script, IDYES);
    frame()->runCommand(ID_FILE_CLOSE);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(service()->IsWardOpen());
    EXPECT_TRUE(doc()->IsModified());
}

TEST_F(RosterTest, WardDialogsClearTheMarksOnlyOnOk)
{
    startWithWard();
    for (const auto& [answer, cleared] : {std::pair{IDCANCEL, false}, std::pair{IDOK, true}}) {
        // Built anew for each answer, so that both passes start with a mark and the result depends
        // on the answer alone.
        doc()->m_violations.Build(warnings(service(), 0, {{0, 40, 0}}));
        std::vector<DialogCall> calls;
        // The answer is copied into the lambda under its own name because C++17 does not let a
        // lambda capture a structured binding directly.
        svc::SettingsDialogOverride duties(4, [&, answer = answer](svc::SettingsDialogData& data) {
            calls.push_back({data.kind, data.a1, data.a2, data.a3});
            return INT_PTR(answer);
        });
        service()->SetCalculating(1);
        frame()->runCommand(ID_WARD_DUTIES);
        service()->SetCalculating(0);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].a1, 1) << "read-only while a calculation runs";
        // OK clears the marks even though the dialog was told to be read-only; the document goes
        // by the answer, not by what was changed.
        EXPECT_EQ(doc()->m_violations.HasAny(), !cleared) << answer;
    }
}

TEST_F(RosterTest, TotalsCommandsEditTheWardsTotalsAndTellTheViews)
{
    struct Case
    {
        UINT id;
        const char16_t* caption;
        bool reference, calculating, ok;
        int added; // totals the ward has afterwards
    };
    // A total is kept only when the ward is writable and the dialog ends with OK. In the read-only
    // cases the ok flag has no effect, since the OK button is disabled.
    const Case cases[] = {
        {ID_EDIT_DAY_TOTALS, u"縦計の設定", false, false, true, 1},
        {ID_EDIT_DAY_TOTALS, u"縦計の設定", false, false, false, 0},
        {ID_EDIT_DAY_TOTALS, u"縦計の設定", true, false, true, 0},
        {ID_EDIT_STAFF_TOTALS, u"横計の設定", false, false, true, 1},
        {ID_EDIT_STAFF_TOTALS, u"横計の設定", false, true, true, 0},
    };
    for (const Case& c : cases) {
        startWithWard(c.reference);
        service()->SetCalculating(c.calculating ? 1 : 0);
        const bool day = c.id == ID_EDIT_DAY_TOTALS;
        // Reads the document's pointer at each call instead of keeping it, so the count is right
        // even if the dialog's OK puts a new collection in its place. The cast gives both branches
        // the common base type.
        const auto held = [&]() -> CoCollection* {
            return day ? static_cast<CoCollection*>(doc()->m_pDayTotals) : doc()->m_pStaffTotals;
        };
        const int before = held()->GetCount();
        int hints = 0;
        // A view that draws nothing and counts one hint value. Other updates sent to it add 0, so
        // a hint for the wrong kind of total makes the check fail.
        struct Counter : View
        {
            int* hints;
            LPARAM wanted;
            void onUpdate(View*, LPARAM hint, void*) override { *hints += hint == wanted; }
        } counter;
        counter.hints = &hints;
        counter.wanted = day ? HINT_DAYTOTALS : HINT_STAFFTOTALS;
        doc()->addView(&counter);
        bool readOnly = false;
        QString seen;
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            seen = windowText(dlg);
            // The dialog shows its read-only state by a disabled OK button, and that is read
            // before a click could change anything.
            readOnly = !IsWindowEnabled(GetDlgItem(dlg, IDOK));
            // A new total, then OK or Esc (a read-only dialog only closes).
            HWND add = GetDlgItem(dlg, totalsdlg::IDC_ADD);
            if (IsWindowEnabled(add))
                uitest::click(add, 4, 4);
            if (c.ok && !readOnly)
                uitest::click(GetDlgItem(dlg, IDOK), 4, 4);
            else
                uitest::pressKey(VK_ESCAPE);
        });
        // Esc after a total was added brings up a further question, answered here with Enter. The
        // condition matches just the writable case without OK; elsewhere no second dialog is
        // expected.
        if (!c.ok && !c.reference && !c.calculating)
            script.then([](HWND) { uitest::pressKey(VK_RETURN); }); // leaving without the changes
        ASSERT_TRUE(frame()->runCommand(c.id));
        // The counter is a local object, so it is taken off the document before the end of the
        // loop body destroys it.
        doc()->removeView(&counter);
        service()->SetCalculating(0);
        const bool shouldBeReadOnly = c.reference || c.calculating;
        EXPECT_EQ(seen, QString::fromUtf16(c.caption)) << c.id;
        EXPECT_EQ(readOnly, shouldBeReadOnly) << c.id;
        EXPECT_EQ(held()->GetCount(), before + c.added) << c.id;
        EXPECT_EQ(hints, c.ok && !shouldBeReadOnly ? 1 : 0) << c.id;
        finish();
    }
}

TEST_F(RosterTest, ClearViolationsCommandEmptiesTheMarks)
{
    startWithWard();
    EXPECT_FALSE(enabled(ID_CLEAR_VIOLATIONS));
    doc()->m_violations.Build(warnings(service(), 1, {{2, 40, 0}}));
    EXPECT_TRUE(enabled(ID_CLEAR_VIOLATIONS));
    frame()->runCommand(ID_CLEAR_VIOLATIONS);
    EXPECT_FALSE(doc()->m_violations.HasAny());
    EXPECT_FALSE(enabled(ID_CLEAR_VIOLATIONS));
}

TEST_F(RosterTest, StaffMenuAndStaffCommandsFollowTheWardKind)
{
    startWithWard();
    HMENU edit = GetSubMenu(frame()->menu(), 1);
    // Reads the menu afresh at each call, because UpdateStaffMenu adds and removes items between
    // the checks.
    const auto ids = [edit] {
        std::vector<UINT> out;
        for (int i = 0; i < GetMenuItemCount(edit); ++i)
            out.push_back(GetMenuItemID(edit, i));
        return out;
    };
    // An id that is not in the menu gives the number of items, one past the last index. The checks
    // against ids().size() below therefore mean that the item is absent.
    const auto position = [&](UINT id) {
        const auto all = ids();
        return int(std::find(all.begin(), all.end(), id) - all.begin());
    };
    CoSection* section = doc()->currentSection();
    ASSERT_NE(section, nullptr);
    section->SetIsNormal(1);
    doc()->UpdateStaffMenu(section);
    EXPECT_EQ(position(ID_ADD_STAFF), int(ids().size()));
    EXPECT_EQ(position(ID_DELETE_STAFF), int(ids().size()));
    EXPECT_TRUE(enabled(ID_STAFF_SETTINGS));
    EXPECT_TRUE(enabled(ID_STAFF_TRANSFERS));

    section->SetIsNormal(0);
    doc()->UpdateStaffMenu(section);
    // The two items belong together, directly in front of the staff order item: add, delete,
    // order.
    EXPECT_EQ(position(ID_ADD_STAFF) + 1, position(ID_DELETE_STAFF));
    EXPECT_EQ(position(ID_DELETE_STAFF) + 1, position(ID_STAFF_ORDER));
    EXPECT_EQ(menuString(edit, ID_ADD_STAFF, MF_BYCOMMAND), QStringLiteral("スタッフの追加(&N)..."));
    EXPECT_FALSE(enabled(ID_STAFF_SETTINGS));
    EXPECT_FALSE(enabled(ID_STAFF_TRANSFERS));
    // Twice does not add the items twice.
    doc()->UpdateStaffMenu(section);
    const auto all = ids();
    EXPECT_EQ(std::count(all.begin(), all.end(), UINT(ID_ADD_STAFF)), 1);
}

TEST_F(RosterTest, DeletingStaffClearsMarksKeyedByOrderPositions)
{
    startWithWard();
    CoSection* section = doc()->currentSection();
    ASSERT_NE(section, nullptr);
    // Staff can be deleted here only in a ward that is not normal; with the flag set, DeleteStaff
    // refuses, as the next test shows.
    section->SetIsNormal(0);
    const int count = service()->GetStaffCount();
    ASSERT_GT(count, 2);
    const int first = service()->GetStaffId(0);
    // A mark on the second staff member, who moves up to position 0 once the first goes.
    doc()->m_violations.Build(warnings(service(), 0, {{1, service()->GetPeriodInfo(5), 0}}));
    ASSERT_TRUE(doc()->DeleteStaff({first}));
    EXPECT_EQ(service()->GetStaffCount(), count - 1);
    EXPECT_EQ(service()->GetStaffPosition(first), -1);
    EXPECT_FALSE(doc()->m_violations.HasAny());
    // The marks are dropped as a whole, not moved up: the person who had the mark at position 1 is
    // now at position 0, and that cell has no level either.
    EXPECT_EQ(doc()->m_violations.GetCellLevel(0, service()->GetPeriodInfo(5)), -1);
}

TEST_F(RosterTest, DeletingStaffInAWardWithAStaffMasterDoesNothing)
{
    startWithWard();
    CoSection* section = doc()->currentSection();
    ASSERT_NE(section, nullptr);
    section->SetIsNormal(1);
    const int count = service()->GetStaffCount();
    doc()->m_violations.Build(warnings(service(), 0, {{1, 40, 0}}));
    EXPECT_FALSE(doc()->DeleteStaff({service()->GetStaffId(0)}));
    EXPECT_EQ(service()->GetStaffCount(), count);
    // The refused delete must leave the marks too: no position has changed, so they still point at
    // the right staff.
    EXPECT_TRUE(doc()->m_violations.HasAny());
}

TEST(ViolationIndex, LevelsByCellDayTotalAndStaffTotal)
{
    CoScheduleInterface* service = GetScheduleInterface();
    CoViolationIndex index;
    EXPECT_FALSE(index.HasAny());
    EXPECT_EQ(index.GetCellLevel(0, 0), -1);
    // Each entry is staff position, day and total. With both staff and day it marks a cell, with
    // staff -1 the total of a day, with day -1 the total of a staff member. The last two entries
    // fit none of these; the query for staff -2 below finds no mark.
    CoWarningSets* list =
        warnings(service, 1, {{3, 10, 0}, {-1, 40, 5}, {7, -1, 6}, {-1, -1, 0}, {-2, 4, 0}});
    // A second warning of level 0 on the same cell.
    CoWarningSets* more = warnings(service, 0, {{3, 10, 0}});
    // The index takes over the list it is given, so neither list may be used or freed by the test
    // after its Build.
    index.Build(more);
    EXPECT_EQ(index.GetCellLevel(3, 10), 0);
    index.Build(list); // the first list is freed by the rebuild
    // Level 1 in place of 0 shows that a rebuild replaces the earlier marks; a merge that kept the
    // lower level would still give 0.
    EXPECT_EQ(index.GetCellLevel(3, 10), 1);
    EXPECT_EQ(index.GetDayTotalLevel(40, 5), 1);
    // Day totals and staff totals are kept apart: the pair 40 and 5 is known as day and total, but
    // not as staff and total.
    EXPECT_EQ(index.GetStaffTotalLevel(40, 5), -1);
    EXPECT_EQ(index.GetStaffTotalLevel(7, 6), 1);
    EXPECT_EQ(index.GetCellLevel(10, 3), -1) << "staff and day are not exchangeable";
    EXPECT_EQ(index.GetCellLevel(-2, 4), -1);
    EXPECT_TRUE(index.HasAny());
    index.Clear();
    EXPECT_FALSE(index.HasAny());
    EXPECT_EQ(index.GetDayTotalLevel(40, 5), -1);
}

} // namespace

} // namespace rosterdoctest
