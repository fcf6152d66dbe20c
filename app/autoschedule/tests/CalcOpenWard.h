#pragma once
// A ward opened through ファイル > 開く while the automatic-scheduling window holds a run, in each
// of its states, the same ward or another: straight, or stopping at a message once the ward's
// files are being read (its paper settings damaged), which is read while the program's loop runs,
// so that whatever still shows the old ward would draw it from data already gone.
#include "CalcFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/shell/Commands.h"
#include "core/model/CoSection.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

namespace calctest {

class CalcOpenWardTest : public CalcTest
{
  protected:
    enum class Open { Straight, StoppingAtAMessage };

    // Each state, then the same ward and another opened: the questions are the state's, the
    // ward chosen opens, the window and its results list are gone and the palette lists the new
    // ward's duties.
    void openInEachState(Open how)
    {
        using namespace calcdlg;
        const std::string stop = "自動計算を中止しますか", discard = "計算結果を破棄しますか";
        const struct
        {
            const char* what;
            std::function<void()> reach;
            std::vector<plat::UINT> answers; // to the questions before 勤務表を開く
            std::vector<std::string> asked;
        } states[] = {
            {"searching", [&] { pressF5(); }, {plat::VK_RETURN, plat::VK_RETURN}, {stop, discard}},
            {"paused",
             [&] {
                 pressF5();
                 clickTool(CMD_START);
                 ASSERT_TRUE(engine.paused);
             },
             {plat::VK_RETURN, plat::VK_RETURN},
             {stop, discard}},
            {"stopped with ■",
             [&] {
                 pressF5();
                 engine.results = threeResults();
                 uitest::ModalScript stopped;
                 stopped.pressKey(plat::VK_RETURN).pressKey(plat::VK_RETURN);
                 clickTool(CMD_STOP);
                 ASSERT_FALSE(engine.running);
             },
             {plat::VK_RETURN},
             {discard}},
            {"finished",
             [&] { ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults())); },
             {plat::VK_RETURN},
             {discard}},
            {"applied",
             [&] {
                 ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
                 plat::SendMessage(calc()->hwnd(), plat::WM_COMMAND, CMD_APPLY, 0);
                 ASSERT_TRUE(calc()->resultApplied());
             },
             {'N'},
             {"勤務表\nが変更されています\n保存しますか？"}},
            {"results list open",
             [&] {
                 ASSERT_NO_FATAL_FAILURE(finishedRun(threeResults()));
                 clickTool(CMD_LIST);
                 ASSERT_TRUE(calc()->resultsList() && plat::IsWindowVisible(calc()->resultsList()->hwnd()));
             },
             {plat::VK_RETURN},
             {discard}},
        };
        const int sample = wardId;
        const int other = addOtherWard();
        ASSERT_NE(other, 0);
        for (const auto& state : states) {
            for (const int ward : {sample, other}) {
                SCOPED_TRACE(std::string(state.what) +
                             (ward == sample ? ", the same ward" : ", another ward"));
                ASSERT_NO_FATAL_FAILURE(state.reach());
                ASSERT_TRUE(calc()->calculationActive());
                ASSERT_TRUE(plat::IsWindowVisible(app->m_pDutyList->hwnd()));
                ASSERT_GT(app->m_pDutyList->GetRowCount(), 0);

                std::vector<std::string> asked;
                ASSERT_NO_FATAL_FAILURE(openWard(ward, how, state.answers, asked));
                EXPECT_EQ(asked, state.asked);
                ASSERT_TRUE(service()->IsWardOpen());
                EXPECT_EQ(service()->GetSectionId(), ward);
                EXPECT_FALSE(engine.running);
                EXPECT_FALSE(calc()->calculationActive());
                EXPECT_FALSE(plat::IsWindowVisible(calc()->hwnd()));
                EXPECT_FALSE(calc()->resultsList() && plat::IsWindowVisible(calc()->resultsList()->hwnd()));
                EXPECT_EQ(app->m_pDutyList->GetRowCount(), dutiesInUse())
                    << "the palette lists the new ward's duties";
                // Back to the sample ward, whose staff the next run needs.
                if (ward == other) {
                    ASSERT_NO_FATAL_FAILURE(openWard(sample, how, {}, asked));
                    ASSERT_EQ(service()->GetSectionId(), sample);
                }
            }
        }
    }

  private:
    // A second ward beside the sample's, its folder empty, made at the first call; its id.
    int addOtherWard()
    {
        const QString name = QStringLiteral("別の病棟");
        CoSections* sections = nullptr;
        EXPECT_TRUE(service()->GetSections(&sections));
        for (int i = 0; sections && i < sections->GetCount(); ++i)
            if (static_cast<const CoSection*>(sections->GetItem(i))->GetFolder() == name)
                return sections->GetItem(i)->GetID();
        CoItem* item = nullptr;
        EXPECT_TRUE(sections && sections->AddNew(&item));
        if (!item)
            return 0;
        auto* ward = static_cast<CoSection*>(item);
        const auto* sample = static_cast<const CoSection*>(sections->GetByID(wardId));
        ward->SetName(name);
        ward->SetFolder(name);
        ward->SetRange(sample->GetRange());
        ward->SetMonthStart(sample->GetMonthStart());
        ward->SetIsNormal(sample->GetIsNormal());
        EXPECT_TRUE(service()->SaveSections(sections));
        EXPECT_TRUE(QDir().mkpath(dataFolder + u'/' + name));
        return ward->GetID();
    }
    QString folderOf(int ward) const
    {
        CoSections* sections = nullptr;
        service()->GetSections(&sections);
        const auto* section = sections ? static_cast<const CoSection*>(sections->GetByID(ward)) : nullptr;
        return section ? dataFolder + u'/' + section->GetFolder() : QString();
    }
    // Opens `ward` in the current month: the questions answered with `answers`, 勤務表を開く with
    // OK, and when the open stops at the message of the ward's damaged paper settings, that read,
    // then closed. The questions go to `asked`, in order.
    void openWard(int ward, Open how, const std::vector<plat::UINT>& answers, std::vector<std::string>& asked)
    {
        const bool stopping = how == Open::StoppingAtAMessage;
        if (stopping) {
            QFile papers(folderOf(ward) + QStringLiteral("/Papers.xml"));
            ASSERT_TRUE(papers.open(QIODevice::WriteOnly | QIODevice::Truncate));
            papers.write("damaged");
        }
        app->m_nOpenSection = ward;
        uitest::ModalScript script;
        for (const plat::UINT key : answers)
            script.pressKey(key);
        script.clickButton(plat::IDOK);
        // The message is read while the loop runs: whatever waits to be drawn is drawn.
        if (stopping)
            script.then([&](plat::HWND box) {
                pumpUntil([&] { return !plat::GetUpdateRect(app->m_pDutyList->grid(), nullptr, FALSE); },
                          5000);
                plat::EndDialog(box, plat::IDOK);
            });
        frame()->runCommand(mesk5::ID_FILE_OPEN);
        ASSERT_EQ(script.pending(), 0u) << "a box the open should have shown did not come";
        asked.clear();
        for (const plat::MessageBoxParams& box : script.messageBoxes())
            asked.push_back(box.text.toStdString());
        if (stopping) {
            ASSERT_FALSE(asked.empty());
            EXPECT_NE(asked.back().find("Papers.xml"), std::string::npos) << asked.back();
            asked.pop_back();
        }
    }
    // The open ward's duties in use, which the palette lists.
    int dutiesInUse() const
    {
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        int count = 0;
        for (int i = 0; duties && i < duties->GetCount(); ++i)
            count += duties->GetIsUseAt(i) ? 1 : 0;
        return count;
    }
};

} // namespace calctest
