#pragma once

#include "ui_passwort.h"

#include <QDialog>

#include "access/AccessOwner.h"

// The access lock in front of the settings: OK only for the configured password.
class TPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    // Handlers, wired to the controls in the constructor.
    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();
    void ShowAccessDenied();
    void ShowAccessLocked(const QString& reason);

    // The school's password file consulted by OKBtnClick and the user it must belong to; the configured
    // system file and root unless changed.
    void SetAccessFile(const QString& path, TAccessOwner trustedOwner);
    // The password that applies while there is no such file; the one built into the program unless changed,
    // empty for none.
    void SetBuiltInRecord(const QByteArray& record);

    void reject() override;
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRefusal(const QString& text);
    void ClearPassword();
    void ForgetEditHistory();

    Ui::TPasswordDlg ui;
    QString m_refusalAfterLoop; // a refusal to show once the dialog's loop has ended (PagePlatform.h)
    QString m_accessFilePath;
    TAccessOwner m_trustedOwner = 0;
    QByteArray m_builtInRecord;
};
