/*
 * Keeps a tree of owned components and gives exceptions a last place to go. A component joins its
 * owner's list when constructed and leaves it when destroyed; an owner deletes what it still owns,
 * latest first. Code in a catch block hands the active exception to one process-wide handler.
 */
#include <lustrel/system/Classes.h>

#include <algorithm>
#include <cstdio>
#include <typeinfo>

namespace lustrel {

void TPersistent::Assign(const TPersistent* source)
{
    const std::string from = source ? typeid(*source).name() : "nil";
    throw EConvertError("Cannot assign a " + from + " to a " + typeid(*this).name());
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    FComponentState.Include(csDestroying);
    DestroyComponents();
    if (FOwner) std::erase(FOwner->FComponents, this);
}

void TComponent::DestroyComponents()
{
    // Popping the child and clearing its owner before the delete keeps its destructor from
    // searching this list. The back is read afresh each round, so a destructor may remove
    // siblings.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    auto it = std::find_if(FComponents.begin(), FComponents.end(), [&](TComponent* c) { return c->FName == name; });
    return it == FComponents.end() ? nullptr : *it;
}

namespace {
TExceptionHandler& ExceptionHandler()
{
    static TExceptionHandler handler;
    return handler;
}
} // namespace

void SetExceptionHandler(TExceptionHandler handler)
{
    ExceptionHandler() = std::move(handler);
}

void HandleCurrentException()
{
    try {
        // Rethrows the exception being handled, so call this only from within a catch block: with
        // none active, a bare throw ends in std::terminate.
        throw;
    } catch (const std::exception& error) {
        if (ExceptionHandler()) ExceptionHandler()(error);
        else std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        const Exception unknown("");
        if (ExceptionHandler()) ExceptionHandler()(unknown);
    }
}

} // namespace lustrel
