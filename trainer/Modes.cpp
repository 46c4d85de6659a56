#include "Modes.h"

TModeControls ModeControls(const TTrainerSettings& settings)
{
    const bool checkingOnly = CheckingOnly(settings);
    return {checkingOnly, !checkingOnly};
}

TNextButton ButtonAfterNewFormula(const TTrainerSettings& settings)
{
    return CheckingOnly(settings) ? TNextButton::CheckAnswers : TNextButton::ShowAnswers;
}

bool TickShowsCalculation(const TTrainerSettings& settings, bool ticked)
{
    return ticked && !CheckingOnly(settings);
}
