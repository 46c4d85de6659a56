#pragma once

#include "TrainerState.h"

// What the two modes make of the main window. In checking-only mode the learner checks answers and sees the
// hint list and the statistics; in practice mode the right answers and their calculation are offered
// instead.

// The controls that depend on the mode.
struct TModeControls
{
    bool HintsAndStatisticsShown = false; // the hint list with its caption and the six statistics pairs
    bool ShowAnswersEnabled = false;      // "OZ anzeigen"
};
TModeControls ModeControls(const TTrainerSettings& settings);

// The button that takes the focus after "neue Formel": the one the learner is to press next.
enum class TNextButton
{
    CheckAnswers, // "OZ prüfen"
    ShowAnswers   // "OZ anzeigen"
};
TNextButton ButtonAfterNewFormula(const TTrainerSettings& settings);

// Whether "Rechnung anzeigen", just ticked or unticked, shows the calculation row at once. Only a tick in
// practice mode does: in checking-only mode the row comes with the next check, and taking the tick away
// leaves the row until the next formula.
bool TickShowsCalculation(const TTrainerSettings& settings, bool ticked);
