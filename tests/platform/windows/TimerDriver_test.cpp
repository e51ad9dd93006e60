#include <lustrel/windows/ExtCtrls.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

struct Log {
    TManualClock* clock = nullptr;
    std::vector<std::string> lines = {};
    TNotifyEvent Record(const std::string& name)
    {
        return [this, name](TObject*) { lines.push_back(name + "@" + std::to_string(clock->Now())); };
    }
};

TTimer* MakeTimer(TComponent* owner, uint32_t interval, TNotifyEvent handler)
{
    auto* timer = new TTimer(owner);
    timer->SetInterval(interval);
    timer->SetOnTimer(std::move(handler));
    return timer;
}

TEST(ManualClock, FiresDueTicksOfAllTimersInTimeOrder)
{
    TManualClock clock;
    Log log{&clock, {}};
    TComponent owner(nullptr);
    MakeTimer(&owner, 10, log.Record("a"));
    MakeTimer(&owner, 15, log.Record("b"));
    clock.Advance(9);
    EXPECT_TRUE(log.lines.empty());
    clock.Advance(21); // to 30: b was due again at 30 before a was
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a@10", "b@15", "a@20", "b@30", "a@30"}));
    EXPECT_EQ(clock.Now(), 30u);
}

TEST(ManualClock, TicksThatEnableDisableOrFreeTimersTakeEffectAtOnce)
{
    TManualClock clock;
    Log log{&clock, {}};
    auto* owner = new TComponent(nullptr);
    TTimer* late = MakeTimer(owner, 5, log.Record("late"));
    late->SetEnabled(false);
    TTimer* victim = MakeTimer(owner, 25, log.Record("victim"));
    TTimer* self = nullptr;
    MakeTimer(owner, 10, [&](TObject* sender) {
        log.Record("main")(sender);
        if (clock.Now() == 10) late->SetEnabled(true); // first due at 15, within this advance
        if (clock.Now() == 20) {
            delete victim; // due at 25, freed before its tick
            self = static_cast<TTimer*>(sender);
            self->SetEnabled(false);
        }
    });
    clock.Advance(30);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"main@10", "late@15", "main@20", "late@20", "late@25", "late@30"}));
    EXPECT_FALSE(clock.Scheduled(self));

    // A tick that frees the owner of every timer, itself included, ends the run.
    late->SetOnTimer([&](TObject*) { delete owner; });
    clock.Advance(100);
    EXPECT_EQ(clock.Now(), 130u);
}

TEST(ManualClock, NewSettingsRestartTheIntervalAndPartialAdvancesAddUp)
{
    TManualClock clock;
    Log log{&clock, {}};
    TComponent owner(nullptr);
    TTimer* timer = MakeTimer(&owner, 10, log.Record("t"));
    clock.Advance(6);
    timer->SetInterval(10); // restarts: next due at 16
    clock.Advance(6);
    clock.Advance(4);
    timer->SetInterval(0); // stops without clearing Enabled
    clock.Advance(50);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"t@16"}));
}

TEST(ManualClock, HandsItsTimersBackToQtWhenItGoes)
{
    TComponent owner(nullptr);
    int ticks = 0;
    TTimer* timer = MakeTimer(&owner, 1, [&](TObject*) { ++ticks; });
    {
        TManualClock clock;
        timer->SetEnabled(true); // rescheduled on the clock
        EXPECT_TRUE(clock.Scheduled(timer));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(ticks, 0); // the Qt timer was cancelled
        clock.Advance(3);
        EXPECT_EQ(ticks, 3);
    }
    const QDeadlineTimer deadline(5000);
    while (ticks < 5 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(ticks, 5);
}

// Runs the event loop until `done` or five seconds have passed.
template <typename Done> bool RunUntil(Done done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// Records ticks, and after each tick of `poster` a posted event: a tick logged before that event's mark ran in
// the same dispatch as the poster's.
struct Sequence : QObject {
    std::string log;
    TTimer* poster = nullptr;
    TNotifyEvent Record(char name)
    {
        return [this, name](TObject* sender) {
            log += name;
            if (sender == poster) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        };
    }
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        log += '.';
        return true;
    }
};

TEST(QtTimers, TimersOfOneIntervalFallIntoOneBeat)
{
    TComponent owner(nullptr);
    Sequence seq;
    seq.poster = MakeTimer(&owner, 10, seq.Record('a'));
    QDeadlineTimer apart(3);
    while (!apart.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    TTimer* b = MakeTimer(&owner, 10, seq.Record('b'));
    TTimer* other = MakeTimer(&owner, 25, seq.Record('x')); // another interval keeps its own time
    ASSERT_TRUE(RunUntil([&] { return std::count(seq.log.begin(), seq.log.end(), 'a') >= 6; }));
    b->SetEnabled(false);
    other->SetEnabled(false);
    std::string ab = seq.log;
    std::erase(ab, 'x');
    // From the first beat on, b ticks right after a, in the same dispatch, and never on its own.
    EXPECT_EQ(ab.substr(0, 3), "ab.") << seq.log;
    EXPECT_NE(ab.find("ab.ab.ab.ab.ab."), std::string::npos) << seq.log;
    EXPECT_EQ(ab.find(".b"), std::string::npos) << seq.log;
    EXPECT_GE(std::count(seq.log.begin(), seq.log.end(), 'x'), 1) << seq.log;
}

TEST(QtTimers, ATickThatStopsFreesOrRestartsATimerOfItsBeatStopsItsTick)
{
    auto* owner = new TComponent(nullptr);
    int stopped = 0, freed = 0, restarted = 0, ticks = 0;
    bool strike = false;
    TTimer* stop = nullptr;
    TTimer* victim = nullptr;
    TTimer* restart = nullptr;
    // It leads the beat, being the first scheduled. A new handler would restart it, so it is told by a flag.
    MakeTimer(owner, 10, [&](TObject*) {
        ++ticks;
        if (!strike) return;
        stop->SetEnabled(false);
        delete victim;
        victim = nullptr;
        restart->SetInterval(10); // a whole interval from now, every beat: it never ticks
    });
    QDeadlineTimer apart(2);
    while (!apart.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    stop = MakeTimer(owner, 10, [&](TObject*) { ++stopped; });
    victim = MakeTimer(owner, 10, [&](TObject*) { ++freed; });
    restart = MakeTimer(owner, 10, [&](TObject*) { ++restarted; });
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    ASSERT_EQ(stopped, freed);
    ASSERT_EQ(stopped, restarted);
    const int before = stopped;
    strike = true;
    const int at = ticks;
    ASSERT_TRUE(RunUntil([&] { return ticks >= at + 3; }));
    EXPECT_EQ(stopped, before);
    EXPECT_EQ(freed, before);
    EXPECT_EQ(restarted, before);
    delete owner;
}

TEST(QtTimers, ANestedEventLoopInOneTickHoldsUpNoOtherTimer)
{
    TComponent owner(nullptr);
    int others = 0, outer = 0;
    bool nested = false;
    MakeTimer(&owner, 10, [&](TObject*) {
        if (++outer != 2) return;
        nested = true;
        const int at = others;
        QEventLoop loop;
        QDeadlineTimer deadline(5000);
        while (others < at + 3 && !deadline.hasExpired()) loop.processEvents(QEventLoop::WaitForMoreEvents, 5);
        nested = false;
    });
    int inside = 0;
    MakeTimer(&owner, 10, [&](TObject*) {
        ++others;
        if (nested) ++inside;
    });
    ASSERT_TRUE(RunUntil([&] { return outer >= 3; }));
    EXPECT_GE(inside, 3);
}

} // namespace
