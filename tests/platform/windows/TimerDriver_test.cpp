#include <lustrel/windows/ExtCtrls.h>

#include "TimerDriver_p.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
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

// Numbers the dispatches of the event loop: a posted event after every tick ends the dispatch it ran in, so two
// ticks with one number ran together, before the loop went on.
struct Dispatches : QObject {
    int current = 0;
    bool ending = false;
    int Tick()
    {
        if (!std::exchange(ending, true)) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return current;
    }
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++current;
        ending = false;
        return true;
    }
};

TEST(QtTimers, ATickMovesTowardTheNearestBeatByAtMostTheMargin)
{
    using std::chrono::microseconds;
    const struct {
        microseconds sincePhase, expected;
    } cases[] = {
        {microseconds(30000), microseconds(0)},        // on a beat
        {microseconds(30700), microseconds(-700)},     // a little after: back onto it
        {microseconds(34000), microseconds(-2000)},    // further: by the margin only
        {microseconds(35000), microseconds(-2000)},    // half way: back toward the earlier beat
        {microseconds(35001), microseconds(2000)},     // past half way: on toward the next
        {microseconds(39200), microseconds(800)},      // a little before the next
        {microseconds(-300), microseconds(300)},       // before the beat that set the phase
        {microseconds(-6000), microseconds(-2000)},    // nearer the beat before that one
        {microseconds(86'400'000'400), microseconds(-400)}, // a day later, in step
    };
    for (const auto& c : cases)
        EXPECT_EQ(TowardBeat(c.sincePhase, std::chrono::milliseconds(10), std::chrono::milliseconds(2)), c.expected)
            << c.sincePhase.count() << " us";
    EXPECT_EQ(TowardBeat(microseconds(4000), std::chrono::milliseconds(0), std::chrono::milliseconds(0)),
              microseconds(0));
}

TEST(QtTimers, ATimerJoinsABeatOnlyWithoutShorteningAPauseBeyondTheMargin)
{
    using T = std::chrono::steady_clock::time_point;
    const auto at = [](int us) { return T(std::chrono::microseconds(1'000'000 + us)); };
    const struct {
        const char* what;
        T due, last, beat, now;
        bool joins;
    } cases[] = {
        {"due with the beat, a whole interval on", at(20000), at(10000), at(20000), at(20300), true},
        {"due within the margin", at(21900), at(11900), at(20000), at(20000), true},
        {"due past the margin", at(22100), at(10000), at(20000), at(20000), false},
        {"its last beat 8 ms before: the shortest pause allowed", at(21000), at(12000), at(20000), at(20000), true},
        {"its last beat 7 ms before: too short a pause", at(21000), at(13000), at(20000), at(20000), false},
        {"a late beat is judged as due: 7 ms after", at(21000), at(13000), at(20000), at(24000), false},
        {"never ticked: its first tick is its own", at(20000), T(), at(20000), at(20000), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinsBeat(c.due, c.last, c.beat, c.now, std::chrono::milliseconds(10), std::chrono::milliseconds(2)),
                  c.joins)
            << c.what;
}

TEST(QtTimers, ATimerStartedOutOfStepFallsIntoTheBeatWithinAFewTicks)
{
    TComponent owner(nullptr);
    Dispatches dispatches;
    std::vector<int> a, b, other;
    MakeTimer(&owner, 10, [&](TObject*) { a.push_back(dispatches.Tick()); });
    QDeadlineTimer apart(4);
    while (!apart.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QElapsedTimer sinceStart;
    sinceStart.start();
    qint64 firstTickAfter = -1;
    MakeTimer(&owner, 10, [&](TObject*) {
        if (b.empty()) firstTickAfter = sinceStart.elapsed();
        b.push_back(dispatches.Tick());
    });
    MakeTimer(&owner, 25, [&](TObject*) { other.push_back(dispatches.Tick()); }); // another interval
    ASSERT_TRUE(RunUntil([&] { return b.size() >= 10; }));
    // b's first tick comes a whole interval after its start, not early with a's beat; moving 2 ms a tick, it is
    // in step from its fourth tick at the latest, and each later one runs in the same dispatch as one of a's.
    EXPECT_GE(firstTickAfter, 10);
    for (size_t i = 3; i < b.size(); ++i)
        EXPECT_NE(std::find(a.begin(), a.end(), b[i]), a.end()) << "b's tick " << i + 1 << " ran on its own";
    EXPECT_FALSE(other.empty());
}

TEST(QtTimers, ATickThatStopsFreesOrRestartsATimerOfItsBeatStopsItsTick)
{
    auto* owner = new TComponent(nullptr);
    bool struck = false;
    int striking = 0, afterStrike = 0, restartedTooSoon = 0;
    TTimer* stop = nullptr;
    TTimer* victim = nullptr;
    TTimer* restart = nullptr;
    QElapsedTimer sinceRestart;
    // Whichever of the four leads a beat, none of the other three ticks once this first one has stopped, freed or
    // restarted it.
    MakeTimer(owner, 10, [&](TObject*) {
        if (!struck) return;
        ++striking;
        stop->SetEnabled(false);
        delete victim;
        victim = nullptr;
        restart->SetInterval(10); // a whole interval from now, every beat: it never ticks again
        sinceRestart.start();
    });
    QDeadlineTimer apart(2);
    while (!apart.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    int ticks = 0;
    stop = MakeTimer(owner, 10, [&](TObject*) { ++ticks, afterStrike += !stop->Enabled(); });
    victim = MakeTimer(owner, 10, [&](TObject*) { ++ticks, afterStrike += struck && !victim; });
    restart = MakeTimer(owner, 10, [&](TObject*) {
        ++ticks;
        restartedTooSoon += sinceRestart.isValid() && sinceRestart.elapsed() < 4;
    });
    ASSERT_TRUE(RunUntil([&] { return ticks >= 9; })); // three beats
    struck = true;
    ASSERT_TRUE(RunUntil([&] { return striking >= 3; }));
    EXPECT_EQ(afterStrike, 0);
    EXPECT_EQ(restartedTooSoon, 0);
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
