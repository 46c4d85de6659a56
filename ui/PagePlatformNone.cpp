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

void TakeKeyboardAtStart(QWidget* main)
{
    Q_UNUSED(main);
}

bool MessagesShowInsideDialogs()
{
    return true;
}
