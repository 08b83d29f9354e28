// claude however the person installed it: an interactive zsh in a real
// terminal, the gate's `claude` command typed into it, and `claude` behind
// each shape people have (npm's link, wrapper scripts with and without exec,
// a shim, a node launcher as npx has, a version manager's shim, the package's
// node fallback, an alias or a function in .zshrc, a launcher that runs claude
// as its child, the native installer's link to a version an update replaces).
// The fake claude, laid out as npm installs the real package, stands behind
// each; the real CLI too where ORVA_REAL_CLAUDE names it (./test.sh installs
// it into the build folder), its questions answered as a person would. Every
// shape gets its text once, byte for byte; every program that is not claude
// (a link to bash, a script ending in a shell or a bare interpreter, a
// program that names claude's file, a claude the person starts after the
// command's job failed) gets nothing.
#include "fakes/FakeCalls.h"
#include "workflow/common/WorkflowTestSupport.h"
#include "support/Waiting.h"
#include "terminal/LocalProcessTerminalView.h"
#include "terminal/ProcessInfo.h"
#include "terminal/core/ScreenText.h"
#include "workflow/ClaudeGate.h"
#include "workflow/ProcessTerminalAdapters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <memory>

#include <unistd.h>


namespace orva::test {
namespace {

using State = ClaudeGate::State;

// The work model as far as the gate needs it: a text of its own.
struct ModelPort : ClaudeGateModel {
    void setClaudeGate(ClaudeGateInbox*) override {}
    void clearClaudeGate(ClaudeGateInbox*) override {}
    std::optional<QString> textToType(const ClaudeInput& input) override { return input.prompt; }
    void textRead(const ClaudeInput&) override { ++read; }
    void claudeStartedAgain() override {}
    // The project folder: where the shapes' shell starts (this process's own).
    std::optional<QString> claudeFolder() const override { return QDir::currentPath(); }
    int read = 0;
};

// The claude behind the shapes: its program file in its package, the
// package's folder, and whether it is the real CLI.
struct Claude {
    QString program;
    QString package;
    bool real = false;
    // The package's version.
    QString version = {};
};

Claude fakeClaude()
{
    return {QFileInfo(fakesBinDir() + QStringLiteral("/../claude-code/bin/claude")).canonicalFilePath(),
            QFileInfo(fakesBinDir() + QStringLiteral("/../claude-code")).canonicalFilePath(), false};
}

// npm's link, followed to the program in the package (bin/claude.exe).
std::optional<Claude> realClaude()
{
    const QString link = qEnvironmentVariable("ORVA_REAL_CLAUDE");
    const QString program = link.isEmpty() ? QString() : QFileInfo(link).canonicalFilePath();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return std::nullopt;
    QDir package = QFileInfo(program).dir();
    while (!QFileInfo::exists(package.filePath(QStringLiteral("package.json"))) && package.cdUp()) {
    }
    QFile json(package.filePath(QStringLiteral("package.json")));
    const QString version = json.open(QIODevice::ReadOnly)
                                ? QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("version")).toString()
                                : QString();
    return Claude{program, package.path(), true, version};
}


void writeFile(const QString& path, const QByteArray& content, bool executable = true)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

void linkFile(const QString& target, const QString& at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    QFile::remove(at);
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
}

// One shape: how `claude` is set up, and whether it is claude.
struct Shape {
    const char* name;
    // Sets up the files under `root` (its PATH folder is root/bin) and the
    // home, and returns the lines for .zshrc.
    std::function<QByteArray(const QString& root, const QString& home)> install;
    bool claude;
    // What the person does once the command's job failed or came up (for
    // the refused shapes): a line typed at the shell, or Ctrl+C.
    QByteArray personThen = {};
    // Words on the screen the person acts on at once (the command's error),
    // before the gate has said anything; none: once it has.
    QString personAfter = {};
    // Needs this program on the machine.
    const char* needs = nullptr;
    // Done to the installed files once the command's job is up (an update).
    std::function<void(const QString& home)> whileStarting = {};
};

// A terminal with zsh in it, the gate on it, and the fake's log.
class Rig {
public:
    Rig(const QString& root, const QString& home, bool real, const std::vector<std::string>& extraEnvironment = {})
        : root_(root)
        , home_(home)
        , real_(real)
        , view_(std::make_unique<LocalProcessTerminalView>(100, 30))
    {
        QPointer<LocalProcessTerminalView> view(view_.get());
        ClaudeGateTerminal port = claudeGateTerminalOf([view] { return view.data(); }, {});
        auto look = port.look;
        port.look = [this, look] {
            ++looks_;
            return look();
        };
        auto typeForClaude = port.typeForClaude;
        port.typeForClaude = [this, typeForClaude](const QByteArray& bytes, pid_t group, bool moreToCome) {
            ++typedForClaude_;
            typeForClaude(bytes, group, moreToCome);
        };
        gate_ = std::make_unique<ClaudeGate>(&model_, port);
        connectGate(*view_, gate_.get());
        std::vector<std::string> environment = {
            "HOME=" + home.toStdString(),
            "PATH=" + (root + QStringLiteral("/bin:/usr/local/bin:/usr/bin:/bin")).toStdString(),
            "FAKE_CLAUDE_LOG=" + log().toStdString(),
            "FAKE_CLAUDE_STATE_DIR=" + (root + QStringLiteral("/state")).toStdString(),
            "ZDOTDIR=" + (root + QStringLiteral("/zdotdir")).toStdString(),
            "DISABLE_AUTOUPDATER=1",
        };
        if (real && ::geteuid() == 0)
            environment.push_back("IS_SANDBOX=1");
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        view_->process().startProcess("/bin/zsh", {"-i"}, environment);
        gate_->shellStarted();
    }
    // Ends the terminal and waits until nothing it ran is left (the fake's
    // helpers write into the test's folder until they end).
    ~Rig()
    {
        const pid_t session = view_->process().processId();
        gate_.reset();
        view_.reset();
        if (session <= 0)
            return;
        const bool ended = waitUntil([session] {
            const auto left = processesOfSession(session);
            return std::all_of(left.begin(), left.end(), [](const ProcessInfo& process) { return process.zombie; });
        });
        EXPECT_TRUE(ended) << "processes of the terminal outlived it";
    }

    ClaudeGate& gate() { return *gate_; }
    LocalProcessTerminalView& view() { return *view_; }
    QString log() const { return root_ + QStringLiteral("/claude.log"); }
    int looks() const { return looks_; }
    int typedForClaude() const { return typedForClaude_; }
    int read() const { return model_.read; }
    QStringList messages() const
    {
        if (real_)
            return realClaudeMessages(home_);
        QStringList all;
        for (const FakeCall& call : fakeCallsOfKind(log(), QStringLiteral("interactive")))
            all << call.messages;
        return all;
    }
    QString screen() const
    {
        QStringList rows;
        for (const std::string& row : screenLines(view_->terminal()))
            rows << QString::fromStdString(row);
        return rows.join(QLatin1Char('\n'));
    }
    // claude's box as the gate reads it now.
    ClaudeScreen claudeScreen() const { return recognizeClaudeScreen(view_->terminal()); }
    // The name of the program in front, or "" for the shell.
    std::string inFront()
    {
        const auto fg = view_->process().foregroundReader();
        if (!fg || fg->processGroup == view_->process().processId() || !fg->leader)
            return {};
        return fg->leader->name;
    }

    // A question of claude's up and still: answered as a person does, Down
    // until the mark is on the option that lets claude go on, then Return.
    void answerQuestion()
    {
        if (gate_->state() != State::question || view_->outputQuietMs() < 1000)
            return;
        const QStringList wanted = {QStringLiteral("Yes, I trust this folder"), QStringLiteral("Yes, I accept")};
        const QString shown = screen();
        // A key pressed: the next one once claude has drawn its answer.
        if (shown == answeredScreen_)
            return;
        if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& option) { return shown.contains(option); }))
            return;
        // The option the mark is on, with or without its number.
        QString marked;
        for (const QString& row : shown.split(QLatin1Char('\n'))) {
            const qsizetype at = row.indexOf(QStringLiteral("❯"));
            if (at >= 0)
                marked = row.mid(at + 1).trimmed().remove(QRegularExpression(QStringLiteral("^\\d+\\. ")));
        }
        const bool onIt = std::any_of(wanted.begin(), wanted.end(), [&](const QString& option) { return marked.startsWith(option); });
        answeredScreen_ = shown;
        view_->send(onIt ? QByteArrayLiteral("\r") : QByteArrayLiteral("\x1b[B"));
    }

private:
    QString root_;
    QString home_;
    QString answeredScreen_;
    bool real_ = false;
    ModelPort model_;
    std::unique_ptr<LocalProcessTerminalView> view_;
    std::unique_ptr<ClaudeGate> gate_;
    int looks_ = 0;
    int typedForClaude_ = 0;
};

void throughEveryShape(const Claude& claude)
{
    const QString program = claude.program;
    ASSERT_FALSE(program.isEmpty());
    const QByteArray quoted = '"' + program.toUtf8() + '"';

    const QList<Shape> shapes = {
        {"npm's link", [&](const QString& root, const QString&) {
             linkFile(program, root + QStringLiteral("/bin/claude"));
             return QByteArray();
         }, true},
        {"a wrapper script that execs claude", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\nexec env ORVA_SHAPE=1 " + quoted + " \"$@\"\n");
             return QByteArray();
         }, true},
        {"a wrapper script that runs claude as its child", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\n" + quoted + " \"$@\"\nexit $?\n");
             return QByteArray();
         }, true},
        {"a package manager's sh shim", [&](const QString& root, const QString&) {
             // As pnpm writes them: the interpreter named for a script, the
             // program itself for a native binary.
             const QByteArray run = claude.real ? quoted : "/bin/bash " + quoted;
             writeFile(root + QStringLiteral("/bin/claude"),
                       "#!/bin/sh\nbasedir=$(dirname \"$(echo \"$0\" | sed -e 's,\\\\,/,g')\")\n"
                       "case `uname` in *CYGWIN*) basedir=`cygpath -w \"$basedir\"`;; esac\n"
                       "exec " + run + " \"$@\"\n");
             return QByteArray();
         }, true},
        {"a node launcher that runs claude as its child, as npx does", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"),
                       "#!/bin/sh\nexec node -e 'const c = require(\"child_process\").spawn(process.argv[1], "
                       "process.argv.slice(2), {stdio: \"inherit\"}); c.on(\"exit\", (code) => process.exit(code ?? 1))' "
                           + quoted + " \"$@\"\n");
             return QByteArray();
         }, true, {}, {}, "node"},
        {"npx running the package", [&](const QString& root, const QString& home) {
             // The real package from npm's cache (its folder refuses to be
             // installed from: it may only be published); the fake from its
             // folder. npm runs its program through a shell of its own.
             const QByteArray what = claude.real ? "@anthropic-ai/claude-code@" + claude.version.toUtf8()
                                                 : '"' + claude.package.toUtf8() + '"';
             const QString cache = claude.real ? qEnvironmentVariable("HOME") : home;
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\nexec npx --yes --prefer-offline --cache \""
                                                                 + cache.toUtf8() + "/.npm\" " + what + " \"$@\"\n");
             return QByteArray();
         }, true, {}, {}, "npx"},
        {"a version manager's shim", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"),
                       "#!/usr/bin/env bash\nexec \"" + root.toUtf8() + "/vm/bin/vm\" exec claude \"$@\"\n");
             writeFile(root + QStringLiteral("/vm/bin/vm"),
                       "#!/bin/bash\nshift\ntool=$1\nshift\nexec \"" + root.toUtf8() + "/vm/installs/$tool/bin/$tool\" \"$@\"\n");
             linkFile(program, root + QStringLiteral("/vm/installs/claude/bin/claude"));
             return QByteArray();
         }, true},
        {"the package's node fallback", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"),
                       "#!/bin/sh\nexec node \"" + claude.package.toUtf8() + "/cli-wrapper.cjs\" \"$@\"\n");
             return QByteArray();
         }, true, {}, {}, "node"},
        {"the local installer's alias", [&](const QString&, const QString& home) {
             writeFile(home + QStringLiteral("/.claude/local/claude"), "#!/bin/bash\nexec " + quoted + " \"$@\"\n");
             return QByteArrayLiteral("alias claude=\"~/.claude/local/claude\"\n");
         }, true},
        {"a function", [&](const QString&, const QString&) { return "claude() { " + quoted + " \"$@\" }\n"; }, true},
        {"an alias that runs claude under a launcher that stays its parent", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/launch"), "#!/usr/bin/perl\nexit(system(@ARGV) >> 8);\n");
             linkFile(program, root + QStringLiteral("/npm/bin/claude"));
             return "alias claude=\"" + root.toUtf8() + "/launch " + root.toUtf8() + "/npm/bin/claude\"\n";
         }, true, {}, {}, "perl"},
        {"the native installer's link, its version replaced by an update as it starts",
         [&](const QString&, const QString& home) {
             const QString versions = home + QStringLiteral("/.local/share/claude/versions");
             QDir().mkpath(versions);
             QFile::remove(versions + QStringLiteral("/1.0.0"));
             if (claude.real) {
                 // The binary as the installer keeps it (a second name of the
                 // same file: it is large).
                 EXPECT_EQ(::link(program.toUtf8().constData(), (versions + QStringLiteral("/1.0.0")).toUtf8().constData()), 0);
             } else {
                 // A script cannot be replaced from outside before it is
                 // looked at: it replaces itself as it starts.
                 QFile fake(program);
                 EXPECT_TRUE(fake.open(QIODevice::ReadOnly));
                 QByteArray body = fake.readAll();
                 body = body.mid(body.indexOf('\n') + 1);
                 writeFile(versions + QStringLiteral("/1.0.0"),
                           "#!/bin/bash\nrunning=$(readlink -f \"$0\")\nnext=${running%/*}/1.0.1\n"
                           "cp \"$running\" \"$next\" && ln -sfn \"$next\" \"$0\" && rm -f \"$running\"\n" + body);
             }
             linkFile(versions + QStringLiteral("/1.0.0"), home + QStringLiteral("/.local/bin/claude"));
             return QByteArrayLiteral("path=(~/.local/bin $path)\n");
         }, true, {}, {}, nullptr, [&](const QString& home) {
             // The update: the next version beside it, the link moved, the
             // version running removed.
             if (!claude.real)
                 return;
             const QString versions = home + QStringLiteral("/.local/share/claude/versions");
             QFile::remove(versions + QStringLiteral("/1.0.1"));
             EXPECT_EQ(::link((versions + QStringLiteral("/1.0.0")).toUtf8().constData(),
                              (versions + QStringLiteral("/1.0.1")).toUtf8().constData()), 0);
             linkFile(versions + QStringLiteral("/1.0.1"), home + QStringLiteral("/.local/bin/claude"));
             QFile::remove(versions + QStringLiteral("/1.0.0"));
         }},
        // Not claude.
        {"a `claude` that is a link to bash, then the person's own bash", [&](const QString& root, const QString&) {
             linkFile(QStringLiteral("/bin/bash"), root + QStringLiteral("/bin/claude"));
             return QByteArray();
         }, false, "bash --norc\r", QStringLiteral("invalid option")},
        {"a script that ends in a plain bash", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\nexec bash --norc -i\n");
             return QByteArray();
         }, false},
        {"a script that ends in a bare node", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\nexec node\n");
             return QByteArray();
         }, false, {}, {}, "node"},
        {"tail -f on claude's script", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/sh\nexec tail -f " + quoted + "\n");
             return QByteArray();
         }, false, "\x03"},
        {"bash -c with claude's file as its $0", [&](const QString& root, const QString&) {
             writeFile(root + QStringLiteral("/bin/claude"), "#!/bin/bash\nexec bash -c 'read -r line' " + quoted + "\n");
             return QByteArray();
         }, false, "\x03"},
        {"no claude at all, then the person starts the real one by hand", [&](const QString&, const QString&) { return QByteArray(); },
         false, quoted + " --dangerously-skip-permissions\r", QStringLiteral("command not found")},
    };

    QTemporaryDir homeDir;
    ASSERT_TRUE(homeDir.isValid());
    const QString sharedHome = homeDir.path();
    writeFile(sharedHome + QStringLiteral("/.claude.json"), "{\"hasCompletedOnboarding\": true}\n", false);

    // ORVA_SHAPES=<words> runs only the shapes whose name holds them.
    const QString only = qEnvironmentVariable("ORVA_SHAPES");
    for (const Shape& shape : shapes) {
        if (!only.isEmpty() && !QString::fromUtf8(shape.name).contains(only))
            continue;
        SCOPED_TRACE(shape.name);
        if (shape.needs && QStandardPaths::findExecutable(QString::fromLatin1(shape.needs)).isEmpty()) {
            std::cout << "skipped (no " << shape.needs << "): " << shape.name << std::endl;
            continue;
        }
        // Beside the build folder, where the real binary can be given a
        // second name.
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/claude-shapes-XXXXXX"));
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        // The real claude keeps one home: it asks its questions once.
        const QString home = claude.real ? sharedHome : root + QStringLiteral("/home");
        QDir().mkpath(root + QStringLiteral("/bin"));
        QDir().mkpath(home);
        const QByteArray rc = shape.install(root, home);
        writeFile(root + QStringLiteral("/zdotdir/.zshrc"), "PROMPT='%% '\n" + rc, false);

        Rig rig(root, home, claude.real);
        const QString text = QStringLiteral("shape check: ") + QString::fromUtf8(shape.name) + QStringLiteral(" 한글");
        rig.gate().startClaudeWhenReady();
        rig.gate().submit(ClaudeInput::withPrompt(text));
        bool updated = false;

        if (shape.claude) {
            const int deadline = claude.real ? 3 * kWaitDeadlineMs : kWaitDeadlineMs;
            ASSERT_TRUE(waitUntil([&] {
                if (shape.whileStarting && !updated && !rig.inFront().empty()) {
                    shape.whileStarting(home);
                    updated = true;
                }
                rig.answerQuestion();
                return rig.messages().contains(text) && rig.read() == 1;
            }, std::chrono::milliseconds(deadline)))
                << "never reached claude; the notice: " << rig.gate().noticeText().toStdString() << "\n"
                << rig.screen().toStdString();
            EXPECT_EQ(rig.messages().count(text), 1);
            if (!claude.real) {
                EXPECT_EQ(rig.messages(), QStringList{text});
            }
            ASSERT_TRUE(rig.gate().claudeProcess());
            EXPECT_EQ(rig.gate().heldCount(), 0);
            continue;
        }

        // Refused: the command's job fails, or comes up as something else;
        // then what the person does.
        if (shape.personAfter.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] {
                return rig.gate().state() == State::notStarted || rig.gate().state() == State::otherProgram
                       || (!rig.inFront().empty() && rig.looks() > 40);
            })) << rig.screen().toStdString();
        } else {
            ASSERT_TRUE(waitUntil([&] { return rig.screen().contains(shape.personAfter); })) << rig.screen().toStdString();
        }
        if (!shape.personThen.isEmpty()) {
            rig.view().send(shape.personThen);
            const int looksThen = rig.looks();
            // The person's program in front (or the job ended) and looked at
            // for two seconds of the gate's looks.
            ASSERT_TRUE(waitUntil([&] {
                return rig.looks() > looksThen + 40
                       && (rig.gate().state() == State::notStarted || rig.gate().state() == State::otherProgram);
            })) << rig.gate().noticeText().toStdString() << "\n" << rig.screen().toStdString();
        }
        EXPECT_EQ(rig.typedForClaude(), 0) << "typed for a program that is not the command's claude";
        EXPECT_FALSE(rig.messages().contains(text));
        EXPECT_FALSE(rig.gate().claudeProcess());
        EXPECT_EQ(rig.gate().heldCount(), 1);
    }
}

TEST(ClaudeShapes, TheTextReachesClaudeHoweverItIsInstalled)
{
    if (!QFileInfo::exists(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh";
    throughEveryShape(fakeClaude());
}

TEST(ClaudeShapes, TheTextReachesTheRealClaudeHoweverItIsInstalled)
{
    const auto claude = realClaude();
    if (!claude)
        GTEST_SKIP() << "the claude CLI is not installed in the build folder (./test.sh installs it with npm)";
    if (!QFileInfo::exists(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh";
    // claude as on a person's desktop: offline, no key, no CI styles.
    for (const char* name : {"CI", "NO_COLOR", "ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "CLAUDE_CODE_OAUTH_TOKEN"})
        qunsetenv(name);
    throughEveryShape(*claude);
}

// The fake claude behind npm's link, with the person at the keyboard.
class ClaudeAtItsBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/bin/zsh")))
            GTEST_SKIP() << "no /bin/zsh";
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        linkFile(fakeClaude().program, root + QStringLiteral("/bin/claude"));
        writeFile(root + QStringLiteral("/zdotdir/.zshrc"), "PROMPT='%% '\n", false);
    }
    // zsh in a terminal, the gate's claude started in it, its box ready.
    std::unique_ptr<Rig> start(const std::vector<std::string>& environment = {})
    {
        auto rig = std::make_unique<Rig>(root, root + QStringLiteral("/home"), false, environment);
        rig->gate().startClaudeWhenReady();
        const bool ready = waitUntil([&] { return rig->gate().claudeProcess() && rig->claudeScreen().isReadyPrompt(); });
        EXPECT_TRUE(ready) << rig->screen().toStdString();
        return rig;
    }
    QTemporaryDir dir;
    QString root;
};

// The person clears their draft with BackSpace held down while an approval
// waits: the approval begins once the keys have rested, and the keys that
// come while it is on its way follow its Return. claude gets it whole.
TEST_F(ClaudeAtItsBox, AHeldBackSpaceNeverCutsTheText)
{
    const auto rig = start();
    rig->view().send(QByteArrayLiteral("draft"));
    ASSERT_TRUE(waitUntil([&] { return rig->claudeScreen().boxText == "draft"; })) << rig->screen().toStdString();
    const QString approval = QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.");
    rig->gate().submit(ClaudeInput::withPrompt(approval, 1));
    // The key repeats every 30 ms: twenty presses, then, once the text is on
    // its way, ten more.
    int pressed = 0;
    QTimer repeat;
    repeat.setInterval(30);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        if (pressed == 20 && rig->typedForClaude() == 0)
            return;
        rig->view().send(QByteArrayLiteral("\x7f"));
        if (++pressed == 30)
            repeat.stop();
    });
    repeat.start();
    ASSERT_TRUE(waitUntil([&] { return pressed == 30 && rig->read() == 1 && rig->claudeScreen().isReadyPrompt(); }))
        << rig->gate().noticeText().toStdString() << "\n" << rig->screen().toStdString();
    EXPECT_EQ(rig->messages(), QStringList{approval});
}

// claude at work on a message: what is pressed meanwhile waits, said so, and
// goes once claude is done; nothing reaches the queue claude keeps of
// messages typed while it works.
TEST_F(ClaudeAtItsBox, NothingReachesClaudesQueueWhileItWorks)
{
    const auto rig = start({"FAKE_CLAUDE_WORK_SECONDS=3"});
    const QString question = QStringLiteral("이 폴더에 무엇이 있나요?");
    rig->gate().submit(ClaudeInput::withPrompt(question));
    ASSERT_TRUE(waitUntil([&] { return rig->messages().contains(question) && rig->claudeScreen().working; }))
        << rig->screen().toStdString();
    const QString approval = QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.");
    rig->gate().submit(ClaudeInput::withPrompt(approval, 1));
    ASSERT_TRUE(waitUntil([&] { return rig->gate().state() == State::working; })) << rig->gate().noticeText().toStdString();
    EXPECT_EQ(rig->gate().noticeText(), QStringLiteral("claude가 작업 중이에요. 작업이 끝나면 이어서 보낼게요."));
    EXPECT_EQ(rig->gate().heldCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return rig->messages().size() == 2; })) << rig->screen().toStdString();
    EXPECT_EQ(rig->messages(), (QStringList{question, approval}));
    QFile log(rig->log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("\nqueued ")) << "typed into claude's queue while it worked";
}

} // namespace
} // namespace orva::test
