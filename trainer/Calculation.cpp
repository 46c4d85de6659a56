#include "Calculation.h"

#include "Notation.h"

#include <QStringList>

TCalculationRow ShowCalculation(TrainerState& state, bool ticked, const TAnswers& answers)
{
    TCalculationRow row;
    if (!ticked)
        return row;

    row.Built = true;
    state.TotalCharge = 0;
    const TCompoundEntry& entry = state.Current();
    const bool practice = !CheckingOnly(state.Settings);

    if (GroupCaseOf(entry) == GroupCase::NegativeMultiplier) {
        // No terms and no check: only the outer charge stands after the "=".
        row.TotalText = FormatOzArabic(entry.OuterCharge);
        return row;
    }

    const std::array<std::int32_t, 3> weights = ConstituentWeights(entry);
    const std::array<std::int32_t, 3> counts = {entry.Count1, entry.Count2, entry.Count3};
    const std::array<std::int32_t, 3> stored = {entry.Oz1, entry.Oz2, entry.Oz3};
    qint64 sum = 0;
    bool answerMissing = false;

    // Terms are filled right to left; the sum does not depend on the order.
    for (std::size_t constituent = 3; constituent-- > 0;) {
        if (counts[constituent] <= 0)
            continue;
        std::int32_t value = stored[constituent];
        if (!practice) {
            const QString& text = answers[constituent];
            value = ParseOz(text);
            if (text == QLatin1String(NoAnswer))
                answerMissing = true;
        }
        TCalculationTerm& term = row.Terms[constituent];
        term.Shown = true;
        term.CountText = QString::number(weights[constituent]);
        term.OzText = FormatOzArabic(value);
        sum += static_cast<qint64>(value) * weights[constituent];
    }

    state.TotalCharge = TotalChargeOf(entry);
    row.TotalText = FormatOzArabic(state.TotalCharge);

    if (practice) {
        if (sum != state.TotalCharge) {
            row.MismatchMessage = QStringLiteral("Unstimmigkeit bei interner Prüfung der Summe der OZ = ") +
                                  QString::number(sum) + QStringLiteral(" und der Ladung = ") +
                                  QString::number(state.TotalCharge) + QStringLiteral(" festgestellt!") +
                                  QStringLiteral("\r\r") + QStringLiteral("Bitte unbedingt Daten prüfen!");
        }
    } else {
        row.MarkVisible = sum != state.TotalCharge || answerMissing;
    }
    return row;
}

TAnswers RightAnswers(const TrainerState& state)
{
    const TCompoundEntry& entry = state.Current();
    return {FormatOz(entry.Oz1, state.Settings), FormatOz(entry.Oz2, state.Settings),
            FormatOz(entry.Oz3, state.Settings)};
}

std::optional<TAnswers> ShowCorrectOz(const TrainerState& state)
{
    if (CheckingOnly(state.Settings))
        return std::nullopt;
    return RightAnswers(state);
}

QString CalculationSentence(const TCalculationRow& row)
{
    if (!row.Built)
        return QString();
    QStringList terms;
    for (const TCalculationTerm& term : row.Terms) {
        if (term.Shown)
            terms << term.CountText + QStringLiteral(" · (") + term.OzText.trimmed() + QLatin1Char(')');
    }
    QString sentence = QStringLiteral("Rechnung: ") + terms.join(QStringLiteral(" + "));
    sentence +=
        (terms.isEmpty() ? QStringLiteral("Ladung ") : QStringLiteral(" = ")) + row.TotalText.trimmed();
    if (row.MarkVisible)
        sentence += QStringLiteral(", das geht nicht auf");
    return sentence;
}

QString ShownAnswersSentence(const TrainerState& state, const std::optional<TAnswers>& shown)
{
    if (!shown)
        return QString();
    const TCompoundEntry& entry = state.Current();
    const std::array<std::string_view, 3> symbols = {entry.Symbol1, entry.Symbol2, entry.Symbol3};
    QStringList parts;
    for (std::size_t constituent = 0; constituent < symbols.size(); ++constituent) {
        if (!symbols[constituent].empty())
            parts << QString::fromUtf8(symbols[constituent].data(), qsizetype(symbols[constituent].size())) +
                         QLatin1Char(' ') + (*shown)[constituent].trimmed();
    }
    return QStringLiteral("Oxidationszahlen: ") + parts.join(QStringLiteral(", "));
}
