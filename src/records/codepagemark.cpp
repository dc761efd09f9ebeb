#include "records/codepagemark.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace records {

namespace {

constexpr QByteArrayView LengthStart(" length=\"");
constexpr QByteArrayView CrcStart("\" crc32=\"");
constexpr QByteArrayView MarkEnd("\" -->");
constexpr qsizetype LengthDigits = 10;
constexpr qsizetype CrcDigits = 8;
constexpr qsizetype LengthAt = CodePageMarkLead.size() + LengthStart.size();
constexpr qsizetype CrcAt = LengthAt + LengthDigits + CrcStart.size();
constexpr qsizetype MarkSize = CrcAt + CrcDigits + MarkEnd.size();
static_assert(MarkSize == std::char_traits<char>::length(CodePageMark));

// The number that the digits at the start of text give, in the given base (10 or 16); -1
// when one of them is no digit (a sign or a blank included).
qint64 numberAt(QByteArrayView text, qsizetype digits, int base)
{
    const QByteArrayView field = text.first(digits);
    const bool plain = std::all_of(field.begin(), field.end(), [base](char c) {
        return (c >= '0' && c <= '9')
            || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
    bool ok = false;
    const qint64 number = field.toLongLong(&ok, base);
    return ok && plain ? number : -1;
}

} // namespace

qsizetype headLength(QByteArrayView start)
{
    return start.first(std::min(start.size(), HeadWindow)).indexOf(RootTag);
}

void CodePageSeal::add(const char *data, qsizetype size)
{
    m_size += size;
    if (!m_headSeen) {
        // The head is kept until it is seen whole: the numbers of a mark in it count as zeros.
        const qsizetype taken = std::min(size, HeadWindow - m_window.size());
        m_window.append(data, taken);
        data += taken;
        size -= taken;
        if (m_window.size() < HeadWindow && headLength(m_window) < 0)
            return;
        seeHead();
    }
    m_crc.add(data, size);
}

void CodePageSeal::finish()
{
    if (!m_headSeen)
        seeHead();
}

void CodePageSeal::seeHead()
{
    m_headSeen = true;
    const qsizetype end = headLength(m_window);
    const qsizetype at
        = end < 0 ? -1 : QByteArrayView(m_window).first(end).indexOf(CodePageMarkLead);
    if (at >= 0 && at + MarkSize <= end) {
        const QByteArrayView mark = QByteArrayView(m_window).sliced(at, MarkSize);
        const qint64 size = numberAt(mark.sliced(LengthAt), LengthDigits, 10);
        const qint64 crc = numberAt(mark.sliced(CrcAt), CrcDigits, 16);
        if (mark.sliced(CodePageMarkLead.size()).startsWith(LengthStart)
            && mark.sliced(LengthAt + LengthDigits).startsWith(CrcStart)
            && mark.sliced(CrcAt + CrcDigits).startsWith(MarkEnd) && size >= 0 && crc >= 0) {
            m_markAt = at;
            m_markedSize = size;
            m_markedCrc = quint32(crc);
            std::memset(m_window.data() + at + LengthAt, '0', LengthDigits);
            std::memset(m_window.data() + at + CrcAt, '0', CrcDigits);
        }
    }
    m_crc.add(m_window);
    m_window = QByteArray();
}

bool CodePageSeal::holds() const
{
    return found() && m_markedSize == m_size && m_markedCrc == m_crc.value();
}

QByteArray CodePageSeal::mark() const
{
    QByteArray mark(CodePageMark);
    const QByteArray size = QByteArray::number(m_size).rightJustified(LengthDigits, '0');
    // A size beyond the digits (ten of them, far above any data file) leaves the zeros,
    // which no file matches.
    if (size.size() > LengthDigits)
        return mark;
    const QByteArray crc = QByteArray::number(m_crc.value(), 16).rightJustified(CrcDigits, '0');
    mark.replace(LengthAt, LengthDigits, size);
    mark.replace(CrcAt, CrcDigits, crc);
    return mark;
}

bool codePageMarkHolds(QByteArrayView bytes)
{
    CodePageSeal seal;
    const qsizetype head = std::min(bytes.size(), HeadWindow);
    seal.add(bytes.first(head));
    if (!seal.headSeen())
        seal.finish();
    // The check value is worked out only for a file of the size the mark names.
    if (seal.namedSize() != bytes.size())
        return false;
    seal.add(bytes.sliced(head));
    seal.finish();
    return seal.holds();
}

void sealCodePageMark(QByteArray &bytes)
{
    CodePageSeal seal;
    seal.add(bytes);
    seal.finish();
    if (seal.found())
        bytes.replace(seal.markAt(), MarkSize, seal.mark());
}

} // namespace records
