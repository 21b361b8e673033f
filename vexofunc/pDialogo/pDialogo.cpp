/*
 * Shows messages in a dialog with up to five buttons. Monta resets the dialog, fits the message
 * and picture, sets the title and captions, and lays the buttons out left to right. It then sizes
 * the window around the label and the button panel. Msg runs a dialog created on its own stack
 * modally, points frmDlg at it and restores the previous value afterwards. MsgSemEspera shows a
 * dialog created on the heap without waiting. A button stores its number in Tag and ends the
 * dialog with it; closing ends it with the current Tag, which stays 0 unless a button was pressed.
 */
#include "pDialogo/pDialogo.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"

using vexofunc_art::KindCaption;

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TfrmDlg* frmDlg = nullptr;

namespace {

QFont DialogFont() {
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(13);
    return f;
}

// Gives the upper-cased character after the first single "&". "&&" is a literal ampersand and is
// skipped, and a final "&" has no key. "&Sim" gives 'S', and "A&&B" gives a null QChar.
QChar AccessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&') continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

} // namespace

TfrmDlg::TfrmDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    resize(351, 115);
    QPalette pal = palette();
    // The window background takes the button colour.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    vexofunc_art::CreateMessageFace(this, Im1, LbMsg, DialogFont());
    PnBotoes = new QWidget(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    PnBotoes->setGeometry(16, 80, 353, 28);
    const char16_t* design[] = {u"Sim", u"Não", u"Cancelar", u"B4", u"B5"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(PnBotoes);
        b->setObjectName(QStringLiteral("B%1").arg(i + 1));
        // These are design places only. Monta moves and shows the buttons it needs.
        b->setGeometry(64 * i, 0, 65, 25);
        b->setText(QString::fromUtf16(design[i]));
        b->setFont(DialogFont());
        // With auto-default, Enter presses whichever button has focus.
        b->setAutoDefault(true);
        b->hide();
        B[std::size_t(i)] = b;
    }
    connect(B[0], &QPushButton::clicked, this, &TfrmDlg::B1Click);
    connect(B[1], &QPushButton::clicked, this, &TfrmDlg::B2Click);
    connect(B[2], &QPushButton::clicked, this, &TfrmDlg::B3Click);
    connect(B[3], &QPushButton::clicked, this, &TfrmDlg::B4Click);
    connect(B[4], &QPushButton::clicked, this, &TfrmDlg::B5Click);
    // Only kinds 0 to 3 get a picture here, so kind 4 shows no picture in this dialog.
    for (int k = 0; k < 4; ++k)
        IL1.push_back(vexofunc_art::MessageIcon(k));
}

void TfrmDlg::Press(int button) {
    // Tag is set before done, so closeEvent and Msg both read the pressed button.
    Tag = button;
    done(button);
}

void TfrmDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmDlg::FormShow() {
    // The default button gets focus only when it is in range and Monta has shown it.
    if (Padrao >= 1 && Padrao <= 5 && B[Padrao - 1]->isVisible()) B[Padrao - 1]->setFocus();
    // The window is centred on the primary screen's full geometry.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void TfrmDlg::keyPressEvent(QKeyEvent* event) {
    // There is no cancel key: only a button, or the window's close button, ends the dialog.
    if (event->key() == Qt::Key_Escape) return;
    // The access letter alone presses its button, without Alt, as in the family's other dialogs.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !event->text().isEmpty()) {
        // Ctrl and Meta combinations pass through unchanged. The first visible button whose access
        // letter matches, in order B1 to B5, is clicked.
        const QChar key = event->text().at(0).toUpper();
        for (QPushButton* b : B) {
            if (b->isVisible() && !key.isNull() && AccessKey(b->text()) == key) {
                b->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void TfrmDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    // A close from the title bar ends with the current Tag, 0 unless a button was pressed.
    done(Tag);
}

namespace {

// The face of a message: icon, text, title and buttons, laid out to fit.
void Monta(TfrmDlg& dlg, std::string_view title, std::string_view text, std::uint8_t kind,
           const std::vector<plat::Variant>& captions, std::uint8_t defaultButton) {
    // Tag is reset and every button hidden, so a reused dialog keeps nothing from an earlier
    // message.
    const int n = static_cast<int>(captions.size());
    dlg.Tag = 0;
    dlg.Padrao = defaultButton;
    for (QPushButton* b : dlg.B)
        b->hide();

    vexofunc_art::FitMessage(dlg.Im1, dlg.LbMsg, dlg.IL1, text, kind);

    // Kinds 0 to 3 give a default title, and a non-empty title replaces it.
    if (kind < 4) dlg.setWindowTitle(KindCaption(kind));
    if (!title.empty()) dlg.setWindowTitle(plat::ToQString(title));

    for (int i = 0; i < std::min(n, 5); ++i) {
        QString caption;
        try {
            caption = plat::ToQString(captions[std::size_t(i)].ToString());
        } catch (const plat::Exception&) {
            // a caption without a text form leaves the button blank
        }
        dlg.B[std::size_t(i)]->setText(caption);
    }

    // Buttons are 65 wide with a gap of 4. One button gives a panel of 66, two give 135 and three
    // give 204. With no captions the panel stays 1 wide.
    int panelWidth = 1;
    if (n >= 1) {
        dlg.B[0]->move(0, 0);
        dlg.B[0]->show();
        panelWidth += dlg.B[0]->width();
    }
    for (int k = 2; k <= 5 && n >= k; ++k) {
        QPushButton* prev = dlg.B[std::size_t(k - 2)];
        QPushButton* b = dlg.B[std::size_t(k - 1)];
        b->move(prev->x() + prev->width() + 4, 0);
        b->show();
        panelWidth = b->x() + b->width() + 1;
    }
    dlg.PnBotoes->resize(panelWidth, dlg.PnBotoes->height());

    // With the label at x 48 and 120 wide, the window needs 184. Three buttons (204) widen it to
    // 220, and the panel is centred at x 8, 20 pixels below the label.
    int windowWidth = dlg.LbMsg->x() + dlg.LbMsg->width() + 16;
    if (panelWidth > windowWidth) windowWidth = panelWidth + 16;
    dlg.PnBotoes->move((windowWidth - panelWidth) / 2, dlg.LbMsg->y() + dlg.LbMsg->height() + 20);
    dlg.setFixedSize(windowWidth, dlg.PnBotoes->y() + dlg.PnBotoes->height() + 6);
}

} // namespace

std::uint8_t Msg(std::string_view title, std::string_view text, std::uint8_t kind,
                 const std::vector<plat::Variant>& captions, std::uint8_t defaultButton) {
    // Each call has its own window, so a message shown from a timer while another waits leaves it alone.
    TfrmDlg* outer = frmDlg;
    // The parent is the current modal window, so this dialog stacks above it.
    TfrmDlg dlg(QApplication::activeModalWidget());
    frmDlg = &dlg;
    Monta(dlg, title, text, kind, captions, defaultButton);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.exec();
    // The previous frmDlg is restored after exec, so a nested call gives the outer dialog back.
    const auto result = static_cast<std::uint8_t>(dlg.Tag & 0xFF);
    frmDlg = outer;
    return result;
}

// frmDlg is not set here. The returned pointer is valid only until the window is answered or
// closed, since it then deletes itself.
TfrmDlg* MsgSemEspera(std::string_view title, std::string_view text, std::uint8_t kind,
                      const std::vector<plat::Variant>& captions, std::uint8_t defaultButton) {
    // The window owns itself: it goes when it is answered or closed.
    auto* dlg = new TfrmDlg();
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dlg, &QDialog::finished, dlg, &QObject::deleteLater);
    Monta(*dlg, title, text, kind, captions, defaultButton);
    dlg->setWindowModality(Qt::NonModal);
    dlg->show();
    return dlg;
}
