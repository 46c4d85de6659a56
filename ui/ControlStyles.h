#pragma once

#include <QColor>
#include <QProxyStyle>

#include <cstddef>

class QWidget;

// How one control's text looks: pixel height, weight, slant and, where it has one, its fixed colour.
struct TControlStyle
{
    const char* Name; // the control's objectName
    int PixelSize;
    bool Bold = false;
    bool Italic = false;
    QRgb Colour = 0; // 0: the palette's own text colour
};

// Puts each row's font and text colour on the window's control of that name, once, with QFont and QPalette;
// everything a row leaves open (the family, other colours) the control inherits from its window.
void ApplyControlStyles(QWidget* window, const TControlStyle* styles, std::size_t count);

template <std::size_t N> void ApplyControlStyles(QWidget* window, const TControlStyle (&styles)[N])
{
    ApplyControlStyles(window, styles, N);
}

// The window's style, except that password fields hide each character behind an asterisk.
class TAsteriskPasswordStyle : public QProxyStyle
{
public:
    explicit TAsteriskPasswordStyle(QObject* owner);
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};
