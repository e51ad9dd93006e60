/*
 * Keeps component classes by name, and for each palette page the names of its classes. A page
 * holds names rather than classes, so registering a class again replaces it in one place.
 */
#include <lustrel/components/Registry.h>

#include <algorithm>
#include <map>

namespace lustrel {

namespace {

// A function-local static is built on first use, so static initialisers elsewhere can register
// classes whatever order they run in.
std::map<std::string, TComponentClass>& Classes()
{
    static std::map<std::string, TComponentClass> classes;
    return classes;
}

// Each page's classes in registration order.
std::map<std::string, std::vector<std::string>>& Palette()
{
    static std::map<std::string, std::vector<std::string>> palette;
    return palette;
}

} // namespace

void RegisterClass(const TComponentClass& componentClass)
{
    Classes()[componentClass.Name] = componentClass;
}

const TComponentClass* FindClass(const std::string& name)
{
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : &it->second;
}

void RegisterComponents(const std::string& page, const std::vector<TComponentClass>& classes)
{
    std::vector<std::string>& names = Palette()[page];
    for (const TComponentClass& c : classes) {
        RegisterClass(c);
        // A class registered twice on a page keeps its first position.
        if (std::find(names.begin(), names.end(), c.Name) == names.end()) names.push_back(c.Name);
    }
}

std::vector<std::string> PaletteClasses(const std::string& page)
{
    // find is used instead of operator[], which would add an empty page for an unknown name.
    const auto it = Palette().find(page);
    return it == Palette().end() ? std::vector<std::string>{} : it->second;
}

} // namespace lustrel
