// The duty dialogs on a copy of the duties, driven by the user's keys and clicks: the name and
// the symbol it suggests, styles that follow the planned one, built-in duties, ward mode,
// read-only mode and the times of the advanced dialog.
#include "core/dialogs/CoDutiesDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoDuty.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"
#include "testing/ViewOnlyCheck.h"

#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutiesdlgtest {

namespace {

using namespace plat;

struct DutySpec
{
    int id;
    const char16_t* name;
    // Indexed by style: 0 is the planned style, which styles 1 and 2 can follow.
    const char16_t* symbols[3];
};

// Gives each test a private copy of the duties in `duties`. stored fills it, runDuties lets a
// dialog edit it, and the tests then read the copy directly, both while the dialog runs and after
// it has closed. A test therefore calls stored before runDuties, duty or symbols.
class DutiesDlgTest : public dtest::DialogTest
{
  protected:
    // Duties saved as the common duties and read back, so that they count as read from the file.
    void stored(std::initializer_list<DutySpec> specs)
    {
        // The list already begins with the blank duty, so the first spec lands in row 1 and the
        // second in row 2. Tests that store one duty start with a count of 2.
        ASSERT_EQ(service->LoadDuties(1), 1);
        CoDuties* held = nullptr;
        service->GetDuties(&held, 1);
        for (const DutySpec& spec : specs) {
            CoItem* item = nullptr;
            held->AddNew(&item);
            auto* duty = static_cast<CoDuty*>(item);
            duty->SetID(spec.id);
            duty->SetName(QString::fromUtf16(spec.name));
            for (int style = 2; style >= 0; --style)
                duty->SetSymbol(style, QString::fromUtf16(spec.symbols[style]));
        }
        ASSERT_EQ(service->SaveDuties(1, held), 1);
        ASSERT_EQ(service->LoadDuties(1), 1);
        // Fetched again after the reload, so that the clone is taken from what the file gave back
        // and not from the list filled above.
        service->GetDuties(&held, 1);
        CoItem* copy = nullptr;
        held->Clone(&copy);
        duties.reset(static_cast<CoDuties*>(copy));
    }
    CoDuty* duty(int row) const { return static_cast<CoDuty*>(duties->GetItem(row)); }
    std::vector<QString> symbols(int row) const
    {
        return {duty(row)->GetSymbol(0), duty(row)->GetSymbol(1), duty(row)->GetSymbol(2)};
    }
    // Runs the duties dialog with one step for each dialog expected to open, in the order they
    // open: the first for the duties dialog itself, a second for the one it opens. A step left
    // over means that a dialog never appeared, which the check on pending reports. The steps have
    // to close their dialogs, or DoModal does not return.
    INT_PTR runDuties(BOOL common, BOOL readOnly, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        CoDutiesDlg dialog(service.get(), duties.get(), common, readOnly);
        const INT_PTR result = dialog.DoModal(owner);
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoDutiesDlg::IDC_GRID); }
    // Clicks the middle of a cell. The default column 4 merely selects the row, whereas a click in
    // column 0 flips whether the duty is used and one in column 5 flips automatic scheduling.
    static void clickRow(HWND dlg, int row, int column = 4)
    {
        // Moves the test clock on so that this click and the one before it do not pair up as a
        // double click.
        testClock().advance(2000);
        RECT r{};
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)),
                    reinterpret_cast<LPARAM>(&r));
        uitest::click(gridOf(dlg), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Chooses a face with the arrow keys, because CB_SETCURSEL would change the list without
    // notifying the dialog. Each key press is a selection of its own, so the faces in between are
    // chosen for a moment too.
    static void pickFace(HWND dlg, int id, const QString& face)
    {
        HWND list = GetDlgItem(dlg, id);
        const LRESULT at =
            SendMessage(list, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(face.utf16()));
        ASSERT_NE(at, CB_ERR) << face.toStdString();
        SetFocus(list);
        int now = int(SendMessage(list, CB_GETCURSEL));
        // With nothing chosen, the first Down selects entry 0. For a target of 3 that makes one
        // press here and three more in the loop below.
        if (now < 0) {
            uitest::pressKey(VK_DOWN);
            now = 0;
        }
        for (; now < at; ++now)
            uitest::pressKey(VK_DOWN);
        for (; now > at; --now)
            uitest::pressKey(VK_UP);
    }
    static QString faceOf(const CoDuty* d, int style)
    {
        LogFont font;
        d->GetFont(&font, style);
        return QString::fromUtf16(font.lfFaceName);
    }

    // Owns the copy while a dialog works on the raw pointer. A further call of stored replaces it,
    // which makes pointers taken from duty invalid to rely on.
    CoItemPtr<CoDuties> duties;
};

// Pins down how typed times are read. Without a colon the last two digits are the minutes, so
// "805" is 8 * 60 + 5 = 485 and "12345" is 123 hours 45 minutes. Up to two digits are minutes
// alone, which is why "60" is refused while "100" gives 60. Either side of a colon may be missing,
// and surrounding blanks are ignored.
TEST(DutyTimes, TheFieldsParseHoursAndMinutes)
{
    const struct
    {
        const char* text;
        // No value means the text is refused; -1 is the accepted result of an empty field and
        // stands for no time.
        std::optional<int> minutes;
    } table[] = {
        {"8:5", 485},
        {"805", 485},
        {"7", 7},
        {"45", 45},
        {"0", 0},
        {"59", 59},
        {"60", {}},
        {"1:60", {}},
        {"99:00", 5940},
        {"1:2:3", {}},
        {"8.5", {}},
        {"", -1},
        {"  830 ", 510},
        {":30", 30},
        {"8:", 480},
        {"100", 60},
        {"abc", {}},
        {"-5", {}},
        {"12345", 123 * 60 + 45},
    };
    for (const auto& row : table)
        EXPECT_EQ(CoDutiesAdvDlg::parseTime(QString::fromUtf8(row.text)), row.minutes) << row.text;
    // The way back from minutes to text: -1 gives an empty field again, and minutes are padded to
    // two digits, so 485 is shown as "8:05".
    EXPECT_EQ(CoDutiesAdvDlg::timeText(-1), QString());
    EXPECT_EQ(CoDutiesAdvDlg::timeText(485), QStringLiteral("8:05"));
    EXPECT_EQ(CoDutiesAdvDlg::timeText(5940), QStringLiteral("99:00"));
}

// Follows one new duty through its names and symbols. A changed name overwrites the symbol, even
// one typed by hand, and a row without a name cannot be left.
TEST_F(DutiesDlgTest, TypingANameSuggestsItsFirstCharacterAsTheSymbol)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    const INT_PTR result =
        runDuties(1, 0, {[&](HWND dlg) {
                      EXPECT_EQ(windowText(dlg), QStringLiteral("勤務の設定"));
                      EXPECT_EQ(SendMessage(gridOf(dlg), GRM_GETCURROW), 1)
                          << "the first duty after the blank one";
                      clickItem(dlg, CoDutiesDlg::IDC_ADD);
                      // The blank duty, the stored one and the new one, which is therefore row 2.
                      ASSERT_EQ(duties->GetCount(), 3);
                      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoDutiesDlg::IDC_NAME));
                      uitest::pressKey(VK_END);
                      typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("Night"));
                      EXPECT_EQ(itemTextOf(dlg, CoDutiesDlg::IDC_SYMBOL), QStringLiteral("N"));
                      EXPECT_EQ(symbols(2), (std::vector<QString>{"N", "N", "N"}));
                      // The three styles have held the same symbol so far, so typing in the one
                      // field changes them together.
                      typeInto(dlg, CoDutiesDlg::IDC_SYMBOL, QStringLiteral("夜"));
                      EXPECT_EQ(symbols(2), (std::vector<QString>{"夜", "夜", "夜"}));
                      EXPECT_EQ(duty(2)->GetName(), QStringLiteral("Night"))
                          << "the symbol stays until the name changes";
                      // The name changes again, so the suggestion "L" replaces the hand-typed
                      // symbol in the three styles.
                      typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("Late"));
                      EXPECT_EQ(symbols(2), (std::vector<QString>{"L", "L", "L"}));
                      // An empty name keeps the row.
                      typeInto(dlg, CoDutiesDlg::IDC_NAME, QString());
                      // The click on row 1 is refused: the current row stays 2, and the balloon
                      // reports the missing name.
                      clickRow(dlg, 1);
                      EXPECT_EQ(SendMessage(gridOf(dlg), GRM_GETCURROW), 2);
                      EXPECT_EQ(dtest::balloonTexts(dlg, CoDutiesDlg::IDC_INFO),
                                std::vector<QString>{QStringLiteral("未入力です")});
                      typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("遅番"));
                      clickItem(dlg, IDOK);
                  }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(duty(2)->GetName(), QStringLiteral("遅番"));
    EXPECT_EQ(symbols(2), (std::vector<QString>{"遅", "遅", "遅"}));
}

// Types straight after adding, without typeInto, whose select-all would hide a default name that
// was not selected. Both ways of adding have to leave the focus in the name field with its whole
// text selected.
TEST_F(DutiesDlgTest, WhatIsTypedAfterAddingReplacesTheNewDutysDefaultName)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    const INT_PTR result = runDuties(
        1, 0, {[&](HWND dlg) {
            // The button, then the grid's own menu.
            clickItem(dlg, CoDutiesDlg::IDC_ADD);
            ASSERT_EQ(duties->GetCount(), 3);
            uitest::typeText(QStringLiteral("東"));
            EXPECT_EQ(itemTextOf(dlg, CoDutiesDlg::IDC_NAME), QStringLiteral("東"));
            {
                // The menu script has to exist before the right click opens the menu, and its
                // scope ends before typing goes on.
                uitest::MenuScript menu;
                menu.clickItem(7); // 新規追加
                // Separates the right click from the earlier click, as clickRow does.
                testClock().advance(2000);
                RECT r{};
                SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(1, 4), reinterpret_cast<LPARAM>(&r));
                uitest::click(gridOf(dlg), (r.left + r.right) / 2, (r.top + r.bottom) / 2,
                              MouseButton::Right);
                EXPECT_EQ(menu.menusSeen(), 1);
            }
            ASSERT_EQ(duties->GetCount(), 4);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoDutiesDlg::IDC_NAME));
            uitest::typeText(QStringLiteral("西"));
            // Return acts as OK here, which the result IDOK confirms.
            uitest::pressKey(VK_RETURN);
        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(duty(2)->GetName(), QStringLiteral("東"));
    EXPECT_EQ(duty(3)->GetName(), QStringLiteral("西"));
    EXPECT_EQ(symbols(3), (std::vector<QString>{"西", "西", "西"}));
}

// Needs a process that has not shown a balloon yet, which other tests of the same program would
// spoil. The threadsafe style starts the test program anew for the child, which runs this test up
// to the death statement.
TEST_F(DutiesDlgTest, OkTakesAClickWhileTheBalloonOfARefusedRowChangeShows)
{
    // The first balloon of a process makes the desktop window, which must stay beneath the dialog.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    // Runs in the child. Failed expectations there would not reach the parent, so the outcome
    // travels as the exit code: 0 when OK was accepted and the new name arrived, otherwise 1.
    // _exit ends the process without running destructors or exit handlers.
    const auto inFreshProcess = [&] {
        const INT_PTR result = runDuties(1, 0, {[&](HWND dlg) {
                                             typeInto(dlg, CoDutiesDlg::IDC_NAME, QString());
                                             // Row 1 has lost its name, so this click is refused
                                             // and brings up the balloon that is still out when OK
                                             // is clicked.
                                             clickRow(dlg, 0);
                                             typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("日勤A"));
                                             clickItem(dlg, IDOK);
                                         }});
        _exit(result == IDOK && duty(1)->GetName() == QStringLiteral("日勤A") ? 0 : 1);
    };
    EXPECT_EXIT(inFreshProcess(), testing::ExitedWithCode(0), "");
}

// Compares three kinds of duty: the blank one in row 0, the built-in one with id 3 in row 1 and
// the user's own with id 101 in row 2. Deleting a stored duty asks first; deleting one added in
// the same session does not.
TEST_F(DutiesDlgTest, BuiltInDutiesKeepTheirPlaceAndOnlyOthersCanBeDeleted)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}, {101, u"研修", {u"研", u"研", u"研"}}});
    const INT_PTR result =
        runDuties(1, 0, {[&](HWND dlg) {
                      const auto enabled = [&](int id) { return bool(IsWindowEnabled(GetDlgItem(dlg, id))); };
                      // The blank duty: colours and font only.
                      SendMessage(gridOf(dlg), GRM_SETCURROW, 0, 1);
                      EXPECT_EQ(duty(0)->GetID(), 1);
                      for (int id : {int(CoDutiesDlg::IDC_NAME), int(CoDutiesDlg::IDC_SYMBOL),
                                     int(CoDutiesDlg::IDC_DELETE), int(CoDutiesDlg::IDC_USE),
                                     int(CoDutiesDlg::IDC_HALFDAY), int(CoDutiesDlg::IDC_AUTO)})
                          EXPECT_FALSE(enabled(id)) << id;
                      EXPECT_TRUE(enabled(CoDutiesDlg::IDC_TEXTCOLOR));
                      EXPECT_TRUE(enabled(CoDutiesDlg::IDC_FONT));
                      clickRow(dlg, 1);
                      EXPECT_TRUE(enabled(CoDutiesDlg::IDC_NAME));
                      EXPECT_FALSE(enabled(CoDutiesDlg::IDC_DELETE)) << "a built-in duty";
                      clickRow(dlg, 2);
                      EXPECT_TRUE(enabled(CoDutiesDlg::IDC_DELETE));
                      // The first answer is No and leaves the count at 3; the second is Yes and
                      // brings it to 2.
                      messages.answer = IDNO;
                      clickItem(dlg, CoDutiesDlg::IDC_DELETE);
                      EXPECT_EQ(duties->GetCount(), 3);
                      messages.answer = IDYES;
                      clickItem(dlg, CoDutiesDlg::IDC_DELETE);
                      EXPECT_EQ(duties->GetCount(), 2);
                      // One added here goes without a question.
                      clickItem(dlg, CoDutiesDlg::IDC_ADD);
                      EXPECT_TRUE(enabled(CoDutiesDlg::IDC_DELETE));
                      clickItem(dlg, CoDutiesDlg::IDC_DELETE);
                      EXPECT_EQ(duties->GetCount(), 2);
                      clickItem(dlg, IDOK);
                  }});
    EXPECT_EQ(result, IDOK);
    // Two questions for three clicks on delete: the one for the newly added duty asked nothing.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(
        messages.shown[0].text,
        QStringLiteral("既存勤務は削除ではなく\n「使用しない」にするのが良策です。\n削除を実行しますか？"));
    // 0x34 is MB_YESNO (0x04) together with MB_ICONEXCLAMATION (0x30).
    EXPECT_EQ(messages.shown[0].style, 0x34u);
}

// Checks that the boxes and the grid's cells change the same bits of the shift classes and keep
// each other up to date.
TEST_F(DutiesDlgTest, UseAutoScheduleAndHalfDayFollowTheBoxesAndTheGrid)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    // A bit that neither box owns, set beforehand to show that it survives the clicks.
    duty(1)->SetShiftClasses(0x800000);
    runDuties(1, 0, {[&](HWND dlg) {
                  clickItem(dlg, CoDutiesDlg::IDC_AUTO);
                  clickItem(dlg, CoDutiesDlg::IDC_HALFDAY);
                  // The automatic box adds 0x80000000 and the half-day box 0x8000 to the 0x800000
                  // set before.
                  EXPECT_EQ(duty(1)->GetShiftClasses(), 0x80808000u);
                  clickRow(dlg, 1, 5);
                  // The click in column 5 clears 0x80000000 again, and the other two bits stay.
                  EXPECT_EQ(duty(1)->GetShiftClasses(), 0x00808000u);
                  EXPECT_EQ(IsDlgButtonChecked(dlg, CoDutiesDlg::IDC_AUTO), BST_UNCHECKED);
                  clickItem(dlg, CoDutiesDlg::IDC_USE);
                  EXPECT_EQ(duty(1)->GetIsUse(), 0);
                  // Column 0 turns use back on, after the box had turned it off.
                  clickRow(dlg, 1, 0);
                  EXPECT_EQ(duty(1)->GetIsUse(), 1);
                  EXPECT_EQ(IsDlgButtonChecked(dlg, CoDutiesDlg::IDC_USE), BST_CHECKED);
                  clickItem(dlg, IDOK);
              }});
    EXPECT_EQ(duty(1)->GetShiftClasses(), 0x00808000u);
}

// Passes 0 for `common`, which hides the buttons for adding and deleting and shows the common name
// beside the ward's own.
TEST_F(DutiesDlgTest, WardDutiesShowTheirCommonNameAndCannotBeAddedOrDeleted)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}, {4, u"夜勤", {u"夜", u"夜", u"夜"}}});
    // Renames the duty in the ward's copy only, so the field showing 日勤 proves that the common
    // name does not come from the copy being edited.
    duty(1)->SetName(QStringLiteral("病棟の日勤"));
    runDuties(0, 0, {[&](HWND dlg) {
                  for (int id : {int(CoDutiesDlg::IDC_ADD), int(CoDutiesDlg::IDC_DELETE),
                                 int(CoDutiesDlg::IDC_ADDLABEL), int(CoDutiesDlg::IDC_DELETELABEL)})
                      EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
                  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CoDutiesDlg::IDC_COMMONNAME)));
                  EXPECT_EQ(itemTextOf(dlg, CoDutiesDlg::IDC_COMMONNAME), QStringLiteral("日勤"));
                  clickRow(dlg, 2);
                  EXPECT_EQ(itemTextOf(dlg, CoDutiesDlg::IDC_COMMONNAME), QStringLiteral("夜勤"));
                  EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                  dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("ward-duties-dialog"));
                  clickItem(dlg, IDOK);
              }});
}

// The first step stops at the click on the advanced button until the second step has closed that
// dialog, then goes on with typing. The list given to expectLocked names the controls that stay
// live.
TEST_F(DutiesDlgTest, ReadOnlyNothingIsAcceptedAndCancelAsksNothing)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    const INT_PTR result =
        runDuties(1, 1,
                  {[&](HWND dlg) {
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoDutiesDlg::IDC_ADD)));
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoDutiesDlg::IDC_DELETE)));
                       vtest::expectLocked(dlg, {IDCANCEL, CoDutiesDlg::IDC_HELP, CoDutiesDlg::IDC_ADVANCED});
                       clickItem(dlg, CoDutiesDlg::IDC_ADVANCED);
                       // The locked field takes no text, so nothing changes and the Escape below
                       // can cancel without a question.
                       typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("X"));
                       uitest::pressKey(VK_RETURN);
                       EXPECT_FALSE(dialogEnded(dlg));
                       uitest::pressKey(VK_ESCAPE);
                   },
                   [&](HWND adv) {
                       // The advanced dialog keeps its OK live even when read-only, unlike the
                       // duties dialog, whose OK is disabled.
                       vtest::expectLocked(adv, {IDCANCEL, IDOK, CoDutiesDlg::IDC_HELP});
                       uitest::pressKey(VK_ESCAPE);
                   }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
}

// A style follows the planned one as long as both hold the same value. With symbols X, X and Y,
// style 1 follows a change of style 0 to Z, while style 2 keeps its Y.
TEST_F(DutiesDlgTest, TheAdvancedDialogCarriesThePlannedStyleToTheStylesThatFollowedIt)
{
    stored({{3, u"日勤", {u"X", u"X", u"Y"}}});
    const std::vector<QString> faces = screenFontFaces();
    ASSERT_GE(faces.size(), 2u);
    const LogFont original = [&] {
        LogFont f;
        duty(1)->GetFont(&f, 0);
        return f;
    }();
    // Picks an installed face other than the duty's present one, so that choosing it is a real
    // change; this takes at least two installed faces.
    const QString other = faces.front() == QString::fromUtf16(original.lfFaceName) ? faces[1] : faces.front();
    runDuties(
        1, 0,
        {[&](HWND dlg) {
             clickItem(dlg, CoDutiesDlg::IDC_ADVANCED);
             // Runs after the advanced dialog has closed: the duties dialog shows the planned
             // symbol as it was changed there.
             EXPECT_EQ(itemTextOf(dlg, CoDutiesDlg::IDC_SYMBOL), QStringLiteral("Z"));
             clickItem(dlg, IDOK);
         },
         [&](HWND adv) {
             EXPECT_EQ(windowText(adv), QStringLiteral("勤務の高度な設定"));
             EXPECT_EQ(itemTextOf(adv, CoDutiesAdvDlg::idOf(1, CoDutiesAdvDlg::SYMBOL)), QStringLiteral("X"));
             typeInto(adv, CoDutiesAdvDlg::idOf(0, CoDutiesAdvDlg::SYMBOL), QStringLiteral("Z"));
             EXPECT_EQ(symbols(1), (std::vector<QString>{"Z", "Z", "Y"}));
             EXPECT_EQ(itemTextOf(adv, CoDutiesAdvDlg::idOf(1, CoDutiesAdvDlg::SYMBOL)), QStringLiteral("Z"));
             // A style of its own keeps what it had.
             typeInto(adv, CoDutiesAdvDlg::idOf(2, CoDutiesAdvDlg::SYMBOL), QStringLiteral("W"));
             EXPECT_EQ(symbols(1), (std::vector<QString>{"Z", "Z", "W"}));
             // Fonts: style 1 is given a face of its own, then style 0 changes.
             pickFace(adv, CoDutiesAdvDlg::idOf(1, CoDutiesAdvDlg::FONT), other);
             EXPECT_EQ(faceOf(duty(1), 1), other);
             // Style 2 still has the face style 0 started with and so moves along with it. Style 1
             // was set to the same target beforehand, so the check on style 2 is the one that
             // shows the following.
             pickFace(adv, CoDutiesAdvDlg::idOf(0, CoDutiesAdvDlg::FONT), other);
             EXPECT_EQ(faceOf(duty(1), 0), other);
             EXPECT_EQ(faceOf(duty(1), 2), other) << "followed the planned style";
             EXPECT_EQ(dtest::selectedText(adv, CoDutiesAdvDlg::idOf(2, CoDutiesAdvDlg::FONT)), other);
             // Colours are each style's own.
             SendDlgItemMessage(adv, CoDutiesAdvDlg::idOf(0, CoDutiesAdvDlg::BACKCOLOR), CLRM_SETCOLOR,
                                0x00FF00, 1);
             EXPECT_EQ(duty(1)->GetBackColor(0), 0x00FF00u);
             // The background style 1 had before, which does not follow although its symbol did.
             EXPECT_EQ(duty(1)->GetBackColor(1), 0x99FFFFu);
             EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
             dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("duty-advanced-dialog"));
             clickItem(adv, IDOK);
         }});
}

// Closing the advanced dialog checks the time fields together before it writes. One bad field
// holds back the good ones too, and the dialog stays open with a balloon for each fault.
TEST_F(DutiesDlgTest, TheAdvancedDialogRefusesBadTimesAtTheirFieldsAndWritesTheRest)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    duty(1)->SetBeginTime(510);
    // One bit that belongs to automatic scheduling and one low bit, both of which have to outlive
    // the change of the night class.
    duty(1)->SetShiftClasses(0x80000001u);
    runDuties(
        1, 0,
        {[&](HWND dlg) {
             clickItem(dlg, CoDutiesDlg::IDC_ADVANCED);
             clickItem(dlg, IDOK);
         },
         [&](HWND adv) {
             EXPECT_EQ(itemTextOf(adv, CoDutiesAdvDlg::IDC_BEGINTIME), QStringLiteral("8:30"));
             EXPECT_EQ(itemTextOf(adv, CoDutiesAdvDlg::IDC_ENDTIME), QString());
             // Two faults on purpose, 60 minutes and a third part, with the valid 7:45 between
             // them.
             typeInto(adv, CoDutiesAdvDlg::IDC_ENDTIME, QStringLiteral("1:60"));
             typeInto(adv, CoDutiesAdvDlg::IDC_TIME, QStringLiteral("7:45"));
             typeInto(adv, CoDutiesAdvDlg::IDC_NIGHTTIME, QStringLiteral("1:2:3"));
             typeInto(adv, CoDutiesAdvDlg::IDC_CODE, QStringLiteral("D1"));
             clickItem(adv, CoDutiesAdvDlg::IDC_NIGHTCLASS);
             uitest::pressKey(VK_ESCAPE); // runs the same step as 戻る
             EXPECT_FALSE(dialogEnded(adv));
             const QString bad = QStringLiteral("時間の指定に誤りがあります");
             EXPECT_EQ(dtest::balloonTexts(adv, CoDutiesAdvDlg::IDC_INFO), (std::vector<QString>{bad, bad}));
             // The valid 7:45 was typed as well, yet the duty still has no time because the other
             // two fields were refused.
             EXPECT_EQ(duty(1)->GetTime(), -1) << "nothing written yet";
             typeInto(adv, CoDutiesAdvDlg::IDC_ENDTIME, QStringLiteral("1715"));
             // An emptied field is accepted and stored as -1.
             typeInto(adv, CoDutiesAdvDlg::IDC_NIGHTTIME, QString());
             uitest::pressKey(VK_ESCAPE);
         }});
    EXPECT_EQ(duty(1)->GetBeginTime(), 510);
    EXPECT_EQ(duty(1)->GetEndTime(), 17 * 60 + 15);
    // 7:45 is 7 * 60 + 45 = 465 minutes.
    EXPECT_EQ(duty(1)->GetTime(), 465);
    EXPECT_EQ(duty(1)->GetNightTime(), -1);
    EXPECT_EQ(duty(1)->GetCode(), QStringLiteral("D1"));
    // The night class box added 0x400000 to the 0x80000001 set at the start.
    EXPECT_EQ(duty(1)->GetShiftClasses(), 0x80400001u) << "the other bits kept";
}

// Reads the preview's colours from a picture of the dialog. Colours are COLORREF values with red
// in the lowest byte, so 0x00FFFF is yellow and 0x0000FF is red.
TEST_F(DutiesDlgTest, ThePreviewDrawsTheDutyInItsColours)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    duty(1)->SetBackColor(0, 0x00FFFF);
    runDuties(1, 0, {[&](HWND dlg) {
                  const QImage shot = uitest::screenImage(dlg);
                  dtest::keepPicture(shot, QStringLiteral("duties-dialog"));
                  EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                  HWND preview = GetDlgItem(dlg, CoDutiesDlg::IDC_PREVIEW);
                  // The point (2, 2) lies inside the frame and shows the background; (0, 0) lies
                  // on the frame itself.
                  EXPECT_EQ(dtest::pixelOf(shot, dlg, preview, {2, 2}), 0x00FFFFu);
                  EXPECT_NE(dtest::pixelOf(shot, dlg, preview, {0, 0}), 0x00FFFFu) << "the frame";
                  clickItem(dlg, CoDutiesDlg::IDC_HELP);
                  // A colour picked is the planned style's at once; the others keep theirs.
                  SendDlgItemMessage(dlg, CoDutiesDlg::IDC_TEXTCOLOR, CLRM_SETCOLOR, 0x0000FF, 1);
                  EXPECT_EQ(duty(1)->GetTextColor(0), 0x0000FFu);
                  EXPECT_EQ(duty(1)->GetTextColor(1), 0u);
                  // The picked colour counts as a change, so Escape asks first, and this answer
                  // lets the dialog close without saving.
                  messages.answer = IDOK;
                  uitest::pressKey(VK_ESCAPE);
              }});
    // The fixture notes a help request as context type, control id and context id, so the one
    // click on help leaves a single entry.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{17, 0, 1}}));
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("設定が変更されましたが保存せずに終了しますか？")});
}

// Goes through the service instead of the fixture's copy: the runner prepares the duties, opens
// the dialog and saves them after OK. Loading once more makes the checks read the file rather than
// what is still in memory.
TEST_F(DutiesDlgTest, DutiesAcceptedThroughTheRunnerReachTheirFile)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        clickItem(dlg, CoDutiesDlg::IDC_ADD);
        typeInto(dlg, CoDutiesDlg::IDC_NAME, QStringLiteral("夜勤"));
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_COMMONDUTIES, 0, 0, 0), 1);
    ASSERT_EQ(service->LoadDuties(1), 1);
    CoDuties* held = nullptr;
    service->GetDuties(&held, 1);
    ASSERT_EQ(held->GetCount(), 3);
    // Row 2 comes after the blank duty and 日勤. Its symbol was never typed; it is the suggestion
    // made from the name.
    EXPECT_EQ(static_cast<CoDuty*>(held->GetItem(2))->GetName(), QStringLiteral("夜勤"));
    EXPECT_EQ(static_cast<CoDuty*>(held->GetItem(2))->GetSymbol(1), QStringLiteral("夜"));
}

// The font list shows a stored face by the installed face that draws it; taken as shown, the
// stored name stays.
TEST_F(DutiesDlgTest, TheFontListShowsAStoredFaceByTheFaceThatDrawsItAndKeepsItsName)
{
    // One face that is shown under another name and one that is shown under its own.
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("IPAMincho"), QStringLiteral("IPAMincho")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        stored({{3, u"日勤", {u"日", u"日", u"日"}}});
        // The three styles get the same face, so none of them differs from the planned one when
        // the dialog opens.
        for (int style = 0; style < 3; ++style) {
            LogFont font;
            duty(1)->GetFont(&font, style);
            duty(1)->SetFont(style, dlg::withFace(font, c.stored));
        }
        runDuties(1, 0, {[&](HWND dlg) {
                      EXPECT_EQ(dtest::selectedText(dlg, CoDutiesDlg::IDC_FONT), c.shown);
                      clickItem(dlg, IDOK);
                  }});
        // OK without touching the list must not write the shown name over the stored one.
        EXPECT_EQ(faceOf(duty(1), 0), c.stored);
    }
}

// Opens the common font dialog from the duties dialog, so the second step drives that one. A face
// chosen there also reaches style 1, which had the same face as the planned style.
TEST_F(DutiesDlgTest, TheFontButtonOpensTheFontDialogWithoutItsColourChoice)
{
    stored({{3, u"日勤", {u"日", u"日", u"日"}}});
    LogFont before;
    duty(1)->GetFont(&before, 0);
    runDuties(1, 0,
              {[&](HWND dlg) {
                   clickItem(dlg, CoDutiesDlg::IDC_FONTMORE);
                   clickItem(dlg, IDOK);
               },
               [&](HWND fonts) {
                   // cmb4 and stc4 are the colour list and its label in the common font dialog,
                   // and lst1 is its list of faces.
                   EXPECT_FALSE(IsWindowVisible(GetDlgItem(fonts, cmb4)));
                   EXPECT_FALSE(IsWindowVisible(GetDlgItem(fonts, stc4)));
                   EXPECT_TRUE(IsWindowVisible(GetDlgItem(fonts, lst1)));
                   // Another face from the list of faces.
                   SetFocus(GetDlgItem(fonts, lst1));
                   // Home and Down choose the second face in the list. The check after the run
                   // needs that face to differ from the one the duty had before.
                   uitest::pressKey(VK_HOME);
                   uitest::pressKey(VK_DOWN);
                   uitest::pressKey(VK_RETURN);
               }});
    LogFont after;
    duty(1)->GetFont(&after, 0);
    EXPECT_NE(QString::fromUtf16(after.lfFaceName), QString::fromUtf16(before.lfFaceName));
    LogFont fixed;
    duty(1)->GetFont(&fixed, 1);
    EXPECT_EQ(QString::fromUtf16(fixed.lfFaceName), QString::fromUtf16(after.lfFaceName)) << "followed";
}

} // namespace

} // namespace dutiesdlgtest
