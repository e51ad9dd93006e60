#pragma once
// The beat that timers of one interval keep (TimerDriver.cpp), apart so that its rules can be tested alone.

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

// Whether a timer due at `due` whose last beat was due at `last` ticks in a beat due at `beat` and run at `now`:
// it has ticked before (`last` set), falls due within `margin`, and none of its own pauses gets shorter than
// `interval` less `margin`.
template <typename TimePoint>
bool JoinsBeat(TimePoint due, TimePoint last, TimePoint beat, TimePoint now, std::chrono::milliseconds interval,
               std::chrono::milliseconds margin)
{
    return last != TimePoint() && due <= now + margin && last + interval - margin <= beat;
}

} // namespace lustrel
