#pragma once

#include "TrainerState.h"

#include <QString>

#include <cstdint>

// The texts of the formula labels and which answer boxes take part, for the formula on screen. Every text is
// either what the label shows or empty.
struct TFormulaView
{
    QString IndexText; // hidden field: catalogue index
    QString LevelText; // hidden field: level
    QString Name;

    QString Open1, Symbol1, Count1;
    QString Open2, Symbol2, Count2;
    QString Close2, Multiplier2;
    QString Symbol3, Count3, Charge;
    QString Close3, Multiplier3, OuterCharge;

    bool Constituent1Present = false; // the left answer box is asked
    bool Constituent2Present = false; // the middle answer box is asked
};

// "" for 0, otherwise the magnitude when above 1 followed by the sign: 1 "+", -1 "-", 2 "2+", -3 "3-".
QString FormatCharge(std::int32_t charge);

// A uniform draw from 1..Count, repeated while the row's level is above MaxLevelIndex + 2.
std::uint16_t DrawCompound(const TCompoundCatalogue& catalogue, std::uint16_t maxLevelIndex,
                           QRandomGenerator& random);

// "neue Formel" up to the draw: clears the per-formula flags and sets CurrentCompound.
void NewFormula(TrainerState& state);

// Puts the formula of CurrentCompound on screen: resets HelpPosition and, in checking-only mode, counts every
// quiz formula shown. The answer boxes are all reset to "??" by the caller.
TFormulaView ShowFormula(TrainerState& state);

// The formula read as one text for screen readers, left to right with a blank between the parts, each charge
// introduced by "Ladung": "Formel: Mg 3 ( P O 4 ) 2", "Formel: Al Ladung 3+".
QString FormulaDescription(const TFormulaView& view);
