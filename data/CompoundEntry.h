#pragma once

#include <cstdint>
#include <string_view>

// One catalogue entry. Constituents are numbered from the left (1 = leftmost); a constituent is present when
// its count is above 0. The field order follows the catalogue rows, which list the rightmost constituent
// first.
struct TCompoundEntry
{
    std::string_view Name; // UTF-8
    std::uint16_t Level;
    std::int32_t OuterCharge; // superscript after Close3/Multiplier3
    std::int32_t Multiplier3; // repetitions of the group that ends after constituent 3; 0 = no such group
    std::string_view Close3;
    std::string_view Symbol3;
    std::int32_t Oz3;
    std::int32_t Count3;
    std::int32_t Charge; // superscript directly after constituent 3, inside a group closed by Close3
    std::string_view Close2;
    std::int32_t Multiplier2; // repetitions of the group of constituents 1 and 2; 0 = no such group
    std::string_view Symbol2;
    std::int32_t Oz2;
    std::int32_t Count2;
    std::string_view Open2;
    std::string_view Symbol1;
    std::int32_t Oz1;
    std::int32_t Count1;
    std::string_view Open1;
};
