#pragma once
// Named data built into the program (form descriptions, icons), found by name at run time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lustrel {

// The data must outlive the program's use of it (static arrays do). Registering a name again replaces it.
void RegisterResource(const std::string& name, std::span<const uint8_t> data);
std::optional<std::span<const uint8_t>> FindResource(const std::string& name);
// Registers the contents of the file at `path` under `name`, kept until the name is loaded again. Raises
// Exception naming the file when it cannot be read or is larger than MaxResourceFile bytes.
constexpr size_t MaxResourceFile = size_t{16} << 20;
void RegisterResourceFile(const std::string& name, const std::string& path);

} // namespace lustrel
