#pragma once

#include "data/CompoundTable.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// The three settings. OnlyCheck and RomanNumerals are read through CheckingOnly and RomanNotation.
struct TTrainerSettings
{
    std::uint16_t OnlyCheck = 0;     // 1: checking-only mode, 0: practice mode
    std::uint16_t MaxLevelIndex = 0; // highest level offered is MaxLevelIndex + 2
    std::uint16_t RomanNumerals = 0; // 1: oxidation numbers in Roman notation
};

// A flag is set only when it is exactly 1; the settings dialog stores 1 or 0.
bool CheckingOnly(const TTrainerSettings& settings);
bool RomanNotation(const TTrainerSettings& settings);

// Checking-only mode, levels up to 4, Arabic notation.
void SetDefaultSettings(TTrainerSettings& settings);

// The six statistics counters that are cleared, saved and restored together.
struct TStatisticsCounters
{
    std::uint16_t CheckedFormulas = 0;
    std::uint16_t CheckedOz = 0;
    std::uint16_t WrongFormulas = 0;
    std::uint16_t WrongOz = 0;
    std::uint16_t RightFormulas = 0;
    std::uint16_t RightOz = 0;

    bool operator==(const TStatisticsCounters& other) const;
    bool operator!=(const TStatisticsCounters& other) const { return !(*this == other); }
};

// The formulas the trainer works on: slot 0 is the worked example, slots 1..Count are drawn. The built-in
// catalogue is used unless a test hands in its own rows.
struct TCompoundCatalogue
{
    const TCompoundEntry* Entries = CompoundTable.data();
    std::size_t Size = CompoundTable.size();
    std::uint16_t Count = CompoundCount;

    const TCompoundEntry& operator[](std::size_t index) const;
};

// The learner's answers, one per constituent: index 0 is constituent 1 (leftmost, ComboBox3), 1 is
// constituent 2 (ComboBox2), 2 is constituent 3 (rightmost, ComboBox1).
using TAnswers = std::array<QString, 3>;

// Which constituents of `entry` have an answer box, indexed like TAnswers. Constituent 3 is in every row, and
// its box is always asked.
std::array<bool, 3> ConstituentsPresent(const TCompoundEntry& entry);

inline constexpr std::size_t HelpStepSlots = 10;
inline constexpr int HelpStepMaxLength = 130;

// Everything the trainer keeps for one run. The program holds exactly one; tests make their own.
struct TrainerState
{
    TTrainerSettings Settings;
    TStatisticsCounters Counters;
    std::uint16_t HelpRequests = 0; // never cleared

    std::uint16_t CurrentCompound = 0; // 0 = worked example
    std::uint16_t HelpPosition = 0;    // help steps already shown for the formula on screen
    std::uint16_t WrongOzCount = 0;    // wrong answers found by the last check
    bool OzShown = false;              // the right answers were just put into the boxes
    bool AnswerChecked = false;        // the answers in the boxes were already checked

    std::int32_t TotalCharge = 0;
    std::array<QString, HelpStepSlots> HelpSteps; // index 0 is step 1; empty = no step

    TCompoundCatalogue Catalogue;
    QRandomGenerator Random;

    const TCompoundEntry& Current() const { return Catalogue[CurrentCompound]; }
};

// What the main window's creation does to the state: seeds the generator from the clock and clears the
// exercise state and the six counters. HelpRequests and the settings are left alone.
void ResetForStart(TrainerState& state);

// The counter part of applying settings: practice mode clears the six counters.
void ApplySettingsToCounters(TrainerState& state);
