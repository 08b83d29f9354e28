#include "terminal/core/Paste.h"

#include <cstdint>

namespace orva {

namespace {

// The length of the UTF-8 sequence that begins at text[i], with its scalar
// in `scalar`; 0 when the bytes there are not one (a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate or a value past
// U+10FFFF).
std::size_t scalarAt(std::string_view text, std::size_t i, char32_t& scalar)
{
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
        scalar = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
        scalar = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        scalar = (scalar << 6) | (next & 0x3F);
    }
    if (scalar < least || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        return 0;
    return length;
}

// A control a paste does not carry: C0 but tab, LF and CR; DEL; C1.
bool isRemovedControl(char32_t scalar)
{
    if (scalar < 0x20)
        return scalar != U'\t' && scalar != U'\n' && scalar != U'\r';
    return scalar >= 0x7F && scalar <= 0x9F;
}

} // namespace

std::string pasteBytes(std::string_view text, bool bracketed, PasteLineBreaks lineBreaks)
{
    std::string body;
    body.reserve(text.size());
    bool afterCarriageReturn = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t scalar = 0;
        const std::size_t length = scalarAt(text, i, scalar);
        if (length == 0) {
            ++i;
            continue;
        }
        const std::string_view bytes = text.substr(i, length);
        i += length;
        // Controls go before the line breaks are looked at, so that a CR
        // and a LF they stood between are still one line break.
        if (isRemovedControl(scalar))
            continue;
        if (lineBreaks == PasteLineBreaks::returnKey) {
            if (scalar == U'\n' && afterCarriageReturn) {
                afterCarriageReturn = false;
                continue;
            }
            afterCarriageReturn = scalar == U'\r';
            if (scalar == U'\n') {
                body.push_back('\r');
                continue;
            }
        }
        body.append(bytes);
    }
    if (body.empty() || !bracketed)
        return body;
    return "\x1B[200~" + body + "\x1B[201~";
}

} // namespace orva
