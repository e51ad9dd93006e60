#pragma once
// Whether the user has asked for less motion on screen: the application's switch, the environment, then the
// desktop's settings, in the order docs/reduced-motion.md gives.

#include <optional>

namespace lustrel {

// Detects on the first call and keeps the result until RedetectReducedMotion(). Nothing reads it during start-up;
// the application asks once its main window has painted.
bool ReducedMotion();
// An application-wide answer above every other source; nullopt hands the question back to detection.
void SetReducedMotion(std::optional<bool> value);
// Forgets the detected answer, so the next ReducedMotion() reads the environment and the desktop again.
void RedetectReducedMotion();

} // namespace lustrel
