// The engines' settings dialog run modally through Modify, driven by the user's keys and clicks:
// the values it shows and stores, the lower limits reported in balloons, the question before
// changes are dropped, and the read-only dialog.
#include "plugins/engines/common/EngineSettingsDlg.h"
#include "core/controls/CoErrorInfo.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowObject.h"
#include "plugins/engines/Hessaly/HessalyEngine.h"
#include "plugins/engines/Kornat/KornatEngine.h"
#include "plugins/engines/Ulmaro/UlmaroEngine.h"
#include "testing/FakeWard.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <gtest/gtest.h>

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginesettingsdlgtest {

using namespace plat;
using namespace settings;

namespace {

// Saves a screenshot as a PNG named after the test step, so that a person can look at the dialog
// as it was drawn. The result of the save is not checked, so the pictures never decide whether a
// test passes.
void keep(const QImage& shot, const QString& name)
{
    // VANTOR_ARTEFACTS has to expand to a string literal, because QStringLiteral builds its string
    // at compile time. The folder is made first, since QImage::save does not create missing
    // directories.
    const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Reads the control's current window text, so the tests compare what the dialog displays and not
// what the engine holds.
QString textOf(HWND dlg, int id)
{
    return windowText(GetDlgItem(dlg, id));
}

// Replaces a field's text as the user does: focus, select all, type (or delete).
void typeInto(HWND dlg, int id, const QString& text)
{
    HWND field = GetDlgItem(dlg, id);
    SetFocus(field);
    // From 0 to -1 selects the whole text, so the first key replaces the old value. Without it the
    // new digits would join the old ones and run into the field's digit limit.
    SendMessage(field, EM_SETSEL, 0, -1);
    // An empty string has no key to send and would leave the old value standing, so the selection
    // is deleted instead.
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}

// Clicks by mouse at a point just inside the control's corner, so a button is pressed the way the
// user presses it and not by a direct call of its handler.
void clickItem(HWND dlg, int id)
{
    uitest::click(GetDlgItem(dlg, id), 6, 6);
}

// The balloons the dialog shows: the text and the control each points at.
std::vector<QString> balloons(HWND dlg)
{
    // Only the texts are returned, in the order balloonsOut gives them. If the info control is not
    // found the list stays empty, and a test that expects balloons then fails in its comparison
    // instead of crashing here.
    std::vector<QString> out;
    auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, IDC_INFO));
    if (info)
        for (HWND b : info->balloonsOut())
            out.push_back(windowText(b));
    return out;
}

// Pixels of button text laid over the button's face, as the screen shows it.
int textPixels(const QImage& shot, HWND dlg, int id)
{
    HWND button = GetDlgItem(dlg, id);
    RECT r{};
    GetWindowRect(button, &r);
    RECT w{};
    GetWindowRect(dlg, &w);
    // The text and face colours come from the running system, so the count does not depend on one
    // colour scheme.
    const QRgb ink = toQRgb(GetSysColor(COLOR_BTNTEXT));
    const QRgb face = toQRgb(GetSysColor(COLOR_BTNFACE));
    int count = 0;
    // Three pixels on each side are left out to keep the button's frame from counting as text: a
    // button from x 100 to 175 is read from 103 to 171. Both rectangles are in screen coordinates
    // while the picture starts at the dialog's corner, so with the dialog at x 90 the first column
    // read is 13.
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x)
            count += uitest::isInk(shot.pixel(x - w.left, y - w.top), ink, face) ? 1 : 0;
    return count;
}

// Gives each test a fresh ward, which serves both as the control service and as the engine's
// owner, and a parent window for the dialog. Tests set ward.messageAnswer to steer the question on
// closing and read ward.messages to see whether it was asked.
class EngineSettingsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testClock();
        // A mouse capture left over from an earlier test would draw this test's clicks to the
        // wrong window.
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        ctl::setControlService(&ward);
        // By default the question is answered with Cancel, which keeps a changed dialog open. A
        // step that wants to leave such a dialog must set IDOK first.
        ward.messageAnswer = IDCANCEL;
    }
    // The service points at the fixture's own ward, which is destroyed right after this, so the
    // pointer has to be cleared here.
    void TearDown() override { ctl::setControlService(nullptr); }

    // Modify with the user's steps, which must close the dialog.
    BOOL modify(CoEngine& engine, BOOL readOnly, uitest::Step step)
    {
        engine.SetOwner(&ward);
        uitest::ModalScript script;
        // The step is handed over before Modify, because Modify returns only once the dialog has
        // closed. The step therefore runs inside that call, which is why the tests' lambdas may
        // capture their locals by reference.
        script.then(std::move(step));
        const BOOL result = engine.Modify(owner, readOnly);
        // Without this a Modify that opened no dialog and returned 0 would look like a cancelled
        // one, and the expectations inside the step would silently not run.
        EXPECT_EQ(script.dialogsSeen(), 1);
        return result;
    }

    vtest::FakeWard ward;
    uitest::ParentSpy owner{640, 480};
};

} // namespace

TEST_F(EngineSettingsTest, ThePopulationSearchesShowTheirSettingsAndStoreWhatTheUserTyped)
{
    struct Case
    {
        const char* what;
        CoItemPtr<GeneticEngine> engine;
        const char16_t* caption;
    } cases[] = {{"island search", CoItemPtr<GeneticEngine>(new UlmaroEngine), u"Quessaの設定"},
                 {"alternating search", CoItemPtr<GeneticEngine>(new HessalyEngine), u"Tamrinの設定"}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneticEngine& engine = *c.engine;
        engine.SetSeed(4321);
        engine.SetIsNonStop(1);
        // Cleared after the setters, so that the modified mark expected at the end can only come
        // from the dialog's OK.
        engine.SetModified(0);
        const BOOL result = modify(engine, FALSE, [&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QString::fromUtf16(c.caption)) << "the engine's own name";
            EXPECT_EQ(textOf(dlg, IDC_RETRY), QString::number(engine.GetRetry()));
            EXPECT_EQ(textOf(dlg, IDC_SEED), QStringLiteral("4321"));
            EXPECT_EQ(textOf(dlg, IDC_POPULATION), QString::number(engine.GetPopulation()));
            EXPECT_EQ(textOf(dlg, IDC_ISLAND), QStringLiteral("1"));
            EXPECT_EQ(textOf(dlg, IDC_COMPLETEMAX), QStringLiteral("1"));
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_NONSTOP), BST_CHECKED);
            // Fields take as many digits as their settings have.
            typeInto(dlg, IDC_ISLAND, QStringLiteral("123"));
            // The third digit is refused as it is typed, so 123 leaves 12. In the same way the
            // ninth digit of the retry count is dropped, and 12345678 is the value stored at the
            // end.
            EXPECT_EQ(textOf(dlg, IDC_ISLAND), QStringLiteral("12"));
            typeInto(dlg, IDC_RETRY, QStringLiteral("123456789"));
            EXPECT_EQ(textOf(dlg, IDC_RETRY), QStringLiteral("12345678"));
            typeInto(dlg, IDC_POPULATION, QStringLiteral("64"));
            typeInto(dlg, IDC_ISLAND, QStringLiteral("3"));
            typeInto(dlg, IDC_COMPLETEMAX, QStringLiteral("5"));
            typeInto(dlg, IDC_SEED, QStringLiteral("99999999"));
            // The box was shown checked, so one click clears it and the engine must end with 0.
            clickItem(dlg, IDC_NONSTOP);
            keep(uitest::screenImage(dlg), QStringLiteral("engine-settings-") + QString::fromUtf8(c.what));
            clickItem(dlg, IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(engine.GetRetry(), 12345678);
        EXPECT_EQ(engine.GetPopulation(), 64);
        EXPECT_EQ(engine.GetIsland(), 3);
        EXPECT_EQ(engine.GetCompleteMax(), 5);
        EXPECT_EQ(engine.GetSeed(), 99999999);
        EXPECT_EQ(engine.GetIsNonStop(), 0);
        EXPECT_TRUE(engine.IsModified());
        EXPECT_TRUE(ward.messages.empty());
    }
}

// Each row types a value that is too low, presses OK, and expects one balloon and the focus on
// that field. It then types the limit itself in the same dialog and expects OK to store it. An
// empty field is refused like a low number, and "00" shows that the value counts, not the length
// of the text.
TEST_F(EngineSettingsTest, EachFieldBelowItsLimitIsReportedAtItAndTheDialogStaysOpen)
{
    struct Case
    {
        const char* what;
        int id;
        const char* bad;
        const char* good;
        const char* text;
        // The getter that belongs to the row's field, so one loop can check settings that are
        // stored in different places.
        int (GeneticEngine::*stored)() const;
    } cases[] = {
        {"retry one below its limit", IDC_RETRY, "9999", "10000", " 10000 以上の数を入力して下さい。",
         &GeneticEngine::GetRetry},
        {"retry empty", IDC_RETRY, "", "10000", " 10000 以上の数を入力して下さい。",
         &GeneticEngine::GetRetry},
        {"no individuals", IDC_POPULATION, "0", "1", " 1 以上の数を入力して下さい。",
         &GeneticEngine::GetPopulation},
        {"individuals empty", IDC_POPULATION, "", "1", " 1 以上の数を入力して下さい。",
         &GeneticEngine::GetPopulation},
        {"no islands", IDC_ISLAND, "0", "1", " 1 以上の数を入力して下さい。", &GeneticEngine::GetIsland},
        {"no rosters", IDC_COMPLETEMAX, "00", "1", " 1 以上の数を入力して下さい。",
         &GeneticEngine::GetCompleteMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UlmaroEngine engine;
        engine.SetModified(0);
        const BOOL result = modify(engine, FALSE, [&](HWND dlg) {
            typeInto(dlg, c.id, QString::fromUtf8(c.bad));
            clickItem(dlg, IDOK);
            EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
            EXPECT_EQ(balloons(dlg), std::vector<QString>{QString::fromUtf8(c.text)});
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.id)) << "the focus goes to the field";
            // Two rows use the retry field. The test for a non-empty text picks the one with 9999,
            // so the empty row does not overwrite its picture.
            if (c.id == IDC_RETRY && *c.bad)
                keep(uitest::screenImage(dlg), QStringLiteral("engine-settings-retry-refused"));
            typeInto(dlg, c.id, QString::fromUtf8(c.good));
            clickItem(dlg, IDOK);
            EXPECT_TRUE(dialogEnded(dlg)) << "the limit itself is accepted";
        });
        EXPECT_EQ(result, 1);
        // The brackets around engine.*c.stored are required, because a call binds more tightly
        // than the member pointer operator.
        EXPECT_EQ((engine.*c.stored)(), QString::fromUtf8(c.good).toInt());
    }
    // Several at once, in the order of the checks.
    UlmaroEngine engine;
    modify(engine, FALSE, [&](HWND dlg) {
        typeInto(dlg, IDC_RETRY, QStringLiteral("10"));
        typeInto(dlg, IDC_COMPLETEMAX, QStringLiteral("0"));
        typeInto(dlg, IDC_POPULATION, QStringLiteral("0"));
        clickItem(dlg, IDOK);
        // The fields were filled in as retry, rosters, individuals, but the balloon with 10000
        // stands between the two with 1, and the focus goes to the individuals, typed last. The
        // order of typing thus has no influence. The extra brackets keep the macro from splitting
        // the list at its commas.
        EXPECT_EQ(balloons(dlg), (std::vector<QString>{QStringLiteral(" 1 以上の数を入力して下さい。"),
                                                       QStringLiteral(" 10000 以上の数を入力して下さい。"),
                                                       QStringLiteral(" 1 以上の数を入力して下さい。")}));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_POPULATION));
        // The fields have changed, so Escape brings up the question. With the default answer the
        // dialog would stay open and Modify would not return.
        ward.messageAnswer = IDOK;
        uitest::pressKey(VK_ESCAPE);
    });
    // 512 and 30000 are the values a new engine starts with, neither of them typed above, so a
    // partial store would show.
    EXPECT_EQ(engine.GetPopulation(), 512) << "nothing was stored";
    EXPECT_EQ(engine.GetRetry(), 30000);
}

// Unlike the fields with a lower limit, the seed may be left empty: OK accepts it without a
// correction.
TEST_F(EngineSettingsTest, AnEmptySeedIsStoredAsZero)
{
    HessalyEngine engine;
    // A seed other than 0 beforehand proves that the 0 at the end was written by the dialog.
    engine.SetSeed(77);
    EXPECT_EQ(modify(engine, FALSE,
                     [&](HWND dlg) {
                         typeInto(dlg, IDC_SEED, QString());
                         EXPECT_EQ(textOf(dlg, IDC_SEED), QString());
                         clickItem(dlg, IDOK);
                     }),
              1);
    EXPECT_EQ(engine.GetSeed(), 0);
}

// The dialog goes by whether the user touched something, not by comparing values: 512 typed over
// 512 and a box clicked back to its first state both bring up the question.
TEST_F(EngineSettingsTest, CancelAsksAfterAnyChangeEvenOneTypedBack)
{
    struct Case
    {
        const char* what;
        std::function<void(HWND)> change;
        bool asks;
    } cases[] = {
        {"nothing changed", [](HWND) {}, false},
        {"a value typed back", [](HWND dlg) { typeInto(dlg, IDC_POPULATION, QStringLiteral("512")); }, true},
        {"a check box clicked twice",
         [](HWND dlg) {
             clickItem(dlg, IDC_NONSTOP);
             clickItem(dlg, IDC_NONSTOP);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UlmaroEngine engine;
        engine.SetModified(0);
        // The ward is shared by all rows, and a row that asks leaves its answer at IDOK, so both
        // the messages and the answer are reset.
        ward.messages.clear();
        ward.messageAnswer = IDCANCEL;
        const BOOL result = modify(engine, FALSE, [&](HWND dlg) {
            c.change(dlg);
            clickItem(dlg, IDCANCEL);
            if (c.asks) {
                EXPECT_FALSE(dialogEnded(dlg)) << "Cancel of the question keeps the dialog";
                ward.messageAnswer = IDOK;
                // Escape takes the same way out as the Cancel button and asks again. With the
                // first question answered by Cancel and this one by OK, a changed row collects two
                // messages.
                uitest::pressKey(VK_ESCAPE);
            }
            EXPECT_TRUE(dialogEnded(dlg));
        });
        EXPECT_EQ(result, 0);
        ASSERT_EQ(ward.messages.size(), c.asks ? 2u : 0u);
        for (const auto& m : ward.messages) {
            EXPECT_EQ(m.text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
            EXPECT_EQ(m.style, 0x31u);
        }
        EXPECT_FALSE(engine.IsModified()) << "the engine stays as it was";
        EXPECT_EQ(engine.GetPopulation(), 512);
    }
}

TEST_F(EngineSettingsTest, ReadOnlyTheOkButtonIsDisabledAndCancelNeverAsks)
{
    UlmaroEngine engine;
    engine.SetModified(0);
    int enabledInk = 0;
    // First opened writable, to measure how much text the enabled OK button shows. Only a count
    // above 0 here gives the 0 expected in the read-only dialog a meaning, since a wrong position
    // would also find no text.
    modify(engine, FALSE, [&](HWND dlg) {
        enabledInk = textPixels(uitest::screenImage(dlg), dlg, IDOK);
        clickItem(dlg, IDCANCEL);
    });
    const BOOL result = modify(engine, TRUE, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        vtest::expectLocked(dlg, {IDCANCEL});
        const QImage shot = uitest::screenImage(dlg);
        keep(shot, QStringLiteral("engine-settings-read-only"));
        EXPECT_GT(enabledInk, 0);
        EXPECT_EQ(textPixels(shot, dlg, IDOK), 0) << "the OK label is drawn disabled";
        // Typing into the locked field must count as no change: the Cancel below closes at once,
        // with no message, and the population is still 512.
        typeInto(dlg, IDC_POPULATION, QStringLiteral("3"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        uitest::pressKey(VK_RETURN);
        EXPECT_FALSE(dialogEnded(dlg)) << "Enter does not reach a disabled OK";
        clickItem(dlg, IDCANCEL);
        EXPECT_TRUE(dialogEnded(dlg));
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(engine.GetPopulation(), 512);
}

// This engine has a dialog with control ids of its own, so its display, limit, check boxes and
// empty seed are tested here separately from the two population searches.
TEST_F(EngineSettingsTest, TheWorstCellSearchShowsItsOwnSettingsAndCountsAsModifiedAfterOk)
{
    KornatEngine engine;
    engine.SetSeed(5);
    engine.SetModified(0);
    EXPECT_EQ(modify(engine, FALSE,
                     [&](HWND dlg) {
                         EXPECT_EQ(windowText(dlg), QStringLiteral("Bellocの設定"));
                         EXPECT_EQ(textOf(dlg, IDC_KORNAT_CALCNUM), QStringLiteral("1"));
                         EXPECT_EQ(textOf(dlg, IDC_KORNAT_SEED), QStringLiteral("5"));
                         EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_KORNAT_NONSTOP), BST_UNCHECKED);
                         EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_KORNAT_VIEWNODUTY), BST_UNCHECKED);
                         keep(uitest::screenImage(dlg), QStringLiteral("engine-settings-worst-cell"));
                         clickItem(dlg, IDOK);
                     }),
              1);
    // Nothing was changed in the dialog, yet OK sets the mark, whereas the tests above show that
    // Cancel leaves it alone.
    EXPECT_TRUE(engine.IsModified()) << "OK alone marks it";
    EXPECT_EQ(engine.GetSeed(), 5);

    engine.SetModified(0);
    EXPECT_EQ(modify(engine, FALSE,
                     [&](HWND dlg) {
                         typeInto(dlg, IDC_KORNAT_CALCNUM, QStringLiteral("0"));
                         clickItem(dlg, IDOK);
                         EXPECT_EQ(balloons(dlg),
                                   std::vector<QString>{QStringLiteral(" 1 以上の数を入力して下さい。")});
                         // The refused 0 is corrected in the same dialog, and only the second OK
                         // closes it. Both boxes started unchecked, so one click each must store
                         // 1, and the emptied seed replaces the 5 with 0.
                         typeInto(dlg, IDC_KORNAT_CALCNUM, QStringLiteral("12"));
                         clickItem(dlg, IDC_KORNAT_VIEWNODUTY);
                         clickItem(dlg, IDC_KORNAT_NONSTOP);
                         typeInto(dlg, IDC_KORNAT_SEED, QString());
                         clickItem(dlg, IDOK);
                     }),
              1);
    EXPECT_EQ(engine.GetCalcNum(), 12);
    EXPECT_EQ(engine.GetViewNoDuty(), 1);
    EXPECT_EQ(engine.GetIsNonStop(), 1);
    EXPECT_EQ(engine.GetSeed(), 0);

    // Cancel after a change asks; without one it does not, though the engine counts as modified.
    ward.messages.clear();
    // The mark is not cleared before this call, so the engine still carries it from the last OK.
    EXPECT_EQ(modify(engine, FALSE, [&](HWND dlg) { clickItem(dlg, IDCANCEL); }), 0);
    EXPECT_TRUE(ward.messages.empty()) << "the copy starts unmodified";
}

} // namespace enginesettingsdlgtest
