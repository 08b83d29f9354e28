#include "terminal/core/Paste.h"

namespace orva {

std::string pasteBytes(std::string_view text, bool bracketed)
{
    std::string body;
    body.reserve(text.size());
    // Escape bytes go first, so that a CR and a LF they stood between are
    // still one line break.
    bool afterCarriageReturn = false;
    for (const char byte : text) {
        if (byte == '\x1B')
            continue;
        if (byte == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = byte == '\r';
        body.push_back(byte == '\n' ? '\r' : byte);
    }
    if (body.empty() || !bracketed)
        return body;
    return "\x1B[200~" + body + "\x1B[201~";
}

} // namespace orva
