#pragma once

#include "trainer/TrainerState.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

#include <string_view>

// A trainer state as the program has it after start-up (default settings), with the given formula on screen.
inline TrainerState StateWith(std::uint16_t compound, bool onlyCheck = true, bool roman = false)
{
    TrainerState state;
    SetDefaultSettings(state.Settings);
    state.Settings.OnlyCheck = onlyCheck ? 1 : 0;
    state.Settings.RomanNumerals = roman ? 1 : 0;
    state.CurrentCompound = compound;
    return state;
}

// A catalogue of the worked example and one quiz row, so that "neue Formel" draws that row. The rows may be
// changed after installing.
struct TOneRowCatalogue
{
    explicit TOneRowCatalogue(const TCompoundEntry& row) : Rows{CompoundTable[0], row} {}
    void InstallInto(TrainerState& state)
    {
        state.Catalogue.Entries = Rows.data();
        state.Catalogue.Size = Rows.size();
        state.Catalogue.Count = 1;
    }
    std::array<TCompoundEntry, 2> Rows;
};

// The catalogue slot whose name is `name`; the rows are looked up by name so that a test reads like the
// formula it is about.
inline std::uint16_t SlotNamed(std::string_view name)
{
    for (std::uint16_t slot = 0; slot <= CompoundCount; ++slot) {
        if (CompoundTable[slot].Name == name)
            return slot;
    }
    qFatal("no catalogue row named %.*s", int(name.size()), name.data());
}

// Answers written as the formula reads, left to right and ending with constituent 3; a shorter list leaves
// the constituents on the left at "??". {"+1", "-2"} answers water's H and O.
inline TAnswers AnswersOf(const QStringList& leftToRight)
{
    TAnswers answers = {QStringLiteral("??"), QStringLiteral("??"), QStringLiteral("??")};
    const qsizetype skipped = 3 - std::min<qsizetype>(leftToRight.size(), 3);
    for (qsizetype i = skipped; i < 3; ++i)
        answers[std::size_t(i)] = leftToRight.at(i - skipped);
    return answers;
}

inline std::uint16_t SlotNamed(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return SlotNamed(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
