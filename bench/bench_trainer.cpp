// Timings of start-up and of the handlers a learner triggers most; run by hand, never as a test.
#include "SDIMAIN.h"
#include "Startup.h"
#include "trainer/Hints.h"

#include <QPushButton>
#include <QtTest>

class BenchTrainer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetVerdictPauseMs(0); }

    // The four windows created and the main window shown with the worked example.
    void startUp()
    {
        QBENCHMARK
        {
            auto windows = CreateApplicationWindows();
            windows->MainForm->show();
            QCoreApplication::processEvents();
        }
    }

    // A click on one button of the shown main window, repeated.
    void clicks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("neue Formel") << QStringLiteral("Button2");
        QTest::newRow("OZ prüfen") << QStringLiteral("Button1");
    }

    void clicks()
    {
        QFETCH(QString, button);
        auto windows = CreateApplicationWindows();
        windows->MainForm->show();
        // Painting is part of a click's cost; a window that is not exposed yet paints nothing.
        QVERIFY(QTest::qWaitForWindowExposed(windows->MainForm.get()));
        auto* control = windows->MainForm->findChild<QPushButton*>(button);
        QBENCHMARK
        {
            control->click();
        }
    }

    void hintsForTheWholeCatalogue()
    {
        TrainerState state;
        SetDefaultSettings(state.Settings);
        QBENCHMARK
        {
            for (std::uint16_t slot = 1; slot <= CompoundCount; ++slot) {
                state.CurrentCompound = slot;
                BuildHints(state);
            }
        }
    }
};

QTEST_MAIN(BenchTrainer)
#include "bench_trainer.moc"
