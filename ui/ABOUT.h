#pragma once

#include "ui_ABOUT.h"

#include <QDialog>

// Product name, maker and the contact for the settings password.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TAboutBox ui;
};
