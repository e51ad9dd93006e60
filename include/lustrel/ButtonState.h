#pragma once
// The button's visual states; each selects one gradient and one frame colour.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lustrel {

enum EButtonState : uint8_t { bsNormal = 0, bsHover = 1, bsDown = 2, bsDisabled = 3, bsFocused = 4 };
constexpr int kButtonStateCount = 5;
constexpr EButtonState kButtonStates[kButtonStateCount] = {bsNormal, bsHover, bsDown, bsDisabled, bsFocused};

// The name a state goes by in theme files, property names and tools.
constexpr std::string_view ButtonStateName(EButtonState state)
{
    constexpr std::string_view names[kButtonStateCount] = {"normal", "hover", "down", "disabled", "focused"};
    return names[state];
}

constexpr std::optional<EButtonState> ButtonStateFromName(std::string_view name)
{
    for (EButtonState state : kButtonStates)
        if (ButtonStateName(state) == name) return state;
    return std::nullopt;
}

} // namespace lustrel
