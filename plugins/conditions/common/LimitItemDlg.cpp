/*
 * Runs the item dialog for kinds with one day limit: it opens the advanced settings, checks the
 * typed number at Cancel and words the advice. Advice starts from a clone holding the dialog's
 * values, has the kind count kept and broken places on it, and falls back on plainAdvice unless
 * both counts are above zero.
 */
#include "plugins/conditions/common/LimitItemDlg.h"

#include "core/model/CoConditionItem.h"

namespace seqdlg {

namespace {
constexpr int kHelpTopic = 102;
} // namespace

LimitItemDlg::LimitItemDlg(const plat::DialogTemplate& form, CoConditionItem& edited, bool readOnly,
                           const CommonIds& ids, const Limit& limit)
    : SequenceItemDlg(form, edited, readOnly, ids, CommonRules{.helpTopic = kHelpTopic}), m_limit(limit)
{
}

void LimitItemDlg::runAdvanced()
{
    SequenceAdvDlg(
        *m_limit.advancedForm, m_edited, kHelpTopic, [this](CoConditionItem&) { m_edited.SetMemo(memo()); },
        m_limit.advancedIds)
        .DoModal();
}

void LimitItemDlg::beforeCancel()
{
    // An empty field counts as 0, so clearing a loaded 3 marks the item. onCancel reads the
    // modified flag right after this.
    if (m_limit.countsAtCancel && number(m_limit.field).value_or(0) != m_loaded)
        markModified();
}

void LimitItemDlg::advise()
{
    CoItemPtr<CoConditionItem> clone = adviceClone();
    if (!clone)
        return;
    const auto [kept, broken] = listing(*clone);
    // A setting that is not in use leaves the advice box as it was.
    if (!clone->GetIsUse())
        return;
    if (const auto plain = plainAdvice(kept, broken)) {
        writeAdvice(*plain);
        return;
    }
    QStringList lines{QStringLiteral("条件に適合しない箇所は%1箇所でした。").arg(broken)};
    if (clone->GetLevel() != 0) {
        lines << QStringLiteral("この設定が必要か検討する必要があります");
    } else {
        lines << QStringLiteral("この設定が本当に必要か十分に検討する必要があります");
        // With 10 targeted staff, 11 breaks suggest dropping the condition first, while 10 suggest
        // the kind's remedy first.
        if (broken > targetedStaff(*clone, clone->GetOwner()))
            lines << QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定２：この条件を削除する")
                  << QStringLiteral("お勧めの設定３：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定４：高度な設定で違反許容回数を設定する");
        else
            lines << QStringLiteral("お勧めの設定１：") + QString::fromUtf16(m_limit.remedy)
                  << QStringLiteral("お勧めの設定２：高度な設定で違反許容回数を設定する")
                  << QStringLiteral("お勧めの設定３：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定４：「使用する」のチェックをはずす");
    }
    writeAdvice(lines);
}

} // namespace seqdlg
