#pragma once

#include "trainer/TrainerState.h"
#include "ui_ProgEinst.h"

#include <QDialog>

class QRadioButton;

// The settings dialog. It edits the trainer's settings; its creation gives them their defaults.
class TProgEinstForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgEinstForm(TTrainerSettings& settings, QWidget* parent = nullptr);

    // Handlers, wired to the controls in the constructor.
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();

    void SetDefaultSettings();
    void SettingsToDialog();
    void DialogToSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* LevelButton(int position) const;
    int SelectedLevelPosition() const;

    Ui::TProgEinstForm ui;
    TTrainerSettings& m_settings;
};
