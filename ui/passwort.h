#pragma once

#include "ui_passwort.h"

#include <QDialog>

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
    void ShowAccessLocked();

    // The school's password file consulted by OKBtnClick; the configured system file unless changed.
    void SetAccessFilePath(const QString& path);

    void reject() override;

    // Longer than any password a school would choose; a paste beyond it is cut off.
    static constexpr int PasswordMaxLength = 256;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearPassword();
    void ForgetEditHistory();

    Ui::TPasswordDlg ui;
    QString m_accessFilePath;
};
