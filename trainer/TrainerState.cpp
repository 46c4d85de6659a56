#include "TrainerState.h"

#include <QDateTime>

void SetDefaultSettings(TTrainerSettings& settings)
{
    settings.OnlyCheck = 1;
    settings.MaxLevelIndex = 2;
    settings.RomanNumerals = 0;
}

bool CheckingOnly(const TTrainerSettings& settings)
{
    return settings.OnlyCheck == 1;
}

bool RomanNotation(const TTrainerSettings& settings)
{
    return settings.RomanNumerals == 1;
}

bool TStatisticsCounters::operator==(const TStatisticsCounters& other) const
{
    return CheckedFormulas == other.CheckedFormulas && CheckedOz == other.CheckedOz &&
           WrongFormulas == other.WrongFormulas && WrongOz == other.WrongOz &&
           RightFormulas == other.RightFormulas && RightOz == other.RightOz;
}

const TCompoundEntry& TCompoundCatalogue::operator[](std::size_t index) const
{
    // Indices come from the catalogue's own draw or from 0; anything else is a programming error, but an
    // empty row is a safer answer than reading past the table.
    static constexpr TCompoundEntry emptyEntry{};
    return index < Size ? Entries[index] : emptyEntry;
}

std::array<bool, 3> ConstituentsPresent(const TCompoundEntry& entry)
{
    return {entry.Count1 > 0, entry.Count2 > 0, true};
}

void ResetForStart(TrainerState& state)
{
    state.Random.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    state.HelpPosition = 0;
    state.Counters = TStatisticsCounters{};
    state.CurrentCompound = 0;
    state.OzShown = false;
    state.AnswerChecked = false;
}

void ApplySettingsToCounters(TrainerState& state)
{
    if (!CheckingOnly(state.Settings))
        state.Counters = TStatisticsCounters{};
}
