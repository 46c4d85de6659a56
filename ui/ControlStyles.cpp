#include "ControlStyles.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

void ApplyControlStyles(QWidget* window, const TControlStyle* styles, std::size_t count)
{
    for (const TControlStyle* style = styles; style != styles + count; ++style) {
        auto* control = window->findChild<QWidget*>(QLatin1String(style->Name));
        Q_ASSERT_X(control, "ApplyControlStyles", style->Name);
        if (!control)
            continue;
        // A fresh QFont sets only these attributes; the family still follows the window.
        QFont font;
        font.setPixelSize(style->PixelSize);
        font.setBold(style->Bold);
        font.setItalic(style->Italic);
        control->setFont(font);
        if (style->Colour != 0) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgb(style->Colour));
            palette.setColor(QPalette::Text, QColor::fromRgb(style->Colour));
            control->setPalette(palette);
        }
    }
}

// A proxy owns its base style, so it gets its own instance of the application's style.
TAsteriskPasswordStyle::TAsteriskPasswordStyle(QObject* owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setParent(owner);
}

int TAsteriskPasswordStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                      QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
