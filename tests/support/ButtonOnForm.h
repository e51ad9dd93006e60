#pragma once
// A window holding one button of flat looks, on a clock the test moves: the scene of the animation tests.

#include <lustrel/windows/Controls.h>
#include <lustrel/windows/TimerDriver.h>
#include "support/Gradients.h"
#include "support/TestButton.h"

#include <initializer_list>

struct ButtonOnForm {
    struct Place {
        int left, top, width, height;
    };

    TManualClock clock;
    TWinControl form{nullptr};
    TestButton* button = new TestButton(&form);

    // Places both; a test gives the looks and then makes the windows with CreateWindows().
    ButtonOnForm(Place formPlace, Place buttonPlace)
    {
        form.SetBounds(formPlace.left, formPlace.top, formPlace.width, formPlace.height);
        button->SetParent(&form);
        button->SetBounds(buttonPlace.left, buttonPlace.top, buttonPlace.width, buttonPlace.height);
    }

    // Each of the gradients becomes the one colour, so that every face pixel is that colour.
    static void Flat(std::initializer_list<TCoolGradient*> gradients, TColor colour)
    {
        for (TCoolGradient* gradient : gradients) gradient->SetStoredString(FlatGradient(colour));
    }
    void CreateWindows() { form.CreateHandleTree(); }

    void Tick() { clock.Advance(kAnimationInterval); }
    TColor At(int x, int y) const { return RGBFromPixel(button->Surface().Pixel(x, y)); }
};
