/*
 * Reads the line-based recording files into a Recording and finds them on disk by claude CLI
 * version. Each line that is not blank or a '#' comment holds a millisecond count, an event word
 * and the rest of the line. "out" and "key" payloads are base64 decoded, other payloads are kept
 * as text, and "start" sets the screen size instead of adding an event. The root folder comes from
 * ORVA_CLAUDE_RECORDINGS when it is set and not empty, else the compiled-in
 * ORVA_CLAUDE_RECORDINGS_DIR. Version folders under it are filtered by ORVA_CLAUDE_VERSIONS and
 * sorted numerically. An unreadable file or an unknown event is reported as a non-fatal gtest
 * failure, and reading goes on.
 */
#include "Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orva::test {

namespace {

// Decodes base64 by shifting six bits per symbol into `buffer` and emitting a byte each time eight
// or more bits are pending. Any character outside the alphabet, '=' padding and line breaks
// included, is skipped, so padding needs no case of its own and leftover bits under eight are
// dropped. For example, "TWE" gives T=19 and W=22; after W the buffer is 1238 with 12 bits
// pending, so 4 bits stay and the byte 1238>>4 = 77 ('M') is written.
std::string fromBase64(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0)
            continue;
        // Older bits shifted off the top of the unsigned buffer are harmless: after each emission
        // fewer than eight bits are pending, so only the low 14 bits are ever read.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace

// A linear scan that returns the first mark with this name, so a later duplicate is never found.
// The index is into `events`, ready to pass to outputBefore.
std::optional<std::size_t> Recording::markAt(const std::string& name) const
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == RecordedEvent::mark && events[i].data == name)
            return i;
    }
    return std::nullopt;
}

// Concatenates the payloads of output events strictly before `end`, skipping keys, modes and
// marks. The default npos is larger than any index, so it takes every output.
std::string Recording::outputBefore(std::size_t end) const
{
    std::string bytes;
    for (std::size_t i = 0; i < events.size() && i < end; ++i) {
        if (events[i].kind == RecordedEvent::output)
            bytes += events[i].data;
    }
    return bytes;
}

namespace {

std::string recordingsRoot()
{
    // An empty variable counts as unset, so the compiled-in folder is used.
    const char* given = std::getenv("ORVA_CLAUDE_RECORDINGS");
    return given && *given ? given : ORVA_CLAUDE_RECORDINGS_DIR;
}

// Splits on dots and converts each part with strtol, so a non-numeric part becomes 0 ("2.1.x"
// gives {2, 1, 0}).
std::vector<long> versionNumbers(const std::string& version)
{
    std::vector<long> numbers;
    std::istringstream in(version);
    std::string part;
    while (std::getline(in, part, '.'))
        numbers.push_back(std::strtol(part.c_str(), nullptr, 10));
    return numbers;
}

} // namespace

bool claudeVersionBefore(const std::string& a, const std::string& b)
{
    // Compares the number vectors lexicographically: {2,1,197} < {2,1,346}. A shorter prefix comes
    // first, so "2.1" sorts before "2.1.0". A plain string sort would put "2.1.1000" before
    // "2.1.346".
    return versionNumbers(a) < versionNumbers(b);
}

std::vector<std::string> claudeVersions()
{
    std::string wanted;
    if (const char* given = std::getenv("ORVA_CLAUDE_VERSIONS"))
        wanted = given;
    // Turns commas into blanks so that stream extraction splits on either separator. When the
    // variable is unset, `only` stays empty and every folder is kept.
    std::replace(wanted.begin(), wanted.end(), ',', ' ');
    std::vector<std::string> only;
    std::istringstream in(wanted);
    for (std::string version; in >> version;)
        only.push_back(version);

    std::vector<std::string> versions;
    // Iteration order is unspecified, hence the sort below. A missing root makes
    // directory_iterator throw std::filesystem::filesystem_error.
    for (const auto& entry : std::filesystem::directory_iterator(recordingsRoot())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && (only.empty() || std::find(only.begin(), only.end(), name) != only.end()))
            versions.push_back(name);
    }
    std::sort(versions.begin(), versions.end(), claudeVersionBefore);
    return versions;
}

std::string newestClaudeVersion()
{
    const std::vector<std::string> versions = claudeVersions();
    // An empty string when no version folder exists.
    return versions.empty() ? std::string() : versions.back();
}

std::string claudeRecordingsDir(const std::string& version)
{
    return recordingsRoot() + "/" + version;
}

Recording readClaudeRecording(const std::string& version, const std::string& name)
{
    return readRecording(claudeRecordingsDir(version) + "/" + name + ".rec");
}

Recording readRecording(const std::string& path)
{
    Recording recording;
    std::ifstream file(path);
    // A failed open is only recorded as a failure. The loop then reads nothing and the caller gets
    // an empty 80x24 recording.
    EXPECT_TRUE(file.good()) << "no recording " << path;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        long ms = 0;
        std::string what;
        in >> ms >> what;
        std::string rest;
        std::getline(in, rest);
        // getline keeps the blank after the event word; only that one blank is removed, so
        // payloads that start with more blanks keep the rest of them.
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        RecordedEvent event;
        event.ms = ms;
        // A "start" line carries "cols rows" and only sets the recording's size; its timestamp is
        // discarded and no event is added.
        if (what == "start") {
            std::istringstream size(rest);
            size >> recording.cols >> recording.rows;
            continue;
        }
        if (what == "out") {
            event.kind = RecordedEvent::output;
            event.data = fromBase64(rest);
        } else if (what == "key") {
            event.kind = RecordedEvent::key;
            event.data = fromBase64(rest);
        } else if (what == "modes") {
            event.kind = RecordedEvent::modes;
            event.data = rest;
        } else if (what == "mark") {
            event.kind = RecordedEvent::mark;
            event.data = rest;
        } else if (what == "exit") {
            event.kind = RecordedEvent::exit;
            event.data = rest;
        } else {
            // The line is skipped and reading continues, so one bad line does not hide the events
            // after it.
            ADD_FAILURE() << path << ": unknown event " << line;
            continue;
        }
        recording.events.push_back(event);
    }
    return recording;
}

std::vector<std::string> claudeRecordingNames(const std::string& version)
{
    std::vector<std::string> names;
    // Only files ending in ".rec" count, and their names are returned without the extension. The
    // sort fixes the otherwise unspecified directory order.
    for (const auto& entry : std::filesystem::directory_iterator(claudeRecordingsDir(version))) {
        if (entry.path().extension() == ".rec")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace orva::test
