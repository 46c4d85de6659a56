#pragma once

#include <QStringList>
#include <QtTest>

// How catalogue formulas are written as labels, left to right: Open1 Symbol1 Count1 Open2 Symbol2 Count2
// Close2 Multiplier2 Symbol3 Count3 Charge Close3 Multiplier3 OuterCharge, and whether constituents 2 and 1
// are present (and so their answer boxes shown). Shared by the trainer's and the window's tests, which must
// agree on every row.
inline void AddFormulaLabelRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("constituent2");
    QTest::addColumn<bool>("constituent1");

    const auto row = [](const char* tag, const char* name, const QStringList& labels, bool constituent2,
                        bool constituent1) {
        QTest::newRow(tag) << QString::fromUtf8(name) << labels << constituent2 << constituent1;
    };
    row("Eisen", "Eisen", {"", "", "", "", "", "", "", "", "Fe", "", "", "", "", ""}, false, false);
    row("Aluminium-Ion", "Aluminium-Ion", {"", "", "", "", "", "", "", "", "Al", "", "3+", "", "", ""}, false,
        false);
    row("Chlorid-Ion", "Chlorid-Ion", {"", "", "", "", "", "", "", "", "Cl", "", "-", "", "", ""}, false,
        false);
    row("Wasser", "Wasser (Wasserstoffoxid)", {"", "", "", "", "H", "2", "", "", "O", "", "", "", "", ""},
        true, false);
    row("Ammoniumsulfid", "Ammoniumsulfid", {"(", "N", "", "", "H", "4", ")", "2", "S", "", "", "", "", ""},
        true, true);
    row("Magnesiumphosphat", "Magnesiumphosphat",
        {"", "Mg", "3", "(", "P", "", "", "", "O", "4", "", ")", "2", ""}, true, true);
    row("Oxalat-Ion", "Oxalat-Ion", {"(", "C", "", "", "O", "", "", "", "O", "", "-", ")", "2", ""}, true,
        true);
    row("outer charge", "Dicalciumdiphosphat-Ion   (Quatsch)",
        {"", "Ca", "2", "(", "P", "", "", "", "O", "4", "", ")", "2", "2-"}, true, true);
    row("Ethan", "Ethan", {"", "", "", "(", "C", "", "", "", "H", "3", "", ")", "2", ""}, true, false);
    row("Hydrogenium-Ion", "Hydrogenium-Ion", {"", "", "", "", "H", "3", "", "", "O", "", "+", "", "", ""},
        true, false);
}
