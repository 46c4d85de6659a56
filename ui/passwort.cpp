#include "passwort.h"

#include "PasswordCheck.h"
#include "PlatformAdapters.h"

#include <QShowEvent>

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(350, 90);
    connect(ui.OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(ui.CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::CancelBtnClick);
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TPasswordDlg::FormShow()
{
    ui.Password->clear();
    ui.Password->setFocus();
}

void TPasswordDlg::OKBtnClick()
{
    ui.Password->setFocus();
    if (IsAccessPassword(ui.Password->text())) {
        ui.Password->clear();
        accept();
        return;
    }
    ShowAccessDenied();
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
    ui.Password->clear();
    QDialog::reject();
}

void TPasswordDlg::ShowAccessDenied()
{
    ShowError(this,
              QStringLiteral("Sie sind nicht berechtigt die Einstellungen\rzu verändern!\r\rWie man an das "
                             "Passwort gelangt ist bei\rden Programminformationen angegeben!"));
}
