// The hospital and ward dialogs on copies of the held data, driven by the user's keys and clicks:
// names never empty nor another ward's, wards added and deleted, use flags, and the period
// settings of a ward with the notice a change of its periods gives.
#include "core/dialogs/CoSectionsDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoHospital.h"
#include "core/model/CoSection.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace sectionsdlgtest {

namespace {

using namespace plat;
using vtest::packed;

// The first two are balloon texts, shown at the field while the dialog stays open; the other two
// come as message boxes. They are compared whole, line breaks included.
const QString kNotEntered = QStringLiteral("未入力です");
const QString kDuplicate = QStringLiteral("名称が重複しています");
const QString kDiscard = QStringLiteral("設定が変更されましたが保存せずに終了しますか？");
const QString kNotice = QStringLiteral("計算範囲が変更されました\n既存のスケジュール条件、日付情報、スタッフ"
                                       "の並び順は\n無効となります。\n勤務情報は引き継がれます");

// Clone hands the new item out through a CoItem pointer; the cast holds because the copy has the
// class of what was cloned, and the CoItemPtr then owns it. Editing the copy leaves the held item
// alone.
template <class T> CoItemPtr<T> copyOf(const T* held)
{
    CoItem* out = nullptr;
    held->Clone(&out);
    return CoItemPtr<T>(static_cast<T*>(out));
}

// Two wards are set up: row 0 is in use, row 1 is not, and wards added by a test start at row 2.
// The wards dialog works directly on the copy in wards, so steps can check each edit while the
// dialog is still up, and a cancelled dialog leaves its edits in that copy for its owner to throw
// away.
class SectionsDlgTest : public dtest::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        east = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 1});
        old = folder.addWard({QStringLiteral("旧病棟")});
        auto* closed = static_cast<CoSection*>(folder.sections()->GetByID(old));
        closed->SetIsUse(0);
        ASSERT_EQ(service->SaveSections(folder.sections()), 1);
        ASSERT_EQ(service->LoadSections(), 1);
        // Copied last, after the use flag has been changed and saved, so that row 1 is out of use
        // in the copy too and both wards count as ones from the file.
        wards = copyOf(folder.sections());
    }
    CoSection* ward(int row) const { return static_cast<CoSection*>(wards->GetItem(row)); }
    // Each step serves one dialog, in the order the dialogs open: the first the wards dialog, the
    // next the advanced dialogs opened from it. The click on the advanced button inside the first
    // step returns only after the advanced dialog has closed, so the lines after that click see
    // its result. pending must end at 0, or a dialog that was expected did not open.
    INT_PTR runWards(std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        CoSectionsDlg dialog(service.get(), wards.get());
        const INT_PTR result = dialog.DoModal(owner);
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoSectionsDlg::IDC_GRID); }
    // Column 1 is the default because a click in column 0 changes the ward's use flag. The test
    // clock moves on by 2000 so that clicks on the same row are not taken together as a double
    // click.
    static void clickRow(HWND dlg, int row, int column = 1)
    {
        testClock().advance(2000);
        RECT r{};
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)),
                    reinterpret_cast<LPARAM>(&r));
        uitest::click(gridOf(dlg), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static int currentRow(HWND dlg) { return int(SendMessage(gridOf(dlg), GRM_GETCURROW)); }

    int east = 0, old = 0;
    CoItemPtr<CoSections> wards;
};

// Typing goes straight into the hospital, an empty name included; the check comes only with Enter.
// A refused name is shown in a balloon, not a message box, which is why messages stays empty to
// the end.
TEST_F(SectionsDlgTest, TheHospitalNameIsTypedInAndNeverLeftEmpty)
{
    CoItemPtr<CoHospital> hospital(new CoHospital(service.get()));
    hospital->SetName(QStringLiteral("旧病院"));
    hospital->SetModified(0);
    CoHospitalDlg dialog(service.get(), hospital.get());
    const INT_PTR result = run(dialog, [&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("病院名の設定"));
        EXPECT_EQ(itemTextOf(dlg, CoHospitalDlg::IDC_NAME), QStringLiteral("旧病院"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("hospital-dialog"));
        typeInto(dlg, CoHospitalDlg::IDC_NAME, QString());
        EXPECT_EQ(hospital->GetName(), QString()) << "written as typed";
        uitest::pressKey(VK_RETURN);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(dtest::balloonTexts(dlg, CoHospitalDlg::IDC_INFO), std::vector<QString>{kNotEntered});
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoHospitalDlg::IDC_NAME));
        // Typed without choosing a field: it lands in the name because the refusal put the focus
        // back there.
        uitest::typeText(QStringLiteral("Central"));
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(hospital->GetName(), QStringLiteral("Central"));
    EXPECT_TRUE(messages.shown.empty());
}

// Esc on an unchanged hospital closes without a word. After a change the question comes at each
// attempt: answered with Cancel it keeps the dialog open, answered with OK it lets it close, and
// the dialog's own result is still IDCANCEL. Esc and the Cancel button are treated alike.
TEST_F(SectionsDlgTest, CancellingAsksOnlyAfterAChange)
{
    CoItemPtr<CoHospital> hospital(new CoHospital(service.get()));
    CoHospitalDlg unchanged(service.get(), hospital.get());
    EXPECT_EQ(run(unchanged, [](HWND) { uitest::pressKey(VK_ESCAPE); }), IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
    CoHospitalDlg changed(service.get(), hospital.get());
    const INT_PTR result = run(changed, [&](HWND dlg) {
        typeInto(dlg, CoHospitalDlg::IDC_NAME, QStringLiteral("A"));
        messages.answer = IDCANCEL;
        uitest::pressKey(VK_ESCAPE);
        EXPECT_FALSE(dialogEnded(dlg));
        messages.answer = IDOK;
        clickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kDiscard);
    EXPECT_EQ(messages.shown[0].style, 0x31u);
}

// A ward's name is compared with the whole names of the other wards, in use or not, and upper and
// lower case count as different. Its own name is not held against it: "icu" typed over "icu"
// passes, and so does "WARD" beside "Ward".
TEST_F(SectionsDlgTest, AWardNameMustBeFilledAndNoOtherWardsWhetherInUseOrNot)
{
    const struct
    {
        const char* what;
        QString name;
        QString fault; // empty: accepted
    } cases[] = {
        {"empty", QString(), kNotEntered},
        {"a ward in use", QStringLiteral("東病棟"), kDuplicate},
        {"a ward not in use", QStringLiteral("旧病棟"), kDuplicate},
        {"its own name again", QStringLiteral("icu"), QString()},
        {"another ward's in another case", QStringLiteral("WARD"), QString()},
    };
    // Wards "icu", edited here, and "Ward", whose name differs from "WARD" only in case.
    for (const char16_t* name : {u"icu", u"Ward"}) {
        CoItem* added = nullptr;
        wards->AddNew(&added);
        static_cast<CoSection*>(added)->SetName(QString::fromUtf16(name));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        // Put back every round, since the round before left another name: 新病棟 after a refusal, or
        // the accepted one.
        ward(2)->SetName(QStringLiteral("icu"));
        const INT_PTR result = runWards({[&](HWND dlg) {
            clickRow(dlg, 2);
            typeInto(dlg, CoSectionsDlg::IDC_NAME, c.name);
            EXPECT_EQ(ward(2)->GetName(), c.name) << "written as typed";
            // Leaving the row checks the name, as OK does. A bad name keeps row 2 selected; a good
            // one lets row 0 be chosen.
            clickRow(dlg, 0);
            if (!c.fault.isEmpty()) {
                EXPECT_EQ(currentRow(dlg), 2) << "the row is kept";
                EXPECT_EQ(dtest::balloonTexts(dlg, CoSectionsDlg::IDC_INFO), std::vector<QString>{c.fault});
                EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoSectionsDlg::IDC_NAME));
                clickItem(dlg, IDOK);
                EXPECT_FALSE(dialogEnded(dlg));
                typeInto(dlg, CoSectionsDlg::IDC_NAME, QStringLiteral("新病棟"));
            } else {
                EXPECT_EQ(currentRow(dlg), 0);
                clickRow(dlg, 2);
            }
            clickItem(dlg, IDOK);
        }});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(ward(2)->GetName(), c.fault.isEmpty() ? c.name : QStringLiteral("新病棟"));
    }
}

// Enter still closes with IDOK: with no ward selected there is no name to check. The empty list
// has to be in place before runWards, which hands its pointer to the dialog.
TEST_F(SectionsDlgTest, WithoutWardsNothingCanBeEditedAndOkClosesAtOnce)
{
    wards.reset(new CoSections(service.get()));
    const INT_PTR result = runWards({[&](HWND dlg) {
        for (int id : {int(CoSectionsDlg::IDC_NAME), int(CoSectionsDlg::IDC_USE),
                       int(CoSectionsDlg::IDC_ADVANCED), int(CoSectionsDlg::IDC_DELETE)})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoSectionsDlg::IDC_ADD)));
        uitest::pressKey(VK_RETURN);
    }});
    EXPECT_EQ(result, IDOK);
}

// A ward added in this dialog is deleted at once, one that came from the file only after a
// question. So three clicks on delete ask twice: the added ward goes silently, the first ward
// stays when refused and goes when confirmed.
TEST_F(SectionsDlgTest, AddedWardsGoWithoutAQuestionAndWardsFromTheFileAfterOne)
{
    const INT_PTR result = runWards({[&](HWND dlg) {
        clickItem(dlg, CoSectionsDlg::IDC_ADD);
        ASSERT_EQ(wards->GetCount(), 3);
        EXPECT_EQ(currentRow(dlg), 2);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoSectionsDlg::IDC_NAME));
        EXPECT_EQ(itemTextOf(dlg, CoSectionsDlg::IDC_NAME), QStringLiteral("新しい病棟"));
        clickItem(dlg, CoSectionsDlg::IDC_DELETE);
        EXPECT_EQ(wards->GetCount(), 2);
        EXPECT_TRUE(messages.shown.empty());
        clickRow(dlg, 0);
        messages.answer = IDCANCEL;
        clickItem(dlg, CoSectionsDlg::IDC_DELETE);
        EXPECT_EQ(wards->GetCount(), 2);
        messages.answer = IDOK;
        clickItem(dlg, CoSectionsDlg::IDC_DELETE);
        EXPECT_EQ(wards->GetCount(), 1);
        EXPECT_EQ(itemTextOf(dlg, CoSectionsDlg::IDC_NAME), QStringLiteral("旧病棟"));
        clickItem(dlg, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral(
                  "病棟の削除は通常行いません。\n間違って登録した場合にのみ行います。\n削除しますか？\n"));
    EXPECT_EQ(messages.shown[0].style, 0x31u);
}

// The default name is selected when the ward is added, so the first character typed replaces it
// whole; the second is appended, giving 東３.
TEST_F(SectionsDlgTest, WhatIsTypedAfterAddingReplacesTheNewWardsDefaultName)
{
    const INT_PTR result = runWards({[&](HWND dlg) {
        clickItem(dlg, CoSectionsDlg::IDC_ADD);
        ASSERT_EQ(wards->GetCount(), 3);
        uitest::typeText(QStringLiteral("東"));
        EXPECT_EQ(itemTextOf(dlg, CoSectionsDlg::IDC_NAME), QStringLiteral("東"));
        uitest::typeText(QStringLiteral("３"));
        uitest::pressKey(VK_RETURN);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ward(2)->GetName(), QStringLiteral("東３"));
}

// Both write the flag to the ward at once and refresh each other: the box clears it to 0, the
// click in grid column 0 sets it back to 1 and the box shows the tick again.
TEST_F(SectionsDlgTest, TheUseBoxAndTheGridsUseCellFollowEachOther)
{
    runWards({[&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoSectionsDlg::IDC_USE), BST_CHECKED);
        clickItem(dlg, CoSectionsDlg::IDC_USE);
        EXPECT_EQ(ward(0)->GetIsUse(), 0);
        clickRow(dlg, 0, 0);
        EXPECT_EQ(ward(0)->GetIsUse(), 1);
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoSectionsDlg::IDC_USE), BST_CHECKED);
        const QImage shot = uitest::screenImage(dlg);
        dtest::keepPicture(shot, QStringLiteral("wards-dialog"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        uitest::pressKey(VK_RETURN);
    }});
}

// The advanced dialog: what the user does there, then what the ward holds and whether the wards
// dialog gave the notice that the periods changed.
TEST_F(SectionsDlgTest, PeriodChangesGiveTheNoticeAndOtherChangesDoNot)
{
    // Days below 0 go back with Up, others forward with Down, one press a day. This field steps by
    // single days, unlike the date in the open dialog, which steps by periods.
    const auto pressDays = [](HWND dlg, int id, int days) {
        SetFocus(GetDlgItem(dlg, id));
        for (int i = 0; i < std::abs(days); ++i)
            uitest::pressKey(days > 0 ? VK_DOWN : VK_UP);
    };
    const struct
    {
        const char* what;
        DWORD range;
        std::function<void(HWND)> act;
        // The notice is due when period boundaries move. From 5 January 2026, 28 days on is 2
        // February and 56 days back is 10 November 2025, both starts of the same cycle, so nothing
        // shifts; 27 days on is 1 February, one day off. The marks and the month's name leave the
        // boundaries alone.
        bool notice;
    } cases[] = {
        {"four weeks moved by 28 days", 2,
         [&](HWND d) { pressDays(d, CoSectionAdvDlg::IDC_FOURWEEKSTART, 28); }, false},
        {"four weeks moved by 56 days", 2,
         [&](HWND d) { pressDays(d, CoSectionAdvDlg::IDC_FOURWEEKSTART, -56); }, false},
        {"four weeks moved by 1 day", 2, [&](HWND d) { pressDays(d, CoSectionAdvDlg::IDC_FOURWEEKSTART, 1); },
         true},
        {"four weeks moved by 27 days", 2,
         [&](HWND d) { pressDays(d, CoSectionAdvDlg::IDC_FOURWEEKSTART, 27); }, true},
        {"month start changed", 1,
         [&](HWND d) { typeInto(d, CoSectionAdvDlg::IDC_MONTHSTART, QStringLiteral("15")); }, true},
        {"month shown as the next", 1, [&](HWND d) { clickItem(d, CoSectionAdvDlg::IDC_MONTHNEXT); }, false},
        {"four-week marks", 1, [&](HWND d) { clickItem(d, CoSectionAdvDlg::IDC_FOURWEEKSEP); }, false},
        {"one month to four weeks", 1, [&](HWND d) { clickItem(d, CoSectionAdvDlg::IDC_FOURWEEKS); }, true},
        {"four weeks to one month", 2, [&](HWND d) { clickItem(d, CoSectionAdvDlg::IDC_MONTH); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ward(0)->SetRange(c.range);
        ward(0)->SetFourWeekStart(packed(2026, 1, 5));
        messages.shown.clear();
        runWards({[&](HWND dlg) {
                      clickItem(dlg, CoSectionsDlg::IDC_ADVANCED);
                      clickItem(dlg, IDOK);
                  },
                  [&](HWND adv) {
                      c.act(adv);
                      clickItem(adv, IDOK);
                  }});
        EXPECT_EQ(messages.texts(), c.notice ? std::vector<QString>{kNotice} : std::vector<QString>{});
    }
}

// Every month has the days 1 to 28, so a one-month period can start on any of them; 29 and 0 are
// refused. With four weeks the field is disabled and its value goes in unchecked, so 29 and 0 are
// stored as typed.
TEST_F(SectionsDlgTest, TheMonthStartIsCheckedOnlyForOneMonthPeriods)
{
    const struct
    {
        const char* what;
        QString text;
        bool fourWeeks;
        QString fault;
        // Used only where fault is empty. After a refusal the ward keeps the 5 it was given before
        // the dialog.
        int stored;
    } cases[] = {
        {"1", QStringLiteral("1"), false, QString(), 1},
        {"28", QStringLiteral("28"), false, QString(), 28},
        {"29", QStringLiteral("29"), false, QStringLiteral("１日～28日を指定して下さい。"), 0},
        {"0", QStringLiteral("0"), false, QStringLiteral("１日～28日を指定して下さい。"), 0},
        {"empty", QString(), false, kNotEntered, 0},
        {"29 with four weeks", QStringLiteral("29"), true, QString(), 29},
        {"0 with four weeks", QStringLiteral("0"), true, QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ward(0)->SetRange(1);
        ward(0)->SetMonthStart(5);
        runWards({[&](HWND dlg) {
                      clickItem(dlg, CoSectionsDlg::IDC_ADVANCED);
                      clickItem(dlg, IDOK);
                  },
                  [&](HWND adv) {
                      EXPECT_EQ(itemTextOf(adv, CoSectionAdvDlg::IDC_MONTHSTART), QStringLiteral("5"));
                      typeInto(adv, CoSectionAdvDlg::IDC_MONTHSTART, c.text);
                      // The number is typed before the switch to four weeks, because the field is
                      // disabled afterwards.
                      if (c.fourWeeks) {
                          clickItem(adv, CoSectionAdvDlg::IDC_FOURWEEKS);
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_MONTHSTART)));
                      }
                      clickItem(adv, IDOK);
                      if (!c.fault.isEmpty()) {
                          EXPECT_FALSE(dialogEnded(adv));
                          EXPECT_EQ(dtest::balloonTexts(adv, CoSectionAdvDlg::IDC_INFO),
                                    std::vector<QString>{c.fault});
                          EXPECT_EQ(GetFocus(), GetDlgItem(adv, CoSectionAdvDlg::IDC_MONTHSTART));
                          uitest::pressKey(VK_ESCAPE);
                      }
                  }});
        EXPECT_EQ(ward(0)->GetMonthStart(), c.fault.isEmpty() ? c.stored : 5);
        EXPECT_EQ(ward(0)->GetRange(), c.fault.isEmpty() && c.fourWeeks ? 2u : 1u);
    }
}

// Three dialogs in turn: the wards dialog, the advanced one for a ward from the file, left with
// Esc, and the advanced one for a ward just added, closed with OK.
TEST_F(SectionsDlgTest, TheAdvancedDialogShowsAndWritesTheWardsSettings)
{
    ward(0)->SetUse4WeekSep(1);
    ward(0)->SetFourWeekStart(packed(2025, 12, 1));
    ward(0)->SetModified(0);
    runWards({[&](HWND dlg) {
                  clickItem(dlg, CoSectionsDlg::IDC_ADVANCED);
                  EXPECT_TRUE(ward(0)->IsModified()) << "a click there marks the ward, even undone";
                  // The ward added here may be one not linked to the staff history.
                  clickItem(dlg, CoSectionsDlg::IDC_ADD);
                  clickItem(dlg, CoSectionsDlg::IDC_ADVANCED);
                  messages.answer = IDOK;
                  uitest::pressKey(VK_ESCAPE);
              },
              [&](HWND adv) {
                  EXPECT_EQ(windowText(adv), QStringLiteral("病棟の設定（高度な設定）"));
                  EXPECT_EQ(IsDlgButtonChecked(adv, CoSectionAdvDlg::IDC_MONTH), BST_CHECKED);
                  // The date set with SetFourWeekStart serves twice: as the base of the four-week
                  // marks in a one-month ward, and as the start of the periods in a four-week one.
                  EXPECT_EQ(SendDlgItemMessage(adv, CoSectionAdvDlg::IDC_SEPBASE, DEM_GETDATE, 0, 0),
                            LRESULT(packed(2025, 12, 1)));
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_SEPBASE)));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_FOURWEEKSTART)));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_NOTLINKED)))
                      << "from the file";
                  EXPECT_FALSE(ward(0)->IsModified()) << "filling marks nothing";
                  EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                  dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("ward-advanced-dialog"));
                  clickItem(adv, CoSectionAdvDlg::IDC_FOURWEEKSEP);
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_SEPBASE)));
                  clickItem(adv, CoSectionAdvDlg::IDC_FOURWEEKSEP);
                  uitest::pressKey(VK_ESCAPE);
              },
              [&](HWND adv) {
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_NOTLINKED)));
                  clickItem(adv, CoSectionAdvDlg::IDC_NOTLINKED);
                  clickItem(adv, CoSectionAdvDlg::IDC_FOURWEEKS);
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_FOURWEEKSTART)));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoSectionAdvDlg::IDC_MONTHNEXT)));
                  clickItem(adv, IDOK);
              }});
    EXPECT_EQ(ward(0)->GetUse4WeekSep(), 1) << "Esc writes nothing";
    // The wards dialog was cancelled, yet the added ward and its settings are still in wards: the
    // dialog does not undo its edits.
    ASSERT_EQ(wards->GetCount(), 3);
    EXPECT_EQ(ward(2)->GetIsNormal(), 0);
    EXPECT_EQ(ward(2)->GetRange(), 2u);
    EXPECT_EQ(ward(2)->GetFourWeekStart(), CoDate::Today().Pack());
    // Cancelling the wards dialog asked first.
    EXPECT_EQ(messages.texts().back(), kDiscard);
}

// The characters / and : become _ in the folder name, 西_2_病棟, while the ward keeps its name as
// typed. The runner works on the service's own wards, so the copy in wards plays no part here.
TEST_F(SectionsDlgTest, AWardAddedThroughTheRunnerGetsItsFolder)
{
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        clickItem(dlg, CoSectionsDlg::IDC_ADD);
        typeInto(dlg, CoSectionsDlg::IDC_NAME, QStringLiteral("西/2:病棟"));
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_SECTIONS, 0, 0, 0), 1);
    EXPECT_TRUE(QFileInfo(dataFolder + QStringLiteral("/西_2_病棟")).isDir());
    // Loaded again so that the count and the name come from what was saved, not from what the
    // dialog left in memory.
    ASSERT_EQ(service->LoadSections(), 1);
    CoSections* held = nullptr;
    service->GetSections(&held);
    ASSERT_EQ(held->GetCount(), 3);
    EXPECT_EQ(static_cast<CoSection*>(held->GetItem(2))->GetName(), QStringLiteral("西/2:病棟"));
}

// The F1 entry comes last although the wards dialog opened first: the click on the advanced button
// returns only after that dialog has recorded its own 12 and closed. The button and F1 in the
// wards dialog both give 11.
TEST_F(SectionsDlgTest, HelpAsksForEachDialogsTopic)
{
    CoItemPtr<CoHospital> hospital(new CoHospital(service.get()));
    CoHospitalDlg dialog(service.get(), hospital.get());
    run(dialog, [&](HWND dlg) {
        clickItem(dlg, CoHospitalDlg::IDC_HELP);
        uitest::pressKey(VK_ESCAPE);
    });
    runWards({[&](HWND dlg) {
                  clickItem(dlg, CoSectionsDlg::IDC_HELP);
                  clickItem(dlg, CoSectionsDlg::IDC_ADVANCED);
                  uitest::pressKey(VK_F1);
                  clickItem(dlg, IDOK);
              },
              [&](HWND adv) {
                  clickItem(adv, CoSectionAdvDlg::IDC_HELP);
                  clickItem(adv, IDOK);
              }});
    EXPECT_EQ(helps,
              (std::vector<std::tuple<int, int, int>>{{17, 0, 6}, {17, 0, 11}, {17, 0, 12}, {17, 0, 11}}));
}

} // namespace

} // namespace sectionsdlgtest
