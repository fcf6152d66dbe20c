// Writes the benchmark wards (BenchWards.h) into a new data folder through the service, as a
// ward manager would make them, so that engine_bench can run on them: one ward folder per ward
// and engine, named <ward>-<engine module> (e.g. "middle-Ulmaro"), whose engine in use is that
// module, set to search on after the first roster without absolute violations (IsNonStop).
// The modules are those found beside the core library; engine_bench must use the same ones.
//
// Usage: bench_wards DATAFOLDER        (the folder must not exist yet or be empty)
//        bench_wards --quick           (the small wards in a scratch folder, each engine set up
//                                       and run for a moment)
#include "bench/BenchWards.h"
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "testing/ConditionSink.h"
#include "testing/WardFolder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using benchward::Ward;

// Compared in full, ending included, with the file names in the engine list. The part before the
// dot goes into the ward's folder name.
const char* const kEngineFiles[] = {"Ulmaro.so", "Hessaly.so", "Kornat.so"};
// Lies long before the history week of April 2024, so staff and group entries dated with it
// already hold on the first day written.
const PackedDate kLongAgo = vtest::packed(2000, 1, 1);

// Returns false so that a caller can report and give up in one statement.
bool fail(const char* what)
{
    std::fprintf(stderr, "bench_wards: %s\n", what);
    return false;
}

// Takes what stands before the first dot, so "Ulmaro.so" becomes "Ulmaro".
QString engineName(const char* file)
{
    return QString::fromLatin1(file).section(u'.', 0, 0);
}

// Call begin() once, then ward() for each pair of ward and engine. The first ward() call also
// creates the common duties, whose ids stay in m_duties for all later wards. The service is only
// borrowed and must outlive the calls.
class Writer
{
  public:
    explicit Writer(svc::ScheduleService& service) : m_service(service), m_wards(service) {}

    bool begin(const QString& folder)
    {
        // Hidden entries count as well, so a folder holding nothing but hidden files is refused.
        if (QDir(folder).exists() &&
            !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            return fail("the data folder exists and is not empty");
        // mkpath also makes the data folder itself as the parent of "common", and this happens
        // before the service is pointed at it.
        if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("common"))) ||
            !m_service.SetDataFolder(folder))
            return fail("cannot make the data folder");
        return holidays();
    }

    // Builds one ward from start to end: settings and staff, then duties, groups, history and
    // conditions in the open ward, then saving and reading back. The first step that fails ends it
    // with false.
    bool ward(const Ward& spec, const char* engineFile)
    {
        vtest::WardSettings settings;
        settings.folder =
            QStringLiteral("%1-%2").arg(QString::fromStdString(spec.name), engineName(engineFile));
        // A ward of 28 days gets the four-week range, counted from 1 May 2024. The others keep the
        // default range, and check() confirms that the period has the expected length.
        if (spec.days == 28) {
            settings.range = CoSection::RangeFourWeeks;
            settings.fourWeekStart = benchward::periodDate(0).Pack();
        }
        const int ward = m_wards.addWard(settings);
        // Maps the 0-based staff number used by the benchmark description to the id given by the
        // store.
        std::vector<int> staff;
        for (int s = 0; s < spec.staff; ++s)
            staff.push_back(m_wards.addStaff(QStringLiteral("職員%1").arg(s + 1), ward, kLongAgo));
        // The order matters: duties() needs an open ward and may close and reopen it, and
        // history() needs the duty ids that duties() leaves in m_duties.
        if (!open(ward) || !duties() || !groups(staff) || !history(spec, staff))
            return false;
        CoConditionSets* period = nullptr;
        // Fetched only now because duties() may have reopened the ward, and the conditions must go
        // into the one that is open at saving.
        m_service.GetPeriodConditions(&period, 1);
        vtest::ConditionSink sink{period};
        // The rules name staff by number, so the lambda turns each number into the stored id. The
        // sink counts the items it adds, and check() compares that count with what it reads.
        benchward::addConditions(spec.rules, m_duties, sink, [&](int s) { return staff[std::size_t(s)]; });
        if (!engines(ward, engineFile) || !m_service.SaveWard(QString(), QString(), 0, 1))
            return fail("cannot save the ward");
        // Closed first so that check() opens the ward anew instead of looking at the objects just
        // filled.
        m_service.CloseWard();
        return check(ward, spec, staff, engineFile, sink.added);
    }

  private:
    bool open(int ward)
    {
        if (!m_service.OpenWard(ward, benchward::periodDate(0).Pack(), QString(), 0))
            return fail("cannot open the new ward");
        return true;
    }

    // Public holidays are common to every ward.
    bool holidays()
    {
        m_service.LoadHolidays();
        CoHolidays* rules = nullptr;
        m_service.GetHolidays(&rules);
        const struct
        {
            const char16_t* name;
            int day;
        } days[] = {{u"憲法記念日", 3}, {u"みどりの日", 4}, {u"こどもの日", 5}};
        for (const auto& d : days) {
            CoItem* item = nullptr;
            // A null collection and a refused item are treated alike, as failures.
            if (!rules || !rules->AddNew(&item))
                return fail("cannot add a holiday");
            auto* rule = static_cast<CoHoliday*>(item);
            rule->SetName(QString::fromUtf16(d.name));
            rule->SetMonth(5);
            rule->SetDay(d.day);
            rule->SetKind(0);
            // 5 May 2024 is a Sunday, so this setting is what should make Monday 6 May a holiday
            // too. check() tests that day with the others.
            rule->SetSundayNext(1);
        }
        return m_service.SaveHolidays(rules) ? true : fail("cannot save the holidays");
    }

    // Duties are common to every ward and numbered by the store; a ward takes them at its opening.
    bool duties()
    {
        // A day id other than zero means an earlier ward has already made the duties, and they
        // must not be added a second time.
        if (m_duties.day)
            return true;
        CoDuties* common = nullptr;
        m_service.GetDuties(&common, 1);
        const struct
        {
            const char16_t* name;
            const char16_t* symbol;
        } names[] = {{u"日勤", u"日"}, {u"準夜", u"準"}, {u"深夜", u"深"}, {u"休み", u"休"}};
        // Keeps the items in the order day, evening, night, off, which is the order of the fields
        // in Duties. Their ids are read from here after saving.
        std::vector<CoItem*> added;
        for (const auto& n : names) {
            CoItem* item = nullptr;
            if (!common || !common->AddNew(&item))
                return fail("cannot add a duty");
            auto* duty = static_cast<CoDuty*>(item);
            duty->SetName(QString::fromUtf16(n.name));
            duty->SetSymbol(0, QString::fromUtf16(n.symbol));
            // Sets every bit of the mask.
            duty->SetShiftClasses(DWORD(-1)); // assigned by the engines
            added.push_back(item);
        }
        if (!m_service.SaveDuties(1, common))
            return fail("cannot save the duties");
        // Read only after SaveDuties, since the ids are given out there.
        m_duties = {added[0]->GetID(), added[1]->GetID(), added[2]->GetID(), added[3]->GetID()};
        // The id is taken while the ward is still open, because open() needs it after the close.
        const int ward = m_service.GetSectionId();
        m_service.CloseWard();
        return open(ward);
    }

    bool groups(const std::vector<int>& staff)
    {
        CoGroupSets* sets = nullptr;
        m_service.GetGroups(&sets, 0);
        CoItem* item = nullptr;
        if (!sets || !sets->AddNew(&item))
            return fail("cannot add the group set");
        auto* seniority = static_cast<CoGroupSet*>(item);
        // The condition for a senior on every night refers to the set by this fixed id, so it must
        // not be left to the collection.
        seniority->SetID(benchward::kSeniority);
        seniority->SetFullName(QStringLiteral("経験"));
        seniority->SetName(QStringLiteral("経験"));
        // Item 1 is the one the night condition asks for, and seniorityOf() must give values out
        // of these two ids.
        for (const auto& [id, name] : {std::pair{1, u"先輩"}, std::pair{2, u"後輩"}}) {
            CoItem* entry = nullptr;
            seniority->AddNew(&entry);
            auto* groupItem = static_cast<CoGroupItem*>(entry);
            groupItem->SetID(id);
            groupItem->SetFullName(QString::fromUtf16(name));
            groupItem->SetName(QString::fromUtf16(name));
        }
        if (!m_service.SaveGroups(0, sets))
            return fail("cannot save the group sets");
        CoStaffGroups* members = nullptr;
        m_service.GetStaffGroups(&members);
        // Each person gets one object carrying the staff id, with two dated entries: one for
        // automatic scheduling and one for seniority.
        for (std::size_t s = 0; s < staff.size(); ++s) {
            CoItem* added = nullptr;
            members->AddNew(&added);
            auto* group = static_cast<CoStaffGroup*>(added);
            group->SetID(staff[s]);
            // Group set 4: scheduled automatically (item 1).
            const std::pair<int, int> entries[] = {{4, 1},
                                                   {benchward::kSeniority, benchward::seniorityOf(int(s))}};
            for (const auto& [set, value] : entries) {
                CoItem* entry = nullptr;
                group->AddNew(&entry);
                auto* history = static_cast<CoGroupHistory*>(entry);
                history->SetGroupSet(set);
                history->SetDate(kLongAgo);
                history->SetGroupItem(value);
            }
        }
        return m_service.SaveStaffGroups(members) ? true : fail("cannot save the staff groups");
    }

    // The week before the period, as the previous roster left it.
    bool history(const Ward& spec, const std::vector<int>& staff)
    {
        // Runs from -7 to -1, that is from 24 to 30 April 2024. Adding kHistoryDays turns it into
        // the index 0 to 6 within a history row.
        for (int d = -benchward::kHistoryDays; d < 0; ++d) {
            const int day = m_service.GetDayIndex(benchward::periodDate(d).Pack());
            for (std::size_t s = 0; s < staff.size(); ++s) {
                // The row is looked up by staff id, since the roster's order need not be the order
                // in which the staff were added.
                CoRosterCell* cell = m_service.GetCell(day, m_service.GetStaffPosition(staff[s]));
                const int kind = spec.history[s][std::size_t(d + benchward::kHistoryDays)];
                // The history holds duty kinds, and of() turns them into stored ids. A missing
                // cell or a refused duty stops the writing.
                if (!cell || !cell->SetDuty(m_duties.of(kind)))
                    return fail("cannot write the previous roster");
            }
        }
        return true;
    }

    // Every engine module is listed; only the chosen one is in use, searching on with IsNonStop.
    bool engines(int ward, const char* engineFile)
    {
        // Marks the chosen module as the one in use, sets the engines to search on, and then
        // stores the engine list, the condition list and the engine settings.
        CoModuleManager* list = nullptr;
        m_service.GetEngineManager(&list);
        bool found = false;
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* entry = static_cast<CoConditionModule*>(list->GetItem(i));
            const bool chosen = entry->GetFile() == QString::fromLatin1(engineFile);
            // Written for the other modules too, which clears any mark they carried before.
            entry->SetIsUse(chosen ? 1 : 0);
            found = found || chosen;
        }
        if (!found)
            return fail("the engine module is not beside the core library");
        CoEngines* engines = nullptr;
        m_service.GetEngines(&engines);
        // Set on every engine, not just the chosen one, so it does not matter here which entry
        // belongs to which module.
        for (int i = 0; engines && i < engines->GetCount(); ++i)
            static_cast<CoEngine*>(engines->GetItem(i))->SetIsNonStop(1);
        CoModuleManager* conditions = nullptr;
        m_service.GetConditionManager(&conditions);
        // The condition modules are stored as the service lists them. The chain stops at the first
        // save that fails.
        return m_service.SaveObject(ward, list, DFK_ENGINEMANAGER, QStringLiteral("EngineManager.xml"),
                                    QStringLiteral("EngineManager")) &&
               m_service.SaveObject(ward, conditions, DFK_CONDITIONMANAGER,
                                    QStringLiteral("ConditionManager.xml"),
                                    QStringLiteral("ConditionManager")) &&
               m_service.SaveEngines(engines);
    }

    // Opens the written ward again and checks what engine_bench will read.
    bool check(int ward, const Ward& spec, const std::vector<int>& staff, const char* engineFile, int items)
    {
        // From here on the results are gathered in ok instead of returning at once, so the ward is
        // closed on every path after a successful opening.
        if (!m_service.OpenWard(ward, benchward::periodDate(0).Pack(), QString(), 1))
            return fail("cannot open the written ward");
        // Both day indexes belong to the period, hence the + 1: a first index of 7 and a last of
        // 34 make 28 days.
        bool ok = m_service.GetStaffCount() == spec.staff &&
                  m_service.GetPeriodInfo(SPQ_LAST) - m_service.GetPeriodInfo(SPQ_FIRST) + 1 == spec.days;
        for (int offset : benchward::kHolidayOffsets) {
            const CoDateInfo* info =
                m_service.GetDayInfo(m_service.GetDayIndex(benchward::periodDate(offset).Pack()));
            ok = ok && info && info->IsHoliday();
        }
        // One cell stands for the whole history: the first person's duty on 30 April, the last
        // entry of that row.
        const int before = m_service.GetDayIndex(benchward::periodDate(-1).Pack());
        ok = ok && m_service.GetCellDuty(before, m_service.GetStaffPosition(staff[0])) ==
                       m_duties.of(spec.history[0].back());
        CoEngines* engines = nullptr;
        m_service.GetEngines(&engines);
        int inUse = 0;
        for (int i = 0; engines && i < engines->GetCount(); ++i) {
            auto* engine = static_cast<CoEngine*>(engines->GetItem(i));
            if (engine->GetIsUse()) {
                ++inUse;
                ok = ok && engine->GetIsNonStop() == 1;
            }
        }
        CoModuleManager* list = nullptr;
        m_service.GetEngineManager(&list);
        // An entry in use must be the chosen module. Together with the count of engines in use
        // this shows that no other one was left switched on.
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* entry = static_cast<CoConditionModule*>(list->GetItem(i));
            if (entry->GetIsUse())
                ok = ok && entry->GetFile() == QString::fromLatin1(engineFile);
        }
        CoConditionSets* period = nullptr;
        m_service.GetPeriodConditions(&period, 1);
        // Adds up the items of all sets, to be compared with the number the sink added.
        int read = 0;
        for (int i = 0; period && i < period->GetCount(); ++i)
            read += static_cast<CoConditionSet*>(period->GetItem(i))->GetCount();
        const auto* wishes = period ? static_cast<CoConditionSet*>(period->GetByID(WishDuty)) : nullptr;
        // Each request becomes an item of its own in the wish set, so the two counts must agree. A
        // missing set is a failure as well.
        ok = ok && inUse == 1 && read == items && wishes &&
             wishes->GetCount() == int(spec.rules.requests.size());
        m_service.CloseWard();
        return ok ? true : fail("the written ward does not read back as written");
    }

    svc::ScheduleService& m_service;
    vtest::WardFolder m_wards;
    // Zero until duties() has run, which is how it knows whether the duties still have to be made.
    benchward::Duties m_duties{};
};

// For wards with a fixed number of days off: the staff-days the minimums need of what the staff
// can give after their days off.
QString tightness(const Ward& spec)
{
    const benchward::Rules& r = spec.rules;
    // Gives an empty text unless the days off are exact and every day has its own range. The
    // small, middle and large wards have no ranges per day and so end here.
    if (r.offMin != r.offMax || int(r.dayRanges.size()) < spec.days)
        return {};
    int needed = 0;
    // Takes the lower limit of the day duty, so the sum is the least staffing that meets the
    // head-counts.
    for (int t = 0; t < spec.days; ++t)
        needed += r.dayRanges[std::size_t(t)].first + r.evening + r.night;
    // For example, 30 staff over 30 days with 9 days off each can give 630 staff-days. If 611 are
    // needed, the text shows 97.0%.
    const int available = spec.staff * (spec.days - r.offMin);
    return QStringLiteral(", %1 staff-days needed of %2 (%3%)")
        .arg(needed)
        .arg(available)
        .arg(100.0 * needed / available, 0, 'f', 1);
}

// Each engine of each written small ward is set up and searches for a moment.
bool tryEngines(svc::ScheduleService& service)
{
    // Only the folders of the ward named "small" are tried. The tight ward that a quick run also
    // writes gets no search here.
    for (const char* file : kEngineFiles) {
        const QString folder = QStringLiteral("small-%1").arg(engineName(file));
        // Loaded again for each engine so that the list holds the wards just written. The ward is
        // then found by its folder name, and 0 stands for not found.
        service.LoadSections();
        CoSections* sections = nullptr;
        service.GetSections(&sections);
        int ward = 0;
        for (int i = 0; sections && i < sections->GetCount(); ++i) {
            auto* s = static_cast<CoSection*>(sections->GetItem(i));
            if (s->GetFolder() == folder)
                ward = s->GetID();
        }
        if (!ward || !service.OpenWard(ward, benchward::periodDate(0).Pack(), QString(), 1))
            return fail("cannot open a written ward");
        CoEngines* engines = nullptr;
        service.GetEngines(&engines);
        CoEngine* engine = nullptr;
        for (int i = 0; engines && i < engines->GetCount(); ++i) {
            // check() has already made sure that exactly one engine is in use, so the search does
            // not stop at the first match.
            if (engines->GetItem(i)->GetIsUse())
                engine = static_cast<CoEngine*>(engines->GetItem(i));
        }
        CoConditionSets* conditions = nullptr;
        service.GetPeriodConditions(&conditions, 1);
        // Start is not called without an engine, and the message below tells that case apart from
        // a setup that failed.
        if (!engine || !engine->Start(nullptr, conditions)) {
            std::fprintf(stderr, "bench_wards: %s: setup failed: %s\n", qPrintable(folder),
                         engine ? qPrintable(engine->GetErrorText()) : "no engine");
            return false;
        }
        // Leaves the engine a tenth of a second to search before it is stopped. The result is not
        // looked at, only that setup and stop work.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Stopped before the ward is closed, since the search was given that ward's conditions.
        engine->Stop();
        std::printf("%s: %s set up and stopped\n", qPrintable(folder), qPrintable(engine->GetName()));
        service.CloseWard();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool quick = argc == 2 && !std::strcmp(argv[1], "--quick");
    // An unknown option is answered with the usage text instead of being taken as a folder name.
    // Exit code 2 means wrong usage and 1 means failed work.
    if (argc != 2 || (!quick && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: bench_wards DATAFOLDER\n       bench_wards --quick\n");
        return 2;
    }
    // Sends the service's messages to stderr and answers 1 at once, so the program does not wait
    // for someone to press a button.
    svc::setMessageBoxHandler([](plat::HWND, const QString& text, const QString&, plat::UINT) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 1;
    });
    auto* service = new svc::ScheduleService;
    service->Initialize();
    QTemporaryDir scratch;
    // The "data" folder does not exist inside the scratch folder yet, which is what begin() asks
    // for.
    const QString folder = quick ? scratch.filePath(QStringLiteral("data")) : QString::fromLocal8Bit(argv[1]);
    Writer writer(*service);
    bool ok = writer.begin(folder);
    for (const Ward& spec : benchward::allWards()) {
        if (quick && spec.name != "small" && spec.name != "tight30-97")
            continue;
        // A ward without staff means that no plan was found for it. The loop goes on so that
        // further wards of this kind are named too, but ok is now false and nothing more is
        // written.
        if (spec.staff == 0) {
            std::fprintf(stderr, "bench_wards: %s: no plan keeps the absolute conditions\n",
                         spec.name.c_str());
            ok = false;
        }
        for (const char* file : kEngineFiles) {
            // After the first failure ok stays false and the remaining wards are passed over, so a
            // later success cannot hide it.
            ok = ok && writer.ward(spec, file);
            if (ok && !quick)
                std::printf("%s-%s: %d staff, %d days%s\n", spec.name.c_str(), qPrintable(engineName(file)),
                            spec.staff, spec.days, qPrintable(tightness(spec)));
        }
    }
    // The trial opens wards by folder, so it makes sense only when all of them were written.
    if (ok && quick)
        ok = tryEngines(*service);
    service->Destroy(1);
    // Taken away only after Destroy, so messages during the shutdown still reach stderr.
    svc::setMessageBoxHandler(nullptr);
    return ok ? 0 : 1;
}
