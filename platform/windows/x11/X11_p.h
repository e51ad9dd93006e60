#pragma once
// The X11 backend of the windows part: helper windows made on the X server itself, the question whether a
// compositing manager runs, and the tuning of the application's own connection (Display.h). Platform-internal.

#include "HelperWindows_p.h"

#include <memory>

namespace lustrel {

// A helper window's view made without Qt (X11ShadowView.cpp); null elsewhere, or when the display lacks what it
// needs.
std::unique_ptr<THelperView> MakeX11View();
// Whether a compositing manager runs on the application's X display (X11Compositor.cpp); false elsewhere.
bool X11CompositorRunning();
// Drop the spare windows and what was learnt about the display connection (it ends with the application).
void ForgetX11Display();
void ForgetX11Compositor();

} // namespace lustrel
