#pragma once
// A timer component: ticks on the user-interface thread while enabled.

#include <lustrel/system/Classes.h>
#include <lustrel/windows/TimerDriver.h>

#include <cstdint>

namespace lustrel {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // Milliseconds; 0 stops the ticks without clearing Enabled.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t interval);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent onTimer);

private:
    friend class TTimerDriver;
    friend class TManualClock;
    void UpdateTimer();
    void Tick();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    TTimerDriver* FDriver = nullptr; // the driver it is scheduled on, if any
};

} // namespace lustrel
