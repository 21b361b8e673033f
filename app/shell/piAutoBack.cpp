/*
 * The scheduler's main window, built in code as a frameless window with a menu bar, toolbar,
 * parameter strip and two overlapping source panels, plus a tray icon. Start-up runs in a fixed
 * order: controls, tray icon, then fInicia, which checks the environment, rebuilds the schedule
 * tables, queues missed runs and starts a one-second timer. Each tick hands the tables, the queue
 * and the running flag to fTiqueAgenda, which runs due backups through fExecutaBackup. The tray
 * tip and overdue notices are rebuilt by AtualizaBandeja after loading, after each backup and on
 * the first tick of each minute. Tray clicks, and a second copy's request to show the window, both
 * arrive as WM_ICONE_BANDEJA message events.
 */
#include "shell/piAutoBack.h"

#include "Functions/Functions.h"
#include "info/pAbout.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "run/DicaBandeja.h"
#include "run/Historico.h"
#include "run/pZipProgress.h"
#include "run/Rodizio.h"
#include "shell/Ambiente.h"
#include "shell/Imagens.h"
#include "shell/InstanciaUnica.h"
#include "shell/InterlocutorJanela.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using plat::ToQString;

TfrmAutoBack* frmAutoBack = nullptr;
// Plain global pointers, null until fInicia creates them; fInicia deletes and replaces both on
// every run, and the code below checks them for null before use.
plat::TStringList* ListaHorarios = nullptr;
plat::TStringList* FilaBackup = nullptr;

namespace {

// The window is stacked in bands from the top: title bar, 24-pixel menu, 44-pixel toolbar and
// 92-pixel parameter strip. The sources take what is left above a bottom bar of BarHeight, so
// kAlturaOrigem = 544 - 160 - 2 * BarHeight.
constexpr int kLargura = 787;
constexpr int kAltura = 544;
constexpr int kTopoMenu = plat::TfXPForm::BarHeight;
constexpr int kTopoBarra = kTopoMenu + 24;
constexpr int kTopoParametros = kTopoBarra + 44;
constexpr int kTopoOrigem = kTopoParametros + 92;
constexpr int kAlturaOrigem = kAltura - plat::TfXPForm::BarHeight - kTopoOrigem;

QFont FontePadrao() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    return f;
}

// The label is sized to its text by adjustSize; most callers drop the returned pointer, because Qt
// parenting keeps the label alive.
QLabel* Rotulo(QWidget* parent, int x, int y, const char16_t* text) {
    auto* l = new QLabel(QString::fromUtf16(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The parameter strip's clickable values: blue, with the hand cursor and the hint.
QLabel* Valor(QWidget* parent, const char* name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->resize(150, 16);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("Clique aqui para alterar"));
    return l;
}

// Buttons are added to the bar in call order, so the order of the calls in CriarMenus is their
// order from left to right.
QToolButton* BotaoBarra(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const char16_t* hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(bar->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(49, 39);
    b->setAutoRaise(true);
    b->setToolTip(QString::fromUtf16(hint));
    bar->addWidget(b);
    return b;
}

} // namespace

// CriarControles must come first, because FormCreate and fInicia use Timer1, the labels,
// Progresso1 and the panels it creates.
TfrmAutoBack::TfrmAutoBack(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAutoBack"));
    CriarControles();
    FormCreate();
}

// FormDestroy removes the tray icon; its destroyed_ flag also stops AtualizaBandeja from touching
// the icon after that.
TfrmAutoBack::~TfrmAutoBack() {
    FormDestroy();
}

void TfrmAutoBack::CriarControles() {
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(kLargura, kAltura);
    setFont(FontePadrao());
    setWindowIcon(IconeAplicacao());
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->setObjectName(QStringLiteral("tfXPForm1"));
    tfXPForm1->SetTitle("VX Atlas - Agendador de backups");
    tfXPForm1->SetBottomText("Salvora");

    bbMinimizar = new QToolButton(this);
    bbMinimizar->setObjectName(QStringLiteral("bbMinimizar"));
    // The two title buttons sit in the window's own bar at x = 787 - 50 = 737 and 787 - 28 = 759.
    bbMinimizar->setGeometry(kLargura - 50, 6, 20, 20);
    bbMinimizar->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    bbMinimizar->setToolTip(QStringLiteral("Minimizar"));
    connect(bbMinimizar, &QToolButton::clicked, this, &TfrmAutoBack::bbMinimizarClick);
    bbCancelar = new QToolButton(this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    bbCancelar->setGeometry(kLargura - 28, 6, 20, 20);
    bbCancelar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    bbCancelar->setToolTip(QStringLiteral("Interromper o backup"));
    connect(bbCancelar, &QToolButton::clicked, this, &TfrmAutoBack::bbCancelarClick);

    CriarMenus();
    CriarParametros();
    CriarOrigens();
    LigaEditor();

    // What a generic schedule backs up and where its archive goes.
    PrepararOrigensGenericas();
    // These actions and buttons are created in CriarParametros and CriarOrigens, so they can only
    // be connected after both have run.
    connect(ExcluirLinha1, &QAction::triggered, this, &TfrmAutoBack::Excluirlinha1Click);
    connect(bbIncluir, &QPushButton::clicked, this, &TfrmAutoBack::tfXPButton1Click);
    connect(bbLimpar, &QPushButton::clicked, this, &TfrmAutoBack::tfXPButton2Click);
    connect(tfXPButton3, &QPushButton::clicked, this, &TfrmAutoBack::tfXPButton3Click);

    // The timer is created stopped; only fInicia starts it, and only once the environment check
    // has passed.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmAutoBack::Timer1Timer);
}

void TfrmAutoBack::CriarMenus() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, kTopoBarra, kLargura, 44);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setMovable(false);
    ToolButton1 =
        BotaoBarra(ToolBar1, "ToolButton1", QStyle::SP_FileIcon, u"Novo arquivo de configuração de backup");
    tbAbrir = BotaoBarra(ToolBar1, "tbAbrir", QStyle::SP_DialogOpenButton,
                         u"Abrir arquivo de configuração de backup.");
    tbExcluir = BotaoBarra(ToolBar1, "tbExcluir", QStyle::SP_TrashIcon,
                           u"Exclusão de arquivo de configuração de backup.");
    tbSalvar =
        BotaoBarra(ToolBar1, "tbSalvar", QStyle::SP_DialogSaveButton, u"Salvar configuração de backup");
    tbRecarga =
        BotaoBarra(ToolBar1, "tbRecarga", QStyle::SP_BrowserReload, u"Recarregar programação de backup");
    tbBandeja = BotaoBarra(ToolBar1, "tbBandeja", QStyle::SP_ArrowDown, u"Enviar para a bandeja");
    ToolBar1->addSeparator();
    tbCompactar = BotaoBarra(ToolBar1, "tbCompactar", QStyle::SP_DriveHDIcon, u"Compactar agora");
    tbSair = BotaoBarra(ToolBar1, "tbSair", QStyle::SP_DialogCloseButton, u"Sair");
    connect(tbBandeja, &QToolButton::clicked, this, &TfrmAutoBack::tbBandejaClick);
    connect(tbSair, &QToolButton::clicked, this, &TfrmAutoBack::tbSairClick);
    connect(tbRecarga, &QToolButton::clicked, this, &TfrmAutoBack::tbRecargaClick);
    connect(tbCompactar, &QToolButton::clicked, this, &TfrmAutoBack::tbCompactarClick);

    tfXPMenuBar1 = new QMenuBar(this);
    tfXPMenuBar1->setObjectName(QStringLiteral("tfXPMenuBar1"));
    tfXPMenuBar1->setNativeMenuBar(false);
    tfXPMenuBar1->setGeometry(0, kTopoMenu, kLargura, 24);
    MenuPrincipal2 = tfXPMenuBar1->addMenu(QStringLiteral("Agendamento"));
    MenuPrincipal2->setObjectName(QStringLiteral("MenuPrincipal2"));
    // The menu reuses the toolbar buttons' icons, which is why the toolbar is built before the
    // menu bar.
    NovoAgendamento1 = MenuPrincipal2->addAction(ToolButton1->icon(), QStringLiteral("Novo agendamento"));
    AlterarAgendamento1 = MenuPrincipal2->addAction(tbAbrir->icon(), QStringLiteral("Alterar agendamento"));
    ExcluirAgendamento1 = MenuPrincipal2->addAction(tbExcluir->icon(), QStringLiteral("Excluir agendamento"));
    Salvar1 = MenuPrincipal2->addAction(tbSalvar->icon(), QStringLiteral("Salvar"));
    Sobre1 = tfXPMenuBar1->addAction(QStringLiteral("So&bre"));
    Sair1 = tfXPMenuBar1->addAction(QStringLiteral("&Sair"));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    connect(Sair1, &QAction::triggered, this, &TfrmAutoBack::Sair1Click);
    connect(Sobre1, &QAction::triggered, this, &fAbreSobre);

    // One menu serves both the window's right-click and the tray icon's right-click.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Abrir1 = PopupMenu1->addAction(QStringLiteral("&Abrir"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Minimizar1 = PopupMenu1->addAction(QStringLiteral("Minimizar"));
    Progresso1 = PopupMenu1->addAction(QStringLiteral("Progresso"));
    Recarregar1 = PopupMenu1->addAction(QStringLiteral("Recarregar"));
    Abrir1->setObjectName(QStringLiteral("Abrir1"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Minimizar1->setObjectName(QStringLiteral("Minimizar1"));
    Progresso1->setObjectName(QStringLiteral("Progresso1"));
    Recarregar1->setObjectName(QStringLiteral("Recarregar1"));
    connect(Abrir1, &QAction::triggered, this, &TfrmAutoBack::Abrir1Click);
    connect(Fechar1, &QAction::triggered, this, &TfrmAutoBack::Fechar1Click);
    connect(Minimizar1, &QAction::triggered, this, &TfrmAutoBack::Minimizar1Click);
    connect(Progresso1, &QAction::triggered, this, &TfrmAutoBack::Progresso1Click);
    connect(Recarregar1, &QAction::triggered, this, &TfrmAutoBack::Recarregar1Click);
}

void TfrmAutoBack::CriarParametros() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kTopoParametros, kLargura, 92);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    Rotulo(Panel1, 8, 2, u"Arquivo :");
    lbArquivo = Valor(Panel1, "lbArquivo", 72, 2);
    Rotulo(Panel1, 8, 20, u"Backup a cada ");
    lbIntervalo = Valor(Panel1, "lbIntervalo", 104, 20);
    Rotulo(Panel1, 256, 20, u"Horários agendados :");
    cbHorarios = new QComboBox(Panel1);
    cbHorarios->setObjectName(QStringLiteral("cbHorarios"));
    cbHorarios->setGeometry(392, 15, 105, 21);
    cbHorarios->setCursor(Qt::PointingHandCursor);
    cbHorarios->setFrame(false);
    Rotulo(Panel1, 608, 20, u"Tipo de backup :");
    lbTipoBack = Valor(Panel1, "lbTipoBack", 712, 20);
    // Narrowed so the value ends at 712 + 70 = 782, inside the 787-pixel window.
    lbTipoBack->resize(70, 16);
    Rotulo(Panel1, 8, 44, u"Gravar o arquivo em :");
    edDestino = new QLineEdit(Panel1);
    edDestino->setObjectName(QStringLiteral("edDestino"));
    edDestino->setGeometry(152, 39, 592, 21);
    tfXPButton3 = new plat::TfXPButton(Panel1);
    tfXPButton3->setObjectName(QStringLiteral("tfXPButton3"));
    tfXPButton3->setText(QStringLiteral("..."));
    tfXPButton3->setGeometry(744, 39, 25, 21);
    cbConfirma =
        new QCheckBox(QString::fromUtf16(u"Solicitar confirmação antes de iniciar o backup"), Panel1);
    cbConfirma->setObjectName(QStringLiteral("cbConfirma"));
    cbConfirma->move(8, 70);
    cbConfirma->adjustSize();
    cbInformaFim = new QCheckBox(QString::fromUtf16(u"Informar o término do backup"), Panel1);
    cbInformaFim->setObjectName(QStringLiteral("cbInformaFim"));
    cbInformaFim->move(320, 70);
    cbInformaFim->adjustSize();
    Rotulo(Panel1, 624, 71, u"Manter até ");
    neCopias = new plat::TNumEdit(Panel1);
    neCopias->setObjectName(QStringLiteral("neCopias"));
    neCopias->setGeometry(696, 63, 33, 24);
    // Copies to keep are limited to 1 through 99; fInicia resets the value to 1.
    neCopias->SetLimits(1, 99);
    Rotulo(Panel1, 736, 71, u"Cópias");
}

void TfrmAutoBack::CriarOrigens() {
    Shader1 = new plat::TShader(this);
    Shader1->setObjectName(QStringLiteral("Shader1"));
    Shader1->setGeometry(0, kTopoOrigem, kLargura, kAlturaOrigem);

    // Each panel covers the whole Shader1 area, so the two panels overlap and fCfgTela decides
    // which one is shown.
    auto painel = [&](const char* name) {
        auto* p = new QFrame(Shader1);
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setAutoFillBackground(true);
        QPalette white = p->palette();
        white.setColor(QPalette::Window, Qt::white);
        p->setPalette(white);
        p->setGeometry(0, 0, kLargura, kAlturaOrigem);
        return p;
    };

    pnBackVexo = painel("pnBackVexo");
    Rotulo(pnBackVexo, 8, 6, u"Selecione as administradoras");
    // A grid with one header row, the check-box column last, and the given column widths.
    auto grade = [&](const char* name, const QRect& place, std::vector<std::pair<const char*, int>> columns) {
        auto* g = new plat::TStringGrid(pnBackVexo);
        g->setObjectName(QString::fromLatin1(name));
        g->SetColCount(int(columns.size()));
        g->SetRowCount(2);
        for (int c = 0; c < int(columns.size()); ++c) {
            g->SetCells(c, 0, columns[std::size_t(c)].first);
            g->SetColWidths(c, columns[std::size_t(c)].second);
        }
        g->SetCheckBoxColumn(int(columns.size()) - 1);
        g->setGeometry(place);
        return g;
    };
    // Column widths 264 + 85 = 349 fit the 364-pixel grid; in SGEmpresas, 211 + 86 + 85 = 382 fit
    // its 787 - 388 = 399 pixels.
    SGAdmin = grade("SGAdmin", QRect(8, 24, 364, kAlturaOrigem - 32),
                    {{"Administradora", 264}, {"Selecionar", 85}});
    Rotulo(pnBackVexo, 380, 6, u"Selecione as empresas");
    SGEmpresas = grade("SGEmpresas", QRect(380, 24, kLargura - 388, kAlturaOrigem - 32),
                       {{"Administradora", 211}, {"Arquivo", 86}, {"Selecionar", 85}});

    pnBackGen = painel("pnBackGen");
    LVArqs = new plat::TListView(pnBackGen);
    LVArqs->setObjectName(QStringLiteral("LVArqs"));
    LVArqs->SetColumns({{"Caminho", 420}, {"Arquivo", 200}, {"Ação"_w, 90}});
    LVArqs->SetGridLines(true);
    // The list is 787 - 56 = 731 wide and ends at x = 739, which leaves the strip from 743 for
    // bbIncluir and bbLimpar.
    LVArqs->setGeometry(8, 8, kLargura - 56, kAlturaOrigem - 16);
    LVArqs->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(LVArqs);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ExcluirLinha1 = PopupMenu2->addAction(QStringLiteral("Excluir linha"));
    // Right-clicking the file list opens the "Excluir linha" menu at the point clicked.
    connect(LVArqs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(LVArqs->viewport()->mapToGlobal(pos)); });
    bbIncluir = new plat::TfXPButton(pnBackGen);
    bbIncluir->setObjectName(QStringLiteral("bbIncluir"));
    bbIncluir->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    bbIncluir->setIconSize(QSize(24, 24));
    bbIncluir->setGeometry(kLargura - 44, 8, 36, 36);
    bbIncluir->setToolTip(QStringLiteral("Incluir arquivo na lista de backup"));
    bbLimpar = new plat::TfXPButton(pnBackGen);
    bbLimpar->setObjectName(QStringLiteral("bbLimpar"));
    bbLimpar->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    bbLimpar->setIconSize(QSize(24, 24));
    bbLimpar->setGeometry(kLargura - 44, 48, 36, 36);
    bbLimpar->setToolTip(QStringLiteral("Limpar a lista de arquivos"));
}

void TfrmAutoBack::FormCreate() {
    IconData.cbSize = 88;
    IconData.Wnd = this;
    IconData.uID = 0;
    IconData.uFlags = plat::NIF_MESSAGE | plat::NIF_ICON | plat::NIF_TIP;
    IconData.uCallbackMessage = WM_ICONE_BANDEJA;
    // Falls back to the drawn icon when the application has no icon set.
    IconData.hIcon = plat::Application()->Icon.isNull() ? IconeAplicacao() : plat::Application()->Icon;
    // At most the buffer size minus one is copied, so the terminator written at tip.size() always
    // falls inside szTip.
    const std::string tip = plat::Application()->Title().substr(0, sizeof IconData.szTip - 1);
    std::copy(tip.begin(), tip.end(), IconData.szTip);
    IconData.szTip[tip.size()] = '\0';
    plat::Shell_NotifyIcon(plat::NIM_ADD, &IconData);
    // fInicia runs after NIM_ADD, because fProgramaBack and AtualizaBandeja change the icon with
    // NIM_MODIFY.
    fInicia();
}

void TfrmAutoBack::FormDestroy() {
    // Guards against a second removal of the icon when FormDestroy is reached again.
    if (destroyed_) return;
    destroyed_ = true;
    plat::Shell_NotifyIcon(plat::NIM_DELETE, &IconData);
}

void TfrmAutoBack::fInicia() {
    // Stopped first so that no tick fires while the tables are rebuilt. If the check fails, the
    // timer stays off, and the lists stay as they were, null on the first run.
    Timer1->stop();
    if (!fIniciaAmbiente() || plat::Application()->Terminated()) return;
    Timer1->start();
    NewFolder(PastaAgendamentos);
    Progresso1->setEnabled(false);
    lbArquivo->clear();
    lbIntervalo->clear();
    lbTipoBack->clear();
    cbHorarios->clear();
    cbHorarios->setEditText(QString());
    edDestino->clear();
    neCopias->SetValue(1);
    DiasIntervalo = 1;
    // Deleting null is a no-op, so the first run needs no special case.
    delete ListaHorarios;
    delete FilaBackup;
    ListaHorarios = new plat::TStringList();
    FilaBackup = new plat::TStringList();
    ListaConfirma = std::make_unique<plat::TStringList>();
    ListaInforma = std::make_unique<plat::TStringList>();
    ListaUltimoBackup = std::make_unique<plat::TStringList>();
    ListaIntervalo = std::make_unique<plat::TStringList>();
    ListaEnfileirado = std::make_unique<plat::TStringList>();
    ListaAvisados = std::make_unique<plat::TStringList>();
    // A backup that a crash interrupted is finished (or undone) now, not only at its schedule's next run.
    fRecuperaAgendamentos(PastaAgendamentos);
    // The tables must exist before the missed runs are queued, because EnfileiraPerdidos reads
    // them.
    fProgramaBack();
    if (RecuperarPerdidos) EnfileiraPerdidos(Tabelas(), 0, plat::Now(), *FilaBackup);
    // The last history entry seeds the "last backup" text of the tray tip.
    if (const auto ultimo = fUltimoHistorico()) DefineUltimoBackup(TextoUltimoHistorico(*ultimo));
    fLimpaStringGrid(SGEmpresas, 0, SGEmpresas->FixedRows());
    move(PosicaoInicial(plat::Screen()->Width(), plat::Screen()->Height(), width(), height()));
    fCfgTela("Inicial");
    // A second copy's request is turned into a tray left-click aimed at this window, so it reaches
    // MostrarJanela by the same path as a real click.
    InstanciaUnica()->AoPedirJanela = [this] {
        plat::SendMessage(this, WM_ICONE_BANDEJA, 0, plat::WM_LBUTTONDOWN);
    };
}

// Always centred across; centred down only on screens taller than 600 pixels, otherwise placed at
// the top. A 1366 x 768 screen gives (289, 112); an 800 x 600 screen gives (6, 0).
QPoint PosicaoInicial(int larguraTela, int alturaTela, int largura, int altura) {
    return QPoint((larguraTela - largura) / 2, alturaTela > 600 ? (alturaTela - altura) / 2 : 0);
}

// Only "Inicial", "Vexonia" and "Genérico" are handled; any other value leaves the panels and the
// type label as they were.
void TfrmAutoBack::fCfgTela(std::string_view estado) {
    auto desligar = [](QFrame* p) {
        p->setEnabled(false);
        p->hide();
    };
    // The panel is resized to Shader1's current size and raised, so it covers the other panel even
    // though both share one place.
    auto ligar = [this](QFrame* p) {
        p->setGeometry(0, 0, Shader1->width(), Shader1->height());
        p->setEnabled(true);
        p->show();
        p->raise();
    };
    if (estado == "Inicial") {
        desligar(pnBackVexo);
        desligar(pnBackGen);
        lbTipoBack->clear();
    } else if (estado == "Vexonia") {
        ligar(pnBackVexo);
        desligar(pnBackGen);
        lbTipoBack->setText(QStringLiteral("Vexonia"));
    } else if (estado == "Genérico"_w) {
        desligar(pnBackVexo);
        ligar(pnBackGen);
        lbTipoBack->setText(QString::fromUtf16(u"Genérico"));
    }
}

void TfrmAutoBack::FormShow() {
    fListaAdministradoras();
    plat::Screen()->SetCursor(plat::TCursor::crDefault);
}

void TfrmAutoBack::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows that the program itself asks for trigger FormShow; shows from the window system,
    // such as a restore, do not reload the administrators.
    if (!event->spontaneous()) FormShow();
}

void TfrmAutoBack::MostrarJanela() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmAutoBack::Fechar() {
    close();
    plat::Application()->Terminate();
}

// However the window is closed, by Fechar or by the window system, the whole application is asked
// to end.
void TfrmAutoBack::closeEvent(QCloseEvent* event) {
    event->accept();
    plat::Application()->Terminate();
}

void TfrmAutoBack::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

// Every message event is consumed; a message other than WM_ICONE_BANDEJA is dropped and never
// reaches QWidget::event.
bool TfrmAutoBack::event(QEvent* event) {
    if (event->type() == plat::TMessageEvent::EventType()) {
        auto* m = static_cast<plat::TMessageEvent*>(event);
        if (m->Message.Msg == WM_ICONE_BANDEJA) fIconeBandeja(m->Message);
        return true;
    }
    return QWidget::event(event);
}

void TfrmAutoBack::fIconeBandeja(plat::TMessage& msg) {
    switch (msg.LParam) {
    case plat::WM_LBUTTONDOWN:
        MostrarJanela();
        break;
    case plat::WM_RBUTTONDOWN:
        // Qt's menu closes by itself when the user clicks elsewhere; nothing needs posting afterwards.
        PopupMenu1->exec(QCursor::pos());
        break;
    default:
        break;
    }
}

// Only non-owning pointers are bundled; the result is built again on each call, so it always sees
// the lists that fInicia last created.
TTabelasAgenda TfrmAutoBack::Tabelas() {
    return TTabelasAgenda{ListaHorarios,           ListaConfirma.get(),  ListaInforma.get(),
                          ListaUltimoBackup.get(), ListaIntervalo.get(), ListaEnfileirado.get()};
}

void TfrmAutoBack::fProgramaBack() {
    // Before fInicia has created the lists, or when it stopped early, there is nothing to build.
    if (!ListaHorarios || !ListaConfirma) return;
    // Each schedule that could not be loaded gets its own error box; the others stay in the
    // programme.
    for (const TFalhaAgendamento& f : MontaTabela(PastaAgendamentos, Tabelas()))
        Msg("Erro.",
            "O agendamento \""_w + f.Arquivo + "\" ficou fora da programação de backup:\r\n"_w + f.Motivo,
            tiErro, {"&OK"}, 1);
    AtualizaBandeja();
}

void TfrmAutoBack::Timer1Timer() {
    if (!FilaBackup) return;
    const std::string erro = fTiqueAgenda(
        Tabelas(), Relogio, plat::Now(), *FilaBackup, BackupEmExecucao,
        [this](const std::string& nome) { fExecutaBackup(nome); }, RecuperarPerdidos);
    if (!erro.empty()) Msg("Erro.", erro, tiErro, {"&OK"}, 1);
    // The next run and the stale schedules change with the minute at most; once a minute is enough.
    if (primeiroTique_ || SegundosDe(plat::Now()) / 60 != minutoDaBandeja_) {
        primeiroTique_ = false;
        AtualizaBandeja();
    }
}

TResultadoBackup TfrmAutoBack::fExecutaBackup(const std::string& nome) {
    // The interlocutor lives for a single run and enables the "Progresso" tray item while that run
    // works.
    TInterlocutorJanela io(Progresso1);
    TResultadoBackup r = ::fExecutaBackup(nome, TContextoBackup{PastaAgendamentos, Tabelas()}, io);
    if (!nome.empty()) DefineUltimoBackup(TextoUltimoBackup(nome, r, plat::Now()));
    return r;
}

void TfrmAutoBack::DefineUltimoBackup(const std::string& texto) {
    UltimoBackupTexto = texto;
    AtualizaBandeja();
}

void TfrmAutoBack::AtualizaBandeja() {
    if (destroyed_ || !ListaHorarios || !ListaUltimoBackup || !ListaAvisados) return;
    const plat::TDateTime agora = plat::Now();
    // Recorded on every refresh, including those from DefineUltimoBackup, so the timer's next
    // refresh waits for the next change of minute.
    minutoDaBandeja_ = SegundosDe(agora) / 60;
    const TTabelasAgenda t = Tabelas();
    const std::vector<TAtrasado> atrasados = AgendamentosAtrasados(t, agora);
    const std::string dica = MontaDica(plat::Application()->Title(), UltimoBackupTexto,
                                       ProximaExecucao(t, agora), atrasados, sizeof IconData.szTip - 1);
    // The tip is sent only when its text changed; MontaDica is given the buffer size minus one as
    // its limit.
    if (dica != IconData.szTip) {
        std::copy(dica.begin(), dica.end(), IconData.szTip);
        IconData.szTip[dica.size()] = '\0';
        // The copy carries only NIF_TIP, so the modify changes the tip and nothing else.
        plat::TNotifyIconData dados = IconData;
        dados.uFlags = plat::NIF_TIP;
        plat::Shell_NotifyIcon(plat::NIM_MODIFY, &dados);
    }
    // A notice given before the tray host shows the icon would be lost: it waits for the first tick and for
    // the host, and the schedules count as named only once it is given.
    if (primeiroTique_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    const std::vector<TAtrasado> novos = AvisosDoDia(atrasados, agora, *ListaAvisados);
    if (novos.empty()) return;
    const TAvisoBandeja aviso = AvisoAtrasados(novos, sizeof IconData.szInfo - 1);
    plat::TNotifyIconData dados = IconData;
    dados.uFlags = plat::NIF_INFO;
    dados.dwInfoFlags = plat::NIIF_WARNING;
    // The title is cut to fit here; the text is limited by the size passed to AvisoAtrasados.
    const std::string titulo = aviso.Titulo.substr(0, sizeof dados.szInfoTitle - 1);
    std::copy(titulo.begin(), titulo.end(), dados.szInfoTitle);
    dados.szInfoTitle[titulo.size()] = '\0';
    std::copy(aviso.Texto.begin(), aviso.Texto.end(), dados.szInfo);
    dados.szInfo[aviso.Texto.size()] = '\0';
    plat::Shell_NotifyIcon(plat::NIM_MODIFY, &dados);
}

void TfrmAutoBack::tbCompactarClick() {
    // Blanks around a name are part of the file name; only a name of blanks counts as none.
    const std::string nome = plat::FromQString(lbArquivo->text());
    if (plat::Trim(nome).empty()) {
        Msg("Aviso.",
            "Não ha arquivo de configuração de backup carregado.\r\n"
            "Crie um novo, ou abra um arquivo de configuração para ser executado."_w,
            tiAviso, {"&OK"}, 1);
        return;
    }
    // The configuration is the file named after lbArquivo, with ".VKS", in the schedule folder.
    if (!plat::FileExists(PastaAgendamentos + "\\" + nome + ".VKS")) {
        Msg("Aviso.",
            "O Arquivo de configuração de backup indicado não foi encontrado.\r\n"
            "Clique no botão salvar antes de executar a compactação."_w,
            tiAviso, {"&OK"}, 1);
        return;
    }
    // A schedule already waiting is not queued twice. A new entry records its queue time as
    // "dd/mm/yyyy hh:mm" and is run by a later timer tick.
    if (FilaBackup->IndexOf(nome + ".VKS") >= 0) return;
    FilaBackup->Add(nome + ".VKS");
    ListaEnfileirado->SetValue(nome + ".VKS", plat::FormatDateTime("dd/mm/yyyy hh:mm", plat::Now()));
}

void TfrmAutoBack::Progresso1Click() {
    // frmZipProgress is set only between InicioExecucao and FimExecucao, so outside a run this
    // does nothing.
    if (!frmZipProgress) return;
    frmZipProgress->show();
    frmZipProgress->raise();
}
