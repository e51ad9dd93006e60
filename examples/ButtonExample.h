#pragma once
// The example's window: two buttons in a layout, counting their clicks in a label below.

#include <QWidget>

#include <memory>

std::unique_ptr<QWidget> MakeButtonExample();
