#include "ABOUT.h"

#include "Accessibility.h"
#include "ControlStyles.h"
#include "ProgramInfo.h"
#include "WindowPlacement.h"

#include <QPixmap>
#include <QShowEvent>

namespace {

constexpr TControlStyle AboutBoxStyles[] = {
    {"ProductName", 16, true, false, qRgb(0, 0, 255)},
    {"Copyright", 11, true, false, qRgb(0, 0, 0)},
    {"Comments", 11},
    {"Label1", 11},
};

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    QFont boxFont = font();
    boxFont.setPixelSize(11);
    setFont(boxFont);
    ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(298, 218);
    ApplyControlStyles(this, AboutBoxStyles);
    ui.Label1->setText(ContactAddress());
    // The installed face sets this line a few pixels wider than the one the box was drawn with; slightly
    // narrower gaps between its words keep it clear of the panel's frame.
    QFont commentsFont = ui.Comments->font();
    commentsFont.setWordSpacing(-1);
    ui.Comments->setFont(commentsFont);
    // Labels size themselves to their text; their place stays.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != ui.Image1)
            label->adjustSize();
    }
    connect(ui.OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    SetUpAboutBoxAccessibility(this);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // The picture is decoded for the first showing, not for a start-up that may never show the box.
        if (ui.Image1->pixmap().isNull())
            ui.Image1->setPixmap(QPixmap(QStringLiteral(":/icons/tavessa-32.png")));
        // Centred on the screen, the same at every opening.
        PlaceWindowFrame(this, CentredFramePlace(this));
        FitTitleIntoDrawnTitleBar(this);
        ui.OKButton->setFocus();
    }
}

void TAboutBox::OKButtonClick()
{
    accept();
}
