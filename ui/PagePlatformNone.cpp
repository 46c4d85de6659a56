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

void StartDialogsOnPage(QWidget* main, std::initializer_list<QWidget*> dialogs)
{
    Q_UNUSED(main);
    Q_UNUSED(dialogs);
}

bool MessagesShowInsideDialogs()
{
    return true;
}
