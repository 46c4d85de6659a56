// The access lock, the settings dialog and the About box, driven through the main window's menu.
#include "OwnAccessOwner.h"
#include "ProgramInfo.h"
#include "TestSettings.h"
#include "WindowFixture.h"
#include "access/PasswordRules.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

namespace {

// Drives the password dialog, the settings dialog and the About box through the main window, as a
// user would, and checks what they show and what they leave in the shared state. init() builds a
// fresh set of windows before each test and cleanup() destroys it, so no setting carries over.
// Opening a dialog from the menu blocks until it is closed, so the tests first register handlers
// by class name, then trigger the action and look at the recorded values afterwards.
// OpenSettings() wraps this sequence for the password and settings dialogs, and ChangeSettings()
// builds on it.
const QString Password = QString::fromUtf8(TestAccessPassword);

// How the password dialog is left.
enum class Leave
{
    // The first two ways submit the typed text and the other three abandon it. accessLock()
    // expects that abandoning gives neither a refusal nor the settings dialog, even with the right
    // password.
    OkButton,
    EnterKey,
    CancelButton,
    EscapeKey,
    CloseBox
};

// What the settings dialog showed when it opened.
struct TShownSettings
{
    bool OnlyCheck = false;
    // Stays -1 when no button is selected. Positions 0 to 3 belong to the labels "2" to "5", so
    // the position is the label minus 2.
    int Level = -1; // position of the selected level button
    bool Roman = false;
};

} // namespace

// Qt Test calls init() and cleanup() around each test and, for tests with a table, around each
// row. The helpers in the private part are not slots, so they are not run as tests.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpOrderGivesDefaults();
    void passwordDialogLayout();
    void settingsDialogLayout();
    void dialogsOpenAtTheirPlace();
    void dialogsBelongToTheMainWindow();
    void accessLock_data();
    void accessLock();
    void passwordFieldClearedAtEachShowing();
    void passwordFieldKeepsNothing();
    void defaultsShownAtFirstOpening();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void practiceModeAndBack();
    void romanNotationConvertsAnswers();
    void highestLevelTakesEffectAtNextFormula();
    void aboutBox_data();
    void aboutBox();

private:
    // Opens "Einstellungen", types `typed` into the password dialog and leaves it by `leave`. When the
    // settings dialog opens, records what it shows, lets `change` alter it and closes it with OK when
    // `accept`.
    void OpenSettings(const QString& typed, Leave leave, std::function<void(QWidget*)> change = {},
                      bool accept = true);
    void ChangeSettings(bool onlyCheck, int level, bool roman);

    std::unique_ptr<TModalGuard> m_guard;
    // Nothing is ever written into this folder. init() only forms a path in it, so the file the
    // dialog looks for does not exist.
    QTemporaryDir m_noAccessFile;
    std::unique_ptr<TApplicationWindows> m_windows;
    // Points into m_windows and does not own the window. It is valid only between init() and
    // cleanup().
    TMainForm* m_window = nullptr;
    // Set by OpenSettings() when the settings dialog appears and cleared only by init(). Within
    // one test it therefore says that the dialog has opened at least once, not that the latest
    // call opened it.
    bool m_settingsOpened = false;
    TShownSettings m_shown;
};

void TestDialogs::initTestCase()
{
    // Set once for the whole run; init() does not touch it.
    SetVerdictPauseMs(0);
}

void TestDialogs::init()
{
    // The guard is in place before any window exists, and cleanup() removes it before the windows
    // are destroyed.
    m_guard = std::make_unique<TModalGuard>();
    m_windows = ShownWindows();
    m_window = m_windows->MainForm.get();
    // The built-in password applies, whatever password file this machine has.
    m_windows->PasswordDlg->SetAccessFile(m_noAccessFile.filePath(QStringLiteral("access")),
                                          OwnAccessOwner());
    m_settingsOpened = false;
    m_shown = {};
}

void TestDialogs::cleanup()
{
    m_guard.reset();
    m_windows.reset();
    // The window was destroyed with m_windows, so the borrowed pointer is cleared as well and
    // cannot be used by mistake in a later test.
    m_window = nullptr;
}

// Registers a handler for each of the two dialogs, triggers the menu entry and checks the course
// of events afterwards. A failed check leaves only this helper: the calling test is marked as
// failed but continues with its next line. When the password is refused or abandoned, the settings
// handler simply never runs.
void TestDialogs::OpenSettings(const QString& typed, Leave leave, std::function<void(QWidget*)> change,
                               bool accept)
{
    TModalHandler settingsStep(
        [&](QWidget* dialog) {
            m_settingsOpened = true;
            // What the dialog shows is recorded before `change` runs, so m_shown holds the state
            // at opening and not the altered one.
            m_shown.OnlyCheck = Find<QCheckBox>(dialog, "CheckBox1")->isChecked();
            const QList<QRadioButton*> levels =
                Find<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>();
            for (QRadioButton* button : levels) {
                // The position is derived from the label: the button "4" gives 4 - 2 = 2, the same
                // number that MaxLevelIndex stores.
                if (button->isChecked())
                    m_shown.Level = button->text().toInt() - 2;
            }
            m_shown.Roman = Find<QCheckBox>(dialog, "CheckBox2")->isChecked();
            // An empty std::function is the default argument, and calling it would throw an
            // exception.
            if (change)
                change(dialog);
            QTest::mouseClick(Find<QPushButton>(dialog, accept ? "Button1" : "Button2"), Qt::LeftButton);
        },
        "TProgEinstForm");
    // Starts with a text other than the expected empty one. If the handler did not run, the
    // comparison below fails instead of passing by accident.
    QString shownText = QStringLiteral("not shown");
    bool focusOnField = false;
    QString textAfterTyping;
    TModalHandler passwordStep(
        [&](QWidget* dialog) {
            auto* field = Find<QLineEdit>(dialog, "Password");
            shownText = field->text();
            focusOnField = dialog->focusWidget() == field;
            // Sends the whole text in one key event, so capitals and blanks need no key codes of
            // their own. Unlike setText(), this takes the path of real typing through the field.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, typed, Qt::NoModifier);
            textAfterTyping = field->text();
            switch (leave) {
            case Leave::OkButton:
                QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
                break;
            case Leave::EnterKey:
                // The key goes to the field, not to the button, so this also shows that Enter
                // while typing submits the dialog.
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case Leave::CancelButton:
                QTest::mouseClick(Find<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
                break;
            case Leave::EscapeKey:
                QTest::keyClick(field, Qt::Key_Escape);
                break;
            case Leave::CloseBox:
                dialog->close();
                break;
            }
        },
        "TPasswordDlg");
    // trigger() returns only after the dialogs it opened have closed, which is why everything
    // below can be checked without waiting.
    m_window->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
    QCOMPARE(passwordStep.Handled(), 1);
    QCOMPARE(shownText, QString());
    QVERIFY(focusOnField);
    // The typed text must have arrived complete. Otherwise a refusal could come from a shortened
    // password instead of a wrong one.
    QCOMPARE(textAfterTyping, typed);
    QVERIFY(m_windows->PasswordDlg->isHidden());
    QVERIFY(m_windows->ProgEinstForm->isHidden());
}

void TestDialogs::ChangeSettings(bool onlyCheck, int level, bool roman)
{
    // The lambda copies the three values. OpenSettings() calls it after recording the dialog's
    // state and then clicks OK, so the choices are stored.
    OpenSettings(Password, Leave::OkButton, [=](QWidget* dialog) {
        Find<QCheckBox>(dialog, "CheckBox1")->setChecked(onlyCheck);
        // findChildren() lists the buttons in the order they were created, and `level` is a
        // position in that list: 0 selects "2" and 3 selects "5". settingsDialogLayout() checks
        // this order.
        Find<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>().at(level)->setChecked(true);
        Find<QCheckBox>(dialog, "CheckBox2")->setChecked(roman);
    });
    QVERIFY(m_settingsOpened);
}

void TestDialogs::startUpOrderGivesDefaults()
{
    // The main window is created while the settings are still zero; the settings dialog's creation sets the
    // defaults.
    TrainerState state;
    TMainForm window(state);
    QCOMPARE(state.Settings.OnlyCheck, std::uint16_t(0));
    QCOMPARE(state.Settings.MaxLevelIndex, std::uint16_t(0));
    QCOMPARE(state.Settings.RomanNumerals, std::uint16_t(0));
    QCOMPARE(Find<QComboBox>(&window, "ComboBox4")->itemText(1), QStringLiteral("+7"));
    // Constructing this dialog is enough to write 1, 2 and 0 into the settings; it need not be
    // shown. An index of 2 stands for level "4".
    TProgEinstForm settings(state.Settings);
    QCOMPARE(state.Settings.OnlyCheck, std::uint16_t(1));
    QCOMPARE(state.Settings.MaxLevelIndex, std::uint16_t(2));
    QCOMPARE(state.Settings.RomanNumerals, std::uint16_t(0));

    QCOMPARE(m_windows->AboutBox->objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(m_windows->ProgEinstForm->objectName(), QStringLiteral("ProgEinstForm"));
    QCOMPARE(m_windows->PasswordDlg->objectName(), QStringLiteral("PasswordDlg"));
    for (QWidget* dialog : {static_cast<QWidget*>(m_windows->AboutBox.get()),
                            static_cast<QWidget*>(m_windows->ProgEinstForm.get()),
                            static_cast<QWidget*>(m_windows->PasswordDlg.get())}) {
        // They have to be separate windows that start hidden, although they all exist from the
        // beginning.
        QVERIFY(dialog->isWindow());
        QVERIFY(dialog->isHidden());
    }
}

void TestDialogs::passwordDialogLayout()
{
    TPasswordDlg* dialog = m_windows->PasswordDlg.get();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Zugangskontrolle für Einstellungen"));
    QCOMPARE(dialog->size(), QSize(350, 90));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(Find<QLabel>(dialog, "Label1")->text(), QStringLiteral("Bitte das Passwort eingeben:"));
    auto* field = Find<QLineEdit>(dialog, "Password");
    QCOMPARE(field->geometry(), QRect(104, 35, 137, 32));
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // The dialog has not been shown in this test, so a style sheet's font and password character
    // may not have been applied yet. Polishing the field applies them before they are read.
    field->ensurePolished();
    // The field is passed along so that the style can answer for this widget instead of giving its
    // general default.
    QCOMPARE(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field), int('*'));
    QCOMPARE(field->font().pixelSize(), 19);
    QCOMPARE(Find<QPushButton>(dialog, "OKBtn")->geometry(), QRect(262, 27, 75, 25));
    QVERIFY(Find<QPushButton>(dialog, "OKBtn")->isDefault());
    QCOMPARE(Find<QPushButton>(dialog, "CancelBtn")->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(Find<QPushButton>(dialog, "CancelBtn")->geometry(), QRect(262, 59, 75, 25));
}

void TestDialogs::settingsDialogLayout()
{
    TProgEinstForm* dialog = m_windows->ProgEinstForm.get();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(Find<QCheckBox>(dialog, "CheckBox1")->text(), QStringLiteral("nur Prüfen zulassen"));
    QCOMPARE(Find<QCheckBox>(dialog, "CheckBox1")->geometry(), QRect(16, 24, 297, 17));
    auto* group = Find<QGroupBox>(dialog, "RadioGroup1");
    QCOMPARE(group->title(), QStringLiteral("maximale Schwierigkeitsstufe"));
    QCOMPARE(group->geometry(), QRect(16, 48, 305, 49));
    QStringList levels;
    // -1 stands for "no button seen yet". After the first button, each one must have the same y as
    // the one before it, so the four lie in one row.
    int row = -1;
    for (QRadioButton* button : group->findChildren<QRadioButton*>()) {
        levels << button->text();
        QVERIFY(row == -1 || row == button->y());
        row = button->y();
    }
    QCOMPARE(levels, (QStringList{"2", "3", "4", "5"}));
    QCOMPARE(Find<QCheckBox>(dialog, "CheckBox2")->text(), QStringLiteral("römische Oxidationszahlen "));
    QCOMPARE(Find<QPushButton>(dialog, "Button2")->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(Find<QPushButton>(dialog, "Button2")->geometry(), QRect(136, 232, 75, 25));
    auto* ok = Find<QPushButton>(dialog, "Button1");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(232, 232, 75, 25));
    ok->ensurePolished();
    QVERIFY(ok->font().bold());
    // With no default button, Enter acts through the focus. dialogsOpenAtTheirPlace() checks that
    // the focus starts on OK.
    QVERIFY(!ok->isDefault() && !Find<QPushButton>(dialog, "Button2")->isDefault());
}

void TestDialogs::dialogsOpenAtTheirPlace()
{
    QList<QRect> passwordPlaces;
    QList<QRect> settingsPlaces;
    QList<QWidget*> settingsFocus;
    // Three rounds, because the dialog objects are reused: the second and third opening would
    // reveal a position or focus left over from the one before.
    for (int opening = 0; opening < 3; ++opening) {
        TModalHandler settingsStep(
            [&](QWidget* dialog) {
                settingsPlaces << dialog->frameGeometry();
                settingsFocus << dialog->focusWidget();
                // Moved away by the learner: the next opening is back at its place.
                dialog->move(dialog->pos() + QPoint(40, 30));
                // Leaves by "Abbrechen", so the repeated openings do not store any settings.
                QTest::mouseClick(Find<QPushButton>(dialog, "Button2"), Qt::LeftButton);
            },
            "TProgEinstForm");
        TModalHandler passwordStep(
            [&](QWidget* dialog) {
                passwordPlaces << dialog->frameGeometry();
                // The password dialog is moved too, so its return to the centre is tested in the
                // same way.
                dialog->move(dialog->pos() + QPoint(40, 30));
                auto* field = Find<QLineEdit>(dialog, "Password");
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, Password, Qt::NoModifier);
                QTest::keyClick(field, Qt::Key_Return);
            },
            "TPasswordDlg");
        m_window->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
        QCOMPARE(settingsStep.Handled(), 1);
    }
    // The settings dialog opens at fixed coordinates, whereas the password dialog is centred on
    // the available area of its screen.
    QCOMPARE(settingsPlaces.first().topLeft(), QPoint(192, 107));
    QCOMPARE(settingsPlaces.at(1), settingsPlaces.first());
    QCOMPARE(settingsPlaces.at(2), settingsPlaces.first());
    for (QWidget* focus : settingsFocus)
        QCOMPARE(focus, Find<QWidget>(m_windows->ProgEinstForm.get(), "Button1"));

    const QPoint screenCentre = m_windows->PasswordDlg->screen()->availableGeometry().center();
    // One pixel of difference is allowed in total, since an even width or height has no exact
    // middle pixel and the centre is rounded.
    QVERIFY2(
        (passwordPlaces.first().center() - screenCentre).manhattanLength() <= 1,
        qPrintable(QStringLiteral("%1,%2").arg(passwordPlaces.first().x()).arg(passwordPlaces.first().y())));
    QCOMPARE(passwordPlaces.at(1), passwordPlaces.first());
    QCOMPARE(passwordPlaces.at(2), passwordPlaces.first());
}

void TestDialogs::dialogsBelongToTheMainWindow()
{
    // What a window manager or compositor is told about each dialog while it is open: the window it is
    // transient for (and so kept above), as well as the dialog's parent and modality.
    struct TBelonging
    {
        QWidget* Parent = nullptr;
        QWindow* TransientFor = nullptr;
        bool Window = false;
        Qt::WindowModality Modality = Qt::NonModal;
    };
    QMap<QString, TBelonging> seen;
    // Must run while the dialog is open. The native window may be missing before a first showing,
    // so the handle is tested before its transient parent is read.
    const auto record = [&](QWidget* dialog) {
        seen[dialog->objectName()] = {dialog->parentWidget(),
                                      dialog->windowHandle() ? dialog->windowHandle()->transientParent()
                                                             : nullptr,
                                      dialog->isWindow(), dialog->windowModality()};
    };
    {
        // The block limits the life of these two handlers, so they are gone before the About box
        // is opened below.
        TModalHandler settingsStep(
            [&](QWidget* dialog) {
                record(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "TProgEinstForm");
        TModalHandler passwordStep(
            [&](QWidget* dialog) {
                record(dialog);
                auto* field = Find<QLineEdit>(dialog, "Password");
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, Password, Qt::NoModifier);
                QTest::keyClick(field, Qt::Key_Return);
            },
            "TPasswordDlg");
        m_window->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
        QCOMPARE(settingsStep.Handled(), 1);
    }
    {
        TModalHandler aboutStep(
            [&](QWidget* dialog) {
                record(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "TAboutBox");
        m_window->findChild<QAction*>(QStringLiteral("HelpAboutItem"))->trigger();
        QCOMPARE(aboutStep.Handled(), 1);
    }

    // QMap sorts its keys, so the list is alphabetical whatever the order of opening. It also
    // proves that all three dialogs were recorded before the loop looks at them.
    QCOMPARE(seen.keys(), (QStringList{QStringLiteral("AboutBox"), QStringLiteral("PasswordDlg"),
                                       QStringLiteral("ProgEinstForm")}));
    for (auto dialog = seen.cbegin(); dialog != seen.cend(); ++dialog) {
        const QByteArray name = dialog.key().toLatin1();
        QVERIFY2(dialog->Window, name.constData());
        QVERIFY2(dialog->Parent == m_window, name.constData());
        // The first half rules out null. Without it, two missing window handles would compare as
        // equal and pass.
        QVERIFY2(dialog->TransientFor && dialog->TransientFor == m_window->windowHandle(), name.constData());
        QVERIFY2(dialog->Modality == Qt::ApplicationModal, name.constData());
    }
}

void TestDialogs::accessLock_data()
{
    QTest::addColumn<QString>("typed");
    // Stored as int so that the column needs no registration of the enum with Qt; accessLock()
    // converts it back.
    QTest::addColumn<int>("leave");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("opened");

    QTest::newRow("right, OK") << Password << int(Leave::OkButton) << false << true;
    QTest::newRow("right, Enter") << Password << int(Leave::EnterKey) << false << true;
    QTest::newRow("other capitals") << Password.toUpper() << int(Leave::OkButton) << true << false;
    QTest::newRow("leading blank") << QLatin1Char(' ') + Password << int(Leave::OkButton) << true << false;
    QTest::newRow("trailing blank") << Password + QLatin1Char(' ') << int(Leave::EnterKey) << true << false;
    QTest::newRow("empty") << QString() << int(Leave::OkButton) << true << false;
    // Drops the last character, so a comparison that stopped at the end of the typed text would be
    // found out.
    QTest::newRow("prefix") << Password.left(Password.size() - 1) << int(Leave::OkButton) << true << false;
    QTest::newRow("right, Abbrechen") << Password << int(Leave::CancelButton) << false << false;
    QTest::newRow("right, Esc") << Password << int(Leave::EscapeKey) << false << false;
    QTest::newRow("right, close box") << Password << int(Leave::CloseBox) << false << false;
}

void TestDialogs::accessLock()
{
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(bool, refused);
    QFETCH(bool, opened);

    // Must exist before OpenSettings() is called, as the refusal appears while the menu action is
    // still running.
    TSeenMessage refusal;
    OpenSettings(typed, Leave(leave), {}, false);
    QCOMPARE(refusal.Seen, refused);
    // Refused and opened are never both true. Both are false when the user abandons the dialog,
    // which must pass without any message.
    QCOMPARE(m_settingsOpened, opened);
    if (refused) {
        QCOMPARE(refusal.Title, QStringLiteral("Fehler"));
        QCOMPARE(refusal.Icon, QMessageBox::Critical);
        QCOMPARE(refusal.Buttons, QStringList{"OK"});
        QCOMPARE(refusal.Text,
                 QStringLiteral("Sie sind nicht berechtigt die Einstellungen\nzu verändern!\n\nWie "
                                "man an das Passwort gelangt ist bei\nden Programminformationen "
                                "angegeben!"));
    }
}

void TestDialogs::passwordFieldClearedAtEachShowing()
{
    // A refused attempt leaves its text behind; the next showing starts empty (checked inside OpenSettings),
    // and there is no limit on attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Created anew in each round, so a message seen in an earlier attempt cannot count for
        // this one.
        TSeenMessage refusal;
        OpenSettings(QStringLiteral("falsch"), Leave::OkButton);
        QVERIFY(refusal.Seen);
    }
    // After three refusals the right password still opens the settings.
    OpenSettings(Password, Leave::OkButton);
    QVERIFY(m_settingsOpened);
}

void TestDialogs::passwordFieldKeepsNothing()
{
    // Nothing typed or pasted may stay behind: not beyond a password's length, not in the undo history (which
    // the password echo mode hides but keeps; the normal mode shows whether anything is left).
    TPasswordDlg* dialog = m_windows->PasswordDlg.get();
    auto* field = Find<QLineEdit>(dialog, "Password");
    // show() does not block as exec() would, so this test can work on the field directly without a
    // handler.
    dialog->show();
    QApplication::clipboard()->setText(QString(100000, QLatin1Char('x')));
    field->paste();
    // 100000 characters are pasted, and the field must cut them to its limit. The line after it
    // keeps that limit from falling below 64, where long passwords would no longer fit.
    QCOMPARE(field->text().size(), qsizetype(PasswordFieldMaxUnits));
    QVERIFY(PasswordFieldMaxUnits >= 64);

    // Typing in the middle still edits where the cursor stands.
    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("ab"));
    // After "ab" the cursor moves between the two letters and "c" goes in there, giving "acb". A
    // field that rewrote its text and left the cursor at the end would give "abc".
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, QStringLiteral("c"));
    QCOMPARE(field->text(), QStringLiteral("acb"));
    field->setEchoMode(QLineEdit::Normal);
    QVERIFY(!field->isUndoAvailable());
    // Back to the normal state of a password field before the next step, which pastes the
    // clipboard's long text once more.
    field->setEchoMode(QLineEdit::Password);

    // "Abbrechen" empties the field without leaving the text to be undone.
    field->paste();
    QTest::mouseClick(Find<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    QVERIFY(field->text().isEmpty());
    field->setEchoMode(QLineEdit::Normal);
    QVERIFY(!field->isUndoAvailable());
}

void TestDialogs::defaultsShownAtFirstOpening()
{
    OpenSettings(Password, Leave::OkButton);
    QVERIFY(m_settingsOpened);
    // These are the values that startUpOrderGivesDefaults() finds in the state. Here they must
    // also appear in the controls: checking only, level "4", no Roman numerals.
    QVERIFY(m_shown.OnlyCheck);
    QCOMPARE(m_shown.Level, 2);
    QVERIFY(!m_shown.Roman);
}

void TestDialogs::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("close box") << true;
}

void TestDialogs::cancelChangesNothing()
{
    QFETCH(bool, closeBox);
    // Stores level position 1 and Roman numerals, which both differ from the defaults. A cancel
    // that fell back to the defaults would therefore be noticed.
    ChangeSettings(true, 1, true);
    const QString answer = Find<QComboBox>(m_window, "ComboBox2")->currentText();
    QCOMPARE(answer, QStringLiteral("+VII"));

    // All three controls are set to something other than the stored values. `accept` is false, so
    // the handler clicks "Abbrechen" and never OK, also after the close box was used.
    OpenSettings(
        Password, Leave::OkButton,
        [closeBox](QWidget* dialog) {
            Find<QCheckBox>(dialog, "CheckBox1")->setChecked(false);
            Find<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>().at(3)->setChecked(true);
            Find<QCheckBox>(dialog, "CheckBox2")->setChecked(false);
            if (closeBox)
                dialog->close();
        },
        false);
    // The stored values and the main window's answer are both checked: the dialog could leave the
    // settings alone and still convert the displayed notation.
    const TTrainerSettings& settings = m_windows->State->Settings;
    QCOMPARE(settings.OnlyCheck, std::uint16_t(1));
    QCOMPARE(settings.MaxLevelIndex, std::uint16_t(1));
    QCOMPARE(settings.RomanNumerals, std::uint16_t(1));
    QCOMPARE(Find<QComboBox>(m_window, "ComboBox2")->currentText(), answer);

    // The next opening shows the stored settings, not the abandoned ticks.
    OpenSettings(Password, Leave::OkButton, {}, false);
    QVERIFY(m_shown.OnlyCheck);
    QCOMPARE(m_shown.Level, 1);
    QVERIFY(m_shown.Roman);
}

void TestDialogs::practiceModeAndBack()
{
    // Some statistics and help requests first.
    QTest::mouseClick(Find<QPushButton>(m_window, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(m_window, "Button3"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(m_window, "Button1"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(m_window, "Edit2")->text(), QStringLiteral("1"));
    const QString checkedOz = Find<QLineEdit>(m_window, "Edit3")->text();
    // The value must differ from "0", or the reset checked at the end of this test could not be
    // told from a field that never changed.
    QVERIFY(checkedOz != QLatin1String("0"));
    QCOMPARE(Find<QLineEdit>(m_window, "Edit8")->text(), QStringLiteral("1"));

    ChangeSettings(false, 2, false);
    // The labels and fields that disappear in practice mode and return with checking-only.
    const QStringList statistics = {"Label15", "Memo1",  "Label4", "Edit2",  "Label5", "Edit3",   "Label6",
                                    "Edit4",   "Label8", "Edit5",  "Label9", "Edit6",  "Label10", "Edit7"};
    for (const QString& name : statistics)
        QVERIFY2(Find<QWidget>(m_window, name.toLatin1().constData())->isHidden(), qPrintable(name));
    // These stay visible in both modes, which shows that only the listed controls are hidden and
    // not the whole area around them.
    for (const char* untouched : {"Label18", "Edit8", "Edit10", "CheckBox1"})
        QVERIFY2(Find<QWidget>(m_window, untouched)->isVisible(), untouched);
    auto* showAnswers = Find<QPushButton>(m_window, "Button4");
    QVERIFY(showAnswers->isEnabled());
    QCOMPARE(showAnswers->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0));
    // Switching to practice mode clears the counters in the state, but the number of help requests
    // survives.
    QVERIFY(m_windows->State->Counters == TStatisticsCounters{});
    QCOMPARE(m_windows->State->HelpRequests, std::uint16_t(1));
    QCOMPARE(Find<QLineEdit>(m_window, "Edit8")->text(), QStringLiteral("1"));

    // Back to checking-only: the fields show their last texts until the next refresh.
    ChangeSettings(true, 2, false);
    for (const QString& name : statistics)
        QVERIFY2(Find<QWidget>(m_window, name.toLatin1().constData())->isVisible(), qPrintable(name));
    QVERIFY(!showAnswers->isEnabled());
    QCOMPARE(showAnswers->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));
    // The counters are already zero, but the hidden fields were not rewritten. They still show "1"
    // and the old value until Button2 is clicked.
    QCOMPARE(Find<QLineEdit>(m_window, "Edit2")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(m_window, "Edit3")->text(), checkedOz);
    QTest::mouseClick(Find<QPushButton>(m_window, "Button2"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(m_window, "Edit2")->text(), QStringLiteral("1"));
    // The refresh now shows the cleared counter: "0" in place of the earlier value, while Edit2
    // counts up from zero to "1" again.
    QCOMPARE(Find<QLineEdit>(m_window, "Edit3")->text(), QStringLiteral("0"));
}

void TestDialogs::romanNotationConvertsAnswers()
{
    // Reads the boxes in the order 3, 2, 1, and afresh at each call, so the same lambda serves
    // before and after a change of notation.
    auto answers = [this] {
        return QStringList{Find<QComboBox>(m_window, "ComboBox3")->currentText(),
                           Find<QComboBox>(m_window, "ComboBox2")->currentText(),
                           Find<QComboBox>(m_window, "ComboBox1")->currentText()};
    };
    QCOMPARE(answers(), (QStringList{"+1", "+7", "-2"}));
    ChangeSettings(true, 2, true);
    QCOMPARE(answers(), (QStringList{"+I", "+VII", "-II"}));
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
        auto* box = Find<QComboBox>(m_window, name);
        // Items 1 to 15 run from +VII down to -VII, which makes 15 values with zero among them.
        // Item 0 stands before them, hence 16.
        QCOMPARE(box->count(), 16);
        QCOMPARE(box->itemText(1), QStringLiteral("+VII"));
        QCOMPARE(box->itemText(15), QStringLiteral("-VII"));
    }
    // Converting back must restore the very same answers, so the notation can be changed without
    // losing anything.
    ChangeSettings(true, 2, false);
    QCOMPARE(answers(), (QStringList{"+1", "+7", "-2"}));

    // "??" and typed nonsense become " 0", which then counts as the answer 0.
    QTest::mouseClick(Find<QPushButton>(m_window, "Button2"), Qt::LeftButton);
    ChangeSettings(true, 2, true);
    QCOMPARE(Find<QComboBox>(m_window, "ComboBox1")->currentText(), QStringLiteral(" 0"));
}

void TestDialogs::highestLevelTakesEffectAtNextFormula()
{
    // Position 0 is the level "2". The formula already on display is not checked; the limit
    // applies from the next click on.
    ChangeSettings(true, 0, false);
    QCOMPARE(m_windows->State->Settings.MaxLevelIndex, std::uint16_t(0));
    // A single formula could stay within the limit by chance, so 60 are drawn.
    for (int draw = 0; draw < 60; ++draw) {
        QTest::mouseClick(Find<QPushButton>(m_window, "Button2"), Qt::LeftButton);
        QVERIFY(Find<QLineEdit>(m_window, "Edit12")->text().toInt() <= 2);
    }
}

void TestDialogs::aboutBox_data()
{
    QTest::addColumn<bool>("fromLabel");
    // Both ways must lead to the same box, so aboutBox() runs completely for each of them.
    QTest::newRow("menu entry") << false;
    QTest::newRow("corner label") << true;
}

void TestDialogs::aboutBox()
{
    QFETCH(bool, fromLabel);
    // Some state that must survive the About box.
    QTest::mouseClick(Find<QPushButton>(m_window, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(m_window, "Button3"), Qt::LeftButton);
    const QString memo = Find<QPlainTextEdit>(m_window, "Memo1")->toPlainText();
    const QString answer = Find<QComboBox>(m_window, "ComboBox1")->currentText();
    // A copy, not a reference: it keeps the values from before the box opened, whatever happens to
    // the live state later.
    const TrainerState before = *m_windows->State;

    // What the box showed, read while it was open.
    struct
    {
        // The starting values differ from the expected ones, so a property that the handler did
        // not record fails its comparison.
        QWidget* Box = nullptr;
        QString Title;
        QSize Size;
        QString ProductName;
        QColor ProductNameColour;
        bool ProductNameBold = false;
        int ProductNamePixels = 0;
        QString Copyright;
        QString Comments;
        QString Contact;
        bool ImageShown = false;
        QFrame::Shadow PanelShadow = QFrame::Plain;
        bool OkIsDefault = false;
        bool OkHasFocus = false;
        bool ClosedByEnter = false;
    } seen;
    TModalHandler about(
        [&](QWidget* box) {
            seen.Box = box;
            seen.Title = box->windowTitle();
            seen.Size = box->size();
            auto* name = Find<QLabel>(box, "ProductName");
            // Applies a style sheet's colour and font to the label before they are read on the
            // following lines.
            name->ensurePolished();
            seen.ProductName = name->text();
            // foregroundRole() names the palette entry this label draws its text with, so the
            // colour read is the one used on the screen.
            seen.ProductNameColour = name->palette().color(name->foregroundRole());
            seen.ProductNameBold = name->font().bold();
            seen.ProductNamePixels = name->font().pixelSize();
            seen.Copyright = Find<QLabel>(box, "Copyright")->text();
            seen.Comments = Find<QLabel>(box, "Comments")->text();
            seen.Contact = Find<QLabel>(box, "Label1")->text();
            seen.ImageShown = !Find<QLabel>(box, "Image1")->pixmap().isNull();
            seen.PanelShadow = Find<QFrame>(box, "Panel1")->frameShadow();
            auto* ok = Find<QPushButton>(box, "OKButton");
            seen.OkIsDefault = ok->isDefault();
            // Recorded before the key is pressed, since the press closes the box.
            seen.OkHasFocus = box->focusWidget() == ok;
            QTest::keyClick(ok, Qt::Key_Return);
            // Read inside the handler, directly after the key press, so it shows that Enter closed
            // the box and not something that happened later.
            seen.ClosedByEnter = box->isHidden();
        },
        "TAboutBox");
    if (fromLabel)
        QTest::mouseClick(Find<QLabel>(m_window, "Label41"), Qt::LeftButton);
    else
        m_window->findChild<QAction*>(QStringLiteral("HelpAboutItem"))->trigger();
    QCOMPARE(about.Handled(), 1);
    // The box must be the one created with the other windows, not a second one built for this
    // click.
    QCOMPARE(seen.Box, static_cast<QWidget*>(m_windows->AboutBox.get()));
    QCOMPARE(seen.Title, QStringLiteral("Programminformationen"));
    QCOMPARE(seen.Size, QSize(298, 218));
    QCOMPARE(seen.ProductName, QStringLiteral("Tavessa"));
    QCOMPARE(seen.ProductNameColour, QColor(0, 0, 255));
    QVERIFY(seen.ProductNameBold);
    QCOMPARE(seen.ProductNamePixels, 16);
    QVERIFY(!seen.Copyright.isEmpty());
    QCOMPARE(seen.Comments, QStringLiteral("Das Passwort zum Ändern der Einstellungen gibt es bei:"));
    // The box must show the same address that ContactAddress() gives to the rest of the program.
    QCOMPARE(seen.Contact, ContactAddress());
    QVERIFY(seen.ImageShown);
    QCOMPARE(seen.PanelShadow, QFrame::Sunken);
    QVERIFY(seen.OkIsDefault);
    QVERIFY(seen.OkHasFocus);
    // Enter closes it at once.
    QVERIFY(seen.ClosedByEnter);
    QVERIFY(m_windows->AboutBox->isHidden());

    QCOMPARE(Find<QPlainTextEdit>(m_window, "Memo1")->toPlainText(), memo);
    QCOMPARE(Find<QComboBox>(m_window, "ComboBox1")->currentText(), answer);
    // A reference to the live state, compared field by field with the copy made before the box was
    // opened.
    const TrainerState& after = *m_windows->State;
    QVERIFY(after.Counters == before.Counters);
    QCOMPARE(after.CurrentCompound, before.CurrentCompound);
    QCOMPARE(after.HelpPosition, before.HelpPosition);
    QCOMPARE(after.HelpRequests, before.HelpRequests);
    QCOMPARE(after.AnswerChecked, before.AnswerChecked);
}

// Supplies main() with the QApplication that the windows need. The .moc file after it belongs to
// the Q_OBJECT class defined above.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
