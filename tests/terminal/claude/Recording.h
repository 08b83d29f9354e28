#pragma once

// A recording of a program in a pseudo-terminal, as tools/orva-pty-record
// writes it: the program's output, its mode changes, the keys typed, the
// recorder's marks and the program's end, each with its milliseconds.

#include <optional>
#include <string>
#include <vector>

namespace orva::test {

struct RecordedEvent {
    enum Kind { output, modes, key, mark, exit };
    long ms = 0;
    Kind kind = output;
    // The bytes (output, key), the mark's name, the modes ("raw noecho"), the
    // exit code as written.
    std::string data;
};

struct Recording {
    int cols = 80;
    int rows = 24;
    std::vector<RecordedEvent> events;

    // The position of the mark in `events`; none when it is not there.
    std::optional<std::size_t> markAt(const std::string& name) const;
    // Everything the program wrote before event `end` (all of it for npos).
    std::string outputBefore(std::size_t end = std::string::npos) const;
};

// Reads a recording from its file; an unreadable file fails the calling test.
Recording readRecording(const std::string& path);

// The versions of the claude CLI recorded (a folder each under the
// recordings' folder, ORVA_CLAUDE_RECORDINGS when set, else the project's),
// oldest first; ORVA_CLAUDE_VERSIONS, a list of versions apart by blanks or
// commas, keeps only those.
std::vector<std::string> claudeVersions();
// The newest version recorded.
std::string newestClaudeVersion();
// Whether version `a` comes before `b` ("2.1.197" before "2.1.346").
bool claudeVersionBefore(const std::string& a, const std::string& b);
// The folder of the recordings of one version.
std::string claudeRecordingsDir(const std::string& version);
// Reads NAME (e.g. "first-start-100x30") of a version; an unreadable file
// fails the calling test.
Recording readClaudeRecording(const std::string& version, const std::string& name);
// Every recording's name of a version, sorted.
std::vector<std::string> claudeRecordingNames(const std::string& version);

} // namespace orva::test
