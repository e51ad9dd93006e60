#pragma once
// What tests replace of the controls' accessibility. Platform-internal.

#include <lustrel/windows/Controls.h>

#include <functional>

class QAccessibleEvent;

namespace lustrel {

// Takes every announcement in place of Qt's accessibility bridge, which headless platforms lack. An empty one
// hands them back to Qt, which drops them while no assistive technology listens.
using TAccessibilityListener = std::function<void(QAccessibleEvent* event)>;
void SetAccessibilityListener(TAccessibilityListener listener);

} // namespace lustrel
