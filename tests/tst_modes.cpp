// What the two modes make of the main window, and how the settings' flags are read.
#include "trainer/Modes.h"

#include <QtTest>

Q_DECLARE_METATYPE(TNextButton)

class TestModes : public QObject
{
    Q_OBJECT

private slots:
    void flagsAreSetOnlyAtOne_data();
    void flagsAreSetOnlyAtOne();
    void mainWindowByMode_data();
    void mainWindowByMode();
};

void TestModes::flagsAreSetOnlyAtOne_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("set");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("65535") << 65535 << false;
}

void TestModes::flagsAreSetOnlyAtOne()
{
    QFETCH(int, value);
    QFETCH(bool, set);
    TTrainerSettings settings;
    settings.OnlyCheck = static_cast<std::uint16_t>(value);
    QCOMPARE(CheckingOnly(settings), set);
    QVERIFY(!RomanNotation(settings));
    settings = {};
    settings.RomanNumerals = static_cast<std::uint16_t>(value);
    QCOMPARE(RomanNotation(settings), set);
    QVERIFY(!CheckingOnly(settings));
}

void TestModes::mainWindowByMode_data()
{
    QTest::addColumn<int>("onlyCheck");
    QTest::addColumn<bool>("hintsAndStatistics");
    QTest::addColumn<bool>("showAnswers");
    QTest::addColumn<TNextButton>("next");
    QTest::addColumn<bool>("tickShowsRow");

    QTest::newRow("checking-only") << 1 << true << false << TNextButton::CheckAnswers << false;
    QTest::newRow("practice") << 0 << false << true << TNextButton::ShowAnswers << true;
    QTest::newRow("any other value is practice") << 2 << false << true << TNextButton::ShowAnswers << true;
}

void TestModes::mainWindowByMode()
{
    QFETCH(int, onlyCheck);
    QFETCH(bool, hintsAndStatistics);
    QFETCH(bool, showAnswers);
    QFETCH(TNextButton, next);
    QFETCH(bool, tickShowsRow);

    TTrainerSettings settings;
    SetDefaultSettings(settings);
    settings.OnlyCheck = static_cast<std::uint16_t>(onlyCheck);
    const TModeControls controls = ModeControls(settings);
    QCOMPARE(controls.HintsAndStatisticsShown, hintsAndStatistics);
    QCOMPARE(controls.ShowAnswersEnabled, showAnswers);
    QCOMPARE(ButtonAfterNewFormula(settings), next);
    QCOMPARE(TickShowsCalculation(settings, true), tickShowsRow);
    // Taking the tick away never shows the row, in either mode.
    QVERIFY(!TickShowsCalculation(settings, false));
}

QTEST_APPLESS_MAIN(TestModes)
#include "tst_modes.moc"
