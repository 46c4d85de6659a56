/*
 * Holds the German rule sentences as shared constants, so that an expected hint is written down
 * once and compared character by character.
 */
#pragma once

// The fixed rule lines of the hint list, as the learner reads them.
#include <QString>

// As an inline variable it is one object for the whole program, however many files include it.
inline const QString SumZero = QStringLiteral("Die Summe der Oxidationszahlen muss 0 ergeben.");
inline const QString ElementRule = QStringLiteral("Elemente haben immer die Oxidationszahl 0");
inline const QString FluorineRule = QStringLiteral("Fluor hat in Verbindungen immer die Oxidationszahl -1.");
inline const QString HydrogenRule =
    QStringLiteral("Wasserstoff hat in Verbindungen die Oxidationszahl +1 (Ausnahme: Metallhydride).");
inline const QString OxygenRule = QStringLiteral(
    "Sauerstoff hat in Verbindungen die Oxidationszahl -2 (Ausnahmen: Peroxide und Sauerstofffluoride).");
// The adjacent literals join into one text; the blank ending the first keeps the words apart.
inline const QString MetalRule =
    QStringLiteral("Metalle haben in Verbindungen vorrangig positive Oxidationszahlen "
                   "entsprechend ihrer (scheinbaren) Ionenladung.");
