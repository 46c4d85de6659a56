#pragma once

#include "ABOUT.h"
#include "ProgEinst.h"
#include "SDIMAIN.h"
#include "Startup.h"
#include "TrainerFixture.h"
#include "passwort.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The control `name` inside `window`; fails the test when it is missing or of another kind.
template <typename Control> Control* Find(QWidget* window, const char* name)
{
    auto* control = window->findChild<Control*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s of the expected kind", name);
    return control;
}

// Handles the next modal window from inside its own event loop: `handle` gets it once it is the active modal
// widget. Polling stops when the object goes out of scope, so a window that never came cannot reach a later
// test.
// Only a modal window of class `className` is handled (any class when it is null).
class TModalHandler : public QObject
{
public:
    explicit TModalHandler(std::function<void(QWidget*)> handle, const char* className = nullptr)
        : m_handle(std::move(handle)), m_className(className)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && (!m_className || modal->inherits(m_className))) {
                m_timer.stop();
                ++m_handled;
                m_handle(modal);
            }
        });
        m_timer.start(10);
    }

    int Handled() const { return m_handled; }

private:
    std::function<void(QWidget*)> m_handle;
    const char* m_className;
    QTimer m_timer;
    int m_handled = 0;
};

// What a message box showed; reads the next message box and closes it with its only button.
struct TSeenMessage
{
    TSeenMessage()
        : m_handler(
              [this](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  Seen = true;
                  Title = box->windowTitle();
                  Text = box->text();
                  Icon = box->icon();
                  for (QAbstractButton* button : box->buttons())
                      Buttons << button->text();
                  box->buttons().value(0)->click();
              },
              "QMessageBox")
    {}

    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;

private:
    TModalHandler m_handler;
};

// A fresh state with its four windows, the main window shown as at start-up.
inline std::unique_ptr<TApplicationWindows> ShownWindows()
{
    auto windows = CreateApplicationWindows();
    windows->MainForm->show();
    if (!QTest::qWaitForWindowExposed(windows->MainForm.get()))
        qFatal("the main window was never shown");
    return windows;
}

// A catalogue of the worked example and one quiz row, so that "neue Formel" draws that row.
struct TOneRowCatalogue
{
    explicit TOneRowCatalogue(const TCompoundEntry& row) : Rows{CompoundTable[0], row} {}
    void InstallInto(TrainerState& state)
    {
        state.Catalogue.Entries = Rows.data();
        state.Catalogue.Size = Rows.size();
        state.Catalogue.Count = 1;
    }
    std::array<TCompoundEntry, 2> Rows;
};
