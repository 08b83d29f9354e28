#include "workflow/ClaudeSearch.h"

#include "platform/Log.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace orva {

void ClaudeProbeControl::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (pid_ > 0)
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

bool ClaudeProbeControl::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void ClaudeProbeControl::setRunningPid(qint64 pid)
{
    std::lock_guard lock(mutex_);
    pid_ = pid;
    if (cancelled_ && pid_ > 0)
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

namespace claude_search {

namespace {

const QString kTag = QStringLiteral("[ClaudeProcessService]");

struct ProbeResult {
    bool succeeded = false; // exited normally with status 0
    QByteArray output;
};

// Runs one shell child to its end with the null device as its input, so a
// start-up file that asks a question cannot wait forever. QProcess keeps both
// pipes drained while it waits, so any amount of output is fine.
std::optional<ProbeResult> runProbe(const ClaudeSearchEnvironment& search, const QStringList& arguments,
                                    ClaudeProbeControl* control)
{
    const std::optional<QString> shell = search.probeShell();
    if (!shell)
        return std::nullopt;
    if (control && control->isCancelled())
        return std::nullopt;
    QProcess process;
    process.setProgram(*shell);
    process.setArguments(arguments);
    process.setProcessEnvironment(search.environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return std::nullopt;
    if (control)
        control->setRunningPid(process.processId());
    process.waitForFinished(-1);
    if (control)
        control->setRunningPid(0);
    ProbeResult result;
    result.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.output = process.readAllStandardOutput();
    return result;
}

// The trimmed standard output of a lookup script that exited with status 0.
// What a probe printed, as strict UTF-8 without surrounding white space; none
// when that leaves nothing.
std::optional<QString> trimmedOutput(const QByteArray& output)
{
    const auto text = decodeUtf8Strict(output, ByteOrderMark::keep);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> lookupOutput(const ClaudeSearchEnvironment& search, const QString& finalLine,
                                    ClaudeProbeControl* control)
{
    const std::optional<QString> shell = search.probeShell();
    if (!shell)
        return std::nullopt;
    const QString script = lookupScript(*shell, search.homePath, finalLine);
    const auto probe = runProbe(search, {QStringLiteral("-c"), script}, control);
    if (!probe || !probe->succeeded)
        return std::nullopt;
    return trimmedOutput(probe->output);
}

std::optional<QString> checked(const QString& candidate)
{
    if (isExecutableFile(candidate))
        return candidate;
    return std::nullopt;
}

// The words of a command line as the shell splits them, their quotes still in
// place, up to the first character outside quotes that ends a simple command
// (";", "&", "|", a parenthesis, a redirection, a backquote, a line feed).
struct RawWords {
    QStringList words;
    bool simple = true; // the whole text was read: no such character, no quote left open
};

RawWords rawWords(const QString& text)
{
    enum class Quote { none, single, doubled };
    RawWords result;
    QString word;
    bool inWord = false;
    Quote quote = Quote::none;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quote == Quote::single) {
            word += c;
            if (c == u'\'')
                quote = Quote::none;
            continue;
        }
        if (quote == Quote::doubled) {
            word += c;
            if (c == u'\\' && i + 1 < text.size())
                word += text[++i];
            else if (c == u'"')
                quote = Quote::none;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inWord)
                result.words << word;
            word.clear();
            inWord = false;
            continue;
        }
        if (QStringView(u";&|()<>`\n").contains(c)) {
            if (inWord)
                result.words << word;
            result.simple = false;
            return result;
        }
        inWord = true;
        word += c;
        if (c == u'\\' && i + 1 < text.size())
            word += text[++i];
        else if (c == u'\'')
            quote = Quote::single;
        else if (c == u'"')
            quote = Quote::doubled;
    }
    if (quote != Quote::none) {
        result.simple = false; // the open word is not taken
        return result;
    }
    if (inWord)
        result.words << word;
    return result;
}

bool isNameCharacter(QChar c)
{
    return c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber());
}

// One raw word with its quotes removed. With a home folder, "~" at its start
// (alone or before "/") and "$HOME" or "${HOME}" outside single quotes become
// that folder, and any other expansion makes the word unknown; without one,
// "~", "$" and "`" are plain characters (the word is a value printed quoted).
std::optional<QString> unquotedWord(const QString& raw, const QString* home)
{
    enum class Quote { none, single, doubled };
    QString out;
    Quote quote = Quote::none;
    // Expands the "$" at `at` into `out`; false for anything but the home.
    auto expandDollar = [&](qsizetype& at) {
        const QStringView rest = QStringView(raw).mid(at + 1);
        if (rest.startsWith(u"{HOME}")) {
            out += *home;
            at += 6;
            return true;
        }
        if (rest.startsWith(u"HOME") && (rest.size() == 4 || !isNameCharacter(rest[4]))) {
            out += *home;
            at += 4;
            return true;
        }
        if (rest.isEmpty() || !(isNameCharacter(rest[0]) || QStringView(u"{(@*#?-$!'\"").contains(rest[0]))) {
            out += u'$'; // a "$" that starts nothing stays itself
            return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (quote == Quote::single) {
            if (c == u'\'')
                quote = Quote::none;
            else
                out += c;
            continue;
        }
        if (quote == Quote::doubled) {
            if (c == u'"') {
                quote = Quote::none;
            } else if (c == u'\\' && i + 1 < raw.size() && QStringView(u"$`\"\\").contains(raw[i + 1])) {
                out += raw[++i];
            } else if (home && c == u'$') {
                if (!expandDollar(i))
                    return std::nullopt;
            } else if (home && c == u'`') {
                return std::nullopt;
            } else {
                out += c;
            }
            continue;
        }
        if (c == u'\\') {
            if (i + 1 >= raw.size())
                return std::nullopt;
            out += raw[++i];
        } else if (c == u'\'') {
            quote = Quote::single;
        } else if (c == u'"') {
            quote = Quote::doubled;
        } else if (home && c == u'~' && i == 0) {
            if (home->isEmpty() || (raw.size() > 1 && raw[1] != u'/'))
                return std::nullopt; // no home to put there, or another user's
            out += *home;
        } else if (home && c == u'$') {
            if (home->isEmpty() || !expandDollar(i))
                return std::nullopt;
        } else if (home && c == u'`') {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    if (quote != Quote::none)
        return std::nullopt;
    return out;
}

// The value of the alias that a one-line answer prints: zsh's `which`
// ("claude: aliased to VALUE", the value as it is), bash's `alias`
// ("alias claude='VALUE'") or zsh's ("claude=VALUE", quoted where needed).
std::optional<QString> aliasValue(const QString& line)
{
    const QString zshWhich = QStringLiteral("claude: aliased to ");
    if (line.startsWith(zshWhich))
        return line.mid(zshWhich.size());
    const RawWords split = rawWords(line);
    if (!split.simple)
        return std::nullopt;
    QString assignment;
    if (split.words.size() == 2 && split.words[0] == QStringLiteral("alias"))
        assignment = split.words[1];
    else if (split.words.size() == 1)
        assignment = split.words[0];
    else
        return std::nullopt;
    const QString name = QStringLiteral("claude=");
    if (!assignment.startsWith(name))
        return std::nullopt;
    const auto unquoted = unquotedWord(assignment, nullptr);
    if (!unquoted)
        return std::nullopt;
    return unquoted->mid(name.size());
}

// The one simple command in the body of a function definition as
// `typeset -f` prints it: "claude () {" on one line (zsh), or "claude () "
// and "{" on two (bash), then the body, then "}".
std::optional<QString> functionCommand(const QStringList& lines)
{
    static const QRegularExpression header(QStringLiteral("^claude\\s*\\(\\)\\s*(\\{)?$"));
    if (lines.size() < 3 || lines.last().trimmed() != QStringLiteral("}"))
        return std::nullopt;
    const QRegularExpressionMatch match = header.match(lines.first().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qsizetype first = 1;
    if (match.captured(1).isEmpty()) {
        if (lines[1].trimmed() != QStringLiteral("{"))
            return std::nullopt;
        first = 2;
    }
    QString command;
    for (qsizetype i = first; i + 1 < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (!command.isEmpty())
            return std::nullopt; // more than one command
        command = line;
    }
    if (command.endsWith(u';'))
        command.chop(1);
    const RawWords split = rawWords(command);
    if (!split.simple || split.words.isEmpty())
        return std::nullopt;
    return command;
}

} // namespace

QString escapeForDoubleQuotes(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'$' || c == u'`' || c == u'"' || c == u'\\')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

QString lookupScript(const QString& shellPath, const QString& homePath, const QString& finalLine)
{
    const QString home = escapeForDoubleQuotes(homePath);
    auto sourceLine = [&home](const char* test, const char* file) {
        const QString path = QStringLiteral("\"") + home + QLatin1String(file) + QStringLiteral("\"");
        return QStringLiteral("[ ") + QLatin1String(test) + QStringLiteral(" ") + path
               + QStringLiteral(" ] && source ") + path;
    };
    QStringList lines;
    if (shellPath.contains(QStringLiteral("zsh"))) {
        lines << sourceLine("-f", "/.zshrc");
    } else {
        lines << sourceLine("-f", "/.bash_profile") << sourceLine("-f", "/.bashrc");
    }
    lines << sourceLine("-s", "/.nvm/nvm.sh") << finalLine;
    return lines.join(u'\n');
}

QString claudeLookupLine()
{
    return QStringLiteral("alias claude 2>/dev/null || typeset -f claude || command -v claude");
}

std::optional<QString> commandWordPath(const QString& command, const QString& homePath)
{
    const RawWords split = rawWords(command);
    if (split.words.isEmpty())
        return std::nullopt;
    const auto path = unquotedWord(split.words.first(), &homePath);
    if (!path || !path->startsWith(u'/'))
        return std::nullopt;
    return path;
}

std::optional<QString> claudeFileFromAnswer(const QString& answer, const QString& homePath)
{
    const QStringList lines = answer.trimmed().split(u'\n');
    if (lines.size() == 1) {
        const QString& line = lines.first();
        // A file PATH gives is printed as it is, spaces and all.
        if (line.startsWith(u'/'))
            return line;
        if (const auto value = aliasValue(line))
            return commandWordPath(*value, homePath);
        return std::nullopt;
    }
    if (const auto command = functionCommand(lines))
        return commandWordPath(*command, homePath);
    return std::nullopt;
}

bool isExecutableFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

std::optional<QString> findViaShellWhich(const ClaudeSearchEnvironment& search, ClaudeProbeControl* control)
{
    const auto output = lookupOutput(search, claudeLookupLine(), control);
    if (!output)
        return std::nullopt;
    // An alias or a function counts only through the file it runs, which
    // must pass the same test as a path the shell printed.
    const auto file = claudeFileFromAnswer(*output, search.homePath);
    if (!file)
        return std::nullopt;
    return checked(*file);
}

std::optional<QString> findViaNpmPrefix(const ClaudeSearchEnvironment& search, ClaudeProbeControl* control)
{
    const auto output = lookupOutput(search, QStringLiteral("npm config get prefix"), control);
    if (!output)
        return std::nullopt;
    return checked(*output + QStringLiteral("/bin/claude"));
}

std::optional<QString> findInFixedPaths(const ClaudeSearchEnvironment& search)
{
    for (const QString& path : search.fixedPaths) {
        if (auto found = checked(path))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> findInNvmVersions(const ClaudeSearchEnvironment& search)
{
    const QString root = search.homePath + QStringLiteral("/.nvm/versions/node");
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists() || !rootInfo.isDir())
        return std::nullopt;
    const QDir dir(root);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    struct Entry {
        QString name;
        QDateTime modified; // invalid when the attributes give none
    };
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (const QString& name : names) {
        const QFileInfo info(root + u'/' + name);
        entries.push_back({name, info.lastModified()});
    }
    // Newest first; an entry without a date is never newer than another.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (!a.modified.isValid() || !b.modified.isValid())
            return false;
        return a.modified > b.modified;
    });
    for (const Entry& entry : entries) {
        if (auto found = checked(root + u'/' + entry.name + QStringLiteral("/bin/claude")))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> findClaudeExecutable(const ClaudeSearchEnvironment& search, ClaudeProbeControl* control)
{
    if (auto found = findViaShellWhich(search, control))
        return found;
    if (auto found = findViaNpmPrefix(search, control))
        return found;
    if (auto found = findInFixedPaths(search))
        return found;
    if (auto found = findInNvmVersions(search))
        return found;
    logLine(kTag + QStringLiteral(" ERROR: Claude CLI not found"));
    logLine(kTag + QStringLiteral(" Install Claude Code: npm install -g @anthropic-ai/claude-code"));
    return std::nullopt;
}

std::optional<QString> loginShellPath(const ClaudeSearchEnvironment& search, ClaudeProbeControl* control)
{
    const auto probe = runProbe(search, {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")},
                                control);
    if (!probe)
        return std::nullopt;
    // The status of the login shell does not matter, only what it printed.
    return trimmedOutput(probe->output);
}

QProcessEnvironment buildProcessEnvironment(const QString& claudePath, const ClaudeSearchEnvironment& search,
                                            ClaudeProbeControl* control)
{
    QProcessEnvironment environment = search.environment;
    const qsizetype slash = claudePath.lastIndexOf(u'/');
    QString folder = slash > 0 ? claudePath.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
    const QString appPath = search.environment.contains(QStringLiteral("PATH"))
                                ? search.environment.value(QStringLiteral("PATH"))
                                : QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin");
    QStringList parts{folder};
    if (auto login = loginShellPath(search, control))
        parts << *login;
    parts << appPath;
    environment.insert(QStringLiteral("PATH"), parts.join(u':'));
    return environment;
}

} // namespace claude_search
} // namespace orva
