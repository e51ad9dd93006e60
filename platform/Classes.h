#pragma once
// Object model of the component library: objects, persistent objects, events.

#include <functional>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object whose published properties a form description can set.
class TPersistent : public TObject {
};
