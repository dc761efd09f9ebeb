#pragma once

// The code page mark in tests: files of older versions, which lack it, and written files
// compared apart from its numbers.

#include "records/codepagemark.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace codepagemarks {

// The bytes with the mark's line taken out, as files of older versions are.
inline QByteArray withoutMark(QByteArray bytes)
{
    const qsizetype at = bytes.indexOf(records::CodePageMarkLead);
    if (at < 0)
        return bytes;
    const qsizetype end = bytes.indexOf("\r\n", at);
    return bytes.remove(at, end + 2 - at);
}

// The bytes with the mark's numbers as zeros, as the writer makes them before it fills
// them in.
inline QByteArray withZeroedMark(QByteArray bytes)
{
    const qsizetype at = bytes.indexOf(records::CodePageMarkLead);
    const QByteArray placeholder(records::CodePageMark);
    static const QRegularExpression numbered(
        QStringLiteral("^<!-- encoding=\"windows-1252\" length=\"[0-9]{10}\" "
                       "crc32=\"[0-9a-f]{8}\" -->$"));
    if (at >= 0
        && numbered.match(QString::fromLatin1(bytes.mid(at, placeholder.size()))).hasMatch())
        bytes.replace(at, placeholder.size(), placeholder);
    return bytes;
}

// The bytes with the mark's earlier line, without numbers, in place of the mark: a file as
// the version before the numbers wrote it.
inline QByteArray withEarlierMark(QByteArray bytes)
{
    const QByteArray placeholder(records::CodePageMark);
    bytes = withZeroedMark(bytes);
    const qsizetype at = bytes.indexOf(placeholder);
    if (at >= 0)
        bytes.replace(at, placeholder.size(), "<!-- encoding=\"windows-1252\" -->");
    return bytes;
}

} // namespace codepagemarks
