#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// Fields of the broker's downloads read as the bytes of code page 932 they are written
// in. Only ASCII characters part fields, and no second byte of a character is a comma, a
// quote or a NUL, so a field cut from the bytes decodes to the text that the same field
// cut from the decoded line holds.
namespace imports {

// A field's bytes in UTF-8, appended to out after clearing it: doubled quotes folded
// first (one of each pair stays, so no two bytes come together that were apart), then
// decoded, then, with dropCommas, every comma dropped; as the text way does it. `units`
// is room to decode into, reused from field to field.
void appendCodePage932FieldUtf8(std::string_view raw, bool doubledQuotes, bool dropCommas,
                                std::string& out, std::vector<char16_t>& units);

// The same field as text (UTF-16), without dropping commas.
QString codePage932FieldText(std::string_view raw, bool doubledQuotes,
                             std::vector<char16_t>& units);

}  // namespace imports
