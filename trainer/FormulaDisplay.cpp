#include "FormulaDisplay.h"

#include <QStringList>

namespace {

QString Subscript(std::int32_t value)
{
    return value > 1 ? QString::number(value) : QString();
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString FormatCharge(std::int32_t charge)
{
    if (charge == 0)
        return {};
    const qint64 magnitude = charge < 0 ? -static_cast<qint64>(charge) : charge;
    QString text = magnitude > 1 ? QString::number(magnitude) : QString();
    text += charge > 0 ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

std::uint16_t DrawCompound(const TCompoundCatalogue& catalogue, std::uint16_t maxLevelIndex,
                           QRandomGenerator& random)
{
    const int highestLevel = maxLevelIndex + 2;
    for (;;) {
        const auto index =
            static_cast<std::uint16_t>(random.bounded(static_cast<quint32>(catalogue.Count)) + 1);
        if (catalogue[index].Level <= highestLevel)
            return index;
    }
}

void NewFormula(TrainerState& state)
{
    state.OzShown = false;
    state.AnswerChecked = false;
    state.CurrentCompound = DrawCompound(state.Catalogue, state.Settings.MaxLevelIndex, state.Random);
}

TFormulaView ShowFormula(TrainerState& state)
{
    state.HelpPosition = 0;
    const TCompoundEntry& r = state.Current();

    TFormulaView view;
    view.IndexText = QString::number(state.CurrentCompound);
    view.LevelText = QString::number(r.Level);
    view.Name = Text(r.Name);

    view.Symbol3 = Text(r.Symbol3);
    if (!r.Close3.empty()) {
        view.OuterCharge = FormatCharge(r.OuterCharge);
        view.Close3 = Text(r.Close3);
        view.Multiplier3 = Subscript(r.Multiplier3);
    }
    view.Charge = FormatCharge(r.Charge);
    view.Count3 = Subscript(r.Count3);

    if (!r.Close2.empty()) {
        view.Close2 = Text(r.Close2);
        view.Multiplier2 = Subscript(r.Multiplier2);
    }
    const std::array<bool, 3> present = ConstituentsPresent(r);
    view.Constituent2Present = present[1];
    if (view.Constituent2Present) {
        view.Symbol2 = Text(r.Symbol2);
        view.Count2 = Subscript(r.Count2);
    }

    view.Open2 = Text(r.Open2);
    view.Constituent1Present = present[0];
    if (view.Constituent1Present) {
        view.Symbol1 = Text(r.Symbol1);
        view.Count1 = Subscript(r.Count1);
    }
    view.Open1 = Text(r.Open1);

    if (CheckingOnly(state.Settings) && state.CurrentCompound != 0)
        ++state.Counters.CheckedFormulas;
    return view;
}

QString FormulaDescription(const TFormulaView& view)
{
    const QString charge = QStringLiteral("Ladung ");
    QStringList parts;
    const auto add = [&parts](const QString& part, const QString& prefix = QString()) {
        if (!part.isEmpty())
            parts << prefix + part;
    };
    add(view.Open1);
    add(view.Symbol1);
    add(view.Count1);
    add(view.Open2);
    add(view.Symbol2);
    add(view.Count2);
    add(view.Close2);
    add(view.Multiplier2);
    add(view.Symbol3);
    add(view.Count3);
    add(view.Charge, charge);
    add(view.Close3);
    add(view.Multiplier3);
    add(view.OuterCharge, charge);
    return QStringLiteral("Formel: ") + parts.join(QLatin1Char(' '));
}
