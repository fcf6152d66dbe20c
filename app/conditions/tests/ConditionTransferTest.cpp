// Items carried between collections: the clipboard within the window and between the template
// and the schedule conditions, the template applied to the month, and the extraction wizard.
#include "ConditionWindowFixture.h"

#include "core/model/CoConditionSet.h"
#include "core/model/CoSection.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"

#include <QFile>

namespace condwintest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace conditiontransfertest {
namespace {

const QString kApplyEmpty =
    QStringLiteral("条件テンプレートの内容をスケジュール条件へコピーします。\n\nよろしいですか？");
const QString kApplyReplaces =
    QStringLiteral("スケジュール条件にはいくつかの設定があります。\n\n条件テンプレートの内容をコピーすると\n"
                   "現在の設定はなくなります。\n\nコピーしてもよろしいですか");

CoCollection* setOf(CoConditionSets* sets, int kind)
{
    return static_cast<CoCollection*>(sets->GetByID(kind));
}

QStringList names(CoCollection* set)
{
    QStringList out;
    for (int i = 0; set && i < set->GetCount(); ++i)
        out << static_cast<CoConditionItem*>(set->GetItem(i))->GetName();
    return out;
}

void addNamed(CoCollection* set, const QStringList& list, int level = 0)
{
    for (const QString& name : list) {
        CoItem* made = nullptr;
        ASSERT_TRUE(set->AddNew(&made));
        static_cast<CoConditionItem*>(made)->SetName(name);
        static_cast<CoConditionItem*>(made)->SetLevel(level);
    }
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int itemCount(CoConditionSets* sets, bool withWishes)
{
    int n = 0;
    for (int i = 0; i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(sets->GetItem(i));
        if (withWishes || set->GetID() != WishDuty)
            n += set->GetCount();
    }
    return n;
}

class TransferTest : public ConditionTest
{
  protected:
    // With fakeBetween, the group head-count kind's page comes after the fake kind's.
    void open(bool fakeBetween = false)
    {
        startWithWard();
        // Only the head-count kinds' pages before the fake kind's: the other kinds' pages read
        // the roster, and the wizard ends at a page that finds nothing to extract.
        for (int i = templates()->GetCount() - 1; i >= 0; --i) {
            auto* set = static_cast<CoConditionSet*>(templates()->GetItem(i));
            if (set->IsSupported(CoConditionSet::FeatureExtract) && set->GetID() != DutyHeadcount &&
                set->GetID() != GroupHeadcount)
                templates()->Remove(i);
        }
        addFakeKind(true, false);
        addNamed(setOf(templates(), kFakeKind), {"甲", "乙", "丙"}, 1);
        if (fakeBetween) {
            templates()->Remove(templates()->IndexOf(templates()->GetByID(GroupHeadcount)));
            ASSERT_TRUE(templates()->AddKind(GroupHeadcount, nullptr));
        }
        openWindow();
        doc()->SetMode(CConditionDocument::ModeTemplate);
    }
    // The pages the wizard shows before the fake kind's: the head-count kinds have their own.
    int pagesShownBefore()
    {
        int shown = 0;
        for (int i = 0; i < templates()->GetCount(); ++i) {
            auto* set = static_cast<CoConditionSet*>(templates()->GetItem(i));
            shown += set->IsSupported(CoConditionSet::FeatureExtract) &&
                             (set->GetID() == DutyHeadcount || set->GetID() == GroupHeadcount)
                         ? 1
                         : 0;
        }
        return shown;
    }
};

TEST_F(TransferTest, CopyAndPasteWithinTheTemplate)
{
    open();
    clickRow(itemRow(kFakeKind, 0));
    clickRow(itemRow(kFakeKind, 2), true);
    clickRow(setRow(kFakeKind), true);
    key('C', VK_CONTROL);
    EXPECT_TRUE(IsClipboardFormatAvailable(view()->clipboardFormat()));
    EXPECT_TRUE(enabled(ID_COND_PASTE));
    // Pasting into a collapsed set expands it; the pasted rows end up selected.
    clickRow(setRow(kFakeKind));
    key(VK_LEFT);
    key('V', VK_CONTROL);
    CoCollection* set = setOf(templates(), kFakeKind);
    EXPECT_EQ(names(set), (QStringList{"甲", "乙", "丙", "甲", "丙"}));
    EXPECT_EQ(static_cast<CoConditionItem*>(set->GetItem(3))->GetLevel(), 1);
    EXPECT_EQ(set->GetItem(4)->GetOrder(), 5);
    EXPECT_TRUE(view()->rowModel().IsExpanded(groupOf(kFakeKind)));
    EXPECT_EQ(selected(), (std::vector<int>{itemRow(kFakeKind, 3), itemRow(kFakeKind, 4)}));
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
}

TEST_F(TransferTest, CutMovesItemsFromTheTemplateIntoTheScheduleCreatingTheirSet)
{
    open();
    ASSERT_EQ(schedule()->GetByID(kFakeKind), nullptr);
    clickRow(itemRow(kFakeKind, 1));
    key('X', VK_CONTROL);
    EXPECT_EQ(names(setOf(templates(), kFakeKind)), (QStringList{"甲", "丙"}));
    run(ID_COND_SCHEDULE);
    const int sets = schedule()->GetCount();
    clickRow(0);
    key('V', VK_CONTROL);
    ASSERT_EQ(schedule()->GetCount(), sets + 1);
    EXPECT_EQ(schedule()->GetItem(sets)->GetID(), kFakeKind);
    EXPECT_EQ(names(setOf(schedule(), kFakeKind)), (QStringList{"乙"}));
    EXPECT_EQ(selected(), std::vector<int>{itemRow(kFakeKind, 0)});
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
    EXPECT_EQ(view()->rowModel().KindOf(sets), kFakeKind);
}

TEST_F(TransferTest, CopyOfSetRowsOnlyAndWishesPasteNothing)
{
    open();
    // Set rows only: an empty collection goes on the clipboard.
    clickRow(setRow(kFakeKind));
    ASSERT_EQ(view()->CopyToClipboard(), 1);
    const int before = itemCount(templates(), true);
    const int sets = templates()->GetCount();
    key('V', VK_CONTROL);
    EXPECT_EQ(itemCount(templates(), true), before);
    EXPECT_EQ(templates()->GetCount(), sets);

    // Wishes copied from the schedule conditions are not pasted anywhere.
    run(ID_COND_SCHEDULE);
    CoCollection* wishes = setOf(schedule(), WishDuty);
    ASSERT_NE(wishes, nullptr);
    emptySchedule();
    addNamed(wishes, {"希望"});
    view()->Rebuild();
    clickRow(itemRow(WishDuty, wishes->GetCount() - 1));
    ASSERT_EQ(view()->CopyToClipboard(), 1);
    run(ID_COND_TEMPLATE);
    clickRow(0);
    key('V', VK_CONTROL);
    EXPECT_EQ(itemCount(templates(), true), before);
    EXPECT_EQ(templates()->GetByID(WishDuty), nullptr);
}

TEST_F(TransferTest, BusyClipboardBeepsAndChangesNothing)
{
    open();
    clickRow(itemRow(kFakeKind, 0));
    ASSERT_EQ(view()->CopyToClipboard(), 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    clearBeeps();
    EXPECT_EQ(view()->CopyToClipboard(), 0);
    view()->PasteFromClipboard();
    CloseClipboard();
    EXPECT_EQ(beeps().size(), 2u);
    EXPECT_EQ(names(setOf(templates(), kFakeKind)), (QStringList{"甲", "乙", "丙"}));
}

TEST_F(TransferTest, ApplyTemplateAsksThenReplacesAllButTheWishes)
{
    struct Case
    {
        const char* what;
        bool scheduleHolds;
        int button;
    } cases[] = {
        {"empty schedule, yes", false, IDYES},
        {"filled schedule, yes", true, IDYES},
        {"filled schedule, no", true, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWithWard();
        addFakeKind(true, false);
        addNamed(setOf(templates(), kFakeKind), {"甲"});
        emptySchedule();
        CoCollection* wishes = setOf(schedule(), WishDuty);
        addNamed(wishes, {"希望"});
        const int wishCount = wishes->GetCount();
        CoCollection* old = firstScheduleSet();
        if (c.scheduleHolds)
            addNamed(old, {"古い条件"});
        openWindow();
        run(ID_COND_SCHEDULE);
        uitest::ModalScript script;
        script.pressKey(c.button == IDYES ? UINT('Y') : UINT('N'));
        run(ID_COND_APPLY_TEMPLATE);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, c.scheduleHolds ? kApplyReplaces : kApplyEmpty);
        EXPECT_EQ(setOf(schedule(), WishDuty)->GetCount(), wishCount);
        if (c.button == IDYES) {
            EXPECT_EQ(itemCount(schedule(), false), itemCount(templates(), false));
            EXPECT_EQ(names(setOf(schedule(), kFakeKind)), (QStringList{"甲"}));
            EXPECT_FALSE(names(setOf(schedule(), old->GetID())).contains("古い条件"));
            EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
            EXPECT_EQ(view()->rowModel().GroupCount(), schedule()->GetCount());
        } else {
            EXPECT_EQ(names(setOf(schedule(), old->GetID())).contains("古い条件"), c.scheduleHolds);
            EXPECT_EQ(schedule()->GetByID(kFakeKind), nullptr);
        }
        finish();
    }
}

TEST_F(TransferTest, ExtractionWizardWalksThePagesAndKeepsWhatTheyProposed)
{
    open();
    // The fake kind is the last page; the ward's own kinds that extract come before it. The
    // head-count kinds show their pages; the others, having no page of their own yet, answer next.
    int pages = 0, shown = 0, before = 0;
    const auto hasPage = [](int kind) { return kind == DutyHeadcount || kind == GroupHeadcount; };
    for (int i = 0; i < templates()->GetCount(); ++i) {
        auto* set = static_cast<CoConditionSet*>(templates()->GetItem(i));
        if (!set->IsSupported(CoConditionSet::FeatureExtract))
            continue;
        ++pages;
        shown += hasPage(set->GetID()) ? 1 : 0;
        if (set->GetID() != kFakeKind)
            before = set->GetID();
    }
    ASSERT_EQ(static_cast<CoConditionSet*>(templates()->GetItem(templates()->GetCount() - 1))->GetID(),
              kFakeKind);
    const int lastFlags = pages > 1 ? 2 : 0;
    fake().proposals = 2;
    // Next (1) on the last page ends the wizard.
    fake().extractAnswers = {1};
    EXPECT_TRUE(enabled(ID_COND_EXTRACT));
    uitest::ModalScript walk;
    for (int i = 0; i < shown; ++i)
        walk.then([](HWND page) {
            EXPECT_EQ(windowText(GetDlgItem(page, IDOK)), QStringLiteral("次へ"));
            uitest::click(GetDlgItem(page, IDOK), 4, 4);
        });
    run(ID_COND_EXTRACT);
    EXPECT_EQ(walk.dialogsSeen(), shown);
    EXPECT_EQ(fake().extractFlags, std::vector<int>{lastFlags});
    EXPECT_EQ(names(setOf(templates(), kFakeKind)),
              (QStringList{"甲", "乙", "丙", "抽出した条件1", "抽出した条件2"}));
    EXPECT_EQ(rowCount(), view()->rowModel().RowCount());
    EXPECT_EQ(view()->rowModel().ItemCountOf(groupOf(kFakeKind)), 5);
    // Back (3) goes to the page before, whose next comes back here; back on the first page ends.
    fake().extractFlags.clear();
    fake().extractAnswers = {3, 2};
    // The wizard walks the pages before again, and the page before the fake once more.
    uitest::ModalScript back;
    for (int i = shown + (hasPage(before) ? 1 : 0); i > 0; --i)
        back.clickButton(IDOK);
    run(ID_COND_EXTRACT);
    EXPECT_EQ(fake().extractFlags, pages > 1 ? (std::vector<int>{2, 2}) : (std::vector<int>{0}));
    // Not offered on the schedule conditions.
    run(ID_COND_SCHEDULE);
    EXPECT_FALSE(enabled(ID_COND_EXTRACT));
}

TEST_F(TransferTest, ExtractionWizardCancelledOnItsLastPageLeavesTheTemplateFileAsItWas)
{
    open(true);
    ASSERT_EQ(templates()->GetItem(templates()->GetCount() - 1)->GetID(), GroupHeadcount);
    CoSections* sections = nullptr;
    ASSERT_TRUE(service()->GetSections(&sections));
    const QString path = dataFolder + u'/' + static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder() +
                         QStringLiteral("/Conditions.xml");
    run(ID_COND_SAVE);
    const QByteArray before = readBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // 次へ on the pages before, the fake's proposals taken, キャンセル on the last page.
    fake().proposals = 2;
    fake().extractAnswers = {1};
    uitest::ModalScript walk;
    walk.clickButton(IDOK).clickButton(IDCANCEL);
    run(ID_COND_EXTRACT);
    EXPECT_EQ(walk.dialogsSeen(), 2);
    EXPECT_EQ(fake().extractFlags, std::vector<int>{3});
    EXPECT_EQ(names(setOf(templates(), kFakeKind)), (QStringList{"甲", "乙", "丙"}));
    EXPECT_FALSE(doc()->IsModified());
    EXPECT_EQ(view()->rowModel().ItemCountOf(groupOf(kFakeKind)), 3);
    run(ID_COND_SAVE);
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(TransferTest, ExtractionPageThatCannotRunEndsTheWizardWithItsKind)
{
    open();
    // 0 and any other unknown answer; were the page shown again, the fake would be asked twice.
    for (int failing : {0, 7}) {
        SCOPED_TRACE(failing);
        fake().extractFlags.clear();
        fake().extractAnswers = {failing, failing};
        uitest::ModalScript script;
        for (int page = pagesShownBefore(); page > 0; --page)
            script.clickButton(IDOK);
        script.pressKey(VK_RETURN);
        run(ID_COND_EXTRACT);
        EXPECT_EQ(fake().extractFlags.size(), 1u);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_TRUE(script.messageBoxes()[0].text.contains(kFakeName))
            << script.messageBoxes()[0].text.toStdString();
        EXPECT_EQ(names(setOf(templates(), kFakeKind)), (QStringList{"甲", "乙", "丙"}));
    }
}

} // namespace
} // namespace conditiontransfertest
} // namespace condwintest
