#include "PagePlatform.h"

#include <QWidget>

#include <emscripten.h>

// The page (dist/web/tavessa.html) holds a polite live region, #announcement, outside the toolkit's elements.
// Emptied first, so that the same text said twice is read twice.
EM_JS(void, TavessaAnnounce, (const char* text), {
    const region = document.getElementById('announcement');
    if (!region)
        return;
    region.textContent = '';
    const words = UTF8ToString(text);
    setTimeout(
        function() { region.textContent = words; }, 50);
})

void AnnounceInPage(const QString& text)
{
    TavessaAnnounce(text.toUtf8().constData());
}

void PlaceOnPage(QWidget* window)
{
    window->winId();
}
