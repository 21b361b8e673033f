/*
 * Builds Explorer-style folder widgets over the host file system while showing Windows-style paths
 * to callers. ShellChildren lists a folder's entries; for the desktop pseudo-root it returns the
 * drive links plus the home folder from TopEntries. ShellEntryOf makes a canonical entry from a
 * host path. TShellComboBox lists the desktop, the top entries and the chain of folders that leads
 * to the current one, indented by depth. TShellListView fills a four-column model shared by an
 * icon view and a details view and renames files in place, while TShellTreeView loads subfolders
 * only when a node first opens and can walk down to a given folder.
 */
#include "platform/vcl/ShellCtrls.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace plat {

namespace {

// Item data roles on tree nodes: the host path, whether the children were already loaded, and the
// Windows-style path.
constexpr int kHostRole = Qt::UserRole + 1;
constexpr int kFilledRole = Qt::UserRole + 2;
constexpr int kPathRole = Qt::UserRole + 3;

// One provider shared by every widget, made on first use.
const QFileIconProvider& Icons() {
    static const QFileIconProvider provider;
    return provider;
}

// A three-character path with a colon as its second character, such as C:\, is a drive root and
// gets the drive icon; every other entry takes its host file's own icon.
QIcon IconOf(const TShellEntry& e) {
    if (e.IsDesktop()) return Icons().icon(QAbstractFileIconProvider::Desktop);
    if (e.Path.size() == 3 && e.Path[1] == ':') return Icons().icon(QAbstractFileIconProvider::Drive);
    return Icons().icon(QFileInfo(e.Host));
}

// True when host equals folder or lies below it. Testing with the trailing slash stops /home/ab
// from counting as inside /home/a, and the root / holds every absolute path.
bool Inside(const QString& host, const QString& folder) {
    if (folder == QStringLiteral("/")) return host.startsWith(u'/');
    return host == folder || host.startsWith(folder + u'/');
}

// Resolves links when the path exists; canonicalFilePath is empty for a missing path, and then
// only the cleaned path is used.
QString Canonical(const QString& host) {
    QString c = QFileInfo(host).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(host) : c;
}

// One folder entry per drive link, named by its letter with the Windows path of that letter plus a
// backslash, followed by the home folder.
std::vector<TShellEntry> TopEntries() {
    std::vector<TShellEntry> out;
    for (const DriveLink& d : DriveLinks())
        out.push_back({d.Target, d.Drive + "\\", ToQString(d.Drive), true});
    const QString home = Canonical(QDir::homePath());
    out.push_back({home, WinPathFromHost(home), QStringLiteral("Pasta pessoal"), true});
    return out;
}

// The top-level entry that holds the host path most closely, or -1.
int RootOf(const std::vector<TShellEntry>& top, const QString& host) {
    // The longest matching host wins: with top entries / and /home/u, the host /home/u/docs lies
    // inside both and takes /home/u.
    int best = -1;
    for (int i = 0; i < int(top.size()); ++i)
        if (Inside(host, top[std::size_t(i)].Host) &&
            (best < 0 || top[std::size_t(i)].Host.size() > top[std::size_t(best)].Host.size()))
            best = i;
    return best;
}

// Rounds up to whole KiB, so 0 bytes gives 0 KB, 1 byte gives 1 KB and 1025 bytes gives 2 KB, with
// Brazilian Portuguese digit grouping.
QString TamanhoTexto(qint64 bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString((bytes + 1023) / 1024) +
           QStringLiteral(" KB");
}

} // namespace

// The pseudo-root above the drives has an empty host and an empty Windows path.
TShellEntry ShellDesktop() {
    return {QString(), std::string(), QStringLiteral("Desktop"), true};
}

TShellEntry ShellEntryOf(const QString& hostPath) {
    if (hostPath.isEmpty()) return ShellDesktop();
    const QString host = Canonical(hostPath);
    TShellEntry e{host, WinPathFromHost(host), QFileInfo(host).fileName(), QFileInfo(host).isDir()};
    if (e.Path.size() == 3 && e.Path[1] == ':') e.Name = ToQString(e.Path.substr(0, 2));
    if (e.Name.isEmpty()) e.Name = host;
    return e;
}

// The desktop's children are the top entries. Elsewhere, names starting with a dot are skipped,
// and folders sort first, case-insensitively and by locale.
std::vector<TShellEntry> ShellChildren(const TShellEntry& folder, bool foldersOnly) {
    if (folder.IsDesktop()) return TopEntries();
    std::vector<TShellEntry> out;
    QDir dir(folder.Host);
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (!foldersOnly) filters |= QDir::Files;
    const QFileInfoList list =
        dir.entryInfoList(filters, QDir::Name | QDir::IgnoreCase | QDir::DirsFirst | QDir::LocaleAware);
    const std::string base =
        folder.Path.empty() || folder.Path.back() == '\\' ? folder.Path : folder.Path + "\\";
    for (const QFileInfo& fi : list) {
        if (fi.fileName().startsWith(u'.')) continue;
        out.push_back({fi.absoluteFilePath(), base + FromQString(fi.fileName()), fi.fileName(), fi.isDir()});
    }
    return out;
}

// ----------------------------------------------------------------------------------------------------------

TShellComboBox::TShellComboBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 16));
    // Only a user pick moves the folder; filling_ ignores signals raised while Rebuild
    // repopulates. OnChange runs after the list has been rebuilt around the pick.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= int(entries_.size())) return;
        SetFolder(entries_[std::size_t(index)]);
        if (OnChange) OnChange(folder_);
    });
    // Starting at the desktop means entries_ is never empty once the widget is built.
    SetFolder(ShellDesktop());
}

// Each folder change rebuilds the whole list, because the chain of parents shown depends on the
// folder.
void TShellComboBox::SetFolder(const TShellEntry& folder) {
    folder_ = folder;
    Rebuild();
}

// entries_ and levels_ stay parallel to the combo's items, so index i means the same item in all
// three; Parent relies on this.
void TShellComboBox::Rebuild() {
    filling_ = true;
    clear();
    entries_.clear();
    levels_.clear();
    entries_.push_back(ShellDesktop());
    levels_.push_back(0);
    int current = 0;
    const std::vector<TShellEntry> top = TopEntries();
    // root is the index of the top entry that holds the folder, or -1 for the desktop or for a
    // folder outside every top entry.
    const int root = folder_.IsDesktop() ? -1 : RootOf(top, folder_.Host);
    for (int i = 0; i < int(top.size()); ++i) {
        const TShellEntry& t = top[std::size_t(i)];
        entries_.push_back(t);
        levels_.push_back(1);
        if (i != root) continue;
        if (folder_.Host == t.Host) current = int(entries_.size()) - 1;
        // The folders between the top entry and the one shown, each one level deeper.
        QString rest = folder_.Host.mid(t.Host == QStringLiteral("/") ? 1 : t.Host.size() + 1);
        QString host = t.Host;
        int level = 2;
        for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
            // Avoids a double slash when the top entry is /.
            host = host == QStringLiteral("/") ? host + part : host + u'/' + part;
            entries_.push_back(ShellEntryOf(host));
            levels_.push_back(level++);
            current = int(entries_.size()) - 1;
        }
    }
    if (root < 0 && !folder_.IsDesktop()) {
        // A folder outside every top entry (Z: removed) is shown on its own under the desktop.
        entries_.push_back(folder_);
        levels_.push_back(1);
        current = int(entries_.size()) - 1;
    }
    // Each level indents the name by two spaces.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        addItem(IconOf(entries_[i]), QString(levels_[i] * 2, u' ') + entries_[i].Name);
    // This runs while filling_ is still set, so the selection it makes is not taken as a user
    // pick.
    setCurrentIndex(current);
    filling_ = false;
}

// The desktop answers for itself and for no selection. A level-1 item's parent is the desktop at
// index 0, and a deeper item takes the item just above it, which Rebuild placed there as the next
// level up.
TShellEntry TShellComboBox::Parent() const {
    const int i = currentIndex();
    if (i <= 0) return ShellDesktop();
    if (levels_[std::size_t(i)] <= 1) return entries_[0];
    return entries_[std::size_t(i - 1)];
}

// ----------------------------------------------------------------------------------------------------------

TShellListView::TShellListView(QWidget* parent) : QWidget(parent) {
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Tipo"), QString::fromUtf16(u"Data de modificação")});
    // One selection model shared by both views, so switching the view style keeps the selection.
    selection_ = new QItemSelectionModel(model_, this);
    icons_ = new QListView(this);
    icons_->setObjectName(QStringLiteral("Icones"));
    icons_->setModel(model_);
    icons_->setSelectionModel(selection_);
    details_ = new QTreeView(this);
    details_->setObjectName(QStringLiteral("Detalhes"));
    details_->setModel(model_);
    details_->setSelectionModel(selection_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setAllColumnsShowFocus(true);
    details_->header()->resizeSection(0, 200);
    details_->header()->resizeSection(1, 70);
    details_->header()->resizeSection(2, 60);
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(icons_), static_cast<QAbstractItemView*>(details_)}) {
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // A click picks the whole entry, as the details view always did: the icon view would otherwise select
        // only the name's column, and the entry would not count as chosen.
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Renaming starts with the platform's edit key or with a click on an item that is already
        // selected.
        v->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        connect(v, &QAbstractItemView::clicked, this, [this] {
            if (OnClick) OnClick();
        });
        // Double click and activation both go to Open, which acts only on folders.
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { Open(i); });
        connect(v, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Open(i); });
    }
    // The stack holds the icon list first and the details tree second; SetViewStyle picks which
    // one shows.
    auto* layout = new QStackedLayout(this);
    layout->addWidget(icons_);
    layout->addWidget(details_);
    setFocusProxy(icons_);
    // Edits in the name column rename the file on disk. filling_ keeps model filling, and Rename's
    // own resets of the text, from counting as edits.
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!filling_ && item->column() == 0) Rename(item->row(), item->text());
    });
    SetViewStyle(TViewStyle::vsIcon);
    SetFolder(ShellDesktop());
}

// Clears and refills the model together with entries_, so model row i always describes
// entries_[i]. filling_ keeps the itemChanged handler from treating the new items as renames.
void TShellListView::SetFolder(const TShellEntry& folder) {
    folder_ = folder;
    filling_ = true;
    model_->removeRows(0, model_->rowCount());
    entries_ = ShellChildren(folder_);
    for (const TShellEntry& e : entries_) {
        QFileInfo fi(e.Host);
        auto* name = new QStandardItem(IconOf(e), e.Name);
        name->setToolTip(ToQString(e.Path));
        // Only real files and folders below a drive can be renamed; the desktop's entries cannot.
        name->setEditable(!folder_.IsDesktop());
        // Folders show no size.
        auto* size = new QStandardItem(e.Folder ? QString() : TamanhoTexto(fi.size()));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Every desktop entry is labelled a drive, the home folder included.
        auto* kind = new QStandardItem(folder_.IsDesktop() ? QStringLiteral("Unidade")
                                       : e.Folder          ? QStringLiteral("Pasta")
                                                           : QStringLiteral("Arquivo"));
        // Desktop entries show no date; the others show local date and time to the minute.
        auto* when = new QStandardItem(
            folder_.IsDesktop() ? QString()
                                : QLocale(QLocale::Portuguese, QLocale::Brazil)
                                      .toString(fi.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm")));
        for (QStandardItem* s : {size, kind, when})
            s->setEditable(false);
        model_->appendRow({name, size, kind, when});
    }
    filling_ = false;
}

// The report style only brings up the tree. The other three styles reconfigure the single
// QListView and then show it.
void TShellListView::SetViewStyle(TViewStyle style) {
    style_ = style;
    auto* layout = static_cast<QStackedLayout*>(this->layout());
    if (style == TViewStyle::vsReport) {
        layout->setCurrentWidget(details_);
        setFocusProxy(details_);
        return;
    }
    icons_->setUniformItemSizes(false);
    switch (style) {
    case TViewStyle::vsIcon:
        icons_->setViewMode(QListView::IconMode);
        icons_->setIconSize(QSize(32, 32));
        icons_->setGridSize(QSize(84, 68));
        icons_->setFlow(QListView::LeftToRight);
        icons_->setWordWrap(true);
        break;
    case TViewStyle::vsSmallIcon:
        // Small icons run in rows, left to right; the list runs in columns, top to bottom.
        icons_->setViewMode(QListView::ListMode);
        icons_->setIconSize(QSize(16, 16));
        icons_->setGridSize(QSize(150, 20));
        icons_->setFlow(QListView::LeftToRight);
        icons_->setWrapping(true);
        icons_->setWordWrap(false);
        break;
    default:
        icons_->setViewMode(QListView::ListMode);
        icons_->setIconSize(QSize(16, 16));
        icons_->setGridSize(QSize(150, 20));
        icons_->setFlow(QListView::TopToBottom);
        icons_->setWrapping(true);
        icons_->setWordWrap(false);
        break;
    }
    // Shared by icon, small icon and list: items are laid out again on resize, cannot be dragged,
    // and long names are cut at the right.
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    icons_->setTextElideMode(Qt::ElideRight);
    layout->setCurrentWidget(icons_);
    setFocusProxy(icons_);
}

// The view currently on show, which follows style_.
QWidget* TShellListView::ViewWidget() const {
    return style_ == TViewStyle::vsReport ? static_cast<QWidget*>(details_) : static_cast<QWidget*>(icons_);
}

void TShellListView::SetAccessibleName(const QString& name) {
    setAccessibleName(name);
    icons_->setAccessibleName(name);
    details_->setAccessibleName(name);
}

bool TShellListView::Selected(int index) const {
    // Rows are top-level items, so their parent index is the empty one.
    return selection_->isRowSelected(index, QModelIndex());
}

int TShellListView::SelCount() const {
    // selectedRows counts a row only when all its columns are selected, which row selection
    // ensures on a click.
    return int(selection_->selectedRows().size());
}

int TShellListView::ItemFocused() const {
    // Returns -1 when no item is current.
    return selection_->currentIndex().isValid() ? selection_->currentIndex().row() : -1;
}

// Matches the first entry whose shown name equals name exactly. The match becomes the current row;
// add keeps the rest of the selection, otherwise the selection is replaced.
bool TShellListView::SelectName(const QString& name, bool add) {
    for (int i = 0; i < Count(); ++i) {
        if (entries_[std::size_t(i)].Name != name) continue;
        const auto flags = (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                           QItemSelectionModel::Rows;
        selection_->setCurrentIndex(model_->index(i, 0), flags);
        return true;
    }
    return false;
}

void TShellListView::ClearSelection() {
    selection_->clearSelection();
}

void TShellListView::Open(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= Count()) return;
    // Copies the entry, because SetFolder replaces entries_ and a reference into it would dangle.
    const TShellEntry e = entries_[std::size_t(index.row())];
    if (!e.Folder) return;
    SetFolder(e);
    if (OnFolderChange) OnFolderChange(e);
}

// Refuses empty names, names with a slash or backslash, names already present in the folder and
// renames the file system rejects. Each refusal puts the old name back and shows a warning.
void TShellListView::Rename(int row, const QString& newName) {
    TShellEntry& e = entries_[std::size_t(row)];
    if (newName == e.Name) return;
    // The target keeps the same host folder and takes the new name.
    const QString target = QFileInfo(e.Host).absolutePath() + u'/' + newName;
    QString erro;
    if (newName.trimmed().isEmpty() || newName.contains(u'/') || newName.contains(u'\\'))
        erro = QString::fromUtf16(u"O nome \"%1\" não é válido.").arg(newName);
    else if (QFileInfo::exists(target))
        erro = QString::fromUtf16(u"Já existe um item com o nome \"%1\" nesta pasta.").arg(newName);
    else if (!QDir().rename(e.Host, target))
        erro = QString::fromUtf16(u"Não foi possível renomear \"%1\" para \"%2\".").arg(e.Name, newName);
    if (!erro.isEmpty()) {
        filling_ = true;
        // filling_ keeps this reset from coming back as another rename.
        model_->item(row, 0)->setText(e.Name);
        filling_ = false;
        QMessageBox::warning(this, QStringLiteral("VX Atlas"), erro);
        return;
    }
    // The entry is rebuilt from the new host path, so Host, Path and Name all follow the new name,
    // and the tooltip shows the new Windows path.
    e = ShellEntryOf(target);
    filling_ = true;
    model_->item(row, 0)->setToolTip(ToQString(e.Path));
    filling_ = false;
}

// ----------------------------------------------------------------------------------------------------------

TShellTreeView::TShellTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Children load when a node is first expanded.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { Fill(node); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (OnChange) OnChange();
    });
    // Top nodes are the desktop's children: the drive links and the home folder.
    for (const TShellEntry& e : ShellChildren(ShellDesktop(), true))
        AddNode(nullptr, e);
}

// Stores the host path and the Windows path on the node, so later lookups read them back instead
// of deriving them again.
QTreeWidgetItem* TShellTreeView::AddNode(QTreeWidgetItem* parent, const TShellEntry& entry) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, entry.Name);
    node->setIcon(0, IconOf(entry));
    node->setData(0, kHostRole, entry.Host);
    node->setData(0, kPathRole, QByteArray::fromStdString(entry.Path));
    node->setToolTip(0, ToQString(entry.Path));
    // Opened on demand: the expander shows until the folder turns out to have no subfolders.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// kFilledRole makes the loading run once per node, whether it comes from expansion or from
// SelectFolder.
void TShellTreeView::Fill(QTreeWidgetItem* node) {
    if (node->data(0, kFilledRole).toBool()) return;
    node->setData(0, kFilledRole, true);
    const TShellEntry folder = ShellEntryOf(node->data(0, kHostRole).toString());
    for (const TShellEntry& e : ShellChildren(folder, true))
        AddNode(node, e);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Walks the shown nodes in preorder; children of a collapsed node are skipped even when already
// loaded.
std::vector<QTreeWidgetItem*> TShellTreeView::Nodes() const {
    std::vector<QTreeWidgetItem*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        out.push_back(n);
        if (n->isExpanded())
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return out;
}

// Makes node current and scrolls to it; a null node scrolls nowhere.
void TShellTreeView::Select(QTreeWidgetItem* node) {
    setCurrentItem(node);
    if (node) scrollToItem(node);
}

// Starts at the top node that holds the folder most closely, as RootOf does, then loads and
// expands each level downward.
bool TShellTreeView::SelectFolder(const QString& hostPath) {
    const QString host = Canonical(hostPath);
    QTreeWidgetItem* best = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QString top = topLevelItem(i)->data(0, kHostRole).toString();
        if (Inside(host, top) && (!best || top.size() > best->data(0, kHostRole).toString().size()))
            best = topLevelItem(i);
    }
    if (!best) return false;
    QTreeWidgetItem* node = best;
    while (node->data(0, kHostRole).toString() != host) {
        Fill(node);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (Inside(host, node->child(i)->data(0, kHostRole).toString())) next = node->child(i);
        // When no child holds the folder, as with a hidden folder that ShellChildren skips, the
        // walk stops and the deepest node reached is selected; the call still returns true, and it
        // returns false only when no top node holds the folder.
        if (!next) break;
        node->setExpanded(true);
        node = next;
    }
    Select(node);
    return true;
}

QString TShellTreeView::HostFolder() const {
    // Empty when no node is current.
    return currentItem() ? currentItem()->data(0, kHostRole).toString() : QString();
}

std::string TShellTreeView::Path() const {
    // A drive's node gives its own letter even where another drive's target holds the same folder.
    return currentItem() ? currentItem()->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

// A right click makes the node under the cursor current before the base handling runs, so a
// context menu then acts on that node.
void TShellTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        if (QTreeWidgetItem* node = itemAt(event->position().toPoint())) Select(node);
    QTreeWidget::mousePressEvent(event);
}

} // namespace plat
