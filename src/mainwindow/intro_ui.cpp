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

#include <algorithm>

namespace mainwindow {

namespace {

// The picture's size in twips, unless its texts need more; the room around the leaf and the
// texts in pixels.
constexpr int PictureWidthTwips = 6075;
constexpr int PictureHeightTwips = 3195;
constexpr int Margin = 24;
constexpr int Gap = 12;

QLabel *whiteLabel(QWidget *parent, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->adjustSize();
    return label;
}

QFont labelFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

QPixmap drawLogo(const QSize &size, const QRect &leaf, qreal devicePixelRatio)
{
    // Drawn in the screen's own pixels, so that it is sharp at 200 % too.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(38, 84, 140));
    gradient.setColorAt(1, QColor(16, 40, 78));
    p.fillRect(QRect(QPoint(0, 0), size), gradient);
    // A lighter edge, so that the frameless picture stands apart from a dark desktop.
    p.setPen(QColor(90, 130, 190));
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));

    // A calendar leaf with its rings.
    const QRectF page(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 4, 4);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(page.left(), page.top(), page.width(), page.height() * 0.28));
    p.setBrush(QColor(16, 40, 78));
    for (int i = 1; i <= 2; ++i)
        p.drawEllipse(QPointF(page.left() + page.width() * i / 3.0, page.top()), 3, 3);
    return pixmap;
}

Intro::Intro(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_frame(new QFrame(this))
    , m_imgLogo(new QLabel(m_frame))
    , m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Corvessa ZT"));
    m_frame->installEventFilter(this);
    m_imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    QCoreApplication::processEvents();
    const int leafSide = twipsToPixels(PictureHeightTwips) * 2 / 5;
    const QRect leaf(Margin, Margin, leafSide, leafSide);
    QFont nameFont = QApplication::font();
    nameFont.setBold(true);
    nameFont.setPixelSize(leafSide * 3 / 8);
    m_lblName = whiteLabel(m_frame, QStringLiteral("Corvessa ZT"), nameFont);
    m_lblPlatform = whiteLabel(m_frame, QStringLiteral("Linux"), labelFont(12, true));
    m_lblVersion
        = whiteLabel(m_frame, QStringLiteral("Version " CORVESSA_VERSION), labelFont(9.75, false));

    // The name beside the leaf, the platform and the version under both at the right: the
    // picture grows where fonts larger than usual need it, so that no text runs into another
    // and none leaves the picture.
    const QSize name = m_lblName->size();
    const int nameLeft = leaf.right() + 1 + Margin;
    const int nameTop = std::max(Margin, leaf.center().y() - name.height() / 2);
    const int upperBottom = std::max(leaf.bottom() + 1, nameTop + name.height());
    const int lowerHeight = m_lblPlatform->height() + m_lblVersion->height();
    const int width = std::max({ twipsToPixels(PictureWidthTwips), nameLeft + name.width() + Margin,
        Margin + std::max(m_lblPlatform->width(), m_lblVersion->width()) + Margin });
    const int height
        = std::max(twipsToPixels(PictureHeightTwips), upperBottom + Gap + lowerHeight + Margin);
    setFixedSize(width, height);
    m_frame->setGeometry(rect());
    m_imgLogo->setGeometry(rect());
    m_imgLogo->setPixmap(drawLogo(size(), leaf, devicePixelRatioF()));
    m_lblName->move(nameLeft, nameTop);
    m_lblVersion->move(
        width - Margin - m_lblVersion->width(), height - Margin - m_lblVersion->height());
    m_lblPlatform->move(
        width - Margin - m_lblPlatform->width(), m_lblVersion->y() - m_lblPlatform->height());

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
