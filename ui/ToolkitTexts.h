#pragma once

#include <QTranslator>

// The toolkit's own texts that this program can show, in German: the context menus of text fields and
// scroll bars, key names in shortcut hints, standard buttons, and the action names a screen reader reads.
//
// Qt's German catalogue holds several thousand texts and stays mapped, about 200 KB of it resident, in every
// run; the few dozen the windows can show are kept here instead, word for word as the catalogue has them.
// The tests compare every menu, button, key name and action name the windows show against the catalogue.
class TToolkitTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;
};
