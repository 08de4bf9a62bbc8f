#pragma once

#include <string>
#include <string_view>

// Replaces the character references of HTML text in one left-to-right pass:
// "amp", "lt", "gt", "quot", "apos", "nbsp" (the single byte 0xA0) and
// numeric references from 1 to 0x10FFFF (written as UTF-8). Anything else
// stays as written.
std::string decodeHtmlEntities(std::string_view text);
