#include <lustrel/windows/ExtCtrls.h>

namespace lustrel {

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
    if (FDriver) FDriver->Cancel(this);
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t interval)
{
    FInterval = interval;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent onTimer)
{
    FOnTimer = std::move(onTimer);
    UpdateTimer();
}

// Like the window system's timer: it runs only while enabled, with an interval and a handler, and a new
// setting restarts the interval.
void TTimer::UpdateTimer()
{
    if (FDriver) FDriver->Cancel(this);
    FDriver = nullptr;
    if (!FEnabled || FInterval == 0 || !FOnTimer) return;
    FDriver = &TimerDriver();
    FDriver->Schedule(this, FInterval);
}

void TTimer::Tick()
{
    try {
        TNotifyEvent handler = FOnTimer; // the handler may replace itself or free this timer's owner
        handler(this);
    } catch (...) {
        HandleCurrentException();
    }
}

} // namespace lustrel
