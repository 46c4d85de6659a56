// The prepared hints of a formula and revealing them step by step.
#include "HintTexts.h"
#include "TrainerFixture.h"
#include "trainer/Hints.h"

#include <QtTest>

namespace {

// The value arrives already formatted, as "+3" or in Roman form as "-II", because the sentence has
// to follow the chosen notation.
QString Sum(const QString& value)
{
    return QStringLiteral("Die Summe der Oxidationszahlen muss ") + value + QStringLiteral(" ergeben.");
}

// Builds the expected sentence on an element's oxidation states. A comma in a list means several
// states and selects the plural wording, separately for the common and the rare list. Boron with
// "+3" and "-5" gets the singular twice, manganese the plural twice. Without rare states the
// second clause is dropped.
QString States(const QString& symbol, const QString& common, const QString& rare = QString())
{
    QString text = symbol;
    text += common.contains(QLatin1Char(','))
                ? QStringLiteral(" tritt in Verbindungen häufig in den Oxidationsstufen: ")
                : QStringLiteral(" tritt in Verbindungen häufig in der Oxidationsstufe: ");
    text += common;
    if (!rare.isEmpty()) {
        text += rare.contains(QLatin1Char(',')) ? QStringLiteral(" und selten in den Stufen: ")
                                                : QStringLiteral(" und selten in der Stufe: ");
        text += rare;
    }
    return text + QStringLiteral(" auf!");
}

// Collects the filled help slots in order. Empty slots are skipped, so the result cannot reveal a
// gap between two hints; a test that cares about position must look at HelpSteps itself.
QStringList Steps(const TrainerState& state)
{
    QStringList steps;
    for (const QString& step : state.HelpSteps) {
        if (!step.isEmpty())
            steps << step;
    }
    return steps;
}

} // namespace

// Covers the two halves of the help feature. BuildHints fills state.HelpSteps for the current
// compound, and RequestHelp then hands out one entry per call, moving HelpPosition on and counting
// in HelpRequests. The expected sentences are rebuilt by the helpers above, so a change of wording
// has to be made there too.
class TestHints : public QObject
{
    Q_OBJECT

private slots:
    void hintLists_data();
    void hintLists();
    void everyHintFitsItsSlot();
    void rebuildingLeavesNoTrace();
    void lookups();
    void helpStepsToTheEnd();
    void helpBeforeAnyFormula();
    void helpStopsAfterTheTenthSlot();
};

void TestHints::hintLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<QStringList>("steps");

    // Shows the full order: the sum first, then the rules, then the states of single elements.
    // Oxygen is covered by its rule and gets no states sentence, and the metals follow from left
    // to right, K before Mn.
    QTest::newRow("Kaliumpermanganat") << "Kaliumpermanganat" << false
                                       << QStringList{SumZero, OxygenRule, MetalRule, States("K", "+1"),
                                                      States("Mn", "+2, +4, +6, +7", "+1, +5")};
    QTest::newRow("Natriumchlorid") << "Natriumchlorid" << false
                                    << QStringList{SumZero, MetalRule, States("Na", "+1"),
                                                   States("Cl", "-1, +1, +3, +5, +7", "+2, +4, +6")};
    // Sulfur comes before carbon although the formula is written with carbon first. Without a
    // metal, the metal rule is missing as well.
    QTest::newRow("Kohlenstoffdisulfid: non-metals right to left")
        << "Kohlenstoffdisulfid" << false
        << QStringList{SumZero, States("S", "-2, +4, +6", "-1, +1, +2, +3, +5"),
                       States("C", "-4, +2, +4", "-3, -2, -1, +1, +3")};
    // Hydrogen is covered by its rule alone, whereas fluorine gets both a rule and a states
    // sentence.
    QTest::newRow("Fluorwasserstoff: fluorine keeps its sentence")
        << "Fluorwasserstoff" << false << QStringList{SumZero, FluorineRule, HydrogenRule, States("F", "-1")};
    QTest::newRow("Wasser: H and O excluded")
        << "Wasser (Wasserstoffoxid)" << false << QStringList{SumZero, HydrogenRule, OxygenRule};
    QTest::newRow("Oxalat-Ion") << "Oxalat-Ion" << false
                                << QStringList{Sum("-2"), OxygenRule,
                                               States("C", "-4, +2, +4", "-3, -2, -1, +1, +3")};
    // The Roman setting changes the numerals in both the sum and the states, while the signs and
    // the order stay as in the row above.
    QTest::newRow("Oxalat-Ion Roman")
        << "Oxalat-Ion" << true
        << QStringList{Sum("-II"), OxygenRule, States("C", "-IV, +II, +IV", "-III, -II, -I, +I, +III")};
    // A charged single atom needs only the sum, which already gives its oxidation number. The
    // uncharged elements below get the element rule instead, and Sauerstoff does not get the
    // oxygen rule.
    QTest::newRow("Chlorid-Ion") << "Chlorid-Ion" << false << QStringList{Sum("-1")};
    QTest::newRow("Aluminium-Ion") << "Aluminium-Ion" << false << QStringList{Sum("+3")};
    QTest::newRow("Sauerstoff") << "Sauerstoff" << false << QStringList{SumZero, ElementRule};
    QTest::newRow("Eisen") << "Eisen" << false << QStringList{SumZero, ElementRule};
    QTest::newRow("Lithiumhydrid: metal and hydrogen")
        << "Lithiumhydrid" << false << QStringList{SumZero, HydrogenRule, MetalRule, States("Li", "+1")};
    QTest::newRow("Borsäure: boron counts as metal")
        << "Borsäure" << false
        << QStringList{SumZero, HydrogenRule, OxygenRule, MetalRule, States("B", "+3", "-5")};
    QTest::newRow("Hydrogencarbonat-Ion, Roman sum")
        << "Hydrogencarbonat-Ion" << true
        << QStringList{Sum("-I"), HydrogenRule, OxygenRule,
                       States("C", "-IV, +II, +IV", "-III, -II, -I, +I, +III")};
    QTest::newRow("Kaliumdichromat Roman metals left to right")
        << "Kaliumdichromat" << true
        << QStringList{SumZero, OxygenRule, MetalRule, States("K", "+I"),
                       States("Cr", "+II, +III, +VI", "+I, +V")};
    QTest::newRow("Sauerstofffluorid")
        << "Sauerstofffluorid" << false << QStringList{SumZero, FluorineRule, OxygenRule, States("F", "-1")};
}

void TestHints::hintLists()
{
    QFETCH(QString, name);
    QFETCH(bool, roman);
    QFETCH(QStringList, steps);

    TrainerState state = StateWith(SlotNamed(name), true, roman);
    BuildHints(state);
    QCOMPARE(Steps(state), steps);
    // The steps stand in the first slots without gaps.
    for (int i = 0; i < steps.size(); ++i)
        QCOMPARE(state.HelpSteps[std::size_t(i)], steps.at(i));
}

void TestHints::everyHintFitsItsSlot()
{
    // Both notations are tried on every slot because Roman numerals can make a sentence longer, as
    // "+7" becomes "+VII", and so push it over HelpStepMaxLength.
    for (bool roman : {false, true}) {
        for (std::uint16_t slot = 1; slot <= CompoundCount; ++slot) {
            TrainerState state = StateWith(slot, true, roman);
            BuildHints(state);
            QVERIFY(!state.HelpSteps[0].isEmpty());
            for (const QString& step : state.HelpSteps)
                QVERIFY2(step.size() <= HelpStepMaxLength, qPrintable(step));
            // Nothing unformattable reaches a hint.
            QVERIFY2(!Steps(state).join(QString()).contains(QLatin1String("??")),
                     qPrintable(Steps(state).join('|')));
        }
    }
}

void TestHints::rebuildingLeavesNoTrace()
{
    // The same state is used twice on purpose. Five hints are followed by a compound with just
    // one, so any of the four old entries that BuildHints failed to clear would show up in the
    // second list.
    TrainerState state = StateWith(SlotNamed(QStringLiteral("Kaliumpermanganat")));
    BuildHints(state);
    QCOMPARE(Steps(state).size(), 5);
    state.CurrentCompound = SlotNamed(QStringLiteral("Chlorid-Ion"));
    BuildHints(state);
    QCOMPARE(Steps(state), QStringList{Sum("-1")});
    QCOMPARE(state.TotalCharge, -1);
}

void TestHints::lookups()
{
    const TCompoundEntry& oxalate = CompoundTable[SlotNamed(QStringLiteral("Oxalat-Ion"))];
    QVERIFY(CompoundHasElement(oxalate, "O"));
    // Symbols are matched with regard to case, so "o" does not find oxygen.
    QVERIFY(!CompoundHasElement(oxalate, "o"));
    QVERIFY(!CompoundHasMetal(oxalate));
    QVERIFY(CompoundHasNonMetal(oxalate));

    const TCompoundEntry& iron = CompoundTable[SlotNamed(QStringLiteral("Eisen"))];
    QVERIFY(CompoundHasMetal(iron));
    QVERIFY(!CompoundHasNonMetal(iron));
    // The empty symbols of absent constituents match no element, not even the empty slots.
    QVERIFY(!CompoundHasElement(iron, "H"));

    TElementEntry element{};
    // A marker goes into the result first, as FindElement reports a miss only by leaving the entry
    // untouched. The later search for "Fe" must then overwrite it.
    element.Symbol = "Zz";
    FindElement("Xx", element);
    QVERIFY(element.Symbol == "Zz");
    FindElement("Fe", element);
    QVERIFY(element.Symbol == "Fe" && element.IsMetal && element.CommonStates[1] == 3);
}

void TestHints::helpStepsToTheEnd()
{
    TrainerState state = StateWith(SlotNamed(QStringLiteral("Kaliumpermanganat")));
    // The request count starts at 2 to show that it runs on across formulas: BuildHints must not
    // reset it, and five requests bring it to 7.
    state.HelpRequests = 2;
    BuildHints(state);
    // Request n returns slot n - 1, so the first request reads slot 0.
    for (int request = 1; request <= 5; ++request) {
        const THelpStep step = RequestHelp(state);
        QCOMPARE(step.Line, state.HelpSteps[std::size_t(request - 1)]);
        QVERIFY(step.StepShown);
        QCOMPARE(step.HelpRequestsText, QString::number(2 + request));
    }
    // Asking twice past the end shows that such requests are not counted and do not move the
    // position, however often they are repeated.
    for (int extra = 0; extra < 2; ++extra) {
        const THelpStep end = RequestHelp(state);
        QCOMPARE(end.Line, QStringLiteral("    - - - keine (weitere) Hilfe verfügbar - - -"));
        QVERIFY(!end.StepShown);
        QCOMPARE(end.HelpRequestsText, QStringLiteral("7"));
    }
    // The position rests at 5, the index of the first empty slot after the five hints.
    QCOMPARE(state.HelpPosition, std::uint16_t(5));
}

void TestHints::helpBeforeAnyFormula()
{
    // BuildHints is not called here, so there is nothing to hand out. The request must give the
    // closing line and leave both count and position at 0.
    TrainerState state = StateWith(0);
    const THelpStep step = RequestHelp(state);
    QCOMPARE(step.Line, QString::fromUtf8(NoFurtherHelpLine));
    QCOMPARE(step.HelpRequestsText, QStringLiteral("0"));
    QCOMPARE(state.HelpPosition, std::uint16_t(0));
}

void TestHints::helpStopsAfterTheTenthSlot()
{
    TrainerState state = StateWith(1);
    // With each slot filled there is no empty entry to mark the end, so RequestHelp has to stop at
    // the array bound instead of reading beyond it. The loop below relies on there being ten
    // slots.
    for (std::size_t i = 0; i < HelpStepSlots; ++i)
        state.HelpSteps[i] = QStringLiteral("Schritt %1").arg(i + 1);
    for (int request = 1; request <= 10; ++request)
        QCOMPARE(RequestHelp(state).Line, QStringLiteral("Schritt %1").arg(request));
    QCOMPARE(RequestHelp(state).Line, QString::fromUtf8(NoFurtherHelpLine));
    // The eleventh request got the closing line and so must not be counted.
    QCOMPARE(state.HelpRequests, std::uint16_t(10));
}

QTEST_APPLESS_MAIN(TestHints)
#include "tst_hints.moc"
