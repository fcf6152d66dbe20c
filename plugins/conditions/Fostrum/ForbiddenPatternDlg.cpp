/*
 * Runs the item dialog for a forbidden sequence of up to five days, one duty list per day. The
 * shared base class drives it through the hooks here: loadOwn fills the lists, checkOwn reports
 * gaps, saveOwn writes the lists to an item, and advise judges a clone. The two extraction buttons
 * share state: extractPairs stores the duties and the pair table that extractTriples needs, so the
 * pairs must be extracted first. The results of both appear as balloons and leave the duty lists
 * unchanged.
 */
#include "plugins/conditions/Fostrum/ForbiddenPatternDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/ComboBox.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"

namespace {

using namespace plat;
using namespace seqdlg;
using D = ForbiddenPatternDlg;

constexpr int kLists = FiveDutyLists::kLists;

// The five duty lists need consecutive ids, because the code reaches list k as IDC_DUTY1 + k. They
// stand 64 units apart from x 7, so the last ends at 323 and leaves a margin of 7 in the form's
// width of 330.
const DialogItem kPatternItems[] = {
    {kConditionNameClass, u"", 5012, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"勤務(&D):", -1, 7, 27, 60, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_DUTY1, 7, 37, 60, 60, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 1, 71, 37, 60, 60, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 2, 135, 37, 60, 60, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 3, 199, 37, 60, 60, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 4, 263, 37, 60, 60, kTab},
    {WC_BUTTON, u"抽出(二日)", D::IDC_PAIRS, 7, 102, 55, 14, kPush},
    {WC_BUTTON, u"抽出(三日)", D::IDC_TRIPLES, 66, 102, 55, 14, kPush},
    {WC_BUTTON, u"この条件を使用する(&U)", 5007, 7, 125, 110, 10, kCheckBox},
    {kLevelClass, u"", 5006, 120, 123, 80, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", 5020, 236, 122, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", 5016, 253, 122, 70, 14, kPush},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", 5011, 7, 144, 120, 10, kCheckBox},
    {WC_BUTTON, u"全員対象(&A)", 5009, 183, 141, 68, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", 5010, 255, 141, 68, 14, kPush},
    {kGridClassName, u"", 5008, 7, 159, 316, 90, kTab},
    {WC_BUTTON, u"アドバイス", 5023, 7, 255, 50, 14, kPush},
    {WC_EDIT, u"", 5030, 61, 255, 262, 40,
     kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {WC_BUTTON, u"OK", IDOK, 163, 302, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 302, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 302, 50, 14, kPush},
    {kInfoClass, u"", 5018, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{
    D::IDD, kDialogStyle, 0, 0, 0, 330, 323, u"禁止勤務パターン - Version 1.0", kFont, 9, kPatternItems};

constexpr auto kAdvancedItems = advancedItems(AdvancedTexts{});
const DialogTemplate kAdvancedForm{D::IDD_ADVANCED,
                                   kDialogStyle,
                                   0,
                                   0,
                                   0,
                                   310,
                                   254,
                                   u"禁止勤務パターン（高度な設定） - Version 1.0",
                                   kFont,
                                   9,
                                   kAdvancedItems};

constexpr int kHelpTopic = 101;

CommonRules rules()
{
    CommonRules r;
    r.staffRule = true;
    r.helpTopic = kHelpTopic;
    return r;
}

} // namespace

// Must stay below both forms, so that they are initialised before they are registered.
const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& forbiddenItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& forbiddenAdvancedTemplate()
{
    return kAdvancedForm;
}

ForbiddenPatternDlg::ForbiddenPatternDlg(ForbiddenPatternItem& edited, bool readOnly)
    : SequenceItemDlg(kItemForm, edited, readOnly, CommonIds{}, rules()), m_item(edited)
{
}

void ForbiddenPatternDlg::loadOwn()
{
    // Loading drops the earlier extraction, so the triples button asks for a new run of the pairs
    // first.
    m_pairsDone = false;
    for (int k = 0; k < kLists; ++k)
        showDuties(item(IDC_DUTY1 + k), m_item.lists().list(k));
}

bool ForbiddenPatternDlg::ownCommand(int id, int)
{
    if (id == IDC_PAIRS)
        extractPairs();
    else if (id == IDC_TRIPLES)
        extractTriples();
    else
        return false;
    return true;
}

void ForbiddenPatternDlg::checkOwn(Balloons& balloons)
{
    const auto empty = [&](int k) { return SendMessage(item(IDC_DUTY1 + k), DLM_GETCOUNT) == 0; };
    // Lists 5 to 3, from the last: an empty list with a filled one behind it leaves a gap.
    bool behind = !empty(kLists - 1);
    for (int k = kLists - 2; k >= 2; --k) {
        if (empty(k) && behind)
            balloons.addCore(item(IDC_DUTY1 + k), kNotSet);
        behind = behind || !empty(k);
    }
    // The first two lists are required whatever follows, since the shortest sequence has two days.
    for (int k = 1; k >= 0; --k)
        if (empty(k))
            balloons.addCore(item(IDC_DUTY1 + k), kNotSet);
}

void ForbiddenPatternDlg::saveOwn(CoConditionItem& into)
{
    auto& target = static_cast<ForbiddenPatternItem&>(into);
    // Empty lists are written as well, so a list the user cleared does not keep its old duties in
    // the target.
    for (int k = 0; k < kLists; ++k)
        target.SetList(k, dutiesIn(item(IDC_DUTY1 + k)));
}

void ForbiddenPatternDlg::buildTexts()
{
    m_item.BuildTexts();
}

void ForbiddenPatternDlg::runAdvanced()
{
    SequenceAdvDlg(kAdvancedForm, m_item, kHelpTopic).DoModal();
}

void ForbiddenPatternDlg::extractPairs()
{
    CoScheduleInterface* service = m_item.GetOwner();
    if (!service)
        return;
    // The pair table is indexed by position in m_duties, so the two must be replaced together.
    // triplesText later reads both, and a mismatch would pair hits with the wrong names.
    m_duties = forbidden::engineDuties(service);
    m_pairs = forbidden::pairsInRoster(service, m_duties);
    m_pairsDone = true;
    Balloons balloons(item(m_ids.info));
    balloons.clear();
    balloons.add(item(IDC_PAIRS), forbidden::pairsText(m_duties, m_pairs));
    balloons.show();
}

void ForbiddenPatternDlg::extractTriples()
{
    Balloons balloons(item(m_ids.info));
    balloons.clear();
    CoScheduleInterface* service = m_item.GetOwner();
    // Without the stored pair table there is nothing to filter the triples with, so the balloon
    // asks the user to press the pairs button first.
    if (!m_pairsDone || !service)
        balloons.add(item(IDC_TRIPLES), QStringLiteral("「抽出(二日)」のボタンを押してから押してください。"));
    else
        balloons.add(item(IDC_TRIPLES), forbidden::triplesText(service, m_duties, m_pairs));
    balloons.show();
}

void ForbiddenPatternDlg::advise()
{
    // The advice is worked out on a clone; without one the method ends and writes nothing.
    CoItemPtr<CoConditionItem> clone = adviceClone();
    if (!clone)
        return;
    auto& tested = static_cast<ForbiddenPatternItem&>(*clone);
    const ForbiddenPatternItem::Listing listing = tested.list(nullptr);
    if (!tested.GetIsUse())
        return;
    const int found = listing.occurrences;
    // When plainAdvice already has a full answer, it is written as it stands and the counting text
    // below is skipped.
    if (const auto plain = seqdlg::plainAdvice(listing.firstEntryHits, found)) {
        writeAdvice(*plain);
        return;
    }
    QStringList lines{QStringLiteral("禁止された勤務パターンは%1ヵ所でした。").arg(found)};
    // Any level other than 0 gets one mild line; the stronger wording and the numbered suggestions
    // are kept for level 0.
    if (tested.GetLevel() != 0) {
        lines << QStringLiteral("この設定が必要か検討する必要があります");
    } else {
        lines << QStringLiteral("この設定が本当に必要か十分に検討する必要があります");
        // More hits than targeted staff means over one per person on average, so allowing some
        // violations is not suggested. With 10 targeted staff, 12 hits lead to the advice to
        // change the level first, while 10 or fewer lead to a permitted count first.
        if (found > seqdlg::targetedStaff(tested, tested.GetOwner()))
            lines << QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定２：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定３：この条件を削除する");
        else
            lines << QStringLiteral("お勧めの設定１：高度な設定で違反許容回数を設定する")
                  << QStringLiteral("お勧めの設定２：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定３：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定４：この条件を削除する");
    }
    writeAdvice(lines);
}

int ForbiddenPatternItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    // The cast requires a clone of this item kind. The dialog lives only for this call, and its
    // closing code is passed on as the result.
    return int(ForbiddenPatternDlg(static_cast<ForbiddenPatternItem&>(clone), readOnly).DoModal());
}
