#include "ExtCtrls.h"

#include <QTimer>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>())
{
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Tick(); });
}

TTimer::~TTimer()
{
    // Freed from its own handler: the QTimer is still inside its signal, so Qt deletes it afterwards.
    if (FTicking) {
        *FTicking = false;
        FTimer->stop();
        FTimer->disconnect();
        FTimer.release()->deleteLater();
    }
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

// Like the window system's timer: it runs only while enabled, with an interval and a handler.
void TTimer::UpdateTimer()
{
    if (FEnabled && FInterval > 0 && FOnTimer) FTimer->start(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
    else FTimer->stop();
}

void TTimer::Tick()
{
    bool alive = true;
    FTicking = &alive;
    try {
        TNotifyEvent handler = FOnTimer; // the handler may replace itself or free this timer's owner
        handler(this);
    } catch (...) {
        HandleCurrentException();
    }
    if (alive) FTicking = nullptr;
}
