#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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

QAccessibleInterface* MainClientAreaFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName() == QLatin1String("centralwidget") && widget->parentWidget() &&
        widget->parentWidget()->objectName() == QLatin1String("MainForm"))
        return new TMainClientArea(widget);
    return nullptr;
}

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
    SetUpKeyboard(mainForm);
}

void SetUpPasswordDlgAccessibility(QDialog* passwordDlg)
{
    NameControls(passwordDlg, {{"Password", "Bitte das Passwort eingeben", "Label1"}});
    SetUpKeyboard(passwordDlg);
}

void SetUpProgEinstAccessibility(QDialog* progEinstForm)
{
    NameControls(progEinstForm, {{"CheckBox2", "römische Oxidationszahlen", nullptr}});
    if (auto* group = progEinstForm->findChild<QGroupBox*>(QStringLiteral("RadioGroup1")))
        TabToCheckedRadioOnly(group);
    SetUpKeyboard(progEinstForm);
}

void SetUpAboutBoxAccessibility(QDialog* aboutBox)
{
    NameControls(aboutBox, {{"Image1", "Tavessa-Symbol", nullptr}, {"Label1", nullptr, "Comments"}});
    // The contact for the password can be selected, copied and reached with Tab.
    if (auto* contact = aboutBox->findChild<QLabel*>(QStringLiteral("Label1"))) {
        contact->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        contact->setFocusPolicy(Qt::StrongFocus);
    }
    SetUpKeyboard(aboutBox);
}

void NameAnswerBox(QComboBox* box, const QString& symbol)
{
    const QString name = symbol.isEmpty() ? QString() : QStringLiteral("Oxidationszahl von ") + symbol;
    // On Linux the toolkit reports an editable combo box's text as its name, so the description carries the
    // element too.
    box->setAccessibleName(name);
    box->setAccessibleDescription(name);
}

void NameFormula(QLabel* caption, const QString& description)
{
    caption->setAccessibleName(description);
}

void Announce(QWidget* source, const QString& text)
{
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
