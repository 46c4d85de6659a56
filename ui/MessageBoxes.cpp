#include "MessageBoxes.h"

#include "PagePlatform.h"

#include <QMessageBox>

namespace {

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(parent);
    PlaceOnPage(&box);
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(ScreenText(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

QString ScreenText(const QString& text)
{
    QString screen = text;
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return screen;
}

void ShowInformation(QWidget* parent, const QString& text)
{
    ShowMessage(parent, QMessageBox::Information, QStringLiteral("Information"), text);
}

void ShowError(QWidget* parent, const QString& text)
{
    ShowMessage(parent, QMessageBox::Critical, QStringLiteral("Fehler"), text);
}
