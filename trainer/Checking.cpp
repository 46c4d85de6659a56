#include "Checking.h"

#include "Notation.h"

std::optional<QString> ReminderBeforeCheck(const TrainerState& state)
{
    if (!state.OzShown)
        return std::nullopt;
    return QString::fromUtf8(OzJustShownMessage);
}

TCheckResult CheckAnswers(TrainerState& state, const TAnswers& answers)
{
    const TStatisticsCounters before = state.Counters;
    TStatisticsCounters& counters = state.Counters;
    const TCompoundEntry& entry = state.Current();
    const std::array<std::int32_t, 3> rightAnswers = {entry.Oz1, entry.Oz2, entry.Oz3};
    const std::array<bool, 3> present = ConstituentsPresent(entry);

    state.OzShown = false;
    state.WrongOzCount = 0;
    TCheckResult result;

    // Right to left, the order of the boxes on screen from ComboBox1; each box further left has the next mask
    // bit.
    for (std::size_t constituent = 3; constituent-- > 0;) {
        if (!present[constituent])
            continue;
        if (CheckingOnly(state.Settings))
            ++counters.CheckedOz;
        const QString& text = answers[constituent];
        const bool right = text != QLatin1String(NoAnswer) && ParseOz(text) == rightAnswers[constituent];
        if (right) {
            ++counters.RightOz;
        } else {
            result.Mask = static_cast<std::uint16_t>(result.Mask | (1u << (2 - constituent)));
            ++counters.WrongOz;
            ++state.WrongOzCount;
        }
    }

    if (result.Right())
        ++counters.RightFormulas;
    else
        ++counters.WrongFormulas;

    if (state.CurrentCompound == 0 || state.AnswerChecked)
        counters = before;
    state.AnswerChecked = true;
    return result;
}

void MarkOzShown(TrainerState& state)
{
    state.OzShown = true;
}

QString ReportCheckResult(const TrainerState& state, std::uint16_t mask)
{
    const bool several = ConstituentCount(state.Current()) >= 2;
    if (mask == 0) {
        if (state.CurrentCompound > 0) {
            return several ? QStringLiteral("Die Oxidationszahlen wurden RICHTIG ermittelt!")
                           : QStringLiteral("Die Oxidationszahl wurde RICHTIG ermittelt!");
        }
        return several ? QStringLiteral("Die Oxidationszahlen sind RICHTIG!")
                       : QStringLiteral("Die Oxidationszahl ist RICHTIG!");
    }
    if (!several)
        return QStringLiteral("Die Oxidationszahl ist fehlerhaft!");
    switch (state.WrongOzCount) {
    case 1:
        return QStringLiteral("Eine Oxidationszahl ist fehlerhaft!");
    case 2:
        return QStringLiteral("Zwei Oxidationszahlen sind fehlerhaft!");
    case 3:
        return QStringLiteral("Drei Oxidationszahlen sind fehlerhaft!");
    default:
        // A mask without a counted wrong answer cannot come from a check; nothing fits, so nothing is added.
        return {};
    }
}

std::optional<std::array<QString, 7>> ShowStatistics(const TrainerState& state)
{
    if (!CheckingOnly(state.Settings))
        return std::nullopt;
    const TStatisticsCounters& c = state.Counters;
    return std::array<QString, 7>{QString::number(c.CheckedFormulas), QString::number(c.CheckedOz),
                                  QString::number(c.RightFormulas),   QString::number(c.RightOz),
                                  QString::number(c.WrongFormulas),   QString::number(c.WrongOz),
                                  QString::number(state.HelpRequests)};
}

void AnswerChanged(TrainerState& state)
{
    state.AnswerChecked = false;
}
