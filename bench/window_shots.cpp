// Pictures of every window as the display server shows them, for comparing the look before and after a
// change: window_shots DIRECTORY writes main.png (the first screen), main-checked.png (after a check with the
// calculation row), dropdown.png (the whole screen with the first answer box's list open), about.png,
// settings.png and password.png. Run it on a real display server (e.g. Xvfb).
#include "Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

QWidget* TopLevel(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name))
            return window;
    }
    std::fprintf(stderr, "no window %s\n", name);
    std::exit(2);
}

// The window's picture, or the whole screen's for window 0.
bool Shoot(QWidget* window, const QString& file, WId id)
{
    QTest::qWait(300);
    const QPixmap picture = window->screen()->grabWindow(id);
    return picture.save(file);
}

bool Shoot(QWidget* window, const QString& file)
{
    return Shoot(window, file, window->winId());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: window_shots DIRECTORY\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    SetVerdictPauseMs(0);
    StartApplication();

    QWidget* main = TopLevel("MainForm");
    bool ok = QTest::qWaitForWindowExposed(main) && Shoot(main, out.filePath(QStringLiteral("main.png")));

    main->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    main->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ok = ok && Shoot(main, out.filePath(QStringLiteral("main-checked.png")));

    auto* box = main->findChild<QComboBox*>(QStringLiteral("ComboBox3"));
    box->showPopup();
    ok = ok && Shoot(main, out.filePath(QStringLiteral("dropdown.png")), 0);
    box->hidePopup();

    const std::pair<const char*, const char*> dialogs[] = {
        {"AboutBox", "about.png"}, {"ProgEinstForm", "settings.png"}, {"PasswordDlg", "password.png"}};
    for (const auto& [name, file] : dialogs) {
        QWidget* dialog = TopLevel(name);
        dialog->show();
        ok = ok && QTest::qWaitForWindowExposed(dialog);
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("Password")))
            QTest::keyClicks(field, QStringLiteral("geheim"));
        ok = ok && Shoot(dialog, out.filePath(QString::fromLatin1(file)));
        dialog->hide();
    }
    return ok ? 0 : 1;
}
