// Drawing a formula and writing it as labels.
#include "FormulaExamples.h"
#include "TrainerFixture.h"
#include "trainer/FormulaDisplay.h"

#include <QtTest>

#include <set>

// Checks how a compound turns into display text and how the next one is drawn. Most tests put a
// slot into a fresh TrainerState with StateWith, run ShowFormula and compare the returned view, or
// the description made from that view, with literal German strings. The draw tests call
// DrawCompound directly with fixed seeds, so a failure can be repeated. Qt Test runs a slot once
// for each row that its _data partner adds, and QFETCH finds the values by column name, so both
// sides must change together.
class TestFormulaDisplay : public QObject
{
    Q_OBJECT

private slots:
    void formatCharge_data();
    void formatCharge();
    void formulaLabels_data();
    void formulaLabels();
    void formulaDescription_data();
    void formulaDescription();
    void showFormulaCountsQuizFormulasInCheckingMode_data();
    void showFormulaCountsQuizFormulasInCheckingMode();
    void drawStaysWithinTheLevel_data();
    void drawStaysWithinTheLevel();
    void drawIsUniformOverQualifyingRows();
    void newFormulaClearsFlags();
};

void TestFormulaDisplay::formatCharge_data()
{
    QTest::addColumn<int>("charge");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("+1 is a bare plus") << 1 << "+";
    QTest::newRow("-1 is a bare minus") << -1 << "-";
    QTest::newRow("+2") << 2 << "2+";
    QTest::newRow("-3") << -3 << "3-";
    // The smallest int has no positive counterpart, so negating it as an int would overflow. The
    // magnitude 2147483648 has to be formed in a wider or unsigned type.
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << "2147483648-";
}

void TestFormulaDisplay::formatCharge()
{
    QFETCH(int, charge);
    QFETCH(QString, text);
    QCOMPARE(FormatCharge(charge), text);
}

void TestFormulaDisplay::formulaLabels_data()
{
    AddFormulaLabelRows();
}

void TestFormulaDisplay::formulaLabels()
{
    QFETCH(QString, name);
    QFETCH(QStringList, labels);
    QFETCH(bool, constituent2);
    QFETCH(bool, constituent1);

    const std::uint16_t slot = SlotNamed(name);
    TrainerState state = StateWith(slot);
    // A position other than 0 goes in first, so the final check for 0 shows that ShowFormula
    // itself resets it.
    state.HelpPosition = 4;
    const TFormulaView v = ShowFormula(state);
    // The order here must match the order of the labels in each data row, as the lists are
    // compared by position. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    QCOMPARE((QStringList{v.Open1, v.Symbol1, v.Count1, v.Open2, v.Symbol2, v.Count2, v.Close2, v.Multiplier2,
                          v.Symbol3, v.Count3, v.Charge, v.Close3, v.Multiplier3, v.OuterCharge}),
             labels);
    QCOMPARE(v.Constituent2Present, constituent2);
    QCOMPARE(v.Constituent1Present, constituent1);
    QCOMPARE(v.Name, name);
    QCOMPARE(v.IndexText, QString::number(slot));
    QCOMPARE(v.LevelText, QString::number(CompoundTable[slot].Level));
    QCOMPARE(state.HelpPosition, std::uint16_t(0));
}

void TestFormulaDisplay::formulaDescription_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // Takes plain literals and decodes them as UTF-8 in one place, so the rows below stay short.
    const auto row = [](const char* tag, const char* name, const char* description) {
        QTest::newRow(tag) << QString::fromUtf8(name) << QString::fromUtf8(description);
    };
    // Parts are joined by single spaces and a count of one is left out: K and Mn stand alone,
    // while O is followed by its 4.
    row("worked example", "Kaliumpermanganat", "Formel: K Mn O 4");
    row("single element", "Eisen", "Formel: Fe");
    row("charge", "Aluminium-Ion", "Formel: Al Ladung 3+");
    row("bare minus", "Chlorid-Ion", "Formel: Cl Ladung -");
    row("brackets round the first two", "Ammoniumsulfid", "Formel: ( N H 4 ) 2 S");
    row("brackets round the last two", "Magnesiumphosphat", "Formel: Mg 3 ( P O 4 ) 2");
    // The charge belongs to the bracketed group here, so it comes before the closing bracket and
    // is multiplied with it: twice -1 gives the ion's total of -2. The next row has its charge
    // after the multiplier, where it counts once for the whole ion.
    row("charge inside the bracket", "Oxalat-Ion", "Formel: ( C O O Ladung - ) 2");
    row("outer charge", "Dicalciumdiphosphat-Ion   (Quatsch)", "Formel: Ca 2 ( P O 4 ) 2 Ladung 2-");
    row("no leftmost constituent", "Ethan", "Formel: ( C H 3 ) 2");
}

void TestFormulaDisplay::formulaDescription()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    TrainerState state = StateWith(SlotNamed(name));
    QCOMPARE(FormulaDescription(ShowFormula(state)), description);
}

void TestFormulaDisplay::showFormulaCountsQuizFormulasInCheckingMode_data()
{
    QTest::addColumn<int>("compound");
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<int>("counted");
    QTest::newRow("quiz formula, checking-only") << 5 << true << 1;
    QTest::newRow("quiz formula, practice") << 5 << false << 0;
    // Slot 0 is not counted even in checking-only mode, so the mode alone does not decide.
    QTest::newRow("worked example") << 0 << true << 0;
}

void TestFormulaDisplay::showFormulaCountsQuizFormulasInCheckingMode()
{
    QFETCH(int, compound);
    QFETCH(bool, onlyCheck);
    QFETCH(int, counted);
    TrainerState state = StateWith(std::uint16_t(compound), onlyCheck);
    // Starting at 7 tells adding from assigning: a counted formula must give 8, any other must
    // leave 7.
    state.Counters.CheckedFormulas = 7;
    ShowFormula(state);
    QCOMPARE(int(state.Counters.CheckedFormulas), 7 + counted);
    QCOMPARE(state.Counters.CheckedOz, std::uint16_t(0));
}

void TestFormulaDisplay::drawStaysWithinTheLevel_data()
{
    QTest::addColumn<int>("maxLevelIndex");
    // The level limit is the index plus 2, so indexes 0 to 3 stand for highest levels 2 to 5.
    for (int index = 0; index <= 3; ++index)
        QTest::addRow("highest level %d", index + 2) << index;
}

void TestFormulaDisplay::drawStaysWithinTheLevel()
{
    QFETCH(int, maxLevelIndex);
    QRandomGenerator random(42u + quint32(maxLevelIndex));
    const TCompoundCatalogue catalogue;
    std::set<int> drawn;
    // The comparison of the drawn set with the qualifying rows needs enough draws to hit each row
    // at least once. A much larger table would need more than 5000.
    for (int i = 0; i < 5000; ++i) {
        const std::uint16_t index = DrawCompound(catalogue, std::uint16_t(maxLevelIndex), random);
        // Slot 0 must never be drawn, and CompoundCount itself is still a valid slot.
        QVERIFY(index >= 1 && index <= CompoundCount);
        QVERIFY(CompoundTable[index].Level <= maxLevelIndex + 2);
        drawn.insert(index);
    }
    // Every qualifying row turns up, the level-0 rows too.
    int qualifying = 0;
    for (std::uint16_t slot = 1; slot <= CompoundCount; ++slot)
        qualifying += CompoundTable[slot].Level <= maxLevelIndex + 2 ? 1 : 0;
    QCOMPARE(int(drawn.size()), qualifying);
    // These are fixed slot numbers, so reordering the table means updating them.
    for (int levelZero : {47, 60, 90, 101})
        QVERIFY(drawn.count(levelZero));
}

void TestFormulaDisplay::drawIsUniformOverQualifyingRows()
{
    // A small catalogue: slot 1 and 3 qualify at level 2, slot 2 (level 5) never does.
    std::array<TCompoundEntry, 4> rows{};
    // Slot 0 keeps its zeroed level, which would pass the level test, so the later check that
    // counts[0] is 0 proves the draw starts at slot 1.
    rows[1].Level = 2;
    rows[2].Level = 5;
    rows[3].Level = 0;
    TCompoundCatalogue catalogue;
    catalogue.Entries = rows.data();
    catalogue.Size = rows.size();
    // Count is the last slot that may be drawn, while Size also includes slot 0, hence 3 against
    // 4.
    catalogue.Count = 3;

    QRandomGenerator random(7);
    int counts[4] = {};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        ++counts[DrawCompound(catalogue, 0, random)];
    QCOMPARE(counts[0], 0);
    QCOMPARE(counts[2], 0);
    // With 20000 draws, slot 1 must come up 9001 to 10999 times. Passing a hit on slot 2 on to a
    // neighbour would give slot 1 about 6667 or 13333 and fail. Slot 3 needs no check, since it
    // holds all the remaining draws.
    QVERIFY(qAbs(counts[1] - draws / 2) < draws / 20);
}

void TestFormulaDisplay::newFormulaClearsFlags()
{
    TrainerState state = StateWith(0);
    // Both flags start as true, otherwise the checks below would pass even if NewFormula left them
    // alone.
    state.OzShown = true;
    state.AnswerChecked = true;
    state.Random.seed(1);
    NewFormula(state);
    QVERIFY(!state.OzShown);
    QVERIFY(!state.AnswerChecked);
    QVERIFY(state.CurrentCompound >= 1 && state.CurrentCompound <= CompoundCount);
    // By the rule of index plus 2, a limit of 4 belongs to level index 2.
    QVERIFY(CompoundTable[state.CurrentCompound].Level <= 4);
}

QTEST_APPLESS_MAIN(TestFormulaDisplay)
#include "tst_formuladisplay.moc"
