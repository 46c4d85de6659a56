#pragma once

class QCoreApplication;

// Puts Qt's own German catalogue (qtbase_de from Qt's translations folder) in front of the toolkit's texts:
// context menus, key names in shortcut hints, message-box buttons, the actions a screen reader offers and
// the help text of a command-line parser. Call it once the application object exists and before any window
// or parser does; the catalogue belongs to `application`, and a second call for the same application does
// nothing more. Returns false when the catalogue is not installed: the toolkit's texts then stay English.
bool InstallToolkitTranslation(QCoreApplication* application);
