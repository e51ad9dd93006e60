#pragma once
// What tests replace of the reduced-motion detection. Platform-internal.

#include <lustrel/windows/Motion.h>

#include <functional>
#include <optional>

namespace lustrel {

// Replaces the two probes that ask other processes (the portal and gsettings). A probe answers true (reduced),
// false (not reduced) or nullopt (no answer); an empty function restores the real probe.
using TMotionProbe = std::function<std::optional<bool>()>;
void SetMotionProbes(TMotionProbe portal, TMotionProbe gsettings);

} // namespace lustrel
