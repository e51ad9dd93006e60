#pragma once
// A shown, active window holding the button under test and a second button (both of class B) that holds the
// focus at the start, with a log for the events a test records.

#include <lustrel/windows/Controls.h>
#include "support/TestButton.h"

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

template <class B = TestButton>
struct TwoButtons {
    lustrel::TWinControl form{nullptr};
    B* button = new B(&form);
    B* other = new B(&form);
    std::vector<std::string> log;

    TwoButtons()
    {
        form.SetBounds(0, 0, 200, 100);
        for (B* b : {button, other}) b->SetParent(&form);
        button->SetBounds(10, 10, 97, 25);
        other->SetBounds(10, 50, 97, 25);
        form.CreateHandleTree();
        form.Widget()->show();
        QApplication::setActiveWindow(form.Widget());
        other->SetFocus(); // activation focused the first tab stop; start unfocused
    }
};
