#include <lustrel/windows/ExtCtrls.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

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

} // namespace
