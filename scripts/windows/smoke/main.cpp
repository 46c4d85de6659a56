// One window with German text and a button: shows that the static Qt finds its windows platform plugin and a
// native style, that umlauts reach the screen, and that the static libsodium starts.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <sodium.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int sodium = sodium_init();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavessa – Probefenster"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Grüße! Oxidationszahlen üben: ÄÖÜ äöü ß"), &window));
    layout->addWidget(new QLabel(QStringLiteral("libsodium: %1").arg(sodium >= 0 ? QStringLiteral("bereit")
                                                                                : QStringLiteral("Fehler")),
                                 &window));
    layout->addWidget(new QLabel(QStringLiteral("Plattform: %1, Stil: %2")
                                     .arg(QGuiApplication::platformName(), app.style()->name()),
                                 &window));
    auto *close = new QPushButton(QStringLiteral("Schließen"), &window);
    QObject::connect(close, &QPushButton::clicked, &app, &QApplication::quit);
    layout->addWidget(close);
    window.show();
    return sodium >= 0 ? app.exec() : 1;
}
