#pragma once

// Whether a process is the `claude` CLI, known by what its install shows, not
// by one path: people start claude through npm's link, the native
// installer's link, wrapper scripts, shims, `npx`, version managers and
// launchers, and every one of those ends in a process that runs a file of
// claude's own. A file is claude's own when it lies in claude's npm package
// (the nearest package.json above it names "@anthropic-ai/claude-code", or
// one of its platform packages "@anthropic-ai/claude-code-<platform>"), or
// in the native installer's folder of versions (".../claude/versions/<v>").
//
// A process is claude when:
// - the program it runs is such a file (the native binary, also once an
//   update has replaced it while it runs), or
// - it is the interpreter of such a file: its first argument that is not an
//   option names a script of claude's package (cli.js, the package's node
//   fallback), and the process runs the interpreter that script names on its
//   "#!" line, or a JavaScript runtime (node, bun, deno).
//
// So a shell or an interpreter that runs no script of claude's (a `claude`
// that is a link to bash, a script that ends in a plain bash, python3 or
// node), and a program that merely names claude's file among its arguments
// (`tail -f cli.js`, `bash -c '…' cli.js`), are not claude.
//
// Plain C++ over POSIX; works from what processInfo reads on Linux and on
// macOS (the executable's path, the arguments, the working folder).

#include "terminal/ProcessInfo.h"

#include <optional>
#include <string>

namespace orva {

// Whether the file at `path` is one of claude's own (links followed; a path
// that no longer exists is judged by where it lay).
bool isClaudeFile(const std::string& path);

// The script `process` runs when it is an interpreter: its first argument
// after the program's name that is not an option, made absolute against the
// process's folder; none when there is no such argument.
std::optional<std::string> scriptArgument(const ProcessInfo& process);

// Whether `process` is the claude CLI (see above).
bool isClaudeProgram(const ProcessInfo& process);

// The "name" of a package.json's top-level object, none when it has none.
// Exposed for tests.
std::optional<std::string> packageName(const std::string& packageJson);

} // namespace orva
