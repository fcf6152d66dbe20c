/*
 * Shows a condition item's hint flag, name and optional weekday mask, and writes them back when
 * the dialog closes. While it is open, command only marks the item modified; the values themselves
 * are stored in close, which OK and Cancel share. Ids of 0 in the layout switch off the week box
 * and the balloon steps.
 */
#include "plugins/conditions/common/AdvancedDialog.h"

#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoConditionItem.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"

namespace cond {

using namespace plat;

AdvancedDialog::AdvancedDialog(const DialogTemplate& dialogTemplate, CoConditionItem& item, int kind,
                               Layout layout)
    : ConditionDialog(dialogTemplate, item.GetOwner(), kind, kEditTopic), m_item(item),
      m_layout(std::move(layout))
{
    setInfoId(m_layout.infoId);
}

void AdvancedDialog::initDialog()
{
    // Setting the name makes the edit box report EN_CHANGE; without the flag, merely opening the
    // dialog would mark the item modified.
    const Loading loading(*this);
    setText(m_layout.nameId, m_item.GetSubName());
    if (m_layout.weekBoxId)
        SendDlgItemMessage(m_dlg, m_layout.weekBoxId, WBM_SETMASK, WPARAM(m_item.GetWeeks()), 0);
    setCheck(m_layout.hintId, m_item.GetIsHint() != 0);
}

bool AdvancedDialog::command(int id, int code)
{
    if (id == m_layout.hintId && code == BN_CLICKED) {
        if (!loading())
            m_item.SetModified(1);
        return true;
    }
    if (id == m_layout.nameId) {
        if (code == EN_CHANGE && !loading())
            m_item.SetModified(1);
        else if (code == EN_SETFOCUS)
            imeNative(id);
        return true;
    }
    return false;
}

void AdvancedDialog::close()
{
    if (m_layout.infoId) {
        clearBalloon();
        showBalloon();
    }
    m_item.SetIsHint(isChecked(m_layout.hintId) ? 1 : 0);
    m_item.SetSubName(text(m_layout.nameId));
    DWORD weeks = m_item.GetWeeks();
    if (m_layout.weekBoxId) {
        // Changes in the week box are not handled in command, so they are found here by
        // comparison, before SetWeeks replaces the old mask.
        weeks = DWORD(SendDlgItemMessage(m_dlg, m_layout.weekBoxId, WBM_GETMASK, 0, 0));
        if (weeks != m_item.GetWeeks())
            m_item.SetModified(1);
        m_item.SetWeeks(weeks);
    }
    const bool someDays = m_layout.weekBoxId && weeks != DWORD(CoConditionItem::kEveryDay);
    // The high flag follows from the other two settings: a hint sets it, and so does a mask that
    // leaves out a weekday.
    m_item.SetIsHigh(m_item.GetIsHint() || someDays ? 1 : 0);
    // With a memo text in the layout, a mask of every day stores an empty memo, which removes an
    // earlier weekday note.
    if (!m_layout.memoEnd.isNull()) {
        QString memo;
        if (someDays)
            memo = QStringLiteral("曜日の指定") + m_layout.memoEnd;
        m_item.SetMemo(memo);
    }
    end(IDOK);
}

} // namespace cond
