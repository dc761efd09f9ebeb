#include "platform/questions_ui.h"

#include "platform/application_ui.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QInputEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr const char *QuestionProperty = "corvessaQuestion";

// The least time a person needs to see a window come up and press a key or a button in answer
// to it: a key pressed sooner after the question was drawn was meant before it was seen.
constexpr qint32 SeeingMs = 250;

// How long, in the program's ticks, a question drawn waits for the window system's time of it
// before it takes the user's input anyway.
constexpr int DrawnTickMs = 250;
constexpr int DrawnWaitTicks = 4;

struct Question
{
    QPointer<QWidget> window;
    // The question's first picture has gone to the window system, and its time was asked.
    bool asked = false;
    // The window system's time by which it was drawn.
    bool drawn = false;
    quint32 drawnAt = 0;
    // Every input from now on is its own: no window system tells a time, or none came.
    bool fromNowOn = false;
};

std::vector<Question> &questions()
{
    static std::vector<Question> all;
    return all;
}

// The property whose change asks the window system's clock, on the connection given.
xcb_atom_t drawnAtom(xcb_connection_t *connection)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (connection != askedOn) {
        askedOn = connection;
        atom = atomNamed(connection, "_CORVESSA_QUESTION_DRAWN");
    }
    return atom;
}

// The questions still shown, the latest last.
std::vector<Question *> openQuestions()
{
    std::erase_if(questions(), [](const Question &q) { return !q.window; });
    std::vector<Question *> open;
    for (Question &question : questions()) {
        if (question.window->isVisible())
            open.push_back(&question);
    }
    return open;
}

Question *questionOf(const QWindow *window)
{
    for (Question *question : openQuestions()) {
        if (window && question->window->windowHandle() == window)
            return question;
    }
    return nullptr;
}

// Whether an input of that time was made while the question was on the screen, late enough to
// answer it.
bool madeWhileShown(const Question &question, quint32 time)
{
    if (question.fromNowOn)
        return true;
    return question.drawn && qint32(time - question.drawnAt) >= SeeingMs;
}

// The window system's answer to the question of its time: the property changed on a question's
// window comes back with it.
class DrawnFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        xcb_connection_t *connection = x11Connection();
        if (!connection || change->atom != drawnAtom(connection))
            return false;
        for (Question &question : questions()) {
            if (question.window && question.asked && !question.drawn
                && question.window->windowHandle()
                && xcb_window_t(question.window->winId()) == change->window) {
                question.drawn = true;
                question.drawnAt = change->time;
            }
        }
        return true;
    }
};

void watchDrawnAnswers()
{
    static QPointer<QCoreApplication> installedOn;
    static DrawnFilter filter;
    if (installedOn == QCoreApplication::instance())
        return;
    installedOn = QCoreApplication::instance();
    installedOn->installNativeEventFilter(&filter);
}

bool isCommand(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || (modifiers & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

void markQuestion(QWidget *window)
{
    window->setProperty(QuestionProperty, true);
}

bool isQuestion(const QWidget *window)
{
    return window && window->property(QuestionProperty).toBool();
}

QuestionInput questionKey(const QWindow *typedInto, quint32 time, bool text, bool command)
{
    const std::vector<Question *> open = openQuestions();
    if (open.empty())
        return QuestionInput::NotAsked;
    if (const Question *question = questionOf(typedInto)) {
        if (text)
            return QuestionInput::WaitsBehind;
        if (madeWhileShown(*question, time))
            return QuestionInput::Answers;
        return command ? QuestionInput::Dropped : QuestionInput::WaitsBehind;
    }
    // Typed into another window: the rules of holding decide, but for a command typed before the
    // question showed, which it would answer blind.
    if (command && !madeWhileShown(*open.back(), time))
        return QuestionInput::Dropped;
    return QuestionInput::NotAsked;
}

void questionShown(QWidget *window)
{
    if (!isQuestion(window))
        return;
    for (const Question &question : questions()) {
        if (question.window == window)
            return;
    }
    Question question;
    question.window = window;
    question.fromNowOn = !x11Connection();
    questions().push_back(question);
    if (x11Connection())
        watchDrawnAnswers();
}

void windowExposed(QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    Question *question = questionOf(window);
    if (!connection || !question || question->asked || !window->isExposed())
        return;
    question->asked = true;
    // Behind the picture on the same connection, so that the time comes after it was drawn.
    const uint32_t value = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
        drawnAtom(connection), XCB_ATOM_INTEGER, 32, 1, &value);
    xcb_flush(connection);
    QPointer<QWidget> asked = question->window;
    auto *wait = new QTimer(asked);
    wait->setInterval(DrawnTickMs);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, asked, ticks = 0]() mutable {
        if (++ticks < DrawnWaitTicks)
            return;
        for (Question &q : questions()) {
            if (q.window == asked && !q.drawn)
                q.fromNowOn = true;
        }
        wait->deleteLater();
    });
    wait->start();
}

bool keptFromQuestion(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease
        || type == QEvent::ShortcutOverride;
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if ((!key && !press) || questions().empty())
        return false;
    QWidget *top = inputWindowOf(receiver);
    if (!isQuestion(top) || !top->windowHandle())
        return false;
    const auto *input = static_cast<const QInputEvent *>(event);
    const quint32 time = quint32(input->timestamp());
    if (press) {
        const Question *question = questionOf(top->windowHandle());
        // Made before it showed: the press goes, and its release finds no button down.
        return question && event->spontaneous() && !madeWhileShown(*question, time);
    }
    const auto *typed = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = typed->modifiers();
    const bool text = !(modifiers & (Qt::ControlModifier | Qt::AltModifier))
        && !typed->text().isEmpty() && typed->text().at(0).isPrint();
    const QuestionInput input_
        = questionKey(top->windowHandle(), time, text, isCommand(typed->key(), modifiers));
    if (input_ == QuestionInput::Answers || input_ == QuestionInput::NotAsked)
        return false;
    // Taken here, no shortcut of the question (a button's letter) acts on it either.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

} // namespace platform
