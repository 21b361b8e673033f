#pragma once
// The application and screen objects that the windows use, on Qt: the title, whether the main
// window is shown when the loop starts, minimize and terminate, the screen's size and the screen cursor.

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class TCursor { crDefault, crHourGlass, crHandPoint, crSizeNWSE };

class TScreen {
public:
    int Width() const;
    int Height() const;
    TCursor Cursor() const { return cursor_; }
    // The hourglass covers every window of the program until the cursor is set back.
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = TCursor::crDefault;
};

class TApplication : public QObject {
public:
    // Texts are Windows-1252.
    std::string Title() const { return title_; }
    void SetTitle(const std::string& title);
    bool ShowMainForm = true;
    QWidget* MainForm = nullptr;
    QIcon Icon;

    // Runs the message loop until Terminate; returns at once when Terminate came first.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Tests that start the program more than once in one process withdraw the earlier request to end.
    void ClearTerminate() { terminated_ = false; }
    // Minimizes the whole program to the taskbar.
    void Minimize();
    // Handles pending events without waiting.
    void ProcessMessages();

private:
    std::string title_;
    bool terminated_ = false;
};

// Scales the controls inside a window by m / d: positions, sizes and fonts, each rounded halves away from
// zero, so that controls that touched before still touch. The window keeps its own size.
void ScaleBy(QWidget* form, int m, int d);

TApplication* Application();
// The platform's plain message box: the text, the program's title and one OK button, shown modally.
void ShowMessage(std::string_view text);
TScreen* Screen();

// The program's command line: argument 0 is the program itself. Tests stand the program under a chosen
// command line with OverrideCommandLine, as they stand it at a chosen second with the clock; an empty list
// puts the real one back.
QStringList CommandLine();
void OverrideCommandLine(const QStringList& arguments);

// A window message (number and two parameters), delivered to a widget as a TMessageEvent.
struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message) : QEvent(EventType()), Message(message) {}
    static QEvent::Type EventType();
    TMessage Message;
};

constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201; // 513
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204; // 516
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;

// Sends a message to a widget and returns its result (the widget handles TMessageEvent).
std::intptr_t SendMessage(QWidget* target, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace plat
