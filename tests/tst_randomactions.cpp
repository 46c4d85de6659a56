// Random actions on the real windows, with the trainer's invariants checked after every action.
//
// TAVESSA_RANDOM_ACTIONS sets the number of actions per seed (default 1000); TAVESSA_RANDOM_SEED replaces the
// clock-drawn second seed, so a failing run can be repeated with the seed it printed.

#include "ABOUT.h"
#include "OwnAccessOwner.h"
#include "ProgEinst.h"
#include "SDIMAIN.h"
#include "Startup.h"
#include "TestSettings.h"
#include "passwort.h"
#include "trainer/TrainerState.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Drives the application's windows with seeded random clicks, keys and dialog answers and compares
// the trainer's state and display with its rules after each step. TestRandomActions picks the
// seeds and builds a TRandomRun, whose Run loop takes a snapshot, clears the per-action flags,
// performs one action, closes leftovers and calls Check with the snapshot. Dialogs block the
// action that opened them, so a self-renewing timer answers them from inside their event loops and
// leaves what it saw in member flags for Check. Broken rules are collected rather than stopping
// the run, and the total is compared with zero at the end.
const QString AccessPasswordText = QString::fromUtf8(TestAccessPassword);
// Expected last line of the hint list when Hilfe was pressed and no further step was counted;
// Check compares it exactly, including the leading blanks.
const QString EndLine = QStringLiteral("    - - - keine (weitere) Hilfe verfügbar - - -");
// Entry 0 of the answer boxes and the text they must return to after neue Formel. CheckCounters
// treats it as a wrong answer whatever the catalogue says, unlike other unreadable text.
const QString Unchecked = QStringLiteral("??");

// The oxidation numbers as the learner may type them, independent of the trainer's own parser.
std::optional<int> ReadOz(const QString& text)
{
    // The index in both lists is the number plus 7, so "-III" at index 4 gives 4 - 7 = -3 and "+2"
    // at index 9 gives 2. The Roman zero carries a leading blank and the Arabic one does not; both
    // are accepted whichever notation is set.
    static const QStringList roman = {"-VII", "-VI", "-V",   "-IV", "-III", "-II", "-I",  " 0",
                                      "+I",   "+II", "+III", "+IV", "+V",   "+VI", "+VII"};
    static const QStringList arabic = {"-7", "-6", "-5", "-4", "-3", "-2", "-1", "0",
                                       "+1", "+2", "+3", "+4", "+5", "+6", "+7"};
    for (int i = 0; i < roman.size(); ++i) {
        if (text == roman[i] || text == arabic[i])
            return i - 7;
    }
    // Matching is exact, so "+3 " with a trailing blank or "+vii" in lower case ends here. Callers
    // choose what that means: CheckCounters turns it into 0, while the comparison after OZ
    // anzeigen treats it as a mismatch.
    return std::nullopt;
}

// Texts a learner can put into an answer box: the odd ones are what a parser gets wrong.
QString OddText(QRandomGenerator& random)
{
    static const QStringList texts = {
        "",     " ",    "   ", "??",   "?",     "0",        " 0",          "00",
        "+7",   "-7",   "7",   "+8",   "-0",    "+0",       "+3 ",         " +3",
        "+VII", "+vii", "-iv", "-IV",  "+Iv",   "+IIII",    "VII",         "+ VII",
        "äöüß", "Ω",    "😀",   "日本", "\t",    "\x01\x02", "\x7f",        "+II\n",
        "\r",   "%1%2", "\\",  "'\"",  "&amp;", "<b>x</b>", "-2147483648", "99999999999999999999"};
    // The two values past the end of the list select the generated texts: the first gives one
    // printable character repeated up to 1999 times, the second a mixture of up to 39 characters
    // from the pool. Adding entries to the list makes these two rarer.
    const int pick = random.bounded(texts.size() + 2);
    if (pick < texts.size())
        return texts[pick];
    if (pick == texts.size())
        return QString(random.bounded(1, 2000), QChar(0x20 + random.bounded(0x5f)));
    // Letters of several scripts, combining and invisible marks, control characters and signs mixed.
    static const QString pool =
        QStringLiteral("+-0IVXivx ?äöüßÄÖÜé€µ×ΩπЖж日\u0301\u200b\u202e\u00a0\x01\x1b\x7f\t");
    QString mixed;
    for (int i = random.bounded(1, 40); i > 0; --i)
        mixed += pool[random.bounded(pool.size())];
    return mixed;
}

// Types `text` key by key. Characters without a key of their own (umlauts, emoji, control characters) arrive
// as key events that carry only their text, as an input method delivers them.
void Type(QWidget* target, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.unicode() > 0x20 && ch.unicode() < 0x7f) {
            QTest::keyClick(target, ch.toLatin1());
            continue;
        }
        QString piece(ch);
        // A character outside the basic plane takes two QChars. Both halves go into one key event,
        // and the index moves past the second, so the widget does not receive half a character.
        if (ch.isHighSurrogate() && i + 1 < text.size())
            piece += text[++i];
        QTest::sendKeyEvent(QTest::Click, target, ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                            piece, Qt::NoModifier);
    }
}

// Finds a control by object name and type, at any depth below the window. A missing or differently
// typed control ends the program through qFatal, so callers use the result without a null check.
// It serves actions as well as widgets.
template <typename Control> Control* Child(QWidget* window, const char* name)
{
    auto* control = window->findChild<Control*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s of the expected kind", name);
    return control;
}

// Copy of the trainer's state and the three answer texts at one moment. Run takes one before the
// action and Check takes another afterwards; the rules about change are differences between the
// two, so the values must be copies and not references into the live state.
struct TSnapshot
{
    TTrainerSettings Settings;
    TStatisticsCounters Counters;
    std::uint16_t HelpRequests = 0;
    std::uint16_t CurrentCompound = 0;
    std::uint16_t HelpPosition = 0;
    bool OzShown = false;
    bool AnswerChecked = false;
    // In box order, which runs opposite to the catalogue numbering: element 0 belongs to Oz3,
    // element 1 to Oz2 and Count2, element 2 to Oz1 and Count1.
    QStringList Answers; // ComboBox1..3
};

// Ways to end a dialog. Accept has no effect in Close, because the confirming button differs
// between dialogs; ServePassword clicks it itself.
enum class TClosing
{
    Accept,
    Enter,
    Escape,
    CloseBox,
    Cancel
};

// Holds one seeded run with its own set of windows. It derives from QObject so that it can be the
// context of timers and connections; all of these use lambdas, so the class needs no signals or
// slots of its own.
class TRandomRun : public QObject
{
public:
    // Builds the windows, seeds both random sources and hooks the four buttons whose effects Check
    // has to attribute. The run cannot start before the window is exposed, since the actions
    // depend on visibility and focus.
    TRandomRun(quint32 seed, int actions) : m_random(seed), m_actionCount(actions)
    {
        m_windows = CreateApplicationWindows();
        // The trainer's own draws follow the seed too, so a seed repeats the whole run.
        m_windows->State->Random.seed(seed);
        // The built-in password applies, whatever password file this machine has.
        m_windows->PasswordDlg->SetAccessFile(m_noAccessFile.filePath(QStringLiteral("access")),
                                              OwnAccessOwner());
        m_main = m_windows->MainForm.get();
        m_main->show();
        if (!QTest::qWaitForWindowExposed(m_main))
            qFatal("the main window was never shown");
        // Which buttons fired, by mouse or by key; connected after the window's own handlers, so these run
        // last.
        connect(Main<QPushButton>("Button1"), &QPushButton::clicked, this, [this] {
            m_checked = true;
            ++m_tally["OZ prüfen"];
        });
        connect(Main<QPushButton>("Button2"), &QPushButton::clicked, this, [this] {
            m_drawn = true;
            ++m_tally["neue Formel"];
        });
        connect(Main<QPushButton>("Button3"), &QPushButton::clicked, this, [this] {
            m_helped = true;
            ++m_tally["Hilfe"];
        });
        connect(Main<QPushButton>("Button4"), &QPushButton::clicked, this, [this] {
            m_shownAnswers = true;
            ++m_tally["OZ anzeigen"];
        });
    }

    // Performs the actions one after another. The timer chain has to be started first, because an
    // action that opens a modal window returns only after something inside that window's event
    // loop has closed it.
    void Run()
    {
        ServeModalsLater();
        for (m_action = 0; m_action < m_actionCount; ++m_action) {
            // Taken before the flags are cleared and the action runs, so everything that changes
            // until Check, including changes made through dialogs, counts as the effect of this
            // one action.
            const TSnapshot before = Snapshot();
            m_expectSettingsDialog = false;
            m_settingsDialogSeen = false;
            m_infoSeen = false;
            m_deniedSeen = false;
            m_dialogSettings.reset();
            m_checked = m_drawn = m_helped = m_shownAnswers = false;
            const QString name = RandomAction();
            // The name is known only after the action has returned. A violation found while a
            // dialog is being served therefore carries the current action number but lists only
            // the names of earlier actions; those found by CloseLeftovers and Check include the
            // current one.
            m_lastActions.append(name);
            if (m_lastActions.size() > 8)
                m_lastActions.removeFirst();
            // Has to come before Check, which expects the main window to be showing when it tests
            // the visibility of the answer boxes.
            CloseLeftovers();
            Check(before, name);
        }
    }

    int Actions() const { return m_actionCount; }
    int Violations() const { return m_violations; }
    QStringList FirstViolations() const { return m_messages; }

    // How often each handler and dialog was reached, so a run shows what it covered.
    QString Tally() const
    {
        QStringList parts;
        for (auto it = m_tally.cbegin(); it != m_tally.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

private:
    TrainerState& State() const { return *m_windows->State; }
    template <typename Control> Control* Main(const char* name) const { return Child<Control>(m_main, name); }
    QList<QComboBox*> AnswerBoxes() const
    {
        return {Main<QComboBox>("ComboBox1"), Main<QComboBox>("ComboBox2"), Main<QComboBox>("ComboBox3")};
    }

    TSnapshot Snapshot() const
    {
        TSnapshot snapshot;
        snapshot.Settings = State().Settings;
        snapshot.Counters = State().Counters;
        snapshot.HelpRequests = State().HelpRequests;
        snapshot.CurrentCompound = State().CurrentCompound;
        snapshot.HelpPosition = State().HelpPosition;
        snapshot.OzShown = State().OzShown;
        snapshot.AnswerChecked = State().AnswerChecked;
        for (QComboBox* box : AnswerBoxes())
            snapshot.Answers << box->currentText();
        return snapshot;
    }

    // Counts each violation but keeps the text of the first 20, so a fault that repeats on later
    // actions does not flood the report. The last two values are inserted by a single arg call, so
    // a "%1" inside a name or message, which the odd texts can produce, is not taken for a
    // placeholder.
    void Violation(const QString& what)
    {
        ++m_violations;
        if (m_messages.size() < 20)
            m_messages
                << QStringLiteral("action %1 (%2): %3").arg(m_action).arg(m_lastActions.join(", "), what);
    }
    // The message is built by the caller even when the condition holds, so its arguments must be
    // valid in the good case too.
    void Expect(bool holds, const QString& what)
    {
        if (!holds)
            Violation(what);
    }

    // --- actions on the main window ---

    QString RandomAction()
    {
        // Twenty equal draws set the weights: checking gets 3 of 20, neue Formel, Hilfe, picking,
        // typing and the menu 2 each, and the values 18 and 19 fall to the default and open the
        // settings. Changing the cases or the bound changes what a known seed replays.
        switch (m_random.bounded(20)) {
        case 0:
        case 1:
        case 2:
            return ClickButton("Button1");
        case 3:
        case 4:
            return ClickButton("Button2");
        case 5:
        case 6:
            return ClickButton("Button3");
        case 7:
            return ClickButton(m_random.bounded(2) ? "Button4" : "Button5");
        case 8:
            QTest::mouseClick(Main<QCheckBox>("CheckBox1"), Qt::LeftButton);
            return QStringLiteral("tick Rechnung anzeigen");
        case 9:
        case 10:
            return PickAnswer();
        case 11:
        case 12:
            return TypeAnswer();
        case 13:
            // Without a focused child the key goes to the main window itself, so there is a target
            // in either case.
            return Key(m_main->focusWidget() ? m_main->focusWidget() : m_main);
        case 14:
        case 15:
            return Menu();
        case 16:
            QTest::mouseClick(Main<QLabel>("Label41"), Qt::LeftButton);
            return QStringLiteral("click Label41");
        case 17:
            // Tab through the window, then act on whatever has the focus.
            QTest::keyClick(m_main->focusWidget() ? m_main->focusWidget() : m_main, Qt::Key_Tab);
            return Key(m_main->focusWidget() ? m_main->focusWidget() : m_main);
        default:
            return OpenSettings();
        }
    }

    QString ClickButton(const char* name)
    {
        // A hidden button is skipped and the name says so. A disabled one is still clicked: Qt
        // then emits no clicked signal, the matching flag stays false, and Check treats the action
        // as one that must change nothing.
        auto* button = Main<QPushButton>(name);
        if (!button->isVisible())
            return QStringLiteral("%1 hidden").arg(QLatin1String(name));
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("click %1").arg(QLatin1String(name));
    }

    QString PickAnswer()
    {
        QComboBox* box = AnswerBoxes().value(m_random.bounded(3));
        // One draw in four replaces the chosen answer box with ComboBox4, which is not part of the
        // snapshot. The first draw is used up either way.
        if (m_random.bounded(4) == 0)
            box = Main<QComboBox>("ComboBox4");
        if (!box->isVisible())
            return QStringLiteral("%1 hidden").arg(box->objectName());
        box->setFocus();
        static const Qt::Key keys[] = {Qt::Key_Down,   Qt::Key_Up,   Qt::Key_PageDown,
                                       Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End};
        // A third of the picks set the index directly, which emits currentIndexChanged but not
        // activated; the rest go through the keyboard as a user would. The two routes can reach
        // different handlers in the window.
        if (m_random.bounded(3) == 0) {
            box->setCurrentIndex(m_random.bounded(box->count()));
            return QStringLiteral("pick %1 in %2").arg(box->currentText(), box->objectName());
        }
        const Qt::Key key = keys[m_random.bounded(6)];
        QTest::keyClick(box, key);
        return QStringLiteral("key %1 in %2").arg(QKeySequence(key).toString(), box->objectName());
    }

    QString TypeAnswer()
    {
        QComboBox* box = AnswerBoxes().value(m_random.bounded(3));
        if (!box->isVisible())
            return QStringLiteral("%1 hidden").arg(box->objectName());
        const QString text = OddText(m_random);
        box->setFocus();
        QLineEdit* edit = box->lineEdit();
        // Selects the old content so that the new text replaces it instead of being added to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Texts over 60 characters are inserted in one step, since up to 1999 separate key events
        // would slow the run. The odd texts reach that size only through the repeated character.
        if (text.size() > 60) {
            // insert replaces the selection made above, just as typing does.
            edit->insert(text);
        } else if (text.isEmpty()) {
            // With nothing to type the selected old text would stay in place; Backspace removes
            // it, so the empty answer is really tried.
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            Type(edit, text);
        }
        return QStringLiteral("type %1 chars into %2").arg(text.size()).arg(box->objectName());
    }

    // Sends one of six control keys to the target. Any of them may press a focused button or open
    // a dialog, so the call can run a whole dialog exchange before it returns.
    QString Key(QWidget* target)
    {
        static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter,   Qt::Key_Escape,
                                       Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Space};
        const Qt::Key key = keys[m_random.bounded(6)];
        QTest::keyClick(target, key);
        // Space or Enter on the menu bar opens its menu; Esc closes it again.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        return QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), target->objectName());
    }

    // Reaches the menu entries in two ways: half of the draws trigger an action directly, the
    // other half open a menu with Alt and an access letter and move through it with the arrow
    // keys.
    QString Menu()
    {
        auto* bar = Main<QMenuBar>("MainMenu1");
        switch (m_random.bounded(4)) {
        case 0:
            Main<QAction>("HelpAboutItem")->trigger();
            return QStringLiteral("menu Programminformationen");
        case 1:
            Main<QAction>("Einstellungen1")->trigger();
            return QStringLiteral("menu Einstellungen");
        default: {
            // Through the menu bar with its access letters and the keyboard.
            QTest::keyClick(bar, m_random.bounded(2) ? Qt::Key_P : Qt::Key_Question, Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return QStringLiteral("menu key, no popup");
            const int downs = m_random.bounded(4);
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            // The popup is whatever is on top and need not be a QMenu; in that case there is no
            // active action, and the name reports "nothing".
            QAction* active =
                qobject_cast<QMenu*>(popup) ? static_cast<QMenu*>(popup)->activeAction() : nullptr;
            // The exit entry is left with Esc, because confirming it would end the window that the
            // remaining actions work on.
            if (active && active->objectName() == QLatin1String("FileExitItem")) {
                QTest::keyClick(popup, Qt::Key_Escape);
                return QStringLiteral("menu up to Beenden, Esc");
            }
            const bool enter = m_random.bounded(2);
            QTest::keyClick(popup, enter ? Qt::Key_Return : Qt::Key_Escape);
            return QStringLiteral("menu key, %1 downs, %2 on %3")
                .arg(downs)
                .arg(enter ? "Enter" : "Esc", active ? active->objectName() : QStringLiteral("nothing"));
        }
        }
    }

    // Returns only when the dialogs behind the menu entry are finished. The password dialog and,
    // after the right password, the settings dialog are answered meanwhile by ServeModals.
    QString OpenSettings()
    {
        Main<QAction>("Einstellungen1")->trigger();
        return QStringLiteral("Einstellungen");
    }

    // A popup or a dialog that an action left open would hang the next one.
    void CloseLeftovers()
    {
        // Popups can be stacked, so they are closed until none is active. Each one counts as a
        // violation, because the action that opened it should have closed it.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            Violation(QStringLiteral("popup %1 left open").arg(popup->objectName()));
            popup->close();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Violation(QStringLiteral("modal window %1 left open").arg(modal->objectName()));
            modal->close();
        }
        if (!m_main->isVisible()) {
            Violation(QStringLiteral("main window closed"));
            // Shown again after the violation is recorded, so that the remaining actions still
            // have a window to work on.
            m_main->show();
        }
    }

    // --- modal windows, answered from a timer in their own event loop ---

    // Each round arms a fresh single-shot timer before it acts, so a modal window opened by a modal handler
    // (the refusal message inside the password dialog) is served as well.
    void ServeModalsLater()
    {
        // Passing this as the context drops a shot that is still waiting when the run is
        // destroyed.
        QTimer::singleShot(0, this, [this] { ServeModals(); });
    }

    // Answers the active modal window, if there is one. It can be re-entered: clicking OK with a
    // wrong password opens a message box inside that click, the nested loop fires the next timer,
    // and a second call serves the box while the first still waits on the password dialog.
    void ServeModals()
    {
        ServeModalsLater();
        QWidget* modal = QApplication::activeModalWidget();
        // A window in m_busy is being served further up the call stack. Serving it again from a
        // nested event loop would mix two sets of keys and clicks in the same dialog.
        if (!modal || m_busy.contains(modal))
            return;
        if (m_served.contains(modal)) {
            // Served once and still open: the handler's closing step did not close it, so force it.
            Violation(QStringLiteral("%1 stayed open after its closing step").arg(modal->objectName()));
            m_served.remove(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        // The window may be destroyed while it is being served, so its visibility is asked through
        // the guard. Afterwards the raw pointer is used only as a key for the sets.
        QPointer<QWidget> guard(modal);
        m_busy.insert(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            ServeMessage(box);
        else if (modal->objectName() == QLatin1String("PasswordDlg"))
            ServePassword(modal);
        else if (modal->objectName() == QLatin1String("ProgEinstForm"))
            ServeSettings(modal);
        else if (modal->objectName() == QLatin1String("AboutBox"))
            ServeAbout(modal);
        else
            Violation(QStringLiteral("unknown modal window %1").arg(modal->objectName()));
        m_busy.remove(modal);
        // A window still visible gets one more timer round before it is forced shut. Otherwise its
        // address is removed, so that a later window, or the same dialog shown again, is not
        // mistaken for one that stayed open.
        if (guard && guard->isVisible())
            m_served.insert(modal);
        else
            m_served.remove(modal);
    }

    // Ends a dialog in the given way. Keys go to the focused child, as real ones would, so Enter
    // may press whichever button has the focus. The button name is used only for Cancel; callers
    // that exclude Cancel may pass a null pointer.
    void Close(QWidget* dialog, TClosing how, const char* cancelButton)
    {
        switch (how) {
        case TClosing::Enter:
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            break;
        case TClosing::Escape:
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            break;
        case TClosing::CloseBox:
            dialog->close();
            break;
        case TClosing::Cancel:
            QTest::mouseClick(Child<QPushButton>(dialog, cancelButton), Qt::LeftButton);
            break;
        case TClosing::Accept:
            break;
        }
    }

    // Recognises a message box by the start of its text and records which of the two known ones it
    // was. The flag is set while the handler that opened the box is still waiting, so
    // ServePassword and Check can rely on it afterwards.
    void ServeMessage(QMessageBox* box)
    {
        ++m_tally["message box"];
        const QString text = box->text();
        if (text.startsWith(QStringLiteral("Was soll denn das???")))
            m_infoSeen = true;
        else if (text.startsWith(QStringLiteral("Sie sind nicht berechtigt")))
            m_deniedSeen = true;
        else
            Violation(QStringLiteral("unexpected message box: %1").arg(text.left(80)));
        // With exactly one button QMessageBox takes that button as its escape button, which is
        // what lets the Esc case below close the box.
        Expect(box->buttons().size() == 1,
               QStringLiteral("message box with %1 buttons").arg(box->buttons().size()));
        switch (m_random.bounded(3)) {
        case 0:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        default:
            box->buttons().value(0)->click();
        }
    }

    // Enters a right or a near-miss password, ends the dialog in a random way and compares the
    // outcome with what the field held. Three of eight draws give the right password; the others
    // vary case, a leading blank, odd text, extreme length and a doubled last character.
    void ServePassword(QWidget* dialog)
    {
        auto* field = Child<QLineEdit>(dialog, "Password");
        Expect(field->text().isEmpty(), QStringLiteral("password field not emptied on showing"));
        QString typed;
        switch (m_random.bounded(8)) {
        case 0:
        case 1:
        case 2:
            typed = AccessPasswordText;
            break;
        case 3:
            typed = AccessPasswordText.toUpper();
            break;
        case 4:
            typed = QLatin1Char(' ') + AccessPasswordText;
            break;
        case 5:
            typed = OddText(m_random);
            break;
        case 6:
            typed = QString(100000, QLatin1Char('x'));
            break;
        default:
            typed = AccessPasswordText + AccessPasswordText.right(1);
        }
        // Long input is pasted instead of typed, which also puts 100000 characters into the field
        // in a single step.
        if (typed.size() > 60) {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(field, typed);
        }
        if (m_random.bounded(5) == 0)
            QTest::keyClick(field, Qt::Key_Tab);

        // Judged by what the field holds and not by what was typed, since the field may drop or
        // shorten the input.
        const QString inField = field->text();
        const bool right = inField == AccessPasswordText;
        static const TClosing closings[] = {TClosing::Accept, TClosing::Accept,   TClosing::Enter,
                                            TClosing::Escape, TClosing::CloseBox, TClosing::Cancel};
        const TClosing how = closings[m_random.bounded(6)];
        // Stays -1 if the dialog has not finished, which counts as not accepted. The connection
        // writes to this local variable, so it is tied to the local context object and ends with
        // this function; otherwise a later showing of the dialog would write to a dead reference.
        int result = -1;
        QObject context;
        connect(static_cast<QDialog*>(dialog), &QDialog::finished, &context,
                [&result](int r) { result = r; });
        if (how == TClosing::Accept)
            QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        else
            Close(dialog, how, "CancelBtn");

        const bool accepted = result == QDialog::Accepted;
        ++m_tally[right ? "right password typed" : "wrong password typed"];
        // Announces the settings dialog. ServeSettings uses the flag up, and if it never gets that
        // far, Check reports the dialog as missing at the end of the action.
        m_expectSettingsDialog = accepted;
        Expect(!accepted || right, QStringLiteral("password dialog accepted a wrong password"));
        Expect(!m_deniedSeen || (!accepted && !right),
               QStringLiteral("refusal message for the right password"));
        // Clicking OK must decide strictly by the password. Enter gets only the two general checks
        // above, because after the Tab it may land on another control; the remaining ways must
        // neither accept nor show the refusal.
        if (how == TClosing::Accept) {
            Expect(accepted == right,
                   QStringLiteral("OK with the right password refused, or a wrong one let in"));
            Expect(m_deniedSeen == !right, QStringLiteral("wrong password without the refusal message"));
        } else if (how != TClosing::Enter) {
            Expect(!accepted && !m_deniedSeen,
                   QStringLiteral("cancelling the password dialog did not cancel"));
        }
        // Cleared so that another password dialog within the same action is not judged by this
        // refusal.
        m_deniedSeen = false;
    }

    // Compares the dialog with the stored settings, changes up to five things at random and closes
    // it. What was on display at the moment of acceptance goes into m_dialogSettings; without
    // acceptance that stays empty, and Check then expects the old settings.
    void ServeSettings(QWidget* dialog)
    {
        ++m_tally["settings dialog"];
        m_settingsDialogSeen = true;
        Expect(m_expectSettingsDialog, QStringLiteral("settings dialog opened without the right password"));
        m_expectSettingsDialog = false;

        auto* onlyCheck = Child<QCheckBox>(dialog, "CheckBox1");
        auto* roman = Child<QCheckBox>(dialog, "CheckBox2");
        QList<QRadioButton*> levels = Child<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>();
        // findChildren gives no order by position. Sorting from left to right makes the list index
        // equal to MaxLevelIndex, on which both the comparison below and the accepted handler
        // depend.
        std::sort(levels.begin(), levels.end(),
                  [](QRadioButton* a, QRadioButton* b) { return a->x() < b->x(); });
        const TTrainerSettings& stored = State().Settings;
        Expect(onlyCheck->isChecked() == (stored.OnlyCheck == 1) &&
                   roman->isChecked() == (stored.RomanNumerals == 1) &&
                   levels.value(stored.MaxLevelIndex)->isChecked(),
               QStringLiteral("settings dialog does not show the stored settings"));

        // Whatever closes the dialog with OK (a click, or Space on the focused OK button), the settings are
        // what the dialog showed at that moment.
        QObject context;
        // The lambda refers to local variables, so the context object must disconnect it when the
        // function returns. It reads the controls at the moment of acceptance, which covers a
        // closing in the middle of the random steps as well.
        connect(static_cast<QDialog*>(dialog), &QDialog::accepted, &context, [&, this] {
            TTrainerSettings chosen;
            chosen.OnlyCheck = onlyCheck->isChecked() ? 1 : 0;
            chosen.RomanNumerals = roman->isChecked() ? 1 : 0;
            for (int i = 0; i < levels.size(); ++i) {
                if (levels[i]->isChecked())
                    chosen.MaxLevelIndex = static_cast<std::uint16_t>(i);
            }
            m_dialogSettings = chosen;
        });
        // Tab followed by Space can press a closing button, so visibility is tested before each
        // step and once more after the loop.
        for (int i = m_random.bounded(6); i > 0 && dialog->isVisible(); --i) {
            switch (m_random.bounded(5)) {
            case 0:
                QTest::mouseClick(onlyCheck, Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(roman, Qt::LeftButton);
                break;
            case 2:
                QTest::mouseClick(levels.value(m_random.bounded(levels.size())), Qt::LeftButton);
                break;
            case 3:
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Tab);
                break;
            default:
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Space);
            }
        }
        if (!dialog->isVisible())
            return;
        switch (m_random.bounded(4)) {
        case 0:
        case 1:
            QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
            break;
        case 2:
            QTest::mouseClick(Child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
            break;
        default:
            dialog->close();
        }
    }

    void ServeAbout(QWidget* dialog)
    {
        ++m_tally["About box"];
        // The first three of four draws index this list and the fourth clicks the button. Cancel
        // is not in it, which is why a null button name is enough.
        static const TClosing closings[] = {TClosing::Enter, TClosing::Escape, TClosing::CloseBox};
        const int pick = m_random.bounded(4);
        if (pick == 3)
            QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
        else
            Close(dialog, closings[pick], nullptr);
    }

    // --- the invariants ---

    void Check(const TSnapshot& before, const QString& action)
    {
        const TrainerState& state = State();
        const TSnapshot after = Snapshot();
        const TCompoundEntry& row = state.Current();

        // Settings: in range, and changed only by "OK" in the settings dialog.
        const TTrainerSettings& settings = state.Settings;
        // The trainer keeps these as numbers: 0 or 1 for the two switches and 0 to 3 for the
        // level.
        Expect(settings.OnlyCheck <= 1 && settings.MaxLevelIndex <= 3 && settings.RomanNumerals <= 1,
               QStringLiteral("settings out of range"));
        const TTrainerSettings expected = m_dialogSettings.value_or(before.Settings);
        Expect(settings.OnlyCheck == expected.OnlyCheck && settings.MaxLevelIndex == expected.MaxLevelIndex &&
                   settings.RomanNumerals == expected.RomanNumerals,
               QStringLiteral("settings differ from what the dialog stored"));
        Expect(!m_expectSettingsDialog || m_settingsDialogSeen,
               QStringLiteral("right password, but no settings dialog"));

        // The formula: the worked example or a drawn row within the level.
        Expect(state.CurrentCompound <= state.Catalogue.Count, QStringLiteral("formula index out of range"));
        const bool newFormula = m_drawn;
        Expect(newFormula || state.CurrentCompound == before.CurrentCompound,
               QStringLiteral("formula changed without neue Formel"));
        if (newFormula) {
            Expect(Main<QPlainTextEdit>("Memo1")->toPlainText().isEmpty() && state.HelpPosition == 0 &&
                       !state.OzShown && !state.AnswerChecked,
                   QStringLiteral("neue Formel left the hint list or the flags of the last formula"));
            for (int i = 0; i < 3; ++i)
                Expect(after.Answers[i] == Unchecked, QStringLiteral("answer box not reset to ??"));
            Expect(state.CurrentCompound != 0, QStringLiteral("worked example drawn"));
            // Level index 0 admits rows up to level 2 and index 3 rows up to level 5. A level 4
            // row drawn at index 1 is reported, since 4 is greater than 1 + 2.
            Expect(row.Level <= before.Settings.MaxLevelIndex + 2,
                   QStringLiteral("row %1 of level %2 drawn at level index %3")
                       .arg(state.CurrentCompound)
                       .arg(row.Level)
                       .arg(before.Settings.MaxLevelIndex));
        }

        // Answer boxes only for present constituents.
        const QList<QComboBox*> boxes = AnswerBoxes();
        Expect(boxes[0]->isVisible(), QStringLiteral("ComboBox1 hidden"));
        // The second box belongs to Count2 and the third to Count1, in the same reversed order as
        // the answers.
        Expect(boxes[1]->isVisible() == (row.Count2 > 0), QStringLiteral("ComboBox2 visibility wrong"));
        Expect(boxes[2]->isVisible() == (row.Count1 > 0), QStringLiteral("ComboBox3 visibility wrong"));
        for (QComboBox* box : boxes) {
            Expect(box->count() == 16 && box->itemText(0) == Unchecked,
                   QStringLiteral("%1 does not offer the 16 entries").arg(box->objectName()));
            // "+VII" exists only in the Roman list, so finding it shows which notation the box
            // offers.
            Expect((box->findText(QStringLiteral("+VII")) >= 0) == (settings.RomanNumerals == 1),
                   QStringLiteral("%1 offers the wrong notation").arg(box->objectName()));
        }

        // Help steps: at most ten, each at most 130 characters, without gaps; the position within them.
        int steps = 0;
        for (const QString& step : state.HelpSteps) {
            Expect(step.size() <= HelpStepMaxLength, QStringLiteral("help step longer than 130 characters"));
            if (!step.isEmpty()) {
                // The pointer difference is the index of this step, and steps counts the filled
                // ones before it. With entries 0, 1 and 3 filled, index 3 meets a count of 2 and
                // the gap is reported.
                Expect(steps == &step - state.HelpSteps.data(), QStringLiteral("gap in the help steps"));
                ++steps;
            }
        }
        Expect(state.HelpPosition <= steps, QStringLiteral("help position beyond the steps"));

        // Help requests: counted at most once per action, and only with a step to show.
        const int helpDelta = state.HelpRequests - before.HelpRequests;
        Expect(helpDelta == 0 || helpDelta == 1,
               QStringLiteral("help requests changed by %1").arg(helpDelta));
        if (helpDelta == 1)
            Expect(state.HelpPosition == before.HelpPosition + 1 && !newFormula,
                   QStringLiteral("help counted without showing the next step"));
        else if (!newFormula)
            Expect(state.HelpPosition == before.HelpPosition,
                   QStringLiteral("help position moved uncounted"));

        // The verdict disappears with the pause.
        Expect(Main<QLineEdit>("Edit10")->text().isEmpty(), QStringLiteral("verdict still shown"));
        Expect(Main<QPushButton>("Button4")->isEnabled() == (settings.OnlyCheck == 0),
               QStringLiteral("OZ anzeigen enabled in the wrong mode"));

        CheckCounters(before, after, newFormula, action);

        // Modal messages only where they belong.
        if (m_infoSeen)
            Expect(before.OzShown, QStringLiteral("reminder message without answers shown"));
        if (m_checked) {
            // The reminder must appear exactly when the answers had been shown before the check.
            // The snapshot is needed for this, since the check itself clears OzShown.
            Expect(m_infoSeen == before.OzShown, QStringLiteral("reminder message missing"));
            Expect(!state.OzShown && state.AnswerChecked, QStringLiteral("flags wrong after a check"));
            const QStringList lines = Main<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
            Expect(lines.last().contains(QStringLiteral("RICHTIG")) == (state.WrongOzCount == 0),
                   QStringLiteral("verdict line \"%1\" after %2 wrong answers")
                       .arg(lines.last())
                       .arg(state.WrongOzCount));
        }
        if (m_helped) {
            const QString last = Main<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n')).last();
            // HelpPosition has already moved on, so the step just shown is one below it: position
            // 1 stands for HelpSteps[0].
            const QString step = helpDelta == 1 ? state.HelpSteps[state.HelpPosition - 1] : EndLine;
            Expect(last == step, QStringLiteral("help line \"%1\" instead of \"%2\"").arg(last, step));
            Expect(Main<QLineEdit>("Edit8")->text() == QString::number(state.HelpRequests),
                   QStringLiteral("Edit8 does not show the help requests"));
        }
        if (m_shownAnswers && before.Settings.OnlyCheck == 0) {
            Expect(state.OzShown, QStringLiteral("OZ anzeigen did not set OzShown"));
            // All three boxes are compared, the hidden ones too, so a box without a constituent
            // must still be filled from the catalogue. Text that ReadOz cannot read differs from
            // any number and is reported.
            const int right[] = {row.Oz3, row.Oz2, row.Oz1};
            for (int i = 0; i < 3; ++i)
                Expect(ReadOz(boxes[i]->currentText()) == right[i],
                       QStringLiteral("%1 does not show the right answer").arg(boxes[i]->objectName()));
        }
        // Neue Formel and OZ anzeigen rewrite the boxes themselves, and accepted settings may
        // change the notation of the entries. Any other change of the answer text must clear
        // AnswerChecked, so that the next check counts again.
        if (before.Answers != after.Answers && !m_drawn && !m_shownAnswers && !m_dialogSettings)
            Expect(!state.AnswerChecked, QStringLiteral("changed answer still marked as checked"));
    }

    // Sorts the action into one of four cases and works out the counters it should have produced:
    // unchanged, cleared through the settings, one more formula, or a counted check. The order
    // matters, because each case relies on the earlier ones having returned.
    void CheckCounters(const TSnapshot& before, const TSnapshot& after, bool newFormula,
                       const QString& action)
    {
        const TStatisticsCounters& was = before.Counters;
        const TStatisticsCounters& now = after.Counters;
        // A check counts once per set of answers and not for the worked example at index 0.
        // Pressing the button again with unchanged answers must leave the counters as they were.
        const bool counts = m_checked && before.CurrentCompound != 0 && !before.AnswerChecked;
        if (now == was) {
            Expect(!counts, QStringLiteral("a check that counts left the counters alone"));
            Expect(!(newFormula && after.Settings.OnlyCheck == 1 && after.CurrentCompound != 0),
                   QStringLiteral("a new formula in checking-only mode not counted"));
            return;
        }
        const TStatisticsCounters cleared;
        // Clearing is accepted only after the settings were confirmed with checking-only mode off.
        // Counters that were already clear have been handled by the unchanged case above.
        if (m_dialogSettings && now == cleared) {
            Expect(m_dialogSettings->OnlyCheck == 0,
                   QStringLiteral("counters cleared in checking-only mode"));
            return;
        }
        if (newFormula) {
            // Only CheckedFormulas may grow, and only in checking-only mode; comparing the whole
            // structure catches any other counter that moved along with it.
            TStatisticsCounters counted = was;
            ++counted.CheckedFormulas;
            Expect(now == counted && after.Settings.OnlyCheck == 1,
                   QStringLiteral("a new formula changed the counters wrongly"));
            CheckShownCounters();
            return;
        }

        // A counted check: every present answer judged once against the catalogue.
        Expect(counts, QStringLiteral("counters changed without a check that counts"));
        const TCompoundEntry& row = State().Current();
        const int right[] = {row.Oz3, row.Oz2, row.Oz1};
        const bool present[] = {true, row.Count2 > 0, row.Count1 > 0};
        int judged = 0;
        int wrong = 0;
        for (int i = 0; i < 3; ++i) {
            if (!present[i])
                continue;
            ++judged;
            // Taken from the snapshot before the action, because those are the texts the check had
            // to judge.
            const QString& answer = before.Answers[i];
            if (answer == Unchecked || ReadOz(answer).value_or(0) != right[i])
                ++wrong;
        }
        // For two judged and one wrong, RightOz, WrongOz and WrongFormulas each grow by 1;
        // CheckedOz grows by 2, but only in checking-only mode. A single wrong answer makes the
        // whole formula wrong. The casts bring the sums back to the width of the counters.
        TStatisticsCounters counted = was;
        if (after.Settings.OnlyCheck == 1)
            counted.CheckedOz = static_cast<std::uint16_t>(counted.CheckedOz + judged);
        counted.RightOz = static_cast<std::uint16_t>(counted.RightOz + judged - wrong);
        counted.WrongOz = static_cast<std::uint16_t>(counted.WrongOz + wrong);
        if (wrong == 0)
            ++counted.RightFormulas;
        else
            ++counted.WrongFormulas;
        Expect(now == counted, QStringLiteral("check after %1 counted wrongly: %2 judged, %3 wrong")
                                   .arg(action)
                                   .arg(judged)
                                   .arg(wrong));
        Expect(State().WrongOzCount == wrong,
               QStringLiteral("WrongOzCount %1, expected %2").arg(State().WrongOzCount).arg(wrong));
        CheckShownCounters();
    }

    void CheckShownCounters()
    {
        // Outside checking-only mode the fields are not compared, so nothing is required of them
        // there.
        if (State().Settings.OnlyCheck != 1)
            return;
        const TStatisticsCounters& c = State().Counters;
        const std::pair<const char*, int> fields[] = {{"Edit2", c.CheckedFormulas}, {"Edit3", c.CheckedOz},
                                                      {"Edit4", c.RightFormulas},   {"Edit5", c.RightOz},
                                                      {"Edit6", c.WrongFormulas},   {"Edit7", c.WrongOz}};
        for (const auto& [name, value] : fields)
            Expect(Main<QLineEdit>(name)->text() == QString::number(value),
                   QStringLiteral("%1 does not show its counter").arg(QLatin1String(name)));
    }

    QRandomGenerator m_random;
    int m_actionCount;
    int m_action = 0;
    // Declared before the windows and therefore destroyed after them, so the directory outlives
    // the password dialog that was given a path inside it. The run creates no file under that
    // name.
    QTemporaryDir m_noAccessFile;
    std::unique_ptr<TApplicationWindows> m_windows;
    // Not owned; it belongs to m_windows and is valid as long as that is.
    TMainForm* m_main = nullptr;
    // Windows with a ServeModals call in progress. There can be several when one modal window
    // opens another.
    QSet<QWidget*> m_busy;
    // Windows that were served and were still visible afterwards. Meeting one of them again is a
    // violation and makes ServeModals force it shut.
    QSet<QWidget*> m_served;
    int m_violations = 0;
    QStringList m_messages;
    // The last eight action names, printed with each violation to show how the state was reached.
    QStringList m_lastActions;
    QMap<QString, int> m_tally;

    bool m_checked = false;      // "OZ prüfen" fired during this action
    bool m_drawn = false;        // "neue Formel"
    bool m_helped = false;       // "Hilfe anfordern"
    bool m_shownAnswers = false; // "OZ anzeigen"
    bool m_expectSettingsDialog = false;
    bool m_settingsDialogSeen = false;
    bool m_infoSeen = false;
    bool m_deniedSeen = false;
    std::optional<TTrainerSettings> m_dialogSettings; // what "OK" in the settings dialog stored
};

} // namespace

// qInstallMessageHandler takes a plain function pointer, so its lambda cannot capture anything and
// has to find the earlier handler in a global variable.
QtMessageHandler previousHandler = nullptr;

class TestRandomActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a pause the verdict is gone by the time an action returns, which Check requires
        // of Edit10, and the checks do not slow the run down.
        SetVerdictPauseMs(0);
        // The offscreen platform warns at every dialog it cannot size or raise; thousands of these would hit
        // QtTest's message limit and silence the figures and violations printed at the end.
        previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (!message.startsWith(QLatin1String("This plugin does not support")))
                    previousHandler(type, context, message);
            });
    }

    void randomActions_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("fixed seed") << quint32(20261215);
        // Seeds are printed as unsigned numbers, so they are read back as such (half of them exceed an int).
        bool given = false;
        // If the variable is unset or not a number, given stays false and a new seed is drawn. The
        // flag, not the value, decides, so 0 can be used as a seed.
        const quint32 chosen = qEnvironmentVariable("TAVESSA_RANDOM_SEED").toUInt(&given);
        QTest::newRow("random seed") << (given ? chosen : QRandomGenerator::global()->generate());
    }

    void randomActions()
    {
        QFETCH(quint32, seed);
        bool given = false;
        int actions = qEnvironmentVariableIntValue("TAVESSA_RANDOM_ACTIONS", &given);
        // Zero, negative and unreadable values fall back to the default, so a mistyped setting
        // cannot turn the test into a run without actions.
        if (!given || actions <= 0)
            actions = 1000;

        QElapsedTimer clock;
        clock.start();
        TRandomRun run(seed, actions);
        run.Run();
        const QStringList violations = run.FirstViolations();
        // The figures and messages are printed before the comparison, because QCOMPARE leaves the
        // function on failure and the seed needed for a repeat would be lost.
        qInfo(
            "random actions: seed %u (repeat with TAVESSA_RANDOM_SEED=%u), %d actions, %d violations, %.1f s",
            seed, seed, run.Actions(), run.Violations(), clock.elapsed() / 1000.0);
        qInfo("reached: %s", qPrintable(run.Tally()));
        for (const QString& violation : violations)
            qWarning("%s", qPrintable(violation));
        QCOMPARE(run.Violations(), 0);
    }
};

// Provides main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRandomActions)
#include "tst_randomactions.moc"
