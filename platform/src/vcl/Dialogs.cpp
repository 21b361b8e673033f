/*
 * Shows modal Qt message boxes through a call shaped like the Win32 MessageBox. Bits of the flags
 * pick the icon and the button set, and the button that was clicked is turned back into an ID
 * result. ShowMessageDlg picks a caption and an icon for each message kind and always shows a
 * single OK button.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace plat {

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, std::uint32_t flags) {
    // With no owner, the box is parented to whichever window is active, so it stays centred over
    // the program.
    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    // The bits masked by 0xF0 choose the icon, and any other value there leaves the box without an
    // icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QPushButton* ok = nullptr;
    QPushButton* retry = nullptr;
    QPushButton* cancel = nullptr;
    // The bits masked by 0xF choose the buttons, and any value not listed, MB_OK included, gets a
    // single OK button.
    switch (flags & 0xF) {
    case MB_RETRYCANCEL:
        retry = box.addButton(QStringLiteral("&Repetir"), QMessageBox::AcceptRole);
        retry->setObjectName(QStringLiteral("Retry"));
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        break;
    case MB_OKCANCEL:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        break;
    default:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    }
    if (ok) ok->setObjectName(QStringLiteral("OK"));
    // Escape acts as Cancel when there is a Cancel button, and as OK otherwise.
    if (cancel) {
        cancel->setObjectName(QStringLiteral("Cancel"));
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed && pressed == ok) return IDOK;
    if (pressed && pressed == retry) return IDRETRY;
    // Any other outcome, whether the Cancel button or no recorded click, gives IDCANCEL when a
    // Cancel button exists and IDOK otherwise.
    return cancel ? IDCANCEL : IDOK;
}

// Only the caption and icon depend on the kind, and the button result is discarded.
void ShowMessageDlg(std::string_view text, TMsgDlgType kind) {
    switch (kind) {
    case TMsgDlgType::mtWarning:
        MessageBox(nullptr, text, "Aviso", MB_OK | MB_ICONWARNING);
        break;
    case TMsgDlgType::mtError:
        MessageBox(nullptr, text, "Erro", MB_OK | MB_ICONERROR);
        break;
    case TMsgDlgType::mtInformation:
        MessageBox(nullptr, text, "Informação"_w, MB_OK | MB_ICONINFORMATION);
        break;
    case TMsgDlgType::mtConfirmation:
        MessageBox(nullptr, text, "Confirmação"_w, MB_OK);
        break;
    }
}

} // namespace plat
