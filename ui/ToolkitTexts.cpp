#include "ToolkitTexts.h"

#include <cstring>

namespace {

struct TToolkitText
{
    const char* Context;
    const char* Source;
    const char* German; // UTF-8
};

constexpr TToolkitText ToolkitTexts[] = {
    // Layout direction of the language: German reads left to right.
    {"QGuiApplication", "QT_LAYOUT_DIRECTION", "LTR"},

    // Context menu of a text field (the read-only fields, the password field).
    {"QLineEdit", "&Undo", "&Rückgängig"},
    {"QLineEdit", "&Redo", "Wieder&herstellen"},
    {"QLineEdit", "Cu&t", "&Ausschneiden"},
    {"QLineEdit", "&Copy", "&Kopieren"},
    {"QLineEdit", "&Paste", "Einf&ügen"},
    {"QLineEdit", "Delete", "Löschen"},
    {"QLineEdit", "Select All", "Alles auswählen"},

    // Context menu of the hint list.
    {"QWidgetTextControl", "&Undo", "&Rückgängig"},
    {"QWidgetTextControl", "&Redo", "Wieder&herstellen"},
    {"QWidgetTextControl", "Cu&t", "&Ausschneiden"},
    {"QWidgetTextControl", "&Copy", "&Kopieren"},
    {"QWidgetTextControl", "Copy &Link Location", "&Link-Adresse kopieren"},
    {"QWidgetTextControl", "&Paste", "Einf&ügen"},
    {"QWidgetTextControl", "Delete", "Löschen"},
    {"QWidgetTextControl", "Select All", "Alles auswählen"},

    // Context menu of a scroll bar (the hint list, an answer box's list).
    {"QScrollBar", "Scroll here", "Hierher scrollen"},
    {"QScrollBar", "Left edge", "Linker Rand"},
    {"QScrollBar", "Top", "Anfang"},
    {"QScrollBar", "Right edge", "Rechter Rand"},
    {"QScrollBar", "Bottom", "Ende"},
    {"QScrollBar", "Page left", "Eine Seite nach links"},
    {"QScrollBar", "Page up", "Eine Seite nach oben"},
    {"QScrollBar", "Page right", "Eine Seite nach rechts"},
    {"QScrollBar", "Page down", "Eine Seite nach unten"},
    {"QScrollBar", "Scroll left", "Nach links scrollen"},
    {"QScrollBar", "Scroll up", "Nach oben scrollen"},
    {"QScrollBar", "Scroll right", "Nach rechts scrollen"},
    {"QScrollBar", "Scroll down", "Nach unten scrollen"},

    // Key names in shortcut hints ("Strg+C" in a context menu, "Alt+N" in a button's tooltip).
    {"QShortcut", "Ctrl", "Strg"},
    {"QShortcut", "Shift", "Umschalt"},
    {"QShortcut", "Alt", "Alt"},
    {"QShortcut", "Meta", "Meta"},
    {"QShortcut", "+", "+"},
    {"QShortcut", "Num", "Zahlenblock"},
    {"QShortcut", "Del", "Entf"},
    {"QShortcut", "Backspace", "Rücktaste"},
    {"QShortcut", "Ins", "Einfg"},
    {"QShortcut", "Space", "Leertaste"},

    // Standard buttons of message boxes.
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Abbrechen"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "&No", "&Nein"},
    {"QPlatformTheme", "Close", "Schließen"},

    // What a screen reader offers to do with a control, and its description.
    {"QAccessibleActionInterface", "Press", "Drücken"},
    {"QAccessibleActionInterface", "Increase", "Erhöhen"},
    {"QAccessibleActionInterface", "Decrease", "Senken"},
    {"QAccessibleActionInterface", "ShowMenu", "Menü anzeigen"},
    {"QAccessibleActionInterface", "SetFocus", "Fokus setzen"},
    {"QAccessibleActionInterface", "Toggle", "Umschalten"},
    {"QAccessibleActionInterface", "Scroll Left", "Nach links scrollen"},
    {"QAccessibleActionInterface", "Scroll Right", "Nach rechts scrollen"},
    {"QAccessibleActionInterface", "Scroll Up", "Nach oben scrollen"},
    {"QAccessibleActionInterface", "Scroll Down", "Nach unten scrollen"},
    {"QAccessibleActionInterface", "Previous Page", "Vorige Seite"},
    {"QAccessibleActionInterface", "Next Page", "Nächste Seite"},
    {"QAccessibleActionInterface", "Triggers the action", "Aktion auslösen"},
    {"QAccessibleActionInterface", "Increase the value", "Wert erhöhen"},
    {"QAccessibleActionInterface", "Decrease the value", "Wert absenken"},
    {"QAccessibleActionInterface", "Shows the menu", "Zeigt das Menü an"},
    {"QAccessibleActionInterface", "Sets the focus", "Setzt den Fokus"},
    {"QAccessibleActionInterface", "Toggles the state", "Schaltet den Zustand um"},
    {"QAccessibleActionInterface", "Scrolls to the left", "Scrollt nach links"},
    {"QAccessibleActionInterface", "Scrolls to the right", "Scrollt nach rechts"},
    {"QAccessibleActionInterface", "Scrolls up", "Scrollt nach oben"},
    {"QAccessibleActionInterface", "Scrolls down", "Scrollt nach unten"},
    {"QAccessibleActionInterface", "Goes back a page", "Geht zur vorigen Seite"},
    {"QAccessibleActionInterface", "Goes to the next page", "Geht zur nächsten Seite"},
    {"QComboBox", "Open the combo box selection popup", "Öffnet das Auswahlfenster der Combobox"},
    {"QComboBox", "False", "Falsch"},
    {"QComboBox", "True", "Wahr"},
};

} // namespace

QString TToolkitTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return {};
    for (const TToolkitText& text : ToolkitTexts) {
        if (std::strcmp(text.Context, context) == 0 && std::strcmp(text.Source, sourceText) == 0)
            return QString::fromUtf8(text.German);
    }
    return {};
}

bool TToolkitTexts::isEmpty() const
{
    return false;
}
