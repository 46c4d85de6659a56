#include "AnswerBox.h"

#include <QCompleter>
#include <QLineEdit>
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

} // namespace

TAnswerBox::TAnswerBox(QWidget* parent) : QComboBox(parent)
{
    // What setEditable(true) does, less the drop-down window it would build first.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
    // Case counts in the notations: Enter must not turn a typed "+vii" into the entry "+VII".
    completer()->setCaseSensitivity(Qt::CaseSensitive);
}

void TAnswerBox::showPopup()
{
    if (!m_rowsSet) {
        m_rowsSet = true;
        setItemDelegate(new AnswerRowDelegate(this));
    }
    QComboBox::showPopup();
}
