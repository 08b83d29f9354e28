// Which process is the claude CLI: every way people install and start it
// ends in a process that runs a file of claude's own (its npm package, its
// platform package, the native installer's versions), while a shell, a bare
// interpreter, or a program that only names claude's file is not claude.
// The processes are described as processInfo reads them on Linux and macOS
// (the program's path, the arguments, the working folder), over real files.
#include "terminal/ClaudeProgram.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is the process's environment array, declared here because posix_spawn takes it
// explicitly, so each spawned child gets the test's own environment.
extern char** environ;

namespace orva {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Makes a symbolic link at `at` that points to `target`. A relative target such as "../lib/..."
// resolves from the link's own folder, so from npm/bin it reaches npm/lib. create_symlink throws
// if `at` already exists.
void link(const fs::path& target, const fs::path& at)
{
    fs::create_directories(at.parent_path());
    fs::create_symlink(target, at);
}

// The "author" object holds a nested "name" that comes before the top-level one. A reader that
// took the first "name" key it met would get "someone" instead of the package's name.
std::string packageJson(const std::string& name)
{
    return "{\n  \"author\": {\"name\": \"someone\"},\n  \"name\": \"" + name + "\",\n  \"version\": \"2.1.346\"\n}\n";
}

// The files of every install, in a folder of their own.
struct Installs {
    // The root folder's name includes the process id, so test processes that run at the same time
    // each work in their own tree and never remove each other's files.
    fs::path root = fs::temp_directory_path() / ("orva-claude-installs-" + std::to_string(::getpid()));
    fs::path npm = root / "npm/lib/node_modules/@anthropic-ai/claude-code";
    fs::path platform = root / "npm/lib/node_modules/@anthropic-ai/claude-code-linux-x64";
    fs::path npmLink = root / "npm/bin/claude";
    fs::path old = root / "old/lib/node_modules/@anthropic-ai/claude-code";
    fs::path oldLink = root / "old/bin/claude";
    // This is the installer's layout: a versions folder with one file per version, and a link in
    // .local/bin to the current version.
    fs::path versions = root / "home/.local/share/claude/versions";
    fs::path nativeLink = root / "home/.local/bin/claude";
    // No file is ever written at versions/2.1.100, so this link dangles. It stands for a version
    // that an update removed while a process still ran it.
    fs::path goneLink = root / "home/.local/bin/claude-gone";
    fs::path localWrapper = root / "home/.claude/local/claude";
    fs::path other = root / "other";
    fs::path lookalike = root / "lookalike";

    Installs()
    {
        // Clears anything left by an earlier run whose destructor did not run. Without this,
        // create_symlink would throw on the links that already exist.
        fs::remove_all(root);
        write(npm / "package.json", packageJson("@anthropic-ai/claude-code"));
        write(npm / "bin/claude.exe", "\x7f" "ELF");
        write(npm / "cli-wrapper.cjs", "#!/usr/bin/env node\n");
        write(npm / "bin/shim.sh", "#!/bin/sh\nexec \"$0.exe\" \"$@\"\n");
        write(platform / "package.json", packageJson("@anthropic-ai/claude-code-linux-x64"));
        write(platform / "claude", "\x7f" "ELF");
        // The link is relative, like npm's bin links, so it resolves into the package folder only
        // from where it sits.
        link("../lib/node_modules/@anthropic-ai/claude-code/bin/claude.exe", npmLink);
        write(old / "package.json", packageJson("@anthropic-ai/claude-code"));
        write(old / "cli.js", "#!/usr/bin/env node\n");
        link("../lib/node_modules/@anthropic-ai/claude-code/cli.js", oldLink);
        write(versions / "2.1.346", "\x7f" "ELF");
        link(versions / "2.1.346", nativeLink);
        link(versions / "2.1.100", goneLink);
        write(localWrapper, "#!/bin/bash\nexec \"$HOME/.claude/local/node_modules/.bin/claude\" \"$@\"\n");
        // A package that only mentions claude's name, and one named like it.
        write(other / "package.json", "{\"name\": \"tools\", \"dependencies\": {\"name\": \"@anthropic-ai/claude-code\"}}");
        write(other / "cli.js", "#!/usr/bin/env node\n");
        write(lookalike / "package.json", packageJson("@anthropic-ai/claude-code-router"));
        write(lookalike / "cli.js", "#!/usr/bin/env node\n");
    }
    // remove_all deletes symbolic links themselves and does not follow them, so only files under
    // root are removed.
    ~Installs() { fs::remove_all(root); }
};

// Builds a ProcessInfo by hand rather than reading it from a process. isClaudeProgram then judges
// only the given path, arguments and folder. The folder defaults to "/", so a relative script name
// resolves inside an install only when a case passes that folder.
ProcessInfo process(const std::string& executable, std::vector<std::string> arguments, std::string folder = "/")
{
    ProcessInfo info;
    info.pid = 1000;
    info.executable = executable;
    info.arguments = std::move(arguments);
    info.folder = std::move(folder);
    return info;
}

TEST(ClaudeProgram, KnownByWhatItsInstallShows)
{
    // The install tree is built for this test and removed when it ends, so the table's paths exist
    // only while the cases run.
    const Installs at;
    const std::string node = "/usr/bin/node";
    const std::string bash = "/usr/bin/bash";
    const std::string skip = "--dangerously-skip-permissions";
    struct Case {
        const char* name;
        ProcessInfo process;
        bool claude;
    };
    // In the claude cases the running file lies inside a package whose top-level name matches, or
    // inside the versions folder. In the other cases claude's file is only named: as data for
    // another program, as $0 after -c, after -e, or through a wrapper outside the package.
    const std::vector<Case> table = {
        // Claude.
        {"npm's link to the native binary", process((at.npm / "bin/claude.exe").string(), {at.npmLink.string(), skip}), true},
        {"the platform package's binary", process((at.platform / "claude").string(), {"claude", skip}), true},
        {"the native installer's version", process((at.versions / "2.1.346").string(), {"claude", skip}), true},
        {"that version replaced by an update while it runs",
         process((at.versions / "2.1.100").string() + " (deleted)", {"claude", skip}), true},
        {"a script through the installer's link, its version since removed by an update",
         process("/usr/bin/bash", {"/bin/bash", at.goneLink.string(), skip}), true},
        {"an older version's cli.js through npm's link, run by node",
         process(node, {"node", at.oldLink.string(), skip}), true},
        {"node with options before the script", process(node, {"node", "--no-warnings", (at.old / "cli.js").string()}), true},
        {"the script named relative to the folder it runs in", process(node, {"node", "cli.js", skip}, at.old.string()), true},
        {"bun runs it", process("/usr/local/bin/bun", {"bun", (at.old / "cli.js").string()}), true},
        {"the package's node fallback", process(node, {"node", (at.npm / "cli-wrapper.cjs").string(), skip}), true},
        {"a script of the package run by the shell its first line names",
         process("/usr/bin/dash", {"/bin/sh", (at.npm / "bin/shim.sh").string(), skip}), true},
        {"the tests' stand-in, laid out as the package is", process(bash, {"/bin/bash", ORVA_FAKE_CLAUDE, skip}), true},
        // Not claude.
        {"a `claude` that is a link to bash", process(bash, {"claude", skip}), false},
        {"a script that ends in a plain bash", process(bash, {"bash"}), false},
        {"a bare node", process(node, {"node"}), false},
        {"a bare python3", process("/usr/bin/python3.11", {"python3"}), false},
        {"python3 given claude's script", process("/usr/bin/python3.11", {"python3", (at.old / "cli.js").string()}), false},
        {"tail -f on claude's script", process("/usr/bin/tail", {"tail", "-f", (at.old / "cli.js").string()}), false},
        {"tail -f on the native binary", process("/usr/bin/tail", {"tail", "-f", (at.npm / "bin/claude.exe").string()}), false},
        {"bash -c with claude's file as $0", process(bash, {"bash", "-c", "sleep 30", at.npmLink.string()}), false},
        {"node -e naming claude's file", process(node, {"node", "-e", "1", (at.old / "cli.js").string()}), false},
        {"the local installer's wrapper script itself", process(bash, {"bash", at.localWrapper.string(), skip}), false},
        {"a package whose own name is not claude's", process(node, {"node", (at.other / "cli.js").string()}), false},
        {"a package named like claude's", process(node, {"node", (at.lookalike / "cli.js").string()}), false},
        {"nothing readable", process("", {}), false},
    };
    // SCOPED_TRACE adds the case's name to any failure message, because the cases share one
    // EXPECT.
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isClaudeProgram(c.process), c.claude);
    }
}

TEST(ClaudeProgram, ThePackageNameIsTheTopLevelOne)
{
    struct Case {
        const char* json;
        std::optional<std::string> name;
    };
    // The cases show that an escaped quote in the value is unescaped, and that a "name" nested in
    // an object, in an array or inside a string value is not the package name. Truncated or empty
    // input gives nullopt.
    const std::vector<Case> table = {
        {R"({"name": "@anthropic-ai/claude-code"})", "@anthropic-ai/claude-code"},
        {"{\n\t\"version\" : \"1\",\n\t\"name\"\t:\t\"a\\\"b\"\n}", "a\"b"},
        {R"({"author": {"name": "x"}, "files": ["name"], "name": "y"})", "y"},
        {R"({"author": {"name": "x"}})", std::nullopt},
        {R"({"description": "the \"name\": \"z\" of it"})", std::nullopt},
        {R"({"name": )", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(packageName(c.json), c.name);
    }
}

// A running process, as processInfo reads it: the native installer's layout
// with a real binary in it is claude; the same binary elsewhere is not.
TEST(ClaudeProgram, ARunningProcessAsTheSystemShowsIt)
{
    const Installs at;
    const fs::path version = at.versions / "9.9.9";
    fs::copy_file("/bin/sleep", version);
    // The same sleep binary is run twice. From the installer's versions folder it is claude, and
    // from /bin it is not, so the result depends on where the file lives and not on its content.
    for (const auto& [program, claude] : {std::pair{version.string(), true}, std::pair{std::string("/bin/sleep"), false}}) {
        SCOPED_TRACE(program);
        std::vector<std::string> words{program, "30"};
        std::vector<char*> argv{words[0].data(), words[1].data(), nullptr};
        pid_t child = 0;
        // argv[0] is the program path itself, so the child's first argument equals `program` once
        // it has exec'd.
        ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        std::optional<ProcessInfo> info;
        const auto deadline = std::chrono::steady_clock::now() + test::kWaitDeadline;
        // A read taken before the child has replaced its image can show the parent's arguments.
        // The loop therefore polls every 2 ms until the first argument matches `program`, or until
        // the shared wait deadline passes.
        while (std::chrono::steady_clock::now() < deadline) {
            info = processInfo(child);
            if (info && !info->arguments.empty() && info->arguments[0] == program)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->folder.empty());
        EXPECT_EQ(isClaudeProgram(*info), claude) << info->executable;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

} // namespace
} // namespace orva
