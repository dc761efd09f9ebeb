// Keys typed right after the key that opens a dialog, while the dialog is still being built:
// they reach its text box, all of them and in the order typed, and none acts on the main
// window (whose letters switch pages). Typed at 30 ms a key after Ctrl+N, "Zahnarzt" came
// into the record editor as "hnarzt": the keys queued while the editor was built were
// addressed to the main window, which the editor then blocked.

#include "programfixture.h"
#include "x11session.h"

#include "mainwindow/viewdispatcher.h"
#include "records/calendarrecord.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace programtesting;

namespace {

class TypeAhead : public ProgramFixture
{
};

// Posts the keys of the text to the widget, as the window system queues them while the
// program is busy.
void queueKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const int key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, c));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers, c));
    }
}

} // namespace

TEST_F(TypeAhead, TextTypedAsTheRecordEditorOpensReachesItsTextBox)
{
    const int displayMode = mainwindow::DisplayMode;
    QString typed;
    answers = { { QStringLiteral("editing::Record_Details"), [&typed](QWidget *editor) {
                     // The text box the editor opens with.
                     auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                     // What is typed has come once it is whole.
                     if (text) {
                         if (!QTest::qWaitFor(
                                 [text] { return text->toPlainText().size() >= 8; }, TimeoutMs))
                             ADD_FAILURE() << "typed: " << text->toPlainText().toStdString();
                         typed = text->toPlainText();
                     }
                     static_cast<QDialog *>(editor)->reject();
                 } } };
    watchDialogs();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    // Queued now, the keys come after Ctrl+N, which is sent at once, while the editor is
    // built.
    queueKeys(focus, QStringLiteral("Zahnarzt"));
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("editing::Record_Details")))
        << opened.join(u',').toStdString();
    EXPECT_EQ(typed, QStringLiteral("Zahnarzt"));
    // No letter switched the page ("a" the address list, "n" the telephone list, "t" the day).
    EXPECT_EQ(mainwindow::DisplayMode, displayMode);
}

// The same, typed through a real X server, where Qt reads the keys itself: the letter of a dead
// key or of the compose key, which Qt's input method hands to the text box at once, and a
// character the layout lacks, which auto-type tools type by giving it to a spare key for the
// moment of one key press. Typed at once after Ctrl+N, "René kommt" came as "éRen kommt" and
// "Café zu" as "Caf zu".

TEST_F(TypeAheadOnX11, ComposedAndMomentaryKeysTypedAsTheEditorOpensKeepTheOrderTyped)
{
    if (ranOnAPrivateServer())
        return;

    // Typed at once, the keys after Ctrl+N are read by Qt before the editor is being built;
    // typed a moment later, while it is built, they are held as the window system delivers them.
    const std::vector<Stroke> deadKey = strokes({ letters("Rem"), key(XKB_KEY_BackSpace),
        letters("n"), key(XKB_KEY_dead_acute), letters("e kommt") });
    const std::vector<Stroke> composeKey = strokes(
        { letters("Caf"), key(XKB_KEY_Multi_key), key(XKB_KEY_apostrophe), letters("e zu") });
    const std::vector<Stroke> momentaryKey
        = strokes({ letters("Caf"), { { XKB_KEY_eacute, true } }, letters(" zu") });
    const struct
    {
        const char *name;
        bool whileBuilt;
        const std::vector<Stroke> &strokes;
        QString expected;
        // The program busy that long once the editor is being built, as on a loaded machine.
        int busyMs = 0;
    } cases[] = {
        { "a dead key, capitals and Backspace at once", false, deadKey,
            QStringLiteral("René kommt") },
        { "a dead key, capitals and Backspace while built", true, deadKey,
            QStringLiteral("René kommt") },
        { "the compose key at once", false, composeKey, QStringLiteral("Café zu") },
        { "the compose key while built", true, composeKey, QStringLiteral("Café zu") },
        { "a character the layout lacks at once", false, momentaryKey, QStringLiteral("Café zu") },
        { "a character the layout lacks while built", true, momentaryKey,
            QStringLiteral("Café zu") },
        // The tool's key is held down until the editor is shown, long enough for the window
        // system to repeat it: the character comes once ("Caféééééééééééééééééé").
        { "a character the layout lacks, its key held while the program is busy", false,
            momentaryKey, QStringLiteral("Café zu"), 1500 },
    };
    Typist typist;
    for (const auto &typing : cases) {
        SCOPED_TRACE(typing.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The editor once it is being built and once it is shown, and what its text box holds
        // once it has as many characters as were typed.
        std::atomic<bool> opening = false;
        std::atomic<bool> shown = false;
        QString typed;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!opening && window->inherits("editing::Record_Details")) {
                    opening = true;
                    // Typed while it is built: the program is busy until the keys are in.
                    // The tool's key keeps its character until the editor is shown; were it
                    // shown first, the character would be gone before anyone could read it.
                    if (typing.whileBuilt)
                        Typist::waitFor(typist.sentUntilShown);
                    QThread::msleep(typing.busyMs);
                }
            }
            auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (shown || !editor || !editor->inherits("editing::Record_Details"))
                return;
            shown = true;
            QTimer::singleShot(0, editor, [&typing, &typed, editor] {
                auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                // Whatever it holds then is compared below.
                if (text)
                    static_cast<void>(QTest::qWaitFor(
                        [&] { return text->toPlainText().size() >= typing.expected.size(); },
                        TimeoutMs));
                typed = text ? text->toPlainText() : QStringLiteral("(no text box)");
                editor->reject();
            });
        });
        watch.start();
        bool typedAll = false;
        std::thread keys([&] {
            typedAll = typist.typeNewEntry(
                typing.strokes, typing.whileBuilt ? &opening : nullptr, shown);
        });
        const bool closed = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the record editor did not open or close";
        EXPECT_EQ(typed.toStdString(), typing.expected.toStdString());
    }
}

// A click typed right after the keys comes after them: while the keys typed as the editor is
// built are handed to it, a click on "Speichern" waited for none of them, and the entry was
// stored with the end of its text cut off ("Friseur bei Jürgen am Mark"). Also when the
// program is busy for a while after it sent the keys on: it took them for lost, and the click
// found the text box empty ("Kein Text eingeben").
TEST_F(TypeAheadOnX11, AClickRightAfterTheKeysComesAfterThem)
{
    if (ranOnAPrivateServer())
        return;
    const struct
    {
        const char *name;
        QString text;
        int busyMs; // once the editor has the keyboard
    } cases[] = {
        { "at once", QStringLiteral("Friseur bei Juergen am Markt danach Einkauf"), 0 },
        { "busy", QStringLiteral("Friseur 2 bei Juergen am Markt danach Einkauf"), 3500 },
    };
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        std::atomic<bool> opening = false;
        std::atomic<bool> shown = false;
        bool busy = false;
        // The editor's window, and the middle of "Speichern" in it.
        std::atomic<quint64> editorWindow = 0;
        std::atomic<int> saveX = 0;
        std::atomic<int> saveY = 0;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                opening = opening || window->inherits("editing::Record_Details");
            QWidget *editor = QApplication::activeModalWidget();
            if (!editor || !editor->inherits("editing::Record_Details"))
                return;
            if (shown && !busy && QGuiApplication::focusWindow() == editor->windowHandle()) {
                busy = true;
                QThread::msleep(c.busyMs);
            }
            if (shown)
                return;
            auto *save = editor->findChild<QPushButton *>(QStringLiteral("ButtonOK"));
            // On the screen: a click before that goes to the window below it.
            if (!save || !save->isVisible() || !editor->windowHandle()
                || !editor->windowHandle()->isExposed())
                return;
            const QPoint at = save->mapTo(editor, save->rect().center());
            saveX = at.x();
            saveY = at.y();
            editorWindow = quint64(editor->winId());
            shown = true;
        });
        watch.start();
        // An editor the click did not close is closed, so that the test fails instead of
        // waiting.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QString leftOpen;
        QObject::connect(&giveUp, &QTimer::timeout, [&leftOpen] {
            auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            QWidget *focus = editor->focusWidget();
            leftOpen = QStringLiteral("left open, the focus in %1")
                           .arg(focus ? focus->objectName() : QStringLiteral("nothing"));
            if (auto *box = qobject_cast<QPlainTextEdit *>(focus))
                leftOpen += QStringLiteral(" holding \"%1\"").arg(box->toPlainText());
            editor->reject();
        });
        giveUp.start(2 * TimeoutMs);
        dialogs.clear();
        bool typedAll = false;
        std::thread keys([&] {
            std::vector<Stroke> strokes;
            for (const QChar ch : c.text)
                strokes.push_back({ xcb_keysym_t(ch.unicode()) });
            typedAll = typist.typeNewEntry(strokes, &opening, shown);
            Typist::waitFor(shown);
            typist.click(WId(editorWindow.load()), QPoint(saveX, saveY));
        });
        const bool stored = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(stored) << "the record editor did not open or close: shown " << shown
                            << ", " << leftOpen.toStdString() << " "
                            << dialogs.texts().join(u'|').toStdString();
        QStringList texts;
        for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
            texts << records::CalendarRecords.at(i).Summary;
        EXPECT_TRUE(texts.contains(c.text))
            << texts.filter(QStringLiteral("Fri")).join(u'|').toStdString() << " "
            << leftOpen.toStdString() << " " << dialogs.texts().join(u'|').toStdString();
    }
}


// Keys typed after the menu key that opens an entry window reach that window, all of them and
// in order, also at its first opening after the start, when it is built slowly:
// "Einkaufszettel" came into a new note as "aufszettel". Qt had read the first keys while the
// menu had the keyboard, and dropped them once the new window blocked the menu's.
TEST_F(TypeAheadOnX11, KeysTypedAfterAMenuKeyReachTheWindowItOpens)
{
    if (ranOnAPrivateServer())
        return;
    const struct
    {
        const char *name;
        const char *window; // its name or class, or the class of a box it holds
        std::vector<std::vector<xcb_keysym_t>> keys;
        QString typed;
    } cases[] = {
        { "a new note", "diary::RichTextBox", { { XKB_KEY_Alt_L, XKB_KEY_n }, { XKB_KEY_n } },
            QStringLiteral("Einkaufszettel: Birnen und Kaese") },
        { "a new address", "AdressInput", { { XKB_KEY_Alt_L, XKB_KEY_a }, { XKB_KEY_d } },
            QStringLiteral("Ueberall") },
    };
    // A window dropped with a text asks nothing more.
    dialogs.defaultAnswer = ui::Answer::No;
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        std::atomic<bool> shown = false;
        QString typed;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (shown || !window)
                return;
            bool found
                = window->objectName() == QLatin1String(c.window) || window->inherits(c.window);
            for (QWidget *box : window->findChildren<QWidget *>())
                found = found || box->inherits(c.window);
            if (!found)
                return;
            shown = true;
            QTimer::singleShot(0, window, [&c, &typed, window] {
                const auto text = [window] { return textOf(window->focusWidget()); };
                // The window may give its box the focus only once it is active.
                static_cast<void>(
                    QTest::qWaitFor([&] { return text().size() >= c.typed.size(); }, TimeoutMs));
                typed = text();
                // Dropped, whatever it holds.
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            });
        });
        watch.start();
        bool typedAll = false;
        std::thread keys([&] {
            std::vector<Stroke> strokes;
            for (const QChar ch : c.typed)
                strokes.push_back({ xcb_keysym_t(ch.unicode()) });
            typedAll = typist.typeAfter(c.keys, strokes, nullptr, shown);
        });
        const bool closed = QTest::qWaitFor(
            [&] { return shown && !QApplication::activeModalWidget(); }, TimeoutMs);
        keys.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the window did not open or close";
        EXPECT_EQ(typed.toStdString(), c.typed.toStdString());
        // The answers to "Änderungen speichern?" a closed window may ask.
        QCoreApplication::processEvents();
    }
}

// A menu's letter typed right after its Alt key is the menu's, also with the keyboard in the
// page, which reports the Alt key as well: "Auf&gaben eingeben" typed 0.2 s after Alt+K left
// the menu open, and came as a "g" into the window that the next G opened, most often on a
// machine busy with other work. The program is kept busy for a moment once the menu is open,
// as such a machine keeps it.
TEST_F(TypeAheadOnX11, AMenusLetterTypedSoonAfterItsAltKeyIsTheMenus)
{
    if (ranOnAPrivateServer(true))
        return;
    Typist typist;
    QWidget *page = &view();
    // An empty spot below the page's content.
    const QPoint emptySpot = page->mapTo(form.get(), QPoint(page->width() / 2, page->height() - 30));
    bool busy = false;
    bool answered = false;
    QString typedIntoIt;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!busy && qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            busy = true;
            QThread::msleep(300);
        }
        // "Aufgabe eingeben", once it has the keyboard: what it holds, and it is closed.
        QWidget *entry = QApplication::activeModalWidget();
        if (answered || !entry || entry->windowTitle() != QLatin1String("Aufgabe eingeben")
            || QGuiApplication::focusWindow() != entry->windowHandle())
            return;
        answered = true;
        QTimer::singleShot(0, entry, [&typedIntoIt, entry] {
            typedIntoIt = textOf(entry->focusWidget());
            static_cast<QDialog *>(entry)->reject();
        });
    });
    watch.start();
    bool released = false;
    EventWatch releases(QEvent::MouseButtonRelease, [&released] { released = true; });
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        busy = false;
        answered = false;
        typedIntoIt = QStringLiteral("(not read)");
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The click is in once the program has its release: a window manager that focuses
        // on a click holds the pointer's events back meanwhile, not the keys.
        released = false;
        typist.click(form->winId(), emptySpot);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return released && QApplication::focusWidget()
                    && page->isAncestorOf(QApplication::focusWidget());
            },
            TimeoutMs))
            << "the page did not take the click";
        bool typed = false;
        std::thread keys([&] {
            typed = typist.chord({ XKB_KEY_Alt_L, XKB_KEY_k });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            typed = typed && typist.chord({ XKB_KEY_g });
        });
        // The window opened and closed again; or the menu was left open.
        const bool opened = QTest::qWaitFor(
            [&] { return answered && !QApplication::activeModalWidget(); }, 5000);
        keys.join();
        ASSERT_TRUE(typed);
        if (!opened) {
            ++lost;
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
            continue;
        }
        // Nothing typed has come into it.
        EXPECT_EQ(typedIntoIt.toStdString(), "");
    }
    EXPECT_EQ(lost, 0) << "letters that did not reach the menu";
}

// Keys typed while a command opens a window reach it however late the window manager gives it
// the keyboard, and a click made once it shows waits behind them: with the window manager held
// back for more than three seconds, as a busy desktop holds it, everything typed was lost, or
// its letters ran the main window's commands (a second note window, the notes' search), and a
// click on "Speichern" found the editor empty.
TEST_F(TypeAheadOnX11, AWindowThatHasTheKeyboardLateGetsEveryKey)
{
    if (ranOnAPrivateServer(true))
        return;
    const struct
    {
        const char *name;
        std::vector<std::vector<xcb_keysym_t>> keys;
        const char *window; // its name or class, or the class of a box it holds
        QString typed;
        // Once it shows: clicked, then typed into.
        const char *click = nullptr;
        QString typedAfter;
    } cases[] = {
        { "a new address", { { XKB_KEY_Alt_L, XKB_KEY_a }, { XKB_KEY_d } }, "AdressInput",
            QStringLiteral("Mueller-Luedenscheidt"), "TextFirstName", QStringLiteral("Renate") },
        { "a new entry, saved", { { XKB_KEY_Control_L, XKB_KEY_n } }, "editing::Record_Details",
            QStringLiteral("Zahnarzt am Markt"), "ButtonOK", QString() },
        { "a new note", { { XKB_KEY_Alt_L, XKB_KEY_n }, { XKB_KEY_n } }, "diary::RichTextBox",
            QStringLiteral("Einkaufszettel Brot und Kaese"), nullptr, QString() },
    };
    // A window dropped with a text asks nothing more.
    dialogs.defaultAnswer = ui::Answer::No;
    Typist typist;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typist.focus(form->winId());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The page shown once the window is shown, and once it holds all typed.
        int displayMode = -1;
        int displayModeAfter = -1;
        const bool saves = c.click && QLatin1String(c.click) == QLatin1String("ButtonOK");

        // What the window holds once it has all, read as it closes.
        enum class Step { Typing, HeldBack, Shown, Clicked, Done } step = Step::Typing;
        std::atomic<bool> typed = false;
        bool typedAll = false;
        QPointer<QWidget> window;
        QElapsedTimer heldSince;
        QString first;
        QString second;
        int windows = 0;
        bool focusedWhileHeld = false;
        std::optional<HeldBackWindowManager> manager(std::in_place);
        std::thread clicking;
        // The click is in once the program has its release, held or not: typed at once after
        // it, the keys would overtake it in a window manager that holds the pointer's events
        // back while it gives the window the keyboard, as a user's keys never do.
        std::atomic<bool> clickSent = false;
        std::atomic<bool> clickIn = false;
        EventWatch releases(QEvent::MouseButtonRelease, [&] { clickIn = clickSent.load(); });
        QElapsedTimer typingSince;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            switch (step) {
            case Step::Typing:
                // Shown by the program, not yet by the window manager.
                window = windowHolding(c.window);
                if (typed && window) {
                    displayMode = mainwindow::DisplayMode;
                    heldSince.start();
                    step = Step::HeldBack;
                }
                return;
            case Step::HeldBack:
                // Held back longer than the three seconds that were waited for.
                focusedWhileHeld = focusedWhileHeld
                    || (window && QGuiApplication::focusWindow() == window->windowHandle());
                if (heldSince.elapsed() < 3500)
                    return;
                manager.reset();
                step = Step::Shown;
                return;
            case Step::Shown:
                if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
                    return;
                step = Step::Clicked;
                if (c.click) {
                    QWidget *target = window->findChild<QWidget *>(QLatin1String(c.click));
                    const QPoint at
                        = target ? target->mapTo(window, target->rect().center()) : QPoint();
                    const WId id = window->winId();
                    clicking = std::thread([&typist, &c, &clickSent, &clickIn, id, at] {
                        clickSent = true;
                        typist.click(id, at);
                        Typist::waitFor(clickIn);
                        typist.type(c.typedAfter);
                    });
                }
                typingSince.start();
                return;
            case Step::Clicked: {
                if (!window)
                    return;
                // Saved and closed by the click; left open, it is closed when the test gives up.
                if (saves) {
                    if (typingSince.elapsed() >= TimeoutMs) {
                        // What the window held when the click did not close it.
                        first = textOf(window->focusWidget());
                        step = Step::Done;
                        static_cast<QDialog *>(window.data())->reject();
                    }
                    return;
                }
                QWidget *firstBox = c.click
                    ? window->findChild<QWidget *>(QStringLiteral("TextLastName"))
                    : window->focusWidget();
                QWidget *secondBox
                    = c.click ? window->findChild<QWidget *>(QLatin1String(c.click)) : nullptr;
                // Whatever they hold once they hold as many characters as were typed, or when
                // the test gives up.
                if ((textOf(firstBox).size() < c.typed.size()
                        || (secondBox && textOf(secondBox).size() < c.typedAfter.size()))
                    && typingSince.elapsed() < TimeoutMs)
                    return;
                first = textOf(firstBox);
                second = textOf(secondBox);
                displayModeAfter = mainwindow::DisplayMode;
                for (QWidget *top : QApplication::topLevelWidgets())
                    windows += top->isVisible() && top != form.get()
                        && top->windowType() != Qt::ToolTip;
                step = Step::Done;
                QTimer::singleShot(0, window, [w = window] {
                    if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                        dialog->reject();
                    else if (w)
                        w->close();
                });
                return;
            }
            case Step::Done:
                return;
            }
        });
        watch.start();
        std::thread keys([&] {
            typedAll = true;
            for (const std::vector<xcb_keysym_t> &chord : c.keys)
                typedAll = typedAll && typist.chord(chord);
            typedAll = typedAll && typist.type(c.typed);
            typed = true;
        });
        const bool closed = QTest::qWaitFor(
            [&] {
                return step >= Step::Clicked && (!window || !window->isVisible())
                    && !QApplication::activeModalWidget();
            },
            3 * TimeoutMs);
        watch.stop();
        manager.reset();
        keys.join();
        if (clicking.joinable())
            clicking.join();
        EXPECT_TRUE(typedAll);
        ASSERT_TRUE(closed) << "the window did not open or close; step " << int(step);
        EXPECT_FALSE(focusedWhileHeld) << "the window had the keyboard with its manager held back";
        if (saves) {
            QStringList texts;
            for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i)
                texts << records::CalendarRecords.at(i).Summary;
            EXPECT_TRUE(texts.contains(c.typed))
                << dialogs.texts().join(u'|').toStdString() << "; the click "
                << (clickIn ? "came in" : "never came in")
                << (first.isNull() ? QString() : QStringLiteral(" and left open a window holding '")
                            + first + u'\'')
                       .toStdString();
        } else {
            EXPECT_EQ(first.toStdString(), c.typed.toStdString());
            EXPECT_EQ(second.toStdString(), c.typedAfter.toStdString());
            // Nothing ran in the main window meanwhile: no page switched, no second window.
            EXPECT_EQ(displayModeAfter, displayMode);
            EXPECT_EQ(windows, 1);
        }
        QCoreApplication::processEvents();
    }
}
