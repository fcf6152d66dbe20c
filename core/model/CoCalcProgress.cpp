/*
 * Holds the figures of a progress report, stores them through an archive and copies them between
 * records. The setters for step, time, breaks and complete count go through setValue, so the
 * modified mark follows real changes, while Clone and CopyFrom share Assign, which writes the
 * fields directly.
 */
#include "core/model/CoCalcProgress.h"

#include "core/model/CoArchive.h"

#include <algorithm>
#include <iterator>

namespace {

// Setting the value already held leaves the modified mark as it was and still reports success.
template <class T> BOOL setValue(CoItem& item, T& field, T value)
{
    if (field != value) {
        field = value;
        item.SetModified(1);
    }
    return 1;
}

} // namespace

CoCalcProgress::CoCalcProgress() = default;
CoCalcProgress::~CoCalcProgress() = default;

int CoCalcProgress::GetType() const
{
    return COT_CALCPROGRESS;
}

BOOL CoCalcProgress::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"Step", &m_step);
    archive->ExchangeInt(u"Time", &m_time);
    archive->ExchangeInt(u"Break0", &m_break[0]);
    archive->ExchangeInt(u"Break1", &m_break[1]);
    archive->ExchangeInt(u"Break2", &m_break[2]);
    FinishSerialize(archive);
    return 1;
}

// The complete count is left out, so a clone starts with 0 and the target of CopyFrom keeps its
// own.
void CoCalcProgress::Assign(const CoCalcProgress& source)
{
    m_step = source.m_step;
    m_time = source.m_time;
    std::copy(std::begin(source.m_break), std::end(source.m_break), m_break);
    CopyFields(source);
}

BOOL CoCalcProgress::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoCalcProgress;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoCalcProgress::CopyFrom(const CoItem* source)
{
    // The type must match before the cast below; a null or foreign source changes nothing.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoCalcProgress*>(source));
    return 1;
}

int CoCalcProgress::GetStep() const
{
    return m_step;
}

BOOL CoCalcProgress::SetStep(int step)
{
    return setValue(*this, m_step, std::int32_t(step));
}

int CoCalcProgress::GetBreak(int level) const
{
    // -1 cannot be mistaken for a level without violations, which gives 0.
    return level >= 0 && level <= 2 ? m_break[level] : -1;
}

BOOL CoCalcProgress::SetBreak(int level, int count)
{
    if (level < 0 || level > 2)
        return 0;
    return setValue(*this, m_break[level], std::int32_t(count));
}

int CoCalcProgress::GetTime() const
{
    return m_time;
}

BOOL CoCalcProgress::SetTime(int time)
{
    return setValue(*this, m_time, std::int32_t(time));
}

int CoCalcProgress::GetCompleteCount() const
{
    return m_completeCount;
}

BOOL CoCalcProgress::SetCompleteCount(int count)
{
    // Marks the record modified even though Serialize does not write this count.
    return setValue(*this, m_completeCount, count);
}
