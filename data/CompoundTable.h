/*
 * Holds the quiz catalogue as a compile-time array and works out from a row the two numbers that
 * must agree: the weighted sum of its oxidation numbers and the total charge of its formula. The
 * brackets and multipliers are first sorted into a group case, the case gives each constituent a
 * weight, and the weights feed the sum, while the charge is worked out separately from the same
 * multipliers. The assertions at the end run the rules over the whole array, so a row with a wrong
 * number stops the build of every source that includes this header. Everything is constant, so no
 * order of calls is needed.
 */
#pragma once

#include "CompoundEntry.h"
#include "ElementTable.h"

#include <array>
#include <cstddef>

// Valid indices are 0..200. The initializer below lists fewer rows than this, and the language
// fills the rest with zeros and empty views, which is the state FirstMalformedSlot expects of an
// unused slot.
inline constexpr std::size_t CompoundSlotCount = 201;

// Number of quiz rows: slots 1..CompoundCount are drawn, slot 0 is the worked example, the rest stay empty.
inline constexpr std::uint16_t CompoundCount = 109;

// Fields in declared order: Name, Level, OuterCharge, Multiplier3, Close3, Symbol3, Oz3, Count3, Charge,
// Close2, Multiplier2, Symbol2, Oz2, Count2, Open2, Symbol1, Oz1, Count1, Open1. Slots 110..200 are empty.
inline constexpr std::array<TCompoundEntry, CompoundSlotCount> CompoundTable = {{
    {"Kaliumpermanganat      (Beispiel)", 4, 0, 0, "", "O", -2, 4, 0, "", 0, "Mn", 7, 1, "", "K", 1, 1,
     ""},                                                                                         // 0 KMnO4
    {"Wasser (Wasserstoffoxid)", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "H", 1, 2, "", "", 0, 0, ""}, // 1 H2O
    {"Eisen", 1, 0, 0, "", "Fe", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                     // 2 Fe
    {"Chlorid-Ion", 2, 0, 0, "", "Cl", -1, 1, -1, "", 0, "", 0, 0, "", "", 0, 0, ""},             // 3 Cl^-
    {"Aluminium-Ion", 2, 0, 0, "", "Al", 3, 1, 3, "", 0, "", 0, 0, "", "", 0, 0, ""},             // 4 Al^3+
    {"Wasserstoff", 2, 0, 0, "", "H", 0, 2, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                // 5 H2
    {"Schwefel", 1, 0, 0, "", "S", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                   // 6 S
    {"Brom", 2, 0, 0, "", "Br", 0, 2, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                      // 7 Br2
    {"Hydrogencarbonat-Ion", 5, 0, 0, "", "O", -2, 3, -1, "", 0, "C", 4, 1, "", "H", 1, 1, ""},   // 8 HCO3^-
    {"Natriumhydroxid", 3, 0, 0, "", "H", 1, 1, 0, "", 0, "O", -2, 1, "", "Na", 1, 1, ""},        // 9 NaOH
    {"Kaliumpermanganat", 4, 0, 0, "", "O", -2, 4, 0, "", 0, "Mn", 7, 1, "", "K", 1, 1, ""},      // 10 KMnO4
    {"Ammoniumsulfid", 5, 0, 0, "", "S", -2, 1, 0, ")", 2, "H", 1, 4, "", "N", -3, 1, "("},    // 11 (NH4)2S
    {"Magnesiumphosphat", 4, 0, 2, ")", "O", -2, 4, 0, "", 0, "P", 5, 1, "(", "Mg", 2, 3, ""}, // 12 Mg3(PO4)2
    {"Blei(II)-nitrat", 4, 0, 2, ")", "O", -2, 3, 0, "", 0, "N", 5, 1, "(", "Pb", 2, 1, ""},   // 13 Pb(NO3)2
    {"Dicalciumdiphosphat-Ion   (Quatsch)", 5, -2, 2, ")", "O", -2, 4, 0, "", 0, "P", 5, 1, "(", "Ca", 2, 2,
     ""}, // 14 Ca2(PO4)2^2-
    {"Diammoniumphosphid-Ion", 5, 0, 0, "", "P", -3, 1, -1, ")", 2, "H", 1, 4, "", "N", -3, 1,
     "("},                                                                                    // 15 (NH4)2P^-
    {"Oxalat-Ion", 5, 0, 2, ")", "O", -2, 1, -1, "", 0, "O", -2, 1, "", "C", 3, 1, "("},      // 16 (COO^-)2
    {"Ethan", 4, 0, 2, ")", "H", 1, 3, 0, "", 0, "C", -3, 1, "(", "", 0, 0, ""},              // 17 (CH3)2
    {"Aluminiumbromid", 3, 0, 0, "", "Br", -1, 3, 0, "", 0, "Al", 3, 1, "", "", 0, 0, ""},    // 18 AlBr3
    {"Aluminiumoxid", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "Al", 3, 2, "", "", 0, 0, ""},       // 19 Al2O3
    {"Aluminiumsulfat", 4, 0, 3, ")", "O", -2, 4, 0, "", 0, "S", 6, 1, "(", "Al", 3, 2, ""},  // 20 Al2(SO4)3
    {"Ammoniak", 2, 0, 0, "", "H", 1, 3, 0, "", 0, "N", -3, 1, "", "", 0, 0, ""},             // 21 NH3
    {"Ammoniumchlorid", 3, 0, 0, "", "Cl", -1, 1, 0, "", 0, "H", 1, 4, "", "N", -3, 1, ""},   // 22 NH4Cl
    {"Bariumchlorid", 3, 0, 0, "", "Cl", -1, 2, 0, "", 0, "Ba", 2, 1, "", "", 0, 0, ""},      // 23 BaCl2
    {"Bariumhydroxid", 4, 0, 2, ")", "H", 1, 1, 0, "", 0, "O", -2, 1, "(", "Ba", 2, 1, ""},   // 24 Ba(OH)2
    {"Blei(II)-oxid", 3, 0, 0, "", "O", -2, 1, 0, "", 0, "Pb", 2, 1, "", "", 0, 0, ""},       // 25 PbO
    {"Borsäure", 4, 0, 0, "", "O", -2, 3, 0, "", 0, "B", 3, 1, "", "H", 1, 3, ""},            // 26 H3BO3
    {"Bromwasserstoff", 2, 0, 0, "", "Br", -1, 1, 0, "", 0, "H", 1, 1, "", "", 0, 0, ""},     // 27 HBr
    {"Calciumcarbid", 3, 0, 0, "", "C", -1, 2, 0, "", 0, "Ca", 2, 1, "", "", 0, 0, ""},       // 28 CaC2
    {"Calciumchlorid", 2, 0, 0, "", "Cl", -1, 2, 0, "", 0, "Ca", 2, 1, "", "", 0, 0, ""},     // 29 CaCl2
    {"Calciumcarbonat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "C", 4, 1, "", "Ca", 2, 1, ""},    // 30 CaCO3
    {"Calciumhydroxid", 4, 0, 2, ")", "H", 1, 1, 0, "", 0, "O", -2, 1, "(", "Ca", 2, 1, ""},  // 31 Ca(OH)2
    {"Calciumsulfat", 3, 0, 0, "", "O", -2, 4, 0, "", 0, "S", 6, 1, "", "Ca", 2, 1, ""},      // 32 CaSO4
    {"Chlorwasserstoff", 2, 0, 0, "", "Cl", -1, 1, 0, "", 0, "H", 1, 1, "", "", 0, 0, ""},    // 33 HCl
    {"Eisen(III)-chlorid", 3, 0, 0, "", "Cl", -1, 3, 0, "", 0, "Fe", 3, 1, "", "", 0, 0, ""}, // 34 FeCl3
    {"Eisen(II)-sulfid", 3, 0, 0, "", "S", -2, 1, 0, "", 0, "Fe", 2, 1, "", "", 0, 0, ""},    // 35 FeS
    {"Fluorwasserstoff", 2, 0, 0, "", "F", -1, 1, 0, "", 0, "H", 1, 1, "", "", 0, 0, ""},     // 36 HF
    {"Iodwasserstoff", 2, 0, 0, "", "I", -1, 1, 0, "", 0, "H", 1, 1, "", "", 0, 0, ""},       // 37 HI
    {"Kaliumbromid", 2, 0, 0, "", "Br", -1, 1, 0, "", 0, "K", 1, 1, "", "", 0, 0, ""},        // 38 KBr
    {"Kaliumcarbonat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "C", 4, 1, "", "K", 1, 2, ""},      // 39 K2CO3
    {"Kaliumchlorid", 2, 0, 0, "", "Cl", -1, 1, 0, "", 0, "K", 1, 1, "", "", 0, 0, ""},       // 40 KCl
    {"Kaliumdichromat", 4, 0, 0, "", "O", -2, 7, 0, "", 0, "Cr", 6, 2, "", "K", 1, 2, ""},    // 41 K2Cr2O7
    {"Kaliumhydroxid", 2, 0, 0, "", "H", 1, 1, 0, "", 0, "O", -2, 1, "", "K", 1, 1, ""},      // 42 KOH
    {"Kaliumnitrat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "N", 5, 1, "", "K", 1, 1, ""},        // 43 KNO3
    {"Kohlen(stoff)dioxid", 2, 0, 0, "", "O", -2, 2, 0, "", 0, "C", 4, 1, "", "", 0, 0, ""},  // 44 CO2
    {"Kohlenstoffdisulfid", 4, 0, 0, "", "S", -2, 2, 0, "", 0, "C", 4, 1, "", "", 0, 0, ""},  // 45 CS2
    {"Kohlen(stoff)mon(o)oxid", 3, 0, 0, "", "O", -2, 1, 0, "", 0, "C", 2, 1, "", "", 0, 0, ""}, // 46 CO
    {"Kupfer(II)-chlorid", 0, 0, 0, "", "Cl", -1, 2, 0, "", 0, "Cu", 2, 1, "", "", 0, 0, ""},    // 47 CuCl2
    {"Kupfer(II)-oxid", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "Cu", 2, 1, "", "", 0, 0, ""},        // 48 CuO
    {"Kupfer(II)-sulfat", 3, 0, 0, "", "O", -2, 4, 0, "", 0, "S", 6, 1, "", "Cu", 2, 1, ""},     // 49 CuSO4
    {"Magnesiumchlorid", 2, 0, 0, "", "Cl", -1, 2, 0, "", 0, "Mg", 2, 1, "", "", 0, 0, ""},      // 50 MgCl2
    {"Magnesiumoxid", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "Mg", 2, 1, "", "", 0, 0, ""},          // 51 MgO
    {"Magnesiumsulfat", 3, 0, 0, "", "O", -2, 4, 0, "", 0, "S", 6, 1, "", "Mg", 2, 1, ""},       // 52 MgSO4
    {"Natriumcarbonat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "C", 4, 1, "", "Na", 1, 2, ""},       // 53 Na2CO3
    {"Natriumchlorid", 2, 0, 0, "", "Cl", -1, 1, 0, "", 0, "Na", 1, 1, "", "", 0, 0, ""},        // 54 NaCl
    {"Cyanwasserstoff (Blausäure)", 5, 0, 0, "", "N", -3, 1, 0, "", 0, "C", 2, 1, "", "H", 1, 1,
     ""},                                                                                      // 55 HCN
    {"Natriumnitrat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "N", 5, 1, "", "Na", 1, 1, ""},       // 56 NaNO3
    {"Phosphorpentoxid", 2, 0, 0, "", "O", -2, 5, 0, "", 0, "P", 5, 2, "", "", 0, 0, ""},      // 57 P2O5
    {"Phosphorsäure", 3, 0, 0, "", "O", -2, 4, 0, "", 0, "P", 5, 1, "", "H", 1, 3, ""},        // 58 H3PO4
    {"Quecksilber(II)-oxid", 3, 0, 0, "", "O", -2, 1, 0, "", 0, "Hg", 2, 1, "", "", 0, 0, ""}, // 59 HgO
    {"Salpetersäure", 0, 0, 0, "", "O", -2, 3, 0, "", 0, "N", 5, 1, "", "H", 1, 1, ""},        // 60 HNO3
    {"Schwefeldioxid", 2, 0, 0, "", "O", -2, 2, 0, "", 0, "S", 4, 1, "", "", 0, 0, ""},        // 61 SO2
    {"Schwefeltrioxid", 2, 0, 0, "", "O", -2, 3, 0, "", 0, "S", 6, 1, "", "", 0, 0, ""},       // 62 SO3
    {"Schwefelsäure", 3, 0, 0, "", "O", -2, 4, 0, "", 0, "S", 6, 1, "", "H", 1, 2, ""},        // 63 H2SO4
    {"Schweflige Säure", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "S", 4, 1, "", "H", 1, 2, ""},     // 64 H2SO3
    {"Schwefelwasserstoff", 2, 0, 0, "", "S", -2, 1, 0, "", 0, "H", 1, 2, "", "", 0, 0, ""},   // 65 H2S
    {"Silberbromid", 2, 0, 0, "", "Br", -1, 1, 0, "", 0, "Ag", 1, 1, "", "", 0, 0, ""},        // 66 AgBr
    {"Silberchlorid", 2, 0, 0, "", "Cl", -1, 1, 0, "", 0, "Ag", 1, 1, "", "", 0, 0, ""},       // 67 AgCl
    {"Ozon", 2, 0, 0, "", "O", 0, 3, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                    // 68 O3
    {"Silberiodid", 2, 0, 0, "", "I", -1, 1, 0, "", 0, "Ag", 1, 1, "", "", 0, 0, ""},          // 69 AgI
    {"Calcium", 1, 0, 0, "", "Ca", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                // 70 Ca
    {"Silbernitrat", 3, 0, 0, "", "O", -2, 3, 0, "", 0, "N", 5, 1, "", "Ag", 1, 1, ""},        // 71 AgNO3
    {"Siliziumdioxid", 2, 0, 0, "", "O", -2, 2, 0, "", 0, "Si", 4, 1, "", "", 0, 0, ""},       // 72 SiO2
    {"Stickstoffdioxid", 2, 0, 0, "", "O", -2, 2, 0, "", 0, "N", 4, 1, "", "", 0, 0, ""},      // 73 NO2
    {"Stickstoffmon(o)oxid", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "N", 2, 1, "", "", 0, 0, ""},  // 74 NO
    {"Wasserstoffperoxid", 3, 0, 0, "", "O", -1, 2, 0, "", 0, "H", 1, 2, "", "", 0, 0, ""},    // 75 H2O2
    {"Zinkchlorid", 2, 0, 0, "", "Cl", -1, 2, 0, "", 0, "Zn", 2, 1, "", "", 0, 0, ""},         // 76 ZnCl2
    {"Zinkoxid", 2, 0, 0, "", "O", -2, 1, 0, "", 0, "Zn", 2, 1, "", "", 0, 0, ""},             // 77 ZnO
    {"Zinksulfid", 2, 0, 0, "", "S", -2, 1, 0, "", 0, "Zn", 2, 1, "", "", 0, 0, ""},           // 78 ZnS
    {"(Mono-)Chlormethan", 3, 0, 0, "", "Cl", -1, 1, 0, "", 0, "H", 1, 3, "", "C", -2, 1, ""}, // 79 CH3Cl
    {"Dichlormethan", 3, 0, 0, "", "Cl", -1, 2, 0, "", 0, "H", 1, 2, "", "C", 0, 1, ""},       // 80 CH2Cl2
    {"Trichlormethan", 3, 0, 0, "", "Cl", -1, 3, 0, "", 0, "H", 1, 1, "", "C", 2, 1, ""},      // 81 CHCl3
    {"Tetrachlormethan", 2, 0, 0, "", "Cl", -1, 4, 0, "", 0, "C", 4, 1, "", "", 0, 0, ""},     // 82 CCl4
    {"Methan", 2, 0, 0, "", "H", 1, 4, 0, "", 0, "C", -4, 1, "", "", 0, 0, ""},                // 83 CH4
    {"Methanol", 3, 0, 0, "", "O", -2, 1, 0, "", 0, "H", 1, 4, "", "C", -2, 1, ""},            // 84 CH4O
    {"Methanal", 3, 0, 0, "", "O", -2, 1, 0, "", 0, "H", 1, 2, "", "C", 0, 1, ""},             // 85 CH2O
    {"Methansäure", 3, 0, 0, "", "O", -2, 2, 0, "", 0, "H", 1, 2, "", "C", 2, 1, ""},          // 86 CH2O2
    {"Kohlenstoff", 1, 0, 0, "", "C", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},             // 87 C
    {"Ammoniak", 2, 0, 0, "", "H", 1, 3, 0, "", 0, "N", -3, 1, "", "", 0, 0, ""},              // 88 NH3
    {"Sauerstoff", 1, 0, 0, "", "O", 0, 2, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},              // 89 O2
    {"Stickstoff", 0, 0, 0, "", "N", 0, 2, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},              // 90 N2
    {"Gold", 1, 0, 0, "", "Au", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                   // 91 Au
    {"Magnesium", 1, 0, 0, "", "Mg", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},              // 92 Mg
    {"Kupfer", 1, 0, 0, "", "Cu", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                 // 93 Cu
    {"Zink", 1, 0, 0, "", "Zn", 0, 1, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},                   // 94 Zn
    {"Hydroxid-Ion", 3, 0, 0, "", "H", 1, 1, -1, "", 0, "O", -2, 1, "", "", 0, 0, ""},         // 95 OH^-
    {"Hydrogenium-Ion", 2, 0, 0, "", "O", -2, 1, 1, "", 0, "H", 1, 3, "", "", 0, 0, ""},       // 96 H3O^+
    {"Eisen(III)-Ion", 2, 0, 0, "", "Fe", 3, 1, 3, "", 0, "", 0, 0, "", "", 0, 0, ""},         // 97 Fe^3+
    {"Eisen(II)-Ion", 2, 0, 0, "", "Fe", 2, 1, 2, "", 0, "", 0, 0, "", "", 0, 0, ""},          // 98 Fe^2+
    {"Oxid-Ion", 2, 0, 0, "", "O", -2, 1, -2, "", 0, "", 0, 0, "", "", 0, 0, ""},              // 99 O^2-
    {"Lithiumhydrid", 5, 0, 0, "", "H", -1, 1, 0, "", 0, "Li", 1, 1, "", "", 0, 0, ""},        // 100 LiH
    {"Mangan(IV)-oxid (Braunstein)", 0, 0, 0, "", "O", -2, 2, 0, "", 0, "Mn", 4, 1, "", "", 0, 0,
     ""},                                                                                  // 101 MnO2
    {"Perchlorsäure", 4, 0, 0, "", "O", -2, 4, 0, "", 0, "Cl", 7, 1, "", "H", 1, 1, ""},   // 102 HClO4
    {"Magnesium-Ion", 2, 0, 0, "", "Mg", 2, 1, 2, "", 0, "", 0, 0, "", "", 0, 0, ""},      // 103 Mg^2+
    {"Mangan-Ion", 2, 0, 0, "", "Mn", 2, 1, 2, "", 0, "", 0, 0, "", "", 0, 0, ""},         // 104 Mn^2+
    {"Permanganat-Ion", 3, 0, 0, "", "O", -2, 4, -1, "", 0, "Mn", 7, 1, "", "", 0, 0, ""}, // 105 MnO4^-
    {"Aluminiumsulfid", 2, 0, 0, "", "S", -2, 3, 0, "", 0, "Al", 3, 2, "", "", 0, 0, ""},  // 106 Al2S3
    {"Sauerstofffluorid", 5, 0, 0, "", "F", -1, 2, 0, "", 0, "O", 2, 1, "", "", 0, 0, ""}, // 107 OF2
    {"Fluor", 1, 0, 0, "", "F", 0, 2, 0, "", 0, "", 0, 0, "", "", 0, 0, ""},               // 108 F2
    {"Dihydrogenphosphat-Ion", 5, 0, 0, "", "O", -2, 4, -1, "", 0, "P", 5, 1, "", "H", 1, 2,
     ""}, // 109 H2PO4^-
}};

// Because FirstMalformedSlot insists on Count3 in a filled row and allows Count1 only together
// with Count2, the result also tells which constituents are present: 1 means constituent 3 alone
// (slot 2, Fe), 2 means constituents 2 and 3 (slot 1, H2O), 3 means all of them (slot 0, KMnO4).
// An empty slot gives 0.
constexpr int ConstituentCount(const TCompoundEntry& entry)
{
    return (entry.Count3 > 0 ? 1 : 0) + (entry.Count2 > 0 ? 1 : 0) + (entry.Count1 > 0 ? 1 : 0);
}

// How the brackets and multipliers of an entry group its constituents.
enum class GroupCase
{
    None,              // both multipliers 0
    FirstTwo,          // Multiplier2 above 0: group of constituents 1 and 2
    AllThree,          // Multiplier2 0, Multiplier3 not 0, Open1 set
    LastTwo,           // Multiplier2 0, Multiplier3 not 0, Open1 empty
    NegativeMultiplier // Multiplier2 below 0: no terms at all
};

// The order of the tests decides: Multiplier2 is looked at first, so a row with both multipliers
// set would be taken as FirstTwo and its Multiplier3 ignored. The catalogue rules forbid such
// rows. ConstituentWeights relies on this result, and TotalChargeOf repeats the same distinctions
// with its own conditions, so a new case has to be added in both places.
constexpr GroupCase GroupCaseOf(const TCompoundEntry& entry)
{
    if (entry.Multiplier2 < 0)
        return GroupCase::NegativeMultiplier;
    if (entry.Multiplier2 > 0)
        return GroupCase::FirstTwo;
    // Multiplier3 tells only where the group ends; where it starts is read from Open1. Slot 16,
    // (COO^-)2, has its bracket in Open1, so all three constituents repeat. Slot 12, Mg3(PO4)2,
    // has it in Open2, so Mg stays outside the group.
    if (entry.Multiplier3 != 0)
        return entry.Open1.empty() ? GroupCase::LastTwo : GroupCase::AllThree;
    return GroupCase::None;
}

// How often each constituent's oxidation number counts in the sum, index 0 = constituent 1.
constexpr std::array<std::int32_t, 3> ConstituentWeights(const TCompoundEntry& entry)
{
    // An absent constituent has count 0 and therefore weight 0 in each of these cases, so the
    // callers need no separate marker for it.
    switch (GroupCaseOf(entry)) {
    case GroupCase::None:
        // Slot 0, KMnO4: the weights are 1, 1, 4 and the sum is 1*1 + 7*1 - 2*4 = 0.
        return {entry.Count1, entry.Count2, entry.Count3};
    case GroupCase::FirstTwo:
        // Constituent 3 stands behind the closing bracket and keeps its plain count. Slot 11,
        // (NH4)2S: the weights are 1*2 = 2, 4*2 = 8 and 1, and the sum is -3*2 + 1*8 - 2*1 = 0.
        return {entry.Count1 * entry.Multiplier2, entry.Count2 * entry.Multiplier2, entry.Count3};
    case GroupCase::AllThree:
        // Slot 16, (COO^-)2: each count of 1 becomes 2, and the sum is 3*2 - 2*2 - 2*2 = -2, the
        // charge of the whole ion.
        return {entry.Count1 * entry.Multiplier3, entry.Count2 * entry.Multiplier3,
                entry.Count3 * entry.Multiplier3};
    case GroupCase::LastTwo:
        // Constituent 1 stands before the opening bracket and is not repeated. Slot 12, Mg3(PO4)2:
        // the weights are 3, 1*2 = 2 and 4*2 = 8, and the sum is 2*3 + 5*2 - 2*8 = 0.
        return {entry.Count1, entry.Count2 * entry.Multiplier3, entry.Count3 * entry.Multiplier3};
    case GroupCase::NegativeMultiplier:
        break;
    }
    // Zero weights make the sum 0 for a negative Multiplier2, in step with the 0 that
    // TotalChargeOf returns for it.
    return {0, 0, 0};
}

// The charge the weighted oxidation numbers add up to; a charge inside a repeated group counts once per
// repetition.
constexpr std::int32_t TotalChargeOf(const TCompoundEntry& entry)
{
    // Has to come before the other cases, so that the charge fields are left out just as
    // ConstituentWeights leaves out the constituents.
    if (entry.Multiplier2 < 0)
        return 0;
    // This condition covers AllThree and LastTwo, the cases where constituent 3 and its Charge lie
    // inside the repeated group. OuterCharge stands behind the bracket and counts once. Slot 16
    // gives 2*(-1) + 0 = -2; slot 14, Ca2(PO4)2^2-, gives 2*0 - 2 = -2.
    if (entry.Multiplier2 == 0 && entry.Multiplier3 != 0)
        return entry.Multiplier3 * entry.Charge + entry.OuterCharge;
    // Without a group, or with one around constituents 1 and 2 only, constituent 3 is not repeated
    // and neither is its Charge. Slot 15, (NH4)2P^-, therefore has charge -1 and not -2, matching
    // its sum -3*2 + 1*8 - 3*1 = -1.
    return entry.Charge + entry.OuterCharge;
}

// Sum of oxidation number times weight over the present constituents.
constexpr std::int32_t WeightedOzSum(const TCompoundEntry& entry)
{
    // Index 0 belongs to constituent 1, so the weights run from left to right, against the field
    // order of the entry.
    const std::array<std::int32_t, 3> weights = ConstituentWeights(entry);
    std::int32_t sum = 0;
    // Presence is decided by a count above 0, as everywhere in the catalogue, so a negative count
    // adds nothing instead of turning the sign of its term.
    if (entry.Count1 > 0)
        sum += entry.Oz1 * weights[0];
    if (entry.Count2 > 0)
        sum += entry.Oz2 * weights[1];
    if (entry.Count3 > 0)
        sum += entry.Oz3 * weights[2];
    return sum;
}

namespace compound_table_checks {

// Characters, not bytes: the names are UTF-8 and contain umlauts.
constexpr std::size_t Utf8Length(std::string_view text)
{
    std::size_t length = 0;
    for (char c : text) {
        // In UTF-8 the bytes after the first one of a character have the top bits 10, so only
        // bytes without that pattern are counted. "Borsäure" takes 9 bytes, but the second byte of
        // the ä is skipped and the result is 8.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++length;
    }
    return length;
}

constexpr bool IsBracketField(std::string_view field, char bracket)
{
    // Empty means that no bracket is printed at this place. Anything else must be exactly the one
    // expected character, so "((" or a blank is refused.
    return field.empty() || (field.size() == 1 && field[0] == bracket);
}

constexpr bool SymbolKnown(std::string_view symbol)
{
    // An empty symbol passes because constituents 1 and 2 may be absent; the caller refuses an
    // empty Symbol3 itself. Slot 0 of the element table is taken as "not found". FindElementSlot
    // must stay usable in constant expressions, since the assertion below calls it through here.
    return symbol.empty() || FindElementSlot(symbol) != 0;
}

// The first slot of `table` that breaks a rule of the catalogue, or -1. Slots 0..filledCount are filled, the
// rest must be empty. A template over the table so that a build test can run the same rules on rows of its
// own.
template <std::size_t SlotCount>
constexpr int FirstMalformedSlot(const std::array<TCompoundEntry, SlotCount>& table, std::size_t filledCount)
{
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        const TCompoundEntry& e = table[slot];
        // The comparison includes filledCount because slot 0, the worked example, is filled too: a
        // count of 109 means 110 filled rows.
        const bool filled = slot <= filledCount;
        // The first test works in both directions: a filled slot without constituent 3 is
        // reported, and so is a used slot beyond the count. Adding a row without raising
        // CompoundCount, or raising it without adding a row, therefore fails here. The limits on
        // level and name length apply to every slot.
        if (filled != (e.Count3 > 0) || e.Level > 5 || Utf8Length(e.Name) > 41)
            return int(slot);
        // An unused slot must leave here, as its empty Symbol3 would fail the symbol rule below.
        if (!filled)
            continue;
        // Constituents are filled from the right, so constituent 1 may not appear while 2 is
        // missing.
        if (e.Count1 > 0 && e.Count2 <= 0)
            return int(slot);
        // GroupCaseOf only asks whether Open1 is empty, so a stray character there would silently
        // move the start of a group. Limiting the fields to their own bracket prevents that.
        if (!IsBracketField(e.Open1, '(') || !IsBracketField(e.Open2, '(') ||
            !IsBracketField(e.Close2, ')') || !IsBracketField(e.Close3, ')'))
            return int(slot);
        if (!SymbolKnown(e.Symbol1) || !SymbolKnown(e.Symbol2) || !SymbolKnown(e.Symbol3) ||
            e.Symbol3.empty())
            return int(slot);
        // Catches a mistyped oxidation number, count, multiplier or charge. With 6 instead of 7
        // for Mn in slot 10 the sum would be 1 + 6 - 8 = -1 against a charge of 0, and 10 would be
        // returned.
        if (WeightedOzSum(e) != TotalChargeOf(e))
            return int(slot);
        // The weights handle one repeated group per formula; with two, Multiplier3 would be
        // dropped from the calculation.
        if (e.Multiplier2 != 0 && e.Multiplier3 != 0)
            return int(slot);
        // An outer charge belongs behind the closing bracket of a group that ends after
        // constituent 3, as in slot 14. An ion without such a group carries its charge in Charge,
        // as Cl^- does in slot 3.
        if (e.OuterCharge != 0 && (e.Multiplier3 == 0 || e.Close3.empty()))
            return int(slot);
    }
    // The result is a signed int so that -1 cannot be confused with slot 0, which is a real row.
    return -1;
}

// The text names the sum and bracket rules, but a bad level, an overlong name, an unknown symbol
// or a wrong CompoundCount fails this assertion as well. The offending slot is the value the
// function returns.
static_assert(FirstMalformedSlot(CompoundTable, CompoundCount) == -1,
              "compound table: a row breaks the sum rule or the bracket rules");
// CompoundCount is itself a drawn slot, so it must be a valid index, at most 200. The walk above
// cannot notice a larger value, because it ends at the last slot of the array.
static_assert(CompoundCount < CompoundSlotCount);

} // namespace compound_table_checks
