/*
 * Helpers for the benchmarks, run on a temporary machine built out of environment variables, plus
 * a few small tools. installEnvironment rewrites this process's own environment: the root, HOME,
 * XDG folders, PATH and the fake shell settings. It must run before the one-argument rootFolder,
 * which reads the root back from kRootVariable. startOnMachine copies that environment into a
 * child and replaces only the root. The waiting helpers run nested event loops, so timers and
 * signals keep being delivered while they wait, and the figures come from clock_gettime and /proc.
 */
#include "app/bench/BenchMachine.h"

#include "fakes/FakeCalls.h"
#include "platform/AppContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <time.h>

namespace orva::bench {

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double statusMiB(const QString& pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto length = qsizetype(std::strlen(field));
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The name must be followed directly by a colon, so a longer field that starts with the
        // same letters is not taken for it. For example, "VmRSS:   2048 kB" gives 2048 / 1024 =
        // 2.0 MiB.
        if (line.startsWith(field) && line.size() > length && line[length] == ':')
            return line.mid(length + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // The index size / 2 picks the upper middle value. For example, {4, 1, 3, 2} sorts to 1 2 3 4,
    // and index 2 gives 3.
    return values[values.size() / 2];
}

void idleFor(int ms)
{
    QEventLoop loop;
    // The timer uses the loop as its context, so it quits only this nested loop; other events are
    // handled until then.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before any wait, so one that already holds returns at once. The
    // timeout is checked only after a failed test, so a wait can overrun timeoutMs by up to one
    // pollMs.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        idleFor(pollMs);
    }
    return true;
}

QString rootFolder(const QString& root, const char* path) { return root + QLatin1Char('/') + QLatin1String(path); }

QString rootFolder(const char* path) { return rootFolder(qEnvironmentVariable(kRootVariable), path); }

void installEnvironment(const QString& root, const QString& promptCall)
{
    for (const char* folder : {"home/Documents", "xdg/data", "xdg/config", "xdg/cache", "xdg/state", "xdg/runtime", "bin"})
        QDir().mkpath(rootFolder(root, folder));
    // The XDG base directory specification expects the runtime folder to be reachable by its owner
    // alone.
    QFile::setPermissions(rootFolder(root, "xdg/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(kRootVariable, root.toUtf8());
    qputenv("HOME", rootFolder(root, "home").toUtf8());
    qputenv("XDG_DATA_HOME", rootFolder(root, "xdg/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", rootFolder(root, "xdg/config").toUtf8());
    qputenv("XDG_CACHE_HOME", rootFolder(root, "xdg/cache").toUtf8());
    qputenv("XDG_STATE_HOME", rootFolder(root, "xdg/state").toUtf8());
    qputenv("XDG_RUNTIME_DIR", rootFolder(root, "xdg/runtime").toUtf8());
    // With ZDOTDIR unset, zsh reads its startup files from the new HOME instead of an inherited
    // folder.
    qunsetenv("ZDOTDIR");
    QFile wrapper(rootFolder(root, "bin/claude"));
    if (wrapper.open(QIODevice::WriteOnly)) {
        // The arguments are wrapped in spaces so that -p matches only as a whole argument, even
        // when it comes first or last. promptCall runs before the fake takes over through exec.
        wrapper.write(QStringLiteral("#!/bin/sh\n"
                                     "case \" $* \" in *\" -p \"*) %1;; esac\n"
                                     "exec '%2' \"$@\"\n")
                          .arg(promptCall, test::fakeClaudePath())
                          .toUtf8());
        wrapper.close();
        // The execute bit is added only after the content is written and the file closed.
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
    }
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin"));
    // root/bin comes first, so the wrapper `claude` is found before anything of the same name in
    // the fakes folder or the inherited PATH.
    qputenv("PATH", (rootFolder(root, "bin") + QLatin1Char(':') + test::fakesBinDir() + QLatin1Char(':') + path).toUtf8());
    qputenv("SHELL", test::fakeShellPath().toUtf8());
    qputenv("FAKE_SHELL_WHICH", rootFolder(root, "bin/claude").toUtf8());
    qputenv("FAKE_SHELL_LOGIN_PATH",
            (rootFolder(root, "bin") + QLatin1Char(':') + test::fakesBinDir() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    qputenv("FAKE_CLAUDE_LOG", rootFolder(root, "claude.log").toUtf8());
    qputenv("FAKE_CLAUDE_STATE", rootFolder(root, "claude.state").toUtf8());
}

void startOnMachine(QProcess& child, const QString& root, const QString& program, const QStringList& arguments)
{
    // This copies the current environment, so anything installEnvironment set here also reaches
    // the child; only the root is replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRootVariable), root);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, arguments);
}

void installContext()
{
    AppContext context = AppContext::platformDefaults();
    context.resourcesPath = QStringLiteral(ORVA_BENCH_RESOURCES_DIR);
    AppContext::setCurrent(context);
}

} // namespace orva::bench
