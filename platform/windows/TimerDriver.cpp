#include <lustrel/windows/TimerDriver.h>

#include <lustrel/windows/ExtCtrls.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lustrel {

namespace {

// One precise QTimer per running timer. Timers of one interval keep one beat: when one ticks, the others of that
// interval falling due within half an interval (at most 8 ms, half a frame at 60 Hz) tick with it and restart
// from there. Their repaints and window updates then go out once per beat rather than spread over the interval,
// and each timer still has its own QTimer, so a nested event loop in one tick holds up no other timer. A timer
// joins only once it has ticked: its first tick comes a whole interval after it was started, as asked, which a
// timer started for a single tick relies on. Joining shortens one of its pauses, never below half an interval.
class TQtTimerDriver : public TTimerDriver {
public:
    void Schedule(TTimer* timer, uint32_t interval) override
    {
        Cancel(timer);
        auto* qtimer = new QTimer;
        qtimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(qtimer, &QTimer::timeout, [this, timer] { Beat(timer); });
        const auto period = std::chrono::milliseconds(std::min<uint32_t>(interval, INT32_MAX));
        FTimers.emplace(timer, TEntry{qtimer, period, Clock::now() + period, {}});
        qtimer->start(period);
    }

    void Cancel(TTimer* timer) override
    {
        auto it = FTimers.find(timer);
        if (it == FTimers.end()) return;
        QTimer* qtimer = it->second.Timer;
        FTimers.erase(it);
        qtimer->stop();
        qtimer->disconnect();
        // A timer cancelled from inside its own tick keeps its QTimer alive until the signal returns.
        if (Firing(timer)) qtimer->deleteLater();
        else delete qtimer;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct TEntry {
        QTimer* Timer;
        std::chrono::milliseconds Interval;
        Clock::time_point Due;  // of the next tick, as the QTimer keeps it
        Clock::time_point Last; // of the last tick; none before the first
    };

    bool Firing(const TTimer* timer) const
    {
        return std::find(FFiring.begin(), FFiring.end(), timer) != FFiring.end();
    }

    void FireOnce(TTimer* timer)
    {
        FFiring.push_back(timer);
        Fire(timer);
        FFiring.pop_back();
    }

    void Beat(TTimer* timer)
    {
        auto it = FTimers.find(timer);
        if (it == FTimers.end()) return;
        const Clock::time_point now = Clock::now();
        const auto interval = it->second.Interval;
        Clock::time_point& due = it->second.Due;
        due += interval; // the QTimer's own rule: on its beat, or a whole interval from now once behind
        if (due <= now) due = now + interval;
        it->second.Last = now;
        const auto early = std::min<std::chrono::milliseconds>(interval / 2, kMaxEarly);
        // Measured from its last tick too: a timer that ticked late is due again sooner than a whole interval.
        auto joins = [&](TTimer* other, const TEntry& entry) {
            return other != timer && entry.Last != Clock::time_point() && entry.Interval == interval &&
                   entry.Due <= now + early && entry.Last + interval - early <= now && !Firing(other);
        };
        std::vector<std::pair<Clock::time_point, TTimer*>> joining;
        for (const auto& [other, entry] : FTimers)
            if (joins(other, entry)) joining.emplace_back(entry.Due, other);
        std::sort(joining.begin(), joining.end());
        FireOnce(timer);
        // Each is looked up again: the ticks before it may have cancelled or restarted it.
        for (const auto& [_, other] : joining) {
            auto entry = FTimers.find(other);
            if (entry == FTimers.end() || !joins(other, entry->second)) continue;
            entry->second.Timer->start();
            entry->second.Last = Clock::now();
            entry->second.Due = entry->second.Last + interval;
            FireOnce(other);
        }
    }

    static constexpr std::chrono::milliseconds kMaxEarly{8};
    std::unordered_map<TTimer*, TEntry> FTimers;
    std::vector<TTimer*> FFiring; // timers whose ticks are running, outermost first
};

TTimerDriver* gInstalled = nullptr;

} // namespace

void TTimerDriver::Fire(TTimer* timer)
{
    timer->Tick();
}

TTimerDriver& TimerDriver()
{
    static TQtTimerDriver qt;
    return gInstalled ? *gInstalled : qt;
}

TManualClock::TManualClock() : FPrevious(gInstalled)
{
    gInstalled = this;
}

TManualClock::~TManualClock()
{
    gInstalled = FPrevious;
    TTimerDriver& next = TimerDriver();
    for (auto& [timer, entry] : FEntries) {
        timer->FDriver = &next;
        next.Schedule(timer, entry.Interval);
    }
}

bool TManualClock::Scheduled(const TTimer* timer) const
{
    return FEntries.contains(const_cast<TTimer*>(timer));
}

void TManualClock::Schedule(TTimer* timer, uint32_t interval)
{
    FEntries[timer] = {FNow + interval, FNextOrder++, interval};
}

void TManualClock::Cancel(TTimer* timer)
{
    FEntries.erase(timer);
}

void TManualClock::Advance(uint32_t milliseconds)
{
    const uint64_t end = FNow + milliseconds;
    for (;;) {
        auto next = FEntries.end();
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
            if (it->second.Due <= end && (next == FEntries.end() || it->second.Due < next->second.Due ||
                                          (it->second.Due == next->second.Due && it->second.Order < next->second.Order)))
                next = it;
        if (next == FEntries.end()) break;
        TTimer* timer = next->first;
        TEntry& entry = next->second;
        FNow = entry.Due;
        // Rescheduled before the tick, so that whatever the tick does to its timer wins.
        entry.Due += entry.Interval;
        entry.Order = FNextOrder++;
        Fire(timer);
    }
    FNow = end;
}

} // namespace lustrel
