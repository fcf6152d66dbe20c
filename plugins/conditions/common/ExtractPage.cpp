#include "plugins/conditions/common/ExtractPage.h"

#include "core/model/CoConditionSet.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"

namespace cond {

using namespace plat;

ExtractPage::ExtractPage(const DialogTemplate& dialogTemplate, CoConditionSet& clone, int kind, int pageFlags)
    : ConditionDialog(dialogTemplate, clone.GetOwner(), kind, kExtractTopic), m_clone(clone),
      m_pageFlags(pageFlags)
{
}

void ExtractPage::initPage()
{
    if (!(m_pageFlags & kHasNext))
        setText(IDOK, QStringLiteral("完了"));
    if (!(m_pageFlags & kHasPrevious))
        show(IDC_BACK, false);
}

bool ExtractPage::command(int id, int code)
{
    if (id == IDC_BACK && code == BN_CLICKED) {
        end(kBack);
        return true;
    }
    return false;
}

void ExtractPage::onOk()
{
    apply();
    end(kNext);
}

} // namespace cond
