/*
 * Builds a fixed-size, frameless About dialog by placing labels at absolute pixel positions. It
 * shows the system description, the physical memory (refreshed every second by Timer1), a drive's
 * size and free space, and two address labels. fAbreSobre creates the dialog on the stack,
 * publishes it in frmAbout, calls fSay to fill the values, centres it and runs it modally. A
 * double click goes from TLinkLabel::OnDblClick to the dialog's handler and then to the
 * replaceable AbreEndereco. The addresses come from an ini file, and EnderecoSeguro checks them
 * both when they are read and when they are opened.
 */
#include "info/pAbout.h"

#include "DiskSpace/DiskSpace.h"
#include "FuncAPI/FuncAPI.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/SystemInfo.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"
#include "shell/Ambiente.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

// Points to the box only while fAbreSobre runs it.
TfrmAbout* frmAbout = nullptr;

namespace {

// Fallbacks used when the ini key is missing or its value fails EnderecoSeguro.
const char* const kSitePadrao = "https://www.vexonia.com.br";
const char* const kFTPPadrao = "ftp://ftp.vexonia.com.br";

// Uses pixel size, not point size, so the text matches the fixed pixel layout.
QFont Arial(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Without a name, the label keeps no object name. Plain-text format keeps system and ini text from
// being read as rich text. adjustSize fits only the text at creation, so the constructor widens
// the value labels later.
QLabel* Rotulo(QWidget* parent, const char* name, std::string_view text, int left, int top, const QFont& font,
               const QColor& color = Qt::black) {
    auto* l = new QLabel(plat::ToQString(text), parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// A heading with a rule below it, across the body.
void Titulo(QWidget* parent, std::string_view text, int top) {
    // The rule sits 15 px below the heading's top and is 413 px wide, so it ends at x 429.
    Rotulo(parent, nullptr, text, 16, top, Arial(13, true), QColor(0, 0, 128));
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(16, top + 15, 413, 2);
}

// The maker's logo, drawn rather than shipped as a file.
QPixmap Logo() {
    // The 180×45 size matches the geometry of imLogo.
    QPixmap pm(180, 45);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 180, 0);
    g.setColorAt(0, QColor(0, 84, 166));
    g.setColorAt(1, QColor(0, 160, 220));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 3, 178, 39), 8, 8);
    p.setPen(Qt::white);
    p.setFont(Arial(24, true));
    p.drawText(QRect(0, 3, 180, 39), Qt::AlignCenter, QStringLiteral("VEXONIA"));
    return pm;
}

// Only web and FTP addresses leave the program: the ini file is outside input, and another scheme (file:,
// a custom handler) would make a double click run whatever the file names.
bool EnderecoSeguro(const QUrl& url) {
    // Accepts a valid URL with a non-empty host and an http, https or ftp scheme, in any case
    // ("FTP" is accepted). A file: URL, or any address without a host, is rejected.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
            scheme == QStringLiteral("ftp"));
}

// Reads the key from section "Sobre" of vxAtlas.ini in PastaSistema and trims it; a value that
// fails the check is replaced by the fallback, so it never reaches a label.
std::string Endereco(const char* key, const char* padrao) {
    const std::string lido =
        plat::Trim(plat::GetPrivateProfileString("Sobre", key, padrao, PastaSistema + "vxAtlas.ini"));
    return EnderecoSeguro(QUrl(plat::ToQString(lido))) ? lido : std::string(padrao);
}

// Groups the whole kilobytes by thousands and adds " KB".
std::string Memoria(double kb) {
    return plat::FormatFloat("#,###' KB'", kb);
}

} // namespace

// Checks the address again, because Endereco is a public field that can change after the label is
// built.
std::function<void(const std::string&)> TfrmAbout::AbreEndereco = [](const std::string& address) {
    const QUrl url(plat::ToQString(address));
    // A failure of the desktop's handler is not reported: the user sees nothing open and may try again.
    if (EnderecoSeguro(url)) QDesktopServices::openUrl(url);
};

std::string EnderecoSite() {
    return Endereco("Site", kSitePadrao);
}

std::string EnderecoFTP() {
    return Endereco("FTP", kFTPPadrao);
}

TLinkLabel::TLinkLabel(const std::string& address, QWidget* parent) : QLabel(parent), Endereco(address) {
    const QUrl url(plat::ToQString(address));
    // Shows only the host; text with no host is shown whole. The tooltip always shows the full
    // address.
    setText(url.host().isEmpty() ? plat::ToQString(address) : url.host());
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFont(Arial(16));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setToolTip(plat::ToQString(address));
    setAccessibleName(text());
    setAccessibleDescription(QStringLiteral("Clique duas vezes para abrir"));
}

// The base handler runs first, and then the callback, if one is set.
void TLinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick();
}

// The body takes its background from the application's tooltip colour.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(445, 301);
    setAttribute(Qt::WA_StyledBackground, false);
    QPalette body = palette();
    body.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    setPalette(body);
    setAutoFillBackground(true);
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->SetTitle("VX Atlas");
    tfXPForm1->SetBottomText("Backup automático"_w);

    pnEmpresa = new QWidget(this);
    pnEmpresa->setObjectName(QStringLiteral("pnEmpresa"));
    pnEmpresa->setGeometry(2, 33, 441, 57);
    pnEmpresa->setAutoFillBackground(true);
    QPalette white = pnEmpresa->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnEmpresa->setPalette(white);
    lbEmpresa = Rotulo(pnEmpresa, "lbEmpresa", "Vexonia Sistemas", 10, 19, Arial(16, true), Qt::blue);
    imLogo = new QLabel(pnEmpresa);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setGeometry(253, 6, 180, 45);
    imLogo->setPixmap(Logo());
    imLogo->setAccessibleName(QStringLiteral("Logotipo da Vexonia"));

    // "lbSO" is placeholder text; fSay replaces it and refits the label.
    lbSO = Rotulo(this, "lbSO", "lbSO", 18, 94, Arial(13, true), QColor(0, 0, 128));
    Titulo(this, " Memória : "_w, 112);
    const QColor verde(0, 128, 0);
    const QFont legenda = Arial(13);
    QLabel* l = Rotulo(this, nullptr, "Total:", 18, 131, legenda);
    lbMemFis = Rotulo(this, "lbMemFis", "", 107, 131, legenda, verde);
    // Each caption is paired with its value label; the loop below uses these pairs to name the
    // values for accessibility.
    l->setBuddy(lbMemFis);
    l = Rotulo(this, nullptr, "Utilizada  (%):", 232, 131, legenda);
    lbMemUsP = Rotulo(this, "lbMemUsP", "", 320, 131, legenda, verde);
    l->setBuddy(lbMemUsP);
    l = Rotulo(this, nullptr, "Utilizada (kb):", 18, 148, legenda);
    lbMemUsk = Rotulo(this, "lbMemUsk", "", 107, 148, legenda, verde);
    l->setBuddy(lbMemUsk);
    l = Rotulo(this, nullptr, "Livre (Kb):", 232, 148, legenda);
    lbMemL = Rotulo(this, "lbMemL", "", 320, 148, legenda, verde);
    l->setBuddy(lbMemL);
    Titulo(this, " Disco:", 168);
    l = Rotulo(this, nullptr, "Espaço total:"_w, 18, 192, legenda);
    LabelDiskSizeValue = Rotulo(this, "LabelDiskSizeValue", "", 107, 192, legenda, verde);
    l->setBuddy(LabelDiskSizeValue);
    l = Rotulo(this, nullptr, "Espaço livre:"_w, 232, 192, legenda);
    LabelDiskFreeValue = Rotulo(this, "LabelDiskFreeValue", "", 312, 192, legenda, verde);
    l->setBuddy(LabelDiskFreeValue);
    // Values are set later; their labels reach the right edge so that no figure is cut.
    for (QLabel* v : {lbMemFis, lbMemUsk, LabelDiskSizeValue})
        v->resize(124, 16);
    for (QLabel* v : {lbMemUsP, lbMemL, LabelDiskFreeValue})
        v->resize(441 - v->x(), 16);
    // Each value label takes its caption's trimmed text as its accessible name.
    for (QLabel* caption : findChildren<QLabel*>())
        if (caption->buddy()) caption->buddy()->setAccessibleName(caption->text().trimmed());

    lbSite = new TLinkLabel(EnderecoSite(), this);
    lbSite->setObjectName(QStringLiteral("lbSite"));
    lbSite->setGeometry(16, 232, 268, 20);
    lbSite->OnDblClick = [this] { lbSiteDblClick(); };
    lbFTP = new TLinkLabel(EnderecoFTP(), this);
    lbFTP->setObjectName(QStringLiteral("lbFTP"));
    lbFTP->setGeometry(288, 232, 155, 20);
    lbFTP->OnDblClick = [this] { lbFTPDblClick(); };

    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setGeometry(384, 274, 49, 22);
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);

    // As a child of the dialog, the timer is destroyed with it, so the refresh stops when the box
    // closes.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmAbout::AtualizaLabels);
    Timer1->start();
}

// Must run after construction. The pretty name is added only when it is not empty. The disk
// figures are read once here, while the memory figures keep being refreshed by Timer1.
void TfrmAbout::fSay() {
    std::string so = fDescricao_OS();
    const std::string distribuicao = plat::OsPrettyName();
    if (!distribuicao.empty()) so += " (" + distribuicao + ")";
    lbSO->setText(plat::ToQString(so));
    lbSO->adjustSize();
    AtualizaLabels();
    fDiskSpace();
}

// The 64-bit counts of the system, so that machines over 4 GiB show their real memory; the figures are
// still derived from the load as a percentage, as users of the box know them.
void TfrmAbout::AtualizaLabels() {
    plat::TMemoryStatusEx status;
    // If the query fails, the labels keep their previous text.
    if (!plat::GlobalMemoryStatusEx(status)) return;
    const double total = static_cast<double>(status.ullTotalPhys) / 1024;
    const double load = status.dwMemoryLoad;
    // Used memory comes from the load percentage: 16000000 KB total at 25% gives 4000000 KB used
    // and 12000000 KB free.
    const double usada = total * (load / 100);
    lbMemFis->setText(plat::ToQString(Memoria(total)));
    lbMemUsP->setText(
        plat::ToQString(plat::Format("%d %%", {plat::Variant(std::int32_t(status.dwMemoryLoad))})));
    lbMemUsk->setText(plat::ToQString(Memoria(usada)));
    lbMemL->setText(plat::ToQString(Memoria(total - usada)));
}

void TfrmAbout::fDiskSpace() {
    // Width 20 with no decimals and thousands separators; TrimLeft removes the padding.
    auto bytes = [](std::int64_t n) {
        return plat::TrimLeft(
            plat::Format("%*.*n", {plat::Variant(std::int32_t(20)), plat::Variant(std::int32_t(0)),
                                   plat::Variant(double(n))}));
    };
    const std::int64_t tamanho = DiskSize(3);
    // A negative size shows a message in place of a figure.
    LabelDiskSizeValue->setText(plat::ToQString(tamanho >= 0 ? bytes(tamanho) : "Drive inválido"_w));
    const std::int64_t livre = DiskFree(3);
    LabelDiskFreeValue->setText(plat::ToQString(livre >= 0 ? bytes(livre) : std::string("Invalid Drive")));
}

// Opens the address the label holds, without reading the ini file again.
void TfrmAbout::lbSiteDblClick() {
    AbreEndereco(lbSite->Endereco);
}

void TfrmAbout::lbFTPDblClick() {
    AbreEndereco(lbFTP->Endereco);
}

// The box lives on this stack frame, so frmAbout is cleared once exec returns. It is centred on
// the primary screen, or on 1024×768 if there is none: on 1920×1080 it moves to (737, 389).
void fAbreSobre() {
    TfrmAbout box;
    frmAbout = &box;
    box.fSay();
    const QScreen* screen = QApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    box.move((area.width() - box.width()) / 2, (area.height() - box.height()) / 2);
    box.exec();
    frmAbout = nullptr;
}
