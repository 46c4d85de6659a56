#pragma once

#include <QComboBox>

// The editable drop-down list in which the learner picks or types one oxidation number.
//
// A QComboBox made editable builds its drop-down window at once: a frame, a list view with scroll bars and
// scrollers, a delegate and a selection model, four times over in the main window. It also gives its line
// edit a completer on the list, with a proxy model and signal connections of its own. This box is editable
// from the start but leaves its drop-down window to the toolkit's first need of it, gives the list its
// 16-pixel rows when it is first opened, and builds its completer when it first takes the focus, which comes
// before anything can be typed into it.
//
// A tap on a touch screen opens the list, wherever on the box it lands: a finger picks an entry, and the
// text field alone would only call up an on-screen keyboard. A mouse click on the text field places the
// cursor there, as in any editable box.
class TAnswerBox : public QComboBox
{
public:
    explicit TAnswerBox(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_rowsSet = false;
    bool m_listCompleterSet = false;
};
