#pragma once

#include "TrainerState.h"
#include "data/ElementEntry.h"

#include <QString>

#include <string_view>

inline constexpr char NoFurtherHelpLine[] = "    - - - keine (weitere) Hilfe verfügbar - - -";

// TotalCharge := the charge the weighted oxidation numbers of the formula on screen add up to.
void ComputeTotalCharge(TrainerState& state);

// Exact, case-sensitive comparison with the three symbols of the entry.
bool CompoundHasElement(const TCompoundEntry& entry, std::string_view symbol);
bool CompoundHasMetal(const TCompoundEntry& entry);
bool CompoundHasNonMetal(const TCompoundEntry& entry);

// Copies every element table entry with this symbol into `element` (the last one wins); leaves it untouched
// when none matches.
void FindElement(std::string_view symbol, TElementEntry& element);

// Rewrites all help steps for the formula on screen, in the notation now set.
void BuildHints(TrainerState& state);

// The outcome of one "Hilfe anfordern".
struct THelpStep
{
    QString Line;             // appended to the hint list
    bool StepShown = false;   // a prepared step was shown: the hint list must be visible
    QString HelpRequestsText; // new text of the help counter field
};

// Counts the request when a further step exists, then shows the next step or the end line.
THelpStep RequestHelp(TrainerState& state);
