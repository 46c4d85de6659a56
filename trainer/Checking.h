#pragma once

#include "TrainerState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr char NoAnswer[] = "??";

inline constexpr char OzJustShownMessage[] =
    "Was soll denn das???\r\rDie Oxidationszahlen wurden doch gerade vom Programm angezeigt!";

struct TCheckResult
{
    std::uint16_t Mask = 0; // bit 1: constituent 3 wrong, 2: constituent 2, 4: constituent 1
    bool Right() const { return Mask == 0; }
    QString Verdict() const { return Right() ? QStringLiteral("richtig") : QStringLiteral("falsch"); }
};

// What "OZ prüfen" shows before it checks: a reminder when "OZ anzeigen" has put the right answers into the
// boxes since the last check or new formula, else nothing. The check goes on either way.
std::optional<QString> ReminderBeforeCheck(const TrainerState& state);

// The check of "OZ prüfen" after the reminder message: judges the answers of the constituents present, counts
// the result and puts the six counters back when the check must not count (worked example, or the same
// answers checked before).
TCheckResult CheckAnswers(TrainerState& state, const TAnswers& answers);

// "OZ anzeigen" has put the right answers into the boxes; the next check reminds the learner of it.
void MarkOzShown(TrainerState& state);

// The verdict line appended to the hint list after a check.
QString ReportCheckResult(const TrainerState& state, std::uint16_t mask);

// The texts of the seven statistics fields in the order Edit2..Edit8, or nothing in practice mode, where the
// fields keep what they show.
std::optional<std::array<QString, 7>> ShowStatistics(const TrainerState& state);

// A change of an answer box made by the learner: the answers count again at the next check.
void AnswerChanged(TrainerState& state);
