/*
 * Holds the kind's name and two fixed feature flags, and answers the set's questions about them
 * for every module.
 */
#include "plugins/conditions/common/ModuleConditionSet.h"

#include "platform/dialogs/MessageBox.h"

ModuleConditionSet::ModuleConditionSet(const QString& name, bool extracts, bool dayRanges)
    : CoConditionSet(nullptr, name), m_extracts(extracts), m_dayRanges(dayRanges)
{
}

ModuleConditionSet::~ModuleConditionSet() = default;

BOOL ModuleConditionSet::ShowAbout(std::intptr_t, std::intptr_t)
{
    plat::messageBox(nullptr, m_name, m_name, plat::MB_OK);
    return 0;
}

BOOL ModuleConditionSet::IsSupported(int feature) const
{
    // Only the extraction feature is decided by the constructor's flag; any other feature gets the
    // base set's answer.
    if (feature == FeatureExtract)
        return m_extracts ? 1 : 0;
    return CoConditionSet::IsSupported(feature);
}

BOOL ModuleConditionSet::HasDayRanges() const
{
    return m_dayRanges ? 1 : 0;
}
