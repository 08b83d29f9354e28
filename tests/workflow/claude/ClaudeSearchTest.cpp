// Finding `claude`: the lookup scripts, the shell's answers about it (path,
// alias, function), the four sources in order, and the PATH every child gets.
#include "ClaudeTestSupport.h"

#include "fakes/FakeCalls.h"
#include "workflow/ClaudeSearch.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace orva;
using namespace orva::test;
namespace cs = orva::claude_search;

namespace {

// Sets both the access and modification times of `path` to `when`, following symlinks, and
// resolves a relative path against the current folder. The ASSERT_EQ returns only from this
// helper, so a failed call is recorded but the calling test goes on. nvmVersion uses it to age
// version folders so the search's newest-first order can be steered.
void setModified(const QString& path, const QDateTime& when)
{
    // Entry 0 is the access time and entry 1 the modification time; nanoseconds are zero, so any
    // sub-second part of `when` is dropped.
    const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// The shell path picks the start-up files by whether it contains "zsh". A zsh shell gets .zshrc;
// any other shell gets .bash_profile, then .bashrc. Both end with nvm.sh, guarded by -s so an
// empty file is not sourced, and the command is the last line, so it runs after everything the
// start-up files define.
TEST(ClaudeLookupScript, ZshAndOtherShellsGetTheirStartupFiles)
{
    EXPECT_EQ(cs::lookupScript(QStringLiteral("/usr/local/bin/zsh"), QStringLiteral("/Users/kim"),
                               QStringLiteral("which claude")),
              QStringLiteral("[ -f \"/Users/kim/.zshrc\" ] && source \"/Users/kim/.zshrc\"\n"
                             "[ -s \"/Users/kim/.nvm/nvm.sh\" ] && source \"/Users/kim/.nvm/nvm.sh\"\n"
                             "which claude"));
    EXPECT_EQ(cs::lookupScript(QStringLiteral("/bin/bash"), QStringLiteral("/Users/kim"),
                               QStringLiteral("npm config get prefix")),
              QStringLiteral("[ -f \"/Users/kim/.bash_profile\" ] && source \"/Users/kim/.bash_profile\"\n"
                             "[ -f \"/Users/kim/.bashrc\" ] && source \"/Users/kim/.bashrc\"\n"
                             "[ -s \"/Users/kim/.nvm/nvm.sh\" ] && source \"/Users/kim/.nvm/nvm.sh\"\n"
                             "npm config get prefix"));
    // The substring test is case-sensitive.
    EXPECT_TRUE(cs::lookupScript(QStringLiteral("/opt/ZSH"), QStringLiteral("/h"), QStringLiteral("x"))
                    .contains(QStringLiteral(".bashrc")));
}

// Inside double quotes the shell still treats $, backtick, double quote and backslash specially,
// so each gets a backslash; for example a$b becomes a\$b and is read back as literal text.
TEST(ClaudeLookupScript, HomeFolderIsEscapedInsideTheQuotes)
{
    const QString script = cs::lookupScript(QStringLiteral("/bin/zsh"), QStringLiteral("/h/a$b`c\"d\\e"),
                                            QStringLiteral("which claude"));
    // Only the first line is checked, because every line repeats the same escaped home folder.
    EXPECT_TRUE(script.startsWith(QStringLiteral("[ -f \"/h/a\\$b\\`c\\\"d\\\\e/.zshrc\" ]")));
}

// A home folder whose name holds shell syntax: the probes source the start-up
// file inside it and run nothing else.
TEST(ClaudeLookupScript, HostileHomeFolderRunsNothing)
{
    // Everything lives in the temporary folder, which removes itself when the test ends. Any
    // command the shell ran from the folder name would create its PWNED file in the current
    // folder, which is switched to the empty `work` folder below.
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("cwd"));
    QDir().mkpath(work);
    // The name holds both forms of command substitution, a double quote, a backslash and $HOME, so
    // any gap in the escaping would run a touch or change which folder is named.
    const QString home = root.filePath(QStringLiteral("h $(touch PWNED1) `touch PWNED2` \"q\\ $HOME"));
    ASSERT_TRUE(QDir().mkpath(home));
    // The start-up file touches this path through FAKE_MARK, which shows that the file was found
    // under the odd name and sourced.
    const QString marker = root.filePath(QStringLiteral("sourced"));
    {
        // The test expects this .bashrc to be sourced, so the fake shell takes the non-zsh branch:
        // .bash_profile is tried first and is absent, then .bashrc.
        QFile rc(home + QStringLiteral("/.bashrc"));
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        rc.write("touch \"$FAKE_MARK\"\n");
    }
    ClaudeSearchEnvironment search;
    search.homePath = home;
    search.shellPath = fakeShellPath();
    search.environment = QProcessEnvironment::systemEnvironment();
    search.environment.insert(QStringLiteral("FAKE_MARK"), marker);
    // With no FAKE_SHELL_WHICH answer the fake shell prints nothing, so the lookup yields no file.
    // Only its side effects matter here.
    search.environment.remove(QStringLiteral("FAKE_SHELL_WHICH"));
    const QString previous = QDir::currentPath();
    // The EXPECT on the next line does not return on failure, so the current folder is always
    // restored before the remaining checks.
    QDir::setCurrent(work);
    EXPECT_FALSE(cs::findViaShellWhich(search).has_value());
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the start-up file in the home folder was not sourced";
    // An empty `work` folder means neither touch in the folder name ran.
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/PWNED1")));
}

// What the user's shell answers about `claude`, read into the file it runs:
// the forms zsh and bash print for an alias, a function and a path, and
// answers that name no file.
struct AnswerCase {
    // Also serves as the gtest parameter name, so it must be a valid test name: letters and digits
    // only.
    const char* name;
    // The shell's raw output, blank lines and surrounding spaces included.
    const char* answer;
    const char* expected; // nullptr: no file
};

// Lets gtest name a failing case instead of dumping the raw struct bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClaudeLookupAnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ClaudeLookupAnswerTable, AnswerNamesTheFileClaudeRuns)
{
    const AnswerCase& c = GetParam();
    // The home folder "/home/u" is what ~, $HOME and ${HOME} expand to in every expected value
    // below.
    const auto file = cs::claudeFileFromAnswer(QString::fromUtf8(c.answer), QStringLiteral("/home/u"));
    // The message after EXPECT_FALSE is evaluated only when the check fails, that is when `file`
    // holds a value, so the dereference is reached only then.
    if (c.expected)
        EXPECT_EQ(file.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.expected));
    else
        EXPECT_FALSE(file.has_value()) << file->toStdString();
}

// The cases pin down these rules. The answer must be a single non-blank line after trimming, or a
// complete function definition. The name must be exactly `claude`, and a function body must be one
// simple command. Only the first word counts, and it must be an absolute path once a leading ~,
// $HOME or ${HOME} outside single quotes is expanded. Bash prints an embedded quote as '\'', so
// ''\''/my tools/claude'\''' joins into '/my tools/claude' and yields "/my tools/claude". A
// greeting, a second path or a prefix like "claude is" rejects the whole answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClaudeLookupAnswerTable,
    ::testing::Values(
        // A file on PATH, as `command -v` prints it.
        AnswerCase{"Path", "/usr/local/bin/claude", "/usr/local/bin/claude"},
        AnswerCase{"PathWithSpaces", "/Users/kim/My Tools/claude", "/Users/kim/My Tools/claude"},
        AnswerCase{"PathWithBlankLinesAround", "\n  /usr/local/bin/claude \n", "/usr/local/bin/claude"},
        // Aliases as bash's `alias` prints them.
        AnswerCase{"BashAliasTilde", "alias claude='~/.claude/local/claude'", "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasExpandedWhenDefined", "alias claude='/home/u/.claude/local/claude'",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasHome", "alias claude='$HOME/.claude/local/claude'", "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasBracedHome", "alias claude='${HOME}/.claude/local/claude'", "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasHomeInDoubleQuotes", "alias claude='\"$HOME/.claude/local/claude\" --verbose'",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasFirstWordOfSeveral", "alias claude='~/.claude/local/claude --model opus; echo bye'",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"BashAliasQuotedPathWithSpace", "alias claude=''\\''/my tools/claude'\\'''", "/my tools/claude"},
        AnswerCase{"BashAliasSingleQuotedHomeStaysText", "alias claude=''\\''$HOME/x'\\'''", nullptr},
        AnswerCase{"BashAliasQuotedTildeStaysText", "alias claude='\"~/.claude/local/claude\"'", nullptr},
        AnswerCase{"BashAliasToACommandName", "alias claude='npx @anthropic-ai/claude-code'", nullptr},
        AnswerCase{"BashAliasToAnotherUsersHome", "alias claude='~kim/.claude/local/claude'", nullptr},
        AnswerCase{"BashAliasOtherVariable", "alias claude='$CLAUDE_DIR/claude'", nullptr},
        AnswerCase{"BashAliasLongerVariableName", "alias claude='$HOMEBREW_PREFIX/bin/claude'", nullptr},
        AnswerCase{"BashAliasCommandSubstitution", "alias claude='$(npm root -g)/claude'", nullptr},
        AnswerCase{"BashAliasUnclosedQuote", "alias claude='~/.claude/local/claude", nullptr},
        AnswerCase{"BashAliasOfAnotherName", "alias claudex='/home/u/.claude/local/claude'", nullptr},
        // Aliases as zsh's `alias` and `which` print them.
        AnswerCase{"ZshAliasQuoted", "claude='~/.claude/local/claude'", "/home/u/.claude/local/claude"},
        AnswerCase{"ZshAliasPlain", "claude=/home/u/.claude/local/claude", "/home/u/.claude/local/claude"},
        AnswerCase{"ZshAliasEscapedQuotes", "claude=\\''/my tools/claude'\\'", "/my tools/claude"},
        AnswerCase{"ZshWhichAlias", "claude: aliased to ~/.claude/local/claude", "/home/u/.claude/local/claude"},
        AnswerCase{"ZshWhichAliasAbsolute", "claude: aliased to /home/u/.claude/local/claude",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"ZshWhichAliasToACommandName", "claude: aliased to npx claude", nullptr},
        // Functions as `typeset -f` prints them.
        AnswerCase{"ZshFunction", "claude () {\n\t~/.claude/local/claude \"$@\"\n}", "/home/u/.claude/local/claude"},
        AnswerCase{"ZshFunctionQuotedHome", "claude () {\n\t\"$HOME/.claude/local/claude\" \"$@\"\n}",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"BashFunction", "claude () \n{ \n    ~/.claude/local/claude \"$@\"\n}", "/home/u/.claude/local/claude"},
        AnswerCase{"BashFunctionBracedHome", "claude () \n{ \n    ${HOME}/.claude/local/claude \"$@\";\n}",
                   "/home/u/.claude/local/claude"},
        AnswerCase{"BashFunctionTwoCommands", "claude () \n{ \n    cd /tmp;\n    ~/.claude/local/claude \"$@\"\n}", nullptr},
        AnswerCase{"ZshFunctionTwoCommands", "claude () {\n\tcd /tmp\n\t~/.claude/local/claude \"$@\"\n}", nullptr},
        AnswerCase{"FunctionPipeline", "claude () {\n\t~/.claude/local/claude \"$@\" | tee /tmp/log\n}", nullptr},
        AnswerCase{"FunctionAndList", "claude () {\n\t~/.claude/local/claude \"$@\" && echo done\n}", nullptr},
        AnswerCase{"FunctionRunsACommandName", "claude () {\n\tcommand claude \"$@\"\n}", nullptr},
        AnswerCase{"FunctionWithAssignmentFirst", "claude () {\n\tDEBUG=1 ~/.claude/local/claude \"$@\"\n}", nullptr},
        AnswerCase{"FunctionCommandSubstitution", "claude () {\n\t$(npm root -g)/claude \"$@\"\n}", nullptr},
        AnswerCase{"FunctionOfAnotherName", "claudex () {\n\t~/.claude/local/claude \"$@\"\n}", nullptr},
        AnswerCase{"FunctionWithoutItsEnd", "claude () {\n\t~/.claude/local/claude \"$@\"", nullptr},
        // Nothing, or something else.
        AnswerCase{"Empty", "", nullptr},
        AnswerCase{"ZshNotFound", "claude not found", nullptr},
        AnswerCase{"BashTypeWords", "claude is /usr/local/bin/claude", nullptr},
        AnswerCase{"GreetingThenPath", "Welcome back!\n/usr/local/bin/claude", nullptr},
        AnswerCase{"AliasThenPath", "claude: aliased to npx claude\n/usr/local/bin/claude", nullptr},
        AnswerCase{"TwoPaths", "/usr/local/bin/claude\n/usr/bin/claude", nullptr},
        AnswerCase{"AliasThenGreeting", "alias claude='~/.claude/local/claude'\nWelcome back!", nullptr}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The first word of a command as a path: quotes, escapes and the home folder.
TEST(ClaudeLookupAnswer, CommandWordPath)
{
    // One row: the command text, the home folder used for expansion, and the expected path.
    struct Case {
        const char* command;
        const char* home;
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        {"~", "/home/u", "/home/u"},
        {"~/bin/claude --x", "/home/u", "/home/u/bin/claude"},
        {"a~/claude", "/home/u", nullptr},
        {"/opt/~/claude", "/home/u", "/opt/~/claude"},
        {"\"/a b\"/c\\ d 'e'", "/home/u", "/a b/c d"},
        {"\"/a\\$HOME\\\"x\"", "/home/u", "/a$HOME\"x"},
        {"/a$/b", "/home/u", "/a$/b"},
        {"'$HOME'/b", "/home/u", nullptr},
        {"$HOME", "/Users/kim lee", "/Users/kim lee"},
        {"$HOME/x", "", nullptr},
        {"~/x", "", nullptr},
        {"`which claude`", "/home/u", nullptr},
        {"\"`which claude`\"", "/home/u", nullptr},
        {"/bin/claude\\", "/home/u", nullptr},
        {"   ", "/home/u", nullptr},
        {"claude", "/home/u", nullptr},
        {"./claude", "/home/u", nullptr},
    };
    // A plain loop rather than a parameterized suite; streaming the command into each failure
    // tells which row failed.
    for (const Case& c : cases) {
        const auto path = cs::commandWordPath(QString::fromUtf8(c.command), QString::fromUtf8(c.home));
        if (c.expected)
            EXPECT_EQ(path.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.expected)) << c.command;
        else
            EXPECT_FALSE(path.has_value()) << c.command << " -> " << path->toStdString();
    }
}

// Which source wins. Every case starts from a machine where nothing is found,
// and its setup adds candidates.
struct SearchCase {
    // Used as the gtest parameter name.
    const char* name;
    // Adds executables and fake-shell answers to a machine on which nothing is found yet.
    std::function<void(FakeMachine&)> setup;
    QString expected; // relative to the fake machine's root; empty = nothing found
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClaudeSearchTable : public ::testing::TestWithParam<SearchCase> {};

// The sources are tried in order: the shell's `which`, npm's prefix, the fixed places, then nvm's
// versions. Each case places candidates in several sources and checks that the first source that
// yields a file wins.
TEST_P(ClaudeSearchTable, FirstSourceThatYieldsWins)
{
    FakeMachine machine;
    // The which probe answers nothing unless a case's setup calls which().
    machine.search.environment.remove(QStringLiteral("FAKE_SHELL_WHICH"));
    // The fixed places point into the fake machine, so a claude installed on the real machine
    // cannot answer; fixed1 is tried before fixed2.
    machine.search.fixedPaths = {machine.path(QStringLiteral("fixed1/claude")),
                                 machine.path(QStringLiteral("fixed2/claude"))};
    GetParam().setup(machine);
    // Captures the search's printed log so the not-found messages can be counted.
    StdoutCapture capture;
    const auto found = cs::findClaudeExecutable(machine.search);
    const QString log = capture.text();
    if (GetParam().expected.isEmpty()) {
        EXPECT_FALSE(found.has_value()) << found.value_or(QString()).toStdString();
        // An empty result prints the error line and the install hint exactly once each.
        EXPECT_EQ(log.count(QStringLiteral("[ClaudeProcessService] ERROR: Claude CLI not found\n")), 1);
        EXPECT_EQ(log.count(QStringLiteral(
                      "[ClaudeProcessService] Install Claude Code: npm install -g @anthropic-ai/claude-code\n")),
                  1);
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, machine.path(GetParam().expected));
        // Any success prints no not-found message.
        EXPECT_FALSE(log.contains(QStringLiteral("not found")));
    }
    // The probes never read the application's input.
    for (const FakeCall& call : fakeCallsOfKind(machine.logFile, QStringLiteral("shell")))
        EXPECT_EQ(call.stdinKind, QStringLiteral("null"));
}

namespace {
// Sets the text the fake shell prints for the which lookup: a path or any multi-line text.
void which(FakeMachine& m, const QString& text)
{
    m.search.environment.insert(QStringLiteral("FAKE_SHELL_WHICH"), text);
}
// Sets what the fake shell prints for `npm config get prefix`; the search then looks at
// <prefix>/bin/claude.
void npm(FakeMachine& m, const QString& prefix)
{
    m.search.environment.insert(QStringLiteral("FAKE_SHELL_NPM_PREFIX"), prefix);
}
// Builds one nvm node version folder with a bin folder and, when asked, an executable claude, then
// ages the folder by `ageSeconds`.
void nvmVersion(FakeMachine& m, const QString& version, bool withClaude, int ageSeconds)
{
    const QString folder = m.home + QStringLiteral("/.nvm/versions/node/") + version;
    QDir().mkpath(folder + QStringLiteral("/bin"));
    if (withClaude)
        m.writeExecutable(folder + QStringLiteral("/bin/claude"));
    // Runs last because creating bin and the claude file inside the folder would change its
    // modification time again.
    setModified(folder, QDateTime::currentDateTime().addSecs(-ageSeconds));
}
} // namespace

// Table of which source wins. A case not named for nvm leaves nvm empty, and fixed1 always comes
// before fixed2.
INSTANTIATE_TEST_SUITE_P(
    Sources, ClaudeSearchTable,
    ::testing::Values(
        SearchCase{"WhichWinsOverEverythingElse",
                   [](FakeMachine& m) {
                       // A claude exists in three sources at once; the which answer is taken
                       // first.
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       m.writeExecutable(m.path(QStringLiteral("npm/bin/claude")));
                       m.writeExecutable(m.path(QStringLiteral("fixed1/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       npm(m, m.path(QStringLiteral("npm")));
                   },
                   QStringLiteral("which/claude")},
        SearchCase{"GreetingLineSpoilsBothProbes",
                   [](FakeMachine& m) {
                       // Both shell answers would name existing files, but the greeting spoils
                       // them.
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       m.writeExecutable(m.path(QStringLiteral("npm/bin/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       npm(m, m.path(QStringLiteral("npm")));
                       // The start-up file prints this greeting before each probe's answer, so
                       // both answers become two lines and are rejected; the search falls through
                       // to the fixed places.
                       m.search.environment.insert(QStringLiteral("FAKE_SHELL_GREETING"), QStringLiteral("Welcome!"));
                       m.writeExecutable(m.path(QStringLiteral("fixed1/claude")));
                   },
                   QStringLiteral("fixed1/claude")},
        SearchCase{"MultiLineWhichOutputFallsToNpm",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       m.writeExecutable(m.path(QStringLiteral("npm/bin/claude")));
                       // Only the second line names a file, but a multi-line which answer is
                       // rejected as a whole, so npm is asked next.
                       which(m, QStringLiteral("claude: aliased to npx claude\n") + m.path(QStringLiteral("which/claude")));
                       npm(m, m.path(QStringLiteral("npm")));
                   },
                   QStringLiteral("npm/bin/claude")},
        SearchCase{"WhichExitingWithOneYieldsNothing",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       // A non-zero exit status throws the which answer away even though it names
                       // an executable file; npm has no prefix set, so fixed2 answers.
                       m.search.environment.insert(QStringLiteral("FAKE_SHELL_EXIT"), QStringLiteral("1"));
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("fixed2/claude")},
        SearchCase{"NonExecutableNpmClaudeFallsToFixedPlaces",
                   [](FakeMachine& m) {
                       // The false argument writes the file without the executable bit, so npm's
                       // candidate is skipped.
                       m.writeExecutable(m.path(QStringLiteral("npm/bin/claude")), false);
                       npm(m, m.path(QStringLiteral("npm")));
                       m.writeExecutable(m.path(QStringLiteral("fixed1/claude")));
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("fixed1/claude")},
        SearchCase{"FixedPlacesBeforeNvm",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                       // The nvm copy is brand new, yet the fixed place still comes first.
                       nvmVersion(m, QStringLiteral("v20.0.0"), true, 0);
                   },
                   QStringLiteral("fixed2/claude")},
        SearchCase{"NewestNvmVersionFirst",
                   [](FakeMachine& m) {
                       // Newest is judged by the folder's modification time, not the version
                       // number: v18.0.0, touched 10 seconds ago, beats v22.1.0, touched an hour
                       // ago.
                       nvmVersion(m, QStringLiteral("v22.1.0"), true, 3600);
                       nvmVersion(m, QStringLiteral("v18.0.0"), true, 10);
                   },
                   QStringLiteral("home/.nvm/versions/node/v18.0.0/bin/claude")},
        SearchCase{"NewestNvmVersionWithoutClaudeIsSkipped",
                   [](FakeMachine& m) {
                       nvmVersion(m, QStringLiteral("v22.1.0"), true, 3600);
                       // The newest folder has no claude, so the older one that has one is taken.
                       nvmVersion(m, QStringLiteral("v18.0.0"), false, 10);
                   },
                   QStringLiteral("home/.nvm/versions/node/v22.1.0/bin/claude")},
        SearchCase{"UnsetShellAsksTheTerminalsZsh",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       // With SHELL unset the probes go to the fallback shell, the fake zsh, which
                       // still answers.
                       m.search.shellPath.reset();
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("which/claude")},
        SearchCase{"EmptyShellAsksTheTerminalsZsh",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("npm/bin/claude")));
                       npm(m, m.path(QStringLiteral("npm")));
                       // An empty SHELL counts as unset, so the fallback shell is asked and npm's
                       // prefix answers before the fixed places.
                       m.search.shellPath = QString();
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("npm/bin/claude")},
        SearchCase{"NoShellAtAllSkipsTheProbes",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       m.search.shellPath.reset();
                       // With no SHELL and no fallback shell no probe runs at all, so the which
                       // answer is never read.
                       m.search.fallbackShellPath.clear();
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("fixed2/claude")},
        SearchCase{"UnsetShellWithoutZshGoesOn",
                   [](FakeMachine& m) {
                       m.writeExecutable(m.path(QStringLiteral("which/claude")));
                       which(m, m.path(QStringLiteral("which/claude")));
                       m.search.shellPath.reset();
                       // A fallback shell path naming no file is treated like no fallback shell.
                       m.search.fallbackShellPath = m.path(QStringLiteral("no-such/bin/zsh"));
                       m.writeExecutable(m.path(QStringLiteral("fixed2/claude")));
                   },
                   QStringLiteral("fixed2/claude")},
        SearchCase{"NothingAnywhere", [](FakeMachine&) {}, QString()}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Which shell the three probes ask: SHELL when it names one, else the zsh
// the built-in terminal runs (the fake shell behind a link named zsh, so the
// zsh start-up file shows it was asked), else none.
struct ShellCase {
    // Used as the gtest parameter name.
    const char* name;
    // nullopt leaves SHELL unset; "user" is swapped for a link to the fake shell; any other value
    // is used as it stands.
    std::optional<QString> shell; // SHELL: nullopt unset; "user" the user's (bash-like) shell
    // When false, the fallback shell points at a missing file.
    bool fallbackExists;          // the terminal's zsh is installed
    // The first start-up file the lookup scripts source, which shows which shell branch ran; an
    // empty string means no shell was asked.
    const char* startupFile;      // sourced by the lookups; "" when no shell is asked
};

void PrintTo(const ShellCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClaudeProbeShellTable : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ClaudeProbeShellTable, TheShellAskedIsShellElseTheTerminalsZsh)
{
    const ShellCase& c = GetParam();
    FakeMachine machine;
    // The link is named sh, not zsh, so lookups through it take the bash branch and start with
    // .bash_profile.
    const QString userShell = machine.path(QStringLiteral("user/bin/sh"));
    QDir().mkpath(machine.path(QStringLiteral("user/bin")));
    ASSERT_TRUE(QFile::link(fakeShellPath(), userShell));
    if (!c.shell)
        machine.search.shellPath.reset();
    else
        machine.search.shellPath = *c.shell == QStringLiteral("user") ? userShell : *c.shell;
    if (!c.fallbackExists)
        machine.search.fallbackShellPath = machine.path(QStringLiteral("no-such/bin/zsh"));
    machine.writeExecutable(machine.path(QStringLiteral("which/claude")));
    which(machine, machine.path(QStringLiteral("which/claude")));
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_NPM_PREFIX"), machine.path(QStringLiteral("npm")));

    // A shell was asked exactly when the case names a start-up file.
    const bool asked = *c.startupFile != '\0';
    EXPECT_EQ(cs::findViaShellWhich(machine.search).has_value(), asked);
    // The npm probe still runs through the shell, which makes it the second recorded call, but no
    // claude lies under that prefix.
    EXPECT_EQ(cs::findViaNpmPrefix(machine.search).has_value(), false); // no claude under that prefix
    EXPECT_EQ(cs::loginShellPath(machine.search), asked ? std::optional<QString>(QStringLiteral("/login/bin:/login/sbin"))
                                                        : std::nullopt);
    const QList<FakeCall> calls = fakeCallsOfKind(machine.logFile, QStringLiteral("shell"));
    // When a shell is asked, three calls are recorded: the which lookup, the npm prefix lookup and
    // the login PATH. Otherwise none are.
    ASSERT_EQ(calls.size(), asked ? 3 : 0);
    if (!asked)
        return;
    // The two lookups pass their script as the second of two arguments; its first line must test
    // the start-up file of the shell branch expected.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(calls[i].arguments.size(), 2);
        EXPECT_TRUE(calls[i].arguments[1].startsWith(QStringLiteral("[ -f \"") + machine.home + u'/'
                                                     + QString::fromUtf8(c.startupFile) + u'"'))
            << calls[i].arguments[1].toStdString();
    }
    // The login PATH call runs the shell as a login shell and has it print $PATH.
    EXPECT_EQ(calls[2].arguments, (QStringList{QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")}));
}

// The user's shell is asked even when the fallback zsh is missing; an unset or empty SHELL asks
// zsh only when it exists.
INSTANTIATE_TEST_SUITE_P(
    Shells, ClaudeProbeShellTable,
    ::testing::Values(ShellCase{"ShellIsAskedItself", QStringLiteral("user"), true, ".bash_profile"},
                      ShellCase{"UnsetShellAsksZsh", std::nullopt, true, ".zshrc"},
                      ShellCase{"EmptyShellAsksZsh", QString(), true, ".zshrc"},
                      ShellCase{"UnsetShellWithoutZshAsksNone", std::nullopt, false, ""},
                      ShellCase{"ShellIsAskedEvenWithoutZsh", QStringLiteral("user"), false, ".bash_profile"}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

// The application's own environment: SHELL unset or empty leaves the
// terminal's zsh to be asked.
TEST(ClaudeSearch, PlatformDefaultsFallBackToTheTerminalsZsh)
{
    // Both are saved because qgetenv alone cannot tell an unset SHELL from an empty one, and the
    // test must restore whichever it was.
    const QByteArray saved = qgetenv("SHELL");
    const bool had = qEnvironmentVariableIsSet("SHELL");
    struct Case {
        const char* shell; // nullptr: unset
        const char* asked;
    };
    // Unset and empty SHELL both give /bin/zsh; a set SHELL is asked as it stands.
    for (const Case& c : {Case{nullptr, "/bin/zsh"}, Case{"", "/bin/zsh"}, Case{"/bin/bash", "/bin/bash"}}) {
        SCOPED_TRACE(c.shell ? c.shell : "(unset)");
        if (c.shell)
            qputenv("SHELL", c.shell);
        else
            qunsetenv("SHELL");
        // platformDefaults reads the test process's own environment, which is why SHELL is changed
        // on the process itself.
        EXPECT_EQ(ClaudeSearchEnvironment::platformDefaults().probeShell(), std::optional<QString>(QString::fromUtf8(c.asked)));
    }
    // Restores the process environment so later tests see SHELL as it was.
    if (had)
        qputenv("SHELL", saved);
    else
        qunsetenv("SHELL");
}

// As a desktop launcher or `env -i` starts the application: no SHELL, and
// `claude` only on the application's own PATH. The machine's /bin/zsh (the
// terminal's shell, installed with the application) finds it.
TEST(ClaudeSearch, WithoutShellTheTerminalsZshFindsClaudeOnThePath)
{
    // Runs the machine's real zsh, so the test is skipped where there is none.
    if (!cs::isExecutableFile(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh on this machine";
    FakeMachine machine;
    machine.writeExecutable(machine.path(QStringLiteral("tools/bin/claude")));
    // A default-constructed environment with only HOME and PATH set, as env -i would give; no
    // SHELL and no fake shell are involved.
    ClaudeSearchEnvironment search;
    search.homePath = machine.home;
    search.shellPath.reset();
    search.environment.insert(QStringLiteral("HOME"), machine.home);
    // The claude folder comes first; the system folders let zsh find its usual tools.
    search.environment.insert(QStringLiteral("PATH"), machine.path(QStringLiteral("tools/bin")) + QStringLiteral(":/usr/bin:/bin"));
    StdoutCapture capture;
    const auto found = cs::findClaudeExecutable(search);
    EXPECT_EQ(found.value_or(QString()), machine.path(QStringLiteral("tools/bin/claude")));
    EXPECT_FALSE(capture.text().contains(QStringLiteral("not found")));
    // The child's PATH must carry the found executable's folder followed by a colon.
    EXPECT_TRUE(cs::buildProcessEnvironment(*found, search)
                    .value(QStringLiteral("PATH"))
                    .contains(machine.path(QStringLiteral("tools/bin")) + u':'));
}

// The user's real zsh and bash, with nothing named claude on PATH: an alias
// or a function in the start-up file leads to the file it runs, as the same
// `claude` typed in the terminal would start it.
struct RcCase {
    // Also the gtest parameter name, built from the shell and the row.
    std::string name;
    QString shell;
    QByteArray rcLine; // appended to the shell's start-up file in the home folder
    QString target;    // the executable file written, under the home folder; empty none
    QString expected;  // what the shell probe finds, under the home folder; empty nothing
};

void PrintTo(const RcCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row becomes two cases, one per shell. For example, Zsh with row Function gives the name
// "ZshFunction" and the shell "/bin/zsh", the path made from the lowercased shell name.
std::vector<RcCase> rcCases()
{
    struct Row {
        const char* name;
        const char* rcLine;
        const char* target;
        const char* expected;
    };
    // A function of two commands yields no file. A row with an empty target writes nothing, so an
    // alias to a missing file also yields nothing; in both cases the search goes on to the fixed
    // place.
    const Row rows[] = {
        {"LocalInstallerAlias", "alias claude=\"~/.claude/local/claude\"", ".claude/local/claude", ".claude/local/claude"},
        {"UnquotedAlias", "alias claude=~/.claude/local/claude", ".claude/local/claude", ".claude/local/claude"},
        {"AliasWithHome", "alias claude='$HOME/.claude/local/claude'", ".claude/local/claude", ".claude/local/claude"},
        {"AliasWithBracedHomeAndFlags", "alias claude='${HOME}/.claude/local/claude --verbose'", ".claude/local/claude",
         ".claude/local/claude"},
        {"AliasToAWrapperElsewhere", "alias claude=\"$HOME/tools/claude-wrapper\"", "tools/claude-wrapper",
         "tools/claude-wrapper"},
        {"Function", "claude() { ~/.claude/local/claude \"$@\"; }", ".claude/local/claude", ".claude/local/claude"},
        {"FunctionOfTwoCommands", "claude() { cd ~; ~/.claude/local/claude \"$@\"; }", ".claude/local/claude", ""},
        {"AliasToAMissingFile", "alias claude=\"~/.claude/local/claude\"", "", ""},
    };
    std::vector<RcCase> cases;
    for (const char* shell : {"Zsh", "Bash"}) {
        for (const Row& row : rows) {
            cases.push_back({std::string(shell) + row.name,
                             QStringLiteral("/bin/") + QString::fromLatin1(shell).toLower(), QByteArray(row.rcLine),
                             QString::fromUtf8(row.target), QString::fromUtf8(row.expected)});
        }
    }
    return cases;
}

class ClaudeRcTable : public ::testing::TestWithParam<RcCase> {};

TEST_P(ClaudeRcTable, ShellAliasOrFunctionLeadsToTheFile)
{
    const RcCase& c = GetParam();
    // Uses the real shell, so the test is skipped if it is not installed.
    if (!cs::isExecutableFile(c.shell))
        GTEST_SKIP() << "no " << c.shell.toStdString() << " on this machine";
    FakeMachine machine;
    machine.search.shellPath = c.shell;
    // BASH_ENV names a file bash sources for non-interactive shells, and ZDOTDIR moves where zsh
    // looks for .zshrc. Removing both keeps the shell on the test home's start-up files.
    machine.search.environment.remove(QStringLiteral("BASH_ENV"));
    machine.search.environment.remove(QStringLiteral("ZDOTDIR"));
    // npm, if there is one, looks under a prefix of the test's own.
    machine.search.environment.insert(QStringLiteral("npm_config_prefix"), machine.path(QStringLiteral("npm")));
    // One fixed place in the fake machine, holding an executable, gives a known answer when the
    // shell yields nothing.
    machine.search.fixedPaths = {machine.path(QStringLiteral("fixed/claude"))};
    machine.writeExecutable(machine.path(QStringLiteral("fixed/claude")));
    // Checked before the start-up file is written: a claude already reachable by the real shell
    // would answer instead of the alias or function.
    if (cs::findViaShellWhich(machine.search))
        GTEST_SKIP() << "a claude is on this machine's PATH";

    // zsh reads .zshrc and bash .bashrc.
    QFile rc(machine.home + (c.shell.contains(QStringLiteral("zsh")) ? QStringLiteral("/.zshrc") : QStringLiteral("/.bashrc")));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    // A line before the alias checks that other lines in the file do not disturb the lookup.
    rc.write("export EDITOR=vi\n" + c.rcLine + '\n');
    rc.close();
    if (!c.target.isEmpty())
        machine.writeExecutable(machine.home + u'/' + c.target);

    // Asked on its own so a wrong full search can be told apart from a wrong shell answer.
    const auto viaShell = cs::findViaShellWhich(machine.search);
    StdoutCapture capture;
    const auto found = cs::findClaudeExecutable(machine.search);
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(viaShell.value_or(QStringLiteral("(none)")), machine.home + u'/' + c.expected);
        EXPECT_EQ(found.value_or(QStringLiteral("(none)")), machine.home + u'/' + c.expected);
    } else {
        // Nothing from the shell; the search goes on to the fixed places.
        EXPECT_FALSE(viaShell.has_value()) << viaShell->toStdString();
        // The shell yields nothing, npm's prefix has no claude, so the single fixed place answers.
        EXPECT_EQ(found.value_or(QStringLiteral("(none)")), machine.path(QStringLiteral("fixed/claude")));
    }
    EXPECT_FALSE(capture.text().contains(QStringLiteral("not found")));
}

INSTANTIATE_TEST_SUITE_P(Shells, ClaudeRcTable, ::testing::ValuesIn(rcCases()),
                         [](const ::testing::TestParamInfo<RcCase>& info) { return info.param.name; });

// The local installer's place is looked at with no line in any start-up
// file, after the other three fixed places.
TEST(ClaudeSearch, LocalInstallersPlaceIsTheFourthFixedPlace)
{
    // Uses the real zsh as the probe shell.
    if (!cs::isExecutableFile(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh on this machine";
    // A claude in either of these places would come before the local installer's place, so the
    // test is skipped.
    if (cs::isExecutableFile(QStringLiteral("/opt/homebrew/bin/claude"))
        || cs::isExecutableFile(QStringLiteral("/usr/local/bin/claude")))
        GTEST_SKIP() << "a claude is installed in a machine-wide fixed place";
    FakeMachine machine;
    machine.search.shellPath = QStringLiteral("/bin/zsh");
    machine.search.environment.insert(QStringLiteral("npm_config_prefix"), machine.path(QStringLiteral("npm")));
    // The real default list, built from the fake home folder.
    machine.search.fixedPaths = ClaudeSearchEnvironment::defaultFixedPaths(machine.home);
    const QString local = machine.home + QStringLiteral("/.claude/local/claude");
    // value(3) gives an empty string when the list is shorter, so this fails cleanly instead of
    // indexing out of range.
    EXPECT_EQ(machine.search.fixedPaths.value(3), local);
    machine.writeExecutable(local);
    // Nothing in any start-up file names the local copy, so the shell finds nothing and the fixed
    // places decide.
    EXPECT_FALSE(cs::findViaShellWhich(machine.search).has_value());
    EXPECT_EQ(cs::findClaudeExecutable(machine.search).value_or(QStringLiteral("(none)")), local);
    // The user's own bin folder comes first.
    machine.writeExecutable(machine.home + QStringLiteral("/.local/bin/claude"));
    EXPECT_EQ(cs::findClaudeExecutable(machine.search).value_or(QStringLiteral("(none)")),
              machine.home + QStringLiteral("/.local/bin/claude"));
}

TEST(ClaudeSearch, ProbesDoNotWaitForInput)
{
    // Keeps the process's standard input open with nothing to read, so anything reading it would
    // block.
    StdinPipe input; // the application's own input would never end
    FakeMachine machine;
    machine.writeExecutable(machine.path(QStringLiteral("which/claude")));
    which(machine, machine.path(QStringLiteral("which/claude")));
    // Makes the fake shell try to read its standard input, with a 60-second time limit.
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_READ_STDIN"), QStringLiteral("1"));
    // A probe reading the application's input would wait out the fake's minute.
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_READ_TIMEOUT"), QStringLiteral("60"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(cs::findViaShellWhich(machine.search).value_or(QString()), machine.path(QStringLiteral("which/claude")));
    // Finishing within the deadline shows the probe got no open input; the recorded stdin kind
    // confirms it below.
    EXPECT_LT(timer.elapsed(), kWaitDeadlineMs);
    EXPECT_EQ(cs::loginShellPath(machine.search).value_or(QString()), QStringLiteral("/login/bin:/login/sbin"));
    const QList<FakeCall> probes = fakeCallsOfKind(machine.logFile, QStringLiteral("shell"));
    // Two calls: the which lookup answers, so npm is not asked, and the login PATH call makes the
    // second.
    ASSERT_EQ(probes.size(), 2);
    for (const FakeCall& probe : probes)
        EXPECT_EQ(probe.stdinKind, QStringLiteral("null"));
}

TEST(ClaudeSearch, ProbeOutputLargerThanAPipeIsCollected)
{
    FakeMachine machine;
    // 100000 characters fill a pipe's buffer, so the output must be drained while the shell runs;
    // a caller that waited for exit before reading would stall with the shell blocked on a full
    // pipe.
    const QString big(100000, u'x'); // more than a pipe holds, less than one environment entry may
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_LOGIN_PATH"), big);
    // The whole login PATH comes back, none of it cut off.
    EXPECT_EQ(cs::loginShellPath(machine.search).value_or(QString()).size(), big.size());
}

// The PATH of every child: the executable's folder, the login PATH, the
// application's PATH.
struct PathCase {
    // Used as the gtest parameter name.
    const char* name;
    // The text is printed as it stands, padding and newline included.
    std::optional<QString> loginPath; // nullopt: the login shell prints nothing
    std::optional<QString> appPath;   // nullopt: the application has no PATH
    // "fake" leaves the fake machine's shell in place.
    std::optional<QString> shell;     // SHELL: nullopt unset, "" empty, "fake" the fake shell
    bool haveFallback;                // the terminal's zsh is there to ask
    // The child's PATH must equal the executable's folder, a colon, then this.
    QString expectedTail;             // after "<folder>:"
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClaudeEnvironmentTable : public ::testing::TestWithParam<PathCase> {};

// The PATH is built from the executable's folder, then the login shell's PATH, then the
// application's own PATH, with empty parts skipped.
TEST_P(ClaudeEnvironmentTable, PathIsFolderLoginAndApplication)
{
    FakeMachine machine;
    const PathCase& c = GetParam();
    if (c.loginPath)
        machine.search.environment.insert(QStringLiteral("FAKE_SHELL_LOGIN_PATH"), *c.loginPath);
    else
        machine.search.environment.remove(QStringLiteral("FAKE_SHELL_LOGIN_PATH"));
    if (c.appPath)
        machine.search.environment.insert(QStringLiteral("PATH"), *c.appPath);
    else
        machine.search.environment.remove(QStringLiteral("PATH"));
    // A shell value of "fake" matches neither branch, so the default shell stays.
    if (!c.shell)
        machine.search.shellPath.reset();
    else if (c.shell->isEmpty())
        machine.search.shellPath = QString();
    if (!c.haveFallback)
        machine.search.fallbackShellPath.clear();
    // A variable unrelated to PATH must reach the child unchanged.
    machine.search.environment.insert(QStringLiteral("ORVA_KEEP"), QStringLiteral("kept"));
    const QProcessEnvironment env = cs::buildProcessEnvironment(QStringLiteral("/opt/tools/bin/claude"), machine.search);
    EXPECT_EQ(env.value(QStringLiteral("PATH")), QStringLiteral("/opt/tools/bin:") + c.expectedTail);
    EXPECT_EQ(env.value(QStringLiteral("ORVA_KEEP")), QStringLiteral("kept"));
    // Any login PATH call uses the -l -c "echo $PATH" form, with standard input closed.
    for (const FakeCall& call : fakeCallsOfKind(machine.logFile, QStringLiteral("shell"))) {
        EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")}));
        EXPECT_EQ(call.stdinKind, QStringLiteral("null"));
    }
}

// Traces: the padded login output "  /login/bin:/login/sbin\n" is trimmed before joining. Without
// an application PATH, /usr/bin:/bin:/usr/sbin:/sbin stands in for it. With no shell to ask, only
// the application PATH follows the folder. Entries that repeat are kept, with no deduplication.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClaudeEnvironmentTable,
    ::testing::Values(
        PathCase{"AllThree", QStringLiteral("  /login/bin:/login/sbin\n"), QStringLiteral("/usr/bin:/bin"),
                 QStringLiteral("fake"), true, QStringLiteral("/login/bin:/login/sbin:/usr/bin:/bin")},
        PathCase{"LoginShellPrintsNothing", std::nullopt, QStringLiteral("/usr/bin:/bin"), QStringLiteral("fake"), true,
                 QStringLiteral("/usr/bin:/bin")},
        PathCase{"NoApplicationPath", QStringLiteral("/login/bin"), std::nullopt, QStringLiteral("fake"), true,
                 QStringLiteral("/login/bin:/usr/bin:/bin:/usr/sbin:/sbin")},
        PathCase{"UnsetShellTheTerminalsZshGivesTheLoginPath", QStringLiteral("/login/bin"), QStringLiteral("/usr/bin"),
                 std::nullopt, true, QStringLiteral("/login/bin:/usr/bin")},
        PathCase{"EmptyShellTheTerminalsZshGivesTheLoginPath", QStringLiteral("/login/bin"), QStringLiteral("/usr/bin"),
                 QString(), true, QStringLiteral("/login/bin:/usr/bin")},
        PathCase{"NoShellToAsk", QStringLiteral("/login/bin"), QStringLiteral("/usr/bin"), std::nullopt, false,
                 QStringLiteral("/usr/bin")},
        PathCase{"DuplicatesAreKept", QStringLiteral("/opt/tools/bin"), QStringLiteral("/opt/tools/bin"),
                 QStringLiteral("fake"), true, QStringLiteral("/opt/tools/bin:/opt/tools/bin")}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The real file lies under real/lib, and a link named claude points to it.
TEST(ClaudeSearch, SymlinkedClaudeKeepsTheLinkFolder)
{
    FakeMachine machine;
    machine.writeExecutable(machine.path(QStringLiteral("real/lib/claude-code/cli")));
    QDir().mkpath(machine.path(QStringLiteral("links")));
    ASSERT_TRUE(QFile::link(machine.path(QStringLiteral("real/lib/claude-code/cli")),
                            machine.path(QStringLiteral("links/claude"))));
    // The which probe answers with the link's path.
    which(machine, machine.path(QStringLiteral("links/claude")));
    const auto found = cs::findClaudeExecutable(machine.search);
    ASSERT_TRUE(found.has_value());
    // The found path is the link itself, not the file it resolves to.
    EXPECT_EQ(*found, machine.path(QStringLiteral("links/claude")));
    // The child's PATH starts with the link's folder, not the real file's folder.
    EXPECT_TRUE(cs::buildProcessEnvironment(*found, machine.search)
                    .value(QStringLiteral("PATH"))
                    .startsWith(machine.path(QStringLiteral("links")) + u':'));
}
