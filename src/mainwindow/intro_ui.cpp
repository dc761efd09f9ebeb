#include "mainwindow/intro_ui.h"

#include "mainwindow/twips.h"
#include "platform/screenfit_ui.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace mainwindow {

namespace {

QLabel *whiteLabel(QWidget *parent, const QString &text, double pointSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->adjustSize();
    return label;
}

} // namespace

QPixmap drawLogo(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(38, 84, 140));
    gradient.setColorAt(1, QColor(16, 40, 78));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 12, 12);

    // A calendar leaf with its rings.
    const QRectF leaf(16, 16, size.height() * 0.42, size.height() * 0.42);
    p.setBrush(Qt::white);
    p.drawRoundedRect(leaf, 4, 4);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(leaf.left(), leaf.top(), leaf.width(), leaf.height() * 0.28));
    p.setBrush(QColor(16, 40, 78));
    for (int i = 1; i <= 2; ++i)
        p.drawEllipse(QPointF(leaf.left() + leaf.width() * i / 3.0, leaf.top()), 3, 3);

    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPixelSize(int(size.height() * 0.14));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(16, leaf.bottom() + 6, size.width() - 32, size.height() * 0.3),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvessa ZT"));
    return pixmap;
}

Intro::Intro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_frame(new QFrame(this))
    , m_imgLogo(new QLabel(m_frame))
    , m_timer(new QTimer(this))
{
    setFixedSize(twipsToPixels(6075), twipsToPixels(3195));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    setWindowTitle(QStringLiteral("Corvessa ZT"));

    m_frame->setGeometry(twipsToPixels(120), 0, twipsToPixels(5865), twipsToPixels(3075));
    m_frame->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    m_frame->installEventFilter(this);

    m_imgLogo->setGeometry(
        twipsToPixels(420), twipsToPixels(120), twipsToPixels(3465), twipsToPixels(2370));
    m_imgLogo->setPixmap(drawLogo(m_imgLogo->size()));
    m_imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    QCoreApplication::processEvents();
    const QString version = QStringLiteral("Version " CORVESSA_VERSION);
    // The white labels stand right-aligned on the logo, so that they can be read.
    const int right = m_imgLogo->geometry().right() - 6;
    m_lblPlatform = whiteLabel(m_frame, QStringLiteral("Linux"), 12, true);
    m_lblPlatform->move(right - m_lblPlatform->width(), twipsToPixels(2220) - 60);
    m_lblVersion = whiteLabel(m_frame, version, 9.75, false);
    m_lblVersion->move(right - m_lblVersion->width(), twipsToPixels(2580) - 60);
    for (QLabel *label : { m_lblPlatform, m_lblVersion })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    platform::fitToScreen(this);

    m_timer->setSingleShot(true);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
    m_timer->start();
}

void Intro::keyPressEvent(QKeyEvent *)
{
    accept();
}

bool Intro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mainwindow
