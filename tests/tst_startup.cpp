// The program's own start-up, as main() runs it: title, translations, the four windows and the end of the
// run.
#include "Startup.h"
#include "TopLevel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Reads the texts of one place in the windows.
using TReadTexts = std::function<QStringList()>;
Q_DECLARE_METATYPE(TReadTexts)

namespace {

// The menu's entries without the shortcut that follows a tab.
QStringList EntryTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

QStringList ContextMenu(QWidget* window, const char* name)
{
    QWidget* control = window->findChild<QWidget*>(QLatin1String(name));
    std::unique_ptr<QMenu> menu;
    if (auto* field = qobject_cast<QLineEdit*>(control))
        menu.reset(field->createStandardContextMenu());
    else if (auto* list = qobject_cast<QPlainTextEdit*>(control))
        menu.reset(list->createStandardContextMenu());
    return menu ? EntryTexts(*menu) : QStringList{QStringLiteral("no text control ") + QLatin1String(name)};
}

// The entries of the menu that a right click on `scrollBar` opens; the menu runs its own event loop.
QStringList ScrollBarMenu(QScrollBar* scrollBar)
{
    QStringList texts;
    QTimer::singleShot(0, scrollBar, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            texts = EntryTexts(*menu);
            menu->close();
        }
    });
    const QPoint middle = scrollBar->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, scrollBar->mapToGlobal(middle));
    QApplication::sendEvent(scrollBar, &event);
    return texts;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsCreatedOnce();
    void toolkitTextsAreGerman_data();
    void toolkitTextsAreGerman();
    void applicationFont();
    void fontFamilyChoice_data();
    void fontFamilyChoice();
    void noSvgIconEngine();
    void iconSizes_data();
    void iconSizes();
    void disabledIconIsDrawnAsDisabled();
    void exitEndsTheRun();
};

void TestStartup::initTestCase()
{
    SetVerdictPauseMs(0);
    StartApplication();
}

void TestStartup::windowsCreatedOnce()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tavessa"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.tavessa.Tavessa"));
    QWidget* main = TopLevel(QStringLiteral("MainForm"));
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->windowTitle(), QStringLiteral("Tavessa"));
    QVERIFY(!main->windowIcon().isNull());
    for (const char* dialog : {"AboutBox", "ProgEinstForm", "PasswordDlg"}) {
        QWidget* window = TopLevel(QString::fromLatin1(dialog));
        QVERIFY2(window && window->isWindow() && window->isHidden(), dialog);
    }
    QCOMPARE(main->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
             QStringLiteral("Kaliumpermanganat      (Beispiel)"));
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : main->focusWidget(),
             main->findChild<QWidget*>(QStringLiteral("Button2")));
}

void TestStartup::toolkitTextsAreGerman_data()
{
    // What the learner meets of the toolkit's own texts: context menus, shortcut key names, message-box
    // buttons and what a screen reader offers to do with a button.
    QTest::addColumn<TReadTexts>("read");
    QTest::addColumn<QStringList>("german");

    QTest::newRow("password field's context menu")
        << TReadTexts([] { return ContextMenu(TopLevel(QStringLiteral("PasswordDlg")), "Password"); })
        << QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden",  "&Kopieren",
                       "Einf&ügen",   "Löschen",           "Alles auswählen"};
    QTest::newRow("read-only field's context menu")
        << TReadTexts([] { return ContextMenu(TopLevel(QStringLiteral("MainForm")), "Edit1"); })
        << QStringList{"&Kopieren", "Alles auswählen"};
    QTest::newRow("hint list's context menu")
        << TReadTexts([] { return ContextMenu(TopLevel(QStringLiteral("MainForm")), "Memo1"); })
        << QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden",  "&Kopieren",
                       "Einf&ügen",   "Löschen",           "Alles auswählen"};
    QTest::newRow("hint list's scroll bar menu") << TReadTexts([] {
        auto* list =
            TopLevel(QStringLiteral("MainForm"))->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        return ScrollBarMenu(list->verticalScrollBar());
    }) << QStringList{"Hierher scrollen",
                      "Anfang",
                      "Ende",
                      "Eine Seite nach oben",
                      "Eine Seite nach unten",
                      "Nach oben scrollen",
                      "Nach unten scrollen"};
    QTest::newRow("key names") << TReadTexts([] {
        QStringList names;
        for (const char* keys : {"Ctrl+Shift+Z", "Alt+N", "Del", "Backspace", "Ins", "Space"})
            names << QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
        return names;
    }) << QStringList{"Strg+Umschalt+Z", "Alt+N", "Entf", "Rücktaste", "Einfg", "Leertaste"};
    QTest::newRow("message box buttons") << TReadTexts([] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Text"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QStringList texts;
        for (QMessageBox::StandardButton button :
             {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
            texts << box.button(button)->text();
        return texts;
    }) << QStringList{"OK", "Abbrechen", "&Ja", "&Nein"};
    QTest::newRow("screen reader's action on a button") << TReadTexts([] {
        QWidget* button =
            TopLevel(QStringLiteral("MainForm"))->findChild<QWidget*>(QStringLiteral("Button2"));
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(button)->actionInterface();
        const QString press = QAccessibleActionInterface::pressAction();
        return QStringList{actions->localizedActionName(press), actions->localizedActionDescription(press)};
    }) << QStringList{"Drücken", "Aktion auslösen"};
}

void TestStartup::toolkitTextsAreGerman()
{
    QFETCH(TReadTexts, read);
    QFETCH(QStringList, german);
    QCOMPARE(read(), german);
}

void TestStartup::applicationFont()
{
    // The set-up script installs Liberation Sans: the windows use it at 11 px, and that face is the one
    // fontconfig really gives, not a substitute for a misspelt name.
    const QFont font = QApplication::font();
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    QWidget* main = TopLevel(QStringLiteral("MainForm"));
    QVERIFY(main);
    QCOMPARE(QFontInfo(main->findChild<QWidget*>(QStringLiteral("Label28"))->font()).family(),
             QStringLiteral("Liberation Sans"));
}

void TestStartup::fontFamilyChoice_data()
{
    QTest::addColumn<bool>("onWindows");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    const QString liberation = QStringLiteral("Liberation Sans");
    const QString microsoft = QStringLiteral("Microsoft Sans Serif");
    QTest::newRow("all three") << false << QStringList{"DejaVu Sans", "Arimo", "Liberation Sans"}
                               << liberation;
    QTest::newRow("Arimo before DejaVu")
        << false << QStringList{"DejaVu Sans", "Arimo"} << QStringLiteral("Arimo");
    QTest::newRow("DejaVu only") << false << QStringList{"DejaVu Serif", "DejaVu Sans"}
                                 << QStringLiteral("DejaVu Sans");
    QTest::newRow("other case") << false << QStringList{"liberation sans"} << liberation;
    // A family that only starts like one of them is another face.
    QTest::newRow("prefix is not the face")
        << false << QStringList{"Liberation Sans Narrow", "DejaVu Sans"} << QStringLiteral("DejaVu Sans");
    QTest::newRow("none of them") << false << QStringList{"Noto Sans"} << liberation;
    QTest::newRow("no fonts") << false << QStringList{} << liberation;
    // Windows' own face is not taken on Linux, where it may come from a font package of its own.
    QTest::newRow("Linux with the Windows face")
        << false << QStringList{microsoft, "Liberation Sans"} << liberation;
    QTest::newRow("Windows") << true << QStringList{"Arial", "Liberation Sans", microsoft, "Tahoma"}
                             << microsoft;
    // Wine has no Microsoft Sans Serif; with the Liberation fonts it takes them, as on Linux.
    QTest::newRow("Wine with Liberation") << true << QStringList{"Tahoma", "Liberation Sans"} << liberation;
    QTest::newRow("Windows without any of them") << true << QStringList{"Segoe UI", "Arial"} << microsoft;
}

void TestStartup::fontFamilyChoice()
{
    QFETCH(bool, onWindows);
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(ChooseFontFamily(installed, onWindows), chosen);
}

void TestStartup::noSvgIconEngine()
{
    // The icons are PNGs in their rendered sizes: an SVG icon would load the icon engine plugin and its SVG
    // library into every start-up.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("no /proc/self/maps here");
    QVERIFY(!maps.readAll().contains("/iconengines/"));
}

void TestStartup::iconSizes_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("given");
    for (const int side : {16, 22, 24, 32, 48, 64})
        QTest::addRow("drawn %d", side) << QSize(side, side) << QSize(side, side);
    QTest::newRow("between two sizes, scaled down") << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("not square") << QSize(48, 30) << QSize(30, 30);
    QTest::newRow("largest") << QSize(64, 64) << QSize(64, 64);
    QTest::newRow("beyond the largest") << QSize(256, 256) << QSize(64, 64);
    QTest::newRow("empty") << QSize(0, 0) << QSize(0, 0);
}

void TestStartup::iconSizes()
{
    // The window icon offers the sizes drawn for it, each exactly as drawn; whatever other size is asked for,
    // the picture fits it.
    QFETCH(QSize, asked);
    QFETCH(QSize, given);
    const QIcon icon = QApplication::windowIcon();
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    const QPixmap picture = icon.pixmap(asked);
    QCOMPARE(picture.size(), given);
    QCOMPARE(icon.actualSize(asked), given);
    if (!given.isEmpty()) {
        // Drawn, not blank: the icon's centre is opaque.
        const QImage image = picture.toImage();
        QCOMPARE(qAlpha(image.pixel(given.width() / 2, given.height() / 2)), 255);
        const QImage drawn(QStringLiteral(":/icons/tavessa-%1.png").arg(given.width()));
        if (given == asked && !drawn.isNull())
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TestStartup::disabledIconIsDrawnAsDisabled()
{
    const QIcon icon = QApplication::windowIcon();
    const QImage normal = icon.pixmap(QSize(32, 32)).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), normal.size());
    QVERIFY(disabled != normal);
}

void TestStartup::exitEndsTheRun()
{
    QPointer<QWidget> main = TopLevel(QStringLiteral("MainForm"));
    QVERIFY(main);
    QTimer::singleShot(0, main,
                       [main] { main->findChild<QAction*>(QStringLiteral("FileExitItem"))->trigger(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // The windows are gone with the run, and nothing else was left open.
    QVERIFY(main.isNull());
    QVERIFY(!TopLevel(QStringLiteral("PasswordDlg")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
