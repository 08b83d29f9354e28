/*
 * Turns arbitrary bytes into printable log text, writes it one line at a time, and shortens or
 * flattens text for the log. logLine escapes outside the lock and holds the mutex only while
 * writing. The excerpt helpers cut at character boundaries, UTF-16 for QString and UTF-8 for
 * bytes.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace orva {

namespace {
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

std::string plainLogText(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(utf8.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // Writes the prefix and two lowercase hex digits of the low byte, e.g. ESC 0x1B gives "\x1b".
    const auto escape = [&](const char* prefix, unsigned value) {
        text += prefix;
        text += hex[(value >> 4) & 0xF];
        text += hex[value & 0xF];
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\t' && lead != '\n') || lead == 0x7F)
                escape("\\x", lead);
            else
                text += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of a well-formed character starting here, or 0.
        std::size_t length = 0;
        // C0 and C1 would only start overlong two-byte forms, F5 and above go past U+10FFFF, and a
        // stray continuation byte 80–BF gets length 0.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        // A sequence cut off by the end of the input counts as malformed.
        bool wellFormed = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = (byteAt(i + k) & 0xC0) == 0x80;
        if (wellFormed && length == 3) {
            const unsigned second = byteAt(i + 1);
            // No overlong forms, no surrogates.
            wellFormed = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        } else if (wellFormed && length == 4) {
            const unsigned second = byteAt(i + 1);
            // F0 followed by less than 0x90 is overlong; F4 followed by 0x90 or more lies beyond
            // U+10FFFF.
            wellFormed = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!wellFormed) {
            // Only the lead byte is escaped. Any continuation bytes after it then each have length
            // 0 and are escaped one by one.
            escape("\\x", lead);
            ++i;
            continue;
        }
        if (lead == 0xC2 && byteAt(i + 1) <= 0x9F) {
            escape("\\u00", byteAt(i + 1));
        } else {
            text.append(utf8.substr(i, length));
        }
        i += length;
    }
    return text;
}

void logLine(std::string_view utf8Line)
{
    // Escaping happens before locking, so the lock covers only the write.
    const std::string line = plainLogText(utf8Line);
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    logLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString logExcerpt(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 4000 the head keeps 2000 units. If unit 1999 is a high surrogate, the head stops
    // at 1999 so the pair stays whole.
    qsizetype headEnd = limit / 2;
    if (headEnd > 0 && text[headEnd - 1].isHighSurrogate())
        --headEnd;
    qsizetype tailStart = text.size() - limit / 2;
    if (tailStart < text.size() && text[tailStart].isLowSurrogate())
        ++tailStart;
    // For 10000 units and limit 4000, tailStart is 8000, so the marker reports 6000 left out.
    return text.left(headEnd) + QStringLiteral(" \u2026 [") + QString::number(tailStart - headEnd)
           + QStringLiteral(" characters left out] \u2026 ") + text.mid(tailStart);
}

QString logExcerpt(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return QString::fromUtf8(bytes);
    const auto continuation = [&bytes](qsizetype i) { return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; };
    qsizetype headEnd = limit / 2;
    // Backs up to a lead byte, so the head ends just before a character and no partial sequence is
    // decoded.
    while (headEnd > 0 && continuation(headEnd))
        --headEnd;
    qsizetype tailStart = bytes.size() - limit / 2;
    while (tailStart < bytes.size() && continuation(tailStart))
        ++tailStart;
    return QString::fromUtf8(bytes.first(headEnd)) + QStringLiteral(" \u2026 [") + QString::number(tailStart - headEnd)
           + QStringLiteral(" bytes left out] \u2026 ") + QString::fromUtf8(bytes.sliced(tailStart));
}

QString oneLogLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A CR directly followed by LF is consumed as one break. A lone CR or LF each give
            // their own separator.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            line += QStringLiteral(" \u2014 ");
            continue;
        }
        line += c;
    }
    return line;
}

} // namespace orva
