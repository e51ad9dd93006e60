#pragma once
// The example's window: two buttons counting their clicks in a label, a checkable group of three of which one
// is checked at a time, a button that opens a dialog whose button box holds our buttons, and a row with a default
// button, a flat one and a menu button.

#include <QPalette>
#include <QWidget>

#include <memory>

std::unique_ptr<QWidget> MakeButtonExample();
// A dark palette for the whole application, as a dark desktop gives one.
QPalette DarkPalette();
