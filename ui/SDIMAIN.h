#pragma once

#include "trainer/Calculation.h"
#include "trainer/Checking.h"
#include "trainer/TrainerState.h"
#include "ui_SDIMAIN.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class TAboutBox;
class TPasswordDlg;
class TProgEinstForm;

// The trainer window. Its handlers ask the trainer logic what to do and put the results on the controls.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(TrainerState& state, QWidget* parent = nullptr);

    // The dialogs are created after the main window; they are handed in once they exist.
    void SetDialogs(TAboutBox* aboutBox, TProgEinstForm* progEinstForm, TPasswordDlg* passwordDlg);

    // Handlers, wired to the controls in the constructor.
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void CheckBox1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void Einstellungen1Click();
    void FileExit1Execute();
    void HelpAbout1Execute();
    void Label41Click();

    // Operations on the window used by the handlers.
    void ApplySettings();
    void ShowFormula();
    void ShowStatistics();
    TCalculationRow ShowCalculation();       // the row as built, for what is to be announced
    std::optional<TAnswers> ShowCorrectOz(); // the right answers put into the boxes, if the mode lets them
    QString ReportCheckResult(std::uint16_t mask); // the verdict line added, if any

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAnswers Answers() const;
    void SetAnswers(const TAnswers& answers);
    void SetAnswerText(QComboBox* box, const QString& text);
    void FillChoiceBoxes();
    void SetLabelText(QLabel* label, const QString& text);
    void ClearCalculationRow();
    void HideHelpTaskRow();
    void SetVerdict(const QString& text, const QColor& colour);
    void SetShowAnswersEnabled(bool enabled);

    Ui::TMainForm ui;
    TrainerState& m_state;
    QStringList m_ozChoiceList;
    TAboutBox* m_aboutBox = nullptr;
    TProgEinstForm* m_progEinstForm = nullptr;
    TPasswordDlg* m_passwordDlg = nullptr;
    bool m_writingAnswers = false; // the program, not the learner, is changing an answer box
    bool m_shown = false;
};
