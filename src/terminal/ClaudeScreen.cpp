#include "terminal/ClaudeScreen.h"

#include "terminal/core/Terminal.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

namespace orva {

namespace {

constexpr std::string_view kPrompt = "\xE2\x9D\xAF";  // ❯
constexpr std::string_view kShellPrompt = "!";
constexpr std::string_view kRule = "\xE2\x94\x80";    // ─
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
// Fewer "─" than this is a line drawn inside a message, not the box's rule.
constexpr std::size_t kShortestRule = 10;
// The box's text starts after the prompt sign and its blank.
constexpr int kBoxTextColumn = 2;

// A row as the recognition reads it: its cells (a no-break space read as a
// blank, as claude puts one after its prompt sign), and its text without
// trailing blanks.
struct Row {
    std::vector<ClaudeScreenCell> cells;
    std::string text;

    int size() const { return static_cast<int>(cells.size()); }
    std::string_view at(int column) const
    {
        return column >= 0 && column < size() ? std::string_view(cells[static_cast<std::size_t>(column)].text)
                                              : std::string_view();
    }
    bool blankAt(int column) const
    {
        const std::string_view text = at(column);
        return text.empty() || text == " ";
    }
    // The first column holding more than a blank; -1 for a blank row.
    int firstColumn() const
    {
        for (int c = 0; c < size(); ++c) {
            if (!blankAt(c))
                return c;
        }
        return -1;
    }
};

Row rowOf(const ClaudeScreenRow& cells)
{
    Row row;
    row.cells = cells;
    std::size_t kept = 0;
    for (ClaudeScreenCell& cell : row.cells) {
        if (cell.text == kNoBreakSpace)
            cell.text = " ";
        row.text += cell.text;
        if (!cell.text.empty() && cell.text != " ")
            kept = row.text.size();
    }
    row.text.resize(kept);
    return row;
}

std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isRule(const Row& row)
{
    const std::string_view text = row.text;
    if (text.size() < kShortestRule * kRule.size() || text.size() % kRule.size() != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += kRule.size()) {
        if (text.substr(i, kRule.size()) != kRule)
            return false;
    }
    return true;
}

// The box's first row: the sign ("❯", or "!" in shell mode) at column 0,
// alone or followed by a blank.
bool isPromptRow(const Row& row)
{
    return (row.at(0) == kPrompt || row.at(0) == kShellPrompt) && (row.size() == 1 || row.blankAt(1));
}

// A further row of the box's text: empty, or indented by two blanks.
bool isContinuationRow(const Row& row)
{
    return row.text.empty() || startsWith(row.text, "  ");
}

// The box whose prompt row is `first`: a rule above it, rows of its text,
// a rule below them; its last row of text.
std::optional<int> boxFrom(const std::vector<Row>& rows, int first)
{
    const int count = static_cast<int>(rows.size());
    if (first < 1 || first >= count || !isPromptRow(rows[static_cast<std::size_t>(first)])
        || !isRule(rows[static_cast<std::size_t>(first - 1)]))
        return std::nullopt;
    int last = first;
    while (last + 1 < count && !isRule(rows[static_cast<std::size_t>(last + 1)])) {
        if (!isContinuationRow(rows[static_cast<std::size_t>(last + 1)]))
            return std::nullopt;
        ++last;
    }
    if (last + 1 >= count)
        return std::nullopt;
    return last;
}

bool anyBoxDrawn(const std::vector<Row>& rows)
{
    for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
        if (boxFrom(rows, r))
            return true;
    }
    return false;
}

// The next column after `column` that holds a character (not the second
// column of a wide one); -1 for none.
int nextCharacter(const Row& row, int column)
{
    for (int c = column + 1; c < row.size(); ++c) {
        if (!row.at(c).empty())
            return c;
    }
    return -1;
}

// One row of the box's text as the person typed it: claude's faint text
// left out, and the one reverse-video cell where claude draws its cursor
// at the start of a faint run (the placeholder's first letter). Trailing
// blanks removed.
std::string personsText(const Row& row)
{
    std::string text;
    std::size_t kept = 0;
    for (int c = kBoxTextColumn; c < row.size(); ++c) {
        const ClaudeScreenCell& cell = row.cells[static_cast<std::size_t>(c)];
        bool claudes = cell.faint;
        if (!claudes && cell.inverse && !row.blankAt(c)) {
            const int next = nextCharacter(row, c);
            claudes = next >= 0 && row.cells[static_cast<std::size_t>(next)].faint && !row.blankAt(next);
        }
        if (claudes) {
            if (!cell.text.empty())
                text += ' ';
            continue;
        }
        text += cell.text;
        if (!row.blankAt(c))
            kept = text.size();
    }
    text.resize(kept);
    return text;
}

constexpr std::string_view kMiddleDot = "\xC2\xB7"; // ·
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// The parts of a status as claude sets them apart, "(12s · esc to
// interrupt)" or "… · retrying in 3s · attempt 3/10": the words split at
// "(", ")" and " · ", each without the blanks around it.
std::vector<std::string> statusParts(std::string_view words)
{
    constexpr std::string_view dot = " \xC2\xB7 "; // " · "
    static_assert(dot.substr(1, 2) == kMiddleDot);
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < words.size();) {
        if (words[i] == '(' || words[i] == ')' || words.substr(i, dot.size()) == dot) {
            parts.emplace_back();
            i += words[i] == ' ' ? dot.size() : 1;
        } else {
            parts.back() += words[i++];
        }
    }
    for (std::string& part : parts) {
        const std::size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(' ') + 1 - first);
    }
    return parts;
}

// "esc to interrupt", a part of a status row under the box: the rows after
// its lower rule, up to a blank row, at most three (claude wraps its status
// at a narrow width). The rows of a list under the box (the "/" commands and
// what they do) are no status.
bool statusOffersInterrupt(const std::vector<Row>& rows, int lowerRule)
{
    const int count = static_cast<int>(rows.size());
    for (int r = lowerRule + 1; r < count && r <= lowerRule + 3; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        if (row.text.empty())
            break;
        for (const std::string& part : statusParts(folded(row.text))) {
            if (part == "esc to interrupt")
                return true;
        }
    }
    return false;
}

// The words of a working row say that the work goes on (folded, the sign and
// its blank taken off): its own row is a verb ending in "…", alone or with a
// part in parentheses after it ("harmonizing… (30s)"); or, with the rows
// indented under it joined to it by blanks (a status wrapped), a part of the
// status offers the key that interrupts the work ("esc to interrupt", "esc
// to cancel") or tells of a retry ("retrying in 3s", "retrying…"). Words in
// a sentence ("press esc to interrupt") are none of these.
bool sayWorkGoesOn(std::string_view row, std::string_view withRowsUnder)
{
    for (const std::string& part : statusParts(withRowsUnder)) {
        if (part == "esc to interrupt" || part == "esc to cancel")
            return true;
        if (startsWith(part, "retrying") && std::count(part.begin(), part.end(), ' ') <= 3)
            return true;
    }
    const std::size_t verbEnd = row.find(' ');
    const std::string_view verb = row.substr(0, verbEnd);
    if (verb.size() <= kEllipsis.size() || !verb.ends_with(kEllipsis))
        return false;
    return verbEnd == std::string_view::npos || startsWith(row.substr(verbEnd), " (");
}

// The working row above the box whose upper rule is `upperRule`: the last row
// above it that starts at column 0, the rows indented under it (the rest of a
// wrapped line, a queued message, a tip) and blank rows skipped; a sign that
// is not the prompt's, a blank, and words that say that the work goes on.
bool workingRowAbove(const std::vector<Row>& rows, int upperRule)
{
    int r = upperRule - 1;
    while (r >= 0 && rows[static_cast<std::size_t>(r)].blankAt(0))
        --r;
    if (r < 0)
        return false;
    const Row& row = rows[static_cast<std::size_t>(r)];
    const std::string_view sign = row.at(0);
    if (sign == kPrompt || sign == kShellPrompt || sign == kRule)
        return false;
    if (sign.size() == 1 && std::isalnum(static_cast<unsigned char>(sign[0])))
        return false;
    // After the sign (and the second column of a wide one), a blank.
    const int after = row.at(1).empty() && row.size() > 2 ? 2 : 1;
    if (!row.blankAt(after) || row.blankAt(after + 1))
        return false;
    std::string words;
    for (int c = after + 1; c < row.size(); ++c)
        words += row.cells[static_cast<std::size_t>(c)].text;
    words.resize(words.find_last_not_of(' ') + 1);
    std::string withRowsUnder = words;
    for (int below = r + 1; below < upperRule; ++below) {
        const std::string& text = rows[static_cast<std::size_t>(below)].text;
        const std::size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos)
            withRowsUnder += ' ' + text.substr(first);
    }
    return sayWorkGoesOn(folded(words), folded(withRowsUnder));
}

ClaudeScreen inputPromptAt(const std::vector<Row>& rows, int cursorX, int cursorY)
{
    ClaudeScreen none;
    const int count = static_cast<int>(rows.size());
    if (cursorY < 0 || cursorY >= count)
        return none;
    int first = cursorY;
    while (first >= 0 && !isPromptRow(rows[static_cast<std::size_t>(first)])) {
        if (!isContinuationRow(rows[static_cast<std::size_t>(first)]))
            return none;
        --first;
    }
    const std::optional<int> last = first >= 0 ? boxFrom(rows, first) : std::nullopt;
    if (!last || *last < cursorY)
        return none;

    ClaudeScreen screen;
    screen.kind = ClaudeScreen::Kind::inputPrompt;
    std::string text;
    for (int r = first; r <= *last; ++r) {
        if (r > first)
            text += '\n';
        text += personsText(rows[static_cast<std::size_t>(r)]);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // In shell mode the sign itself is what the person typed.
    if (rows[static_cast<std::size_t>(first)].at(0) == kShellPrompt)
        text = std::string(kShellPrompt) + text;
    screen.boxText = text;
    screen.boxEmpty = text.empty() && cursorY == first && cursorX == kBoxTextColumn;
    screen.working = statusOffersInterrupt(rows, *last + 1) || workingRowAbove(rows, first - 1);
    return screen;
}

// A row of the menu's chosen option: "❯", a blank and the option, after
// blanks (at column 0 claude draws its box and the messages sent); the
// column its option's text starts in.
std::optional<int> chosenOptionText(const Row& row)
{
    const int sign = row.firstColumn();
    if (sign < 1 || row.at(sign) != kPrompt || !row.blankAt(sign + 1) || row.blankAt(sign + 2))
        return std::nullopt;
    return sign + 2;
}

// Further options beside the chosen one at `chosen`: rows whose text starts
// in the same column, with rows indented deeper (an option's description)
// between them.
bool hasOptionBeside(const std::vector<Row>& rows, int chosen, int textColumn)
{
    for (const int step : {-1, 1}) {
        for (int r = chosen + step; r >= 0 && r < static_cast<int>(rows.size()); r += step) {
            const int column = rows[static_cast<std::size_t>(r)].firstColumn();
            if (column == textColumn)
                return true;
            if (column < textColumn)
                break;
        }
    }
    return false;
}

bool isConfirmFooter(const Row& row)
{
    return folded(row.text).find("enter to confirm") != std::string::npos;
}

ClaudeScreen::Question questionNamed(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        const std::string text = folded(row.text);
        auto holds = [&](std::string_view words) { return text.find(words) != std::string::npos; };
        if (holds("trust this folder") || holds("one you trust") || holds("trust the files"))
            return ClaudeScreen::Question::folderTrust;
        if (holds("bypass permissions mode"))
            return ClaudeScreen::Question::bypassPermissions;
        if (holds("use this api key"))
            return ClaudeScreen::Question::apiKey;
    }
    return ClaudeScreen::Question::other;
}

bool isMenu(const std::vector<Row>& rows)
{
    bool footer = false;
    for (const Row& row : rows)
        footer = footer || isConfirmFooter(row);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const std::optional<int> textColumn = chosenOptionText(rows[static_cast<std::size_t>(r)]);
        if (textColumn && (footer || hasOptionBeside(rows, r, *textColumn)))
            return true;
    }
    return false;
}

ClaudeScreen recognize(const std::vector<Row>& rows, int cursorX, int cursorY)
{
    // The box with the cursor in it comes first: a message shown above it
    // may well read like a menu.
    ClaudeScreen screen = inputPromptAt(rows, cursorX, cursorY);
    if (screen.kind == ClaudeScreen::Kind::inputPrompt)
        return screen;
    // A menu only in place of the box: a list under a box drawn is the box's.
    if (!anyBoxDrawn(rows) && isMenu(rows)) {
        screen.kind = ClaudeScreen::Kind::question;
        screen.question = questionNamed(rows);
    }
    return screen;
}

// The code points of plain UTF-8 text, one cell each.
ClaudeScreenRow cellsOf(std::string_view text)
{
    ClaudeScreenRow cells;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        cells.push_back({std::string(text.substr(i, length)), false, false});
        i += length;
    }
    return cells;
}

} // namespace

ClaudeScreen recognizeClaudeScreen(const std::vector<ClaudeScreenRow>& cells, int cursorX, int cursorY)
{
    std::vector<Row> rows;
    rows.reserve(cells.size());
    for (const ClaudeScreenRow& row : cells)
        rows.push_back(rowOf(row));
    return recognize(rows, cursorX, cursorY);
}

ClaudeScreen recognizeClaudeScreen(const std::vector<std::string>& text, int cursorX, int cursorY)
{
    std::vector<ClaudeScreenRow> cells;
    cells.reserve(text.size());
    for (const std::string& row : text)
        cells.push_back(cellsOf(row));
    return recognizeClaudeScreen(cells, cursorX, cursorY);
}

ClaudeScreen recognizeClaudeScreen(const Terminal& terminal)
{
    const Buffer& buffer = terminal.buffer();
    std::vector<ClaudeScreenRow> rows;
    rows.reserve(static_cast<std::size_t>(terminal.rows()));
    for (int r = 0; r < terminal.rows(); ++r) {
        ClaudeScreenRow& row = rows.emplace_back();
        const BufferLine* line = buffer.lines[buffer.yBase + r];
        if (!line)
            continue;
        row.reserve(static_cast<std::size_t>(line->size()));
        for (int c = 0; c < line->size(); ++c) {
            const CharData& cell = line->cells[static_cast<std::size_t>(c)];
            ClaudeScreenCell& out = row.emplace_back();
            if (cell.width != 0) {
                for (const char32_t scalar : line->scalars(c))
                    appendUtf8(out.text, scalar);
            }
            out.faint = cell.attribute.style.contains(CharacterStyle::dim);
            out.inverse = cell.attribute.style.contains(CharacterStyle::inverse);
        }
    }
    return recognizeClaudeScreen(rows, terminal.cursorX(), terminal.cursorY());
}

const char* claudeQuestionName(ClaudeScreen::Question question)
{
    switch (question) {
    case ClaudeScreen::Question::none:
        return "none";
    case ClaudeScreen::Question::folderTrust:
        return "folder trust";
    case ClaudeScreen::Question::bypassPermissions:
        return "bypass permissions";
    case ClaudeScreen::Question::apiKey:
        return "API key";
    case ClaudeScreen::Question::other:
        return "other";
    }
    return "other";
}

} // namespace orva
