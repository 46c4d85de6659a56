#include "AnswerBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Rows of the drop-down list are 16 px high, whatever the style's menu metrics.
class AnswerRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};

// Completes typed text inline from the entries, as an editable combo box's own completer does, except that
// case counts in the notations: Enter must not turn a typed "+vii" into the entry "+VII". The combo box
// matches Enter's text against its entries with the completer's case sensitivity, so the empty stand-in
// needs it as much as the real one.
QCompleter* NewAnswerCompleter(QObject* parent)
{
    auto* completer = new QCompleter(parent);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    return completer;
}

} // namespace

TAnswerBox::TAnswerBox(QWidget* parent) : QComboBox(parent)
{
    // What setEditable(true) does, less the drop-down window it would build first. A line edit that already
    // has a completer keeps it, so the box starts with one that has no entries to complete from.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(NewAnswerCompleter(edit));
    setLineEdit(edit);
    edit->installEventFilter(this);
}

bool TAnswerBox::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit turns a tap that no control takes as touch into mouse events from the touch screen.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->device()->type() == QInputDevice::DeviceType::TouchScreen) {
        setFocus(Qt::MouseFocusReason);
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TAnswerBox::showPopup()
{
    if (!m_rowsSet) {
        m_rowsSet = true;
        setItemDelegate(new AnswerRowDelegate(this));
    }
    QComboBox::showPopup();
}

void TAnswerBox::focusInEvent(QFocusEvent* event)
{
    // Before the line edit takes the focus, so that it connects to the completer that will be used. The
    // line edit deletes the stand-in, which it owns.
    if (!m_listCompleterSet) {
        m_listCompleterSet = true;
        QCompleter* completer = NewAnswerCompleter(lineEdit());
        completer->setModel(model());
        completer->setCompletionColumn(modelColumn());
        setCompleter(completer);
    }
    QComboBox::focusInEvent(event);
}
