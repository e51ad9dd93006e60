#pragma once
// Whether the user has asked for less motion on screen: the application's switch, the environment, then the
// desktop's settings, in the order docs/reduced-motion.md gives.

#include <functional>
#include <optional>

namespace lustrel {

// Detects on the first call and keeps the result until RedetectReducedMotion(). Nothing reads it during start-up;
// the application asks once its main window has painted.
bool ReducedMotion();
// An application-wide answer above every other source; nullopt hands the question back to detection.
void SetReducedMotion(std::optional<bool> value);
// Forgets the detected answer, so the next ReducedMotion() reads the environment and the desktop again.
void RedetectReducedMotion();

// For tests: replaces the two probes that ask other processes (the portal and gsettings). A probe answers
// true (reduced), false (not reduced) or nullopt (no answer); an empty function restores the real probe.
using TMotionProbe = std::function<std::optional<bool>()>;
void SetMotionProbes(TMotionProbe portal, TMotionProbe gsettings);

} // namespace lustrel
