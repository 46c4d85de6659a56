#include "SDIMAIN.h"

#include "ABOUT.h"
#include "Accessibility.h"
#include "ControlStyles.h"
#include "MessageBoxes.h"
#include "ProgEinst.h"
#include "VerdictPause.h"
#include "WindowPlacement.h"
#include "passwort.h"
#include "trainer/Calculation.h"
#include "trainer/FormulaDisplay.h"
#include "trainer/Hints.h"
#include "trainer/Modes.h"
#include "trainer/Notation.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

#include <array>

namespace {

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Black(0, 0, 0);
const QColor InactiveCaption(191, 205, 219);

// Controls not named here keep the window's 13 pixels.
constexpr TControlStyle MainFormStyles[] = {
    {"Label28", 11, true},
    {"Edit1", 13, true},
    {"Label41", 11, false, true, qRgb(0, 0, 255)},
    {"Label7", 11, true},
    {"Edit11", 11},
    {"Edit12", 11},
    {"Label40", 11, true},
    {"Label19", 19},
    {"Label3", 24},
    {"Label31", 13},
    {"Label29", 19},
    {"Label2", 24},
    {"Label21", 13},
    {"Label32", 19},
    {"Label36", 13},
    {"Label1", 24},
    {"Label11", 13},
    {"Label12", 13},
    {"Label35", 19},
    {"Label37", 13},
    {"Label38", 13},
    {"Label34", 11},
    {"Label25", 11, true},
    {"Label33", 11},
    {"Label22", 11, true},
    {"Label24", 11},
    {"Label20", 11, true},
    {"Label23", 11},
    {"Label30", 11, true},
    {"Label14", 11},
    {"Label16", 11, true},
    {"Label13", 11},
    {"Label26", 13, true},
    {"Label27", 11},
    {"Label39", 11, false, false, qRgb(255, 0, 0)},
    {"Label15", 11, true},
    {"Memo1", 13},
    {"Label17", 11, true},
    {"Edit9", 13},
    {"Edit10", 16, true},
    {"Label4", 11, true},
    {"Edit2", 11, true},
    {"Label5", 11, true},
    {"Edit3", 11, true},
    {"Label6", 11, true, false, qRgb(0, 128, 0)},
    {"Edit4", 11, true, false, qRgb(0, 128, 0)},
    {"Label8", 11, true, false, qRgb(0, 128, 0)},
    {"Edit5", 11, true, false, qRgb(0, 128, 0)},
    {"Label9", 11, true, false, qRgb(255, 0, 0)},
    {"Edit6", 11, true, false, qRgb(255, 0, 0)},
    {"Label10", 11, true, false, qRgb(255, 0, 0)},
    {"Edit7", 11, true, false, qRgb(255, 0, 0)},
    {"Label18", 11, true, false, qRgb(0, 0, 255)},
    {"Edit8", 11, true, false, qRgb(0, 0, 255)},
};

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

TMainForm::TMainForm(TrainerState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    // The window's font is set before its controls are made, so they start with it: setting it afterwards
    // would lay every control out a second time, and would make each answer box build its drop-down list.
    QFont windowFont = font();
    windowFont.setPixelSize(13);
    setFont(windowFont);
    ui.setupUi(this);
    ApplyControlStyles(this, MainFormStyles);

    // Read-only fields and the hint list sit on the light 3-D colour; the two index fields on the inactive
    // caption colour with white text.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->isReadOnly())
            SetTextColour(field, QPalette::Base, palette().color(QPalette::Midlight));
    }
    SetTextColour(ui.Memo1, QPalette::Base, palette().color(QPalette::Midlight));
    for (QLineEdit* field : {ui.Edit11, ui.Edit12}) {
        SetTextColour(field, QPalette::Base, InactiveCaption);
        SetTextColour(field, QPalette::Text, Qt::white);
    }

    // The menus' hints reach the status bar through their menu actions.
    ui.File1->menuAction()->setStatusTip(ui.File1->statusTip());
    ui.Help1->menuAction()->setStatusTip(ui.Help1->statusTip());

    // Client area 621 x 413 below the menu bar, centred on the desktop at first showing. The controls keep
    // fixed places, so the window's layout imposes no minimum size of its own.
    // Whenever the window is smaller than that, the client area scrolls: on a screen too small for the window
    // (a large scale on a small screen), and once the desktop gives it less room than it asked for, as GNOME
    // does at twice the scale, where the program learns the screen's size in pixels, not in its own units.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    resize(621, 413 + ui.MainMenu1->sizeHint().height());
    const QSize clientSize(621, 413 - ui.StatusBar->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = UsableArea(*screen);
        const QRect placed = PlaceOnScreen(size(), available);
        if (placed.size() != size()) {
            // Wider by the vertical scroll bar where the screen allows, so that no horizontal one appears and
            // covers the bottom row of controls.
            const int scrollBar = ScrollClientArea(this, clientSize);
            PlaceFrameWithin(this, PlaceOnScreen(size() + QSize(scrollBar, 0), available), available);
        } else {
            setGeometry(placed);
            ScrollClientAreaWhenSmaller(this, clientSize);
        }
    }

    // The captions size themselves to their text here, once. The formula's labels do with every formula, the
    // first one before the window is first shown: their design-time texts are never measured.
    for (QLabel* label : ui.centralwidget->findChildren<QLabel*>()) {
        if (!IsFormulaPart(label))
            label->adjustSize();
    }
    ui.Label41->installEventFilter(this);

    connect(ui.Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(ui.Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(ui.Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    connect(ui.Button4, &QPushButton::clicked, this, &TMainForm::Button4Click);
    connect(ui.CheckBox1, &QCheckBox::toggled, this, &TMainForm::CheckBox1Click);
    connect(ui.ComboBox1, &QComboBox::editTextChanged, this, &TMainForm::ComboBox1Change);
    connect(ui.ComboBox2, &QComboBox::editTextChanged, this, &TMainForm::ComboBox2Change);
    connect(ui.ComboBox3, &QComboBox::editTextChanged, this, &TMainForm::ComboBox3Change);
    connect(ui.Einstellungen1, &QAction::triggered, this, &TMainForm::Einstellungen1Click);
    connect(ui.FileExitItem, &QAction::triggered, this, &TMainForm::FileExit1Execute);
    connect(ui.HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAbout1Execute);
    SetUpMainFormAccessibility(this);

    FormCreate();
}

void TMainForm::SetDialogs(TAboutBox* aboutBox, TProgEinstForm* progEinstForm, TPasswordDlg* passwordDlg)
{
    m_aboutBox = aboutBox;
    m_progEinstForm = progEinstForm;
    m_passwordDlg = passwordDlg;
}

void TMainForm::FormCreate()
{
    ResetForStart(m_state);
    // The settings are still all zero here, so this list is always the Arabic one.
    m_ozChoiceList = FillOzChoiceList(m_state.Settings);
    FillChoiceBoxes();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    ui.Edit11->hide();
    ui.Edit12->hide();
    ui.Memo1->clear();
    HideHelpTaskRow();
    ApplySettings();
    ShowFormula();
    ShowStatistics();
    ShowCalculation();
    SetAnswers(RightAnswers(m_state));
    // The worked example is read with "neue Formel", which has the focus when the window appears.
    DescribeUntilFocusLeaves(ui.Button2,
                             ui.Edit1->text() + QStringLiteral(", ") + ui.Label40->accessibleName());
    ui.Button2->setFocus();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.Label41 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ui.Label41->rect().contains(mouse->position().toPoint())) {
            Label41Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// "neue Formel"
void TMainForm::Button2Click()
{
    ui.Memo1->clear();
    HideHelpTaskRow();
    NewFormula(m_state);
    ShowFormula();
    BuildHints(m_state);
    ShowStatistics();
    QPushButton* next =
        ButtonAfterNewFormula(m_state.Settings) == TNextButton::CheckAnswers ? ui.Button1 : ui.Button4;
    next->setFocus();
    Announce(next, ui.Edit1->text() + QStringLiteral(", ") + ui.Label40->accessibleName());
}

// "OZ prüfen"
void TMainForm::Button1Click()
{
    if (const std::optional<QString> reminder = ReminderBeforeCheck(m_state))
        ShowInformation(this, *reminder);
    const TCheckResult result = CheckAnswers(m_state, Answers());
    SetVerdict(result.Verdict(), result.Right() ? Green : Red);
    ShowStatistics();
    const TCalculationRow row = ShowCalculation();
    const QString line = ReportCheckResult(result.Mask);
    QString verdict = line.isEmpty() ? result.Verdict() : result.Verdict() + QStringLiteral(": ") + line;
    if (row.Built)
        verdict += QStringLiteral(" ") + CalculationSentence(row);
    // Said at once, not when the pause is over: whatever the learner does meanwhile, the verdict is heard.
    Announce(ui.Button2, verdict);
    // A synchronous paint of the verdict field paints everything else the check changed with it, and nothing
    // more: the rest of the window is up to date.
    ui.Edit10->repaint();
    PauseWithoutUserInput(VerdictPauseMs());
    ui.Edit10->clear();
    ui.Button2->setFocus();
}

// "Hilfe anfordern"
void TMainForm::Button3Click()
{
    const THelpStep step = RequestHelp(m_state);
    if (step.StepShown && ui.Memo1->isHidden())
        ui.Memo1->show();
    ui.Memo1->appendPlainText(step.Line);
    ui.Edit8->setText(step.HelpRequestsText);
    ui.Button3->setFocus();
    Announce(ui.Button3, step.Line);
}

// "OZ anzeigen"
void TMainForm::Button4Click()
{
    // The calculation row follows the answers, when the mode lets them be shown.
    const std::optional<TAnswers> shown = ShowCorrectOz();
    QString said = ShownAnswersSentence(m_state, shown);
    if (shown) {
        const TCalculationRow row = ShowCalculation();
        if (row.Built)
            said += QStringLiteral(". ") + CalculationSentence(row);
    }
    ShowStatistics();
    MarkOzShown(m_state);
    ui.Button2->setFocus();
    if (!said.isEmpty())
        Announce(ui.Button2, said);
}

// "Rechnung anzeigen"
void TMainForm::CheckBox1Click()
{
    if (TickShowsCalculation(m_state.Settings, ui.CheckBox1->isChecked())) {
        const TCalculationRow row = ShowCalculation();
        if (row.Built)
            Announce(ui.CheckBox1, CalculationSentence(row));
    }
}

void TMainForm::ComboBox1Change()
{
    if (!m_writingAnswers)
        AnswerChanged(m_state);
}

void TMainForm::ComboBox2Change()
{
    if (!m_writingAnswers)
        AnswerChanged(m_state);
}

void TMainForm::ComboBox3Change()
{
    if (!m_writingAnswers)
        AnswerChanged(m_state);
}

void TMainForm::Einstellungen1Click()
{
    if (!m_passwordDlg || !m_progEinstForm)
        return;
    if (m_passwordDlg->exec() != QDialog::Accepted)
        return;
    if (m_progEinstForm->exec() != QDialog::Accepted)
        return;
    ApplySettings();
}

void TMainForm::FileExit1Execute()
{
    close();
}

void TMainForm::HelpAbout1Execute()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TMainForm::Label41Click()
{
    HelpAbout1Execute();
}

void TMainForm::ApplySettings()
{
    const TAnswers kept = Answers();
    const TModeControls mode = ModeControls(m_state.Settings);
    const std::initializer_list<QWidget*> hintsAndStatistics = {
        ui.Label15, ui.Memo1,  ui.Label4, ui.Edit2,  ui.Label5, ui.Edit3,   ui.Label6,
        ui.Edit4,   ui.Label8, ui.Edit5,  ui.Label9, ui.Edit6,  ui.Label10, ui.Edit7};
    for (QWidget* control : hintsAndStatistics)
        control->setVisible(mode.HintsAndStatisticsShown);
    SetShowAnswersEnabled(mode.ShowAnswersEnabled);
    ApplySettingsToCounters(m_state);

    m_ozChoiceList = FillOzChoiceList(m_state.Settings);
    FillChoiceBoxes();

    SetAnswers(ConvertAnswers(kept, m_state.Settings));
}

void TMainForm::ShowFormula()
{
    const TFormulaView view = ::ShowFormula(m_state);
    ui.Memo1->clear();
    ClearCalculationRow();
    ui.Edit11->setText(view.IndexText);
    ui.Edit12->setText(view.LevelText);
    ui.Edit1->setText(view.Name);
    ui.Edit1->setCursorPosition(0);

    SetLabelText(ui.Label1, view.Symbol3);
    SetAnswerText(ui.ComboBox1, QString::fromLatin1(NoAnswer));
    SetLabelText(ui.Label38, view.OuterCharge);
    SetLabelText(ui.Label35, view.Close3);
    SetLabelText(ui.Label37, view.Multiplier3);
    SetLabelText(ui.Label12, view.Charge);
    SetLabelText(ui.Label11, view.Count3);

    SetAnswerText(ui.ComboBox2, QString::fromLatin1(NoAnswer));
    SetLabelText(ui.Label32, view.Close2);
    SetLabelText(ui.Label36, view.Multiplier2);
    ui.ComboBox2->setVisible(view.Constituent2Present);
    SetLabelText(ui.Label2, view.Symbol2);
    SetLabelText(ui.Label21, view.Count2);

    SetAnswerText(ui.ComboBox3, QString::fromLatin1(NoAnswer));
    SetLabelText(ui.Label29, view.Open2);
    ui.ComboBox3->setVisible(view.Constituent1Present);
    SetLabelText(ui.Label3, view.Symbol1);
    SetLabelText(ui.Label31, view.Count1);
    SetLabelText(ui.Label19, view.Open1);

    NameFormula(ui.Label40, FormulaDescription(view));
    NameAnswerBox(ui.ComboBox1, view.Symbol3);
    NameAnswerBox(ui.ComboBox2, view.Symbol2);
    NameAnswerBox(ui.ComboBox3, view.Symbol1);
}

void TMainForm::ShowStatistics()
{
    const auto texts = ::ShowStatistics(m_state);
    if (!texts)
        return;
    const std::array<QLineEdit*, 7> fields = {ui.Edit2, ui.Edit3, ui.Edit4, ui.Edit5,
                                              ui.Edit6, ui.Edit7, ui.Edit8};
    // A field whose count did not change is left alone, so it is not painted again.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->text() != (*texts)[i])
            fields[i]->setText((*texts)[i]);
    }
}

TCalculationRow TMainForm::ShowCalculation()
{
    const TCalculationRow row = ::ShowCalculation(m_state, ui.CheckBox1->isChecked(), Answers());
    ui.Label39->setVisible(row.MarkVisible);
    if (!row.Built)
        return row;

    ui.Label26->show();
    struct TermControls
    {
        QLabel* Count;
        QLabel* Times;
        QLabel* Oz;
        QLabel* Plus; // none after the last term
    };
    const std::array<TermControls, 3> terms = {{{ui.Label34, ui.Label25, ui.Label33, ui.Label22},
                                                {ui.Label24, ui.Label20, ui.Label23, ui.Label30},
                                                {ui.Label14, ui.Label16, ui.Label13, nullptr}}};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const TCalculationTerm& term = row.Terms[i];
        if (!term.Shown)
            continue;
        SetLabelText(terms[i].Count, term.CountText);
        SetLabelText(terms[i].Oz, term.OzText);
        terms[i].Times->show();
        if (terms[i].Plus)
            terms[i].Plus->show();
    }
    SetLabelText(ui.Label27, row.TotalText);
    if (!row.MismatchMessage.isEmpty())
        ShowError(this, row.MismatchMessage);
    return row;
}

std::optional<TAnswers> TMainForm::ShowCorrectOz()
{
    const std::optional<TAnswers> answers = ::ShowCorrectOz(m_state);
    if (answers)
        SetAnswers(*answers);
    return answers;
}

QString TMainForm::ReportCheckResult(std::uint16_t mask)
{
    ui.Label15->show();
    ui.Memo1->show();
    const QString line = ::ReportCheckResult(m_state, mask);
    if (!line.isEmpty())
        ui.Memo1->appendPlainText(line);
    return line;
}

// The boxes run right to left against the constituents: ComboBox3 holds constituent 1.
TAnswers TMainForm::Answers() const
{
    return {ui.ComboBox3->currentText(), ui.ComboBox2->currentText(), ui.ComboBox1->currentText()};
}

void TMainForm::SetAnswers(const TAnswers& answers)
{
    SetAnswerText(ui.ComboBox1, answers[2]);
    SetAnswerText(ui.ComboBox2, answers[1]);
    SetAnswerText(ui.ComboBox3, answers[0]);
}

void TMainForm::SetAnswerText(QComboBox* box, const QString& text)
{
    const bool writing = m_writingAnswers;
    m_writingAnswers = true;
    // Keep the selected entry in step with the text, so that picking any entry afterwards is a change.
    const int entry = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        box->setCurrentIndex(entry);
    box->setEditText(text);
    m_writingAnswers = writing;
}

void TMainForm::FillChoiceBoxes()
{
    const bool writing = m_writingAnswers;
    m_writingAnswers = true;
    for (QComboBox* box : {ui.ComboBox1, ui.ComboBox2, ui.ComboBox3, ui.ComboBox4}) {
        box->clear();
        box->addItems(m_ozChoiceList);
    }
    m_writingAnswers = writing;
}

void TMainForm::SetLabelText(QLabel* label, const QString& text)
{
    // Labels size themselves to their text; their place stays.
    label->setText(text);
    label->adjustSize();
}

void TMainForm::ClearCalculationRow()
{
    for (QLabel* cell : {ui.Label34, ui.Label33, ui.Label24, ui.Label23, ui.Label14, ui.Label13, ui.Label27})
        SetLabelText(cell, QString());
    for (QLabel* operatorLabel : {ui.Label25, ui.Label22, ui.Label20, ui.Label30, ui.Label16, ui.Label26})
        operatorLabel->hide();
}

void TMainForm::HideHelpTaskRow()
{
    ui.Label17->hide();
    ui.Edit9->hide();
    ui.ComboBox4->hide();
    ui.Button5->hide();
}

void TMainForm::SetVerdict(const QString& text, const QColor& colour)
{
    SetTextColour(ui.Edit10, QPalette::Text, colour);
    ui.Edit10->setText(text);
}

void TMainForm::SetShowAnswersEnabled(bool enabled)
{
    ui.Button4->setEnabled(enabled);
    SetTextColour(ui.Button4, QPalette::ButtonText, enabled ? Black : Grey);
}
