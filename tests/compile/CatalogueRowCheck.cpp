// Compiled, never run: the catalogue's compile-time rules applied to a two-slot table of the worked example
// and one row chosen by TAVESSA_ROW. Row 0 is well formed and must compile; every other row breaks one rule
// and must stop the compile with the table's own message.
#include "data/CompoundTable.h"

#ifndef TAVESSA_ROW
#error "TAVESSA_ROW must name the row under test"
#endif

namespace {

// Water as the catalogue stores it, then broken one way per row number.
constexpr TCompoundEntry RowUnderTest()
{
    TCompoundEntry row{"Wasser", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "H", 1, 2, "", "", 0, 0, ""};
    switch (TAVESSA_ROW) {
    case 1: // 2 x +1 + 1 x -1 does not add up to the charge 0
        row.Oz3 = -1;
        break;
    case 2: // no such element
        row.Symbol2 = "Xy";
        break;
    case 3: // a left constituent without a middle one
        row.Count1 = 1;
        row.Symbol1 = "H";
        row.Count2 = 0;
        row.Symbol2 = "";
        break;
    case 4: // a closing bracket that is no bracket
        row.Close2 = "]";
        break;
    default:
        break;
    }
    return row;
}

constexpr std::array<TCompoundEntry, 2> Rows = {{CompoundTable[0], RowUnderTest()}};

} // namespace

static_assert(compound_table_checks::FirstMalformedSlot(Rows, 1) == -1,
              "catalogue rule broken by the row under test");
