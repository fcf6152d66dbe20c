/*
 * Checks how the service passes an event to its listeners: in the order they were added, with a
 * veto by one of them reported to those after it and in the result of Notify. Each listener writes
 * its calls to a log shared by the test, so one comparison covers order, arguments and number of
 * calls. The later tests change the list between events and from inside a running one.
 */
#include "core/interfaces/CoScheduleListener.h"
#include "core/service/tests/ServiceFixture.h"

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicelistenertest {

namespace {

struct Call
{
    std::string listener;
    int kind;
    int stage;
    BOOL vetoed;
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Call.
// Failed comparisons then print readable calls instead of raw bytes.
void PrintTo(const Call& c, std::ostream* os)
{
    *os << c.listener << '(' << c.kind << ',' << c.stage << ",vetoed=" << c.vetoed << ')';
}

// Holds the log by reference, so the log must outlive the listener.
class Listener : public CoScheduleListener
{
  public:
    Listener(std::string name, std::vector<Call>& log, BOOL answer = 1)
        : m_name(std::move(name)), m_log(log), answer(answer)
    {
    }

    BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t) override
    {
        m_log.push_back({m_name, kind, stage, vetoed});
        return answer;
    }

  private:
    std::string m_name;
    std::vector<Call>& m_log;

  public:
    BOOL answer;
};

class ServiceListenerTest : public vtest::ServiceTest
{
  protected:
    std::vector<Call> log;
};

TEST_F(ServiceListenerTest, NoListenerAllowsEverything)
{
    EXPECT_EQ(service->Notify(SEV_OPEN, SES_BEGIN), 1);
}

// Index i of both vectors belongs to the i-th listener: what it answers, and the veto flag it
// should be given.
struct VetoCase
{
    std::vector<BOOL> answers;
    std::vector<BOOL> vetoedSeen;
    BOOL result;
};

TEST_F(ServiceListenerTest, EveryListenerIsCalledInOrderAndLearnsOfEarlierVetoes)
{
    const std::vector<VetoCase> cases = {
        {{1, 1, 1}, {0, 0, 0}, 1}, {{0, 1, 1}, {0, 1, 1}, 0}, {{1, 0, 1}, {0, 0, 1}, 0},
        {{1, 1, 0}, {0, 0, 0}, 0}, {{0, 0, 1}, {0, 1, 1}, 0},
    };
    for (const VetoCase& c : cases) {
        // A new service for each case, so no listener of an earlier case, by then destroyed, is
        // still on its list.
        vtest::ServicePtr fresh{new svc::ScheduleService};
        std::vector<Call> calls;
        // The third is the variable d but logs as "c", because c already names the case.
        Listener a("a", calls, c.answers[0]), b("b", calls, c.answers[1]), d("c", calls, c.answers[2]);
        for (Listener* l : {&a, &b, &d})
            EXPECT_EQ(fresh->AddListener(l, 0), 1);

        EXPECT_EQ(fresh->Notify(SEV_STAFFADD, SES_BEGIN), c.result);
        const std::vector<Call> expected = {{"a", SEV_STAFFADD, SES_BEGIN, c.vetoedSeen[0]},
                                            {"b", SEV_STAFFADD, SES_BEGIN, c.vetoedSeen[1]},
                                            {"c", SEV_STAFFADD, SES_BEGIN, c.vetoedSeen[2]}};
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(ServiceListenerTest, RemovingTakesOutOnePairOfTheListener)
{
    Listener a("a", log), b("b", log);
    service->AddListener(&a, 7);
    service->AddListener(&b, 0);
    service->AddListener(&a, 8);

    // The list is a, b, a. Taking out the first pair leaves b, a, which the order in the log
    // proves; taking out the last would have left a, b.
    EXPECT_EQ(service->RemoveListener(&a), 1);
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(log, (std::vector<Call>{{"b", SEV_SAVE, SES_END, 0}, {"a", SEV_SAVE, SES_END, 0}}));

    EXPECT_EQ(service->RemoveListener(&a), 1);
    EXPECT_EQ(service->RemoveListener(&a), 0);
    log.clear();
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(log, (std::vector<Call>{{"b", SEV_SAVE, SES_END, 0}}));
}

TEST_F(ServiceListenerTest, ANullListenerIsRefused)
{
    EXPECT_EQ(service->AddListener(nullptr, 0), 0);
    EXPECT_EQ(service->Notify(SEV_OPEN, SES_BEGIN), 1);
}

TEST_F(ServiceListenerTest, AListenerAddedDuringAnEventIsCalledForIt)
{
    Listener late("late", log);
    struct Adder : CoScheduleListener
    {
        svc::ScheduleService* service;
        Listener* late;
        // Passes on the result of AddListener, so a refused add would show up as a veto in Notify.
        BOOL OnScheduleEvent(int, int, BOOL, std::intptr_t) override { return service->AddListener(late, 0); }
    } adder;
    adder.service = service.get();
    adder.late = &late;
    service->AddListener(&adder, 0);

    EXPECT_EQ(service->Notify(SEV_OPEN, SES_END), 1);
    EXPECT_EQ(log, (std::vector<Call>{{"late", SEV_OPEN, SES_END, 0}}));
}

} // namespace

TEST_F(ServiceListenerTest, AListenerThatRemovesItselfDoesNotMakeTheNextOneMissTheEvent)
{
    // Removes itself while the event is under way. With a, self, b at 0, 1, 2, b moves to 1; a
    // loop that simply stepped on to 2 would pass it over.
    struct SelfRemover : CoScheduleListener
    {
        CoScheduleInterface* service = nullptr;
        std::vector<Call>* log = nullptr;
        BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t) override
        {
            log->push_back({"self", kind, stage, vetoed});
            service->RemoveListener(this);
            return 1;
        }
    } self;
    self.service = service.get();
    self.log = &log;
    Listener a("a", log), b("b", log);
    service->AddListener(&a, 0);
    service->AddListener(&self, 0);
    service->AddListener(&b, 0);
    EXPECT_EQ(service->Notify(SEV_SAVE, SES_END), 1);
    const std::vector<Call> expected = {
        {"a", SEV_SAVE, SES_END, 0}, {"self", SEV_SAVE, SES_END, 0}, {"b", SEV_SAVE, SES_END, 0}};
    EXPECT_EQ(log, expected);
    service->RemoveListener(&a);
    service->RemoveListener(&b);
}

} // namespace servicelistenertest
