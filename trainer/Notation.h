#pragma once

#include "TrainerState.h"

#include <QString>
#include <QStringList>

#include <cstdint>

inline constexpr int OzChoiceCount = 16;

// The 16 entries of an answer box: "??" first, then +7 down to -7 (entry k stands for 8 - k), in Roman
// notation when RomanNumerals is 1, else Arabic.
QStringList FillOzChoiceList(const TTrainerSettings& settings);

// " 0", "+n" or "-n", without range limit.
QString FormatOzArabic(std::int32_t oz);

// The notation of the settings; in Roman notation values outside -7..+7 give "??".
QString FormatOz(std::int32_t oz, const TTrainerSettings& settings);

// Exact match against the Roman and Arabic entries (both forms of zero); anything else gives 0.
std::int32_t ParseOz(const QString& text);

// The answers rewritten in the notation of `settings`, as a change of settings does to the boxes. Every text
// is read as a number first, so anything unreadable, "??" included, becomes zero.
TAnswers ConvertAnswers(const TAnswers& answers, const TTrainerSettings& settings);
