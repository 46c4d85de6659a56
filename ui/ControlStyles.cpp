#include "ControlStyles.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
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

namespace {

// A proxy owns its base style, so each one gets its own instance of the application's style.
QStyle* OwnApplicationStyle()
{
    return QStyleFactory::create(QApplication::style()->name());
}

} // namespace

TAsteriskPasswordStyle::TAsteriskPasswordStyle(QObject* owner) : QProxyStyle(OwnApplicationStyle())
{
    setParent(owner);
}

TBandedScrollBarStyle::TBandedScrollBarStyle(QObject* owner) : QProxyStyle(OwnApplicationStyle())
{
    setParent(owner);
}

void TBandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole, the control's complete drawing confined to a picture of the band's size, and
    // then copied into place: the control's first fill covers it with an opaque gradient, so every pixel the
    // copy carries is the one a drawing in one piece leaves.
    const QRect area = option->rect;
    const qreal ratio = painter->device()->devicePixelRatio();
    for (int top = area.top(); top <= area.bottom(); top += BandRows) {
        const QRect band(area.left(), top, area.width(), qMin(BandRows, area.bottom() + 1 - top));
        QPixmap picture(band.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter bandPainter(&picture);
            bandPainter.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawPixmap(band.topLeft(), picture);
    }
}

int TAsteriskPasswordStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                      QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
