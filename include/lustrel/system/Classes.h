#pragma once
// Object model of the component library: objects, persistent objects, components, events.

#include <lustrel/system/SysUtils.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace lustrel {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object whose published properties a form description can set.
class TPersistent : public TObject {
public:
    // Copies `source`'s state; raises EConvertError when the classes do not match.
    virtual void Assign(const TPersistent* source);
};

enum TComponentStateFlag : uint32_t { csLoading = 1, csReading = 2, csDestroying = 4, csDesigning = 8 };

class TComponentState {
public:
    bool Contains(TComponentStateFlag flag) const { return (FBits & flag) != 0; }
    void Include(TComponentStateFlag flag) { FBits |= flag; }
    void Exclude(TComponentStateFlag flag) { FBits &= ~uint32_t{flag}; }

private:
    uint32_t FBits = 0;
};

// A component belongs to its owner, which destroys it; destroying a component first destroys what it owns,
// newest first.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    TComponentState ComponentState() const { return FComponentState; }
    void SetComponentState(TComponentStateFlag flag, bool on)
    {
        on ? FComponentState.Include(flag) : FComponentState.Exclude(flag);
    }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Called by derived destructors that must release their components while they are still whole.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::string FName;
    intptr_t FTag = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;
};

// Where an exception raised inside the message loop (an event, a timer, a paint) goes. The application
// object installs its ShowException here; without one the message goes to standard error.
using TExceptionHandler = std::function<void(const std::exception& error)>;
void SetExceptionHandler(TExceptionHandler handler);
// Call from a catch block only.
void HandleCurrentException();

} // namespace lustrel
