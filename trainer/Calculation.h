#pragma once

#include "Checking.h"
#include "TrainerState.h"

#include <QString>

#include <array>
#include <optional>

// One term of the calculation row: weight times oxidation number.
struct TCalculationTerm
{
    bool Shown = false; // cells written, "x" (and the "+" to its right) made visible
    QString CountText;
    QString OzText;
};

// What the calculation view puts on the row. Cells and operators of terms not shown are left as they are.
struct TCalculationRow
{
    bool Built = false; // false: "Rechnung anzeigen" not ticked, nothing but the mark changes
    std::array<TCalculationTerm, 3> Terms; // index 0 = constituent 1 (leftmost) .. 2 = constituent 3
    QString TotalText;
    bool MarkVisible = false; // red "?" above the "="
    QString MismatchMessage;  // practice mode: error box text when the row does not add up
};

// Builds the row of the formula on screen: in practice mode from the stored answers (checking the entry on
// the way), in checking-only mode from the learner's answers. Recomputes TotalCharge whenever a row is built.
TCalculationRow ShowCalculation(TrainerState& state, bool ticked, const TAnswers& answers);

// The row as one sentence for a screen reader, which would read its cells one by one:
// "Rechnung: 2 · (+1) + 1 · (+6) + 4 · (-2) = 0". Empty when no row was built.
QString CalculationSentence(const TCalculationRow& row);

// What "OZ anzeigen" put into the boxes, as one sentence naming each element: "Oxidationszahlen: K +1, Mn +7,
// O -2". Empty when nothing was shown.
QString ShownAnswersSentence(const TrainerState& state, const std::optional<TAnswers>& shown);

// The stored answers of the formula on screen, in the notation of the settings.
TAnswers RightAnswers(const TrainerState& state);

// What "OZ anzeigen" puts into the boxes: the right answers, or nothing in checking-only mode.
std::optional<TAnswers> ShowCorrectOz(const TrainerState& state);
