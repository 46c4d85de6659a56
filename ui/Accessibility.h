#pragma once

class QComboBox;
class QDialog;
class QLabel;
class QMainWindow;
class QObject;
class QString;
class QWidget;

// What keyboard and screen-reader users need beyond what the forms give: German accessible names, buddies,
// access keys without underlined letters, Tab past the hint list, Enter on buttons and Enter for OK in the
// settings, F10 for the menu bar, the focus frame from the start. One set-up per window, called once from its
// constructor; nothing here runs until a window is built.
void SetUpMainFormAccessibility(QMainWindow* mainForm);
// Also masks what every password field's text events tell the screen reader, from then on for the whole run.
void SetUpPasswordDlgAccessibility(QDialog* passwordDlg);
void SetUpProgEinstAccessibility(QDialog* progEinstForm);
void SetUpAboutBoxAccessibility(QDialog* aboutBox);

// An answer box names the element it asks for: "Oxidationszahl von Mn".
void NameAnswerBox(QComboBox* box, const QString& symbol);

// The formula row is read as one text, carried by its caption; its single labels are left out of the tree.
void NameFormula(QLabel* caption, const QString& description);
// Whether `object` is one of the 14 labels that together show the formula in the main window.
bool IsFormulaPart(const QObject* object);

// Tells the screen reader what an action changed, whether or not the focus moves: from Qt 6.8 on by the
// toolkit's announcement, before that by a notification of `source`'s window, which a screen reader speaks
// when it appears. Call it once the focus is where the action leaves it, so that the screen reader speaks the
// focused control first and the announcement after it.
void Announce(QWidget* source, const QString& text);

// Gives `focusTarget` the description `text` until the focus leaves it; a screen reader reads it out with the
// control when the focus arrives. For what the window says as it appears: an announcement made before the
// window is on screen reaches no screen reader.
void DescribeUntilFocusLeaves(QWidget* focusTarget, const QString& text);
