// Judging answers, counting checks and the verdict lines.
#include "TrainerFixture.h"
#include "trainer/Checking.h"
#include "trainer/FormulaDisplay.h"
#include "trainer/Notation.h"

#include <QtTest>

namespace {

QList<int> CountersOf(const TrainerState& state)
{
    const TStatisticsCounters& c = state.Counters;
    return {c.CheckedFormulas, c.CheckedOz, c.RightFormulas, c.RightOz, c.WrongFormulas, c.WrongOz};
}

} // namespace

class TestChecking : public QObject
{
    Q_OBJECT

private slots:
    void judging_data();
    void judging();
    void countingAcrossASession_data();
    void countingAcrossASession();
    void reportLines_data();
    void reportLines();
    void statistics();
    void reminderAfterShownAnswers_data();
    void reminderAfterShownAnswers();
};

void TestChecking::judging_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("answers"); // left to right, see AnswersOf
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("wrong");

    QTest::newRow("KMnO4 right") << "Kaliumpermanganat" << QStringList{"+1", "+7", "-2"} << 0 << 0;
    QTest::newRow("KMnO4 Roman answers count too")
        << "Kaliumpermanganat" << QStringList{"+I", "+VII", "-II"} << 0 << 0;
    QTest::newRow("KMnO4 two wrong") << "Kaliumpermanganat" << QStringList{"+2", "+6", "-2"} << 6 << 2;
    QTest::newRow("KMnO4 all wrong") << "Kaliumpermanganat" << QStringList{"??", "??", "??"} << 7 << 3;
    QTest::newRow("element: zero is right") << "Eisen" << QStringList{" 0"} << 0 << 0;
    QTest::newRow("element: bare zero is right") << "Eisen" << QStringList{"0"} << 0 << 0;
    QTest::newRow("element: no choice is wrong") << "Eisen" << QStringList{"??"} << 1 << 1;
    QTest::newRow("element: typed nonsense reads as 0") << "Eisen" << QStringList{"Quatsch"} << 0 << 0;
    QTest::newRow("element: empty box reads as 0") << "Eisen" << QStringList{""} << 0 << 0;
    QTest::newRow("element: hidden boxes are not judged")
        << "Eisen" << QStringList{"-3", "+5", " 0"} << 0 << 0;
    QTest::newRow("water: one wrong") << "Wasser (Wasserstoffoxid)" << QStringList{"+2", "-2"} << 2 << 1;
    QTest::newRow("Fe3+ lower-case Roman is 0") << "Eisen(III)-Ion" << QStringList{"+iii"} << 1 << 1;
    QTest::newRow("Fe3+ long text") << "Eisen(III)-Ion" << QStringList{QString(5000, QLatin1Char('3'))} << 1
                                    << 1;
    QTest::newRow("Fe3+ emoji") << "Eisen(III)-Ion" << QStringList{QString::fromUtf8("\U0001F9EA")} << 1 << 1;
    QTest::newRow("Fe3+ blank around") << "Eisen(III)-Ion" << QStringList{" +3 "} << 1 << 1;
}

void TestChecking::judging()
{
    QFETCH(QString, name);
    QFETCH(QStringList, answers);
    QFETCH(int, mask);
    QFETCH(int, wrong);

    TrainerState state = StateWith(SlotNamed(name));
    state.OzShown = true;
    const TCheckResult result = CheckAnswers(state, AnswersOf(answers));
    QCOMPARE(int(result.Mask), mask);
    QCOMPARE(int(state.WrongOzCount), wrong);
    QCOMPARE(result.Verdict(), mask == 0 ? QStringLiteral("richtig") : QStringLiteral("falsch"));
    QVERIFY(!state.OzShown);
    QVERIFY(state.AnswerChecked);

    const int judged = 1 + (state.Current().Count2 > 0 ? 1 : 0) + (state.Current().Count1 > 0 ? 1 : 0);
    QCOMPARE(CountersOf(state),
             (QList<int>{0, judged, mask == 0 ? 1 : 0, judged - wrong, mask == 0 ? 0 : 1, wrong}));
}

// A session is a list of steps; after each step the six counters are compared. Steps:
//   "check a,b,c"  check these answers (left to right, see AnswersOf)
//   "change"       the learner changes a box (and may change it back)
//   "practice" / "checking"  switch the mode and apply the settings
void TestChecking::countingAcrossASession_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QList<int>>>(
        "counters"); // checked F, checked OZ, right F, right OZ, wrong F, wrong OZ

    const QStringList right = {"check +1,+7,-2"};
    QTest::newRow("first check counts")
        << "Kaliumpermanganat" << right << QList<QList<int>>{{0, 3, 1, 3, 0, 0}};
    QTest::newRow("repeated check does not count")
        << "Kaliumpermanganat" << QStringList{"check +1,+7,-2", "check +1,+7,-2"}
        << QList<QList<int>>{{0, 3, 1, 3, 0, 0}, {0, 3, 1, 3, 0, 0}};
    QTest::newRow("a change, even back to the same, counts again")
        << "Kaliumpermanganat" << QStringList{"check +1,+7,-2", "change", "check +1,+7,-2"}
        << QList<QList<int>>{{0, 3, 1, 3, 0, 0}, {0, 3, 1, 3, 0, 0}, {0, 6, 2, 6, 0, 0}};
    QTest::newRow("wrong then corrected")
        << "Kaliumpermanganat" << QStringList{"check +2,+6,-2", "change", "check +1,+7,-2"}
        << QList<QList<int>>{{0, 3, 0, 1, 1, 2}, {0, 3, 0, 1, 1, 2}, {0, 6, 1, 4, 1, 2}};
    QTest::newRow("worked example never counts")
        << "Kaliumpermanganat      (Beispiel)" << QStringList{"check +1,+7,-2", "change", "check +1,+7,??"}
        << QList<QList<int>>{{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    QTest::newRow("practice mode counts right and wrong, not checked OZ")
        << "Kaliumpermanganat" << QStringList{"practice", "check +1,+6,-2", "change", "check +1,+7,-2"}
        << QList<QList<int>>{{0, 0, 0, 0, 0, 0}, {0, 0, 0, 2, 1, 1}, {0, 0, 0, 2, 1, 1}, {0, 0, 1, 5, 1, 1}};
    QTest::newRow("back to checking-only keeps what practice added")
        << "Eisen" << QStringList{"practice", "check 0", "checking", "change", "check ??"}
        << QList<QList<int>>{{0, 0, 0, 0, 0, 0},
                             {0, 0, 1, 1, 0, 0},
                             {0, 0, 1, 1, 0, 0},
                             {0, 0, 1, 1, 0, 0},
                             {0, 1, 1, 1, 1, 1}};
    QTest::newRow("applying practice again clears again")
        << "Eisen" << QStringList{"practice", "check 0", "practice"}
        << QList<QList<int>>{{0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}};
}

void TestChecking::countingAcrossASession()
{
    QFETCH(QString, name);
    QFETCH(QStringList, steps);
    QFETCH(QList<QList<int>>, counters);
    QCOMPARE(steps.size(), counters.size());

    TrainerState state = StateWith(SlotNamed(name));
    state.HelpRequests = 9;
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step.startsWith(QLatin1String("check "))) {
            CheckAnswers(state, AnswersOf(step.mid(6).split(QLatin1Char(','))));
        } else if (step == QLatin1String("change")) {
            AnswerChanged(state);
        } else {
            state.Settings.OnlyCheck = step == QLatin1String("checking") ? 1 : 0;
            ApplySettingsToCounters(state);
        }
        QVERIFY2(CountersOf(state) == counters.at(i), qPrintable(QStringLiteral("after step %1").arg(i + 1)));
    }
    QCOMPARE(state.HelpRequests, std::uint16_t(9));
}

void TestChecking::reportLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("line");

    QTest::newRow("quiz, several, right") << "Kaliumpermanganat" << QStringList{"+1", "+7", "-2"}
                                          << "Die Oxidationszahlen wurden RICHTIG ermittelt!";
    QTest::newRow("quiz, one, right")
        << "Eisen" << QStringList{" 0"} << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("example, right") << "Kaliumpermanganat      (Beispiel)" << QStringList{"+1", "+7", "-2"}
                                    << "Die Oxidationszahlen sind RICHTIG!";
    QTest::newRow("one, wrong") << "Eisen" << QStringList{"??"} << "Die Oxidationszahl ist fehlerhaft!";
    QTest::newRow("ion of one element, wrong")
        << "Chlorid-Ion" << QStringList{"-2"} << "Die Oxidationszahl ist fehlerhaft!";
    QTest::newRow("two, one wrong") << "Wasser (Wasserstoffoxid)" << QStringList{"-1", "-2"}
                                    << "Eine Oxidationszahl ist fehlerhaft!";
    QTest::newRow("three, two wrong")
        << "Kaliumpermanganat" << QStringList{"??", "+5", "-2"} << "Zwei Oxidationszahlen sind fehlerhaft!";
    QTest::newRow("three, three wrong")
        << "Kaliumpermanganat" << QStringList{"??", "+5", "+1"} << "Drei Oxidationszahlen sind fehlerhaft!";
    QTest::newRow("example, wrong") << "Kaliumpermanganat      (Beispiel)" << QStringList{"??", "+7", "-2"}
                                    << "Eine Oxidationszahl ist fehlerhaft!";
}

void TestChecking::reportLines()
{
    QFETCH(QString, name);
    QFETCH(QStringList, answers);
    QFETCH(QString, line);

    TrainerState state = StateWith(SlotNamed(name));
    const TCheckResult result = CheckAnswers(state, AnswersOf(answers));
    QCOMPARE(ReportCheckResult(state, result.Mask), line);
}

void TestChecking::statistics()
{
    TrainerState state = StateWith(3);
    state.Counters = {1, 2, 3, 4, 5, 6};
    state.HelpRequests = 65535;
    const auto texts = ShowStatistics(state);
    QVERIFY(texts.has_value());
    // Edit2..Edit8: checked F, checked OZ, right F, right OZ, wrong F, wrong OZ, help requests.
    QCOMPARE(QStringList(texts->begin(), texts->end()), (QStringList{"1", "2", "5", "6", "3", "4", "65535"}));

    state.Settings.OnlyCheck = 0;
    QVERIFY(!ShowStatistics(state).has_value());
}

// Steps of a session: "show" ("OZ anzeigen"), "check", "change" (the learner changes a box), "new" ("neue
// Formel") and "start" (the main window's creation). After each step: does the next check remind?
void TestChecking::reminderAfterShownAnswers_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("reminds");

    QTest::newRow("nothing shown") << QStringList{"check", "change"} << QList<bool>{false, false};
    QTest::newRow("shown, then checked once")
        << QStringList{"show", "check", "check"} << QList<bool>{true, false, false};
    QTest::newRow("a changed answer still reminds")
        << QStringList{"show", "change", "check"} << QList<bool>{true, true, false};
    QTest::newRow("a new formula forgets") << QStringList{"show", "new"} << QList<bool>{true, false};
    QTest::newRow("shown again after a check")
        << QStringList{"show", "check", "show"} << QList<bool>{true, false, true};
    QTest::newRow("a new start forgets") << QStringList{"show", "start"} << QList<bool>{true, false};
}

void TestChecking::reminderAfterShownAnswers()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, reminds);
    QCOMPARE(steps.size(), reminds.size());

    TrainerState state = StateWith(SlotNamed(QStringLiteral("Kaliumpermanganat")), false);
    QVERIFY(!ReminderBeforeCheck(state));
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step == QLatin1String("show"))
            MarkOzShown(state);
        else if (step == QLatin1String("check"))
            CheckAnswers(state, AnswersOf({"+1", "+7", "-2"}));
        else if (step == QLatin1String("change"))
            AnswerChanged(state);
        else if (step == QLatin1String("new"))
            NewFormula(state);
        else
            ResetForStart(state);
        const std::optional<QString> reminder = ReminderBeforeCheck(state);
        QVERIFY2(reminder.has_value() == reminds.at(i),
                 qPrintable(QStringLiteral("after step %1").arg(i + 1)));
        if (reminder) {
            QCOMPARE(*reminder,
                     QStringLiteral("Was soll denn das???\r\rDie Oxidationszahlen wurden doch gerade "
                                    "vom Programm angezeigt!"));
        }
    }
}

QTEST_APPLESS_MAIN(TestChecking)
#include "tst_checking.moc"
