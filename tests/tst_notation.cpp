// Writing and reading oxidation numbers in Arabic and Roman notation.
#include "trainer/Notation.h"

#include <QtTest>

#include <limits>

namespace {

TTrainerSettings Notation(bool roman)
{
    TTrainerSettings settings;
    settings.RomanNumerals = roman ? 1 : 0;
    return settings;
}

} // namespace

class TestNotation : public QObject
{
    Q_OBJECT

private slots:
    void choiceLists();
    void formatOz_data();
    void formatOz();
    void parseOz_data();
    void parseOz();
    void parseNeverLeavesTheRange();
    void roundTripOfEveryChoice_data();
    void roundTripOfEveryChoice();
};

void TestNotation::choiceLists()
{
    QCOMPARE(FillOzChoiceList(Notation(false)),
             (QStringList{"??", "+7", "+6", "+5", "+4", "+3", "+2", "+1", " 0", "-1", "-2", "-3", "-4", "-5",
                          "-6", "-7"}));
    QCOMPARE(FillOzChoiceList(Notation(true)),
             (QStringList{"??", "+VII", "+VI", "+V", "+IV", "+III", "+II", "+I", " 0", "-I", "-II", "-III",
                          "-IV", "-V", "-VI", "-VII"}));
    // Only the value 1 switches to Roman.
    TTrainerSettings odd;
    odd.RomanNumerals = 2;
    QCOMPARE(FillOzChoiceList(odd).at(1), QStringLiteral("+7"));
}

void TestNotation::formatOz_data()
{
    QTest::addColumn<int>("oz");
    QTest::addColumn<QString>("arabic");
    QTest::addColumn<QString>("roman");

    QTest::newRow("zero has a leading blank") << 0 << " 0"
                                              << " 0";
    QTest::newRow("+1") << 1 << "+1"
                        << "+I";
    QTest::newRow("+4") << 4 << "+4"
                        << "+IV";
    QTest::newRow("+7") << 7 << "+7"
                        << "+VII";
    QTest::newRow("-1") << -1 << "-1"
                        << "-I";
    QTest::newRow("-7") << -7 << "-7"
                        << "-VII";
    QTest::newRow("+8 has no Roman entry") << 8 << "+8"
                                           << "??";
    QTest::newRow("-12") << -12 << "-12"
                         << "??";
    QTest::newRow("largest") << std::numeric_limits<int>::max() << "+2147483647"
                             << "??";
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << "-2147483648"
                              << "??";
}

void TestNotation::formatOz()
{
    QFETCH(int, oz);
    QFETCH(QString, arabic);
    QFETCH(QString, roman);
    QCOMPARE(FormatOzArabic(oz), arabic);
    QCOMPARE(FormatOz(oz, Notation(false)), arabic);
    QCOMPARE(FormatOz(oz, Notation(true)), roman);
}

void TestNotation::parseOz_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("oz");

    QTest::newRow("+VII") << "+VII" << 7;
    QTest::newRow("+IV") << "+IV" << 4;
    QTest::newRow("-III") << "-III" << -3;
    QTest::newRow("-VII") << "-VII" << -7;
    QTest::newRow("+7") << "+7" << 7;
    QTest::newRow("-3") << "-3" << -3;
    QTest::newRow("choice-list zero") << " 0" << 0;
    QTest::newRow("bare zero") << "0" << 0;
    QTest::newRow("no choice") << "??" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no sign") << "7" << 0;
    QTest::newRow("out of range") << "+8" << 0;
    QTest::newRow("lower-case Roman") << "+vii" << 0;
    QTest::newRow("blank before") << " +7" << 0;
    QTest::newRow("blank after") << "+7 " << 0;
    QTest::newRow("zero with two blanks") << "  0" << 0;
    QTest::newRow("Roman without sign") << "IV" << 0;
    QTest::newRow("unicode minus") << QString::fromUtf8("\u22122") << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("+\uFF17") << 0;
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F600") << 0;
    QTest::newRow("long text") << QString(10000, QLatin1Char('+')) << 0;
    QTest::newRow("prefix of a longer entry") << "+VIII" << 0;
    QTest::newRow("newline after") << "+2\n" << 0;
}

void TestNotation::parseOz()
{
    QFETCH(QString, text);
    QFETCH(int, oz);
    QCOMPARE(ParseOz(text), oz);
}

void TestNotation::parseNeverLeavesTheRange()
{
    for (int value = -100; value <= 100; ++value) {
        for (const QString& text : {QString::number(value), FormatOzArabic(value)}) {
            const int parsed = ParseOz(text);
            QVERIFY2(parsed >= -7 && parsed <= 7, qPrintable(text));
        }
    }
}

void TestNotation::roundTripOfEveryChoice_data()
{
    QTest::addColumn<bool>("fromRoman");
    QTest::addColumn<bool>("toRoman");
    QTest::newRow("Arabic to Arabic") << false << false;
    QTest::newRow("Arabic to Roman") << false << true;
    QTest::newRow("Roman to Arabic") << true << false;
    QTest::newRow("Roman to Roman") << true << true;
}

void TestNotation::roundTripOfEveryChoice()
{
    QFETCH(bool, fromRoman);
    QFETCH(bool, toRoman);
    const QStringList from = FillOzChoiceList(Notation(fromRoman));
    const QStringList to = FillOzChoiceList(Notation(toRoman));
    // Every number entry comes back as the same entry of the other list, each box on its own; "??" comes back
    // as " 0".
    for (int entry = 1; entry < OzChoiceCount; ++entry) {
        const int mirrored = OzChoiceCount - entry;
        const TAnswers converted =
            ConvertAnswers({from.at(entry), from.at(0), from.at(mirrored)}, Notation(toRoman));
        QCOMPARE(converted[0], to.at(entry));
        QCOMPARE(converted[1], QStringLiteral(" 0"));
        QCOMPARE(converted[2], to.at(mirrored));
    }
}

QTEST_APPLESS_MAIN(TestNotation)
#include "tst_notation.moc"
