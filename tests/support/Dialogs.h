#pragma once
// Answers the program's modal dialogs as a user would: waits for the next modal window to appear and acts on
// it (clicks a button, presses a key), while the code under test sits in the dialog's own event loop.

#include <QString>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs the action on the next modal widget that is not `except`, from the event loop; gives up after the
// timeout (the test then fails on its own expectations).
void WhenModal(std::function<void(QWidget*)> action, int timeoutMs = 5000, QWidget* except = nullptr);
// Clicks the button with this object name in the next modal dialog.
void ClickInNextModal(const QString& buttonName, int timeoutMs = 5000);
// Waits, processing events, until the condition holds or the time runs out.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace testsupport
