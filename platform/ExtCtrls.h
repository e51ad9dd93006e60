#pragma once
// A timer component: ticks on the user-interface thread while enabled.

#include "Classes.h"

#include <cstdint>
#include <memory>

class QTimer;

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
    void UpdateTimer();
    void Tick();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    std::unique_ptr<QTimer> FTimer;
    bool* FTicking = nullptr; // set while the handler runs
};
