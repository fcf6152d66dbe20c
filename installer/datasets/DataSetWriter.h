#pragma once
// Writes a data set (DataSets.h) into a new data folder through the service's own data objects
// and saves, as a ward manager would make it: hospital, holiday rules, the common group sets
// (qualification, job title, sex) and duties, the wards with their staff, ward group sets
// (automatic scheduling, seniority), staff groups and condition templates. The sample set also
// gets the planned rosters of SamplePlan with the templates applied to both months.
#include "installer/datasets/DataSets.h"
#include "installer/datasets/SamplePlan.h"

#include <QDate>
#include <QString>

#include <functional>

namespace svc {
class ScheduleService;
}

namespace dataset {

using Say = std::function<void(const QString&)>;

// The folder must not exist or be empty. today: the day the data set is made for (the holiday
// rules run from the year before it; the sample's current month holds it). false after saying
// what failed.
bool writeDataSet(svc::ScheduleService& service, const QString& folder, const DataSetSpec& spec,
                  const QDate& today, bool sample, const Say& say);

} // namespace dataset
