// A paste at the prompt of a real zsh and a real bash, through the pseudo
// terminal, encoded as the terminal encodes the person's paste with the
// bracketed-paste mode the shell itself turned on.

#include "terminal/core/Paste.h"
#include "terminal/core/ScreenText.h"
#include "terminal/core/Terminal.h"
#include "terminal/pty/PtyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orva {
namespace {

using namespace ptytest;

using ShellPasteTest = LocalProcessTest;

// A clipboard that holds a control the shell takes as a key, then blanks and
// a command. With the interrupt (ETX) the shell would drop the bracketed
// paste and read the rest as typed keys, running the command; SUB and FS
// are the suspend and quit keys, EOT the end of input. None of them arrives,
// so the command stays text on the line and runs nowhere.
TEST_F(ShellPasteTest, AControlInThePasteRunsNothingAtTheShellPrompt)
{
    const char* const shells[] = {"/bin/zsh", "/bin/bash"};
    const struct {
        const char* name;
        char control;
    } controls[] = {{"ETX", '\x03'}, {"SUB", '\x1a'}, {"EOT", '\x04'}, {"FS", '\x1c'}};
    // Empty start-up files: the shells as installed, with no first-run
    // dialogue.
    std::ofstream(home / ".zshrc", std::ios::trunc);
    std::ofstream(home / ".bashrc", std::ios::trunc);
    const std::filesystem::path target = home / "M";
    for (const char* shell : shells) {
        for (const auto& control : controls) {
            SCOPED_TRACE(std::string(shell) + " " + control.name);
            // The shell's output drawn on a terminal of the size it is told.
            Terminal terminal(80, 24);
            const auto screen = [&] {
                std::string text;
                for (const std::string& row : visibleLines(terminal))
                    text += row + "\n";
                return text;
            };
            Recorder output;
            output.onData = [&](std::span<const std::uint8_t> data) { terminal.feed(data); };
            LocalProcess shellProcess(queue.executor());
            shellProcess.setDelegate(&output);
            shellProcess.startProcess(shell, {"-i"}, environment());
            ASSERT_TRUE(shellProcess.isRunning());

            // At its prompt the line editor asks for bracketed paste.
            ASSERT_TRUE(queue.pumpUntil([&] { return terminal.modes().bracketedPaste; }))
                << "no bracketed paste at the prompt:\n" << screen();
            const std::string clipboard =
                std::string("echo harmless") + control.control + "          touch " + target.string() + "\r";
            shellProcess.sendFromPerson(bytesOf(pasteBytes(clipboard, terminal.modes().bracketedPaste)));
            // A command typed after it: its output shows that the shell has
            // read and done everything before it.
            shellProcess.sendFromPerson(bytesOf("echo marker-$((6*7))\r"));
            const bool done = queue.pumpUntil([&] { return screen().find("marker-42") != std::string::npos; });
            EXPECT_TRUE(done) << screen();
            EXPECT_FALSE(std::filesystem::exists(target)) << screen();
            // The paste arrived as text: echo printed the command.
            if (done) {
                EXPECT_NE(screen().find("harmless touch " + target.string()), std::string::npos) << screen();
            }
            shellProcess.terminate();
            std::filesystem::remove(target);
        }
    }
}

} // namespace
} // namespace orva
