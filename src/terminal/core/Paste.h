#pragma once

// The bytes a paste becomes on its way to the terminal's program.
// Standard C++ only.

#include <string>
#include <string_view>

namespace orva {

// What a paste's line breaks become. The person's paste sends each one as the
// carriage return the Return key sends, so that pasted lines reach the program
// as if typed; Orva's own text for claude keeps them as written, because
// claude's box takes a line feed inside a bracketed paste as a new line of the
// message where a carriage return would be Return and send it.
enum class PasteLineBreaks {
    // Each line break (LF, CR LF or a lone CR) one carriage return.
    returnKey,
    // Line feeds and carriage returns as they are in the text.
    asWritten,
};

// The bytes a paste of `text` (UTF-8) sends. It holds no control: every C0
// control but tab, line feed and carriage return goes, and so do DEL and the
// C1 controls (U+0080..U+009F), so that it can neither end its own bracket,
// send a sequence of its own, nor act as a key (ETX, the interrupt, would make
// a shell drop the bracketed paste and read the rest as typed keys); bytes
// that are not UTF-8 go too, so that no loose decoder reads a control out of
// them. The controls go before line breaks are turned, so a CR and a LF that
// a control stood between are one break. Then the line breaks as
// `lineBreaks` says and, when the program asked for bracketed paste (mode
// 2004), the whole between ESC [ 200 ~ and ESC [ 201 ~. Nothing when no text
// is left.
std::string pasteBytes(std::string_view text, bool bracketed,
                       PasteLineBreaks lineBreaks = PasteLineBreaks::returnKey);

} // namespace orva
