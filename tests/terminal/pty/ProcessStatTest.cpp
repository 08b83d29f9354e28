// One line of /proc/<pid>/stat read as the input guard and processInfo read
// it: a table of lines the kernel writes (names with blanks and parentheses
// of their own among them) and lines that are cut short, then this very
// process's own line.
#include "terminal/ProcessInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <unistd.h>

namespace orva {
namespace {

// A whole line as the kernel writes it: the parent, group and session told
// apart by their numbers, the start time the 22nd field, 30 more after it.
std::string statLine(const std::string& name, char state = 'S')
{
    return "1234 (" + name + ") " + state
           + " 1000 1235 1236 34816 1240 4194304 2000 30000 0 5 3 2 40 20 20 0 1 0 98765 9000000 1000"
             " 18446744073709551615 1 1 0 0 0 0 65536 3686404 1266761467 0 0 0 17 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// `line` cut just before the first place `at` stands in it, plus `keep` of
// its characters.
std::string cutAt(const std::string& line, const std::string& at, std::size_t keep = 0)
{
    return line.substr(0, line.find(at) + keep);
}

struct Expected {
    std::string name;
    char state;
    bool stopped;
    bool zombie;
};

struct Case {
    const char* what;
    std::string line;
    std::optional<Expected> expected;
};

TEST(ProcessStat, ReadsTheFieldsFromAfterTheLastParenthesis)
{
    const std::string full = statLine("bash");
    const Case cases[] = {
        {"a plain name", full, Expected{"bash", 'S', false, false}},
        {"a name with blanks", statLine("Web Content", 'R'), Expected{"Web Content", 'R', false, false}},
        {"a name holding ') ('", statLine("a) (b", 'S'), Expected{"a) (b", 'S', false, false}},
        {"a name ending in ')'", statLine("x) 9 9 9)"), Expected{"x) 9 9 9)", 'S', false, false}},
        {"an empty name", statLine(""), Expected{"", 'S', false, false}},
        {"stopped by a signal", statLine("vim", 'T'), Expected{"vim", 'T', true, false}},
        {"stopped by a tracer", statLine("vim", 't'), Expected{"vim", 't', true, false}},
        {"ended, not collected", statLine("claude", 'Z'), Expected{"claude", 'Z', false, true}},
        {"on its way out", statLine("claude", 'X'), Expected{"claude", 'X', false, true}},
        {"the start time the last field", cutAt(full, " 9000000") + "\n", Expected{"bash", 'S', false, false}},
        {"empty", "", std::nullopt},
        {"a newline alone", "\n", std::nullopt},
        {"cut inside the name", "1234 (ba", std::nullopt},
        {"cut after the name", cutAt(full, " S"), std::nullopt},
        {"cut after the state", cutAt(full, " 1000"), std::nullopt},
        {"cut before the start time", cutAt(full, "98765"), std::nullopt},
        {"cut inside the start time", cutAt(full, "98765", 3), std::nullopt},
        {"cut right after the start time", cutAt(full, " 9000000"), std::nullopt},
        {"no pid", full.substr(full.find('(')), std::nullopt},
        {"no parenthesis", "1234 bash S 1000 1235 1236", std::nullopt},
        {"a word where the parent is", "1234 (bash) S x 1235 1236" + full.substr(full.find(" 34816")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stat = parseProcessStat(c.line);
        ASSERT_EQ(stat.has_value(), c.expected.has_value());
        if (!stat)
            continue;
        EXPECT_EQ(stat->pid, 1234);
        EXPECT_EQ(stat->name, c.expected->name);
        EXPECT_EQ(stat->state, c.expected->state);
        EXPECT_EQ(stat->stopped(), c.expected->stopped);
        EXPECT_EQ(stat->zombie(), c.expected->zombie);
        EXPECT_EQ(stat->parent, 1000);
        EXPECT_EQ(stat->group, 1235);
        EXPECT_EQ(stat->session, 1236);
        EXPECT_EQ(stat->startTime, 98765u);
    }
}

#if defined(__linux__)
// This process's own line, read as the input guard reads a reader's: through
// a descriptor kept open, and again through the same descriptor.
TEST(ProcessStat, ThisProcessThroughADescriptorKeptOpen)
{
    const int fd = openProcessStat(::getpid());
    ASSERT_GE(fd, 0);
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        const auto stat = readProcessStat(fd);
        ASSERT_TRUE(stat.has_value());
        EXPECT_EQ(stat->pid, ::getpid());
        EXPECT_EQ(stat->parent, ::getppid());
        EXPECT_EQ(stat->group, ::getpgrp());
        EXPECT_EQ(stat->session, ::getsid(0));
        EXPECT_EQ(stat->state, 'R');
        EXPECT_GT(stat->startTime, 0u);
        EXPECT_LE(stat->startTime, processClockNow());
    }
    ::close(fd);
    const auto info = processInfo(::getpid());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->parent, ::getppid());
    EXPECT_EQ(info->group, ::getpgrp());
    EXPECT_EQ(info->session, ::getsid(0));
}
#endif

} // namespace
} // namespace orva
