#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One element of the built-in element table. A state value of 0 marks an empty entry; the filled entries
// stand first, in the order the hints name them.
struct TElementEntry
{
    std::string_view Symbol;
    bool IsMetal;
    std::array<std::int32_t, 7> CommonStates;
    std::array<std::int32_t, 7> RareStates;
};
