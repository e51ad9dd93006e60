#pragma once
// Named data built into the program (form descriptions, icons), found by name at run time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The data must outlive the program's use of it (static arrays do). Registering a name again replaces it.
void RegisterResource(const std::string& name, std::span<const uint8_t> data);
std::optional<std::span<const uint8_t>> FindResource(const std::string& name);
