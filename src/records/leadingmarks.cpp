#include "records/leadingmarks.h"

namespace records {

bool LeadingMarks::take(uchar byte)
{
    if (m_ended)
        return false;
    // A mark begins again after a broken one as well as after a whole one.
    if (byte == 0xEF) {
        m_matched = 1;
    } else if (m_matched == 1 && byte == 0xBB) {
        m_matched = 2;
    } else if (m_matched == 2 && byte == 0xBF) {
        m_matched = 0;
        m_wholeMark = true;
    } else {
        m_ended = true;
        return false;
    }
    return true;
}

qsizetype leadingMarksLength(QByteArrayView bytes, bool *wholeMark)
{
    LeadingMarks marks;
    qsizetype length = 0;
    while (length < bytes.size() && marks.take(uchar(bytes.at(length))))
        ++length;
    if (wholeMark)
        *wholeMark = marks.wholeMark();
    return length;
}

} // namespace records
