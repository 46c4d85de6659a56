// Every text of every window stays inside its control and every control inside its container's frame, in the
// fonts the program really uses (the application font is set by the real start-up).
#include "Startup.h"
#include "TopLevel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

namespace {

QString Where(const QWidget* control, const QRect& geometry, const QRect& inside)
{
    return QStringLiteral("%1 at %2,%3 %4x%5 outside %6,%7 %8x%9")
        .arg(control->objectName())
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(inside.x())
        .arg(inside.y())
        .arg(inside.width())
        .arg(inside.height());
}

// The room a button's style leaves for its text.
QRect TextRoom(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

// Shows a window and waits until it is on the screen. In a browser the page draws a window only while the
// program lets the browser run, which a nested event loop does and QTest's own wait does not.
bool ShowAndWaitForExposed(QWidget* window)
{
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!window->windowHandle()->isExposed() && waited.elapsed() < 5000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return window->windowHandle()->isExposed();
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsStayInsideTheirFrames_data();
    void textsStayInsideTheirFrames();
    void answerRowsAre16PxHigh();
};

void TestLayout::initTestCase()
{
    StartApplication();
}

void TestLayout::cleanupTestCase()
{
#ifdef Q_OS_WASM
    // A page's event loop never ends; the browser drops the windows with the page.
    return;
#endif
    // The program's windows go when its event loop ends, as at the end of a real run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!TopLevel(QStringLiteral("MainForm")));
}

void TestLayout::textsStayInsideTheirFrames_data()
{
    QTest::addColumn<QString>("window");
    for (const char* window : {"MainForm", "AboutBox", "ProgEinstForm", "PasswordDlg"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestLayout::textsStayInsideTheirFrames()
{
    QFETCH(QString, window);
    QWidget* shown = TopLevel(window);
    QVERIFY(shown);
    QVERIFY(ShowAndWaitForExposed(shown));

    int labels = 0;
    for (QLabel* label : shown->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        ++labels;
        // A frame line is drawn outside the contents; a text on its last free pixel already touches it.
        const QRect inside = label->parentWidget()->contentsRect().adjusted(1, 1, -1, -1);
        QVERIFY2(inside.contains(label->geometry()), qPrintable(Where(label, label->geometry(), inside)));
        const QSize needed = label->sizeHint();
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(label->objectName() + QStringLiteral(" cuts its text")));
    }
    QVERIFY(labels > 0 || window == QLatin1String("ProgEinstForm"));

    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(shown))
            continue;
        const QRect inside = button->parentWidget()->contentsRect();
        QVERIFY2(inside.contains(button->geometry()), qPrintable(Where(button, button->geometry(), inside)));
        const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
        QVERIFY2(needed <= TextRoom(button).width(),
                 qPrintable(button->objectName() + QStringLiteral(" cuts ") + button->text()));
    }
    shown->hide();
}

void TestLayout::answerRowsAre16PxHigh()
{
    // In the program's font the style's own rows would be a pixel lower.
    QWidget* window = TopLevel(QStringLiteral("MainForm"));
    QVERIFY(window);
    QVERIFY(ShowAndWaitForExposed(window));
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
        auto* box = window->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY2(box, name);
        box->showPopup();
        for (int row : {0, 15})
            QCOMPARE(box->view()->visualRect(box->model()->index(row, 0)).height(), 16);
        box->hidePopup();
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
