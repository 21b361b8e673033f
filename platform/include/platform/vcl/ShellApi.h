#pragma once
// The notification-area icon record and its calls, delivered through QSystemTrayIcon. Mouse actions on the
// icon reach the record's window as its callback message, with the icon's identifier as the first parameter
// and the mouse message (513 left button, 516 right button, 515 double click) as the second.

#include "platform/vcl/Forms.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>

class QSystemTrayIcon;

namespace plat {

struct TNotifyIconData {
    std::uint32_t cbSize = 0;
    QWidget* Wnd = nullptr;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    QIcon hIcon;
    // Windows-1252, zero-terminated; lines are separated by "\n". Room for a title and a few short lines.
    char szTip[256] = {};
    // A notice shown beside the icon (with NIF_INFO): title and text, Windows-1252, zero-terminated.
    char szInfo[256] = {};
    char szInfoTitle[64] = {};
    std::uint32_t dwInfoFlags = 0; // NIIF_*
};

constexpr std::uint32_t NIM_ADD = 0;
constexpr std::uint32_t NIM_MODIFY = 1;
constexpr std::uint32_t NIM_DELETE = 2;
constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;
constexpr std::uint32_t NIF_INFO = 0x10;
constexpr std::uint32_t NIIF_NONE = 0;
constexpr std::uint32_t NIIF_INFO = 1;
constexpr std::uint32_t NIIF_WARNING = 2;
constexpr std::uint32_t NIIF_ERROR = 3;

bool Shell_NotifyIcon(std::uint32_t message, TNotifyIconData* data);

// The Qt icon behind a record that was added (tests and diagnostics), or null.
QSystemTrayIcon* NotifyIconOf(const QWidget* wnd, std::uint32_t id);

} // namespace plat
