#include <lustrel/components/Registry.h>

#include <algorithm>
#include <map>

namespace lustrel {

namespace {

std::map<std::string, TComponentClass>& Classes()
{
    static std::map<std::string, TComponentClass> classes;
    return classes;
}

// Pages in the order they were first used; classes in registration order.
std::vector<std::pair<std::string, std::vector<std::string>>>& Palette()
{
    static std::vector<std::pair<std::string, std::vector<std::string>>> palette;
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
    auto& palette = Palette();
    auto it = std::find_if(palette.begin(), palette.end(), [&](const auto& p) { return p.first == page; });
    if (it == palette.end()) it = palette.insert(palette.end(), {page, {}});
    for (const TComponentClass& c : classes) {
        RegisterClass(c);
        if (std::find(it->second.begin(), it->second.end(), c.Name) == it->second.end()) it->second.push_back(c.Name);
    }
}

std::vector<std::string> PalettePages()
{
    std::vector<std::string> pages;
    for (const auto& p : Palette()) pages.push_back(p.first);
    return pages;
}

std::vector<std::string> PaletteClasses(const std::string& page)
{
    for (const auto& p : Palette())
        if (p.first == page) return p.second;
    return {};
}

} // namespace lustrel
