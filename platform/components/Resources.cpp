/*
 * Maps resource names, case included, to spans of bytes. A span does not own its bytes, so whoever
 * calls RegisterResource must keep them alive; for files, RegisterResourceFile does that by
 * holding the contents in a static map.
 */
#include <lustrel/components/Resources.h>

#include <lustrel/system/SysUtils.h>

#include <fstream>
#include <map>

namespace lustrel {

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

void RegisterResourceFile(const std::string& name, const std::string& path)
{
    static std::map<std::string, std::string> files;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Exception("Cannot open file \"" + path + "\"");
    std::string data;
    char block[65536];
    // The last block is usually short: read then reports failure although gcount is above zero,
    // and that block must still be appended.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        // Checked before growing, so that a huge or endless file is refused without holding it.
        if (data.size() + static_cast<size_t>(file.gcount()) > MaxResourceFile)
            throw Exception("File \"" + path + "\" is larger than " + std::to_string(MaxResourceFile) + " bytes");
        data.append(block, static_cast<size_t>(file.gcount()));
    }
    if (file.bad()) throw Exception("Cannot read file \"" + path + "\"");
    // The contents move into the static map before the span is taken, because data ends with this
    // call. Adding further files does not move existing map entries, so their spans stay valid.
    std::string& kept = files[name] = std::move(data);
    RegisterResource(name, std::span(reinterpret_cast<const uint8_t*>(kept.data()), kept.size()));
}

} // namespace lustrel
