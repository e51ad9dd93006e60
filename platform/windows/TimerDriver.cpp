#include <lustrel/windows/TimerDriver.h>

#include <lustrel/windows/ExtCtrls.h>

#include <QTimer>

#include <memory>
#include <unordered_map>

namespace lustrel {

namespace {

// One precise QTimer per running timer. A timer cancelled from inside its own tick keeps its QTimer alive until
// the signal returns.
class TQtTimerDriver : public TTimerDriver {
public:
    void Schedule(TTimer* timer, uint32_t interval) override
    {
        Cancel(timer);
        auto* qtimer = new QTimer;
        qtimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(qtimer, &QTimer::timeout, [this, timer] {
            TTimer* outer = FFiring;
            FFiring = timer;
            Fire(timer);
            FFiring = outer;
        });
        FTimers.emplace(timer, qtimer);
        qtimer->start(static_cast<int>(std::min<uint32_t>(interval, INT32_MAX)));
    }

    void Cancel(TTimer* timer) override
    {
        auto it = FTimers.find(timer);
        if (it == FTimers.end()) return;
        QTimer* qtimer = it->second;
        FTimers.erase(it);
        qtimer->stop();
        qtimer->disconnect();
        if (FFiring == timer) qtimer->deleteLater();
        else delete qtimer;
    }

private:
    std::unordered_map<TTimer*, QTimer*> FTimers;
    TTimer* FFiring = nullptr;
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
