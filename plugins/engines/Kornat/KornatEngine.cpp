/*
 * Holds the view mode and the result capacity beside the settings common to the engines, and
 * builds the run. The view setting decides both whether that run searches and whether a report can
 * be written. A new setting has to be added to ResetDefaults, CopyFrom, SerializeOwn and the
 * dialog's field list, since each of them names the settings one by one.
 */
#include "plugins/engines/Kornat/KornatEngine.h"

#include "core/model/CoArchive.h"
#include "plugins/engines/Kornat/KornatRun.h"
#include "plugins/engines/common/EngineSettingsDlg.h"

KornatEngine::KornatEngine() : CoEngineBase(QStringLiteral("Belloc"), kKindId) {}

void KornatEngine::ResetDefaults()
{
    // The two values below equal the member initializers in the header, so a reset engine and a
    // new one agree on them.
    ResetCommonDefaults();
    m_viewNoDuty = 0;
    m_calcNum = 1;
}

BOOL KornatEngine::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new KornatEngine;
    copy->CopyFrom(this);
    *out = copy;
    return 1;
}

BOOL KornatEngine::CopyFrom(const CoItem* source)
{
    // The cast gives null for a null source as well as for another engine type; either way 0 is
    // returned before anything changes.
    auto* from = dynamic_cast<const KornatEngine*>(source);
    if (!from)
        return 0;
    m_viewNoDuty = from->m_viewNoDuty;
    m_calcNum = from->m_calcNum;
    CopySettings(*from);
    return 1;
}

BOOL KornatEngine::SetViewNoDuty(int value)
{
    // Setting the value it already has does not mark the engine as modified.
    if (m_viewNoDuty != value) {
        m_viewNoDuty = value;
        SetModified(1);
    }
    return 1;
}

BOOL KornatEngine::SetCalcNum(int value)
{
    if (m_calcNum != value) {
        m_calcNum = value;
        SetModified(1);
    }
    return 1;
}

BOOL KornatEngine::WriteReport(const QString& path, const int* periodCounts)
{
    return m_viewNoDuty ? 0 : CoEngineBase::WriteReport(path, periodCounts);
}

BOOL KornatEngine::Modify(plat::HWND parent, BOOL readOnly)
{
    using namespace settings;
    return modifyEngine(
        *this, worstCellForm(),
        [](CoEngine& clone) {
            // The field functions below keep this pointer, so the copy has to outlive them.
            auto* e = &static_cast<KornatEngine&>(clone);
            // The run's own two have no setter that marks the copy: the dialog marks it.
            return std::vector<Field>{
                {IDC_KORNAT_SEED, 8, kNoMinimum, [e] { return e->GetSeed(); }, [e](int v) { e->SetSeed(v); }},
                {IDC_KORNAT_CALCNUM, 2, 1, [e] { return e->m_calcNum; }, [e](int v) { e->m_calcNum = v; }},
                {IDC_KORNAT_VIEWNODUTY, 0, kNoMinimum, [e] { return e->m_viewNoDuty; },
                 [e](int v) { e->m_viewNoDuty = v; }},
                {IDC_KORNAT_NONSTOP, 0, kNoMinimum, [e] { return e->GetIsNonStop(); },
                 [e](int v) { e->SetIsNonStop(v); }},
            };
        },
        parent, readOnly, true, true);
}

void KornatEngine::SerializeOwn(CoArchive* archive)
{
    archive->ExchangeInt(u"ViewNoDuty", &m_viewNoDuty);
    archive->ExchangeInt(u"CalcNum", &m_calcNum);
}

std::unique_ptr<CalcRun> KornatEngine::CreateRun(CoScheduleInterface* service)
{
    return std::make_unique<KornatRun>(*this, service, m_viewNoDuty != 0);
}
