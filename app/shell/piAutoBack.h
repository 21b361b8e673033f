#pragma once
// The main window: the record of the schedule being edited, the home of the scheduler's timer and tables,
// and the owner of the tray icon. It starts hidden and is shown and hidden from the tray.

#include "platform/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ShellApi.h"
#include "run/Agenda.h"
#include "run/Execucao.h"
#include "schedule/ArquivoAgendamento.h"

#include <QWidget>

#include <memory>
#include <string_view>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;

// The message number that the tray icon's mouse actions arrive with.
constexpr std::uint32_t WM_ICONE_BANDEJA = plat::WM_USER + 1;

// The scheduler's process-wide tables (filled by the scheduler): the times of day and the queue of due
// schedules.
extern plat::TStringList* ListaHorarios;
extern plat::TStringList* FilaBackup;

class TfrmAutoBack : public QWidget {
public:
    explicit TfrmAutoBack(QWidget* parent = nullptr);
    ~TfrmAutoBack() override;

    // Frame, menus and toolbar.
    plat::TfXPForm* tfXPForm1;
    QMenuBar* tfXPMenuBar1;
    QMenu* MenuPrincipal2;
    QAction* NovoAgendamento1;
    QAction* AlterarAgendamento1;
    QAction* ExcluirAgendamento1;
    QAction* Salvar1;
    QAction* Sobre1;
    QAction* Sair1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* tbAbrir;
    QToolButton* tbExcluir;
    QToolButton* tbSalvar;
    QToolButton* tbRecarga;
    QToolButton* tbBandeja;
    QToolButton* tbCompactar;
    QToolButton* tbSair;
    QToolButton* bbMinimizar;
    QToolButton* bbCancelar;

    // Parameter strip.
    QFrame* Panel1;
    QLabel* lbArquivo;
    QLabel* lbIntervalo;
    QComboBox* cbHorarios;
    QLabel* lbTipoBack;
    QLineEdit* edDestino;
    plat::TfXPButton* tfXPButton3;
    QCheckBox* cbConfirma;
    QCheckBox* cbInformaFim;
    plat::TNumEdit* neCopias;

    // Source area.
    plat::TShader* Shader1;
    QFrame* pnBackVexo;
    plat::TStringGrid* SGAdmin;
    plat::TStringGrid* SGEmpresas;
    QFrame* pnBackGen;
    plat::TListView* LVArqs;
    QMenu* PopupMenu2;
    QAction* ExcluirLinha1;
    plat::TfXPButton* bbIncluir;
    plat::TfXPButton* bbLimpar;

    // Tray menu.
    QMenu* PopupMenu1;
    QAction* Abrir1;
    QAction* Fechar1;
    QAction* Minimizar1;
    QAction* Progresso1;
    QAction* Recarregar1;

    QTimer* Timer1;
    plat::TNotifyIconData IconData;
    int DiasIntervalo = 1;

    // The scheduler's tables that the window owns.
    std::unique_ptr<plat::TStringList> ListaConfirma;
    std::unique_ptr<plat::TStringList> ListaInforma;
    std::unique_ptr<plat::TStringList> ListaUltimoBackup;
    std::unique_ptr<plat::TStringList> ListaIntervalo;
    std::unique_ptr<plat::TStringList> ListaEnfileirado; // name=the moment it was queued
    // name=the day a stale schedule was last named in a tray notice (kept for this run of the program only).
    std::unique_ptr<plat::TStringList> ListaAvisados;
    // The last run's line of the tray tip, after "Último backup: " (Windows-1252), empty while none is known.
    std::string UltimoBackupTexto;

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void fInicia();
    void fCfgTela(std::string_view estado);
    void fIconeBandeja(plat::TMessage& msg);
    void Timer1Timer();
    // Sets the last run's line of the tray tip ("Diario ok em 15/12/2026 08:00") and refreshes the tip.
    void DefineUltimoBackup(const std::string& texto);
    // Refreshes the tray tip (title, last run, next run, stale schedules) and names the schedules that fell
    // behind in a notice, each once a day.
    void AtualizaBandeja();

    // The scheduler (app/run): the schedule table, the queue and one backup run, shown and answered here.
    void fProgramaBack();
    TResultadoBackup fExecutaBackup(const std::string& nomeAgendamento);
    void tbRecargaClick() { fProgramaBack(); }
    void Recarregar1Click() { fProgramaBack(); }
    void tbCompactarClick();
    void Progresso1Click();
    TTabelasAgenda Tabelas();
    TRelogioAgenda Relogio;
    // True while a backup runs; ticks nested inside it only queue.
    bool BackupEmExecucao = false;

    void Abrir1Click() { MostrarJanela(); }
    void Fechar1Click() { Fechar(); }
    void Minimizar1Click() { hide(); }
    void tbBandejaClick() { hide(); }
    void tbSairClick() { Fechar(); }
    void Sair1Click() { Fechar(); }
    void bbMinimizarClick() { plat::Application()->Minimize(); }
    void bbCancelarClick() { Fechar(); }

    // What a generic schedule backs up and where its archive goes (piAutoBack_Origens.cpp).
    void PrepararOrigensGenericas();
    void LVArqsKeyDown(int key);
    void Excluirlinha1Click();
    void tfXPButton1Click() { fAbreSelecao(); }
    void tfXPButton2Click();
    void tfXPButton3Click();
    void fAbreSelecao();

    // The schedule editor (piAutoBack_Editor.cpp): new, change, open, save and delete.
    void ToolButton1Click() { Novoagendamento1Click(); }
    void Novoagendamento1Click();
    void lbArquivoDblClick() { fAbreArquivo(3); }
    void tbAbrirClick() { fAbreAgendamento(); }
    void Alteraragendamento1Click() { fAbreAgendamento(); }
    void tbSalvarClick();
    void Salvar2Click() { tbSalvarClick(); }
    void tbExcluirClick() { fExcluiAgendamento(); }
    void E1Click() { fExcluiAgendamento(); }
    // Mode 2 a new schedule, mode 3 a change of the shown one.
    void fAbreArquivo(std::uint8_t modo);
    void fAbreAgendamento();
    void fExcluiAgendamento();
    // The shown schedule as the save writes it.
    TAgendamento AgendamentoDaTela() const;
    // Fills the controls from a schedule read from its file.
    void MostraAgendamento(const TAgendamento& ag);

    // The companies of the "Vexonia" type (piAutoBack_Vexonia.cpp).
    void fListaAdministradoras();
    void fListaEmpresas();
    void SGAdminClick() { fListaEmpresas(); }

    // Shows the window and brings it to the front, as a left click on the tray icon does.
    void MostrarJanela();
    // Closes the window; the program ends with it.
    void Fechar();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CriarControles();
    void CriarMenus();
    void CriarParametros();
    void CriarOrigens();
    // The schedule editor's connections and the "Vexonia" grids' settings.
    void LigaEditor();
    void PreparaGradesVexonia();
    bool destroyed_ = false;
    std::int64_t minutoDaBandeja_ = -1; // the minute the tray tip was last refreshed in
    bool primeiroTique_ = true;         // notices wait for the event loop (and the tray host) to run
};

extern TfrmAutoBack* frmAutoBack;

// Where the main window opens: centred across; centred down on screens more than 600 pixels high, at the
// top on smaller ones.
QPoint PosicaoInicial(int larguraTela, int alturaTela, int largura, int altura);
