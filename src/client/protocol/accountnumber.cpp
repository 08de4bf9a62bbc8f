#include "accountnumber.h"

#include <cctype>
#include <limits>

std::optional<uint32_t> parseAccountNumber(std::string_view accountName)
{
    size_t position = 0;
    while (position < accountName.size() && std::isspace(static_cast<unsigned char>(accountName[position])))
        ++position;
    if (position == accountName.size())
        return std::nullopt;

    uint64_t number = 0;
    for (; position < accountName.size(); ++position) {
        const char digit = accountName[position];
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(digit - '0');
        if (number > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<uint32_t>(number);
}
