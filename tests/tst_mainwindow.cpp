// The main window: what the learner sees and which handler each control reaches.
#include "FormulaExamples.h"
#include "HintTexts.h"
#include "WindowFixture.h"
#include "trainer/Hints.h"
#include "trainer/Notation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

#include <memory>

// Drives the main window as a learner would, by clicks, typed keys and picked entries, and
// compares the texts, colours, focus, counters and program state that result. Fresh windows are
// built in init and torn down in cleanup around each test function and each data row, so no
// formula or counter carries over. A typical test chooses the mode with SwitchMode, draws a known
// formula, fills the answer boxes, clicks Button1 and then reads the hint list and the counters.
// The verdict pause is set outside the windows and outlives them, so a test that lengthens it sets
// it back to 0. Where something happens while a click is still being handled, a timer or message
// watcher is set up before that click.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstScreen();
    void places_data();
    void places();
    void fonts_data();
    void fonts();
    void colours_data();
    void colours();
    void focusOrder();
    void menu();
    void answerBoxes();
    void tapOpensTheAnswerList_data();
    void tapOpensTheAnswerList();
    void typingCompletesFromTheEntries_data();
    void typingCompletesFromTheEntries();

    void pickingAnEntryIsAChange();
    void newFormula_data();
    void newFormula();
    void newFormulaCountsAndFocuses();
    void correctedRows_data();
    void correctedRows();

    void checkWorkedExample();
    void checkRightAndWrong();
    void verdictStaysForThePause();
    void pauseEndsWhenTheProgramQuits_data();
    void pauseEndsWhenTheProgramQuits();
    void inputHandedOverAtOnceWaitsForThePause();
    void checkPaintsWhatChangedBeforeThePause();
    void checkAfterShowingAnswers();
    void typedNonsenseIsJudged_data();
    void typedNonsenseIsJudged();
    void enterKeepsTheTypedCase_data();
    void enterKeepsTheTypedCase();
    void helpRequestsToTheEnd();
    void helpInPracticeModeShowsTheList();
    void calculationRow();
    void calculationMarkInCheckingMode();
    void inconsistentEntryShowsError();
    void exitCloses();

private:
    // Looks a control up by object name in the window of the running test, so it may be used only
    // between init and cleanup, while m_window points to a window.
    template <typename Control> Control* Get(const char* name) { return Find<Control>(m_window, name); }
    QString Text(const char* label) { return Get<QLabel>(label)->text(); }
    void DrawFormula(const QString& name);
    void DrawSlot(std::size_t slot);
    void Type(const char* box, const QString& text);
    void Focus(const char* box);
    void SwitchMode(bool onlyCheck, bool roman = false);
    // Splits the hint list into its lines for comparison with a whole list of expected lines. An
    // empty list box gives one empty string, not an empty list, which is why tests for emptiness
    // look at toPlainText instead.
    QStringList MemoLines() { return Get<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n')); }

    std::unique_ptr<TModalGuard> m_guard;
    // Owns the main window and the State that the tests read and change directly.
    std::unique_ptr<TApplicationWindows> m_windows;
    // Set just by tests that fix which formula is drawn; it stays null where the window draws from
    // its normal catalogue. It has to live as long as the State it was installed into.
    std::unique_ptr<TOneRowCatalogue> m_catalogue;
    // Points to a window owned by m_windows, so it is valid from init to cleanup and is never
    // deleted through this pointer.
    TMainForm* m_window = nullptr;
};

void TestMainWindow::initTestCase()
{
    // Runs once before all tests. With a pause of 0 a click on Button1 returns with the verdict
    // text already cleared, so most tests can compare results right after the click.
    SetVerdictPauseMs(0);
}

// QTest calls this before each test function and, where there is a data function, before each row.
// Tests can therefore rely on counters at 0, the worked example on screen and no formula drawn
// yet.
void TestMainWindow::init()
{
    m_guard = std::make_unique<TModalGuard>();
    m_windows = ShownWindows();
    m_window = m_windows->MainForm.get();
}

// The order matters for the last two owners: the State inside m_windows was given the catalogue,
// so the windows go first and the catalogue after them. m_window is cleared because the window it
// pointed to is gone by then.
void TestMainWindow::cleanup()
{
    m_guard.reset();
    m_windows.reset();
    m_catalogue.reset();
    m_window = nullptr;
}

// Turns the name into an index of CompoundTable and leaves the rest to DrawSlot. Tests that know
// the index, such as correctedRows, call DrawSlot themselves.
void TestMainWindow::DrawFormula(const QString& name)
{
    DrawSlot(SlotNamed(name));
}

// Makes the draw predictable without going round the window's own handler: the catalogue is cut
// down to the wanted row, then Button2 is clicked as usual. The catalogue must be installed before
// the click. Everything a real draw does, such as counting, clearing the hint list and moving the
// focus, therefore happens here too.
void TestMainWindow::DrawSlot(std::size_t slot)
{
    m_catalogue = std::make_unique<TOneRowCatalogue>(CompoundTable[slot]);
    m_catalogue->InstallInto(*m_windows->State);
    // Every level may be drawn, or a one-row catalogue above the limit would be drawn again for ever.
    m_windows->State->Settings.MaxLevelIndex = 3;
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);
}

// Replaces the text of an answer box by key events instead of setText, because a QLineEdit reports
// textEdited just for edits that come from the user. The old text is selected and deleted first,
// so an empty text leaves the field empty. The events go straight to the line edit, so the box
// need not have the focus and does not get it.
void TestMainWindow::Type(const char* box, const QString& text)
{
    QLineEdit* edit = Get<QComboBox>(box)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One key event carrying the whole text, so that any character can be typed.
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

// Gives a box the real keyboard focus. A widget has the focus only while its window is the active
// one, so the window is activated and waited for first. The box must be visible as well, since a
// hidden widget does not take the focus.
void TestMainWindow::Focus(const char* box)
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    Get<QComboBox>(box)->setFocus(Qt::TabFocusReason);
    QVERIFY(Get<QComboBox>(box)->hasFocus());
}

// Writes the two settings into the State and lets the window take them over through ApplySettings;
// changing the State alone would not touch the controls. Leaving out the second argument switches
// back to Arabic numbers, so a test that wants Roman ones has to say so on each call.
void TestMainWindow::SwitchMode(bool onlyCheck, bool roman)
{
    m_windows->State->Settings.OnlyCheck = onlyCheck ? 1 : 0;
    m_windows->State->Settings.RomanNumerals = roman ? 1 : 0;
    m_window->ApplySettings();
}

// Fixes the state right after start-up: the worked example KMnO4 with its answers filled in. The
// boxes stand from left to right as ComboBox3, ComboBox2, ComboBox1, and the example adds up as 1
// + 7 + 4 * (-2) = 0.
void TestMainWindow::firstScreen()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavessa"));
    QCOMPARE(Get<QLineEdit>("Edit1")->text(), QStringLiteral("Kaliumpermanganat      (Beispiel)"));
    QCOMPARE((QStringList{Text("Label19"), Text("Label3"), Text("Label31"), Text("Label29"), Text("Label2"),
                          Text("Label21"), Text("Label32"), Text("Label36"), Text("Label1"), Text("Label11"),
                          Text("Label12"), Text("Label35"), Text("Label37"), Text("Label38")}),
             (QStringList{"", "K", "", "", "Mn", "", "", "", "O", "4", "", "", "", ""}));
    QCOMPARE(Get<QComboBox>("ComboBox3")->currentText(), QStringLiteral("+1"));
    QCOMPARE(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("+7"));
    QCOMPARE(Get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("-2"));

    // isVisible asks whether the control is really on screen, which needs a shown window too,
    // while isHidden further down asks whether the control itself was hidden. The two are
    // therefore not simply opposites in a window that is not shown.
    QVERIFY(Get<QPlainTextEdit>("Memo1")->isVisible());
    QVERIFY(Get<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
    QVERIFY(Get<QLabel>("Label15")->isVisible());
    for (const char* field : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}) {
        QVERIFY(Get<QLineEdit>(field)->isVisible());
        QCOMPARE(Get<QLineEdit>(field)->text(), QStringLiteral("0"));
    }
    QVERIFY(!Get<QPushButton>("Button4")->isEnabled());
    QCOMPARE(Get<QPushButton>("Button4")->palette().color(QPalette::Disabled, QPalette::ButtonText),
             QColor(128, 128, 128));

    for (const char* cell : {"Label34", "Label33", "Label24", "Label23", "Label14", "Label13", "Label27"})
        QVERIFY2(Text(cell).isEmpty(), cell);
    for (const char* hidden : {"Label25", "Label22", "Label20", "Label30", "Label16", "Label26", "Label39"})
        QVERIFY2(Get<QLabel>(hidden)->isHidden(), hidden);
    QVERIFY(!Get<QCheckBox>("CheckBox1")->isChecked());

    QVERIFY(Get<QLineEdit>("Edit10")->text().isEmpty());
    for (const char* hidden : {"Edit11", "Edit12", "Label17", "Edit9", "ComboBox4", "Button5"})
        QVERIFY2(Get<QWidget>(hidden)->isHidden(), hidden);
    QCOMPARE(Get<QLineEdit>("Edit11")->text(), QStringLiteral("0"));
    QCOMPARE(Get<QLineEdit>("Edit12")->text(), QStringLiteral("4"));
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    // focusWidget names the child that holds the focus inside the window, even when the window is
    // not the active one, so this needs no wait for activation as Focus does.
    QCOMPARE(m_window->focusWidget(), Get<QWidget>("Button2"));

    // Start-up draws no formula and builds no help steps.
    QCOMPARE(m_windows->State->CurrentCompound, std::uint16_t(0));
    QVERIFY(m_windows->State->HelpSteps[0].isEmpty());
    QVERIFY(m_window->isWindow() && !m_window->parentWidget());
}

void TestMainWindow::places_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place"); // an empty size: only the place binds (labels size to their text)

    // Leaving out the size gives a 0 x 0 rectangle, whose size counts as empty, and places then
    // compares the position alone. Label28 is thus checked just for standing at 8,16, while Edit1
    // must stand at 64,8 and measure 369 x 24.
    const auto add = [](const char* name, int x, int y, int w = 0, int h = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
    };
    add("Label28", 8, 16);
    add("Edit1", 64, 8, 369, 24);
    add("Label7", 8, 48);
    add("ComboBox3", 120, 40, 49, 24);
    add("ComboBox2", 184, 40, 49, 24);
    add("ComboBox1", 248, 40, 49, 24);
    add("Edit11", 312, 40, 33, 21);
    add("Edit12", 344, 40, 33, 21);
    add("Label40", 8, 88);
    add("Label19", 120, 80);
    add("Label3", 128, 80);
    add("Label31", 160, 104);
    add("Label29", 176, 80);
    add("Label2", 184, 80);
    add("Label21", 208, 104);
    add("Label32", 224, 80);
    add("Label36", 232, 104);
    add("Label1", 248, 80);
    add("Label11", 280, 104);
    add("Label12", 280, 72);
    add("Label35", 296, 80);
    add("Label37", 304, 104);
    add("Label38", 304, 72);
    add("Label34", 104, 128);
    add("Label25", 120, 128);
    add("Label33", 128, 128);
    add("Label22", 160, 128);
    add("Label24", 184, 128);
    add("Label20", 200, 128);
    add("Label23", 208, 128);
    add("Label30", 248, 128);
    add("Label14", 272, 128);
    add("Label16", 288, 128);
    add("Label13", 296, 128);
    add("Label26", 336, 128);
    add("Label27", 360, 128);
    add("Label39", 336, 114);
    add("Label15", 8, 152);
    add("Memo1", 8, 168, 425, 121);
    add("Label17", 8, 296);
    add("Edit9", 8, 312, 393, 24);
    add("ComboBox4", 408, 312, 49, 24);
    add("Button5", 464, 312, 153, 25);
    add("Button4", 440, 40, 177, 25);
    add("Button3", 464, 72, 137, 25);
    add("CheckBox1", 456, 128, 153, 17);
    add("Button1", 440, 168, 177, 25);
    add("Edit10", 472, 200, 121, 28);
    add("Button2", 440, 248, 177, 25);
    add("Label4", 8, 352);
    add("Edit2", 112, 344, 57, 21);
    add("Label5", 8, 376);
    add("Edit3", 112, 368, 57, 21);
    add("Label6", 176, 352);
    add("Edit4", 248, 344, 57, 21);
    add("Label8", 176, 376);
    add("Edit5", 248, 368, 57, 21);
    add("Label9", 312, 352);
    add("Edit6", 384, 344, 57, 21);
    add("Label10", 312, 376);
    add("Edit7", 384, 368, 57, 21);
    add("Label18", 448, 376);
    add("Edit8", 560, 368, 57, 21);
    add("Label41", 472, 8);
}

void TestMainWindow::places()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    // The temporary byte array behind constData lives until the end of this statement, which is
    // long enough for the lookup. Keeping the bare pointer for a later line would leave it
    // dangling.
    QWidget* widget = Get<QWidget>(control.toLatin1().constData());
    // pos() counts from the parent's corner, so the coordinates in the table mean something only
    // if the parent is the central widget. Moving a control into a nested container would shift
    // its origin and is caught here first.
    QCOMPARE(widget->parentWidget(), m_window->centralWidget());
    QCOMPARE(widget->pos(), place.topLeft());
    if (!place.size().isEmpty())
        QCOMPARE(widget->size(), place.size());
}

void TestMainWindow::fonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    const auto add = [](const char* name, int pixels, bool bold = false, bool italic = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << pixels << bold << italic;
    };
    add("Label28", 11, true);
    add("Edit1", 13, true);
    add("Label7", 11, true);
    add("Label40", 11, true);
    for (const char* symbol : {"Label1", "Label2", "Label3"})
        add(symbol, 24);
    for (const char* small : {"Label11", "Label12", "Label21", "Label31", "Label36", "Label37", "Label38"})
        add(small, 13);
    for (const char* bracket : {"Label19", "Label29", "Label32", "Label35"})
        add(bracket, 19);
    for (const char* cell : {"Label34", "Label33", "Label24", "Label23", "Label14", "Label13", "Label27"})
        add(cell, 11);
    for (const char* op : {"Label25", "Label22", "Label20", "Label30", "Label16"})
        add(op, 11, true);
    add("Label26", 13, true);
    add("Label39", 11);
    add("Label15", 11, true);
    add("Memo1", 13);
    add("Label17", 11, true);
    add("Edit9", 13);
    add("Edit10", 16, true);
    for (const char* statistic : {"Label4", "Label5", "Label6", "Label8", "Label9", "Label10", "Label18",
                                  "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        add(statistic, 11, true);
    add("Label41", 11, false, true);
    for (const char* systemFont : {"Button1", "Button2", "Button3", "Button4", "ComboBox1", "CheckBox1"})
        add(systemFont, 13);
}

void TestMainWindow::fonts()
{
    QFETCH(QString, control);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QWidget* widget = Get<QWidget>(control.toLatin1().constData());
    // Fonts from the style and the parents are settled when a widget is polished, which normally
    // happens when it is first shown. Controls that start hidden, such as Label25, may not have
    // got that far, so it is done here before the font is read.
    widget->ensurePolished();
    // pixelSize gives -1 for a font whose size was set in points, so this checks the unit as well
    // as the number.
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().italic(), italic);
}

void TestMainWindow::colours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("colour");

    const QColor green(0, 128, 0), red(255, 0, 0), blue(0, 0, 255);
    for (const char* name : {"Label6", "Edit4", "Label8", "Edit5"})
        QTest::newRow(name) << QString::fromLatin1(name) << green;
    for (const char* name : {"Label9", "Edit6", "Label10", "Edit7", "Label39"})
        QTest::newRow(name) << QString::fromLatin1(name) << red;
    for (const char* name : {"Label18", "Edit8", "Label41"})
        QTest::newRow(name) << QString::fromLatin1(name) << blue;
}

void TestMainWindow::colours()
{
    QFETCH(QString, control);
    QFETCH(QColor, colour);
    QWidget* widget = Get<QWidget>(control.toLatin1().constData());
    widget->ensurePolished();
    // The colour is read for the palette role the widget itself reports as its foreground, so one
    // comparison serves labels and line edits alike.
    QCOMPARE(widget->palette().color(widget->foregroundRole()), colour);
}

// Follows the focus chain from ComboBox1 and reduces it to the names of the controls that lie
// directly on the central widget. Hidden controls such as Edit9 and Button5 are in the chain too
// and are expected at their place, because the walk looks at the focus policy and not at
// visibility.
void TestMainWindow::focusOrder()
{
    const QStringList expected = {"ComboBox1", "ComboBox2", "ComboBox3", "Button1", "Edit2",     "Edit3",
                                  "Edit4",     "Edit5",     "Edit6",     "Edit7",   "Edit8",     "Button2",
                                  "Button3",   "Button4",   "Memo1",     "Edit9",   "ComboBox4", "CheckBox1",
                                  "Edit1",     "Edit10",    "Edit11",    "Edit12",  "Button5"};
    QStringList order;
    QWidget* widget = Get<QWidget>("ComboBox1");
    // The focus chain is a ring and never ends by itself. The walk stops when as many names are
    // found as expected, or after 1000 steps if some are missing, so a wrong chain ends in a
    // failed comparison and not in an endless loop.
    for (int step = 0; step < 1000 && order.size() < expected.size();
         ++step, widget = widget->nextInFocusChain()) {
        // StrongFocus and WheelFocus contain the TabFocus bit, so testing the bit accepts them too
        // and leaves out labels and other widgets that Tab passes by.
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // Combo boxes and the hint list hand the focus chain on to their inner widgets.
        QWidget* owner = widget;
        while (owner && owner->parentWidget() != m_window->centralWidget())
            owner = owner->parentWidget();
        // The climb runs off the top when a widget that takes Tab does not belong to the central
        // widget at all. That fails here, before the null pointer is used for its name.
        QVERIFY(owner);
        // Several inner widgets of one control follow each other in the chain and lead to the same
        // owner, so a name is added only when it differs from the last one. A control that turned
        // up again later, after another one, would still be listed twice and fail the comparison.
        if (order.isEmpty() || order.last() != owner->objectName())
            order << owner->objectName();
    }
    QCOMPARE(order, expected);
}

void TestMainWindow::menu()
{
    auto* bar = Get<QMenuBar>("MainMenu1");
    QCOMPARE(m_window->menuBar(), bar);
    auto* file = Get<QMenu>("File1");
    auto* help = Get<QMenu>("Help1");
    // A menu stands in the bar, and in other menus, as its menuAction, so comparing these lists
    // checks both which menus there are and their order.
    QCOMPARE(bar->actions(), (QList<QAction*>{file->menuAction(), help->menuAction()}));
    QCOMPARE(file->title(), QStringLiteral("&Programm"));
    QCOMPARE(help->title(), QStringLiteral("&?"));

    auto* settings = m_window->findChild<QAction*>(QStringLiteral("Einstellungen1"));
    auto* separator = m_window->findChild<QAction*>(QStringLiteral("N1"));
    auto* exit = m_window->findChild<QAction*>(QStringLiteral("FileExitItem"));
    auto* about = m_window->findChild<QAction*>(QStringLiteral("HelpAboutItem"));
    QVERIFY(settings && separator && exit && about);
    QCOMPARE(file->actions(), (QList<QAction*>{settings, separator, exit}));
    QVERIFY(separator->isSeparator());
    // A separator with a text would draw it as a stray mark beside the line.
    QVERIFY(separator->text().isEmpty());
    QCOMPARE(help->actions(), QList<QAction*>{about});
    QCOMPARE(settings->text(), QStringLiteral("Einstellungen"));
    QCOMPARE(exit->text(), QStringLiteral("&Beenden"));
    QCOMPARE(about->text(), QStringLiteral("&Programminformationen"));

    // The status bar shows the long part of a hint.
    const QList<QPair<QAction*, QString>> hints = {
        {file->menuAction(), "Programmbefehle"},
        {settings, "Programmoptionen verändern"},
        {exit, "Programm beenden"},
        {help->menuAction(), "Hilfethemen"},
        {about, "Anzeige von Programminformationen, Versionsnummer und Copyright-Vermerk"}};
    for (const auto& [action, hint] : hints) {
        // Sends the window the same status tip event that hovering over the entry would cause, so
        // the hints can be read one after another without opening the menus.
        action->showStatusText(m_window);
        QCOMPARE(m_window->statusBar()->currentMessage(), hint);
    }
}

void TestMainWindow::answerBoxes()
{
    const QStringList arabic = FillOzChoiceList(TTrainerSettings{});
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
        auto* box = Get<QComboBox>(name);
        QVERIFY(box->isEditable());
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, arabic);
        QCOMPARE(box->maxVisibleItems(), 8);
    }
    // Typed text with Enter never becomes an entry.
    Type("ComboBox1", QStringLiteral("+9"));
    QTest::keyClick(Get<QComboBox>("ComboBox1")->lineEdit(), Qt::Key_Return);
    // By default an editable QComboBox appends a text confirmed with Return to its list, which
    // would make 17 entries here. The count has to stay at 16 while the typed text stays in the
    // field.
    QCOMPARE(Get<QComboBox>("ComboBox1")->count(), 16);
    QCOMPARE(Get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("+9"));
    // Read-only fields cannot be edited.
    for (const char* field : {"Edit1", "Edit2", "Edit8", "Edit9", "Edit10"})
        QVERIFY2(Get<QLineEdit>(field)->isReadOnly(), field);
}

void TestMainWindow::tapOpensTheAnswerList_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("tap") << true;
    QTest::newRow("mouse click") << false;
}

void TestMainWindow::tapOpensTheAnswerList()
{
    // A finger on the text field opens the list, and the box keeps the focus once it closes; a mouse click
    // there only places the cursor. A tap reaches a control as mouse events from the touch screen, whoever
    // makes them from the touch (the toolkit, or the system as on Windows), so the test sends those.
    QFETCH(bool, touch);
    auto* box = Get<QComboBox>("ComboBox2");
    QLineEdit* field = box->lineEdit();
    const QPointF onText = field->rect().center();
    if (touch) {
        // The device given to the events is what marks them as coming from a touch screen;
        // position, button and type are those of an ordinary click. It is static so that the
        // process registers one such device, however often the function runs.
        static const QPointingDevice* const screen = QTest::createTouchDevice();
        const QPointF global = field->mapToGlobal(onText);
        QMouseEvent press(QEvent::MouseButtonPress, onText, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, screen);
        // sendEvent delivers at once and does not take the event over, so an event on the stack
        // will do. With postEvent it would have to be allocated, because the queue deletes it
        // later.
        QApplication::sendEvent(field, &press);
        // The last button argument is the state after the event: the left button is still held in
        // the press, and no button is held any more once it is released.
        QMouseEvent release(QEvent::MouseButtonRelease, onText, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier, screen);
        QApplication::sendEvent(field, &release);
    } else {
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, onText.toPoint());
    }
    // Looks again for up to five seconds, so the tap row also passes when the list opens a little
    // after the release has been handled. The expected visibility is the flag itself: open for a
    // tap, closed for a mouse click.
    QTRY_COMPARE(box->view()->isVisible(), touch);
    box->hidePopup();
    QVERIFY(box->hasFocus());
}

void TestMainWindow::typingCompletesFromTheEntries_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<bool>("roman");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    // The first entry that starts with the typed text, in list order, and only with the same case.
    QTest::newRow("plus") << QByteArray("ComboBox1") << false << QStringLiteral("+") << QStringLiteral("+7");
    QTest::newRow("minus") << QByteArray("ComboBox2") << false << QStringLiteral("-") << QStringLiteral("-1");
    QTest::newRow("unknown") << QByteArray("ComboBox3") << false << QStringLiteral("?")
                             << QStringLiteral("??");
    QTest::newRow("no entry") << QByteArray("ComboBox1") << false << QStringLiteral("+8")
                              << QStringLiteral("+8");
    QTest::newRow("roman") << QByteArray("ComboBox2") << true << QStringLiteral("+V")
                           << QStringLiteral("+VII");
    QTest::newRow("roman, longer") << QByteArray("ComboBox3") << true << QStringLiteral("-II")
                                   << QStringLiteral("-II");
    QTest::newRow("roman, lower case")
        << QByteArray("ComboBox1") << true << QStringLiteral("+v") << QStringLiteral("+v");
    QTest::newRow("help task") << QByteArray("ComboBox4") << false << QStringLiteral("-")
                               << QStringLiteral("-1");
}

// The notation is set first, because "+V" finds an entry only once the Roman list is in the boxes.
// The box is then shown and focused, and after that typed into. For "+V" the field must read
// "+VII" with "II" selected; for "-II", which is already a full entry, nothing is selected.
void TestMainWindow::typingCompletesFromTheEntries()
{
    QFETCH(QByteArray, box);
    QFETCH(bool, roman);
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    SwitchMode(false, roman);
    // ComboBox4 belongs to the help task and is shown with it.
    Get<QComboBox>(box)->show();
    Focus(box);
    Type(box, typed);
    QLineEdit* edit = Get<QComboBox>(box)->lineEdit();
    QCOMPARE(edit->text(), completed);
    // The completed part is selected, so that typing on replaces it.
    QCOMPARE(edit->selectedText(), completed.mid(typed.size()));
}

void TestMainWindow::pickingAnEntryIsAChange()
{
    // The worked example's answers were written by the program; picking "??" replaces one and counts as the
    // learner's change, while the program's own writing did not.
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(m_windows->State->AnswerChecked);
    auto* left = Get<QComboBox>("ComboBox3");
    left->setCurrentIndex(0);
    QCOMPARE(left->currentText(), QStringLiteral("??"));
    QVERIFY(!m_windows->State->AnswerChecked);

    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    SwitchMode(true, true);
    QCOMPARE(left->currentText(), QStringLiteral(" 0"));
    QVERIFY(m_windows->State->AnswerChecked);
}

void TestMainWindow::newFormula_data()
{
    // The rows come from a shared helper, which has to supply the columns name, labels,
    // constituent2 and constituent1 that newFormula fetches; a missing column would end the test
    // with a fatal message.
    AddFormulaLabelRows();
}

void TestMainWindow::newFormula()
{
    QFETCH(QString, name);
    QFETCH(QStringList, labels);
    QFETCH(bool, constituent2);
    QFETCH(bool, constituent1);

    // Leave traces of the previous formula that the new one must wipe out.
    Get<QCheckBox>("CheckBox1")->setChecked(true);
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(!Get<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
    // Confirms that the calculation row really was filled by the check. Without these two
    // conditions the later tests for emptiness could pass because there had been nothing to clear.
    QVERIFY(!Text("Label27").isEmpty());

    DrawFormula(name);
    QCOMPARE(Get<QLineEdit>("Edit1")->text(), name);
    QCOMPARE((QStringList{Text("Label19"), Text("Label3"), Text("Label31"), Text("Label29"), Text("Label2"),
                          Text("Label21"), Text("Label32"), Text("Label36"), Text("Label1"), Text("Label11"),
                          Text("Label12"), Text("Label35"), Text("Label37"), Text("Label38")}),
             labels);
    // The rightmost box belongs to every formula, while the other two appear only if the formula
    // has that constituent. Iron uses one box, water two and potassium permanganate all three.
    QVERIFY(Get<QComboBox>("ComboBox1")->isVisible());
    QCOMPARE(Get<QComboBox>("ComboBox2")->isVisible(), constituent2);
    QCOMPARE(Get<QComboBox>("ComboBox3")->isVisible(), constituent1);
    for (const char* box : {"ComboBox1", "ComboBox2", "ComboBox3"})
        QCOMPARE(Get<QComboBox>(box)->currentText(), QStringLiteral("??"));

    // The hint list and the calculation row start empty, even with "Rechnung anzeigen" ticked.
    QVERIFY(Get<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
    for (const char* cell : {"Label34", "Label33", "Label24", "Label23", "Label14", "Label13", "Label27"})
        QVERIFY2(Text(cell).isEmpty(), cell);
    for (const char* op : {"Label25", "Label22", "Label20", "Label30", "Label16", "Label26"})
        QVERIFY2(Get<QLabel>(op)->isHidden(), op);
    QVERIFY(Get<QLineEdit>("Edit11")->isHidden());
    QCOMPARE(Get<QLineEdit>("Edit11")->text(), QStringLiteral("1"));
    QVERIFY(!m_windows->State->HelpSteps[0].isEmpty());
}

// Draws from the normal catalogue, so the formula itself is random and just its limits can be
// checked. The focus goes to what the learner is likely to need next: Button1 in checking mode,
// Button4 in practice mode.
void TestMainWindow::newFormulaCountsAndFocuses()
{
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(Get<QLineEdit>("Edit2")->text(), QStringLiteral("1"));
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(Get<QLineEdit>("Edit2")->text(), QStringLiteral("2"));
    QCOMPARE(m_window->focusWidget(), Get<QWidget>("Button1"));
    const std::uint16_t drawn = m_windows->State->CurrentCompound;
    // The range is tested first, so the table is not read with an index outside it. A drawn index
    // is at least 1, since 0 is the value the State holds before any draw.
    QVERIFY(drawn >= 1 && drawn <= CompoundCount && CompoundTable[drawn].Level <= 4);

    SwitchMode(false);
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(m_window->focusWidget(), Get<QWidget>("Button4"));
    // Three formulas were drawn but none was checked, so this counter must still be at 0; drawing
    // and checking are counted apart.
    QCOMPARE(m_windows->State->Counters.CheckedFormulas, std::uint16_t(0));
}

// Each row gives the formula's 14 label texts, the answers from left to right in both notations,
// and the seven cells of the calculation. For aluminium sulfate the cells hold 2 * (+3) + 3 * (+6)
// + 12 * (-2) = 0, where the 12 is 4 oxygen atoms times the 3 behind the bracket. A formula
// without a left constituent has " 0" as its first answer but empty calculation cells.
void TestMainWindow::correctedRows_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("arabic"); // answers ComboBox3, ComboBox2, ComboBox1
    QTest::addColumn<QStringList>("roman");
    // Label34, Label33, Label24, Label23, Label14, Label13, Label27
    QTest::addColumn<QStringList>("calculation");
    QTest::addColumn<QStringList>("arabicHints"); // empty: not checked
    QTest::addColumn<QStringList>("romanHints");

    const QString aluminium =
        QStringLiteral("Al tritt in Verbindungen häufig in der Oxidationsstufe: +3 auf!");
    const QString aluminiumRoman =
        QStringLiteral("Al tritt in Verbindungen häufig in der Oxidationsstufe: +III auf!");
    const QString sulfur =
        QStringLiteral("S tritt in Verbindungen häufig in den Oxidationsstufen: -2, +4, +6 "
                       "und selten in den Stufen: -1, +1, +2, +3, +5 auf!");
    const QString sulfurRoman = QStringLiteral(
        "S tritt in Verbindungen häufig in den Oxidationsstufen: -II, +IV, +VI und selten in den "
        "Stufen: -I, +I, +II, +III, +V auf!");
    const QString carbon =
        QStringLiteral("C tritt in Verbindungen häufig in den Oxidationsstufen: -4, +2, +4 "
                       "und selten in den Stufen: -3, -2, -1, +1, +3 auf!");
    const QString carbonRoman = QStringLiteral(
        "C tritt in Verbindungen häufig in den Oxidationsstufen: -IV, +II, +IV und selten in den "
        "Stufen: -III, -II, -I, +I, +III auf!");

    // Hints may be left out; correctedRows then skips the help requests for that row. There is a
    // single calculation list for both notations, because those cells keep Arabic numbers even
    // when the answers are Roman.
    const auto row = [](const char* tag, int slot, const char* name, const QStringList& labels,
                        const QStringList& arabic, const QStringList& roman, const QStringList& calculation,
                        const QStringList& arabicHints = {}, const QStringList& romanHints = {}) {
        // The name goes through fromUtf8 because some names hold umlauts, as in "Methansäure",
        // which fromLatin1 would turn into two wrong characters.
        QTest::newRow(tag) << slot << QString::fromUtf8(name) << labels << arabic << roman << calculation
                           << arabicHints << romanHints;
    };
    row("18 Aluminiumbromid", 18, "Aluminiumbromid",
        {"", "", "", "", "Al", "", "", "", "Br", "3", "", "", "", ""}, {" 0", "+3", "-1"},
        {" 0", "+III", "-I"}, {"", "", "1", "+3", "3", "-1", " 0"});
    row("20 Aluminiumsulfat", 20, "Aluminiumsulfat",
        {"", "Al", "2", "(", "S", "", "", "", "O", "4", "", ")", "3", ""}, {"+3", "+6", "-2"},
        {"+III", "+VI", "-II"}, {"2", "+3", "3", "+6", "12", "-2", " 0"},
        {SumZero, OxygenRule, MetalRule, aluminium, sulfur},
        {SumZero, OxygenRule, MetalRule, aluminiumRoman, sulfurRoman});
    row("33 Chlorwasserstoff", 33, "Chlorwasserstoff",
        {"", "", "", "", "H", "", "", "", "Cl", "", "", "", "", ""}, {" 0", "+1", "-1"}, {" 0", "+I", "-I"},
        {"", "", "1", "+1", "1", "-1", " 0"});
    row("37 Iodwasserstoff", 37, "Iodwasserstoff", {"", "", "", "", "H", "", "", "", "I", "", "", "", "", ""},
        {" 0", "+1", "-1"}, {" 0", "+I", "-I"}, {"", "", "1", "+1", "1", "-1", " 0"});
    row("71 Silbernitrat", 71, "Silbernitrat", {"", "Ag", "", "", "N", "", "", "", "O", "3", "", "", "", ""},
        {"+1", "+5", "-2"}, {"+I", "+V", "-II"}, {"1", "+1", "1", "+5", "3", "-2", " 0"});
    row("84 Methanol", 84, "Methanol", {"", "C", "", "", "H", "4", "", "", "O", "", "", "", "", ""},
        {"-2", "+1", "-2"}, {"-II", "+I", "-II"}, {"1", "-2", "4", "+1", "1", "-2", " 0"},
        {SumZero, HydrogenRule, OxygenRule, carbon}, {SumZero, HydrogenRule, OxygenRule, carbonRoman});
    row("86 Methansäure", 86, "Methansäure", {"", "C", "", "", "H", "2", "", "", "O", "2", "", "", "", ""},
        {"+2", "+1", "-2"}, {"+II", "+I", "-II"}, {"1", "+2", "2", "+1", "2", "-2", " 0"});
    row("105 Permanganat-Ion", 105, "Permanganat-Ion",
        {"", "", "", "", "Mn", "", "", "", "O", "4", "-", "", "", ""}, {" 0", "+7", "-2"},
        {" 0", "+VII", "-II"}, {"", "", "1", "+7", "4", "-2", "-1"});
    row("106 Aluminiumsulfid", 106, "Aluminiumsulfid",
        {"", "", "", "", "Al", "2", "", "", "S", "3", "", "", "", ""}, {" 0", "+3", "-2"},
        {" 0", "+III", "-II"}, {"", "", "2", "+3", "3", "-2", " 0"}, {SumZero, MetalRule, aluminium, sulfur},
        {SumZero, MetalRule, aluminiumRoman, sulfurRoman});
    row("107 Sauerstofffluorid", 107, "Sauerstofffluorid",
        {"", "", "", "", "O", "", "", "", "F", "2", "", "", "", ""}, {" 0", "+2", "-1"}, {" 0", "+II", "-I"},
        {"", "", "1", "+2", "2", "-1", " 0"},
        {SumZero, FluorineRule, OxygenRule,
         QStringLiteral("F tritt in Verbindungen häufig in der Oxidationsstufe: -1 auf!")},
        {SumZero, FluorineRule, OxygenRule,
         QStringLiteral("F tritt in Verbindungen häufig in der Oxidationsstufe: -I auf!")});
    row("109 Dihydrogenphosphat-Ion", 109, "Dihydrogenphosphat-Ion",
        {"", "H", "2", "", "P", "", "", "", "O", "4", "-", "", "", ""}, {"+1", "+5", "-2"},
        {"+I", "+V", "-II"}, {"2", "+1", "1", "+5", "4", "-2", "-1"});
}

void TestMainWindow::correctedRows()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, arabic);
    QFETCH(QStringList, roman);
    QFETCH(QStringList, calculation);
    QFETCH(QStringList, arabicHints);
    QFETCH(QStringList, romanHints);

    // Both notations run in the same window, so the second pass also shows that nothing of the
    // first, such as its hints or answers, is left over after the next draw.
    for (bool romanNotation : {false, true}) {
        SwitchMode(false, romanNotation);
        // The first pass ends with the box ticked. It is cleared here so that the click further
        // down ticks it in both passes; otherwise that click would untick it the second time.
        Get<QCheckBox>("CheckBox1")->setChecked(false);
        DrawSlot(std::size_t(slot));
        QCOMPARE(Get<QLineEdit>("Edit1")->text(), name);
        QCOMPARE(
            (QStringList{Text("Label19"), Text("Label3"), Text("Label31"), Text("Label29"), Text("Label2"),
                         Text("Label21"), Text("Label32"), Text("Label36"), Text("Label1"), Text("Label11"),
                         Text("Label12"), Text("Label35"), Text("Label37"), Text("Label38")}),
            labels);

        const QStringList& hints = romanNotation ? romanHints : arabicHints;
        if (!hints.isEmpty()) {
            // Asks once more than there are hints, so that the last request brings the closing
            // line: five hints take six clicks and leave six lines.
            for (int request = 0; request <= hints.size(); ++request)
                QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
            QCOMPARE(MemoLines(), hints + QStringList{QString::fromUtf8(NoFurtherHelpLine)});
        }

        QTest::mouseClick(Get<QPushButton>("Button4"), Qt::LeftButton);
        QCOMPARE((QStringList{Get<QComboBox>("ComboBox3")->currentText(),
                              Get<QComboBox>("ComboBox2")->currentText(),
                              Get<QComboBox>("ComboBox1")->currentText()}),
                 romanNotation ? roman : arabic);
        QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
        QCOMPARE((QStringList{Text("Label34"), Text("Label33"), Text("Label24"), Text("Label23"),
                              Text("Label14"), Text("Label13"), Text("Label27")}),
                 calculation);
        // The mark shows up when the sum does not match the charge. The stored answers have to add
        // up for each row, for example 7 + 4 * (-2) = -1 for the permanganate ion with its single
        // negative charge.
        QVERIFY(Get<QLabel>("Label39")->isHidden());
    }
}

void TestMainWindow::checkWorkedExample()
{
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    // The worked example gets a sentence of its own, with "sind" instead of the "wurden ...
    // ermittelt" used for a drawn formula, and its check must not be counted, so Edit3 stays at 0
    // below.
    QCOMPARE(MemoLines(), QStringList{"Die Oxidationszahlen sind RICHTIG!"});
    QVERIFY(Get<QLineEdit>("Edit10")->text().isEmpty());
    // The verdict text is already cleared when the click returns, but its colour stays in the
    // palette. The tests therefore tell right from wrong by green or red.
    QCOMPARE(Get<QLineEdit>("Edit10")->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(Get<QLineEdit>("Edit3")->text(), QStringLiteral("0"));
    QCOMPARE(m_window->focusWidget(), Get<QWidget>("Button2"));
}

void TestMainWindow::checkRightAndWrong()
{
    SwitchMode(true); // the counters are on screen
    DrawFormula(QStringLiteral("Kaliumpermanganat"));
    Type("ComboBox1", QStringLiteral("-2"));
    Type("ComboBox2", QStringLiteral("+6"));
    Get<QComboBox>("ComboBox3")->setCurrentIndex(7); // picked from the list: "+1"
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(Get<QLineEdit>("Edit10")->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(MemoLines(), QStringList{"Eine Oxidationszahl ist fehlerhaft!"});
    // One formula drawn and three numbers checked; no formula right but two numbers right; one
    // formula wrong and one number wrong, the +6 typed for manganese instead of +7.
    QCOMPARE((QStringList{Get<QLineEdit>("Edit2")->text(), Get<QLineEdit>("Edit3")->text(),
                          Get<QLineEdit>("Edit4")->text(), Get<QLineEdit>("Edit5")->text(),
                          Get<QLineEdit>("Edit6")->text(), Get<QLineEdit>("Edit7")->text()}),
             (QStringList{"1", "3", "0", "2", "1", "1"}));

    // Checked again unchanged: a line, no count. Then corrected: counted again.
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    // The answers have not changed since the last check, so the three numbers are not counted a
    // second time although another line is written.
    QCOMPARE(Get<QLineEdit>("Edit3")->text(), QStringLiteral("3"));
    Get<QComboBox>("ComboBox2")->setCurrentIndex(1); // "+7"
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(Get<QLineEdit>("Edit10")->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(MemoLines(),
             (QStringList{"Eine Oxidationszahl ist fehlerhaft!", "Eine Oxidationszahl ist fehlerhaft!",
                          "Die Oxidationszahlen wurden RICHTIG ermittelt!"}));
    // The corrected answer counts as a new check of all three numbers: 3 + 3 = 6 checked, 2 + 3 =
    // 5 right, and now one formula right.
    QCOMPARE((QStringList{Get<QLineEdit>("Edit3")->text(), Get<QLineEdit>("Edit4")->text(),
                          Get<QLineEdit>("Edit5")->text()}),
             (QStringList{"6", "1", "5"}));
    QVERIFY(Get<QLineEdit>("Edit10")->text().isEmpty());
}

void TestMainWindow::checkPaintsWhatChangedBeforeThePause()
{
    // Counts the paint events each control receives.
    struct TPaintCounter : QObject
    {
        QHash<QObject*, int> Paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++Paints[watched];
            // Returning false passes the event on, so the controls still paint themselves;
            // returning true would swallow the paint event.
            return false;
        }
    } counter;
    const char* changing[] = {"Edit10", "Edit3"}; // the verdict, the count of checked numbers
    const char* unchanged[] = {"Edit1", "Label1", "Button3", "Edit8"}; // name, formula, a button, help count
    for (const char* name : changing)
        Get<QWidget>(name)->installEventFilter(&counter);
    for (const char* name : unchanged)
        Get<QWidget>(name)->installEventFilter(&counter);
    SwitchMode(true); // the counters are on screen
    DrawFormula(QStringLiteral("Kaliumpermanganat"));
    Type("ComboBox1", QStringLiteral("-2"));
    Type("ComboBox2", QStringLiteral("+7"));
    Type("ComboBox3", QStringLiteral("+1"));
    QCoreApplication::processEvents(); // the window is painted up to date
    // Everything counted so far comes from drawing and typing. It is cleared after the pending
    // paints have run, so that the numbers below belong to the check alone.
    counter.Paints.clear();

    // With no pause no event loop runs inside the handler: whatever is painted here was painted by the check.
    Get<QPushButton>("Button1")->click();
    // No events are processed between the click and this look, so a control that had merely been
    // scheduled for an update would still stand at 0. The check has to repaint these two at once,
    // because the pause may follow before the normal repaint.
    for (const char* name : changing)
        QVERIFY2(counter.Paints.value(Get<QWidget>(name)) > 0, name);
    for (const char* name : unchanged)
        QVERIFY2(counter.Paints.value(Get<QWidget>(name)) == 0, name);
}

// The click blocks until the pause is over, so the verdict can be seen only from inside it: a
// timer at 50 ms reads the field while the 150 ms are running. The clock around the click shows
// that the whole pause was kept.
void TestMainWindow::verdictStaysForThePause()
{
    SetVerdictPauseMs(150);
    QString during;
    bool timersRan = false;
    QObject context; // the timer dies with this test even if the pause returned early
    QTimer::singleShot(50, &context, [&] {
        during = Get<QLineEdit>("Edit10")->text();
        timersRan = true;
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    const qint64 took = clock.elapsed();
    // Put back before the first comparison, because a failing QVERIFY leaves the function at once
    // and the tests after it would then pause too.
    SetVerdictPauseMs(0);
    QVERIFY(timersRan);
    QCOMPARE(during, QStringLiteral("richtig"));
    QVERIFY2(took >= 150, qPrintable(QString::number(took)));
    QVERIFY(Get<QLineEdit>("Edit10")->text().isEmpty());
}

void TestMainWindow::pauseEndsWhenTheProgramQuits_data()
{
    QTest::addColumn<bool>("quitFirst");
    QTest::newRow("quit during the pause") << false;
    QTest::newRow("quit just before the pause") << true;
}

void TestMainWindow::pauseEndsWhenTheProgramQuits()
{
    // Once the application is quitting, every event loop returns at once; a pause that kept waiting for its
    // time would run one loop after another. It must stop after the loop that the quit ended.
    QFETCH(bool, quitFirst);
    // Stays at -1 if the timer never ran, so that case cannot be taken for a pause that returned a
    // number of loops.
    int waits = -1;
    QObject context;
    // The pause has to be called from inside exec, since quit has no effect before the main loop
    // runs. A timer of 0 ms starts it as soon as the loop does. The pause of 2000 ms is far longer
    // than the 20 ms until the quit, so it is the quit that ends it.
    QTimer::singleShot(0, &context, [&] {
        if (quitFirst)
            QCoreApplication::quit();
        else
            QTimer::singleShot(20, &context, &QCoreApplication::quit);
        waits = PauseWithoutUserInput(2000);
    });
    QCoreApplication::exec();
    QCOMPARE(waits, 1);
}

void TestMainWindow::inputHandedOverAtOnceWaitsForThePause()
{
    // The browser hands a click to the window at once instead of queueing it, as QTest does with a window:
    // past the loop's exclusion of user input. A click on "neue Formel" during the pause must still wait.
    DrawFormula(QStringLiteral("Kaliumpermanganat"));
    SetVerdictPauseMs(300);
    QObject context;
    QWindow* window = m_window->windowHandle();
    QVERIFY(window);
    auto* next = Get<QPushButton>("Button2");
    // The click goes to the window and not to the button, so the button's centre has to be given
    // in window coordinates.
    const QPoint where = next->mapTo(m_window, next->rect().center());
    const QSignalSpy clicks(next, &QPushButton::clicked);
    // The starting value of -1 differs from the expected 0, so the comparison also fails if the
    // timer did not run during the pause.
    qsizetype clicksDuring = -1;
    QTimer::singleShot(50, &context, [&] {
        QTest::mouseClick(window, Qt::LeftButton, {}, where);
        clicksDuring = clicks.count();
    });
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    SetVerdictPauseMs(0);
    QCOMPARE(clicksDuring, 0);
    // After the pause the held click is handled.
    QTRY_COMPARE(clicks.count(), 1);
}

// Once the answers have been shown, checking them draws a remark from the program, but only the
// first time. The test follows practice mode through showing the answers, the message, the verdict
// after it and a second check without a message.
void TestMainWindow::checkAfterShowingAnswers()
{
    SwitchMode(false);
    DrawFormula(QStringLiteral("Kaliumpermanganat"));
    QVERIFY(Get<QPushButton>("Button4")->isEnabled());
    QCOMPARE(Get<QPushButton>("Button4")->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(0, 0, 0));
    QTest::mouseClick(Get<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(Get<QComboBox>("ComboBox3")->currentText(), QStringLiteral("+1"));
    QCOMPARE(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("+7"));
    QCOMPARE(Get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("-2"));
    QCOMPARE(m_window->focusWidget(), Get<QWidget>("Button2"));

    // Set up before the click, because the message appears while that click is still being handled
    // and the click returns only after it has been closed.
    TSeenMessage seen;
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(seen.Seen);
    QCOMPARE(seen.Title, QStringLiteral("Information"));
    QCOMPARE(seen.Icon, QMessageBox::Information);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    QCOMPARE(seen.Text, QStringLiteral("Was soll denn das???\n\nDie Oxidationszahlen wurden doch gerade vom "
                                       "Programm angezeigt!"));
    // The check went on after the message: the hint list came back with the verdict.
    QVERIFY(Get<QPlainTextEdit>("Memo1")->isVisible());
    QCOMPARE(MemoLines(), QStringList{"Die Oxidationszahlen wurden RICHTIG ermittelt!"});

    // A second check shows no message.
    TSeenMessage again;
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    // Gives a late message a moment to appear before its absence is checked. The second watcher is
    // a new one, so the message seen earlier does not count.
    QTest::qWait(50);
    QVERIFY(!again.Seen);
}

void TestMainWindow::typedNonsenseIsJudged_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("bare zero") << "0"
                               << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("nonsense reads as 0") << "Quatsch"
                                         << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("lower-case Roman reads as 0") << "+vii"
                                                 << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("blanks") << "   "
                            << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F600")
                           << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("long text") << QString(3000, QLatin1Char('x'))
                               << "Die Oxidationszahl wurde RICHTIG ermittelt!";
    QTest::newRow("wrong number") << "+2"
                                  << "Die Oxidationszahl ist fehlerhaft!";
    QTest::newRow("no choice") << "??"
                               << "Die Oxidationszahl ist fehlerhaft!";
}

void TestMainWindow::typedNonsenseIsJudged()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    // Ticked before the draw so that the check also fills the calculation row, which shows the
    // number the typed text was read as.
    Get<QCheckBox>("CheckBox1")->setChecked(true);
    DrawFormula(QStringLiteral("Eisen"));
    Type("ComboBox1", typed);
    // Makes sure the text arrived in the box unchanged; if it had been completed or cut, the
    // verdict would belong to some other input.
    QCOMPARE(Get<QComboBox>("ComboBox1")->currentText(), typed);
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(MemoLines(), QStringList{line});
    QCOMPARE(Text("Label13"), typed == QLatin1String("+2") ? QStringLiteral("+2") : QStringLiteral(" 0"));
}

void TestMainWindow::enterKeepsTheTypedCase_data()
{
    // The box matches Enter's text against its entries with its completer's rules: the one it is made with
    // and the one it gets when it first takes the focus.
    QTest::addColumn<bool>("focused");
    QTest::newRow("never focused") << false;
    QTest::newRow("focused") << true;
}

void TestMainWindow::enterKeepsTheTypedCase()
{
    QFETCH(bool, focused);
    // Only "+VII" is a Roman seven; the box must not complete the lower-case text into the entry.
    SwitchMode(true, true);
    DrawFormula(QStringLiteral("Permanganat-Ion"));
    if (focused)
        Focus("ComboBox2");
    Type("ComboBox1", QStringLiteral("-II"));
    // Typed as "+VII" this would be right for manganese. In lower case it reads as 0, so with the
    // right "-II" for oxygen exactly one number is wrong.
    Type("ComboBox2", QStringLiteral("+vii"));
    QTest::keyClick(Get<QComboBox>("ComboBox2")->lineEdit(), Qt::Key_Return);
    QCOMPARE(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("+vii"));
    // Return must neither swap the text for the entry that differs just in case nor add it to the
    // list as a new one.
    QCOMPARE(Get<QComboBox>("ComboBox2")->count(), 16);

    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(Get<QLineEdit>("Edit10")->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(MemoLines(), QStringList{"Eine Oxidationszahl ist fehlerhaft!"});
    QCOMPARE(Get<QLineEdit>("Edit7")->text(), QStringLiteral("1"));
}

void TestMainWindow::helpRequestsToTheEnd()
{
    // Before any new formula there are no steps.
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(MemoLines(), QStringList{QString::fromUtf8(NoFurtherHelpLine)});
    QCOMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("0"));

    DrawFormula(QStringLiteral("Kaliumpermanganat"));
    QStringList expected;
    for (int request = 1; request <= 5; ++request) {
        QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
        // Requests count from 1 and the steps from 0, so request 1 brings HelpSteps[0]. The
        // expected text is taken from the State, and the first step is compared with a fixed
        // sentence below.
        expected << m_windows->State->HelpSteps[std::size_t(request - 1)];
        QCOMPARE(Get<QLineEdit>("Edit8")->text(), QString::number(request));
    }
    QCOMPARE(MemoLines(), expected);
    QCOMPARE(expected.first(), QStringLiteral("Die Summe der Oxidationszahlen muss 0 ergeben."));
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(MemoLines().last(), QString::fromUtf8(NoFurtherHelpLine));
    // The closing line is no help step, so the sixth request leaves the counter at 5.
    QCOMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("5"));

    // A new formula empties the list and starts again at step 1; the counter goes on.
    DrawFormula(QStringLiteral("Eisen"));
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(MemoLines(), QStringList{"Die Summe der Oxidationszahlen muss 0 ergeben."});
    QCOMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("6"));
}

// In practice mode the hint list starts hidden and appears with the first real help step. The
// closing line alone does not bring it up, and the caption Label15 stays hidden even when the list
// is shown.
void TestMainWindow::helpInPracticeModeShowsTheList()
{
    SwitchMode(false);
    QVERIFY(Get<QPlainTextEdit>("Memo1")->isHidden());
    QVERIFY(Get<QLabel>("Label15")->isHidden());
    // The end line goes into the hidden list.
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(Get<QPlainTextEdit>("Memo1")->isHidden());

    DrawFormula(QStringLiteral("Eisen"));
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(Get<QPlainTextEdit>("Memo1")->isVisible());
    QVERIFY(Get<QLabel>("Label15")->isHidden());
    QCOMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("1"));
}

void TestMainWindow::calculationRow()
{
    SwitchMode(false, true);
    DrawFormula(QStringLiteral("Ammoniumsulfid"));
    // Ticked before "OZ anzeigen": the row comes from the stored answers, the boxes keep the learner's text.
    QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
    // Ammonium sulfide adds up as 2 * (-3) + 8 * (+1) + 1 * (-2) = 0. The cells show Arabic
    // numbers although the Roman notation is set; the boxes follow the notation, as the "+I" below
    // shows.
    QCOMPARE((QStringList{Text("Label34"), Text("Label33"), Text("Label24"), Text("Label23"), Text("Label14"),
                          Text("Label13"), Text("Label27")}),
             (QStringList{"2", "-3", "8", "+1", "1", "-2", " 0"}));
    for (const char* op : {"Label25", "Label22", "Label20", "Label30", "Label16", "Label26"})
        QVERIFY2(Get<QLabel>(op)->isVisible(), op);
    QCOMPARE(Get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("??"));
    // Showing the calculation must not count as showing the answers, so a check after it would not
    // bring the remark tested in checkAfterShowingAnswers.
    QVERIFY(!m_windows->State->OzShown);

    QTest::mouseClick(Get<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("+I"));
    QCOMPARE(Text("Label23"), QStringLiteral("+1"));

    // Unticking leaves the row; the next formula clears it.
    QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
    QCOMPARE(Text("Label27"), QStringLiteral(" 0"));
    DrawFormula(QStringLiteral("Wasser (Wasserstoffoxid)"));
    QVERIFY(Text("Label27").isEmpty());
    QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
    // Water has no left constituent, so its row starts at Label24: 2 * (+1) + 1 * (-2) = 0. The
    // two operators before that cell stay hidden.
    QCOMPARE(
        (QStringList{Text("Label24"), Text("Label23"), Text("Label14"), Text("Label13"), Text("Label27")}),
        (QStringList{"2", "+1", "1", "-2", " 0"}));
    QVERIFY(Get<QLabel>("Label25")->isHidden());
    QVERIFY(Get<QLabel>("Label22")->isHidden());
    QVERIFY(Get<QLabel>("Label39")->isHidden());
}

void TestMainWindow::calculationMarkInCheckingMode()
{
    DrawFormula(QStringLiteral("Wasser (Wasserstoffoxid)"));
    // Ticking in checking-only mode shows nothing until the next check.
    QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
    QVERIFY(Text("Label27").isEmpty());

    Type("ComboBox1", QStringLiteral("-2"));
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(
        (QStringList{Text("Label24"), Text("Label23"), Text("Label14"), Text("Label13"), Text("Label27")}),
        (QStringList{"2", " 0", "1", "-2", " 0"}));
    QVERIFY(Get<QLabel>("Label39")->isVisible());

    Type("ComboBox2", QStringLiteral("+1"));
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(Get<QLabel>("Label39")->isHidden());
}

void TestMainWindow::inconsistentEntryShowsError()
{
    // A changed copy of the entry, so the table that the other tests read stays as it is. With -1
    // for oxygen the sum is 2 * (+1) + 1 * (-1) = 1 against a charge of 0, the two numbers named
    // in the message.
    TCompoundEntry broken = CompoundTable[1]; // water
    broken.Oz3 = -1;
    m_catalogue = std::make_unique<TOneRowCatalogue>(broken);
    m_catalogue->InstallInto(*m_windows->State);
    // In practice mode ticking the box builds the row at once from the stored answers, so the
    // faulty entry shows up without a check.
    SwitchMode(false);
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);

    TSeenMessage seen;
    QTest::mouseClick(Get<QCheckBox>("CheckBox1"), Qt::LeftButton);
    QVERIFY(seen.Seen);
    QCOMPARE(seen.Title, QStringLiteral("Fehler"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Text,
             QStringLiteral("Unstimmigkeit bei interner Prüfung der Summe der OZ = 1 und der Ladung = 0 "
                            "festgestellt!\n\nBitte unbedingt Daten prüfen!"));
    // The row stays as built.
    QCOMPARE(Text("Label13"), QStringLiteral("-1"));
}

void TestMainWindow::exitCloses()
{
    m_window->findChild<QAction*>(QStringLiteral("FileExitItem"))->trigger();
    // Closing only hides the window here; m_windows still owns it, so it can be asked after the
    // action and is destroyed in cleanup.
    QVERIFY(!m_window->isVisible());
}

// Supplies a main function that creates the application object and runs the private slots as
// tests. The class is declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
