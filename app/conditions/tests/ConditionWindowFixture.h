#pragma once
// The main program on the first ward of the three-shift default data with the condition window
// at hand, and a condition kind of the test's own whose edit dialog and extraction page answer
// as the test says.
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionFrame.h"
#include "app/conditions/ConditionView.h"
#include "app/roster/tests/RosterFixture.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "plugins/conditions/common/CopiedItem.h"
#include "plugins/conditions/common/ModuleConditionSet.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <deque>
#include <vector>

namespace condwintest {

using namespace plat;
using namespace conditions;

constexpr int kFakeKind = 90;
inline const QString kFakeName = QStringLiteral("テスト条件");

// What the fake dialog and page answer, and what they were asked.
struct FakeScript
{
    int editAnswer = 0;
    QString editedName = QStringLiteral("追加した条件");
    int edits = 0;
    std::vector<BOOL> editReadOnly;
    // Answers of the extraction page in turn; once used up it answers 2 (stop), so that a
    // wizard that shows a page again ends the test instead of hanging it.
    std::deque<int> extractAnswers;
    std::vector<int> extractFlags;
    int proposals = 0; // items a page that answers 1 proposes
};
inline FakeScript& fake()
{
    static FakeScript script;
    return script;
}

class FakeItem : public CopiedItem<FakeItem, CoConditionItem>
{
  public:
    explicit FakeItem(CoScheduleInterface* owner) : CopiedItem(owner)
    {
        m_name = QStringLiteral("既定の条件");
    }
    BOOL Edit(HWND, BOOL, BOOL readOnly) override
    {
        ++fake().edits;
        fake().editReadOnly.push_back(readOnly);
        if (fake().editAnswer == 1)
            SetName(fake().editedName);
        return fake().editAnswer;
    }
    void Assign(const FakeItem& source)
    {
        CopyConditionFields(source);
        SetIsUse(source.GetIsUse());
    }

  protected:
    ~FakeItem() override = default;
};

class FakeSet : public ModuleConditionSetOf<FakeSet, FakeItem>
{
  public:
    FakeSet() : ModuleConditionSetOf(kFakeName, true, false) {}
    int Extract(HWND, int flags) override
    {
        fake().extractFlags.push_back(flags);
        if (fake().extractAnswers.empty())
            return 2;
        const int answer = fake().extractAnswers.front();
        fake().extractAnswers.pop_front();
        for (int i = 0; answer == 1 && i < fake().proposals; ++i) {
            CoItem* made = nullptr;
            if (AddNew(&made) && made)
                static_cast<CoConditionItem*>(made)->SetName(QStringLiteral("抽出した条件%1").arg(i + 1));
        }
        return answer;
    }

  protected:
    ~FakeSet() override = default;
};

class FakeModule : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 1; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? kFakeKind : 0; }
    CoItem* Create(int index) override { return index == 0 ? new FakeSet : nullptr; }
};

inline CoItem* itemOf(CoCollection* c, int i)
{
    return c ? c->GetItem(i) : nullptr;
}

class ConditionTest : public rostertest::RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        fake() = FakeScript{};
        clearBeeps();
    }
    void TearDown() override
    {
        script_.reset();
        RosterTest::TearDown();
    }
    static CoConditionSets* templates()
    {
        CoConditionSets* sets = nullptr;
        service()->GetConditions(&sets);
        return sets;
    }
    static CoConditionSets* schedule()
    {
        CoConditionSets* sets = nullptr;
        service()->GetPeriodConditions(&sets, 1);
        return sets;
    }
    // The fake kind offered to both collections, its set added at the end of each.
    void addFakeKind(bool toTemplates = true, bool toSchedule = false)
    {
        for (CoConditionSets* sets : {templates(), schedule()}) {
            CoModuleManager* manager = sets->GetManager();
            ASSERT_NE(manager, nullptr);
            bool listed = false;
            for (int i = 0; i < manager->GetCount(); ++i)
                listed = listed ||
                         static_cast<CoConditionModule*>(manager->GetItem(i))->GetContentID() == kFakeKind;
            if (listed)
                continue;
            CoItem* made = nullptr;
            ASSERT_TRUE(manager->AddNew(&made));
            auto* entry = static_cast<CoConditionModule*>(made);
            entry->SetContentID(kFakeKind);
            entry->SetContentName(kFakeName);
            entry->SetNo(0);
            entry->SetInterface(&m_module);
            entry->SetIsUse(1);
        }
        if (toTemplates) {
            ASSERT_TRUE(templates()->AddKind(kFakeKind, nullptr));
        }
        if (toSchedule) {
            ASSERT_TRUE(schedule()->AddKind(kFakeKind, nullptr));
        }
    }
    // Items of the fake kind at the end of its template set, with their default values.
    static void addFakeItems(int count)
    {
        for (int i = 0; i < count; ++i) {
            CoItem* made = nullptr;
            ASSERT_TRUE(static_cast<CoCollection*>(templates()->GetByID(kFakeKind))->AddNew(&made));
        }
    }
    // Empties the current period's conditions but for the wishes, or fills them from the template.
    static void emptySchedule()
    {
        CoConditionSets* sets = schedule();
        for (int i = 0; i < sets->GetCount(); ++i) {
            auto* set = static_cast<CoCollection*>(sets->GetItem(i));
            if (set->GetID() != WishDuty)
                while (set->GetCount() > 0)
                    set->Remove(0);
        }
    }

    // The first set of the period that is not the wishes', made from the template's first kind
    // when the period has none.
    static CoCollection* firstScheduleSet()
    {
        for (int i = 0; i < schedule()->GetCount(); ++i)
            if (schedule()->GetItem(i)->GetID() != WishDuty)
                return static_cast<CoCollection*>(schedule()->GetItem(i));
        CoItem* made = nullptr;
        const int kind = templates()->GetItem(0)->GetID() != WishDuty ? templates()->GetItem(0)->GetID()
                                                                      : templates()->GetItem(1)->GetID();
        schedule()->AddKind(kind, &made);
        return static_cast<CoCollection*>(made);
    }

    // Whether the window opens on the template with its message: the period holds nothing but
    // wishes and the ward has a template.
    static bool opensWithMessage()
    {
        for (int i = 0; i < schedule()->GetCount(); ++i) {
            auto* set = static_cast<CoCollection*>(schedule()->GetItem(i));
            if (set->GetID() != WishDuty && set->GetCount() > 0)
                return false;
        }
        return templates()->GetCount() > 0;
    }
    // Opens the window with the condition command, answering its message with OK.
    void openWindow()
    {
        uitest::ModalScript script;
        if (opensWithMessage())
            script.pressKey(VK_RETURN);
        ASSERT_TRUE(frame()->runCommand(mesk5::ID_CONDITION_SETTINGS));
        m_openMessages = script.messageBoxes();
        ASSERT_NE(view(), nullptr);
        app->runIdle();
    }
    CMainFrame* frame() const { return app->mainFrame(); }
    CConditionDocument* doc() const { return app->conditionDocument(); }
    CConditionView* view() const
    {
        return doc() ? dynamic_cast<CConditionView*>(doc()->firstView()) : nullptr;
    }
    CConditionFrame* condFrame() const { return static_cast<CConditionFrame*>(app->m_pConditionFrame); }
    HWND list() const { return view()->listWindow(); }
    bool enabled(UINT id) const { return condFrame()->commandState(id).enabled(); }
    bool checked(UINT id) const { return condFrame()->commandState(id).checked(); }
    QString menuText(UINT id) const { return condFrame()->commandState(id).text().value_or(QString()); }
    void run(UINT id) { condFrame()->runCommand(id); }
    int rowCount() const { return int(SendMessage(list(), LVM_GETITEMCOUNT)); }
    int groupOf(int kind) const { return view()->collection()->IndexOfID(kind); }
    int setRow(int kind) const { return view()->rowModel().RowOf(CRF_SET, groupOf(kind), 0); }
    int itemRow(int kind, int item) const { return view()->rowModel().RowOf(CRF_ITEM, groupOf(kind), item); }
    // Clicks a row's text as a user would (Ctrl held adds it to the selection).
    void clickRow(int row, bool add = false)
    {
        SendMessage(list(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        RECT r{};
        r.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)));
        const int x = ConditionRowPainter::defaultColumns()[4].left + 200, y = (r.top + r.bottom) / 2;
        if (add)
            uitest::withKey(VK_CONTROL, [&] { uitest::click(list(), x, y); });
        else
            uitest::click(list(), x, y);
    }
    // Keys go to the list with the focus, as a user types them.
    void key(UINT vk, UINT modifier = 0) { typeKey(list(), vk, modifier); }
    std::vector<int> selected() const { return view()->selectedRows(); }

    std::vector<MessageBoxParams> m_openMessages;
    std::unique_ptr<uitest::ModalScript> script_;
    FakeModule m_module;
};

} // namespace condwintest
