// What keyboard-only and screen-reader users get: names, roles and labels of the controls, the formula read
// as one text, announcements, the focus order by Tab, Enter on buttons and the access keys.
#include "WindowFixture.h"
#include "trainer/FormulaDisplay.h"
#include "ui/Accessibility.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOption>

#include <memory>
#include <vector>

namespace {

// Every text the program announces to a screen reader before Qt 6.8: a notification that appears. (The
// toolkit sends accessibility events only to a real accessibility bridge, which the offscreen platform lacks,
// so the appearing is watched here; tests/atspi_check.py reads the events themselves, on every Qt version.)
class TAnnouncementSpy : public QObject
{
public:
    // An event filter on the application object sees the events of the widgets in this thread
    // before they get them, so one spy covers all windows. It records from its construction on:
    // create it after the setup whose announcements should not count. QObject's destructor takes
    // the filter off again.
    TAnnouncementSpy() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList Texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Windows of the platform layer get show events too, hence the test for a widget. The name
        // is read while the show event is still on its way to the widget, so a notification must
        // have its text set before it is shown; a text set later would be missed here.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification)
                Texts << shown->text(QAccessible::Name);
        }
        // The base class returns false, so the event goes on to its receiver and the spy changes
        // nothing in the program.
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface* Accessible(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // QVERIFY and QCOMPARE contain a plain return and so do not compile in a function that returns
    // a value. Ending the run here names the widget, where a null pointer passed on would crash in
    // the caller.
    if (!accessible)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return accessible;
}

// The label that the screen reader reads as the control's label, or null.
QObject* LabelledBy(QWidget* widget)
{
    // Each relation is a pair of the other interface and the kind of relation, and only the first
    // match is looked at. The object need not be a QLabel: for a radio button the tables expect
    // its group box.
    const auto relations = Accessible(widget)->relations(QAccessible::Label);
    return relations.isEmpty() ? nullptr : relations.first().first->object();
}

// What a screen reader reads of `widget`: its name, its role and the label it is read with (empty: none).
// The caller returns right after, so a failed comparison ends the test.
void ExpectReadAs(QWidget* widget, const QString& name, int role, const QString& label)
{
    QAccessibleInterface* accessible = Accessible(widget);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    QObject* labelledBy = LabelledBy(widget);
    // Without a label the left side is a null QString, which compares equal to the empty string
    // that the tables use for "none".
    QCOMPARE(labelledBy ? labelledBy->objectName() : QString(), label);
}

// Names of the accessible children of `widget`'s interface.
QStringList AccessibleChildNames(QWidget* widget)
{
    QAccessibleInterface* accessible = Accessible(widget);
    QStringList names;
    // Reading object() straight away presumes that each child is backed by a QObject, which holds
    // for the widgets this is used on. The names come in the order of the accessibility tree.
    for (int i = 0; i < accessible->childCount(); ++i)
        names << accessible->child(i)->object()->objectName();
    return names;
}

// The text events that left the program's own handling for the screen reader, recorded in order. Installed
// before any window is built, so the program's handler passes its events on to it.
struct TTextEvent
{
    QString Removed;
    QString Inserted;
};

// An accessibility update handler is a bare function pointer and can carry no state, so the record
// must be reachable from a free function. It outlives the single test; passwordTextMasked()
// therefore clears it before handing over an event.
std::vector<TTextEvent>& PassedTextEvents()
{
    static std::vector<TTextEvent> events;
    return events;
}

void RecordTextEvent(QAccessibleEvent* event)
{
    // The type decides which event class the static casts may assume. An insertion fills only
    // Inserted, a removal only Removed and an update both, so a test can compare the two fields
    // without knowing the kind of event.
    switch (event->type()) {
    case QAccessible::TextInserted:
        PassedTextEvents().push_back({{}, static_cast<QAccessibleTextInsertEvent*>(event)->textInserted()});
        break;
    case QAccessible::TextRemoved:
        PassedTextEvents().push_back({static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved(), {}});
        break;
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        PassedTextEvents().push_back({update->textRemoved(), update->textInserted()});
        break;
    }
    // Focus, state and other events pass through here as well while windows open and close; they
    // must not change the count that passwordTextMasked() compares.
    default:
        break;
    }
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name with _data added. init() and cleanup() run around each row, so a row may change settings,
// focus or the drawn formula without putting them back.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowControls_data();
    void mainWindowControls();
    void dialogControls_data();
    void dialogControls();
    void formulaReadAsOne_data();
    void formulaReadAsOne();
    void announcements_data();
    void announcements();
    void formulaReadAtStart();
    void passwordTextMasked_data();
    void passwordTextMasked();

    void tabOrder_data();
    void tabOrder();
    void enterPressesMainWindowButtons_data();
    void enterPressesMainWindowButtons();
    void enterPressesDialogButtons_data();
    void enterPressesDialogButtons();
    void enterAndEscInSettings_data();
    void enterAndEscInSettings();
    void f10OpensMenuBar();
    void accessKeys_data();
    void accessKeys();
    void tabReachesCheckedLevelOnly_data();
    void tabReachesCheckedLevelOnly();
    void focusFrameFromTheStart_data();
    void focusFrameFromTheStart();
    void contactReachableInAboutBox();
    void placeOnScreen_data();
    void placeOnScreen();

private:
    template <typename Control> Control* Get(const char* name) { return Find<Control>(m_window, name); }
    QWidget* Window(const QString& name);
    void DrawFormula(const char* name);
    void ActivateMain();
    QStringList TabWalk(QWidget* start, int steps, bool backwards);

    // m_windows owns the windows and the state they share; m_window is only a borrowed pointer to
    // its main form, valid from init() to cleanup(). m_catalogue stays empty unless a test calls
    // DrawFormula().
    std::unique_ptr<TApplicationWindows> m_windows;
    std::unique_ptr<TOneRowCatalogue> m_catalogue;
    TMainForm* m_window = nullptr;
};

void TestAccessibility::initTestCase()
{
    SetVerdictPauseMs(0);
    // Qt keeps a single update handler and hands the previous one to whoever installs the next.
    // Installing the recorder before init() builds windows puts it underneath the program's
    // handler; the other way round it would see the events unmasked.
    QAccessible::installUpdateHandler(RecordTextEvent);
}

void TestAccessibility::init()
{
    m_windows = ShownWindows();
    m_window = m_windows->MainForm.get();
}

void TestAccessibility::cleanup()
{
    // The windows go first because their State has had the catalogue installed into it; the
    // catalogue must outlast them. Clearing m_window afterwards keeps no pointer to the destroyed
    // form.
    m_windows.reset();
    m_catalogue.reset();
    m_window = nullptr;
}

// Any name other than the three dialogs, such as "MainForm" in focusFrameFromTheStart(), gives the
// main window. A further dialog needs its own branch here, or its rows would examine the main
// window.
QWidget* TestAccessibility::Window(const QString& name)
{
    if (name == QLatin1String("AboutBox"))
        return m_windows->AboutBox.get();
    if (name == QLatin1String("ProgEinstForm"))
        return m_windows->ProgEinstForm.get();
    if (name == QLatin1String("PasswordDlg"))
        return m_windows->PasswordDlg.get();
    return m_window;
}

void TestAccessibility::DrawFormula(const char* name)
{
    // With a catalogue of one row the next draw can only give the compound asked for, so the
    // expected texts can be written out in the tables. The member keeps the catalogue alive after
    // this function returns, since the state goes on using it.
    m_catalogue = std::make_unique<TOneRowCatalogue>(CompoundTable[SlotNamed(std::string_view(name))]);
    m_catalogue->InstallInto(*m_windows->State);
    // 3 is the last position of the level choice, as in tabReachesCheckedLevelOnly_data(). Level
    // and catalogue must both be set before Button2Click(), which does the drawing.
    m_windows->State->Settings.MaxLevelIndex = 3;
    m_window->Button2Click();
}

void TestAccessibility::ActivateMain()
{
    // Shortcuts and focus work only in the active window, so the tests that press keys call this
    // first. A failed wait marks the test as failed but returns only from this helper, not from
    // the test that called it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestAccessibility::mainWindowControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("label"); // objectName of the label that names it, empty for none

    // The control's object name doubles as the row name, so a failure tells which control it was.
    // The role goes in as an int to match its column, and fromUtf8 keeps the umlauts of the
    // expected names intact.
    const auto row = [](const char* control, const char* name, QAccessible::Role role, const char* label) {
        QTest::newRow(control) << control << QString::fromUtf8(name) << int(role) << label;
    };
    row("Edit1", "Name", QAccessible::EditableText, "Label28");
    // Name and label are checked separately: this field must have a name although no label is
    // related to it, whereas Edit1 must have both.
    row("Edit10", "Ergebnis", QAccessible::EditableText, "");
    row("Memo1", "Fehler / Hinweise / Hilfen", QAccessible::EditableText, "Label15");
    row("Edit2", "geprüfte Formeln", QAccessible::EditableText, "Label4");
    row("Edit3", "geprüfte OZ", QAccessible::EditableText, "Label5");
    row("Edit4", "richtige Formeln", QAccessible::EditableText, "Label6");
    row("Edit5", "richtige OZ", QAccessible::EditableText, "Label8");
    row("Edit6", "falsche Formeln", QAccessible::EditableText, "Label9");
    row("Edit7", "falsche OZ", QAccessible::EditableText, "Label10");
    row("Edit8", "angeforderte Hilfe", QAccessible::EditableText, "Label18");
    row("Edit9", "Hilfsaufgabe", QAccessible::EditableText, "Label17");
    row("Edit11", "Katalognummer", QAccessible::EditableText, "");
    row("Edit12", "Schwierigkeitsstufe", QAccessible::EditableText, "");
    row("Button1", "OZ prüfen", QAccessible::Button, "");
    row("Button2", "neue Formel", QAccessible::Button, "");
    row("Button3", "Hilfe anfordern", QAccessible::Button, "");
    row("Button4", "OZ anzeigen", QAccessible::Button, "");
    row("Button5", "Antwort auswerten", QAccessible::Button, "");
    row("CheckBox1", "Rechnung anzeigen", QAccessible::CheckBox, "");
    // No formula is drawn in this test, so this is the one the window starts with.
    row("Label40", "Formel: K Mn O 4", QAccessible::StaticText, "");
}

void TestAccessibility::mainWindowControls()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, label);
    ExpectReadAs(Get<QWidget>(qPrintable(control)), name, role, label);
}

void TestAccessibility::dialogControls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("label");

    const auto row = [](const char* window, const char* control, const char* name, QAccessible::Role role,
                        const char* label) {
        // Control names repeat between the windows (Label1 is in both the password dialog and the
        // About box), so the row name needs the window as well to be unique.
        QTest::addRow("%s %s", window, control)
            << window << control << QString::fromUtf8(name) << int(role) << label;
    };
    row("PasswordDlg", "Password", "Bitte das Passwort eingeben", QAccessible::EditableText, "Label1");
    row("PasswordDlg", "OKBtn", "OK", QAccessible::Button, "");
    row("PasswordDlg", "CancelBtn", "Abbrechen", QAccessible::Button, "");
    row("ProgEinstForm", "CheckBox1", "nur Prüfen zulassen", QAccessible::CheckBox, "");
    row("ProgEinstForm", "RadioGroup1", "maximale Schwierigkeitsstufe", QAccessible::Grouping, "");
    // The label expected here is the group box, so that the bare "4" is read together with what
    // the choice is about.
    row("ProgEinstForm", "RadioButton4", "4", QAccessible::RadioButton, "RadioGroup1");
    row("ProgEinstForm", "CheckBox2", "römische Oxidationszahlen", QAccessible::CheckBox, "");
    row("ProgEinstForm", "Button1", "OK", QAccessible::Button, "");
    row("ProgEinstForm", "Button2", "Abbrechen", QAccessible::Button, "");
    row("AboutBox", "ProductName", "Tavessa", QAccessible::StaticText, "");
    row("AboutBox", "Image1", "Tavessa-Symbol", QAccessible::Graphic, "");
    // The sentence carries the contact, so that both are read as the box opens.
    row("AboutBox", "Comments",
        "Das Passwort zum Ändern der Einstellungen gibt es bei: oz-trainer@schule.example",
        QAccessible::StaticText, "");
    row("AboutBox", "Label1", "oz-trainer@schule.example", QAccessible::StaticText, "");
    row("AboutBox", "OKButton", "OK", QAccessible::Button, "");
}

void TestAccessibility::dialogControls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, label);
    // Read as a screen reader meets it, on screen: the About box gets its picture when first shown.
    QWidget* dialog = Window(window);
    dialog->show();
    // The guard hides the dialog even when a check below returns early.
    const auto hideAgain = qScopeGuard([dialog] { dialog->hide(); });
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QWidget* widget = Find<QWidget>(dialog, qPrintable(control));
    // The name in the table is replaced for this row: the contact must be read exactly as it is
    // displayed, whatever it is set to. Role and label are still compared with the table.
    if (control == QLatin1String("Label1") && window == QLatin1String("AboutBox"))
        name = qobject_cast<QLabel*>(widget)->text(); // the configured contact
    ExpectReadAs(widget, name, role, label);
}

void TestAccessibility::formulaReadAsOne_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("boxes"); // descriptions of ComboBox1, ComboBox2, ComboBox3

    // The boxes run from the end of the formula to its start: for K Mn O 4, ComboBox1 belongs to
    // O, ComboBox2 to Mn and ComboBox3 to K. With a single element only ComboBox1 has a name.
    const QString prefix = QStringLiteral("Oxidationszahl von ");
    QTest::newRow("three constituents")
        << "Kaliumpermanganat"
        << "Formel: K Mn O 4" << QStringList{prefix + "O", prefix + "Mn", prefix + "K"};
    QTest::newRow("single element, other boxes unnamed")
        << "Eisen"
        << "Formel: Fe" << QStringList{prefix + "Fe", "", ""};
    // Only the elements count as constituents. The brackets and the numbers 3, 4 and 2 are read in
    // the formula but give no box a name, so three boxes are enough here.
    QTest::newRow("brackets and multiplier")
        << "Magnesiumphosphat"
        << "Formel: Mg 3 ( P O 4 ) 2" << QStringList{prefix + "O", prefix + "P", prefix + "Mg"};
    QTest::newRow("charge") << "Aluminium-Ion"
                            << "Formel: Al Ladung 3+" << QStringList{prefix + "Al", "", ""};
}

void TestAccessibility::formulaReadAsOne()
{
    QFETCH(QString, name);
    QFETCH(QString, formula);
    QFETCH(QStringList, boxes);
    DrawFormula(qPrintable(name));

    QCOMPARE(Accessible(Get<QLabel>("Label40"))->text(QAccessible::Name), formula);
    // Label40 speaks for the whole formula. The labels listed below must be missing from the tree,
    // or a screen reader would read their bits in addition to the full text.
    const QStringList children = AccessibleChildNames(m_window->centralWidget());
    QVERIFY(children.contains(QStringLiteral("Label40")));
    for (const char* part : {"Label19", "Label3", "Label31", "Label29", "Label2", "Label21", "Label32",
                             "Label36", "Label1", "Label11", "Label12", "Label35", "Label37", "Label38"})
        QVERIFY2(!children.contains(QLatin1String(part)), part);
    // The tree stays consistent for what it does show.
    QAccessibleInterface* client = Accessible(m_window->centralWidget());
    // Children left out of the tree shift the numbers of those after them. child() and
    // indexOfChild() must leave out the same ones, otherwise a screen reader stepping from one
    // control to the next would jump or repeat.
    for (int i = 0; i < client->childCount(); ++i)
        QCOMPARE(client->indexOfChild(client->child(i)), i);

    const QStringList names = {"ComboBox1", "ComboBox2", "ComboBox3"};
    // All three boxes are checked for each formula: for Eisen the second and third must have an
    // empty name, yet still report their text as value and the role of a combo box.
    for (int i = 0; i < 3; ++i) {
        auto* box = Get<QComboBox>(qPrintable(names[i]));
        // The element comes first, as the box's name; its text is its value, not its name.
        QCOMPARE(Accessible(box)->text(QAccessible::Name), boxes[i]);
        QCOMPARE(Accessible(box)->text(QAccessible::Value), box->currentText());
        QVERIFY(Accessible(box)->text(QAccessible::Description).isEmpty());
        QCOMPARE(Accessible(box)->role(), QAccessible::ComboBox);
    }
}

void TestAccessibility::announcements_data()
{
    // "told" holds one text per key, because the test waits for exactly one announcement after
    // each press. A row with two keys and one text would fail.
    QTest::addColumn<bool>("practice");
    QTest::addColumn<QList<int>>("keys"); // Alt+ these, pressed on the main window wherever the focus is
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("focus"); // where the last action leaves the focus
    const QString formula = QStringLiteral("Kaliumpermanganat, Formel: K Mn O 4");
    const QString wrong = QStringLiteral("falsch: Drei Oxidationszahlen sind fehlerhaft!");
    QTest::newRow("new formula") << false << QList<int>{Qt::Key_N} << QStringList{formula} << "Button1";
    // The catalogue has one row, so the second draw gives the same formula again. It must still be
    // announced, as the user would otherwise not know that the key did anything.
    QTest::newRow("new formula twice")
        << false << QList<int>{Qt::Key_N, Qt::Key_N} << QStringList{formula, formula} << "Button1";
    // Nothing is entered after the draw, so all three oxidation numbers count as wrong. The same
    // verdict is expected twice, again to show that a repeated text is not swallowed.
    QTest::newRow("check by its key, focus on neue Formel")
        << false << QList<int>{Qt::Key_N, Qt::Key_O, Qt::Key_O} << QStringList{formula, wrong, wrong}
        << "Button2";
    QTest::newRow("help twice") << false << QList<int>{Qt::Key_N, Qt::Key_H, Qt::Key_H}
                                << QStringList{formula, "help line 1", "help line 2"} << "Button3";
    QTest::newRow("answers shown") << true << QList<int>{Qt::Key_A}
                                   << QStringList{QStringLiteral("Oxidationszahlen: K +1, Mn +7, O -2")}
                                   << "Button2";
    // The sum is the one for potassium permanganate: one K with +1, one Mn with +7 and four O with
    // -2 give 1 + 7 - 8 = 0, the charge of the neutral compound.
    QTest::newRow("calculation ticked")
        << true << QList<int>{Qt::Key_R}
        << QStringList{QStringLiteral("Rechnung: 1 · (+1) + 1 · (+7) + 4 · (-2) = 0")} << "CheckBox1";
    // With the calculation already ticked, showing the answers must give numbers and calculation
    // in one text. Two separate announcements would break the count of one per key.
    QTest::newRow("answers shown with the calculation")
        << true << QList<int>{Qt::Key_R, Qt::Key_A}
        << QStringList{QStringLiteral("Rechnung: 1 · (+1) + 1 · (+7) + 4 · (-2) = 0"),
                       QStringLiteral("Oxidationszahlen: K +1, Mn +7, O -2. Rechnung: 1 · (+1) + 1 · (+7) + "
                                      "4 · (-2) = 0")}
        << "Button2";
}

void TestAccessibility::announcements()
{
    QFETCH(bool, practice);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, told);
    QFETCH(QString, focus);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("the toolkit's own announcement events reach only a real accessibility bridge: atspi_check reads "
          "them");
#endif
    ActivateMain();
    DrawFormula("Kaliumpermanganat");
    if (practice) {
        // Changing the setting alone does nothing to the window; ApplySettings() carries it over.
        // Alt+A needs this, since "OZ anzeigen" is greyed while only checking is allowed. The
        // formula is then drawn anew under the changed setting.
        m_windows->State->Settings.OnlyCheck = 0;
        m_window->ApplySettings();
        m_window->Button2Click();
    }
    // Created after the setup, so that the formulas drawn above are not among the recorded texts.
    TAnnouncementSpy spy;
    // Each key presses its button a moment later, as the toolkit shows the press; each press says one thing.
    for (qsizetype pressed = 0; pressed < keys.size(); ++pressed) {
        QTest::keyClick(m_window, Qt::Key(keys[pressed]), Qt::AltModifier);
        // Waiting for this text before the next key keeps the presses from overlapping. An extra
        // announcement would make the size wrong in the next round or in the comparison of the
        // whole list below.
        QTRY_COMPARE(spy.Texts.size(), pressed + 1);
    }
    // Help lines are the formula's own; the table names them by their order.
    const QStringList lines = Get<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    for (QString& text : told) {
        if (text.startsWith(QLatin1String("help line ")))
            text = lines.value(text.mid(10).toInt() - 1);
    }
    QCOMPARE(spy.Texts, told);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// At start the focus is on "neue Formel", which reads the worked example with its name, and only until the
// focus first leaves it.
void TestAccessibility::formulaReadAtStart()
{
    // No formula is drawn here: a draw moves the focus to Button1, as the announcements show, and
    // the state at start would be gone.
    ActivateMain();
    auto* newFormula = Get<QPushButton>("Button2");
    QCOMPARE(QApplication::focusWidget(), newFormula);
    QCOMPARE(Accessible(newFormula)->text(QAccessible::Description),
             Get<QLineEdit>("Edit1")->text() + QStringLiteral(", Formel: K Mn O 4"));
    QTest::keyClick(newFormula, Qt::Key_Tab);
    QVERIFY(!newFormula->hasFocus());
    // Once the focus has moved on, the description must fall back to the shortcut. The check is
    // repeated for a while because that change may come only when the event loop runs.
    QTRY_COMPARE(Accessible(newFormula)->text(QAccessible::Description),
                 QStringLiteral("Tastenkürzel: Alt+N"));
}

void TestAccessibility::passwordTextMasked_data()
{
    // "removed" and "inserted" go into the handler; the two "passed" texts are what must come out.
    // Expected is one star per character: "Kupfer" becomes six stars, and replacing "Kupf" by
    // "falsch1" becomes four stars replaced by seven.
    QTest::addColumn<int>("echoMode");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("removed"); // what the event carries
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("passed"); // whether it reaches the screen reader
    QTest::addColumn<QString>("passedRemoved");
    QTest::addColumn<QString>("passedInserted");

    const int password = QLineEdit::Password;
    const int insert = QAccessible::TextInserted;
    const int remove = QAccessible::TextRemoved;
    const int update = QAccessible::TextUpdated;
    QTest::newRow("typed letter") << password << insert << ""
                                  << "p" << true << ""
                                  << "*";
    QTest::newRow("pasted word") << password << insert << ""
                                 << "Kupfer" << true << ""
                                 << "******";
    QTest::newRow("backspace") << password << remove << "n"
                               << "" << true << "*"
                               << "";
    QTest::newRow("cleared") << password << remove << "falsch1"
                             << "" << true << "*******"
                             << "";
    QTest::newRow("replaced") << password << update << "Kupf"
                              << "falsch1" << true << "****"
                              << "*******";
    // Equal text masks to equal stars, so there is no change to report and the event must be
    // dropped. In a plain field, further down, the same kind of update must get through.
    QTest::newRow("set to itself") << password << update << "Kupfer"
                                   << "Kupfer" << false << ""
                                   << "";
    // A field without echo displays nothing at all, yet the event still has to arrive with a star
    // in place of the letter.
    QTest::newRow("no echo") << int(QLineEdit::NoEcho) << insert << ""
                             << "p" << true << ""
                             << "*";
    QTest::newRow("echo while editing") << int(QLineEdit::PasswordEchoOnEdit) << insert << ""
                                        << "p" << true << ""
                                        << "*";
    // The counter-check: the handler sees the events of all text fields and must leave those that
    // are not password fields as they are.
    QTest::newRow("plain field") << int(QLineEdit::Normal) << insert << ""
                                 << "Mn" << true << ""
                                 << "Mn";
    QTest::newRow("plain field set to itself") << int(QLineEdit::Normal) << update << "Mn"
                                               << "Mn" << true << "Mn"
                                               << "Mn";
}

// The events a line edit sends for its edits pass the program's handler (installed with the password dialog)
// on their way to the screen reader. The toolkit only sends them with a screen reader attached, so the test
// hands them to the handler itself.
void TestAccessibility::passwordTextMasked()
{
    QFETCH(int, echoMode);
    QFETCH(int, event);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    QFETCH(bool, passed);
    QFETCH(QString, passedRemoved);
    QFETCH(QString, passedInserted);

    // Reading the installed handler means replacing it, since installing returns the previous one.
    // It is put back at once, so that the chain stays as the program set it up.
    QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    // If the recorder itself came back, the program's handler would not be in place, and the
    // plain-field rows would pass without testing anything.
    QVERIFY(handler && handler != RecordTextEvent);

    QLineEdit field;
    field.setEchoMode(QLineEdit::EchoMode(echoMode));
    // Cleared after the field has been set up, so that the count below covers only the event
    // handed over.
    PassedTextEvents().clear();
    if (event == QAccessible::TextInserted) {
        QAccessibleTextInsertEvent typed(&field, 0, inserted);
        handler(&typed);
    } else if (event == QAccessible::TextRemoved) {
        QAccessibleTextRemoveEvent typed(&field, 0, removed);
        handler(&typed);
    } else {
        QAccessibleTextUpdateEvent typed(&field, 0, removed, inserted);
        handler(&typed);
    }
    // The count comes first because front() must not be called on an empty vector. For a dropped
    // event the count is all there is to check.
    QCOMPARE(PassedTextEvents().size(), std::size_t(passed ? 1 : 0));
    if (passed) {
        QCOMPARE(PassedTextEvents().front().Removed, passedRemoved);
        QCOMPARE(PassedTextEvents().front().Inserted, passedInserted);
    }
}

void TestAccessibility::tabOrder_data()
{
    // The starting control is listed at both ends, which makes the walk prove that the order
    // closes to a ring. Between the two modes Button4 takes the place of Memo1, and Edit2 to Edit7
    // drop out.
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<QStringList>("order"); // from "neue Formel" round to it again

    // Hidden and disabled controls are passed over; the hint list hands the focus on.
    QTest::newRow("checking-only") << true
                                   << QStringList{"Button2", "Button3",   "Memo1",     "CheckBox1", "Edit1",
                                                  "Edit10",  "ComboBox1", "ComboBox2", "ComboBox3", "Button1",
                                                  "Edit2",   "Edit3",     "Edit4",     "Edit5",     "Edit6",
                                                  "Edit7",   "Edit8",     "Button2"};
    QTest::newRow("practice") << false << QStringList{"Button2",   "Button3", "Button4",   "CheckBox1",
                                                      "Edit1",     "Edit10",  "ComboBox1", "ComboBox2",
                                                      "ComboBox3", "Button1", "Edit8",     "Button2"};
}

QStringList TestAccessibility::TabWalk(QWidget* start, int steps, bool backwards)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList order;
    // The focus is noted before the key is pressed, so the result begins with `start` and holds
    // one name per step. If the focus gets lost, the walk ends early with "(none)", and the
    // comparison shows where.
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return order << QStringLiteral("(none)");
        // An editable combo box hands the focus to its edit field; name the box.
        while (focus->parentWidget() && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        order << focus->objectName();
        // The key goes to the widget that really has the focus, which may be the unnamed edit
        // field inside a combo box and not the control just noted.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    return order;
}

void TestAccessibility::tabOrder()
{
    QFETCH(bool, onlyCheck);
    QFETCH(QStringList, order);
    m_windows->State->Settings.OnlyCheck = onlyCheck ? 1 : 0;
    m_window->ApplySettings();
    ActivateMain();

    QCOMPARE(TabWalk(Get<QWidget>("Button2"), int(order.size()), false), order);
    // Both ends of the list are "Button2", so the reversed list also starts there. TabWalk() sets
    // the focus back to it, which makes the second walk independent of where the first one
    // stopped.
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(TabWalk(Get<QWidget>("Button2"), int(order.size()), true), reversed);
}

void TestAccessibility::enterPressesMainWindowButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char* button : {"Button1", "Button2", "Button3", "Button4"}) {
        // Qt reports the Return key and the Enter key of the keypad as different keys, so a
        // handler for one would miss the other.
        QTest::addRow("%s Return", button) << button << int(Qt::Key_Return);
        QTest::addRow("%s Enter", button) << button << int(Qt::Key_Enter);
        QTest::addRow("%s Space", button) << button << int(Qt::Key_Space);
    }
}

void TestAccessibility::enterPressesMainWindowButtons()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    m_windows->State->Settings.OnlyCheck = 0; // "OZ anzeigen" is enabled in practice mode
    m_window->ApplySettings();
    ActivateMain();
    auto* pushButton = Get<QPushButton>(qPrintable(button));
    QSignalSpy clicked(pushButton, &QPushButton::clicked);
    pushButton->setFocus();
    QTest::keyClick(pushButton, Qt::Key(key));
    // Exactly one click: a key handled both by the button and by the window would press it twice.
    QCOMPARE(clicked.count(), 1);
}

void TestAccessibility::enterPressesDialogButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("password OK") << "PasswordDlg"
                                 << "OKBtn";
    QTest::newRow("password Abbrechen") << "PasswordDlg"
                                        << "CancelBtn";
    QTest::newRow("settings OK") << "ProgEinstForm"
                                 << "Button1";
    QTest::newRow("settings Abbrechen") << "ProgEinstForm"
                                        << "Button2";
    QTest::newRow("About OK") << "AboutBox"
                              << "OKButton";
}

void TestAccessibility::enterPressesDialogButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    // The cast is unchecked and Window() gives the main window for unknown names, so the rows of
    // this test may name only the three dialogs.
    auto* dialog = static_cast<QDialog*>(Window(window));
    auto* pushButton = Find<QPushButton>(dialog, qPrintable(button));
    QSignalSpy clicked(pushButton, &QPushButton::clicked);
    TSeenMessage refusal; // a wrong (empty) password is refused with a message box
    dialog->show();
    dialog->activateWindow();
    QVERIFY(WaitForActiveWindow(dialog));
    pushButton->setFocus();
    QTest::keyClick(pushButton, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // This holds for the password row with "OK" too: the refusal of the empty password also closes
    // the dialog.
    QVERIFY(dialog->isHidden());
}

void TestAccessibility::enterAndEscInSettings_data()
{
    QTest::addColumn<QString>("focus"); // RadioGroup1: its checked button
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accepted");

    const int none = Qt::NoModifier;
    QTest::newRow("check box, Return") << "CheckBox1" << int(Qt::Key_Return) << none << true;
    // Keypad keys carry a modifier of their own. A handler that insists on no modifiers at all
    // would ignore this Enter.
    QTest::newRow("roman numerals, keypad Enter")
        << "CheckBox2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("level, Return") << "RadioGroup1" << int(Qt::Key_Return) << none << true;
    // Here `false` does not stand for a rejected dialog: the test picks this row by its modifier
    // and expects the dialog to stay open with the settings unchanged.
    QTest::newRow("level, Shift+Return: nothing")
        << "RadioGroup1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("check box, Esc") << "CheckBox1" << int(Qt::Key_Escape) << none << false;
    QTest::newRow("level, Esc") << "RadioGroup1" << int(Qt::Key_Escape) << none << false;
    QTest::newRow("OK, Esc") << "Button1" << int(Qt::Key_Escape) << none << false;
    QTest::newRow("Abbrechen, Return: the focused button")
        << "Button2" << int(Qt::Key_Return) << none << false;
}

// Enter anywhere in the settings means OK, Esc means Cancel; neither button becomes the drawn default.
void TestAccessibility::enterAndEscInSettings()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, accepted);
    auto* dialog = static_cast<QDialog*>(m_windows->ProgEinstForm.get());
    dialog->show();
    dialog->activateWindow();
    QVERIFY(WaitForActiveWindow(dialog));
    QWidget* control = Find<QWidget>(dialog, qPrintable(focus));
    // The focus inside a group sits on a radio button, not on the box, so the checked button is
    // looked up to receive the key.
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        for (QRadioButton* button : group->findChildren<QRadioButton*>()) {
            if (button->isChecked())
                control = button;
        }
    }
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    // A changed choice shows whether the dialog took it.
    auto* roman = Find<QCheckBox>(dialog, "CheckBox2");
    const auto before = m_windows->State->Settings.RomanNumerals;
    // Flipped only after show(), because the dialog takes over the stored settings when it is
    // shown. From here on the stored value differs from `before` only if the dialog was accepted.
    roman->setChecked(!roman->isChecked());

    QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const auto hideAgain = qScopeGuard([dialog] { dialog->hide(); });
    if (modifiers == Qt::ShiftModifier) {
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_windows->State->Settings.RomanNumerals, before);
    } else {
        QVERIFY(dialog->isHidden());
        QCOMPARE(dialog->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(m_windows->State->Settings.RomanNumerals != before, accepted);
    }
    QVERIFY(!Find<QPushButton>(dialog, "Button1")->isDefault());
    QVERIFY(!Find<QPushButton>(dialog, "Button2")->isDefault());
}

void TestAccessibility::f10OpensMenuBar()
{
    ActivateMain();
    auto* program = m_window->findChild<QMenu*>(QStringLiteral("File1"));
    QVERIFY(program);
    QTest::keyClick(m_window, Qt::Key_F10);
    QTRY_VERIFY(program->isVisible());
    // The first entry must be highlighted at once, so that Return or the arrow keys work without a
    // further step.
    QCOMPARE(program->activeAction(), m_window->findChild<QAction*>(QStringLiteral("Einstellungen1")));
    // The open menu takes the keyboard, so Esc is sent to it and not to the main window. Closing
    // it keeps it from catching the keys of later tests.
    QTest::keyClick(program, Qt::Key_Escape);
    QTRY_VERIFY(!program->isVisible());
}

void TestAccessibility::accessKeys_data()
{
    QTest::addColumn<bool>("onlyCheck");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("reached");

    QTest::newRow("Alt+N neue Formel") << true << int(Qt::Key_N) << "Button2" << true;
    QTest::newRow("Alt+O OZ prüfen") << true << int(Qt::Key_O) << "Button1" << true;
    QTest::newRow("Alt+H Hilfe anfordern") << true << int(Qt::Key_H) << "Button3" << true;
    QTest::newRow("Alt+A OZ anzeigen") << false << int(Qt::Key_A) << "Button4" << true;
    QTest::newRow("Alt+A OZ anzeigen while greyed") << true << int(Qt::Key_A) << "Button4" << false;
    QTest::newRow("Alt+R Rechnung anzeigen") << true << int(Qt::Key_R) << "CheckBox1" << true;
}

void TestAccessibility::accessKeys()
{
    QFETCH(bool, onlyCheck);
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(bool, reached);
    m_windows->State->Settings.OnlyCheck = onlyCheck ? 1 : 0;
    m_window->ApplySettings();
    ActivateMain();

    auto* button = Get<QAbstractButton>(qPrintable(control));
    const QString caption = button->text();
    // The key must not be marked in the caption, where "&" would be the usual way. The tooltip
    // tells it instead, and its expected text is formed in the platform's notation.
    QVERIFY(!caption.contains(QLatin1Char('&')));
    const QString keyText = QKeySequence(Qt::AltModifier | Qt::Key(key)).toString(QKeySequence::NativeText);
    QCOMPARE(button->toolTip(), QStringLiteral("Tastenkürzel: ") + keyText);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    Get<QWidget>("Edit1")->setFocus(); // from anywhere in the window
    QTest::keyClick(m_window, Qt::Key(key), Qt::AltModifier);
    if (reached) {
        QTRY_COMPARE(clicked.count(), 1);
    } else {
        // That nothing happens cannot be waited for. A press by access key takes effect a moment
        // later, so the test allows 300 ms before it counts.
        QTest::qWait(300);
        QCOMPARE(clicked.count(), 0);
    }
    // Using the key must leave no trace in the caption, such as an "&" put in for the press.
    QCOMPARE(button->text(), caption);
}

void TestAccessibility::tabReachesCheckedLevelOnly_data()
{
    QTest::addColumn<int>("checked");
    for (int position = 0; position < 4; ++position)
        QTest::addRow("level %d", position + 2) << position;
}

void TestAccessibility::tabReachesCheckedLevelOnly()
{
    QFETCH(int, checked);
    QDialog* dialog = m_windows->ProgEinstForm.get();
    // Set before show(), as the dialog reads the stored level when it opens. Positions 0 to 3
    // stand for levels 2 to 5.
    m_windows->State->Settings.MaxLevelIndex = std::uint16_t(checked);
    dialog->show();
    dialog->activateWindow();
    QVERIFY(WaitForActiveWindow(dialog));
    // findChildren() returns the buttons in their order as children of the box, and the test
    // relies on this being the order of the levels, so that a position serves as index.
    const QList<QRadioButton*> levels = Find<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>();
    QRadioButton* level = levels.at(checked);
    QVERIFY(level->isChecked());

    Find<QWidget>(dialog, "CheckBox1")->setFocus();
    // One Tab enters the group at the checked level and the next one leaves it for CheckBox2,
    // passing over the other three levels. Backtab must come in at the same button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), level);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(dialog, "CheckBox2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), level);

    // An arrow key picks the neighbour, and Tab then comes back to that one.
    const bool last = checked == 3;
    // The last level has no neighbour to the right, so position 3 goes left to 2, while position 0
    // goes right to 1.
    QTest::keyClick(level, last ? Qt::Key_Left : Qt::Key_Right);
    QRadioButton* neighbour = levels.at(last ? checked - 1 : checked + 1);
    QVERIFY(neighbour->isChecked());
    Find<QWidget>(dialog, "CheckBox1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), neighbour);
    dialog->hide();
}

void TestAccessibility::focusFrameFromTheStart_data()
{
    QTest::addColumn<QString>("window");
    for (const char* window : {"MainForm", "PasswordDlg", "ProgEinstForm", "AboutBox"})
        QTest::newRow(window) << window;
}

void TestAccessibility::focusFrameFromTheStart()
{
    QFETCH(QString, window);
    QWidget* shown = Window(window);
    shown->show();
    shown->activateWindow();
    QVERIFY(WaitForActiveWindow(shown));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // initFrom() collects the flags a style gets for drawing this widget. Many styles draw the
    // focus frame only with the keyboard flag, which is normally set by the first Tab; no key has
    // been pressed here, so it must be on as soon as the window opens.
    QStyleOption option;
    option.initFrom(focus);
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
}

void TestAccessibility::contactReachableInAboutBox()
{
    QDialog* about = m_windows->AboutBox.get();
    about->show();
    about->activateWindow();
    QVERIFY(WaitForActiveWindow(about));
    auto* contact = Find<QLabel>(about, "Label1");
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(about, "OKButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), contact);
    // Ctrl+A selecting the whole text shows that the contact can be copied without a mouse.
    QTest::keyClick(contact, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(contact->selectedText(), contact->text());
    QCOMPARE(Accessible(contact)->text(QAccessible::Name), contact->text());
    // Both texts are read when the box opens: neither labels the other, which would make a screen reader
    // pass over both. The contact tells what it is for when Tab reaches it.
    auto* comments = Find<QLabel>(about, "Comments");
    QVERIFY(Accessible(comments)->relations().isEmpty());
    QVERIFY(Accessible(contact)->relations().isEmpty());
    QCOMPARE(Accessible(contact)->text(QAccessible::Description), comments->text());
    // What a screen reader reads as the box opens: the texts that take no focus (the focusable contact is
    // left for Tab). The contact must be among them, right after the sentence.
    QStringList readAtOpening;
    for (QLabel* label : about->findChildren<QLabel*>()) {
        QAccessibleInterface* text = Accessible(label);
        // Labels that can take the focus are left out, and so is the contact itself. Its text can
        // therefore only come from the name of another label.
        if (text->role() == QAccessible::StaticText && !text->state().focusable && !text->state().invisible)
            readAtOpening << text->text(QAccessible::Name);
    }
    // contains() compares whole entries, so sentence, one space and contact must form a single
    // name. The visible text of "Comments" is only the sentence; the contact is added for the
    // screen reader.
    QVERIFY2(readAtOpening.contains(comments->text() + QLatin1Char(' ') + contact->text()),
             qPrintable(readAtOpening.join(QLatin1String(" | "))));
    about->hide();
}

void TestAccessibility::placeOnScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QSize window(621, 435);
    // Centring rounds down: (1366 - 621) / 2 gives 372 and (768 - 435) / 2 gives 166. Below a
    // panel the offset of the free area is added: 32 + (736 - 435) / 2 = 182.
    QTest::newRow("fits: centred") << window << QRect(0, 0, 1366, 768) << QRect(372, 166, 621, 435);
    QTest::newRow("fits below a top panel") << window << QRect(0, 32, 1366, 736) << QRect(372, 182, 621, 435);
    // Only the side that does not fit is cut: the height shrinks from 435 to 384 and starts at the
    // top edge, while the width stays 621 and is centred at (683 - 621) / 2 = 31.
    QTest::newRow("twice the scale on 1366x768") << window << QRect(0, 0, 683, 384) << QRect(31, 0, 621, 384);
    QTest::newRow("too tall below a top panel")
        << window << QRect(0, 16, 683, 368) << QRect(31, 16, 621, 368);
    QTest::newRow("too wide and too tall") << window << QRect(10, 20, 600, 400) << QRect(10, 20, 600, 400);
    // The position counts from the corner of the given area and not from zero: 1366 + 31 = 1397.
    QTest::newRow("second screen") << window << QRect(1366, 0, 683, 384) << QRect(1397, 0, 621, 384);
}

void TestAccessibility::placeOnScreen()
{
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOnScreen(size, available), placed);
}

// The macro supplies main() with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
