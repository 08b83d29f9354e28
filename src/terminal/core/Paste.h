#pragma once

// The bytes a paste becomes on its way to the terminal's program.
// Standard C++ only.

#include <string>
#include <string_view>

namespace orva {

// The bytes a paste of `text` (UTF-8) sends: its escape bytes removed, so
// that it can neither end its own bracket nor send a sequence of its own;
// each line break (LF, CR LF or a lone CR) one carriage return, as the
// Return key sends; and, when the program asked for bracketed paste (mode
// 2004), the whole between ESC [ 200 ~ and ESC [ 201 ~. Nothing when no text
// is left.
std::string pasteBytes(std::string_view text, bool bracketed);

} // namespace orva
