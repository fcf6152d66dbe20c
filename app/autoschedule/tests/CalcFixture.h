#pragma once
// The main program on the first ward of the three-shift default data with an engine the test
// drives (FakeEngine.h), so the window's runs can be scripted step by step.
#include "FakeEngine.h"
#include "RosterFixture.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/autoschedule/CoCalcListDlg.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Toolbar.h"
#include "platform/system/DateFormat.h"
#include "platform/system/Locale.h"
#include "platform/tray/TrayIcon.h"
#include "platform/windows/Messages.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calctest {

using namespace plat;

// The id of the ward's duty of that name, 0 when there is none.
inline int dutyNamed(CoScheduleInterface* service, const QString& name)
{
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    for (int i = 0; duties && i < duties->GetCount(); ++i)
        if (static_cast<const CoDuty*>(duties->GetItem(i))->GetName() == name)
            return duties->GetItem(i)->GetID();
    return 0;
}

// Events run until `done`; the limit only ends a test whose event never comes, so it is far
// beyond what a busy machine takes.
inline bool pumpUntil(const std::function<bool()>& done, int millis = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < millis)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A notification area that records what it shows.
struct TrayShown
{
    QString tip;
    std::function<void(detail::TrayEvent)>* events = nullptr;
    bool visible = false;
};
class TrayStandIn : public detail::TrayIconView
{
  public:
    explicit TrayStandIn(TrayShown& shown) : shown_(shown) { shown_.events = &onEvent; }
    ~TrayStandIn() override { shown_.events = nullptr; }
    void setIcon(const Icon&) override {}
    void setTip(const QString& tip) override { shown_.tip = tip; }
    void showBalloon(const QString&, const QString&, DWORD, int) override {}
    void setVisible(bool visible) override { shown_.visible = visible; }

  private:
    TrayShown& shown_;
};
// While it lives the notification area is the stand-in.
class TrayStandInScope
{
  public:
    TrayStandInScope()
    {
        detail::setTrayViewMaker([this] { return std::make_unique<TrayStandIn>(shown); });
    }
    ~TrayStandInScope() { detail::setTrayViewMaker(nullptr); }
    TrayStandInScope(const TrayStandInScope&) = delete;
    TrayStandInScope& operator=(const TrayStandInScope&) = delete;
    TrayShown shown;
};

class CalcTest : public rostertest::RosterTest
{
  protected:
    bool forReference = false; // the ward is opened for reference
    void SetUp() override
    {
        RosterTest::SetUp();
        useSampleWard();
        startWithWard(forReference);
        ASSERT_NE(app->m_pCalcDlg, nullptr);
        calc()->useEngine(&engine);
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        ASSERT_TRUE(duties && duties->GetCount() > 3);
        dutyA = duties->GetItem(1)->GetID();
        dutyB = duties->GetItem(2)->GetID();
        dutyC = duties->GetItem(3)->GetID();
    }
    // The sample ward, whose conditions the checks before a run need.
    void useSampleWard() { ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER))); }
    CoCalcDlg* calc() const { return app->m_pCalcDlg.get(); }
    HWND toolbar() const { return GetDlgItem(calc()->hwnd(), calcdlg::IDC_TOOLBAR); }
    // F5 on the roster window, as the user presses it.
    void pressF5()
    {
        SetActiveWindow(frame()->hwnd());
        uitest::pressKey(VK_F1 + 4);
        QCoreApplication::processEvents();
    }
    void clickTool(UINT command)
    {
        RECT r{};
        ASSERT_TRUE(SendMessage(toolbar(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r)));
        uitest::click(toolbar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QCoreApplication::processEvents();
    }
    // A run started by F5 that has ended with these results; its "計算終了" answered.
    void finishedRun(std::vector<FakeResult> stored)
    {
        pressF5();
        ASSERT_TRUE(engine.running);
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish(std::move(stored));
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        endMessage = script.messageBoxes()[0].text;
        EXPECT_TRUE(endMessage.startsWith(QStringLiteral("計算終了\n\n"))) << endMessage.toStdString();
    }
    // A wish of `staff` for `duty` on `date`, named as the wish dialog names it; at `level` when
    // one is given, else at the item's own.
    void addWish(const CoStaff* staff, PackedDate date, int duty, int level = -1)
    {
        ASSERT_NE(staff, nullptr);
        doc()->FindRequestSet();
        CoConditionSet* set = doc()->m_pRequestSet;
        ASSERT_NE(set, nullptr) << "the requested-duty module is in use";
        CoItem* added = nullptr;
        ASSERT_TRUE(set->AddNew(&added));
        auto* wish = static_cast<CoRequestItem*>(added);
        wish->SetStaff(staff->GetID());
        wish->SetDates({date});
        wish->SetList(0, {duty});
        if (level >= 0)
            wish->SetLevel(level);
        wish->UpdateName();
    }
    // A day as the messages before a run write it.
    static QString longDate(PackedDate date)
    {
        const CoDate d = CoDate::FromPacked(date);
        return *plat::formatDate(plat::LOCALE_USER_DEFAULT, plat::DATE_LONGDATE, d.Year, d.Month, d.Day,
                                 QString());
    }
    std::vector<FakeResult> threeResults() const
    {
        return {{100, 1000, {0, 2, 4}, dutyA}, {200, 2000, {0, 3, 5}, dutyB}, {300, 3000, {1, 4, 6}, dutyC}};
    }
    // The duty of the first free cell of the current period as the roster window shows it.
    int firstFreeDuty()
    {
        const int first = service()->GetPeriodInfo(5);
        for (int p = 0; p < service()->GetStaffCount(); ++p) {
            CoRosterCell* cell = service()->GetCell(first, p);
            if (cell && !cell->GetNonMember() && !cell->GetFixed() && !cell->GetActual())
                return cell->GetDuty();
        }
        return -1;
    }

    FakeEngine engine;
    int dutyA = 0, dutyB = 0, dutyC = 0;
    QString endMessage; // what the last finished run said when it ended
};

} // namespace calctest
