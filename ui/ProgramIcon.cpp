#include "ProgramIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <map>

namespace {

// The sizes drawn for the program; larger ones (128 and 256 pixels) are left to the icon theme the package
// fills.
constexpr std::array<int, 6> IconSides = {16, 22, 24, 32, 48, 64};

// The drawn side to use for `size`: the smallest one that covers it, or the largest.
int SideFor(const QSize& size)
{
    const int wanted = qMax(size.width(), size.height());
    for (const int side : IconSides) {
        if (side >= wanted)
            return side;
    }
    return IconSides.back();
}

class TProgramIconEngine : public QIconEngine
{
public:
    QIconEngine* clone() const override { return new TProgramIconEngine(*this); }

    QString key() const override { return QStringLiteral("TProgramIconEngine"); }

    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : IconSides)
            sizes << QSize(side, side);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(SideFor(size), qMin(size.width(), size.height()));
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return {};
        QPixmap& drawn = m_decoded[SideFor(size)];
        if (drawn.isNull())
            drawn = QPixmap(QStringLiteral(":/icons/tavessa-%1.png").arg(SideFor(size)));
        QPixmap result = drawn;
        const QSize fitting = actualSize(size, mode, state);
        if (result.size() != fitting)
            result = result.scaled(fitting, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            // Disabled, active and selected forms as the style draws them for any icon.
            QStyleOption option;
            option.palette = QApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        QRect target(QPoint(), drawn.size());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, drawn);
    }

private:
    std::map<int, QPixmap> m_decoded;
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new TProgramIconEngine);
}
