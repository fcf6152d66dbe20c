#include "plugins/engines/Kornat/KornatEngine.h"

#include "core/model/CoArchive.h"
#include "plugins/engines/Kornat/KornatRun.h"

KornatEngine::KornatEngine() : CoEngineBase(QStringLiteral("Belloc"), kKindId) {}

void KornatEngine::ResetDefaults()
{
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

BOOL KornatEngine::WriteReport(const QString& path, int reserved)
{
    return m_viewNoDuty ? 0 : CoEngineBase::WriteReport(path, reserved);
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
