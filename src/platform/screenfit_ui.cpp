#include "platform/screenfit_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The title bar's buttons and the padding around the title, at 100 %.
constexpr int TitleButtonsWidth = 150;
constexpr int BorderAllowance = 4;
// Title bars are rarely lower than this, in pixels at 100 %.
constexpr int MinimumTitleBarHeight = 40;

const char *const FitterName = "platform_screenfit";

QMargins estimatedFrame(const QWidget *window)
{
    // Title bars hold a line of text with room above and below; a desktop that scales its
    // frames draws them larger, which the generous estimate absorbs.
    const QFontMetrics metrics(QApplication::font());
    const int title = std::max({ MinimumTitleBarHeight,
        window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 2 * metrics.height() + 6 });
    return QMargins(BorderAllowance, title + BorderAllowance, BorderAllowance, BorderAllowance);
}

// The widget or layout an item of a layout stands for.
QObject *itemObject(QLayoutItem *item)
{
    if (QWidget *widget = item->widget())
        return widget;
    return item->layout();
}

// The layout that holds target as one of its items, searched through the nested layouts.
QLayout *parentLayoutOf(QLayout *layout, const QObject *target, int *index)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (itemObject(item) == target) {
            *index = i;
            return layout;
        }
        if (QLayout *inner = item->layout())
            if (QLayout *found = parentLayoutOf(inner, target, index))
                return found;
    }
    return nullptr;
}

QDialogButtonBox *findButtonBox(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (auto *box = qobject_cast<QDialogButtonBox *>(item->widget()))
            return box;
        if (QLayout *inner = item->layout())
            if (QDialogButtonBox *box = findButtonBox(inner))
                return box;
    }
    return nullptr;
}

// A layout of only buttons and spaces, with at least one button.
bool isButtonRow(QLayout *layout)
{
    int buttons = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton *>(item->widget()))
            return false;
        ++buttons;
    }
    return buttons > 0;
}

// The button row of a window's layout when the window names none.
QObject *findButtonRow(QLayout *layout)
{
    if (QDialogButtonBox *box = findButtonBox(layout))
        return box;
    for (int i = layout->count() - 1; i >= 0; --i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->spacerItem())
            continue;
        if (item->layout() && isButtonRow(item->layout()))
            return item->layout();
        break;
    }
    return nullptr;
}

// Takes target out of the layout tree; the item that held it, or null.
QLayoutItem *takeFromLayout(QLayout *layout, QObject *target)
{
    int index = -1;
    QLayout *parent = target ? parentLayoutOf(layout, target, &index) : nullptr;
    if (!parent)
        return nullptr;
    if (auto *form = qobject_cast<QFormLayout *>(parent)) {
        // A form keeps an empty row where an item was taken; the whole row goes.
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::SpanningRole;
        form->getItemPosition(index, &row, &role);
        const QFormLayout::TakeRowResult taken = form->takeRow(row);
        QLayoutItem *kept
            = itemObject(taken.fieldItem) == target ? taken.fieldItem : taken.labelItem;
        QLayoutItem *other = kept == taken.fieldItem ? taken.labelItem : taken.fieldItem;
        if (other) {
            if (QWidget *widget = other->widget())
                widget->hide();
            delete other;
        }
        return kept;
    }
    return parent->takeAt(index);
}

void addToLayout(QBoxLayout *layout, QLayoutItem *item)
{
    if (QWidget *widget = item->widget()) {
        delete item;
        layout->addWidget(widget);
    } else if (QLayout *inner = item->layout()) {
        inner->setParent(nullptr);
        layout->addLayout(inner);
    } else {
        layout->addItem(item);
    }
}

class ScreenFit : public QObject
{
public:
    ScreenFit(QWidget *window, QObject *buttonRow)
        : QObject(window)
        , m_window(window)
        , m_buttonRow(buttonRow)
    {
        setObjectName(QLatin1String(FitterName));
        window->installEventFilter(this);
    }

    void setButtonRow(QObject *row)
    {
        if (row)
            m_buttonRow = row;
    }

    // showing: the window is being shown, and its size is the one Qt gave it for its content.
    void fitSize(bool showing)
    {
        const QSize area = availableWindowSize(m_window);
        if (area.isEmpty())
            return;
        QLayout *layout = m_window->layout();
        if (layout)
            layout->activate();
        const bool resized = m_window->testAttribute(Qt::WA_Resized);
        QSize natural = resized || showing
            ? m_window->size()
            : m_window->sizeHint().expandedTo(m_window->minimumSize());
        if (!natural.isValid())
            return;
        // A layout that cannot shrink into the area scrolls its content instead.
        const QSize minimum = m_window->minimumSize();
        const bool wrap = layout && !m_scroll
            && (minimum.width() > area.width() || minimum.height() > area.height());
        if (wrap) {
            natural = natural.expandedTo(m_window->sizeHint());
            wrapInScrollArea();
            const int bar = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            if (natural.height() > area.height())
                natural.rwidth() += bar;
            if (natural.width() > area.width())
                natural.rheight() += bar;
        }
        fitTitle(area);
        QSize target = natural.boundedTo(area);
        target.setWidth(std::max(target.width(), std::min(titleBarWidth(m_window), area.width())));
        if (wrap || target != natural || (resized && target != m_window->size()))
            m_window->resize(target);
    }

    // A window the program placed itself comes onto the available area; dialogs that Qt
    // places over their owner are kept on the screen by Qt.
    void fitPlace()
    {
        if (!m_window->testAttribute(Qt::WA_Moved))
            return;
        const QRect area = availableScreenArea(m_window);
        if (area.isEmpty())
            return;
        const QMargins frame = windowFrameAllowance(m_window);
        const QSize outer = m_window->size().grownBy(frame);
        const QPoint at = m_window->pos();
        const int x = std::clamp(
            at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
        const int y = std::clamp(
            at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
        if (QPoint(x, y) != at)
            m_window->move(x, y);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            fitSize(true);
            fitPlace();
        }
        return false;
    }

private:
    // A layout that fixes the window's size to its content (the small prompts) cannot be
    // widened by a resize: its margins grow instead, so that the title shows whole.
    void fitTitle(const QSize &area)
    {
        QLayout *layout = m_window->layout();
        if (!layout || layout->sizeConstraint() != QLayout::SetFixedSize)
            return;
        if (!m_fixedMargins)
            m_fixedMargins = layout->contentsMargins();
        layout->setContentsMargins(*m_fixedMargins);
        const int need = std::min(titleBarWidth(m_window), area.width());
        const int extra = need - layout->totalSizeHint().width();
        if (extra > 0) {
            layout->setContentsMargins(m_fixedMargins->left() + extra / 2, m_fixedMargins->top(),
                m_fixedMargins->right() + extra - extra / 2, m_fixedMargins->bottom());
        }
        layout->activate();
    }

    void wrapInScrollArea()
    {
        QLayout *content = m_window->layout();
        if (!m_buttonRow)
            m_buttonRow = findButtonRow(content);
        QLayoutItem *buttons = takeFromLayout(content, m_buttonRow);
        QWidget *menuBar = content->menuBar();
        content->setMenuBar(nullptr);
        const QMargins margins = content->contentsMargins();
        const auto *box = qobject_cast<QBoxLayout *>(content);
        const bool sideBySide = box
            && (box->direction() == QBoxLayout::LeftToRight
                || box->direction() == QBoxLayout::RightToLeft);

        // The content moves into the scroll area inside the same window, so that its focus
        // order and default button stay as they were.
        m_scroll = new QScrollArea(m_window);
        m_scroll->setObjectName(QStringLiteral("ScreenFitScrollArea"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("ScreenFitContent"));
        m_scroll->setWidget(inner);
        inner->setLayout(content); // takes the layout and its widgets off the window
        content->setContentsMargins(0, 0, 0, 0);
        // A window that took the size of its content now takes what the screen leaves.
        if (content->sizeConstraint() == QLayout::SetFixedSize) {
            content->setSizeConstraint(QLayout::SetDefaultConstraint);
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }

        auto *outer = new QBoxLayout(
            sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, m_window);
        outer->setContentsMargins(margins);
        if (menuBar)
            outer->setMenuBar(menuBar);
        outer->addWidget(m_scroll, 1);
        if (buttons)
            addToLayout(outer, buttons);
        outer->activate();
    }

    QWidget *m_window;
    QPointer<QObject> m_buttonRow;
    QScrollArea *m_scroll = nullptr;
    std::optional<QMargins> m_fixedMargins;
};

ScreenFit *fitterOf(QWidget *window)
{
    return dynamic_cast<ScreenFit *>(
        window->findChild<QObject *>(QLatin1String(FitterName), Qt::FindDirectChildrenOnly));
}

void fit(QWidget *window, QObject *buttonRow)
{
    if (!window)
        return;
    ScreenFit *fitter = fitterOf(window);
    if (fitter) {
        fitter->setButtonRow(buttonRow);
        return;
    }
    fitter = new ScreenFit(window, buttonRow);
    fitter->fitSize(window->isVisible());
}

} // namespace

QMargins windowFrameAllowance(const QWidget *window)
{
    QMargins frame = estimatedFrame(window);
    if (window->testAttribute(Qt::WA_WState_Created)) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame.setLeft(std::max(frame.left(), inner.left() - outer.left()));
        frame.setTop(std::max(frame.top(), inner.top() - outer.top()));
        frame.setRight(std::max(frame.right(), outer.right() - inner.right()));
        frame.setBottom(std::max(frame.bottom(), outer.bottom() - inner.bottom()));
    }
    return frame;
}

QRect availableScreenArea(const QWidget *window)
{
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize availableWindowSize(const QWidget *window)
{
    const QRect area = availableScreenArea(window);
    if (area.isEmpty())
        return QSize();
    const QMargins frame = windowFrameAllowance(window);
    return QSize(std::max(1, area.width() - frame.left() - frame.right()),
        std::max(1, area.height() - frame.top() - frame.bottom()));
}

int titleBarWidth(const QWidget *window)
{
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    if (title.isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleButtonsWidth;
}

void fitToScreen(QWidget *window, QLayout *buttonRow)
{
    fit(window, buttonRow);
}

void fitToScreen(QWidget *window, QWidget *buttonRow)
{
    fit(window, buttonRow);
}

} // namespace platform
