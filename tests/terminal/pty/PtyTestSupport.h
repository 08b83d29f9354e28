#pragma once

// What the pseudo-terminal tests share: a job queue that stands in for the
// main thread, a delegate that records what it is told, and the fixture that
// starts children with a temporary HOME.

#include "terminal/LocalProcess.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace orva::ptytest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Stands in for the main thread's run loop: jobs queue up from any thread and
// run on the test's thread while it waits for a condition.
class MainQueue {
public:
    void post(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_condition.notify_all();
    }

    // Runs jobs until the condition holds or the deadline passes.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = test::kWaitDeadline)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            runReady();
            if (condition())
                return true;
            if (Clock::now() >= deadline)
                return condition();
            // Conditions on the outside world (processes) are looked at again
            // every few milliseconds; jobs wake the wait at once.
            std::unique_lock lock(m_mutex);
            m_condition.wait_until(lock, std::min(deadline, Clock::now() + 5ms), [this] { return !m_jobs.empty(); });
        }
    }

    void runReady()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(m_mutex);
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            mainThreadId = std::this_thread::get_id();
            job();
        }
    }

    LocalProcess::MainExecutor executor()
    {
        return [this](std::function<void()> job) { post(std::move(job)); };
    }

    std::thread::id mainThreadId;

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_jobs;
};

struct Recorder : LocalProcessDelegate {
    std::string output;
    std::vector<std::int32_t> terminations;
    // Output length when each termination arrived.
    std::vector<std::size_t> outputAtTermination;
    std::size_t largestDelivery = 0;
    WindowSize size{24, 80, 0, 0};
    std::function<void(std::span<const std::uint8_t>)> onData;
    std::thread::id callbackThread;

    void processTerminated(std::optional<std::int32_t> exitCode) override
    {
        callbackThread = std::this_thread::get_id();
        terminations.push_back(exitCode.value_or(-999));
        outputAtTermination.push_back(output.size());
    }
    void dataReceived(std::span<const std::uint8_t> data) override
    {
        callbackThread = std::this_thread::get_id();
        largestDelivery = std::max(largestDelivery, data.size());
        if (onData)
            onData(data);
        else
            output.append(reinterpret_cast<const char*>(data.data()), data.size());
    }
    WindowSize getWindowSize() override { return size; }
};

inline bool processAlive(pid_t pid)
{
    const auto info = processInfo(pid);
    return info && !info->zombie;
}

// A live child of `parent` running `command`, or -1. Processes that end
// while the list is read are passed over.
inline pid_t findChild(pid_t parent, const std::string& command)
{
    for (const ProcessInfo& info : processesOfSession(::getsid(parent))) {
        if (info.parent == parent && info.name == command && !info.zombie)
            return info.pid;
    }
    return -1;
}

inline std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

class LocalProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orva-pty-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        // Start-up files of our own, so no new-user dialogue or user setup runs.
        std::ofstream(home / ".zshrc") << "PS1='%% '\n";
        std::ofstream(home / ".zshenv") << "";
        process = std::make_unique<LocalProcess>(queue.executor());
        process->setDelegate(&recorder);
    }

    void TearDown() override
    {
        process.reset();
        std::filesystem::remove_all(home);
    }

    std::vector<std::string> environment() const { return {"HOME=" + home.string()}; }

    void start(const std::string& executable, const std::vector<std::string>& args)
    {
        process->startProcess(executable, args, environment());
        ASSERT_TRUE(process->isRunning());
    }

    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = test::kWaitDeadline)
    {
        return queue.pumpUntil([&] { return recorder.output.find(text) != std::string::npos; }, timeout);
    }

    bool waitForEnd(std::chrono::milliseconds timeout = test::kWaitDeadline)
    {
        return queue.pumpUntil([&] { return !recorder.terminations.empty(); }, timeout);
    }

    MainQueue queue;
    Recorder recorder;
    std::unique_ptr<LocalProcess> process;
    std::filesystem::path home;
};

} // namespace orva::ptytest
