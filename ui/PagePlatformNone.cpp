#include "PagePlatform.h"

void AnnounceInPage(const QString& text)
{
    Q_UNUSED(text);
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
