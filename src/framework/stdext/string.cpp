#include "string.h"

#include <algorithm>
#include <cctype>

namespace stdext
{
    bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

    void tolower(std::string& str)
    {
        for (char& c : str)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    void toupper(std::string& str)
    {
        for (char& c : str)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    void ltrim(std::string& str)
    {
        const auto first = std::find_if_not(str.begin(), str.end(), isSpace);
        str.erase(str.begin(), first);
    }

    void rtrim(std::string& str)
    {
        const auto last = std::find_if_not(str.rbegin(), str.rend(), isSpace);
        str.erase(last.base(), str.end());
    }

    void trim(std::string& str)
    {
        ltrim(str);
        rtrim(str);
    }

    void eraseWhiteSpaces(std::string& str)
    {
        str.erase(std::remove_if(str.begin(), str.end(), isSpace), str.end());
    }

    void ucwords(std::string& str)
    {
        bool wordStart = true;
        for (char& c : str) {
            if (isSpace(c)) {
                wordStart = true;
            } else if (wordStart) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                wordStart = false;
            }
        }
    }

    void replaceAll(std::string& str, std::string_view search, std::string_view replacement)
    {
        if (search.empty())
            return;
        size_t pos = 0;
        while ((pos = str.find(search, pos)) != std::string::npos) {
            str.replace(pos, search.size(), replacement);
            pos += replacement.size();
        }
    }

    std::string join(const std::vector<std::string>& items, std::string_view separator)
    {
        std::string result;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                result.append(separator);
            result.append(items[i]);
        }
        return result;
    }

    std::vector<std::string> split(std::string_view text, std::string_view separators)
    {
        std::vector<std::string> items;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t start = text.find_first_not_of(separators, pos);
            if (start == std::string_view::npos)
                break;
            size_t end = text.find_first_of(separators, start);
            if (end == std::string_view::npos)
                end = text.size();
            items.emplace_back(text.substr(start, end - start));
            pos = end;
        }
        return items;
    }
}
