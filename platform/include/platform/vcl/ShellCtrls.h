#pragma once
// The shell's folder controls on Qt: a folder combo box, a list of folders and files with four views, and a
// folder tree. All three are rooted at a "desktop" whose top level shows the drives of the prefix (C:, Z: and
// any drive the user linked in dosdevices/) and the user's home. Inside, the controls keep host paths; what
// they hand to the program is the Windows form of each path (Paths.h), so that a chosen folder is saved as
// the run will read it.

#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QListView;
class QStandardItemModel;
class QItemSelectionModel;
class QTreeView;
class QModelIndex;

namespace plat {

// One place in the desktop's tree.
struct TShellEntry {
    QString Host;     // host path; empty for the desktop itself
    std::string Path; // Windows form (a drive's root as "C:\"); the desktop has none
    QString Name;     // what the controls show
    bool Folder = true;
    bool IsDesktop() const { return Host.isEmpty(); }
};

TShellEntry ShellDesktop();
// The entry of a host file or folder, named after it; a drive's target is named after the drive.
TShellEntry ShellEntryOf(const QString& host);
// What a folder holds: for the desktop its drives and the home; otherwise its folders and then its files (or
// its folders only), each group sorted ignoring case. Hidden names (starting with ".") are left out, as the
// shell of the other system hides hidden files.
std::vector<TShellEntry> ShellChildren(const TShellEntry& folder, bool foldersOnly = false);

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// The folder combo box: the desktop, its top-level entries, and the folders from the top-level entry down to
// the one shown, indented by level.
class TShellComboBox : public QComboBox {
public:
    explicit TShellComboBox(QWidget* parent = nullptr);
    void SetFolder(const TShellEntry& folder);
    const TShellEntry& Folder() const { return folder_; }
    // The folder one level up: the one above in the chain, the desktop for a top-level entry.
    TShellEntry Parent() const;
    // Called when the user picks another folder in the list.
    std::function<void(const TShellEntry&)> OnChange;

private:
    void Rebuild();
    TShellEntry folder_;
    std::vector<TShellEntry> entries_;
    std::vector<int> levels_;
    bool filling_ = false;
};

// The folder and file list. The views share one model and one selection, so switching the view keeps what
// the user selected.
class TShellListView : public QWidget {
public:
    explicit TShellListView(QWidget* parent = nullptr);
    void SetFolder(const TShellEntry& folder);
    const TShellEntry& Folder() const { return folder_; }
    void Refresh() { SetFolder(folder_); }
    TViewStyle ViewStyle() const { return style_; }
    void SetViewStyle(TViewStyle style);

    int Count() const { return int(entries_.size()); }
    const TShellEntry& Item(int index) const { return entries_[std::size_t(index)]; }
    bool Selected(int index) const;
    int SelCount() const;
    // The item that has the focus, -1 when none.
    int ItemFocused() const;
    // Selects (adding to the selection or replacing it) the item of that shown name; false when there is
    // none.
    bool SelectName(const QString& name, bool add = false);
    void ClearSelection();

    // The widget of the current view (for focus and accessibility).
    QWidget* ViewWidget() const;
    // Names the list and each of its views for assistive technology.
    void SetAccessibleName(const QString& name);

    // A click on the list; a double click on a folder opens it and then calls OnFolderChange.
    std::function<void()> OnClick;
    std::function<void(const TShellEntry&)> OnFolderChange;

private:
    void Open(const QModelIndex& index);
    void Rename(int row, const QString& newName);
    TShellEntry folder_;
    std::vector<TShellEntry> entries_;
    TViewStyle style_ = TViewStyle::vsIcon;
    QStandardItemModel* model_;
    QItemSelectionModel* selection_;
    QListView* icons_;
    QTreeView* details_;
    bool filling_ = false;
};

// The folder tree, root node hidden: the desktop's entries at the top, each opened on demand.
class TShellTreeView : public QTreeWidget {
public:
    explicit TShellTreeView(QWidget* parent = nullptr);
    // The visible nodes from the top, children of open nodes included.
    std::vector<QTreeWidgetItem*> Nodes() const;
    void Select(QTreeWidgetItem* node);
    // Opens the tree down to the folder and selects it; false when the folder is not under any top entry.
    bool SelectFolder(const QString& host);
    // Windows-form path of the selected folder, empty when none.
    std::string Path() const;
    QString HostFolder() const;
    std::function<void()> OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Fill(QTreeWidgetItem* node);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TShellEntry& entry);
};

} // namespace plat
