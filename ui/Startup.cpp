#include "Startup.h"

#include "ABOUT.h"
#include "ModalDialogs.h"
#include "PagePlatform.h"
#include "ProgEinst.h"
#include "SDIMAIN.h"
#include "ToolkitTranslation.h"
#include "passwort.h"
#include "trainer/TrainerState.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>

#include <iterator>

// Outside the anonymous namespace: the macro declares the resource's initialiser in the enclosing one.
static void InitResources()
{
    // The resources live in a static library; make sure the linker keeps them.
    Q_INIT_RESOURCE(tavessa);
}

namespace {

// The program's icon in the sizes a desktop shows a window's icon; the larger ones go to the icon theme.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/tavessa-%1.png").arg(side), QSize(side, side));
    return icon;
}

void SetApplicationFont()
{
    QFont font = QApplication::font();
#ifdef Q_OS_WIN
    const bool onWindows = true;
#else
    const bool onWindows = false;
#endif
    font.setFamily(ChooseFontFamily(QFontDatabase::families(), onWindows));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace

QString ChooseFontFamily(const QStringList& installed, bool onWindows)
{
    // The windows were drawn for "MS Sans Serif". On Windows that name is a bitmap font that neither scales
    // to high DPI nor is drawn by DirectWrite; Microsoft Sans Serif is its TrueType successor of the same
    // design, part of every Windows since 2000. Elsewhere (and under Wine, which lacks it) Liberation Sans,
    // or Arimo, the same design, has the same widths as the faces the layout was drawn with; DejaVu Sans is
    // the fallback found on every Debian system. The first one installed becomes the only family: a list of
    // families would make the toolkit sort every installed font for each weight and slant at start-up, while
    // with one the fallback fonts are looked up only when a character is missing. The installed names are
    // compared as they are: asking fontconfig to resolve aliases first would cost a whole substitution pass
    // at start-up.
    static const char* const Preferred[] = {"Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                            "DejaVu Sans"};
    const auto first = std::begin(Preferred) + (onWindows ? 0 : 1);
    for (auto family = first; family != std::end(Preferred); ++family) {
        if (installed.contains(QLatin1String(*family), Qt::CaseInsensitive))
            return QLatin1String(*family);
    }
    // None of them: the system substitutes its nearest match for the first.
    return QLatin1String(*first);
}

TApplicationWindows::TApplicationWindows() = default;

TApplicationWindows::~TApplicationWindows() = default;

std::unique_ptr<TApplicationWindows> CreateApplicationWindows()
{
    InitResources();
    auto windows = std::make_unique<TApplicationWindows>();
    windows->State = std::make_unique<TrainerState>();
    windows->MainForm = std::make_unique<TMainForm>(*windows->State);
    TMainForm* main = windows->MainForm.get();
    windows->AboutBox = new TAboutBox(main);
    windows->ProgEinstForm = new TProgEinstForm(windows->State->Settings, main);
    windows->PasswordDlg = new TPasswordDlg(main);
    main->SetDialogs(windows->AboutBox, windows->ProgEinstForm, windows->PasswordDlg);
    KeepModalDialogInFront(main);
    return windows;
}

void StartApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavessa"));
    // The desktop entry's name: a Wayland compositor takes it as the window's app_id and finds the entry's
    // icon and name by it for the dock and the task switcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.tavessa.Tavessa"));
    InitResources();
    QApplication::setWindowIcon(ProgramIcon());
    // The toolkit's own texts (context menus, dialog buttons) in German like the rest of the program.
    InstallToolkitTranslation(qApp);
    AddPageFonts();
    KeepOnScreenKeyboardForPasswords();
    SetApplicationFont();

    TApplicationWindows* windows = CreateApplicationWindows().release();
    // Destroyed when the event loop ends, while the application object still exists.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [windows] { delete windows; });
    windows->MainForm->show();
    StartDialogsOnPage(windows->MainForm.get(),
                       {windows->AboutBox, windows->ProgEinstForm, windows->PasswordDlg});
}
