#pragma once
// The system's own message boxes: the plain box with a caption, an icon and a fixed button set, and the
// runtime's message dialog whose caption names the kind of message.

#include <cstdint>
#include <string_view>

class QWidget;

namespace plat {

constexpr std::uint32_t MB_OK = 0x0;
constexpr std::uint32_t MB_OKCANCEL = 0x1;
constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
constexpr std::uint32_t MB_ICONERROR = 0x10;
constexpr std::uint32_t MB_ICONWARNING = 0x30;
constexpr std::uint32_t MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;

// Shows a modal box (texts Windows-1252) and returns the ID of the pressed button; closing it counts as
// Cancel, or as OK when OK is its only button.
int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, std::uint32_t flags);

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
// The runtime's dialog with the single button OK and the caption of its kind ("Erro", "Aviso", ...).
void ShowMessageDlg(std::string_view text, TMsgDlgType kind);

} // namespace plat
