#pragma once

#include <QComboBox>

// The editable drop-down list in which the learner picks or types one oxidation number.
//
// A QComboBox made editable builds its drop-down window at once: a frame, a list view with scroll bars and
// scrollers, a delegate and a selection model, four times over in the main window. This box is editable
// from the start but leaves its drop-down window to the toolkit's first need of it, and gives the list its
// 16-pixel rows when it is first opened.
class TAnswerBox : public QComboBox
{
public:
    explicit TAnswerBox(QWidget* parent = nullptr);

    void showPopup() override;

private:
    bool m_rowsSet = false;
};
