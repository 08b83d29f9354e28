/*
 * Helpers for workflow tests. They point a claude service at a fake executable with a logging
 * environment, pick a folder through the fake panel as a user would, and write executable scripts.
 * They also redirect standard output into a temporary file so tests can read the log lines, record
 * delegate bytes with their arrival times, and collect typed prompts from claude session
 * transcripts. LogCapture swaps the stdout descriptor when it is made and restores it when
 * destroyed, so its scope must enclose the output being checked.
 */
#include "workflow/common/WorkflowTestSupport.h"

#include "fakes/FakeCalls.h"
#include "workflow/ClaudeProcessService.h"
#include "workspace/DirectoryAccessService.h"
#include "support/FakeFolderPanel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orva::test {

void useFakeClaude(ClaudeProcessService& service, const QString& homePath, const QString& logFile,
                   const QStringList& extraVariables, const QString& executable)
{
    ClaudeSearchEnvironment search;
    search.homePath = homePath;
    // No shell is asked: the fake is found at its fixed place.
    search.shellPath = std::nullopt;
    search.fallbackShellPath.clear();
    search.environment = QProcessEnvironment::systemEnvironment();
    search.environment.insert(QStringLiteral("FAKE_CLAUDE_LOG"), logFile);
    for (const QString& variable : extraVariables) {
        // Each entry is split at its first '=', so "A=b=c" sets A to "b=c".
        const qsizetype at = variable.indexOf(QLatin1Char('='));
        search.environment.insert(variable.left(at), variable.mid(at + 1));
    }
    // An empty executable falls back to fakeClaudePath().
    search.fixedPaths = {executable.isEmpty() ? fakeClaudePath() : executable};
    service.setSearchEnvironment(search);
}

void chooseFolderThroughPanel(DirectoryAccessService& directory, FakeFolderPanel& panel, const QString& folder)
{
    // The folder is made first so the panel's answer names a directory that exists.
    QDir().mkpath(folder);
    directory.selectDirectory();
    // A failed ASSERT here only returns from this helper, so the calling test keeps running unless
    // it checks for fatal failures.
    ASSERT_TRUE(waitUntil([&] { return panel.isShowing(); }));
    panel.answer(PanelResponse::ok, folder);
    ASSERT_TRUE(waitUntil([&] { return directory.selectedDirectory() == folder; }));
}

QString writeScript(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
        file.close();
    }
    // Owner-only read, write and execute, so the script can be run directly by its path.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

LogCapture::LogCapture()
{
    // Flushing first keeps output printed before the capture on the real stdout instead of in the
    // file.
    std::fflush(stdout);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orva-log-XXXXXX"));
    // The file is kept because it is reopened by name below and removed in the destructor.
    file.setAutoRemove(false);
    // On failure nothing is redirected and path_ stays empty, so lines() returns an empty list.
    if (!file.open())
        return;
    path_ = file.fileName();
    file.close();
    savedFd_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_TRUNC);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

LogCapture::~LogCapture()
{
    // Buffered captured output must reach the file before stdout is pointed back.
    std::fflush(stdout);
    if (savedFd_ >= 0) {
        ::dup2(savedFd_, STDOUT_FILENO);
        ::close(savedFd_);
    }
    // Show what was captured, so a failing test's log stays readable.
    QFile file(path_);
    // Replays the captured text on the restored stdout.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        std::fflush(stdout);
    }
    QFile::remove(path_);
}

QStringList LogCapture::lines() const
{
    // Flushing makes everything printed so far visible in the file.
    std::fflush(stdout);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A trailing newline would leave an empty last element: "a\nb\n" gives ["a", "b"].
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QByteArray toBytes(std::span<const std::uint8_t> data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

void RecordingTerminalDelegate::send(std::span<const std::uint8_t> data)
{
    // Times are milliseconds since this delegate was constructed.
    sent.append({toBytes(data), clock.elapsed()});
}

void RecordingChannelDelegate::forwardBytes(std::span<const std::uint8_t> bytes)
{
    received.append({toBytes(bytes), clock.elapsed()});
}

QByteArray RecordingChannelDelegate::all() const
{
    QByteArray bytes;
    for (const Delivery& delivery : received)
        bytes += delivery.bytes;
    return bytes;
}

QStringList realClaudeMessages(const QString& home)
{
    struct Message {
        QString at;
        QString text;
    };
    QList<Message> messages;
    const QDir projects(home + QStringLiteral("/.claude/projects"));
    for (const QFileInfo& folder : projects.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo& transcript : QDir(folder.filePath()).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files)) {
            QFile file(transcript.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : file.readAll().split('\n')) {
                // Lines that are not JSON objects, including the empty line after the last
                // newline, give an empty object and fail the type check.
                const QJsonObject entry = QJsonDocument::fromJson(line).object();
                if (entry.value(QStringLiteral("type")).toString() != QStringLiteral("user")
                    || entry.value(QStringLiteral("promptSource")).toString() != QStringLiteral("typed"))
                    continue;
                const QJsonValue content = entry.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
                // Only plain-string content is kept; other content forms are skipped.
                if (content.isString())
                    messages.append({entry.value(QStringLiteral("timestamp")).toString(), content.toString()});
            }
        }
    }
    // Timestamps are compared as text, and the stable sort keeps reading order for equal ones.
    std::stable_sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) { return a.at < b.at; });
    QStringList texts;
    for (const Message& message : messages)
        texts << message.text;
    return texts;
}

} // namespace orva::test
