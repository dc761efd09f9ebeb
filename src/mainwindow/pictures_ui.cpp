/*
 * Draws the toolbar pictures in code and loads picture files. toolbarIcon renders one picture at
 * five pixel ratios; for each, render scales a painter to a 16-unit grid and calls draw, which
 * takes the colours of the set and composes the picture from helpers such as page and book. The
 * helpers paint through one Pen, and later shapes cover earlier ones, so the order of calls within
 * a picture matters. loadPicture is independent of the drawing.
 */
#include "mainwindow/pictures_ui.h"

#include "mainwindow/toolbar.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace mainwindow {

namespace {

using namespace toolbar;

// The look of a set: the flat set has soft colours and thin lines, the classic set strong
// colours and heavier outlines.
struct Look
{
    qreal line; // outline width in grid units
    QColor outline;
    QColor paper;
    QColor accent; // calendar bands, the book's cover
    QColor green; // arrows, play
    QColor red;
    QColor blue;
    QColor yellow;
    QColor grey;
};

// The values follow the order of Look's fields; two colours swapped here would still compile. Any
// set other than 1 gets the flat look, and toolbarIconSize divides the sets the same way, so
// change both together.
Look lookOf(int set)
{
    if (set == 1)
        return { 1.25, QColor(20, 20, 20), QColor(255, 255, 255), QColor(0, 64, 160),
            QColor(0, 140, 0), QColor(200, 0, 0), QColor(0, 80, 200), QColor(255, 220, 0),
            QColor(140, 140, 140) };
    return { 0.9, QColor(70, 80, 95), QColor(252, 252, 248), QColor(70, 130, 200),
        QColor(60, 170, 80), QColor(215, 70, 60), QColor(60, 120, 210), QColor(250, 215, 90),
        QColor(175, 178, 182) };
}

// All pictures are drawn on a grid of 16 by 16 units.
class Pen
{
public:
    // Keeps references to both arguments, so the painter and the look must outlive the Pen.
    Pen(QPainter &p, const Look &look)
        : m_p(p)
        , m_look(look)
    {
    }

    // An outline colour left out is an invalid QColor, which stands for the look's own outline.
    // The stroke is centred on the path, so half its width lies outside the shape.
    void outlined(const QPainterPath &path, const QColor &fill, const QColor &outline = QColor())
    {
        m_p.setPen(QPen(outline.isValid() ? outline : m_look.outline, m_look.line, Qt::SolidLine,
            Qt::RoundCap, Qt::RoundJoin));
        m_p.setBrush(fill);
        m_p.drawPath(path);
    }
    void line(QPointF a, QPointF b, const QColor &colour, qreal width)
    {
        m_p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_p.drawLine(a, b);
    }
    void filled(const QPainterPath &path, const QColor &fill)
    {
        // The painter keeps the pen of the call before; without this the shape would be edged in
        // the last colour used.
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(fill);
        m_p.drawPath(path);
    }

    static QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal r = 0)
    {
        QPainterPath path;
        if (r > 0)
            path.addRoundedRect(QRectF(x, y, w, h), r, r);
        else
            path.addRect(QRectF(x, y, w, h));
        return path;
    }
    static QPainterPath polygon(std::initializer_list<QPointF> points)
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points)));
        // Without closing, the stroke would lack its final edge, in the arrow the one from (8,
        // 13.5) back to (2, 8). Callers therefore list each corner once.
        path.closeSubpath();
        return path;
    }

    const Look &look() const { return m_look; }

private:
    QPainter &m_p;
    const Look &m_look;
};

// A calendar sheet with its band and rings; marks: 0 grid, 1 one day, 2 one week.
void calendarSheet(Pen &pen, QRectF r, int marks)
{
    const Look &l = pen.look();
    pen.outlined(Pen::rect(r.x(), r.y(), r.width(), r.height(), 1), l.paper);
    pen.filled(Pen::rect(r.x() + 0.5, r.y() + 0.5, r.width() - 1, 3), l.accent);
    const qreal top = r.y() + 4.5;
    // A sheet 13 wide gives a column step of (13 - 2) / 4 = 2.75; cells are drawn 0.8 narrower,
    // which leaves the gaps.
    const qreal cell = (r.width() - 2) / 4;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            QColor c = l.grey;
            // Rows and columns count from 0: the single day is the third cell of the second row,
            // the week is that whole row.
            if ((marks == 1 && row == 1 && col == 2) || (marks == 2 && row == 1))
                c = l.red;
            pen.filled(Pen::rect(r.x() + 1.2 + col * cell, top + row * 3, cell - 0.8, 2.2), c);
        }
    pen.line(QPointF(r.x() + 3, r.y() - 0.8), QPointF(r.x() + 3, r.y() + 1.5), l.outline, 1.1);
    pen.line(
        QPointF(r.right() - 3, r.y() - 0.8), QPointF(r.right() - 3, r.y() + 1.5), l.outline, 1.1);
}

// An unavailable arrow is grey all over, so that it reads as switched off.
void arrow(Pen &pen, bool right, const QColor &colour, bool available = true)
{
    QPainterPath path = Pen::polygon(
        { { 2, 8 }, { 8, 2.5 }, { 8, 5.5 }, { 14, 5.5 }, { 14, 10.5 }, { 8, 10.5 }, { 8, 13.5 } });
    if (right) {
        // Maps x to 16 - x and keeps y, so the tip moves from 2 to 14.
        QTransform mirror(-1, 0, 0, 1, 16, 0);
        path = mirror.map(path);
    }
    pen.outlined(path, colour, available ? QColor() : pen.look().grey);
}

// y is the middle of the first line, and the next follow 2.6 apart: four lines from 4.2 lie at
// 4.2, 6.8, 9.4 and 12. width includes the bullet, so lines end at the same x with or without one.
void textLines(Pen &pen, qreal x, qreal y, int count, qreal width, bool bullets)
{
    for (int i = 0; i < count; ++i) {
        const qreal ly = y + i * 2.6;
        if (bullets)
            pen.filled(Pen::rect(x, ly - 0.6, 1.3, 1.3), pen.look().accent);
        pen.line(
            QPointF(x + (bullets ? 2.3 : 0), ly), QPointF(x + width, ly), pen.look().grey, 1.0);
    }
}

void page(Pen &pen, QRectF r)
{
    pen.outlined(Pen::rect(r.x(), r.y(), r.width(), r.height(), 0.6), pen.look().paper);
}

void person(Pen &pen, qreal x, qreal y, qreal s, const QColor &colour)
{
    QPainterPath head;
    head.addEllipse(QPointF(x, y), 2.4 * s, 2.4 * s);
    QPainterPath body;
    body.moveTo(x - 4.5 * s, y + 8 * s);
    body.cubicTo(x - 4.5 * s, y + 3 * s, x + 4.5 * s, y + 3 * s, x + 4.5 * s, y + 8 * s);
    body.closeSubpath();
    pen.outlined(body, colour);
    pen.outlined(head, QColor(245, 205, 160));
}

void book(Pen &pen, QRectF r)
{
    // The paper sits one unit lower and further right than the cover drawn over it, so a strip of
    // pages shows at two sides.
    pen.outlined(
        Pen::rect(r.x() + 1, r.y() + 1, r.width() - 1, r.height() - 1, 0.5), pen.look().paper);
    pen.outlined(Pen::rect(r.x(), r.y(), r.width() - 1, r.height() - 1, 0.8), pen.look().accent);
    pen.line(QPointF(r.x() + 2, r.y() + 0.5), QPointF(r.x() + 2, r.bottom() - 1.5),
        pen.look().outline, 0.8);
    pen.filled(Pen::rect(r.x() + 4, r.y() + 3, r.width() - 7, 2), pen.look().paper);
}

void note(Pen &pen, QRectF r)
{
    // The sheet's corner is cut along a diagonal, and the darker triangle lies inside the cut as
    // the corner folded over. Both shapes use this length, so they share the diagonal.
    const qreal fold = 3.5;
    pen.outlined(
        Pen::polygon({ { r.x(), r.y() }, { r.right(), r.y() }, { r.right(), r.bottom() - fold },
            { r.right() - fold, r.bottom() }, { r.x(), r.bottom() } }),
        pen.look().yellow);
    pen.outlined(Pen::polygon({ { r.right(), r.bottom() - fold },
                     { r.right() - fold, r.bottom() - fold }, { r.right() - fold, r.bottom() } }),
        pen.look().yellow.darker(120));
    textLines(pen, r.x() + 1.8, r.y() + 2.8, 3, r.width() - 4.5, false);
}

// The "new" mark: a small green plus in the lower right corner.
void plusBadge(Pen &pen)
{
    // This larger plus lies under the green one, and its rim of 0.6 serves as the outline. A
    // stroked outline would run past the grid, as the shape already reaches y = 16.
    pen.filled(Pen::polygon({ { 10.5, 8.5 }, { 13, 8.5 }, { 13, 11 }, { 15.5, 11 }, { 15.5, 13.5 },
                   { 13, 13.5 }, { 13, 16 }, { 10.5, 16 }, { 10.5, 13.5 }, { 8, 13.5 }, { 8, 11 },
                   { 10.5, 11 } }),
        pen.look().outline);
    pen.filled(Pen::polygon({ { 11.1, 9.1 }, { 12.4, 9.1 }, { 12.4, 11.6 }, { 14.9, 11.6 },
                   { 14.9, 12.9 }, { 12.4, 12.9 }, { 12.4, 15.4 }, { 11.1, 15.4 }, { 11.1, 12.9 },
                   { 8.6, 12.9 }, { 8.6, 11.6 }, { 11.1, 11.6 } }),
        pen.look().green);
}

void draw(QPainter &p, int set, int image)
{
    // Pen refers to this object, so it must be a named local; a temporary would be gone before the
    // first drawing call.
    const Look look = lookOf(set);
    Pen pen(p, look);
    switch (image) {
    case ImageBack:
        arrow(pen, false, look.green);
        break;
    case ImageForward:
        arrow(pen, true, look.green);
        break;
    case ImageBackUnavailable:
        arrow(pen, false, look.grey.lighter(130), false);
        break;
    case ImageForwardUnavailable:
        arrow(pen, true, look.grey.lighter(130), false);
        break;
    case ImageStandard:
        page(pen, QRectF(2.5, 1.5, 11, 13));
        pen.filled(Pen::rect(4, 3, 8, 2.2), look.accent);
        textLines(pen, 4.2, 7.5, 3, 7.8, true);
        break;
    case ImageList:
        page(pen, QRectF(2.5, 1.5, 11, 13));
        textLines(pen, 4.2, 4.2, 4, 7.8, true);
        break;
    case ImageDay:
        calendarSheet(pen, QRectF(1.5, 2.5, 13, 12), 1);
        break;
    case ImageWeek:
        calendarSheet(pen, QRectF(1.5, 2.5, 13, 12), 2);
        break;
    case ImageMonth:
        calendarSheet(pen, QRectF(1.5, 2.5, 13, 12), 0);
        break;
    case ImageYear:
        for (int i = 0; i < 4; ++i) {
            // i % 2 is the column and the whole-number division i / 2 the row: i = 3 starts at x =
            // 8.5, y = 8.7.
            const QRectF r(1 + (i % 2) * 7.5, 1.5 + (i / 2) * 7.2, 6.5, 6);
            pen.outlined(Pen::rect(r.x(), r.y(), r.width(), r.height(), 0.6), look.paper);
            pen.filled(Pen::rect(r.x() + 0.4, r.y() + 0.4, r.width() - 0.8, 1.6), look.accent);
        }
        break;
    case ImageAddresses:
        pen.outlined(Pen::rect(1, 3, 14, 10, 1), look.paper);
        person(pen, 5, 6.2, 0.6, look.blue);
        textLines(pen, 8.5, 6, 3, 5, false);
        break;
    case ImageDiary:
        book(pen, QRectF(2.5, 1.5, 11.5, 13.5));
        break;
    case ImageNewRecord:
        calendarSheet(pen, QRectF(1, 2, 11.5, 10.5), 1);
        plusBadge(pen);
        break;
    case ImageNewAddress:
        person(pen, 6, 4, 0.85, look.blue);
        plusBadge(pen);
        break;
    case ImageNewDiary:
        book(pen, QRectF(1.5, 1, 10.5, 12.5));
        plusBadge(pen);
        break;
    case ImageLists:
        pen.outlined(Pen::rect(2.5, 2.5, 11, 12.5, 0.8), QColor(205, 165, 110));
        page(pen, QRectF(4, 4, 8, 9.5));
        pen.outlined(Pen::rect(5.5, 1.2, 5, 2.6, 0.6), look.grey);
        textLines(pen, 5, 6.3, 3, 5.8, false);
        break;
    case ImageSearch: {
        // The handle starts just inside the lens, whose edge on the diagonal is near 9.7; drawing
        // the lens afterwards hides that end.
        pen.line(QPointF(9.5, 9.5), QPointF(14, 14), look.outline, 2.6);
        QPainterPath lens;
        lens.addEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        pen.outlined(lens, QColor(200, 225, 250));
        break;
    }
    case ImagePrint:
        page(pen, QRectF(4, 1.5, 8, 5.5));
        pen.outlined(Pen::rect(1.5, 6, 13, 6, 1), look.grey.lighter(115));
        page(pen, QRectF(4, 10, 8, 5));
        pen.filled(Pen::rect(11.5, 7.5, 1.5, 1.2), look.green);
        break;
    case ImageCountdownStart:
        pen.outlined(Pen::polygon({ { 4, 2 }, { 13.5, 8 }, { 4, 14 } }), look.green);
        break;
    case ImageCountdownPause:
        pen.outlined(Pen::rect(3.5, 2.5, 3.5, 11, 0.5), look.blue);
        pen.outlined(Pen::rect(9, 2.5, 3.5, 11, 0.5), look.blue);
        break;
    case ImageCountdownStop:
        pen.outlined(Pen::rect(3, 3, 10, 10, 1), look.red);
        break;
    case ImageNotes:
        note(pen, QRectF(2, 1.5, 12, 13));
        break;
    case ImageNewNote:
        note(pen, QRectF(1, 1, 11, 12));
        plusBadge(pen);
        break;
    default:
        break;
    }
}

QPixmap render(int set, int image, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter opens, so that it counts in device-independent pixels and the scale
    // below needs no ratio in it.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes 20 / 16 = 1.25 device-independent pixels in the classic set, or 2.5
    // real pixels at ratio 2.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter, set, image);
    return pixmap;
}

} // namespace

int toolbarIconSize(int set)
{
    return set == 1 ? 20 : 16;
}

QIcon toolbarIcon(int set, int image)
{
    // Past this check draw would paint nothing, yet the icon would hold transparent pixmaps and
    // not be null.
    if (image < 1 || image > ImageCount)
        return QIcon();
    const int size = toolbarIconSize(set);
    QIcon icon;
    // The pixmaps are 16, 20, 24, 32 and 48 pixels wide for the flat set and 20, 25, 30, 40 and 60
    // for the classic one.
    for (qreal ratio : { 1.0, 1.25, 1.5, 2.0, 3.0 })
        icon.addPixmap(render(set, image, size, ratio));
    return icon;
}

QPixmap loadPicture(const QString &path, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const QFileInfo info(path);
        const QString sharp
            = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.png");
        QPixmap twice(sharp);
        if (!twice.isNull()) {
            // The ratio belongs to the file, not to the screen: a twin 64 pixels wide counts as 32
            // in the layout, even on a screen that scales by 1.5.
            twice.setDevicePixelRatio(2.0);
            return twice;
        }
    }
    return QPixmap(path);
}

} // namespace mainwindow
