/*
 * Lets the user edit a duty pattern as five duty boxes side by side with a link combo between
 * neighbours. loadOwn fills the controls from the item, checkOwn judges what the controls hold
 * rather than the item, and saveOwn writes them into the item it is handed. Boxes and links are
 * addressed as a first control id plus an index, so the ids in the layout table, the loops and the
 * item's own indexes have to stay in step.
 */
#include "plugins/conditions/Brevik/CoDutyPatternDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/ComboBox.h"
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"

namespace {

using namespace plat;
using namespace seqdlg;
using D = CoDutyPatternDlg;

constexpr int kBoxes = FiveDutyLists::kLists;
constexpr int kLinks = CoDutyPatternItem::kLinks;
constexpr DWORD kDropDown = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;

// Link combo k sits under the gap between boxes k and k + 1: combo 0 spans x 49 to 85, while box 0
// ends at 67 and box 1 starts at 71. The ids of boxes and of links each run without a gap.
const DialogItem kItems[] = {
    {kConditionNameClass, u"", 5012, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"勤務(&D):", -1, 7, 27, 60, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_DUTY1, 7, 37, 60, 56, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 1, 71, 37, 60, 56, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 2, 135, 37, 60, 56, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 3, 199, 37, 60, 56, kTab},
    {kDutyListClassName, u"", D::IDC_DUTY1 + 4, 263, 37, 60, 56, kTab},
    {WC_STATIC, u"組合せ方向(&L):", -1, 7, 97, 80, 8, kLabel},
    {WC_COMBOBOX, u"", D::IDC_LINK1, 49, 107, 36, 80, kDropDown},
    {WC_COMBOBOX, u"", D::IDC_LINK1 + 1, 113, 107, 36, 80, kDropDown},
    {WC_COMBOBOX, u"", D::IDC_LINK1 + 2, 177, 107, 36, 80, kDropDown},
    {WC_COMBOBOX, u"", D::IDC_LINK1 + 3, 241, 107, 36, 80, kDropDown},
    {WC_BUTTON, u"この設定を使用する(&U)", 5007, 7, 128, 110, 10, kCheckBox},
    {kLevelClass, u"", 5006, 120, 126, 80, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", 5020, 236, 125, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", 5016, 253, 125, 70, 14, kPush},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", 5011, 7, 147, 120, 10, kCheckBox},
    {WC_BUTTON, u"全員対象(&A)", 5009, 183, 144, 68, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", 5010, 255, 144, 68, 14, kPush},
    {kGridClassName, u"", 5008, 7, 162, 316, 88, kTab},
    {WC_BUTTON, u"アドバイス", 5023, 7, 256, 50, 14, kPush},
    {WC_EDIT, u"", 5030, 61, 256, 262, 40,
     kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {WC_BUTTON, u"OK", IDOK, 163, 303, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 303, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 303, 50, 14, kPush},
    {kInfoClass, u"", 5018, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{D::IDD, kDialogStyle, 0, 0, 0, 330, 324, u"勤務パターン - Version 1.0", kFont,
                               9,      kItems};

constexpr AdvancedTexts kAdvancedTexts{u"この設定の名前(N):",
                                       u"条件違反を許容する(&B)",
                                       u"一人当たり(&P):",
                                       u"全体で(&T):",
                                       u"許容回数内でも違反評価ポイントをつける(&E)",
                                       u"チェックする曜日(&W)"};
constexpr auto kAdvancedItems = advancedItems(kAdvancedTexts);
const DialogTemplate kAdvancedForm{
    D::IDD_ADVANCED, kDialogStyle, 0, 0, 0, 310, 254, u"勤務パターン（高度な設定） - Version 1.0", kFont, 9,
    kAdvancedItems};

// The index of a text is the link kind it shows: 1 forward, 2 backward, 3 both ways, 4
// precondition. Reordering the texts would give stored links another meaning.
const char16_t* const kLinkTexts[] = {u"", u"→", u"←", u"＝", u"－"};
constexpr int kHelpTopic = 102;

CommonRules rules()
{
    CommonRules r;
    r.helpTopic = kHelpTopic;
    return r;
}

} // namespace

// Has to stay below both forms, since it takes them and objects of one source file are constructed
// in the order they are defined.
const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& dutyPatternItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& dutyPatternAdvancedTemplate()
{
    return kAdvancedForm;
}

CoDutyPatternDlg::CoDutyPatternDlg(CoDutyPatternItem& edited, bool readOnly)
    : SequenceItemDlg(kItemForm, edited, readOnly, CommonIds{}, rules()), m_item(edited)
{
}

void CoDutyPatternDlg::loadOwn()
{
    for (int k = 0; k < kBoxes; ++k)
        showDuties(item(IDC_DUTY1 + k), m_item.lists().list(k));
    for (int k = 0; k < kLinks; ++k) {
        HWND box = item(IDC_LINK1 + k);
        for (int e = 0; e < 5; ++e) {
            // The kind travels in the item data, and saveOwn reads it back from there, so the
            // saved value does not hang on the position of the entry.
            const LRESULT at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLinkTexts[e]));
            SendMessage(box, CB_SETITEMDATA, WPARAM(at), e);
        }
        // Bit 1 wins over bit 2 unless the kind is exactly 3, so a 5 would show as forward. A
        // value with neither bit shows the empty entry, except 4.
        const int kind = m_item.GetCheck(k);
        int entry = 0;
        if (kind & 1)
            entry = 1;
        else if (kind & 2)
            entry = 2;
        if (kind == 3)
            entry = 3;
        if (kind == 4)
            entry = 4;
        SendMessage(box, CB_SETCURSEL, WPARAM(entry));
    }
}

bool CoDutyPatternDlg::ownCommand(int id, int code)
{
    if (id >= IDC_LINK1 && id < IDC_LINK1 + kLinks && code == CBN_SELCHANGE) {
        markModified();
        return true;
    }
    return false;
}

void CoDutyPatternDlg::checkOwn(Balloons& balloons)
{
    const auto box = [&](int k) { return item(IDC_DUTY1 + k); }; // k: 0..4
    const auto empty = [&](int k) { return SendMessage(box(k), DLM_GETCOUNT) == 0; };
    const auto link = [&](int k) { return item(IDC_LINK1 + k); }; // k: 0..3, between boxes k and k + 1
    // No selection counts as kind 0, the same reading as in saveOwn.
    const auto kind = [&](int k) {
        const LRESULT at = SendMessage(link(k), CB_GETCURSEL);
        return at < 0 ? 0 : int(SendMessage(link(k), CB_GETITEMDATA, WPARAM(at)));
    };
    // Box 0 is left out because it has its own message, 3. With boxes 1 to 4 all empty, last stays
    // -1 and the dash rules further down are not reached.
    int last = -1; // the last filled box among boxes 1..4 (0-based)
    for (int k = 1; k < kBoxes; ++k)
        if (!empty(k))
            last = k;
    // With boxes 0, 1 and 3 filled, last is 3: box 2 is a hole and gets the balloon, box 4 behind
    // the end may stay empty.
    for (int k = kBoxes - 1; k >= 1; --k)
        if (empty(k) && k < last)
            balloons.add(box(k), QStringLiteral("1:未選択です。"));
    if (last < 0)
        balloons.add(box(1), QStringLiteral("2:未選択です。"));
    if (empty(0))
        balloons.add(box(0), QStringLiteral("3:選択されていません"));
    // A link has to be set exactly where both its boxes are filled. With only boxes 0 and 1
    // filled, link 0 needs a kind and links 1 to 3 must be blank.
    for (int k = kLinks - 1; k >= 0; --k) {
        const bool open = empty(k) || empty(k + 1);
        if (kind(k) != 0 && open)
            balloons.add(link(k), QStringLiteral("4:この設定は無効です"));
        else if (kind(k) == 0 && !open)
            balloons.add(link(k), QStringLiteral("5:設定が必要です"));
    }
    // a: the pattern's positions; its links are 0..a-2.
    const int a = last + 1;
    if (a < 2)
        return;
    std::vector<int> dashes;
    for (int k = 0; k <= a - 2; ++k)
        if (kind(k) == CoDutyPatternItem::Precondition)
            dashes.push_back(k);
    if (dashes.empty())
        return;
    bool broken = false;
    // Dashes at links 0 and 2 fail, with the balloon at link 2; dashes at 0 and 1 pass. A broken
    // run ends the check, as the rules below take everything from f to l to be dashes.
    for (std::size_t i = 1; i < dashes.size(); ++i) {
        if (dashes[i] != dashes[i - 1] + 1) {
            balloons.add(link(dashes[i]), QStringLiteral("6:\"－\"は連続している必要があります"));
            broken = true;
        }
    }
    if (broken)
        return;
    // Example with four positions, so links 0 to 2: dashes at 0 and 1 require link 2 to point
    // forward, and dashes at 1 and 2 require link 0 to point backward. A lone dash at link 1
    // touches neither end; f equals l there, so one balloon is enough.
    const int f = dashes.front(), l = dashes.back();
    if (a == 2) {
        balloons.add(link(0), QStringLiteral("7:この位置に\"－\"は設定できません"));
    } else if (f != 0 && l != a - 2) {
        balloons.add(link(f), QStringLiteral("8:\"－\"は先頭か最後尾から設定する必要があります"));
        if (l != f)
            balloons.add(link(l), QStringLiteral("9:\"－\"は先頭か最後尾から設定する必要があります"));
    } else if (f == 0 && l != a - 2) {
        if (kind(l + 1) != CoDutyPatternItem::Forward)
            balloons.add(link(l + 1), QStringLiteral("10:\"－\"の後は\"→\"を選択してください"));
    } else if (f != 0 && l == a - 2) {
        if (kind(f - 1) != CoDutyPatternItem::Backward)
            balloons.add(link(f - 1), QStringLiteral("11:\"－\"の前は\"←\"を選択してください"));
    }
}

void CoDutyPatternDlg::saveOwn(CoConditionItem& into)
{
    auto& target = static_cast<CoDutyPatternItem&>(into);
    for (int k = 0; k < kBoxes; ++k)
        target.SetList(k, dutiesIn(item(IDC_DUTY1 + k)));
    for (int k = 0; k < kLinks; ++k) {
        HWND box = item(IDC_LINK1 + k);
        const LRESULT at = SendMessage(box, CB_GETCURSEL);
        target.SetCheck(k, at < 0 ? 0 : int(SendMessage(box, CB_GETITEMDATA, WPARAM(at))));
    }
}

void CoDutyPatternDlg::buildTexts()
{
    m_item.BuildTexts();
}

// The callback rebuilds the memo from the allowances just edited. It works on m_item, the item the
// dialog was opened on, and ignores its argument.
void CoDutyPatternDlg::runAdvanced()
{
    SequenceAdvDlg(kAdvancedForm, m_item, kHelpTopic, [this](CoConditionItem&) {
        m_item.SetMemo(m_item.allowanceMemo());
    }).DoModal();
}

// Lists a clone without a warning target, which gives the counts and adds no warnings. An unused
// item gets no text; counts that plainAdvice has an answer for end here too.
void CoDutyPatternDlg::advise()
{
    CoItemPtr<CoConditionItem> clone = adviceClone();
    if (!clone)
        return;
    auto& tested = static_cast<CoDutyPatternItem&>(*clone);
    const CoDutyPatternItem::Listing listing = tested.list(nullptr);
    if (!tested.GetIsUse())
        return;
    if (const auto plain = plainAdvice(listing.kept, listing.violated)) {
        writeAdvice(*plain);
        return;
    }
    QStringList lines{QStringLiteral("設定通りのパターンは%1ヵ所、パターンになっていないのは%2ヵ所でした。")
                          .arg(listing.kept)
                          .arg(listing.violated)};
    if (tested.GetLevel() != 0) {
        lines << QStringLiteral("この設定が必要か検討する必要があります");
    } else {
        lines << QStringLiteral("この設定が本当に必要か十分に検討する必要があります")
              << QStringLiteral("このパターンを意識しない場合は削除してかまいません");
        // More breaks than targeted people cannot be covered by allowing one each. With 12 breaks
        // for 10 people the lines therefore start with a softer level; with 8 they start with the
        // allowance.
        if (listing.violated > targetedStaff(tested, tested.GetOwner()))
            lines << QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定２：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定３：このアイテムを削除する");
        else
            lines << QStringLiteral("お勧めの設定１：高度な設定で違反許容回数を設定する")
                  << QStringLiteral("お勧めの設定２：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定３：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定４：このアイテムを削除する");
    }
    writeAdvice(lines);
}

// Belongs to the item but is defined here, so the item's source needs no dialog header. The clone
// must be a duty pattern, as the cast is not checked.
int CoDutyPatternItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    return int(CoDutyPatternDlg(static_cast<CoDutyPatternItem&>(clone), readOnly).DoModal());
}
