#include "passwort.h"

#include "Accessibility.h"
#include "ControlStyles.h"
#include "MessageBoxes.h"
#include "PagePlatform.h"
#include "WindowPlacement.h"
#include "access/AccessCheck.h"
#include "access/AccessFile.h"
#include "access/BuiltInPassword.h"
#include "access/PasswordRules.h"

#include <QShowEvent>

#include <utility>

namespace {

constexpr TControlStyle PasswordDlgStyles[] = {
    {"Label1", 16, true},
    {"Password", 19},
};

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent), m_accessFilePath(ConfiguredAccessFilePath()), m_builtInRecord(BuiltInPasswordRecord())
{
    ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(350, 90);
    // What was typed or pasted must not stay in memory: the field takes no more than a password needs and
    // keeps no undo history, which would otherwise hold every inserted and removed character for the whole
    // run.
    ui.Password->setMaxLength(PasswordFieldMaxUnits);
    connect(ui.Password, &QLineEdit::textEdited, this, &TPasswordDlg::ForgetEditHistory);
    ApplyControlStyles(this, PasswordDlgStyles);
    // Owned by the dialog, so it outlives the field, which was created before it.
    ui.Password->setStyle(new TAsteriskPasswordStyle(this));
    connect(ui.OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(ui.CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::CancelBtnClick);
    SetUpPasswordDlgAccessibility(this);
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // Centred on the screen, the same at every opening.
        PlaceWindowFrame(this, CentredFramePlace(this));
        FitTitleIntoDrawnTitleBar(this);
        FormShow();
    }
}

void TPasswordDlg::FormShow()
{
    ClearPassword();
    ui.Password->setFocus();
}

void TPasswordDlg::OKBtnClick()
{
    ui.Password->setFocus();
    const TAccessCheck check =
        CheckAccessPassword(ui.Password->text(), m_accessFilePath, m_builtInRecord, m_trustedOwner);
    switch (check.Verdict) {
    case AccessVerdict::Granted:
        ClearPassword();
        accept();
        return;
    case AccessVerdict::Refused:
        ShowAccessDenied();
        break;
    case AccessVerdict::Locked:
        ShowAccessLocked(check.Reason);
        break;
    case AccessVerdict::NotSet:
        ShowRefusal(QStringLiteral("Die Einstellungen sind gesperrt, weil auf diesem Rechner noch kein "
                                   "Passwort festgelegt ist.\r\rDie Systembetreuung kann es mit\r%1 "
                                   "festlegen.")
                        .arg(SetPasswordCommand()));
        break;
    case AccessVerdict::Isolated:
        ShowRefusal(QStringLiteral("Die Einstellungen sind gesperrt: %1\r\rBitte Tavessa direkt starten, "
                                   "ohne eigenen Namensraum.")
                        .arg(check.Reason));
        break;
    }
    // The wrong text stays in the field until the next showing clears it.
    QDialog::reject();
}

void TPasswordDlg::CancelBtnClick()
{
    reject();
}

void TPasswordDlg::reject()
{
    // Esc, the close box and "Abbrechen" all end here.
    ClearPassword();
    QDialog::reject();
}

void TPasswordDlg::ShowAccessDenied()
{
    ShowRefusal(QStringLiteral("Sie sind nicht berechtigt die Einstellungen\rzu verändern!\r\rWie man an das "
                               "Passwort gelangt ist bei\rden Programminformationen angegeben!"));
}

void TPasswordDlg::ShowRefusal(const QString& text)
{
    if (MessagesShowInsideDialogs())
        ShowError(this, text);
    else
        m_refusalAfterLoop = text;
}

int TPasswordDlg::exec()
{
    const int result = QDialog::exec();
    if (!m_refusalAfterLoop.isEmpty())
        ShowError(parentWidget(), std::exchange(m_refusalAfterLoop, QString()));
    return result;
}

void TPasswordDlg::ClearPassword()
{
    // clear() is an undoable edit that keeps the removed text in the history; setText starts afresh.
    ui.Password->setText(QString());
}

void TPasswordDlg::ForgetEditHistory()
{
    // A line edit drops its history only when its text is set. Setting the text it already holds tells a
    // screen reader nothing: the accessibility set-up passes no such change on, and masks every other.
    const int cursor = ui.Password->cursorPosition();
    ui.Password->setText(ui.Password->text());
    ui.Password->setCursorPosition(cursor);
}

void TPasswordDlg::ShowAccessLocked(const QString& reason)
{
    ShowRefusal(QStringLiteral("Die Einstellungen sind gesperrt, weil die Passwortdatei\r%1\rnicht "
                               "verwendet werden kann: %2\r\rDie Systembetreuung kann sie mit\r%3 neu "
                               "schreiben.")
                    .arg(m_accessFilePath, reason, SetPasswordCommand()));
}

void TPasswordDlg::SetAccessFile(const QString& path, TAccessOwner trustedOwner)
{
    m_accessFilePath = path;
    m_trustedOwner = trustedOwner;
}

void TPasswordDlg::SetBuiltInRecord(const QByteArray& record)
{
    m_builtInRecord = record;
}
