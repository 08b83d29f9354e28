#include "terminal/ClaudeProgram.h"

#include "terminal/SystemCalls.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace orva {

namespace {

constexpr std::string_view kPackage = "@anthropic-ai/claude-code";
// How many folders above a file its package.json may be (bin/claude.exe,
// and deeper files of the package's own).
constexpr int kPackageDepth = 4;

// Reads at most `limit` bytes of a file; none when it cannot be opened.
std::optional<std::string> readHead(const std::string& path, std::size_t limit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    std::array<char, 4096> buffer{};
    while (content.size() < limit) {
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), limit - content.size()));
        if (n > 0) {
            content.append(buffer.data(), static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    closeFd(fd);
    return content;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its links followed. A program replaced while it runs is
// named with " (deleted)" after its path: then its folder's links are
// followed and its name kept.
std::string resolved(std::string path)
{
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer))
        return buffer;
    // A link whose file is gone (an update replaced the version it named):
    // followed by hand to where that file lay.
    for (int hops = 0; hops < 16; ++hops) {
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0)
            break;
        const std::string target(buffer, static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : parentOf(path) + "/" + target;
    }
    const std::string folder = parentOf(path);
    if (!folder.empty() && ::realpath(folder.c_str(), buffer))
        return std::string(buffer) + (std::string_view(buffer) == "/" ? "" : "/") + baseName(path);
    return path;
}

bool isPackageName(const std::string& name)
{
    if (name == kPackage)
        return true;
    // The platform packages the main one installs its native binary from
    // ("@anthropic-ai/claude-code-linux-x64", "…-darwin-arm64", …).
    if (!name.starts_with(kPackage) || name.size() <= kPackage.size() + 1 || name[kPackage.size()] != '-')
        return false;
    const std::string_view platform = std::string_view(name).substr(kPackage.size() + 1);
    return platform.starts_with("linux-") || platform.starts_with("darwin-") || platform.starts_with("win32-");
}

// The native installer keeps each version as a file in .../claude/versions/.
bool inVersionsFolder(const std::string& path)
{
    const std::string folder = parentOf(path);
    return baseName(folder) == "versions" && baseName(parentOf(folder)) == "claude";
}

bool inClaudePackage(const std::string& path)
{
    std::string folder = parentOf(path);
    for (int depth = 0; depth < kPackageDepth && !folder.empty(); ++depth) {
        if (const auto json = readHead(folder + "/package.json", 256 * 1024)) {
            // The nearest package.json is the package the file belongs to.
            const auto name = packageName(*json);
            return name && isPackageName(*name);
        }
        if (folder == "/")
            break;
        folder = parentOf(folder);
    }
    return false;
}

// The words of a script's "#!" line; empty when it has none.
std::vector<std::string> shebangWords(const std::string& script)
{
    const auto head = readHead(script, 256);
    if (!head || !head->starts_with("#!"))
        return {};
    const std::string line = head->substr(2, head->find('\n') == std::string::npos ? std::string::npos : head->find('\n') - 2);
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The interpreter a script's "#!" line names, by its file name ("node" for
// "#!/usr/bin/env node", "bash" for "#!/bin/bash"); empty when none.
std::string shebangInterpreter(const std::string& script)
{
    const auto words = shebangWords(script);
    if (words.empty())
        return {};
    if (baseName(words[0]) != "env")
        return baseName(words[0]);
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!words[i].starts_with('-') && words[i].find('=') == std::string::npos)
            return baseName(words[i]);
    }
    return {};
}

bool isJavaScriptRuntime(const std::string& name)
{
    return name == "node" || name == "nodejs" || name == "bun" || name == "deno";
}

bool isShell(const std::string& name)
{
    return name == "sh" || name == "bash" || name == "dash" || name == "zsh" || name == "ksh";
}

} // namespace

std::optional<std::string> packageName(const std::string& json)
{
    // A scan of the top-level object's keys: strings skipped whole, nested
    // objects and arrays counted, so a "name" inside "author" is not taken.
    int depth = 0;
    std::size_t at = 0;
    const auto readString = [&json](std::size_t& i) -> std::optional<std::string> {
        std::string text;
        ++i; // the opening quote
        while (i < json.size() && json[i] != '"') {
            if (json[i] == '\\' && i + 1 < json.size()) {
                text.push_back(json[i + 1]);
                i += 2;
                continue;
            }
            text.push_back(json[i++]);
        }
        if (i >= json.size())
            return std::nullopt;
        ++i; // the closing quote
        return text;
    };
    const auto skipBlanks = [&json](std::size_t& i) {
        while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
            ++i;
    };
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            const bool key = depth == 1;
            auto text = readString(at);
            if (!text)
                return std::nullopt;
            if (!key || *text != "name")
                continue;
            skipBlanks(at);
            if (at >= json.size() || json[at] != ':')
                continue;
            ++at;
            skipBlanks(at);
            if (at < json.size() && json[at] == '"')
                return readString(at);
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        ++at;
    }
    return std::nullopt;
}

bool isClaudeFile(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string file = resolved(path);
    return inVersionsFolder(file) || inClaudePackage(file);
}

std::optional<std::string> scriptArgument(const ProcessInfo& process)
{
    const bool javaScript = isJavaScriptRuntime(baseName(resolved(process.executable)));
    for (std::size_t i = 1; i < process.arguments.size(); ++i) {
        const std::string& argument = process.arguments[i];
        // A command given as text (sh -c, node -e): no script file is run.
        if (argument == "-c")
            return std::nullopt;
        if (javaScript && (argument == "-e" || argument == "--eval" || argument == "-p" || argument == "--print"))
            return std::nullopt;
        if (argument.empty() || argument.starts_with('-'))
            continue;
        if (argument.starts_with('/'))
            return argument;
        if (process.folder.empty())
            return std::nullopt;
        return process.folder + (process.folder.ends_with('/') ? "" : "/") + argument;
    }
    return std::nullopt;
}

bool isClaudeProgram(const ProcessInfo& process)
{
    if (isClaudeFile(process.executable))
        return true;
    const auto script = scriptArgument(process);
    if (!script || !isClaudeFile(*script))
        return false;
    const std::string runtime = baseName(resolved(process.executable));
    if (runtime.empty())
        return false;
    if (isJavaScriptRuntime(runtime))
        return true;
    const std::string file = resolved(*script);
    // A script an update removed while it runs can no longer say its
    // interpreter: a shell running it is taken at its word.
    if (::access(file.c_str(), F_OK) != 0)
        return isShell(runtime);
    const std::string interpreter = shebangInterpreter(file);
    return !interpreter.empty()
           && (interpreter == runtime || interpreter == baseName(process.executable)
               || baseName(resolved("/usr/bin/" + interpreter)) == runtime || baseName(resolved("/bin/" + interpreter)) == runtime);
}

} // namespace orva
