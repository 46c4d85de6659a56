#include "PagePlatform.h"

#include <QApplication>
#include <QIcon>

void AnnounceInPage(const QString& text)
{
    Q_UNUSED(text);
}

void SetProgramIcon(const QIcon& icon)
{
    QApplication::setWindowIcon(icon);
}

void AddPageFonts() {}

void KeepOnScreenKeyboardForPasswords() {}

void PlaceOnPage(QWidget* window)
{
    Q_UNUSED(window);
}

bool MessagesShowInsideDialogs()
{
    return true;
}
