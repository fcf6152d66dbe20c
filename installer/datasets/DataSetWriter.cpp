/*
 * Fills an empty folder with a data set by driving the schedule service: collections are fetched,
 * extended with AddNew, filled in and saved. Writer::write keeps a fixed order because later steps
 * need ids from earlier ones: the ward folders come before the common data, whose group item and
 * duty ids serve the staff, conditions and rosters, and the staff ids serve the ward data. What
 * passes between steps is ids, held in m_wardIds, m_common, m_staff and m_duties, since a ward's
 * objects do not outlast its closing. The first step that fails ends the run, and what was saved
 * before it stays in the folder.
 */
#include "installer/datasets/DataSetWriter.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoWarning.h"
#include "core/service/ScheduleService.h"
#include "installer/datasets/JapaneseHolidays.h"
#include "installer/datasets/SampleCheck.h"
#include "installer/datasets/WardConditions.h"
#include "testing/ConditionSink.h"
#include "testing/WardFolder.h"

#include <QDir>

namespace dataset {

namespace {

constexpr int kCommonSection = 1;
constexpr int kAutoGroupSet = 4; // the built-in group set of automatic scheduling: item 1 yes, 2 no
// Set ids, counted from 1, in the order in which commonData makes the sets. m_common has the same
// order but counts from 0, so the items of kJobTitle (2) stand at m_common[1].
constexpr int kQualification = 1, kJobTitle = 2, kSex = 3;

CoDate coDate(const QDate& date)
{
    return CoDate(date.year(), date.month(), date.day());
}

// Null stands for a missing collection and for a failed AddNew alike, so callers have one result
// to test. They cast the item to the type that the collection makes.
CoItem* addNew(CoCollection* collection)
{
    CoItem* item = nullptr;
    return collection && collection->AddNew(&item) ? item : nullptr;
}

struct GroupSpec
{
    int id; // 0: given by the store
    const char16_t* name;
    const char16_t* shortName;
    std::vector<std::pair<const char16_t*, const char16_t*>> items; // full and short names
};

// Adds the set and its items; the items' ids are given by the store unless the set's id is built in.
CoGroupSet* addGroupSet(CoGroupSets* sets, const GroupSpec& spec)
{
    auto* set = static_cast<CoGroupSet*>(addNew(sets));
    if (!set)
        return nullptr;
    if (spec.id)
        set->SetID(spec.id);
    set->SetFullName(QString::fromUtf16(spec.name));
    set->SetName(QString::fromUtf16(spec.shortName));
    int id = 1;
    for (const auto& [full, shortName] : spec.items) {
        auto* item = static_cast<CoGroupItem*>(addNew(set));
        if (!item)
            return nullptr;
        // This one set numbers its own items: する becomes 1 and しない 2, and wardData enters the
        // staff under 1. The common sets have fixed set ids too, but their item ids come from the
        // store and are read back with itemIds.
        if (spec.id == kAutoGroupSet)
            item->SetID(id++);
        item->SetFullName(QString::fromUtf16(full));
        item->SetName(QString::fromUtf16(shortName));
    }
    return set;
}

// Answers 0 for a null set or an index past the end; index must not be negative.
int itemId(const CoGroupSet* set, int index)
{
    return set && index < set->GetCount() ? set->GetItem(index)->GetID() : 0;
}

// A null set gives an empty list, which commonData takes as the sign that the set could not be
// made.
std::vector<int> itemIds(const CoGroupSet* set)
{
    std::vector<int> ids;
    for (int i = 0; set && i < set->GetCount(); ++i)
        ids.push_back(set->GetItem(i)->GetID());
    return ids;
}

// Meant for a single call of write, because the id lists are appended to and not cleared. The
// service and the spec are held by reference and must outlive the object.
class Writer
{
  public:
    Writer(svc::ScheduleService& service, const DataSetSpec& spec, const QDate& today, const Say& say)
        : m_service(service), m_spec(spec), m_today(today), m_say(say), m_wards(service)
    {
    }

    bool write(const QString& folder, bool sample)
    {
        if (!begin(folder) || !hospital() || !holidays())
            return false;
        // The folders must be there before commonData opens the first ward, so the spec needs at
        // least one. m_wardIds keeps the order of m_spec.wards, and an index w means the same ward
        // in both.
        for (const WardSpec& ward : m_spec.wards)
            m_wardIds.push_back(m_wards.addWard({.folder = ward.name}));
        if (!commonData() || !staff())
            return false;
        for (std::size_t w = 0; w < m_spec.wards.size(); ++w)
            if (!wardData(w))
                return false;
        return !sample || rosters();
    }

  private:
    // Returns false so that a step can report and leave in one statement.
    bool fail(const QString& what)
    {
        m_say(what);
        return false;
    }

    // A step that succeeds closes the ward it opened before the next one is opened, so two are not
    // open together.
    bool open(int ward, const QDate& date)
    {
        return m_service.OpenWard(ward, coDate(date).Pack(), QString(), 0)
                   ? true
                   : fail(QStringLiteral("病棟を開けません"));
    }

    bool begin(const QString& folder)
    {
        const QDir dir(folder);
        // Hidden entries count as content, "." and ".." do not. A missing folder is accepted, as
        // mkpath makes it together with common; the service is pointed at it before the first
        // load.
        if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            return fail(QStringLiteral("フォルダが空ではありません: %1").arg(folder));
        if (!QDir().mkpath(dir.filePath(QStringLiteral("common"))) || !m_service.SetDataFolder(folder))
            return fail(QStringLiteral("データフォルダを作れません: %1").arg(folder));
        return true;
    }

    bool hospital()
    {
        CoHospital* hospital = nullptr;
        if (!m_service.LoadHospital() || !m_service.GetHospital(&hospital))
            return fail(QStringLiteral("病院を読めません"));
        hospital->SetName(m_spec.hospital);
        return m_service.SaveHospital(hospital) ? true : fail(QStringLiteral("病院を保存できません"));
    }

    bool holidays()
    {
        CoHolidays* rules = nullptr;
        if (!m_service.LoadHolidays() || !m_service.GetHolidays(&rules))
            return fail(QStringLiteral("祝日を読めません"));
        // For a day in 2025 the bounds passed are 2024 and 2035. The year before matters when the
        // sample is made in January, because its previous month is then a December.
        for (const HolidayRule& r : japaneseHolidayRules(m_today.year() - 1, m_today.year() + 10)) {
            auto* rule = static_cast<CoHoliday*>(addNew(rules));
            if (!rule)
                return fail(QStringLiteral("祝日を追加できません"));
            applyRule(*rule, r);
        }
        return m_service.SaveHolidays(rules) ? true : fail(QStringLiteral("祝日を保存できません"));
    }

    // The common group sets and duties are read by a ward's opening, so they are made in one.
    bool commonData()
    {
        if (!open(m_wardIds.front(), m_today))
            return false;
        CoGroupSets* groups = nullptr;
        m_service.GetGroups(&groups, 1);
        const GroupSpec common[] = {
            {kQualification, u"資格", u"資格", {{u"看護師", u"看"}, {u"准看護師", u"准"}}},
            {kJobTitle,
             u"職制",
             u"職制",
             {{u"看護師長", u"師長"}, {u"主任", u"主任"}, {u"スタッフ", u"スタッフ"}}},
            {kSex, u"性別", u"性別", {{u"女性", u"女"}, {u"男性", u"男"}}},
        };
        std::vector<CoGroupSet*> sets;
        // A set that could not be made goes into the list as null and is found by the empty check
        // on its item ids further down.
        for (const GroupSpec& spec : common)
            sets.push_back(addGroupSet(groups, spec));
        CoDuties* duties = nullptr;
        m_service.GetDuties(&duties, 1);
        // The duty object is given no role, so the pairs remember which role each one stands for
        // until its id is read.
        std::vector<std::pair<Role, CoItem*>> added;
        for (const DutySpec& d : dutiesOf(m_spec.shifts)) {
            auto* duty = static_cast<CoDuty*>(addNew(duties));
            if (!duty)
                return fail(QStringLiteral("勤務を追加できません"));
            duty->SetName(QString::fromUtf16(d.name));
            duty->SetSymbol(CoDuty::StylePlanned, QString::fromUtf16(d.symbol));
            // The colour is set for all styles, the symbol above for the planned style alone.
            for (int style = 0; style < CoDuty::StyleCount; ++style)
                duty->SetTextColor(style, d.text);
            duty->SetCode(QString::fromUtf16(d.code));
            duty->SetShiftClasses(d.classes);
            duty->SetBeginTime(d.begin);
            duty->SetEndTime(d.end);
            duty->SetTime(d.time);
            duty->SetBeginNight(d.beginNight);
            duty->SetEndNight(d.endNight);
            duty->SetNightTime(d.nightTime);
            added.emplace_back(d.role, duty);
        }
        if (!m_service.SaveGroups(1, groups) || !m_service.SaveDuties(1, duties))
            return fail(QStringLiteral("共通のグループと勤務を保存できません"));
        // The ids are read after the save but before CloseWard, while the duty objects can still
        // be used.
        for (const auto& [role, duty] : added)
            m_duties.ids[role] = duty->GetID();
        // The held sets go with the ward; their items' ids are what the staff history needs.
        for (const CoGroupSet* set : sets) {
            m_common.push_back(itemIds(set));
            if (m_common.back().empty())
                return fail(QStringLiteral("共通のグループを作れません"));
        }
        m_service.CloseWard();
        return true;
    }

    bool staff()
    {
        CoStaffs* staffs = nullptr;
        if (!m_service.LoadStaffs() || !m_service.GetStaffs(&staffs))
            return fail(QStringLiteral("スタッフを読めません"));
        // k counts people across the wards and s within one ward: names run on from ward to ward,
        // while codes, titles and qualifications start afresh in each.
        int k = 0;
        std::vector<std::pair<std::size_t, CoItem*>> added;
        for (std::size_t w = 0; w < m_spec.wards.size(); ++w) {
            const int n = m_spec.wards[w].staff;
            for (int s = 0; s < n; ++s, ++k) {
                auto* member = static_cast<CoStaff*>(addNew(staffs));
                auto* history = member ? static_cast<CoStaffHistory*>(addNew(member)) : nullptr;
                if (!history)
                    return fail(QStringLiteral("スタッフを追加できません"));
                const Person person = personOf(k);
                // The ward's number and a three-digit staff number, both from 1: the fifth member
                // of the second ward (w = 1, s = 4) gets 2005.
                member->SetCode(QStringLiteral("%1%2").arg(w + 1).arg(s + 1, 3, 10, QLatin1Char('0')));
                member->SetPercent(100);
                history->SetDate(joinDate());
                history->SetLastName(person.lastName);
                history->SetFirstName(person.firstName);
                history->SetName(person.lastName + u' ' + person.firstName);
                history->SetSection(m_wardIds[w]);
                // The indexes follow the item order in commonData. s = 5, 11, 17 and 23 become
                // 准看護師, four in a ward of 25. Of the job titles, s = 0 gets 看護師長, s = 1 and 2 get
                // 主任 and the others スタッフ.
                history->SetGroupItem(kQualification, m_common[0][s % 6 == 5 ? 1 : 0]);
                history->SetGroupItem(kJobTitle, m_common[1][s == 0 ? 0 : s < 3 ? 1 : 2]);
                history->SetGroupItem(kSex, m_common[2][person.male ? 1 : 0]);
                added.emplace_back(w, member);
            }
        }
        if (!m_service.SaveStaffs(staffs))
            return fail(QStringLiteral("スタッフを保存できません"));
        m_staff.resize(m_spec.wards.size());
        // Members are added in the order of s, so m_staff[w][s] is the person meant by s in
        // seniorityOf and in the sample plan.
        for (const auto& [w, member] : added)
            m_staff[w].push_back(member->GetID());
        return true;
    }

    bool wardData(std::size_t w)
    {
        if (!open(m_wardIds[w], m_today))
            return false;
        CoGroupSets* groups = nullptr;
        m_service.GetGroups(&groups, 0);
        addGroupSet(
            groups,
            {kAutoGroupSet, u"自動スケジュール", u"自動", {{u"する", u"する"}, {u"しない", u"しない"}}});
        // The id 0 leaves the numbering to the store, so the ids of the set and its items are
        // asked back from the set below.
        CoGroupSet* seniority = addGroupSet(groups, {0,
                                                     u"経験",
                                                     u"経験",
                                                     {{kSeniority[0], kSeniority[0]},
                                                      {kSeniority[1], kSeniority[1]},
                                                      {kSeniority[2], kSeniority[2]}}});
        if (!seniority || !m_service.SaveGroups(0, groups))
            return fail(QStringLiteral("病棟のグループを保存できません"));
        CoStaffGroups* members = nullptr;
        m_service.GetStaffGroups(&members);
        const int n = int(m_staff[w].size());
        for (int s = 0; s < n; ++s) {
            auto* group = static_cast<CoStaffGroup*>(addNew(members));
            if (!group)
                return fail(QStringLiteral("スタッフのグループを追加できません"));
            // The staff group takes the id of the staff member, which is what ties the two
            // together.
            group->SetID(m_staff[w][std::size_t(s)]);
            // Two memberships, both from the joining date: item 1 (する) of automatic scheduling,
            // and the seniority item for the member's place in the list. In a ward of 25, s = 9
            // gives 9 * 3 / 25 = 1, the second item.
            const std::pair<int, int> entries[] = {
                {kAutoGroupSet, 1}, {seniority->GetID(), itemId(seniority, seniorityOf(s, n))}};
            for (const auto& [set, value] : entries) {
                auto* history = static_cast<CoGroupHistory*>(addNew(group));
                history->SetGroupSet(set);
                history->SetDate(joinDate());
                history->SetGroupItem(value);
            }
        }
        CoConditionSets* templates = nullptr;
        m_service.GetConditions(&templates);
        vtest::ConditionSink sink{templates};
        // The conditions are handed the first seniority item, the one held by the first third of
        // the staff list.
        addWardConditions(m_spec.wards[w], m_spec.shifts, m_duties,
                          {seniority->GetID(), itemId(seniority, 0)}, sink);
        for (int i = 0; i < templates->GetCount(); ++i)
            static_cast<CoConditionSet*>(templates->GetItem(i))->SetModified(1);
        if (!m_service.SaveStaffGroups(members) || !m_service.SaveConditions(templates))
            return fail(QStringLiteral("病棟の条件を保存できません"));
        m_service.CloseWard();
        return true;
    }

    // The sample ward's previous and current month: the templates applied to each, then the roster.
    bool rosters()
    {
        const int ward = m_wardIds.front();
        if (!open(ward, m_today))
            return false;
        // Planned while the ward is open, because plainWeekday asks the service about the days.
        // The ward is then closed, since each month is opened anew below.
        const auto plan = planSample(m_today, [this](const QDate& d) { return plainWeekday(m_service, d); });
        m_service.CloseWard();
        if (!plan)
            return fail(QStringLiteral("サンプルの勤務表を計画できません"));
        const QDate current(m_today.year(), m_today.month(), 1);
        for (const QDate& month : {plan->first, current}) {
            if (!open(ward, month) || !applyTemplates())
                return false;
            // Runs from the first of the month up to, but not including, the first of the next, so
            // months of any length are covered.
            for (QDate d = month; d < month.addMonths(1); d = d.addDays(1)) {
                const int day = m_service.GetDayIndex(coDate(d).Pack());
                for (int s = 0; s < kSampleStaff; ++s) {
                    // The row is found by staff id, so the roster's row order need not match
                    // m_staff. The first ward must have at least kSampleStaff members.
                    CoRosterCell* cell =
                        m_service.GetCell(day, m_service.GetStaffPosition(m_staff[0][std::size_t(s)]));
                    if (!cell || !cell->SetDuty(m_duties.ids[plan->at(s, d)]))
                        return fail(QStringLiteral("勤務表を書けません"));
                }
            }
            // The month's conditions and cells are both in place before this one save, and the
            // ward is closed only after it.
            if (!m_service.SaveWard(QString(), QString(), 0, 1))
                return fail(QStringLiteral("勤務表を保存できません"));
            m_service.CloseWard();
        }
        return true;
    }

    // As the condition window copies the template into the period: every item a copy, made a
    // period item from the period's first day.
    bool applyTemplates()
    {
        CoConditionSets* templates = nullptr;
        CoConditionSets* period = nullptr;
        m_service.GetConditions(&templates);
        m_service.GetPeriodConditions(&period, 1);
        if (!templates || !period)
            return fail(QStringLiteral("条件を読めません"));
        for (int i = 0; i < templates->GetCount(); ++i) {
            const auto* from = static_cast<const CoConditionSet*>(templates->GetItem(i));
            // A set of this kind that the period already has is added to; AddKind is tried only
            // when there is none.
            auto* into = static_cast<CoConditionSet*>(period->GetByID(from->GetID()));
            CoItem* made = nullptr;
            if (!into && period->AddKind(from->GetID(), &made))
                into = static_cast<CoConditionSet*>(made);
            for (int k = 0; into && k < from->GetCount(); ++k) {
                CoItem* copy = addNew(into);
                // The id and order that AddNew gave are noted before CopyFrom and put back after
                // it, so the copy keeps its own place in the period whatever CopyFrom brings over.
                const int id = copy ? copy->GetID() : 0, order = copy ? copy->GetOrder() : 0;
                if (!copy || !copy->CopyFrom(from->GetItem(k)))
                    return fail(QStringLiteral("条件をコピーできません"));
                copy->SetID(id);
                copy->SetOrder(order);
                copy->SetModified(1);
            }
        }
        // Has to follow the copying so that the new items are included. Nothing is saved here;
        // rosters saves once the cells are written.
        for (int i = 0; i < period->GetCount(); ++i)
            static_cast<CoConditionSet*>(period->GetItem(i))
                ->ApplyTemplate(m_service.GetPeriodInfo(SPQ_BEGIN));
        return true;
    }

    svc::ScheduleService& m_service;
    const DataSetSpec& m_spec;
    QDate m_today;
    Say m_say;
    vtest::WardFolder m_wards;
    std::vector<int> m_wardIds;
    std::vector<std::vector<int>> m_common; // item ids of the common group sets
    std::vector<std::vector<int>> m_staff;  // ids per ward, in order
    // Duty ids by role, filled in commonData; the ward conditions and the rosters name their
    // duties through it.
    DutyIds m_duties;
};

} // namespace

bool writeDataSet(svc::ScheduleService& service, const QString& folder, const DataSetSpec& spec,
                  const QDate& today, bool sample, const Say& say)
{
    // The Writer lives for this one statement, so the references it keeps to service and spec stay
    // valid.
    return Writer(service, spec, today, say).write(folder, sample);
}

} // namespace dataset
