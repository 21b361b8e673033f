/*
 * Builds a fixed-size folder picker from three linked parts: a drive box, a folder list and a path
 * line. The drive box fills itself with the logical drives and their labels. The folder list shows
 * the current folder's ancestors and its subfolders. When the drive changes, or the list moves to
 * another folder, fVrfPasta moves the list onto the selected drive and writes the list's folder
 * into EdPath. fBrowser creates the window on its own stack and exposes it in frmBrowser only
 * while exec runs. The buttons only set Tag and close, so fBrowser returns EdPath's text only when
 * Tag is 1.
 */
#include "pBrowser/pBrowser.h"

#include "DiscUtil/DiscUtil.h"
#include "FuncVisuais/FuncVisuais.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TfrmBrowser* frmBrowser = nullptr;

namespace {

// Sizes are set in pixels, not points, so text keeps the pixel measures of the fixed geometry
// around it.
QFont Fonte(const char* family, int pixels, bool bold = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A label over a line that runs along the bottom of its frame, as a bevel with only its lower edge.
void Secao(QWidget* parent, QFrame*& bevel, const char* bevelName, QLabel*& label, const char* labelName,
           std::string_view text, int top, int width) {
    // The frame is 9 pixels tall and the line fills its bottom two, at y 7. The label shares the
    // frame's top, fills its background and is raised, so it paints over the line and cuts a gap
    // in it under the caption.
    bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(bevelName));
    bevel->setGeometry(8, top, width, 9);
    auto* line = new QFrame(bevel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 7, width, 2);
    label = new QLabel(plat::ToQString(text), parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setFont(Fonte("Times New Roman", 13));
    label->setAutoFillBackground(true);
    label->adjustSize();
    label->move(16, top);
    label->raise();
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    // Each item keeps its full path under Qt::UserRole, so activating an ancestor or a subfolder
    // moves straight to it.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SetDirectory(item->data(Qt::UserRole).toString().toStdString());
    });
}

void TDirectoryListBox::SetDrive(char drive) {
    // The letter is upper-cased and made into a root, so 'd' becomes "D:\".
    SetDirectory(std::string{static_cast<char>(std::toupper(static_cast<unsigned char>(drive))), ':', '\\'});
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
    std::string p = path;
    // Only paths longer than three characters lose a trailing delimiter. A root such as "C:\"
    // keeps its backslash, while "C:\Dados\" becomes "C:\Dados" and compares equal to the stored
    // form.
    if (p.size() > 3) p = plat::ExcludeTrailingPathDelimiter(p);
    // Setting the same folder again neither refills the list nor fires OnChange.
    if (p == directory_) return;
    directory_ = p;
    Fill();
    // OnChange fires after Fill, so a handler that reads Directory sees the new folder already
    // listed.
    if (OnChange) OnChange();
}

// For "C:\Dados\Sub" the rows are "C:\", "  Dados", "    Sub" (depth ends at 3), then each
// subfolder indented by six spaces. Row 2, the current folder, is then selected.
void TDirectoryListBox::Fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Ancestors from the root, each one step further in.
    std::string so_far;
    int depth = 0;
    std::string rest = directory_;
    while (!rest.empty()) {
        const std::size_t cut = rest.find('\\');
        std::string part = rest.substr(0, cut);
        rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        // Empty pieces, from doubled or trailing backslashes, add no row and no depth.
        if (part.empty()) continue;
        // The first piece becomes a root with its backslash ("C:" to "C:\"). Later pieces are
        // joined with one delimiter, giving "C:\Dados" and then "C:\Dados\Sub".
        so_far = so_far.empty() ? part + "\\" : plat::IncludeTrailingPathDelimiter(so_far) + part;
        auto* item = new QListWidgetItem(
            open, QString(depth * 2, u' ') + plat::ToQString(depth ? part : so_far), this);
        item->setData(Qt::UserRole, QString::fromStdString(so_far));
        ++depth;
    }
    const QDir dir(plat::HostQPath(directory_));
    // Only real subfolders are listed, without "." and "..", and they are sorted by name
    // regardless of case.
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Long names are cut with an ellipsis, so that a clipped name does not pass for a whole one.
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
                     iconSize().width() - 12;
    // Subfolders sit one level deeper than the current folder. Their stored path joins directory_
    // with a delimiter added only when it is missing, so both "C:\" and "C:\Dados" join correctly.
    for (const QString& name : names) {
        const QString shown = QString(depth * 2, u' ') + name;
        auto* item = new QListWidgetItem(closed, fontMetrics().elidedText(shown, Qt::ElideRight, room), this);
        // The tooltip keeps the whole name, since the row text may be cut.
        item->setToolTip(name);
        item->setData(Qt::UserRole, QString::fromStdString(plat::IncludeTrailingPathDelimiter(directory_) +
                                                           plat::FromQString(name)));
    }
    // The last ancestor row is the current folder. With an empty directory_ the depth is 0 and
    // nothing is selected.
    if (depth > 0) setCurrentRow(depth - 1);
}

// Each entry shows the lower-case letter and a colon, plus the volume label in brackets when there
// is one. Its data holds the letter exactly as the drive list gave it, and only the first
// character of each listed entry is used.
TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    plat::TStringList drives;
    GetLogicalDriveList(drives);
    for (int i = 0; i < drives.Count(); ++i) {
        const char letter = drives[i][0];
        std::string text =
            std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":";
        const std::string name =
            GetDriveType(letter) == dtNetwork ? GetNetworkVolumeName(letter) : GetVolumeName(letter);
        if (!name.empty()) text += " [" + name + "]";
        addItem(plat::ToQString(text), QChar(char16_t(letter)));
    }
}

char TDriveComboBox::Drive() const {
    const QString d = currentData().toString();
    // With no current item, for example when no drive was found, the data is empty and '\0' is
    // returned.
    return d.isEmpty() ? '\0' : static_cast<char>(d.at(0).unicode());
}

void TDriveComboBox::SetDrive(char drive) {
    // The search uses the upper-case letter, so it only finds entries whose stored letter is upper
    // case. A letter not in the box leaves the selection as it was.
    const int i = findData(QChar(char16_t(std::toupper(static_cast<unsigned char>(drive)))));
    if (i >= 0) setCurrentIndex(i);
}

TfrmBrowser::TfrmBrowser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(247, 256);
    const QFont sans = Fonte("MS Sans Serif", 11);

    Lbcoment = new QLabel(this);
    Lbcoment->setObjectName(QStringLiteral("Lbcoment"));
    Lbcoment->setGeometry(8, 0, 233, 33);
    Lbcoment->setAlignment(Qt::AlignCenter);
    Lbcoment->setWordWrap(true);
    Lbcoment->setTextFormat(Qt::PlainText);
    Lbcoment->setFont(Fonte("Times New Roman", 13));

    Secao(this, Bevel1, "Bevel1", LL, "LL", " Localização  "_w, 40, 233);
    EdPath = new QLineEdit(QStringLiteral("EdPath"), this);
    EdPath->setObjectName(QStringLiteral("EdPath"));
    EdPath->setGeometry(8, 56, 233, 21);
    EdPath->setFont(sans);
    LL->setBuddy(EdPath);
    EdPath->setAccessibleName(QString::fromUtf16(u"Localização"));

    Secao(this, Bevel2, "Bevel2", Label2, "Label2", " Pastas ", 80, 145);
    DLB1 = new TDirectoryListBox(this);
    DLB1->setObjectName(QStringLiteral("DLB1"));
    DLB1->setGeometry(8, 100, 145, 109);
    DLB1->setFont(sans);
    DLB1->setIconSize(QSize(14, 14));
    DLB1->setAccessibleName(QStringLiteral("Pastas"));
    Label2->setBuddy(DLB1);

    Secao(this, Bevel3, "Bevel3", Label3, "Label3", " Unidades ", 216, 145);
    DCB1 = new TDriveComboBox(this);
    DCB1->setObjectName(QStringLiteral("DCB1"));
    DCB1->setGeometry(8, 232, 145, 19);
    DCB1->setFont(sans);
    DCB1->setAccessibleName(QStringLiteral("Unidades"));
    Label3->setBuddy(DCB1);

    auto botao = [this](const char* name, const char* caption, QStyle::StandardPixmap glyph, int top) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(160, top, 81, 25);
        b->setFont(Fonte("Times New Roman", 11));
        b->setIcon(style()->standardIcon(glyph));
        // The glyph goes right of the caption.
        b->setLayoutDirection(Qt::RightToLeft);
        // Without auto-default, a button does not become the Enter target merely because it has
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    BBConfirma = botao("BBConfirma", " Confirma", QStyle::SP_DialogApplyButton, 96);
    BBCancela = botao("BBCancela", "Cancela", QStyle::SP_DialogCancelButton, 144);

    // The list follows the drive box from the start, without taking EdPath's design text.
    if (DCB1->count() > 0) {
        // Drive C is chosen when it is listed, otherwise the first drive. This runs before the
        // signal and OnChange links below exist, so no handler reacts to it.
        DCB1->setCurrentIndex(DCB1->findData(QChar(u'C')) >= 0 ? DCB1->findData(QChar(u'C')) : 0);
        DLB1->SetDrive(DCB1->Drive());
    }
    // The list reports folder changes through OnChange, not a signal. Both it and a new drive
    // selection lead to fVrfPasta.
    DLB1->OnChange = [this] { DLB1Change(); };
    // A single click only selects. Moving to another folder needs activation, in the list's own
    // constructor.
    connect(DLB1, &QListWidget::itemClicked, this, [this] { DLB1Click(); });
    connect(DCB1, &QComboBox::currentIndexChanged, this, [this] { DCB1Change(); });
    connect(BBConfirma, &QPushButton::clicked, this, &TfrmBrowser::BBConfirmaClick);
    connect(BBCancela, &QPushButton::clicked, this, &TfrmBrowser::BBCancelaClick);
}

void TfrmBrowser::fVrfPasta() {
    const char drive = DCB1->Drive();
    const std::string current = DLB1->Directory();
    // The drive letter is compared with the upper-cased first character of the folder. With drive
    // 'D' and folder "C:\Dados", the list jumps to "D:\". That fires OnChange and re-enters this
    // method, which by then finds the two in agreement.
    if (drive && (current.empty() || std::toupper(static_cast<unsigned char>(current[0])) != drive))
        DLB1->SetDrive(drive);
    // A typed path is overwritten whenever the drive or the list's folder changes.
    EdPath->setText(plat::ToQString(DLB1->Directory()));
}

void TfrmBrowser::BBConfirmaClick() {
    // Tag is what fBrowser checks after exec. Closing from the title bar leaves it at 0.
    Tag = 1;
    close();
}

void TfrmBrowser::BBCancelaClick() {
    Tag = 5;
    close();
}

void TfrmBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is placed after the base handler has shown it.
    FormShow();
}

void TfrmBrowser::FormShow() {
    fCentraTela(plat::Screen(), this, true, true);
}

std::string TfrmBrowser::fBrowser(std::string_view comment) {
    // The window lives only for this call, and frmBrowser is cleared before returning, so it never
    // outlives the window.
    TfrmBrowser w;
    frmBrowser = &w;
    w.Lbcoment->setText(plat::ToQString(comment));
    w.exec();
    // Whatever EdPath holds is returned, whether it was typed or came from the list.
    std::string path = plat::FromQString(w.EdPath->text());
    // One trailing backslash is dropped, so a root "C:\" is returned as "C:".
    if (!path.empty() && path.back() == '\\') path.pop_back();
    frmBrowser = nullptr;
    return w.Tag == 1 ? path : std::string();
}
