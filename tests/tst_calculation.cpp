// The calculation row and the answers shown in practice mode.
#include "TrainerFixture.h"
#include "trainer/Calculation.h"

#include <QtTest>

namespace {

// The row as it reads on screen: shown cells separated by blanks, hidden parts left out.
QString RowText(const TCalculationRow& row)
{
    QStringList parts;
    bool first = true;
    for (const TCalculationTerm& term : row.Terms) {
        if (!term.Shown)
            continue;
        if (!first)
            parts << QStringLiteral("+");
        parts << term.CountText << QStringLiteral("x") << term.OzText;
        first = false;
    }
    parts << QStringLiteral("=") << row.TotalText;
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestCalculation : public QObject
{
    Q_OBJECT

private slots:
    void practiceRows_data();
    void practiceRows();
    void everyCatalogueRowAddsUp();
    void checkingRowsAndMark_data();
    void checkingRowsAndMark();
    void untickedBuildsNothing();
    void inconsistentEntryIsReported();
    void negativeMultiplier();
    void spokenSentences_data();
    void spokenSentences();
    void correctOz_data();
    void correctOz();
};

void TestCalculation::practiceRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("total");

    QTest::newRow("Wasser") << "Wasser (Wasserstoffoxid)"
                            << "2 x +1 + 1 x -2 =  0" << 0;
    QTest::newRow("Eisen") << "Eisen"
                           << "1 x  0 =  0" << 0;
    QTest::newRow("Ammoniumsulfid") << "Ammoniumsulfid"
                                    << "2 x -3 + 8 x +1 + 1 x -2 =  0" << 0;
    QTest::newRow("Blei(II)-nitrat") << "Blei(II)-nitrat"
                                     << "1 x +2 + 2 x +5 + 6 x -2 =  0" << 0;
    QTest::newRow("Oxalat-Ion") << "Oxalat-Ion"
                                << "2 x +3 + 2 x -2 + 2 x -2 = -2" << -2;
    QTest::newRow("outer charge") << "Dicalciumdiphosphat-Ion   (Quatsch)"
                                  << "2 x +2 + 2 x +5 + 8 x -2 = -2" << -2;
    QTest::newRow("Aluminium-Ion") << "Aluminium-Ion"
                                   << "1 x +3 = +3" << 3;
}

void TestCalculation::practiceRows()
{
    QFETCH(QString, name);
    QFETCH(QString, row);
    QFETCH(int, total);

    for (bool roman : {false, true}) {
        TrainerState state = StateWith(SlotNamed(name), false, roman);
        // In practice mode the boxes play no part.
        const TCalculationRow built = ShowCalculation(state, true, AnswersOf({"??", "Quatsch", "+7"}));
        QVERIFY(built.Built);
        QCOMPARE(RowText(built), row);
        QCOMPARE(state.TotalCharge, total);
        QVERIFY(!built.MarkVisible);
        QVERIFY(built.MismatchMessage.isEmpty());
    }
}

void TestCalculation::everyCatalogueRowAddsUp()
{
    for (std::uint16_t slot = 0; slot <= CompoundCount; ++slot) {
        TrainerState state = StateWith(slot, false);
        const TCalculationRow row = ShowCalculation(state, true, AnswersOf({}));
        QVERIFY2(row.MismatchMessage.isEmpty(), qPrintable(row.MismatchMessage));
    }
}

void TestCalculation::checkingRowsAndMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("answers"); // left to right, see AnswersOf
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("mark");

    QTest::newRow("right answers") << "Blei(II)-nitrat" << QStringList{"+2", "+5", "-2"}
                                   << "1 x +2 + 2 x +5 + 6 x -2 =  0" << false;
    QTest::newRow("Roman answers, Arabic row")
        << "Blei(II)-nitrat" << QStringList{"+II", "+V", "-II"} << "1 x +2 + 2 x +5 + 6 x -2 =  0" << false;
    QTest::newRow("wrong sum") << "Blei(II)-nitrat" << QStringList{"+2", "+4", "-2"}
                               << "1 x +2 + 2 x +4 + 6 x -2 =  0" << true;
    QTest::newRow("no choice shows 0 and the mark") << "Eisen" << QStringList{"??"} << "1 x  0 =  0" << true;
    QTest::newRow("wrong but adding up: no mark")
        << "Wasser (Wasserstoffoxid)" << QStringList{" 0", " 0"} << "2 x  0 + 1 x  0 =  0" << false;
    QTest::newRow("nonsense reads as 0")
        << "Wasser (Wasserstoffoxid)" << QStringList{"xyz", "abc"} << "2 x  0 + 1 x  0 =  0" << false;
    QTest::newRow("one box missing") << "Kaliumpermanganat" << QStringList{"+1", "??", "-2"}
                                     << "1 x +1 + 1 x  0 + 4 x -2 =  0" << true;
}

void TestCalculation::checkingRowsAndMark()
{
    QFETCH(QString, name);
    QFETCH(QStringList, answers);
    QFETCH(QString, row);
    QFETCH(bool, mark);

    TrainerState state = StateWith(SlotNamed(name), true);
    const TCalculationRow built = ShowCalculation(state, true, AnswersOf(answers));
    QCOMPARE(RowText(built), row);
    QCOMPARE(built.MarkVisible, mark);
    QVERIFY(built.MismatchMessage.isEmpty());
}

void TestCalculation::untickedBuildsNothing()
{
    TrainerState state = StateWith(SlotNamed(QStringLiteral("Oxalat-Ion")), false);
    state.TotalCharge = 5;
    const TCalculationRow row = ShowCalculation(state, false, AnswersOf({}));
    QVERIFY(!row.Built);
    QVERIFY(!row.MarkVisible);
    QCOMPARE(state.TotalCharge, 5);
}

void TestCalculation::inconsistentEntryIsReported()
{
    // Water with a wrong stored answer for O: 2 x +1 + 1 x -1 = +1, but the charge is 0.
    TOneRowCatalogue catalogue(CompoundTable[1]);
    catalogue.Rows[1].Oz3 = -1;
    TrainerState state = StateWith(1, false);
    catalogue.InstallInto(state);

    const TCalculationRow row = ShowCalculation(state, true, AnswersOf({}));
    QCOMPARE(RowText(row), QStringLiteral("2 x +1 + 1 x -1 =  0"));
    QCOMPARE(row.MismatchMessage,
             QStringLiteral("Unstimmigkeit bei interner Prüfung der Summe der OZ = 1 und der "
                            "Ladung = 0 festgestellt!\r\rBitte unbedingt Daten prüfen!"));

    // A negative sum is written with its minus sign.
    catalogue.Rows[1].Oz2 = -2;
    QVERIFY(
        ShowCalculation(state, true, AnswersOf({})).MismatchMessage.contains(QLatin1String("OZ = -5 und")));

    // In checking-only mode the same entry only decides the mark.
    state.Settings.OnlyCheck = 1;
    QVERIFY(ShowCalculation(state, true, AnswersOf({"-2", "-1"})).MismatchMessage.isEmpty());
}

void TestCalculation::negativeMultiplier()
{
    TOneRowCatalogue catalogue(CompoundTable[11]);
    catalogue.Rows[1].Multiplier2 = -2;
    catalogue.Rows[1].OuterCharge = -1;
    TrainerState state = StateWith(1, false);
    catalogue.InstallInto(state);
    state.TotalCharge = 3;

    const TCalculationRow row = ShowCalculation(state, true, AnswersOf({}));
    QVERIFY(row.Built);
    QCOMPARE(RowText(row), QStringLiteral("= -1"));
    QCOMPARE(state.TotalCharge, 0);
    QVERIFY(row.MismatchMessage.isEmpty());
    QVERIFY(!row.MarkVisible);
    QCOMPARE(CalculationSentence(row), QStringLiteral("Rechnung: Ladung -1"));
}

void TestCalculation::correctOz_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<QStringList>("answers"); // left to right, see AnswersOf

    QTest::newRow("KMnO4 Arabic") << "Kaliumpermanganat" << false << QStringList{"+1", "+7", "-2"};
    QTest::newRow("KMnO4 Roman") << "Kaliumpermanganat" << true << QStringList{"+I", "+VII", "-II"};
    QTest::newRow("hidden boxes get zero") << "Eisen(III)-Ion" << false << QStringList{" 0", " 0", "+3"};
}

void TestCalculation::correctOz()
{
    QFETCH(QString, name);
    QFETCH(bool, roman);
    QFETCH(QStringList, answers);

    TrainerState state = StateWith(SlotNamed(name), false, roman);
    const auto shown = ShowCorrectOz(state);
    QVERIFY(shown.has_value());
    QCOMPARE(QStringList(shown->begin(), shown->end()), answers);

    state.Settings.OnlyCheck = 1;
    QVERIFY(!ShowCorrectOz(state).has_value());
}

void TestCalculation::spokenSentences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<QStringList>("answers"); // the learner's, left to right
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<QString>("shown"); // what "OZ anzeigen" says

    QTest::newRow("water") << "Wasser (Wasserstoffoxid)" << false << false << QStringList()
                           << "Rechnung: 2 · (+1) + 1 · (-2) = 0"
                           << "Oxidationszahlen: H +1, O -2";
    QTest::newRow("ion of one element, charge after the =")
        << "Eisen(III)-Ion" << false << false << QStringList() << "Rechnung: 1 · (+3) = +3"
        << "Oxidationszahlen: Fe +3";
    QTest::newRow("element: zero without its blank")
        << "Eisen" << false << false << QStringList() << "Rechnung: 1 · (0) = 0"
        << "Oxidationszahlen: Fe 0";
    QTest::newRow("Roman answers, Arabic calculation")
        << "Kaliumpermanganat" << false << true << QStringList()
        << "Rechnung: 1 · (+1) + 1 · (+7) + 4 · (-2) = 0"
        << "Oxidationszahlen: K +I, Mn +VII, O -II";
    QTest::newRow("checking, sum does not add up")
        << "Blei(II)-nitrat" << true << false << QStringList{"+2", "+4", "-2"}
        << "Rechnung: 1 · (+2) + 2 · (+4) + 6 · (-2) = 0, das geht nicht auf" << QString();
    QTest::newRow("checking, adds up") << "Blei(II)-nitrat" << true << false << QStringList{"+2", "+5", "-2"}
                                       << "Rechnung: 1 · (+2) + 2 · (+5) + 6 · (-2) = 0" << QString();
}

void TestCalculation::spokenSentences()
{
    QFETCH(QString, name);
    QFETCH(bool, onlyCheck);
    QFETCH(bool, roman);
    QFETCH(QStringList, answers);
    QFETCH(QString, calculation);
    QFETCH(QString, shown);

    TrainerState state = StateWith(SlotNamed(name), onlyCheck, roman);
    QCOMPARE(CalculationSentence(ShowCalculation(state, true, AnswersOf(answers))), calculation);
    QCOMPARE(ShownAnswersSentence(state, ShowCorrectOz(state)), shown);
    QCOMPARE(CalculationSentence(ShowCalculation(state, false, AnswersOf(answers))), QString());
}

QTEST_APPLESS_MAIN(TestCalculation)
#include "tst_calculation.moc"
