/*
 * Joins the diary and the notes to the main window. registerDiary wraps the window's tree in a
 * WindowTree, hands that out through setTreeControl and then fills the callback tables through
 * which menu commands, page links, the tray and the new-entry code reach the diary. From then on
 * the tree is filled with nodes known by string keys, and clicks and Enter on it come back as
 * calls of TreeView_MouseUp with the node's key, a double click as TreeView_DblClick before it.
 * Several callbacks capture the window's pointer as the owner of dialogs, so the window has to
 * live as long as they can be called.
 */
#include "diary/registration_ui.h"

#include "actions/clickdispatcher.h"
#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "editing/linkwizard_ui.h"
#include "editing/newentry.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/pictures_ui.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/application_ui.h"
#include "platform/folders.h"
#include "records/appstate.h"
#include "records/notesfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace diary {

namespace {

// Item data role that holds the node's key, kept apart from the text shown, so that two nodes may
// carry the same text.
constexpr int KeyRole = Qt::UserRole + 1;

// The main window's tree as the diary fills and reads it; it also turns the tree's mouse
// events into the diary's mouse-up and double-click.
class WindowTree : public QObject, public TreeControl
{
public:
    // The tree becomes the QObject parent and so deletes this object with itself. Two filters are
    // needed: mouse events arrive at the viewport, key presses at the tree.
    WindowTree(QTreeWidget *tree, QWidget *owner)
        : QObject(tree)
        , m_tree(tree)
        , m_treeObject(tree)
        , m_viewport(tree->viewport())
        , m_owner(owner)
    {
        tree->setHeaderHidden(true);
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this);
    }
    // Only the control still in use resets the pointer; one that was replaced meanwhile leaves its
    // successor in place.
    ~WindowTree() override
    {
        // The diary outlives the window: it falls back to no tree rather than a deleted one.
        if (&treeControl() == this)
            setTreeControl(nullptr);
    }

    // Replaces the whole tree. A parent has to stand before its children in the list: a node whose
    // parent key is not yet known is left out, and its own children with it. Of two nodes with the
    // same key the first one counts.
    void fill(const QList<TreeNode> &nodes) override
    {
        m_tree->clear();
        // clear() above deleted the items, so the pointers kept here have to go as well.
        m_items.clear();
        for (const TreeNode &node : nodes) {
            if (m_items.contains(node.key))
                continue;
            QTreeWidgetItem *item = nullptr;
            if (node.parent.isEmpty()) {
                item = new QTreeWidgetItem(m_tree);
            } else {
                QTreeWidgetItem *parent = m_items.value(node.parent);
                if (!parent)
                    continue;
                item = new QTreeWidgetItem(parent);
            }
            item->setText(0, node.text);
            item->setData(0, KeyRole, node.key);
            m_items.insert(node.key, item);
            // Opens the branches above the node; the node itself stays as it is.
            if (node.makeVisible)
                expandParents(item);
        }
    }
    // An unknown key changes nothing. Making the item current here does not call TreeView_MouseUp,
    // because the event filter reacts to mouse and key events alone.
    void selectNode(const QString &key) override
    {
        if (QTreeWidgetItem *item = m_items.value(key)) {
            expandParents(item);
            m_tree->scrollToItem(item);
            m_tree->setCurrentItem(item);
        }
    }
    void ensureVisible(const QString &key) override
    {
        if (QTreeWidgetItem *item = m_items.value(key)) {
            expandParents(item);
            m_tree->scrollToItem(item);
        }
    }
    void focusTree() override { m_tree->setFocus(); }
    // exec() returns when the menu has closed, and the chosen action runs before that.
    void popupNotesMenu() override
    {
        QMenu menu(m_owner);
        menu.addAction(QStringLiteral("Notiz bearbeiten"), [] { NotesTree_edit_Click(); });
        menu.addAction(QStringLiteral("Notiz löschen"), [] { NotesTree_delete_Click(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("neue Notiz"), [] { notes_new_Click(); });
        menu.exec(QCursor::pos());
    }
    // Shows which grouping is in use. With "month", the time button is checked and gets
    // sort-time-pressed.gif, while the others get sort-title.gif and sort-category.gif.
    void setNotesIcons(const QString &grouping) override
    {
        const struct
        {
            QToolButton *button;
            const char *kind;
            const char *picture;
        } buttons[] = { { m_sortTitle, "title", "sort-title" },
            { m_sortTime, "month", "sort-time" }, { m_sortCategory, "category", "sort-category" } };
        // An unknown grouping leaves the buttons as they were, instead of showing all three
        // unpressed.
        if (grouping != u"title" && grouping != u"month" && grouping != u"category")
            return;
        for (const auto &b : buttons) {
            if (!b.button)
                continue;
            const bool pressed = grouping == QLatin1String(b.kind);
            // Has to come before setChecked, which Qt ignores on a button that is not checkable.
            // It also makes a click toggle the button by itself, so the state is set anew here for
            // all three.
            b.button->setCheckable(true);
            b.button->setChecked(pressed);
            // The shipped pictures, the pressed one for the order in use.
            const QPixmap picture = mainwindow::loadPicture(platform::programFolder()
                    + QStringLiteral("/graphics/system/") + QLatin1String(b.picture)
                    + (pressed ? QStringLiteral("-pressed.gif") : QStringLiteral(".gif")),
                b.button->devicePixelRatioF());
            // A picture that cannot be loaded leaves the button its present icon.
            if (!picture.isNull())
                b.button->setIcon(QIcon(picture));
        }
    }
    // Any of the buttons may be null and is then skipped, here and in setNotesIcons. The
    // connections have this object as their context, so they end with it.
    void connectSortButtons(QToolButton *title, QToolButton *time, QToolButton *category)
    {
        m_sortTitle = title;
        m_sortTime = time;
        m_sortCategory = category;
        const std::pair<QToolButton *, const char *> buttons[]
            = { { title, "title" }, { time, "month" }, { category, "category" } };
        for (const auto &[button, kind] : buttons) {
            if (!button)
                continue;
            const QString grouping = QLatin1String(kind);
            QObject::connect(
                button, &QToolButton::clicked, this, [grouping] { sortNotesTree(grouping); });
        }
    }
    void popupDiaryMenu() override
    {
        QMenu menu(m_owner);
        menu.addAction(
            QStringLiteral("Tagebucheintrag bearbeiten"), [] { DiaryTree_Edit_Click(); });
        menu.addAction(QStringLiteral("Tagebucheintrag löschen"), [] { DiaryTree_Delete_Click(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("neuer Tagebucheintrag"), [] { Diary_new_entry_Click(); });
        menu.exec(QCursor::pos());
    }

protected:
    // Watches the mouse without taking its events: they go on to the tree, which still selects and
    // expands by itself. Enter with a current item is the one event kept back.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The tree is asked only about input: while it is being destroyed its viewport still
        // reports here, and by then it is no longer a tree.
        if (watched == m_viewport) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                m_doubleClicked = true;
            } else if (event->type() == QEvent::MouseButtonRelease) {
                // The release that ends a double click opens what was clicked; the release
                // before it, whose answer may come only after both clicks were read (on a busy
                // machine), shows it, as a single click.
                const bool doubleClick = std::exchange(m_doubleClicked, false);
                auto *mouse = static_cast<QMouseEvent *>(event);
                QTreeWidgetItem *item = m_tree->itemAt(mouse->position().toPoint());
                if (item) {
                    // The button as a number for TreeView_MouseUp: 2 for right, 4 for middle, 1
                    // for left and whatever else.
                    const int button = mouse->button() == Qt::RightButton ? 2
                        : mouse->button() == Qt::MiddleButton             ? 4
                                                                          : 1;
                    // The key is copied now rather than the item's pointer kept, because the call
                    // below runs later and the tree may have been filled anew by then, which
                    // deletes its items.
                    const QString key = item->data(0, KeyRole).toString();
                    // The page is drawn after the tree has taken the click; the editor a
                    // double click opens then takes the keys typed after it.
                    platform::afterInput(this, [key, button, doubleClick] {
                        if (doubleClick)
                            TreeView_DblClick();
                        // Runs after a double click too, so that one calls both functions, in this
                        // order.
                        TreeView_MouseUp(key, button);
                    });
                }
            }
        } else if (watched == m_treeObject && event->type() == QEvent::KeyPress) {
            // Enter on a node opens it as a click does.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_tree->currentItem()) {
                TreeView_MouseUp(m_tree->currentItem()->data(0, KeyRole).toString(), 1);
                // The event ends here, so the tree does not act on Enter a second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Walks up to the top level; an item without a parent needs nothing.
    static void expandParents(QTreeWidgetItem *item)
    {
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
    }

    QTreeWidget *m_tree;
    // The tree and its viewport as the filter compares them, taken while both are whole.
    const QObject *m_treeObject;
    const QObject *m_viewport;
    bool m_doubleClicked = false;
    QWidget *m_owner;
    QToolButton *m_sortTitle = nullptr;
    QToolButton *m_sortTime = nullptr;
    QToolButton *m_sortCategory = nullptr;
    // The items by node key. The tree owns them; this is only the way to find them.
    QHash<QString, QTreeWidgetItem *> m_items;
};

} // namespace

// Meant to run once the window's controls exist, as they are looked up here.
void registerDiary(mainwindow::MainForm &window)
{
    QWidget *owner = &window;
    // Without a tree widget the tree control stays unset, and the remaining registrations are made
    // all the same.
    if (auto *tree = qobject_cast<QTreeWidget *>(window.control(mainwindow::Control::TreeView))) {
        auto *control = new WindowTree(tree, owner);
        // A control that is missing or of another type gives null here, which connectSortButtons
        // accepts.
        control->connectSortButtons(
            qobject_cast<QToolButton *>(window.control(mainwindow::Control::SortTitle)),
            qobject_cast<QToolButton *>(window.control(mainwindow::Control::SortTime)),
            qobject_cast<QToolButton *>(window.control(mainwindow::Control::SortCategory)));
        setTreeControl(control);
    }

    // The reference leads to the shared table, so what is assigned here is what callers of
    // diaryDialogs() find.
    DiaryDialogs &dialogs = diaryDialogs();
    dialogs.DiaryNoteInput = [owner] { showDiaryNoteInput(owner); };
    dialogs.Diary_Date_Dialog = [owner] { showDiaryDateDialog(owner); };
    dialogs.PasswordChange = [owner] { showPasswordChange(owner); };
    // The entry editor's "Link" button: the same wizard as the record editor's, in front of
    // the editor that asks for it.
    linkWizard() = [] { return editing::showLinkWizard(QApplication::activeModalWidget()); };

    mainwindow::registerCommand(QStringLiteral("Diary_new_entry"), Diary_new_entry_Click);
    mainwindow::registerCommand(QStringLiteral("Diary_show"), Diary_show_Click);
    mainwindow::registerCommand(QStringLiteral("Diary_show_from_to"), Diary_show_from_to_Click);
    mainwindow::registerCommand(QStringLiteral("Diary_search"), Diary_search_Click);
    mainwindow::registerCommand(
        QStringLiteral("diary_change_password"), diary_change_password_Click);

    // The import and the RTF export need the window as an owner and get it by capture; the
    // commands without arguments are registered as plain functions.
    mainwindow::registerCommand(
        QStringLiteral("File_import_diary_ZT"), [owner] { File_import_diary_ZT_Click(owner); });
    mainwindow::registerCommand(
        QStringLiteral("export_diary_rtf"), [owner] { showExportDiary(owner); });
    mainwindow::registerCommand(QStringLiteral("export_diary_html"), export_diary_html_Click);
    mainwindow::registerCommand(QStringLiteral("tools_global_search"), tools_global_search_Click);
    mainwindow::registerCommand(QStringLiteral("notes_new"), notes_new_Click);
    mainwindow::registerCommand(QStringLiteral("notes_display"), notes_display_Click);
    mainwindow::registerCommand(QStringLiteral("notes_from_to"), notes_from_to_Click);
    mainwindow::registerCommand(QStringLiteral("notes_search"), notes_search_Click);

    mainwindow::PageWriters &writers = mainwindow::pageWriters();
    // The id and the dates are handed on by reference, so a change made by the page writer reaches
    // the caller's variable.
    writers.Show_Notes = [](qint32 &id) { Show_Notes(id); };
    writers.Show_Notes_From_To
        = [](platform::OleDate &from, platform::OleDate &to) { Show_Notes_From_To(from, to); };
    writers.SearchNotes = SearchNotes;
    writers.SearchGlobal = SearchGlobal;
    writers.Show_Diary = [](platform::OleDate &date) { Show_Diary(date); };
    writers.Show_Diary_From_To
        = [](platform::OleDate &from, platform::OleDate &to) { Show_Diary_From_To(from, to); };
    writers.SearchDiary = SearchDiary;

    actions::ClickActions &clicks = actions::clickActions();
    clicks.diary_search = [](const actions::ClickEvent &) { Diary_search_Click(); };
    clicks.diary_input = [](const actions::ClickEvent &) { Diary_new_entry_Click(); };
    clicks.diary_ed = [](const actions::ClickEvent &c) { editDiaryEntryAt(c.number); };
    clicks.diary_del = [](const actions::ClickEvent &c) { deleteDiaryEntryAt(c.number); };
    clicks.diary_day = [](const actions::ClickEvent &c) { showDiaryEntryAt(c.number); };
    // Month and year take copies of the day's handler, so it has to be set before these two lines.
    clicks.diary_month = clicks.diary_day;
    clicks.diary_year = clicks.diary_day;
    clicks.diary_jump = [](const actions::ClickEvent &c) {
        // The event is const, so Show_Diary gets a variable of its own.
        platform::OleDate day = c.day;
        Show_Diary(day);
    };

    clicks.notes_search = [](const actions::ClickEvent &) { notes_search_Click(); };
    clicks.notes_input = [](const actions::ClickEvent &) { notes_new_Click(); };
    clicks.notes_edit = [](const actions::ClickEvent &c) { editNote(c.number); };
    clicks.notes_delete = [](const actions::ClickEvent &c) { deleteNoteFromPage(c.number); };
    // Finds a note by its date and time, as the link carries no id. The result tells whether a
    // note was found and shown.
    clicks.notes_jump = [](const actions::ClickEvent &c) {
        // A link to a note names its moment to the minute.
        const platform::OleDate moment = c.day + c.time;
        for (qint32 i = 1; i <= records::upperBound(records::NoteRecords); ++i) {
            // Dates count in days, and 30.0 / 86400.0 is half a minute. A link to 12:00 finds a
            // note of 12:00:20 but not one of 12:00:40, and of several that fit the first in the
            // records' order is shown.
            if (qAbs(records::NoteRecords.at(i).EntryDate - moment) < 30.0 / 86400.0) {
                // A copy, so that Show_Notes cannot change the record's own id through its
                // reference.
                qint32 id = records::NoteRecords.at(i).Id;
                Show_Notes(id);
                return true;
            }
        }
        return false;
    };

    mainwindow::serviceHooks().LockDiaryIfForced = LockDiaryIfForced;

    editing::NewEntryOpeners &openers = editing::newEntryOpeners();
    openers.diaryOpenForEntry = diaryOpenForEntry;
    openers.DiaryNoteInput = [owner](platform::OleDate day) {
        // Day and mode are shared variables and are set before the window opens, since the call
        // that opens it passes only the owner.
        mainwindow::DiaryDate = day;
        EntryEditMode = QStringLiteral("diary");
        showDiaryNoteInput(owner);
    };
    openers.Show_Diary = [](platform::OleDate day) { Show_Diary(day); };
    openers.notes_new_Click = notes_new_Click;
    mainwindow::trayCommands().Diary_new_entry_Click = Diary_new_entry_Click;
    mainwindow::trayCommands().notes_new_Click = notes_new_Click;

    // The password leaves memory with the program.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { forgetDiaryPassword(); });
}

} // namespace diary
