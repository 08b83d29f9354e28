// The fake `claude` (tests/fakes/bin/claude) through the scenarios the real
// CLI was recorded in (scenarios/*.script), by the same recorder, at the same
// sizes, with the questions and the home each scenario had, in the mode of
// every version it plays that was recorded: at every marked moment its screen
// must be recognised as that version's was, nothing before its box may read
// as a ready box, and it must end as the real one ended. In the at-work
// scenario the fake works on every message (FAKE_CLAUDE_WORK_SECONDS) as the
// real one retries an API it cannot reach, and its log tells what was queued.
#include "ClaudeMoments.h"
#include "Recording.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orva::test {
namespace {

namespace fs = std::filesystem;

const std::string kApiKey = "sk-ant-api03-abcdefghijklmnopqrstuvwxyz0123456789-ORVATESTKEY";

std::vector<std::string> scenarioNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ORVA_CLAUDE_SCENARIOS_DIR)) {
        if (entry.path().extension() == ".script")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One recording of the fake: a scenario at a size, in a home of its own or
// one that an earlier run answered the questions in, as scripts/record-claude.sh
// records the real one.
struct Recorded {
    std::string version;
    std::string scenario;
    std::string size;
    std::string home;
    std::vector<std::string> variables; // VAR=VALUE beyond the common ones
    bool inShell = false;               // in an interactive zsh, the fake first in PATH
    pid_t pid = -1;

    std::string name() const { return scenario + "-" + size; }
    std::string recordingPath(const fs::path& folder) const
    {
        return (folder / (version + "-" + name() + ".rec")).string();
    }
};

class FakeClaudeScenarios : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orva-fake-scenarios.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A home with its project folder.
    std::string home(const std::string& name)
    {
        const fs::path path = folder_ / name;
        fs::create_directories(path / "proj");
        return path.string();
    }

    void start(Recorded& run)
    {
        const std::string fakes = ORVA_FAKES_BIN_DIR;
        std::vector<std::string> args = {ORVA_PTY_RECORD,
                                         "--timeout",
                                         std::to_string(kWaitDeadlineMs / 1000),
                                         "--size",
                                         run.size,
                                         "--cwd",
                                         run.home + "/proj",
                                         "--script",
                                         std::string(ORVA_CLAUDE_SCENARIOS_DIR) + "/" + run.scenario + ".script",
                                         "--out",
                                         run.recordingPath(folder_),
                                         "--",
                                         "env",
                                         "-i",
                                         "HOME=" + run.home,
                                         "PATH=" + fakes + ":/usr/bin:/bin",
                                         "TERM=xterm-256color",
                                         "LANG=C.UTF-8",
                                         "FAKE_CLAUDE_QUESTIONS=trust apikey bypass",
                                         "FAKE_CLAUDE_VERSION=" + run.version,
                                         // The recorded CLI had no login.
                                         "FAKE_CLAUDE_LOGGED_OUT=1"};
        args.insert(args.end(), run.variables.begin(), run.variables.end());
        if (run.inShell) {
            args.push_back("/bin/zsh");
            args.push_back("-f");
            args.push_back("-i");
        } else {
            args.push_back(fakes + "/claude");
            args.push_back("--dangerously-skip-permissions");
        }
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&run.pid, argv[0], nullptr, nullptr, argv.data(), environ), 0) << argv[0];
    }

    // Runs every one at once and waits for them all; the recorder fails a
    // run whose scenario did not go as scripted (a wait that timed out).
    void runAll(std::vector<Recorded>& runs)
    {
        for (Recorded& run : runs)
            start(run);
        for (Recorded& run : runs) {
            int status = 0;
            ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << run.version << " " << run.name() << " did not go as scripted; see its end in "
                << run.recordingPath(folder_);
        }
    }

    fs::path folder_;
};

// The last modes the recorder saw and the exit, as "raw noecho / exit 1".
std::string ending(const Recording& recording)
{
    std::string modes, exit = "running";
    for (const RecordedEvent& event : recording.events) {
        if (event.kind == RecordedEvent::modes)
            modes = event.data;
        else if (event.kind == RecordedEvent::exit)
            exit = "exit " + event.data;
    }
    return modes + " / " + exit;
}

// The messages the fake's log tells of, in order, as "sent hello / queued
// more / interrupted".
std::string workLogged(const fs::path& log)
{
    std::ifstream in(log);
    std::string line, told;
    auto decoded = [](const std::string& text) {
        static const std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        unsigned bits = 0;
        int count = 0;
        for (const char c : text) {
            const std::size_t value = table.find(c);
            if (value == std::string::npos)
                break;
            bits = (bits << 6) | static_cast<unsigned>(value);
            count += 6;
            if (count >= 8) {
                count -= 8;
                out += static_cast<char>((bits >> count) & 0xFF);
            }
        }
        return out;
    };
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(": ");
        std::string what;
        if (line.starts_with("message "))
            what = "sent " + decoded(line.substr(colon + 2));
        else if (line.starts_with("queued "))
            what = "queued " + decoded(line.substr(colon + 2));
        else if (line.starts_with("interrupted "))
            what = "interrupted";
        if (!what.empty())
            told += (told.empty() ? "" : " / ") + what;
    }
    return told;
}

// The versions the fake plays (FAKE_CLAUDE_VERSION).
const std::vector<std::string> kFakeVersions = {"2.1.197", "2.1.346"};

TEST_F(FakeClaudeScenarios, ShowWhatTheRealOneShowsAtEveryMarkedMoment)
{
    const std::vector<std::string> scenarios = scenarioNames();
    ASSERT_FALSE(scenarios.empty());
    // First the scenarios of new homes, then those of the homes whose
    // questions the first start answered (the API key's only there).
    std::vector<Recorded> first, again;
    for (const std::string& version : claudeVersions()) {
        if (std::find(kFakeVersions.begin(), kFakeVersions.end(), version) == kFakeVersions.end())
            continue;
        const std::vector<std::string> recorded = claudeRecordingNames(version);
        auto wasRecorded = [&](const std::string& name) {
            return std::find(recorded.begin(), recorded.end(), name) != recorded.end();
        };
        for (const std::string& size : claudeRecordedSizes()) {
            const std::string answered = home(version + "-first-" + size);
            for (const std::string& scenario : scenarios) {
                // ctrl-z runs in a shell, below.
                if (scenario == "ctrl-z" || !wasRecorded(scenario + "-" + size))
                    continue;
                if (scenario == "first-start")
                    first.push_back({version, scenario, size, answered, {}});
                else if (scenario == "ready" || scenario == "early-keys" || scenario == "after-error")
                    again.push_back({version, scenario, size, answered, {}});
                else if (scenario == "api-key")
                    again.push_back({version, scenario, size, answered, {"ANTHROPIC_API_KEY=" + kApiKey}});
                else if (scenario == "at-work")
                    first.push_back({version, scenario, size, home(version + "-" + scenario + "-" + size),
                                     {"ANTHROPIC_API_KEY=" + kApiKey, "FAKE_CLAUDE_WORK_SECONDS=60",
                                      "FAKE_CLAUDE_LOG=" + (folder_ / (version + "-at-work-" + size + ".log")).string()}});
                else
                    first.push_back({version, scenario, size, home(version + "-" + scenario + "-" + size), {}});
            }
        }
        if (wasRecorded("ctrl-z-100x30"))
            again.push_back({version, "ctrl-z", "100x30", (folder_ / (version + "-first-100x30")).string(), {}, true});
    }
    ASSERT_FALSE(first.empty());
    runAll(first);
    runAll(again);

    for (const std::vector<Recorded>* runs : {&first, &again}) {
        for (const Recorded& run : *runs) {
            SCOPED_TRACE("the fake as " + run.version + " in " + run.name());
            const Recording recording = readRecording(run.recordingPath(folder_));
            expectMoments(run.version, run.scenario, recording);
            expectNoPrefixBeforeTheBoxReadsAsReady(recording);
            EXPECT_EQ(ending(recording), ending(readClaudeRecording(run.version, run.name())));
            if (run.scenario == "at-work") {
                expectNoPrefixAtWorkReadsAsReady(recording);
                EXPECT_EQ(workLogged(folder_ / (run.version + "-at-work-" + run.size + ".log")),
                          "sent hello there / queued more text / interrupted / sent more text / interrupted / sent /exit");
            }
        }
    }
}

} // namespace
} // namespace orva::test
