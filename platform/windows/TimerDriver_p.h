#pragma once
// The beat that timers of one interval keep (TimerDriver.cpp), apart so that its arithmetic can be tested alone.

#include <algorithm>
#include <chrono>

namespace lustrel {

// How far to move a tick due `sincePhase` after a known beat of `interval`: toward the nearest beat, by at most
// `margin` either way. Half way between two beats it goes back to the earlier one.
inline std::chrono::nanoseconds TowardBeat(std::chrono::nanoseconds sincePhase, std::chrono::milliseconds interval,
                                           std::chrono::milliseconds margin)
{
    if (interval.count() <= 0) return {};
    std::chrono::nanoseconds past = sincePhase % interval;
    if (past.count() < 0) past += interval;
    const std::chrono::nanoseconds toBeat = past * 2 <= interval ? -past : interval - past;
    return std::clamp<std::chrono::nanoseconds>(toBeat, -margin, margin);
}

} // namespace lustrel
