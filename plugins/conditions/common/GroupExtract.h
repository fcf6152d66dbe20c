#pragma once
// What the extraction pages of the group kinds share: the group sets the page offers for the
// analysis, the page that offers them, and the page's template (the steps, the duties and groups
// to analyse, the proposals).
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/system/Resources.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/common/ConditionDialog.h"
#include "plugins/conditions/common/ExtractPage.h"

#include <array>

class CoScheduleInterface;

namespace cond {

// Copies of the common and then the ward's group sets (IDs kept) holding only the items someone
// of the staff order holds at the period's begin; a set left without items is dropped. With
// untickBuiltIn the built-in sets come unticked. The caller owns the answer.
CoGroupSets* heldGroups(CoScheduleInterface* service, bool untickBuiltIn);
// The held groups in a tree with check boxes and without its button bar; the caller owns them.
CoGroupSets* offerHeldGroups(plat::HWND tree, CoScheduleInterface* service, bool untickBuiltIn);

// The extraction page of a group kind: the held groups offered in its tree; an analysis wants
// one at least.
template <class Proposal> class GroupExtractPage : public ProposalPage<Proposal>
{
  public:
    using ProposalPage<Proposal>::ProposalPage;
    ~GroupExtractPage() override { CoItemPtr<CoGroupSets> groups(m_groups); }

    // The group sets the tree offers: copies holding the items someone of the staff order holds.
    CoGroupSets* groupTree() const { return m_groups; }

  protected:
    void offerGroups(int treeId, bool untickBuiltIn)
    {
        m_groups = offerHeldGroups(this->item(treeId), this->m_service, untickBuiltIn);
    }
    bool analysable() const override { return m_groups && m_groups->GetCount() > 0; }

    CoGroupSets* m_groups = nullptr;
};

// The ids a group extraction page gives its controls.
struct GroupExtractIds
{
    int duties, groups, analyse, proposals, setting, info;
};

constexpr std::array<plat::DialogItem, 18> groupExtractItems(const GroupExtractIds& ids)
{
    using namespace plat;
    return {{
        {WC_BUTTON, u"操作手順", -1, 7, 7, 190, 62, WS_VISIBLE | BS_GROUPBOX},
        {WC_STATIC, u"①解析対象勤務・グループを選択します", -1, 13, 19, 180, 8, kDlgLabel},
        {WC_STATIC, u"②解析開始ボタンを押します", -1, 13, 30, 180, 8, kDlgLabel},
        {WC_STATIC, u"③条件の内容を確認します", -1, 13, 41, 180, 8, kDlgLabel},
        {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 13, 52, 180, 8, kDlgLabel},
        {WC_STATIC, u"解析対象勤務", -1, 204, 7, 100, 8, kDlgLabel},
        {kGridClassName, u"", ids.duties, 204, 18, 100, 80, kDlgTab},
        {WC_STATIC, u"解析対象グループ", -1, 311, 7, 100, 8, kDlgLabel},
        {kGroupTreeClassName, u"", ids.groups, 311, 18, 102, 80, kDlgTab},
        {WC_BUTTON, u"解析開始", ids.analyse, 7, 76, 60, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_STATIC, u"条件一覧", -1, 7, 104, 100, 8, kDlgLabel},
        {kGridClassName, u"", ids.proposals, 7, 115, 406, 152, kDlgTab},
        {WC_BUTTON, u"条件設定", ids.setting, 7, 272, 60, 14, kDlgTab | BS_PUSHBUTTON},
        {kInfoClass, u"", ids.info, 0, 0, 0, 0, 0},
        {WC_BUTTON, u"戻る", IDC_BACK, 198, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_BUTTON, u"次へ", IDOK, 253, 272, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 308, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_BUTTON, u"Help", IDC_HELP, 363, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    }};
}

// The template of a page class that names its controls IDC_DUTIES, IDC_GROUPS, IDC_ANALYSE,
// IDC_PROPOSALS, IDC_SETTING and IDC_INFO.
template <class Page> constexpr std::array<plat::DialogItem, 18> groupExtractItemsOf()
{
    return groupExtractItems({Page::IDC_DUTIES, Page::IDC_GROUPS, Page::IDC_ANALYSE, Page::IDC_PROPOSALS,
                              Page::IDC_SETTING, Page::IDC_INFO});
}

} // namespace cond
