/*
 * Emulates the Win32 tray-icon call on top of Qt. Shell_NotifyIcon keeps one QSystemTrayIcon per
 * window and id in a process-wide map: it creates and shows the icon on NIM_ADD, updates it on
 * NIM_MODIFY, and hides and destroys it on NIM_DELETE. Apply copies the icon, tooltip and balloon
 * fields that uFlags selects onto the Qt icon. When NIF_MESSAGE is set, clicks on the icon go back
 * to the window as its callback message, with the id and a mouse message as the two parameters,
 * through SendMessage. NotifyIconOf reads the same map so other code can reach the Qt icon.
 */
#include "platform/vcl/ShellApi.h"

#include "platform/Cp1252.h"

#include <QPointer>
#include <QSystemTrayIcon>

#include <cstring>
#include <map>
#include <memory>

namespace plat {

namespace {

// Map key that orders by window pointer first and id second, so the same id under two windows
// gives two separate icons.
struct Key {
    const QWidget* wnd;
    std::uint32_t id;
    bool operator<(const Key& o) const { return wnd != o.wnd ? wnd < o.wnd : id < o.id; }
};

// Function-local static, so the map is built on first use; each icon lives until NIM_DELETE or
// program exit.
std::map<Key, std::unique_ptr<QSystemTrayIcon>>& Icons() {
    static std::map<Key, std::unique_ptr<QSystemTrayIcon>> icons;
    return icons;
}

// Maps Qt's activation reason to the mouse message a Win32 tray callback expects; any other
// reason, such as Unknown, is reported as a mouse move.
std::uint32_t MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONDOWN;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONDOWN;
    default:
        return WM_MOUSEMOVE;
    }
}

// Each string is cut at its first NUL or at the array's size, whichever comes first, so an
// unterminated field is never read past its end.
void Apply(QSystemTrayIcon& icon, const TNotifyIconData& data) {
    if (data.uFlags & NIF_ICON) icon.setIcon(data.hIcon);
    if (data.uFlags & NIF_TIP)
        icon.setToolTip(ToQString(std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip))));
    // A balloon appears only when NIF_INFO is set and its text is not empty; any dwInfoFlags value
    // other than the three known kinds shows no icon.
    if ((data.uFlags & NIF_INFO) && data.szInfo[0]) {
        const QSystemTrayIcon::MessageIcon kind = data.dwInfoFlags == NIIF_INFO ? QSystemTrayIcon::Information
                                                  : data.dwInfoFlags == NIIF_WARNING
                                                      ? QSystemTrayIcon::Warning
                                                  : data.dwInfoFlags == NIIF_ERROR ? QSystemTrayIcon::Critical
                                                                                   : QSystemTrayIcon::NoIcon;
        icon.showMessage(
            ToQString(std::string(data.szInfoTitle, strnlen(data.szInfoTitle, sizeof data.szInfoTitle))),
            ToQString(std::string(data.szInfo, strnlen(data.szInfo, sizeof data.szInfo))), kind);
    }
}

} // namespace

bool Shell_NotifyIcon(std::uint32_t message, TNotifyIconData* data) {
    // Null data or a missing window fails before the map is touched.
    if (!data || !data->Wnd) return false;
    auto& icons = Icons();
    const Key key{data->Wnd, data->uID};
    auto it = icons.find(key);
    switch (message) {
    case NIM_ADD: {
        if (it != icons.end()) return false;
        auto icon = std::make_unique<QSystemTrayIcon>();
        Apply(*icon, *data);
        if (data->uFlags & NIF_MESSAGE) {
            // QPointer becomes null when the widget is destroyed, so a click after that sends
            // nothing; the callback and id are copied by value and do not depend on data staying
            // alive.
            QPointer<QWidget> wnd = data->Wnd;
            const std::uint32_t callback = data->uCallbackMessage, id = data->uID;
            // The icon itself is the context object, so the connection ends when NIM_DELETE
            // destroys the icon.
            QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                             [wnd, callback, id](QSystemTrayIcon::ActivationReason reason) {
                                 if (wnd) SendMessage(wnd, callback, id, MouseMessageOf(reason));
                             });
        }
        // Qt docks the icon as soon as a tray host appears, even one that starts after the program.
        icon->show();
        icons.emplace(key, std::move(icon));
        return true;
    }
    case NIM_MODIFY:
        if (it == icons.end()) return false;
        Apply(*it->second, *data);
        return true;
    case NIM_DELETE:
        if (it == icons.end()) return false;
        // The icon is hidden first; then erasing the map entry destroys it through its unique_ptr.
        it->second->hide();
        icons.erase(it);
        return true;
    default:
        return false;
    }
}

// Returns null when no icon was added for that window and id, or after it was deleted; the map
// owns the pointer, which stays valid only until NIM_DELETE.
QSystemTrayIcon* NotifyIconOf(const QWidget* wnd, std::uint32_t id) {
    auto it = Icons().find(Key{wnd, id});
    return it == Icons().end() ? nullptr : it->second.get();
}

} // namespace plat
