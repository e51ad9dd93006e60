#pragma once
// A button whose protected input methods are open to tests, as the platform calls them, with the two clicks.

#include <lustrel/Lustrel.h>

using namespace lustrel;

struct TestButton : TLustrel {
    explicit TestButton(TComponent* owner = nullptr) : TLustrel(owner) {}
    using TLustrel::KeyDown;
    using TLustrel::KeyUp;
    using TLustrel::MouseDown;
    using TLustrel::MouseUp;
    void Click()
    {
        MouseDown(mbLeft, ssLeft, 5, 5);
        MouseUp(mbLeft, 0, 5, 5);
    }
    void Key(uint16_t key)
    {
        KeyDown(key, 0);
        KeyUp(key, 0);
    }
    void Space() { Key(32); }
};
