#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace CssColors
{
    // The packed colour of a lower-case CSS colour keyword ("transparent" gives 0).
    std::optional<uint32_t> find(std::string_view keyword);
}
