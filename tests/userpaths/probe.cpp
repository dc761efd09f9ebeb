// Loaded into the built program (LD_PRELOAD) by the user path tests, to tell them what the
// program shows: its windows, which box has the keyboard and what it holds, where a button, a
// list item or a link stands on the screen. It never acts on the program; every key and click
// comes from the test through the X server, as a user's does.
//
// Questions come as JSON lines on one pipe and the answers go back, one JSON line each with the
// question's "id", on another; CORVESSA_PROBE_PIPES names the two descriptors ("in,out"). The
// probe answers from the program's event loop, also from a modal window's or a menu's own loop:
// a program that does not answer has stopped taking events.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int answersTo = -1;
QByteArray pending;

// Counts the mouse buttons pressed and released that reach the program's windows, so that a test
// knows when a click of its own has come in, and the windows shown of each class, so that it
// knows of a window that came and went between two looks; it lets every event through as it is.
class EventCount : public QObject
{
public:
    int presses = 0;
    int releases = 0;
    QJsonObject shown;

protected:
    // Every event passes here, also those of the browser's objects, which are built without the
    // type information a member call on them is checked against: the event's kind is asked
    // first, and the object's kind of Qt's meta objects.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            if (QWindow::staticMetaObject.cast(watched))
                ++(type == QEvent::MouseButtonPress ? presses : releases);
        } else if (type == QEvent::Show) {
            auto *widget = static_cast<QWidget *>(QWidget::staticMetaObject.cast(watched));
            if (widget && widget->isWindow()) {
                const QString name = QString::fromLatin1(widget->metaObject()->className());
                shown.insert(name, shown.value(name).toInt() + 1);
            }
        }
        return false;
    }
};

EventCount *events = nullptr;

void answer(QJsonObject reply, const QJsonValue &id)
{
    reply.insert(QStringLiteral("id"), id);
    const QByteArray line = QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t n = ::write(answersTo, line.constData() + sent, size_t(line.size() - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += n;
    }
}

QMainWindow *mainWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(top))
            return main;
    }
    return nullptr;
}

// The X window of a widget's window, without making one where there is none yet.
qint64 windowId(const QWidget *widget)
{
    return qint64(widget->window()->internalWinId());
}

QString className(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// On the screen, in the pixels the keys and clicks of the X server count: the program may be
// scaled (QT_SCALE_FACTOR), one screen at the origin.
QJsonArray rectOf(const QWidget *widget, QRect rect)
{
    const QPoint at = widget->mapToGlobal(rect.topLeft());
    const qreal scale = widget->devicePixelRatioF();
    return { qRound(at.x() * scale), qRound(at.y() * scale), qRound(rect.width() * scale),
        qRound(rect.height() * scale) };
}

// What a box shows: a text box's text, a list's chosen item, a button's or a label's caption.
QString textOf(const QWidget *widget)
{
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return text->toPlainText();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText();
    if (auto *list = qobject_cast<const QComboBox *>(widget))
        return list->currentText();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().remove(u'&');
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *box = qobject_cast<const QMessageBox *>(widget))
        return box->text();
    return QString();
}

// A box's text where the box is a list's editor: the list's.
QJsonObject describe(const QWidget *widget)
{
    if (!widget)
        return {};
    const QWidget *shown = widget;
    if (auto *list = qobject_cast<const QComboBox *>(widget->parentWidget());
        list && list->lineEdit() == widget)
        shown = list;
    QJsonObject about { { QStringLiteral("class"), className(shown) },
        { QStringLiteral("name"), shown->objectName() }, { QStringLiteral("text"), textOf(shown) },
        { QStringLiteral("window"), windowId(shown) },
        { QStringLiteral("windowName"), shown->window()->objectName() },
        { QStringLiteral("rect"), rectOf(shown, shown->rect()) },
        { QStringLiteral("enabled"), shown->isEnabled() },
        { QStringLiteral("visible"), shown->isVisible() } };
    if (auto *button = qobject_cast<const QAbstractButton *>(shown))
        about.insert(QStringLiteral("checked"), button->isChecked());
    if (auto *list = qobject_cast<const QComboBox *>(shown)) {
        about.insert(QStringLiteral("open"), list->view() && list->view()->isVisible());
        QJsonArray items;
        for (int i = 0; i < list->count() && i < 100; ++i)
            items.append(list->itemText(i));
        about.insert(QStringLiteral("items"), items);
    }
    return about;
}

QString kindOf(const QWidget *top)
{
    switch (top->windowType()) {
    case Qt::Popup:
        return QStringLiteral("popup");
    case Qt::ToolTip:
        return QStringLiteral("tooltip");
    default:
        return QStringLiteral("window");
    }
}

// The visible windows, the main window first; the one with the keyboard and its focus box.
QJsonObject state()
{
    QJsonArray windows;
    QMainWindow *main = mainWindow();
    QList<QWidget *> tops = QApplication::topLevelWidgets();
    if (main)
        tops.move(tops.indexOf(main), 0);
    for (QWidget *top : tops) {
        if (!top->isVisible())
            continue;
        windows.append(QJsonObject { { QStringLiteral("class"), className(top) },
            { QStringLiteral("name"), top->objectName() },
            { QStringLiteral("title"), top->windowTitle() },
            { QStringLiteral("id"), windowId(top) }, { QStringLiteral("kind"), kindOf(top) },
            { QStringLiteral("main"), top == main }, { QStringLiteral("modal"), top->isModal() },
            { QStringLiteral("minimized"), top->isMinimized() },
            { QStringLiteral("active"), top->isActiveWindow() },
            { QStringLiteral("exposed"), top->windowHandle() && top->windowHandle()->isExposed() },
            { QStringLiteral("text"), textOf(top) },
            { QStringLiteral("rect"), rectOf(top, top->rect()) } });
    }
    QJsonObject reply { { QStringLiteral("windows"), windows },
        { QStringLiteral("presses"), events->presses },
        { QStringLiteral("releases"), events->releases },
        { QStringLiteral("shown"), events->shown } };
    if (QWindow *focus = QGuiApplication::focusWindow())
        reply.insert(QStringLiteral("focusWindow"), qint64(focus->winId()));
    if (QWidget *focus = QApplication::focusWidget())
        reply.insert(QStringLiteral("focus"), describe(focus));
    if (QWidget *modal = QApplication::activeModalWidget())
        reply.insert(QStringLiteral("modal"), className(modal));
    if (QWidget *popup = QApplication::activePopupWidget())
        reply.insert(QStringLiteral("popup"), className(popup));
    return reply;
}

// A window by its class, its object name or the start of its title; "main" is the main window.
QWidget *findWindow(const QString &wanted)
{
    QMainWindow *main = mainWindow();
    if (wanted == QLatin1String("main"))
        return main;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == main || !top->isVisible() || top->windowType() == Qt::ToolTip)
            continue;
        if (className(top) == wanted || top->objectName() == wanted
            || (!wanted.isEmpty() && top->windowTitle().startsWith(wanted)))
            return top;
    }
    return nullptr;
}

// A widget of a window: "name:ObjectName", "text:Speichern" (a button's caption without its
// "&"), "tip:Neue Adresse" (its tooltip), "class:QPlainTextEdit"; the first one shown.
QWidget *findWidget(QWidget *window, const QString &wanted)
{
    if (!window)
        return nullptr;
    const QString how = wanted.section(u':', 0, 0);
    const QString what = wanted.section(u':', 1);
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *widget : all) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        const bool found = (how == QLatin1String("name") && widget->objectName() == what)
            || (how == QLatin1String("class") && widget->inherits(what.toLatin1().constData()))
            || (how == QLatin1String("tip") && widget->toolTip() == what)
            || (how == QLatin1String("text") && qobject_cast<QAbstractButton *>(widget)
                && textOf(widget) == what);
        if (found)
            return widget;
    }
    return nullptr;
}

// The items of the open menu, or of the main window's menu bar when none is open.
QJsonObject menu()
{
    QJsonArray items;
    QJsonObject reply;
    const auto add = [&items](QWidget *owner, QAction *action, QRect place) {
        if (action->isSeparator() || !action->isVisible())
            return;
        items.append(QJsonObject { { QStringLiteral("text"), action->text().remove(u'&') },
            { QStringLiteral("enabled"), action->isEnabled() },
            { QStringLiteral("rect"), rectOf(owner, place) } });
    };
    if (auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        reply.insert(QStringLiteral("title"), open->title().remove(u'&'));
        reply.insert(QStringLiteral("window"), windowId(open));
        for (QAction *action : open->actions())
            add(open, action, open->actionGeometry(action));
    } else if (QMainWindow *main = mainWindow(); main && main->menuBar()) {
        for (QAction *action : main->menuBar()->actions())
            add(main->menuBar(), action, main->menuBar()->actionGeometry(action));
    }
    reply.insert(QStringLiteral("items"), items);
    return reply;
}

// The place of an item of an open list box's list, by its text.
QJsonObject listItem(const QJsonObject &question)
{
    auto *list = qobject_cast<QComboBox *>(
        findWidget(findWindow(question.value(QStringLiteral("window")).toString()),
            question.value(QStringLiteral("widget")).toString()));
    if (!list || !list->view() || !list->view()->isVisible())
        return {};
    const int row = list->findText(question.value(QStringLiteral("text")).toString());
    if (row < 0)
        return {};
    QAbstractItemView *view = list->view();
    const QRect place = view->visualRect(view->model()->index(row, list->modelColumn()));
    if (!view->viewport()->rect().contains(place.center()))
        return {};
    return { { QStringLiteral("rect"), rectOf(view->viewport(), place) } };
}

// The place of the first item of a tree in the window whose text starts as asked ("" for any),
// with "leaf" only among the items without children: shown and in view, else none.
QJsonObject treeItem(const QJsonObject &question)
{
    QWidget *window = findWindow(question.value(QStringLiteral("window")).toString());
    const QString text = question.value(QStringLiteral("text")).toString();
    const bool leaf = question.value(QStringLiteral("leaf")).toBool();
    for (QTreeWidget *tree :
        window ? window->findChildren<QTreeWidget *>() : QList<QTreeWidget *>()) {
        if (!tree->isVisible())
            continue;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (!(*it)->text(0).startsWith(text) || (leaf && (*it)->childCount() > 0))
                continue;
            const QRect place = tree->visualItemRect(*it);
            if (place.isEmpty() || !tree->viewport()->rect().contains(place.center()))
                continue;
            return { { QStringLiteral("rect"), rectOf(tree->viewport(), place) },
                { QStringLiteral("text"), (*it)->text(0) },
                { QStringLiteral("children"), (*it)->childCount() },
                { QStringLiteral("expanded"), (*it)->isExpanded() },
                { QStringLiteral("current"), tree->currentItem() == *it } };
        }
    }
    return {};
}

// The day chosen in the main window's navigation calendar.
QJsonObject calendarDay()
{
    QMainWindow *main = mainWindow();
    for (QCalendarWidget *calendar :
        main ? main->findChildren<QCalendarWidget *>() : QList<QCalendarWidget *>()) {
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        if (!calendar->isVisible() || !days)
            continue;
        return { { QStringLiteral("rect"),
                     rectOf(days->viewport(), days->visualRect(days->currentIndex())) },
            { QStringLiteral("date"), calendar->selectedDate().toString(Qt::ISODate) } };
    }
    return {};
}

// A tab of a tab bar of the window, by its caption.
QJsonObject tab(const QJsonObject &question)
{
    QWidget *window = findWindow(question.value(QStringLiteral("window")).toString());
    const QString caption = question.value(QStringLiteral("text")).toString();
    for (QTabBar *bar : window ? window->findChildren<QTabBar *>() : QList<QTabBar *>()) {
        for (int i = 0; bar->isVisible() && i < bar->count(); ++i) {
            if (bar->tabText(i).remove(u'&') == caption)
                return { { QStringLiteral("rect"), rectOf(bar, bar->tabRect(i)) },
                    { QStringLiteral("current"), bar->currentIndex() == i } };
        }
    }
    return {};
}

// A script's result in the main window's page; with "place", the script gives an element's
// box in the page ([x, y, width, height]) and the answer its place on the screen.
void page(const QJsonObject &question, const QJsonValue &id)
{
    QMainWindow *main = mainWindow();
    QWebEngineView *view
        = main ? main->findChild<QWebEngineView *>(QStringLiteral("html_display")) : nullptr;
    if (!view) {
        answer({}, id);
        return;
    }
    const bool place = question.value(QStringLiteral("place")).toBool();
    QPointer<QWebEngineView> guarded(view);
    view->page()->runJavaScript(question.value(QStringLiteral("script")).toString(),
        QWebEngineScript::ApplicationWorld, [guarded, place, id](const QVariant &value) {
            if (!place || !guarded) {
                answer({ { QStringLiteral("value"), QJsonValue::fromVariant(value) } }, id);
                return;
            }
            const QVariantList box = value.toList();
            if (box.size() < 4) {
                answer({}, id);
                return;
            }
            const double zoom = guarded->zoomFactor();
            const QRect css(int(box[0].toDouble() * zoom), int(box[1].toDouble() * zoom),
                int(box[2].toDouble() * zoom), int(box[3].toDouble() * zoom));
            QWidget *surface = guarded->focusProxy() ? guarded->focusProxy() : guarded.data();
            answer({ { QStringLiteral("rect"), rectOf(surface, css) } }, id);
        });
}

void ask(const QJsonObject &question)
{
    const QJsonValue id = question.value(QStringLiteral("id"));
    const QString what = question.value(QStringLiteral("ask")).toString();
    if (what == QLatin1String("state")) {
        answer(state(), id);
    } else if (what == QLatin1String("widget")) {
        answer(describe(findWidget(findWindow(question.value(QStringLiteral("window")).toString()),
                   question.value(QStringLiteral("widget")).toString())),
            id);
    } else if (what == QLatin1String("menu")) {
        answer(menu(), id);
    } else if (what == QLatin1String("listItem")) {
        answer(listItem(question), id);
    } else if (what == QLatin1String("treeItem")) {
        answer(treeItem(question), id);
    } else if (what == QLatin1String("calendarDay")) {
        answer(calendarDay(), id);
    } else if (what == QLatin1String("tab")) {
        answer(tab(question), id);
    } else if (what == QLatin1String("page")) {
        page(question, id);
    } else {
        answer({ { QStringLiteral("error"), QStringLiteral("unknown question") } }, id);
    }
}

// Reads what has come; false once the test has closed its end.
bool readQuestions(int from)
{
    char buffer[4096];
    bool open = true;
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        open = n < 0;
        break;
    }
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        ask(QJsonDocument::fromJson(line).object());
    }
    return open;
}

void start()
{
    const QByteArray pipes = qgetenv("CORVESSA_PROBE_PIPES");
    // Only in the program itself, not in the processes it starts (the page's renderer).
    qunsetenv("CORVESSA_PROBE_PIPES");
    qunsetenv("LD_PRELOAD");
    if (pipes.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    bool inOk = false;
    bool outOk = false;
    const int from = pipes.split(',').value(0).toInt(&inOk);
    answersTo = pipes.split(',').value(1).toInt(&outOk);
    if (!inOk || !outOk)
        return;
    for (const int fd : { from, answersTo })
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(from, F_SETFL, ::fcntl(from, F_GETFL) | O_NONBLOCK);
    events = new EventCount;
    events->setParent(qApp);
    qApp->installEventFilter(events);
    auto *notifier = new QSocketNotifier(from, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, from] {
        if (!readQuestions(from))
            notifier->setEnabled(false);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
