#pragma once

// Pictures of a page in a browser view, taken once the view shows the page as it is now. The
// browser paints apart from the page's scripts and from the program: a frame the page has run
// reaches the view some time later, and on a busy machine the view still showed the page as it
// was before a scroll after the page had run twenty frames. So a picture is taken only after
// the view has shown a mark that was put on the page after the change, and then shown the page
// without it again; and it is taken again until two such pictures agree, for the browser draws
// a large page over several frames. Every wait has a limit.

#include "pagescript.h"

#include <QDeadlineTimer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

namespace pagepicture {

// The mark: a small square at the view's top left corner, above everything on the page. It
// holds no place on the page, so that the page's layout and length stay as they are.
constexpr int MarkSize = 6;
// Two colours the pages do not use; the mark takes the one not under it.
constexpr QRgb MarkColours[] = { qRgb(0x13, 0xEC, 0x5B), qRgb(0xEC, 0x13, 0xA4) };

inline QImage grabOf(platform::HtmlView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mark's side in the picture's pixels.
inline int markSide(const QImage &picture)
{
    return qMin(
        qRound(MarkSize * picture.devicePixelRatio()), qMin(picture.width(), picture.height()));
}

// How many of the mark's pixels have the colour (a step of its rounding aside: only the
// pictures compared must be alike to the bit).
inline int markPixels(const QImage &picture, QRgb colour)
{
    const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
    const int side = markSide(picture);
    int count = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            count += near(qRed(pixel), qRed(colour)) && near(qGreen(pixel), qGreen(colour))
                    && near(qBlue(pixel), qBlue(colour))
                ? 1
                : 0;
        }
    }
    return count;
}

inline bool showsMark(const QImage &picture, QRgb colour)
{
    const int side = markSide(picture);
    return side > 0 && markPixels(picture, colour) == side * side;
}

// Grabs the view until the picture is as wanted; false when the deadline came first. The
// picture is the last one grabbed.
inline bool grabUntil(platform::HtmlView &view, const QDeadlineTimer &deadline,
    const std::function<bool(const QImage &)> &wanted, QImage *picture)
{
    return waitUntil(deadline, [&] {
        *picture = grabOf(view);
        return wanted(*picture);
    });
}

// One picture of a frame that the browser drew after this call began: the mark is put on the
// page, awaited in the view, taken off, and the first picture without it is the one.
inline bool freshPicture(platform::HtmlView &view, const QDeadlineTimer &deadline, QImage *picture)
{
    const QRgb colour
        = markPixels(grabOf(view), MarkColours[0]) == 0 ? MarkColours[0] : MarkColours[1];
    evaluate(view,
        QStringLiteral("(function () { var mark = document.createElement('div');"
                       " mark.style.cssText = 'position: fixed; left: 0; top: 0; width: %1px;"
                       " height: %1px; margin: 0; padding: 0; border: 0; background: #%2;"
                       " z-index: 2147483647; pointer-events: none; display: block';"
                       " document.documentElement.appendChild(mark); window.testPictureMark ="
                       " mark; })(); 0")
            .arg(MarkSize)
            .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    if (!grabUntil(
            view, deadline, [colour](const QImage &p) { return showsMark(p, colour); }, picture))
        return false;
    evaluate(view,
        QStringLiteral("(function () { var mark = window.testPictureMark; if (mark)"
                       " mark.remove(); window.testPictureMark = null; })(); 0"));
    return grabUntil(
        view, deadline, [colour](const QImage &p) { return !showsMark(p, colour); }, picture);
}

} // namespace pagepicture

// The view's picture of the page as it is now: two pictures of frames drawn after the call
// began agree. On a timeout the test fails, and the last picture is returned.
inline QImage paintedPicture(platform::HtmlView &view, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage last;
    QImage next;
    bool fresh = pagepicture::freshPicture(view, deadline, &last);
    while (fresh) {
        fresh = pagepicture::freshPicture(view, deadline, &next);
        if (fresh && next == last)
            return next;
        last = next;
    }
    ADD_FAILURE() << "the view did not show the page settled within " << timeoutMs << " ms";
    return last;
}

} // namespace testsupport
