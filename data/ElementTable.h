/*
 * Keeps the element data in one immutable array and reaches it in two ways, by slot number counted
 * from 1 or by symbol. The symbol search goes through the slot accessor, so the shift between slot
 * and array index is made in a single place. Everything is evaluated at compile time and there is
 * no state to set up, so the lookups also work inside other constant expressions. The checks at
 * the end walk the whole table in the compiler, and a bad edit stops the build of whatever
 * includes this header.
 */
#pragma once

#include "ElementEntry.h"

#include <cstddef>

// Also fixes the array's length: a row too many does not compile, while a missing row would leave
// an entry with no symbol at the end, which the gap check below rejects because slot 89 must be
// filled.
inline constexpr std::size_t ElementSlotCount = 89;

// Slot n (1..89) is ElementTable[n - 1]: atomic numbers 1..57 and 72..89, uranium in slot 58, slots 59..71
// empty.
inline constexpr std::array<TElementEntry, ElementSlotCount> ElementTable = {{
    {"H", false, {1, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 0}},    // 1
    {"He", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 2
    {"Li", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 3
    {"Be", false, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 4
    {"B", true, {3, 0, 0, 0, 0, 0, 0}, {-5, 0, 0, 0, 0, 0, 0}},     // 5
    {"C", false, {-4, 2, 4, 0, 0, 0, 0}, {-3, -2, -1, 1, 3, 0, 0}}, // 6
    {"N", false, {-3, 3, 5, 0, 0, 0, 0}, {-2, -1, 1, 2, 4, 0, 0}},  // 7
    {"O", false, {-2, 4, 6, 0, 0, 0, 0}, {-1, 1, 2, 3, 5, 0, 0}},   // 8
    {"F", false, {-1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 9
    {"Ne", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 10
    {"Na", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 11
    {"Mg", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 12
    {"Al", true, {3, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 13
    {"Si", true, {-4, 4, 0, 0, 0, 0, 0}, {-2, 2, 0, 0, 0, 0, 0}},   // 14
    {"P", false, {-3, 3, 5, 0, 0, 0, 0}, {-2, -1, 1, 2, 4, 0, 0}},  // 15
    {"S", false, {-2, 4, 6, 0, 0, 0, 0}, {-1, 1, 2, 3, 5, 0, 0}},   // 16
    {"Cl", false, {-1, 1, 3, 5, 7, 0, 0}, {2, 4, 6, 0, 0, 0, 0}},   // 17
    {"Ar", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 18
    {"K", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 19
    {"Ca", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 20
    {"Sc", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 21
    {"Ti", true, {4, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},     // 22
    {"V", true, {5, 0, 0, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0, 0}},      // 23
    {"Cr", true, {2, 3, 6, 0, 0, 0, 0}, {1, 5, 0, 0, 0, 0, 0}},     // 24
    {"Mn", true, {2, 4, 6, 7, 0, 0, 0}, {1, 5, 0, 0, 0, 0, 0}},     // 25
    {"Fe", true, {2, 3, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0}},     // 26
    {"Co", true, {2, 3, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0}},     // 27
    {"Ni", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 28
    {"Cu", true, {1, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 29
    {"Zn", true, {2, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},     // 30
    {"Ga", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 31
    {"Ge", true, {-4, 4, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},    // 32
    {"As", true, {-3, 3, 5, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},    // 33
    {"Se", false, {-2, 4, 6, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},   // 34
    {"Br", false, {-1, 1, 5, 0, 0, 0, 0}, {2, 7, 0, 0, 0, 0, 0}},   // 35
    {"Kr", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 36
    {"Rb", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 37
    {"Sr", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 38
    {"Y", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},      // 39
    {"Zr", true, {4, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},     // 40
    {"Nb", true, {2, 0, 0, 0, 0, 0, 0}, {1, 4, 0, 0, 0, 0, 0}},     // 41
    {"Mo", true, {6, 0, 0, 0, 0, 0, 0}, {1, 5, 0, 0, 0, 0, 0}},     // 42
    {"Tc", true, {7, 0, 0, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0, 0}},     // 43
    {"Ru", true, {4, 8, 0, 0, 0, 0, 0}, {1, 7, 0, 0, 0, 0, 0}},     // 44
    {"Rh", true, {3, 4, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},     // 45
    {"Pd", true, {2, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 46
    {"Ag", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 47
    {"Cd", true, {2, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},     // 48
    {"In", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 49
    {"Sn", true, {2, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 50
    {"Sb", true, {-3, 3, 5, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},    // 51
    {"Te", true, {-2, 4, 6, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},    // 52
    {"I", false, {-1, 1, 5, 0, 0, 0, 0}, {2, 7, 0, 0, 0, 0, 0}},    // 53
    {"Xe", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 54
    {"Cs", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 55
    {"Ba", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 56
    {"La", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 57
    {"U", false, {4, 5, 6, 0, 0, 0, 0}, {1, 2, 3, 0, 0, 0, 0}},     // 58
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 59
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 60
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 61
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 62
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 63
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 64
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 65
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 66
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 67
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 68
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 69
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 70
    {"", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},      // 71
    {"Hf", true, {4, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},     // 72
    {"Ta", true, {5, 0, 0, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0, 0}},     // 73
    {"W", true, {6, 0, 0, 0, 0, 0, 0}, {2, 4, 0, 0, 0, 0, 0}},      // 74
    {"Re", true, {7, 0, 0, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0, 0}},     // 75
    {"Os", true, {4, 8, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},     // 76
    {"Ir", true, {3, 4, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 77
    {"Pt", true, {2, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 78
    {"Au", true, {1, 3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 79
    {"Hg", true, {1, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 80
    {"Tl", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 81
    {"Pb", true, {2, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 82
    {"Bi", true, {-3, 3, 0, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0, 0}},    // 83
    {"Po", true, {-2, 4, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0}},    // 84
    {"At", false, {-1, 7, 0, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0, 0}},   // 85
    {"Rn", false, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},    // 86
    {"Fr", true, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 87
    {"Ra", true, {2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},     // 88
    {"Ac", true, {3, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},     // 89
}};

// The slot must lie in 1..89, and nothing here checks it. Slot 0 would wrap to the largest size_t
// and index far outside the array, so a result of FindElementSlot has to be compared with 0 before
// it is passed on. The reference points into the static table and stays valid for the whole run.
inline constexpr const TElementEntry& ElementSlot(std::size_t slot)
{
    // Slot 26 reads index 25, which is Fe.
    return ElementTable[slot - 1];
}

// The first slot (1..89) whose symbol equals `symbol` exactly, or 0. The empty text finds the first empty
// slot.
constexpr std::size_t FindElementSlot(std::string_view symbol)
{
    // Scans upwards and stops at the first match, so with a duplicate symbol the lower slot would
    // win; the uniqueness check below relies on that. The comparison is case-sensitive: "Fe" gives
    // 26, "fe" gives 0.
    for (std::size_t slot = 1; slot <= ElementSlotCount; ++slot) {
        if (ElementSlot(slot).Symbol == symbol)
            return slot;
    }
    // Slots start at 1, so 0 cannot be mistaken for a found element.
    return 0;
}

namespace element_table_checks {

// Accepts a list whose non-zero values form one unbroken run from the start. {2, 3, 6, 0, 0, 0, 0}
// counts to 3 and passes; an all-zero list counts to 0 and passes too, as the noble gases need.
constexpr bool StatesWellFormed(const std::array<std::int32_t, 7>& states)
{
    // At most five filled entries, all before the first empty one.
    std::size_t filled = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i] != 0) {
            // The count equals the index only while no zero has been passed. In {1, 0, 2, 0, 0, 0,
            // 0} the 2 stands at index 2 while the count is still 1, so the list is refused.
            if (filled != i)
                return false;
            ++filled;
        }
    }
    // Seven places with at most five filled means that a valid list ends in at least two zeros.
    // Six leading values would get through the loop and fail here.
    return filled <= 5;
}

// Checks one slot at a time and gives up at the first fault. The conditions are independent of
// each other, so a new rule for the table can be added as one more test in the loop.
constexpr bool SymbolsUniqueAndStatesWellFormed()
{
    for (std::size_t slot = 1; slot <= ElementSlotCount; ++slot) {
        const TElementEntry& entry = ElementSlot(slot);
        // An empty symbol passes this length limit; whether it may be empty is decided by the gap
        // test further down.
        if (entry.Symbol.size() > 2 || !StatesWellFormed(entry.CommonStates) ||
            !StatesWellFormed(entry.RareStates))
            return false;
        // Looking the symbol up must lead back to the same slot. A second "Fe" in slot 40 would be
        // found at 26 and fail. Empty symbols are left out, because each of the gap's slots would
        // find 59.
        if (!entry.Symbol.empty() && FindElementSlot(entry.Symbol) != slot)
            return false;
        // The gap is tested in both directions: a symbol placed in slot 60 fails, and so does a
        // slot such as 20 that lost its symbol. Moving or filling the gap means changing these two
        // bounds as well.
        const bool empty = slot >= 59 && slot <= 71;
        if (empty != entry.Symbol.empty())
            return false;
    }
    return true;
}

// The message is the same for each kind of fault and names no slot, so the row at fault has to be
// looked for among the latest edits.
static_assert(SymbolsUniqueAndStatesWellFormed(),
              "element table: duplicate symbol, misplaced gap or bad state list");
// Pins positions, which the check above does not see: with Fe and Co swapped the symbols are still
// unique and the gap is still in place, but Fe would be found at 27.
static_assert(FindElementSlot("Fe") == 26 && FindElementSlot("U") == 58 && FindElementSlot("Ac") == 89);

} // namespace element_table_checks
