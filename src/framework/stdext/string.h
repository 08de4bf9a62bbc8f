#pragma once

#include <string>
#include <string_view>
#include <vector>

// In-place editing, joining and splitting of byte strings. White space and case
// follow the C library's tests in the default locale, applied to each byte as
// an unsigned value.
namespace stdext
{
    void tolower(std::string& str);
    void toupper(std::string& str);

    void ltrim(std::string& str);
    void rtrim(std::string& str);
    void trim(std::string& str);
    void eraseWhiteSpaces(std::string& str);

    // Upper-cases the first character of the string and of every word after white space.
    void ucwords(std::string& str);

    // Replaced text is never searched again; an empty search text changes nothing.
    void replaceAll(std::string& str, std::string_view search, std::string_view replacement);

    std::string join(const std::vector<std::string>& items, std::string_view separator);

    // Every maximal run of characters outside the separator set; no empty items.
    std::vector<std::string> split(std::string_view text, std::string_view separators);

    bool isSpace(char c);
}
