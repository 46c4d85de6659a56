#include "ProgEinst.h"

#include "Accessibility.h"
#include "ControlStyles.h"
#include "WindowPlacement.h"

#include <QShowEvent>

#include <array>

namespace {

constexpr TControlStyle ProgEinstStyles[] = {
    {"Button1", 11, true},
};

} // namespace

TProgEinstForm::TProgEinstForm(TTrainerSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    ui.setupUi(this);
    ApplyControlStyles(this, ProgEinstStyles);
    connect(ui.Button1, &QPushButton::clicked, this, &TProgEinstForm::Button1Click);
    connect(ui.Button2, &QPushButton::clicked, this, &TProgEinstForm::Button2Click);
    SetUpProgEinstAccessibility(this);
    FormCreate();
}

void TProgEinstForm::FormCreate()
{
    SetDefaultSettings();
}

void TProgEinstForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // The dialog has its own fixed place on the screen, the same at every opening.
        PlaceWindowFrame(this, QPoint(192, 107));
        FormShow();
    }
}

void TProgEinstForm::FormShow()
{
    SettingsToDialog();
    // Each opening starts at the first control of the focus order.
    ui.Button1->setFocus();
}

void TProgEinstForm::SetDefaultSettings()
{
    ::SetDefaultSettings(m_settings);
}

QRadioButton* TProgEinstForm::LevelButton(int position) const
{
    const std::array<QRadioButton*, 4> buttons = {ui.RadioButton2, ui.RadioButton3, ui.RadioButton4,
                                                  ui.RadioButton5};
    return position >= 0 && position < 4 ? buttons[static_cast<std::size_t>(position)] : nullptr;
}

int TProgEinstForm::SelectedLevelPosition() const
{
    for (int position = 0; position < 4; ++position) {
        if (LevelButton(position)->isChecked())
            return position;
    }
    return 0;
}

void TProgEinstForm::SettingsToDialog()
{
    ui.CheckBox1->setChecked(CheckingOnly(m_settings));
    if (QRadioButton* button = LevelButton(m_settings.MaxLevelIndex))
        button->setChecked(true);
    ui.CheckBox2->setChecked(RomanNotation(m_settings));
}

void TProgEinstForm::DialogToSettings()
{
    m_settings.OnlyCheck = ui.CheckBox1->isChecked() ? 1 : 0;
    m_settings.MaxLevelIndex = static_cast<std::uint16_t>(SelectedLevelPosition());
    m_settings.RomanNumerals = ui.CheckBox2->isChecked() ? 1 : 0;
}

void TProgEinstForm::Button1Click()
{
    DialogToSettings();
    accept();
}

void TProgEinstForm::Button2Click()
{
    reject();
}
