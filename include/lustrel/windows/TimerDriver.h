#pragma once
// Where timers get their ticks: Qt's precise timers, in one beat per interval, by default, or a clock that tests
// advance by hand (docs/timers.md).

#include <cstdint>
#include <map>

namespace lustrel {

class TTimer;

class TTimerDriver {
public:
    virtual ~TTimerDriver() = default;
    // Ticks `timer` every `interval` (> 0) milliseconds from now on, replacing any earlier schedule.
    virtual void Schedule(TTimer* timer, uint32_t interval) = 0;
    // Stops its ticks; a timer that is not scheduled is ignored.
    virtual void Cancel(TTimer* timer) = 0;

protected:
    static void Fire(TTimer* timer);
};

// The driver that new schedules go to.
TTimerDriver& TimerDriver();

// A clock that moves only when told. Installing it sends every timer scheduled from then on to it; its
// destruction hands the timers still scheduled on it back to the driver that was current before.
class TManualClock : public TTimerDriver {
public:
    TManualClock();
    ~TManualClock() override;
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;

    // Moves time forward, firing every tick that falls due on the way in time order (ties in the order they
    // were scheduled), across all timers, including timers a tick enables, disables or frees.
    void Advance(uint32_t milliseconds);
    uint64_t Now() const { return FNow; }
    bool Scheduled(const TTimer* timer) const;

    void Schedule(TTimer* timer, uint32_t interval) override;
    void Cancel(TTimer* timer) override;

private:
    struct TEntry {
        uint64_t Due;
        uint64_t Order;
        uint32_t Interval;
    };
    uint64_t FNow = 0;
    uint64_t FNextOrder = 0;
    std::map<TTimer*, TEntry> FEntries;
    TTimerDriver* FPrevious;
};

} // namespace lustrel
