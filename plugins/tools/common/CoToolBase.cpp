/*
 * Gives tool objects their shared name, ID, menu text, listener registration and storage steps.
 * Attach and Detach pair up around the owner's listener list, and both succeed without an owner.
 * Serialize runs the derived class's SerializeOwn first and leaves the result to FinishSerialize.
 */
#include "plugins/tools/common/CoToolBase.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemFields.h"

CoToolBase::CoToolBase(const QString& name, int kindId) : m_name(name), m_kindId(kindId)
{
    m_id = kindId;
}

QString CoToolBase::GetMenuText(int entry) const
{
    // Entry 0 is the one menu entry; other numbers get an empty text.
    return entry == 0 ? m_name : QString();
}

BOOL CoToolBase::Attach()
{
    if (m_owner)
        m_owner->AddListener(this, 0);
    AttachOwn();
    return 1;
}

BOOL CoToolBase::Detach()
{
    if (m_owner)
        m_owner->RemoveListener(this);
    return 1;
}

BOOL CoToolBase::Init()
{
    CoItem::Init();
    // The collection finds a module's object by its kind id.
    m_id = m_kindId;
    return 1;
}

BOOL CoToolBase::CopyToolBase(const CoTool* other)
{
    if (!other)
        return 0;
    CopyFields(*other);
    return 1;
}

BOOL CoToolBase::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    SerializeOwn(archive);
    if (archive->IsStoring())
        coitem::exchangeText(archive, u"Name", m_name);
    return FinishSerialize(archive);
}
