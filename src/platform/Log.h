#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace orva {

// Writes one diagnostic line to standard output as UTF-8, adds the newline and
// flushes. Safe to call from any thread; lines never interleave. The line is
// plain text whatever it holds (claude's replies, names, paths): its control
// characters are written in a visible form (see plainLogText), so that
// nothing in it drives the terminal the log is shown in.
void logLine(const QString& line);
void logLine(std::string_view utf8Line);

// UTF-8 text as the log writes it: tab and line feed kept, every other C0
// control, DEL and every byte that is not part of a UTF-8 character as
// "\xNN" (ESC as "\x1b"), the C1 controls (U+0080 to U+009F) as "\u00NN";
// all else as it is.
std::string plainLogText(std::string_view utf8);

// The most characters an excerpt of a long text in the log holds.
inline constexpr qsizetype kLogExcerptLimit = 4000;

// A text as the log keeps it: whole when it has at most `limit` UTF-16 units,
// else its beginning and its end (each half the limit, cut between
// characters) around "… [N characters left out] …".
QString logExcerpt(const QString& text, qsizetype limit = kLogExcerptLimit);
// The same of bytes, decoded as UTF-8 (malformed sequences replaced); only
// the two ends are decoded, so that a large output is never copied whole.
QString logExcerpt(const QByteArray& bytes, qsizetype limit = kLogExcerptLimit);

// A text of several lines as one log line: every line break (CR LF counting
// as one) becomes " — ".
QString oneLogLine(const QString& text);

} // namespace orva
