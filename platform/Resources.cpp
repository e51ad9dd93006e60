/*
 * Keeps a process-wide table of byte spans by name; the table is a function-local static, so
 * static initialisers can register data before main runs.
 */
#include "Resources.h"

#include <map>

namespace {

std::map<std::string, std::span<const uint8_t>>& Resources()
{
    static std::map<std::string, std::span<const uint8_t>> resources;
    return resources;
}

} // namespace

void RegisterResource(const std::string& name, std::span<const uint8_t> data)
{
    Resources()[name] = data;
}

std::optional<std::span<const uint8_t>> FindResource(const std::string& name)
{
    auto it = Resources().find(name);
    if (it == Resources().end()) return std::nullopt;
    return it->second;
}
