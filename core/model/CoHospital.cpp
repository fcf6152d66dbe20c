/*
 * Implements a persistent record whose only field of its own is a name. Clone and CopyFrom share
 * Assign, which adds the base fields through CopyFields, and Serialize exchanges the name before
 * FinishSerialize updates the flags.
 */
#include "core/model/CoHospital.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

CoHospital::CoHospital(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoHospital::~CoHospital() = default;

int CoHospital::GetType() const
{
    return COT_HOSPITAL;
}

void CoHospital::Assign(const CoHospital& source)
{
    m_name = source.m_name;
    CopyFields(source);
}

BOOL CoHospital::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // Has no owner or parent yet, so CopyFields takes both from the source.
    auto* copy = new CoHospital;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoHospital::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoHospital*>(source));
    return 1;
}

BOOL CoHospital::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    return FinishSerialize(archive);
}

QString CoHospital::GetName() const
{
    return m_name;
}

BOOL CoHospital::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
