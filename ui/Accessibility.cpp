#include "Accessibility.h"

#include "PagePlatform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

struct TAccessibleText
{
    const char* Control;
    const char* Name;
    const char* Buddy; // label that names the control on screen, or null
};

// The accessible names of a window's controls, looked up by objectName.
void NameControls(QWidget* window, std::initializer_list<TAccessibleText> texts)
{
    for (const TAccessibleText& text : texts) {
        auto* control = window->findChild<QWidget*>(QLatin1String(text.Control));
        if (!control)
            continue;
        if (text.Name)
            control->setAccessibleName(QString::fromUtf8(text.Name));
        if (text.Buddy) {
            if (auto* label = window->findChild<QLabel*>(QLatin1String(text.Buddy)))
                label->setBuddy(control);
        }
    }
}

struct TAccessKey
{
    const char* Control;
    const char* Key;
};

// Access keys that work without an underlined letter in the caption; the tooltip tells them.
void SetAccessKeys(QWidget* window, std::initializer_list<TAccessKey> keys)
{
    for (const TAccessKey& key : keys) {
        auto* button = window->findChild<QAbstractButton*>(QLatin1String(key.Control));
        if (!button)
            continue;
        const QKeySequence sequence(QString::fromLatin1(key.Key));
        button->setShortcut(sequence);
        button->setToolTip(QStringLiteral("Tastenkürzel: ") + sequence.toString(QKeySequence::NativeText));
    }
}

// Enter and Return press the focused push button, as Space does.
class TEnterPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            auto* button = static_cast<QAbstractButton*>(watched);
            if (enter && modifiers == Qt::NoModifier && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Enter on the focused push button of `window` presses it, in dialogs too: the settings dialog has no default
// buttons, so there nothing else would.
void EnterPressesFocusedButton(QWidget* window)
{
    auto* enter = new TEnterPressesButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(enter);
}

// Enter that no control took (on a check box, a radio button) presses `ok`, as on a default button; the
// dialog keeps its look, with no button drawn as the default. Esc is the dialog's own Cancel.
class TEnterPressesOk : public QObject
{
public:
    TEnterPressesOk(QWidget* dialog, QAbstractButton* ok) : QObject(dialog), m_ok(ok)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_ok->isEnabled()) {
                m_ok->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_ok;
};

// F10 opens the menu bar at its first menu, as the desktop's menu key does elsewhere.
void F10OpensMenuBar(QMainWindow* window)
{
    QMenuBar* bar = window->menuBar();
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        const QList<QAction*> menus = bar->actions();
        if (menus.isEmpty())
            return;
        bar->setActiveAction(menus.first());
        if (QMenu* menu = menus.first()->menu(); menu && !menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().first());
    });
}

// The focus frame is drawn only once the window has seen a keyboard focus change, and the toolkit forgets
// that whenever the window is shown; claim one each time.
class TFocusFrameKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return QObject::eventFilter(watched, event);
    }
};

void ShowFocusFrameFromStart(QWidget* window)
{
    window->installEventFilter(new TFocusFrameKeeper(window));
}

// Enter on buttons and the focus frame: the same in every window.
void SetUpKeyboard(QWidget* window)
{
    EnterPressesFocusedButton(window);
    ShowFocusFrameFromStart(window);
}

// Tab reaches a radio group at its checked button only; the arrow keys move within the group.
void TabToCheckedRadioOnly(QGroupBox* group)
{
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
    const auto update = [buttons] {
        for (QRadioButton* button : buttons)
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton* button : buttons)
        QObject::connect(button, &QRadioButton::toggled, group, update);
    update();
}

// The main window's client area as screen readers see it: every control but the formula's single labels.
class TMainClientArea : public QAccessibleWidget
{
public:
    explicit TMainClientArea(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    int childCount() const override { return int(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !IsFormulaPart(child))
                children << child;
        }
        return children;
    }
};

// An editable combo box as screen readers see it. On Linux the toolkit reports such a box's text as its name,
// so a screen reader read the value ("??") where the box's own name belongs and the element only later, from
// the description. Here the name is the box's accessible name, as for any widget, and the text is its value.
// Children are the drop-down list (once the box has built it) and the edit field, as the toolkit has them.
class TNamedEditableComboBox : public QAccessibleWidget
{
public:
    explicit TNamedEditableComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = Box()->isEditable();
        state.expandable = true;
        state.expanded = List() && List()->isVisible();
        return state;
    }

    int childCount() const override { return int(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object())
            return -1;
        return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (List() && List()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

    // The drop-down list, without building it: the answer boxes leave that to its first opening.
    QAbstractItemView* List() const { return Box()->findChild<QAbstractItemView*>(); }

    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        if (QAbstractItemView* list = List())
            children << list;
        if (QLineEdit* edit = Box()->lineEdit())
            children << edit;
        return children;
    }
};

QAccessibleInterface* ComboBoxFactory(const QString&, QObject* object)
{
    // Every choice box of the program is editable; a box is asked for its interface before it is made so.
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new TNamedEditableComboBox(box);
    return nullptr;
}

QAccessibleInterface* MainClientAreaFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // The main window's own client area, also where it scrolls on a small screen.
    if (widget && widget->objectName() == QLatin1String("centralwidget") && !widget->isWindow() &&
        widget->window()->objectName() == QLatin1String("MainForm"))
        return new TMainClientArea(widget);
    return nullptr;
}

// A password field's text events carry what was typed, and the toolkit hands them to the screen reader as
// they are: one event a keystroke, and the whole text whenever the field's text is set. They leave the
// program masked, one asterisk a character, as the field shows them. Installed once for the process; the
// handler that was there before (a test's recorder) gets the events after masking.
QAccessible::UpdateHandler& PreviousUpdateHandler()
{
    static QAccessible::UpdateHandler previous = nullptr;
    return previous;
}

void MaskPasswordText(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event)
{
    if (QAccessible::UpdateHandler previous = PreviousUpdateHandler()) {
        previous(event);
        return;
    }
    // Without a handler the toolkit gives the event to the platform bridge. A table has already taken its
    // model change before any handler runs, and would take it twice; the bridge ignores it anyway.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(MaskPasswordText);
}

bool IsPasswordField(const QObject* object)
{
    const auto* field = qobject_cast<const QLineEdit*>(object);
    return field && field->echoMode() != QLineEdit::Normal;
}

QString Masked(const QString& text)
{
    return QString(text.size(), QLatin1Char('*'));
}

void MaskPasswordText(QAccessibleEvent* event)
{
    QObject* object = event->object();
    if (!object && event->accessibleInterface())
        object = event->accessibleInterface()->object();
    if (!IsPasswordField(object)) {
        PassOn(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(object, insert->changePosition(), Masked(insert->textInserted()));
        masked.setCursorPosition(insert->cursorPosition());
        PassOn(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(object, remove->changePosition(), Masked(remove->textRemoved()));
        masked.setCursorPosition(remove->cursorPosition());
        PassOn(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        // Setting the field to the text it holds (the dialog does so to drop the edit history) changes
        // nothing a reader could notice.
        if (update->textRemoved() == update->textInserted())
            return;
        QAccessibleTextUpdateEvent masked(object, update->changePosition(), Masked(update->textRemoved()),
                                          Masked(update->textInserted()));
        masked.setCursorPosition(update->cursorPosition());
        PassOn(&masked);
        return;
    }
    default:
        PassOn(event);
    }
}

void MaskPasswordFields()
{
    static const bool installed = [] {
        PreviousUpdateHandler() = QAccessible::installUpdateHandler(MaskPasswordText);
        return true;
    }();
    Q_UNUSED(installed);
}

// Gives an announcing control its own description (its tooltip) back once the focus has left it. Later, not
// at once, so that the screen reader has moved on and does not read that change out. One per control, kept.
class TDescriptionRestorer : public QObject
{
public:
    explicit TDescriptionRestorer(QWidget* target) : QObject(target), m_target(target)
    {
        setObjectName(ObjectName());
        target->installEventFilter(this);
    }

    static QString ObjectName() { return QStringLiteral("DescriptionRestorer"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_target && event->type() == QEvent::FocusOut &&
            !m_target->accessibleDescription().isEmpty()) {
            QWidget* target = m_target;
            QTimer::singleShot(0, target, [target] {
                if (!target->hasFocus())
                    target->setAccessibleDescription(QString());
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_target;
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Before Qt 6.8 the toolkit has no announcement of its own. A screen reader speaks a notification when it
// appears, wherever the focus is, so each window has an empty notification that appears anew with every text
// it announces. It has no size and draws nothing.
class TAnnouncer : public QWidget
{
public:
    explicit TAnnouncer(QWidget* window) : QWidget(window)
    {
        setObjectName(ObjectName());
        setFixedSize(0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    static QString ObjectName() { return QStringLiteral("Announcer"); }

    void Say(const QString& text)
    {
        hide();
        setAccessibleName(text);
        show();
    }
};

QAccessibleInterface* AnnouncerFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName() == TAnnouncer::ObjectName())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}
#endif

} // namespace

// The formula's single labels (brackets, symbols, counts, charges) make no sense read one by one; the row
// caption carries the whole formula instead.
constexpr std::array<const char*, 14> FormulaParts = {"Label19", "Label3",  "Label31", "Label29", "Label2",
                                                      "Label21", "Label32", "Label36", "Label1",  "Label11",
                                                      "Label12", "Label35", "Label37", "Label38"};

bool IsFormulaPart(const QObject* object)
{
    const QByteArray name = object->objectName().toLatin1();
    return std::any_of(FormulaParts.begin(), FormulaParts.end(),
                       [&name](const char* part) { return name == part; });
}

void SetUpMainFormAccessibility(QMainWindow* mainForm)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(MainClientAreaFactory);
        QAccessible::installFactory(ComboBoxFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    NameControls(mainForm, {
                               {"Edit1", "Name", "Label28"},
                               {"Edit10", "Ergebnis", nullptr},
                               {"Memo1", "Fehler / Hinweise / Hilfen", "Label15"},
                               {"Edit2", "geprüfte Formeln", "Label4"},
                               {"Edit3", "geprüfte OZ", "Label5"},
                               {"Edit4", "richtige Formeln", "Label6"},
                               {"Edit5", "richtige OZ", "Label8"},
                               {"Edit6", "falsche Formeln", "Label9"},
                               {"Edit7", "falsche OZ", "Label10"},
                               {"Edit8", "angeforderte Hilfe", "Label18"},
                               {"Edit9", "Hilfsaufgabe", "Label17"},
                               {"ComboBox4", "Antwort zur Hilfsaufgabe", nullptr},
                               {"Edit11", "Katalognummer", nullptr},
                               {"Edit12", "Schwierigkeitsstufe", nullptr},
                           });
    SetAccessKeys(mainForm, {{"Button2", "Alt+N"},
                             {"Button1", "Alt+O"},
                             {"Button3", "Alt+H"},
                             {"Button4", "Alt+A"},
                             {"CheckBox1", "Alt+R"}});

    if (auto* memo = mainForm->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
        memo->setTabChangesFocus(true);
    F10OpensMenuBar(mainForm);
    SetUpKeyboard(mainForm);
}

void SetUpPasswordDlgAccessibility(QDialog* passwordDlg)
{
    NameControls(passwordDlg, {{"Password", "Bitte das Passwort eingeben", "Label1"}});
    MaskPasswordFields();
    SetUpKeyboard(passwordDlg);
}

void SetUpProgEinstAccessibility(QDialog* progEinstForm)
{
    NameControls(progEinstForm, {{"CheckBox2", "römische Oxidationszahlen", nullptr}});
    if (auto* group = progEinstForm->findChild<QGroupBox*>(QStringLiteral("RadioGroup1")))
        TabToCheckedRadioOnly(group);
    if (auto* ok = progEinstForm->findChild<QPushButton*>(QStringLiteral("Button1")))
        new TEnterPressesOk(progEinstForm, ok);
    SetUpKeyboard(progEinstForm);
}

void SetUpAboutBoxAccessibility(QDialog* aboutBox)
{
    NameControls(aboutBox, {{"Image1", "Tavessa-Symbol", nullptr}});
    // The sentence about the password and the contact below it are two texts of their own, not a label and
    // its field: a screen reader reads a dialog's texts when it opens but passes over a label tied to another
    // text, and over that text too. The contact can be selected, copied and reached with Tab, and tells what
    // it is for when it gets the focus.
    auto* contact = aboutBox->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* comments = aboutBox->findChild<QLabel*>(QStringLiteral("Comments"));
    if (contact) {
        contact->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        contact->setFocusPolicy(Qt::StrongFocus);
        if (comments) {
            contact->setAccessibleDescription(comments->text());
            // A screen reader reads the texts that take no focus when the box opens and leaves a focusable
            // one for Tab, so the sentence carries the contact as well: both are heard at once.
            comments->setAccessibleName(comments->text() + QLatin1Char(' ') + contact->text());
        }
    }
    SetUpKeyboard(aboutBox);
}

void NameAnswerBox(QComboBox* box, const QString& symbol)
{
    box->setAccessibleName(symbol.isEmpty() ? QString() : QStringLiteral("Oxidationszahl von ") + symbol);
}

void NameFormula(QLabel* caption, const QString& description)
{
    caption->setAccessibleName(description);
}

void Announce(QWidget* source, const QString& text)
{
    AnnounceInPage(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AnnouncerFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    QWidget* window = source->window();
    auto* announcer = window->findChild<TAnnouncer*>(TAnnouncer::ObjectName(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new TAnnouncer(window);
    announcer->Say(text);
#endif
}

void DescribeUntilFocusLeaves(QWidget* focusTarget, const QString& text)
{
    focusTarget->setAccessibleDescription(text);
    if (!focusTarget->findChild<QObject*>(TDescriptionRestorer::ObjectName(), Qt::FindDirectChildrenOnly))
        new TDescriptionRestorer(focusTarget);
}
