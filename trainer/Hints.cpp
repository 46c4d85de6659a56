#include "Hints.h"

#include "Notation.h"
#include "data/ElementTable.h"

#include <QStringList>

namespace {

bool SymbolIsMetal(std::string_view symbol, bool metal)
{
    if (symbol.empty())
        return false;
    for (const TElementEntry& element : ElementTable) {
        if (element.Symbol == symbol && element.IsMetal == metal)
            return true;
    }
    return false;
}

bool CompoundHasMetalFlag(const TCompoundEntry& entry, bool metal)
{
    return SymbolIsMetal(entry.Symbol1, metal) || SymbolIsMetal(entry.Symbol2, metal) ||
           SymbolIsMetal(entry.Symbol3, metal);
}

QStringList StateList(const std::array<std::int32_t, 7>& states, const TTrainerSettings& settings)
{
    QStringList list;
    for (std::int32_t state : states) {
        if (state != 0)
            list.append(FormatOz(state, settings));
    }
    return list;
}

// "S tritt in Verbindungen häufig in ... auf!", or nothing for an element without common states.
QString StateSentence(std::string_view symbol, const TElementEntry& element, const TTrainerSettings& settings)
{
    const QStringList common = StateList(element.CommonStates, settings);
    const QStringList rare = StateList(element.RareStates, settings);
    if (common.isEmpty())
        return {};
    QString text = QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
    text += common.size() == 1 ? QStringLiteral(" tritt in Verbindungen häufig in der Oxidationsstufe: ")
                               : QStringLiteral(" tritt in Verbindungen häufig in den Oxidationsstufen: ");
    text += common.join(QStringLiteral(", "));
    if (!rare.isEmpty()) {
        text += rare.size() == 1 ? QStringLiteral(" und selten in der Stufe: ")
                                 : QStringLiteral(" und selten in den Stufen: ");
        text += rare.join(QStringLiteral(", "));
    }
    text += QStringLiteral(" auf!");
    return text;
}

class HelpStepWriter
{
public:
    explicit HelpStepWriter(std::array<QString, HelpStepSlots>& steps) : m_steps(steps)
    {
        for (QString& step : m_steps)
            step.clear();
    }

    void Add(const QString& text)
    {
        if (m_next < m_steps.size())
            m_steps[m_next++] = text.left(HelpStepMaxLength);
    }

private:
    std::array<QString, HelpStepSlots>& m_steps;
    std::size_t m_next = 0;
};

bool FurtherStepExists(const TrainerState& state)
{
    return state.HelpPosition < HelpStepSlots && !state.HelpSteps[state.HelpPosition].isEmpty();
}

} // namespace

void ComputeTotalCharge(TrainerState& state)
{
    state.TotalCharge = TotalChargeOf(state.Current());
}

bool CompoundHasElement(const TCompoundEntry& entry, std::string_view symbol)
{
    return entry.Symbol1 == symbol || entry.Symbol2 == symbol || entry.Symbol3 == symbol;
}

bool CompoundHasMetal(const TCompoundEntry& entry)
{
    return CompoundHasMetalFlag(entry, true);
}

bool CompoundHasNonMetal(const TCompoundEntry& entry)
{
    return CompoundHasMetalFlag(entry, false);
}

void FindElement(std::string_view symbol, TElementEntry& element)
{
    for (const TElementEntry& candidate : ElementTable) {
        if (candidate.Symbol == symbol)
            element = candidate;
    }
}

void BuildHints(TrainerState& state)
{
    HelpStepWriter steps(state.HelpSteps);
    ComputeTotalCharge(state);
    const TCompoundEntry& entry = state.Current();
    const TTrainerSettings& settings = state.Settings;
    const int constituents = ConstituentCount(entry);
    const bool compound = constituents > 1;

    if (state.TotalCharge == 0) {
        steps.Add(QStringLiteral("Die Summe der Oxidationszahlen muss 0 ergeben."));
        if (constituents == 1)
            steps.Add(QStringLiteral("Elemente haben immer die Oxidationszahl 0"));
    } else {
        steps.Add(QStringLiteral("Die Summe der Oxidationszahlen muss ") +
                  FormatOz(state.TotalCharge, settings) + QStringLiteral(" ergeben."));
    }
    if (!compound)
        return;

    if (CompoundHasElement(entry, "F"))
        steps.Add(QStringLiteral("Fluor hat in Verbindungen immer die Oxidationszahl -1."));
    if (CompoundHasElement(entry, "H"))
        steps.Add(QStringLiteral(
            "Wasserstoff hat in Verbindungen die Oxidationszahl +1 (Ausnahme: Metallhydride)."));
    if (CompoundHasElement(entry, "O"))
        steps.Add(QStringLiteral("Sauerstoff hat in Verbindungen die Oxidationszahl -2 (Ausnahmen: Peroxide "
                                 "und Sauerstofffluoride)."));

    const std::array<std::string_view, 3> symbols = {entry.Symbol1, entry.Symbol2, entry.Symbol3};
    auto addStateSentence = [&](std::string_view symbol, bool metal) {
        if (symbol.empty())
            return;
        TElementEntry element{};
        FindElement(symbol, element);
        if (element.Symbol != symbol || element.IsMetal != metal)
            return;
        if (!metal && (symbol == "O" || symbol == "H"))
            return;
        const QString sentence = StateSentence(symbol, element, settings);
        if (!sentence.isEmpty())
            steps.Add(sentence);
    };

    if (CompoundHasMetal(entry)) {
        steps.Add(
            QStringLiteral("Metalle haben in Verbindungen vorrangig positive Oxidationszahlen entsprechend "
                           "ihrer (scheinbaren) Ionenladung."));
        for (std::string_view symbol : symbols)
            addStateSentence(symbol, true);
    }
    if (CompoundHasNonMetal(entry)) {
        for (auto symbol = symbols.rbegin(); symbol != symbols.rend(); ++symbol)
            addStateSentence(*symbol, false);
    }
}

THelpStep RequestHelp(TrainerState& state)
{
    THelpStep result;
    if (FurtherStepExists(state)) {
        ++state.HelpRequests;
        result.Line = state.HelpSteps[state.HelpPosition];
        ++state.HelpPosition;
        result.StepShown = true;
    } else {
        result.Line = QString::fromUtf8(NoFurtherHelpLine);
    }
    result.HelpRequestsText = QString::number(state.HelpRequests);
    return result;
}
