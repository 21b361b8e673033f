/*
 * Provides application-wide singletons for screen size, the override cursor and the run loop,
 * along with helpers that rescale a form, replace the command line, show a plain message and
 * deliver custom message events. Application() and Screen() return function-local statics that are
 * created on first use. SendMessage wraps its arguments in a TMessageEvent of a type registered
 * once, delivers it synchronously, and returns whatever Result the receiver wrote into it.
 */
#include "platform/vcl/Forms.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace plat {

int TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen, both dimensions read as 0.
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

// At most one override cursor is kept pushed. The previous one, if any, is popped before the new
// one is pushed, so Qt's override stack never grows past one. crDefault leaves nothing pushed.
void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    if (cursor_ != TCursor::crDefault) QApplication::restoreOverrideCursor();
    if (cursor == TCursor::crHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor == TCursor::crHandPoint)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else if (cursor == TCursor::crSizeNWSE)
        QApplication::setOverrideCursor(Qt::SizeFDiagCursor);
    cursor_ = cursor;
}

namespace {

// Computes value × m / d rounded half away from zero, using 64 bits so the product cannot
// overflow, and d must be nonzero. For example, MulDiv(10, 3, 4) gives 30 + 2 = 32, then 32 / 4 =
// 8. MulDiv(-10, 3, 4) gives -32 / 4 = -8.
int MulDiv(int value, int m, int d) {
    const long long p = static_cast<long long>(value) * m;
    return static_cast<int>((p + (p >= 0 ? d / 2 : -(d / 2))) / d);
}

void ScaleFont(QWidget* w, int m, int d) {
    QFont f = w->font();
    // A point-sized font is scaled in points and a pixel-sized font in pixels, never going below
    // 1.
    if (f.pointSize() > 0)
        f.setPointSize(std::max(1, MulDiv(f.pointSize(), m, d)));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, MulDiv(f.pixelSize(), m, d)));
    w->setFont(f);
}

void ScaleChildren(QWidget* parent, int m, int d) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child top-level windows are not laid out in this form, so they are left unscaled.
        if (!w || w->isWindow()) continue;
        const QRect g = w->geometry();
        const int left = MulDiv(g.x(), m, d), top = MulDiv(g.y(), m, d);
        // Right and bottom edges are scaled too, so that controls that touched still touch.
        w->setGeometry(left, top, MulDiv(g.x() + g.width(), m, d) - left,
                       MulDiv(g.y() + g.height(), m, d) - top);
        // A control that takes its parent's font grows with the parent's.
        if (w->testAttribute(Qt::WA_SetFont)) ScaleFont(w, m, d);
        // Recurses so that nested containers scale their own children in their own coordinates.
        ScaleChildren(w, m, d);
    }
}

} // namespace

void ScaleBy(QWidget* form, int m, int d) {
    // A null form, a zero divisor or a 1:1 ratio does nothing, which also keeps MulDiv from
    // dividing by zero.
    if (!form || d == 0 || m == d) return;
    ScaleFont(form, m, d);
    ScaleChildren(form, m, d);
}

void TApplication::SetTitle(const std::string& title) {
    // Kept for the program's own use only: a display name would be appended to every window's title.
    title_ = title;
}

int TApplication::Run() {
    // If Terminate was called before Run, Run returns 0 without entering the event loop.
    if (terminated_) return 0;
    // The program lives in the tray: closing a dialog while the main window is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (ShowMainForm && MainForm) MainForm->show();
    return QApplication::exec();
}

void TApplication::Terminate() {
    // Sets the flag so that a later Run does not start, and quits any loop that is already
    // running.
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::Minimize() {
    if (MainForm) MainForm->showMinimized();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

namespace {
// Kept as a function-local static so it exists before any caller uses it, and an empty list means
// there is no override.
QStringList& Overridden() {
    static QStringList arguments;
    return arguments;
}
} // namespace

QStringList CommandLine() {
    // An empty override falls back to the real arguments, so passing an empty list to
    // OverrideCommandLine restores them.
    return Overridden().isEmpty() ? QCoreApplication::arguments() : Overridden();
}
void OverrideCommandLine(const QStringList& arguments) {
    Overridden() = arguments;
}

void ShowMessage(std::string_view text) {
    // The caption is the application's Title, and the box is parented to the active window, if
    // any.
    QMessageBox box(QMessageBox::NoIcon, ToQString(Application()->Title()), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.exec();
}

TApplication* Application() {
    static TApplication app;
    return &app;
}

TScreen* Screen() {
    static TScreen screen;
    return &screen;
}

QEvent::Type TMessageEvent::EventType() {
    // Registered on the first call only, so every TMessageEvent shares one event type for the
    // program's lifetime.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::intptr_t SendMessage(QWidget* target, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // A null target is a no-op that returns 0.
    if (!target) return 0;
    // Result starts at 0 and becomes whatever the receiver stores while sendEvent handles the
    // event synchronously.
    TMessageEvent event(TMessage{msg, wParam, lParam, 0});
    QCoreApplication::sendEvent(target, &event);
    return event.Message.Result;
}

} // namespace plat
