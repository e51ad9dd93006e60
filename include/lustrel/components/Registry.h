#pragma once
// Component classes by name: for form descriptions and for a design tool's palette.

#include <lustrel/system/Classes.h>

#include <functional>
#include <string>
#include <vector>

namespace lustrel {

struct TClassInfo;

struct TComponentClass {
    std::string Name;
    // A new component with the given owner, which releases it.
    std::function<TComponent*(TComponent* owner)> Create;
    // What a form description may set on it (TypInfo.h); without one, only what every component has.
    const TClassInfo* Properties = nullptr;
};

// Makes the class known by name; registering a name again replaces it.
void RegisterClass(const TComponentClass& componentClass);
const TComponentClass* FindClass(const std::string& name);

// Registers the classes and lists them on a palette page.
void RegisterComponents(const std::string& page, const std::vector<TComponentClass>& classes);
std::vector<std::string> PaletteClasses(const std::string& page);

} // namespace lustrel
