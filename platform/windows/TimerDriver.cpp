#include <lustrel/windows/TimerDriver.h>

#include <lustrel/windows/ExtCtrls.h>

#include "TimerDriver_p.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lustrel {

namespace {

// One precise QTimer per running timer; timers of one interval keep one beat (docs/timers.md).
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
        const auto interval = it->second.Interval;
        FTimers.erase(it);
        qtimer->stop();
        qtimer->disconnect();
        // A timer cancelled from inside its own tick keeps its QTimer alive until the signal returns.
        if (Firing(timer)) qtimer->deleteLater();
        else delete qtimer;
        // The next timer of this interval sets a beat of its own.
        if (std::none_of(FTimers.begin(), FTimers.end(), [&](const auto& t) { return t.second.Interval == interval; }))
            FPhases.erase(interval.count());
    }

private:
    using Clock = std::chrono::steady_clock;
    struct TEntry {
        QTimer* Timer;
        std::chrono::milliseconds Interval;
        Clock::time_point Due;  // of the next tick, as the QTimer keeps it
        Clock::time_point Last; // of the last tick; none before the first
    };

    static std::chrono::milliseconds Margin(std::chrono::milliseconds interval)
    {
        return std::min<std::chrono::milliseconds>(interval / 5, kMaxMargin);
    }

    bool Firing(const TTimer* timer) const
    {
        return std::find(FFiring.begin(), FFiring.end(), timer) != FFiring.end();
    }

    // Ticks `timer` in the beat due at `beat` and run at `now`, and sets its next tick: a whole interval on,
    // moved toward the beat's phase by at most the margin. `onTime` is when its QTimer would tick next by itself,
    // left alone when that is the place.
    void Tick(TTimer* timer, TEntry& entry, Clock::time_point beat, Clock::time_point now, Clock::time_point onTime)
    {
        const auto interval = entry.Interval;
        Clock::time_point next = now + interval;
        if (const auto margin = Margin(interval); margin.count() > 0) {
            const Clock::time_point phase = FPhases.try_emplace(interval.count(), beat).first->second;
            next += TowardBeat(next - phase, interval, margin);
        } else if (onTime != Clock::time_point()) {
            next = onTime; // too short to move: its QTimer keeps its own time
        }
        entry.Last = beat;
        if (std::chrono::abs(next - onTime) < std::chrono::microseconds(500)) {
            entry.Due = onTime;
        } else {
            const Clock::time_point start = Clock::now();
            const auto pause = std::max(std::chrono::round<std::chrono::milliseconds>(next - start),
                                        std::chrono::milliseconds(1));
            entry.Timer->start(pause);
            entry.Due = start + pause;
        }
        FFiring.push_back(timer);
        Fire(timer);
        FFiring.pop_back();
    }

    void Beat(TTimer* timer)
    {
        auto it = FTimers.find(timer);
        if (it == FTimers.end()) return;
        const Clock::time_point now = Clock::now();
        const Clock::time_point beat = std::min(it->second.Due, now); // ticks come late, never early
        const auto interval = it->second.Interval;
        const auto margin = Margin(interval);
        // The QTimer's own rule: its next tick a period after this one was due, or a period from now once behind.
        const auto period = std::chrono::milliseconds(it->second.Timer->interval());
        Clock::time_point onTime = it->second.Due + period;
        if (onTime <= now) onTime = now + period;
        // Beats are compared as due, so that a late beat keeps no timer out of the next. A timer that joins a beat
        // counts from it, however long the ticks before its turn took.
        auto joins = [&](TTimer* other, const TEntry& entry) {
            return other != timer && entry.Interval == interval && !Firing(other) &&
                   JoinsBeat(entry.Due, entry.Last, beat, now, interval, margin);
        };
        std::vector<std::pair<Clock::time_point, TTimer*>> joining;
        for (const auto& [other, entry] : FTimers)
            if (joins(other, entry)) joining.emplace_back(entry.Due, other);
        std::sort(joining.begin(), joining.end());
        Tick(timer, it->second, beat, now, onTime);
        // Each is looked up again: the ticks before it may have cancelled or restarted it.
        for (const auto& [_, other] : joining) {
            auto entry = FTimers.find(other);
            if (entry == FTimers.end() || !joins(other, entry->second)) continue;
            Tick(other, entry->second, beat, now, Clock::time_point()); // restarted, whatever its QTimer keeps
        }
    }

    static constexpr std::chrono::milliseconds kMaxMargin{2};
    std::unordered_map<TTimer*, TEntry> FTimers;
    std::unordered_map<std::chrono::milliseconds::rep, Clock::time_point> FPhases; // a tick of each beat, by interval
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
