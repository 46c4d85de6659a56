// The toolkit's German texts that the program carries itself must read exactly as Qt's German catalogue has
// them, wherever the windows show one: context menus of text fields, the hint list and scroll bars, key names
// in shortcut hints, the message box button, and the actions a screen reader offers. Each place is read once
// with the program's own texts and once with the catalogue put in front of them.
#include "Startup.h"
#include "TopLevel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

// Reads the texts of one place in the windows.
using TReadTexts = std::function<QStringList()>;
Q_DECLARE_METATYPE(TReadTexts)

namespace {

QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// The texts of the menu that a right click on `scrollBar` opens; the menu runs its own event loop.
QStringList ScrollBarMenu(QScrollBar* scrollBar)
{
    QStringList texts;
    QTimer::singleShot(0, scrollBar, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            texts = ActionTexts(*menu);
            menu->close();
        }
    });
    const QPoint middle = scrollBar->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, scrollBar->mapToGlobal(middle));
    QApplication::sendEvent(scrollBar, &event);
    return texts;
}

// What a screen reader reads of the actions of `widget`: each action's name and description.
QStringList AccessibleActions(QWidget* widget)
{
    QStringList texts;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions)
        return texts;
    for (const QString& action : actions->actionNames())
        texts << actions->localizedActionName(action) << actions->localizedActionDescription(action);
    return texts;
}

} // namespace

class TestToolkitTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsReadAsQtsCatalogue_data();
    void textsReadAsQtsCatalogue();
    void otherTextsAreLeftAlone();

private:
    QTranslator m_catalogue;
    bool m_catalogueLoaded = false;
};

void TestToolkitTexts::initTestCase()
{
    StartApplication();
    m_catalogueLoaded =
        m_catalogue.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void TestToolkitTexts::cleanupTestCase()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TestToolkitTexts::textsReadAsQtsCatalogue_data()
{
    if (!m_catalogueLoaded)
        QSKIP("Qt's German catalogue (qt6-translations-l10n) is not installed");
    QTest::addColumn<TReadTexts>("read");

    for (const char* window : {"MainForm", "AboutBox", "ProgEinstForm", "PasswordDlg"}) {
        for (QWidget* control : TopLevel(QString::fromLatin1(window))->findChildren<QWidget*>()) {
            const QByteArray name = QByteArray(window) + ' ' + control->objectName().toLatin1();
            if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (auto* field = qobject_cast<QLineEdit*>(control)) {
                QTest::newRow("context menu " + name) << TReadTexts([field] {
                    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
                    return ActionTexts(*menu);
                });
            }
            if (auto* list = qobject_cast<QPlainTextEdit*>(control)) {
                QTest::newRow("context menu " + name) << TReadTexts([list] {
                    const std::unique_ptr<QMenu> menu(list->createStandardContextMenu());
                    return ActionTexts(*menu);
                });
                QTest::newRow("scroll bar menu " + name)
                    << TReadTexts([list] { return ScrollBarMenu(list->verticalScrollBar()); });
            }
            if (auto* box = qobject_cast<QComboBox*>(control)) {
                QTest::newRow("list scroll bar menu " + name)
                    << TReadTexts([box] { return ScrollBarMenu(box->view()->verticalScrollBar()); });
            }
            if (!AccessibleActions(control).isEmpty()) {
                QTest::newRow("screen reader actions " + name)
                    << TReadTexts([control] { return AccessibleActions(control); });
            }
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                QTest::newRow("tooltip " + name)
                    << TReadTexts([button] { return QStringList{button->toolTip()}; });
            }
        }
    }
    QTest::newRow("message box button") << TReadTexts([] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QStringLiteral("Text"),
                        QMessageBox::Ok);
        return QStringList{box.button(QMessageBox::Ok)->text()};
    });
    QTest::newRow("key names") << TReadTexts([] {
        QStringList names;
        for (const char* keys : {"Ctrl+Shift+Z", "Ctrl+Y", "Alt+N", "Del", "Backspace", "Ins", "Space"})
            names << QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
        return names;
    });
    QTest::newRow("layout direction") << TReadTexts(
        [] { return QStringList{QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION")}; });
}

void TestToolkitTexts::textsReadAsQtsCatalogue()
{
    QFETCH(TReadTexts, read);

    const QStringList own = read();
    QCoreApplication::installTranslator(&m_catalogue);
    const QStringList catalogue = read();
    QCoreApplication::removeTranslator(&m_catalogue);

    QVERIFY(!own.isEmpty());
    QCOMPARE(own, catalogue);
}

void TestToolkitTexts::otherTextsAreLeftAlone()
{
    // Texts the table does not hold stay as they are, the program's own German ones above all.
    QCOMPARE(QCoreApplication::translate("TMainForm", "neue Formel"), QStringLiteral("neue Formel"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "no such text"), QStringLiteral("no such text"));
    QCOMPARE(QCoreApplication::translate(nullptr, "&Undo"), QStringLiteral("&Undo"));
}

QTEST_MAIN(TestToolkitTexts)
#include "tst_toolkittexts.moc"
