#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

namespace Fw
{
    // Event-listener flags that the "events" style property switches on.
    enum TextEventListener : uint8_t
    {
        EventTextClick = 1,
        EventTextHover = 2
    };
}

namespace texteventnames
{
    // "text-click" and "text-hover" -> their listener flag.
    const absl::flat_hash_map<std::string_view, uint8_t>& textEventNames();

    // The flags named by an "events" value, in the order written: the value is
    // split at single spaces and words without a flag are skipped.
    std::vector<uint8_t> flagsOf(std::string_view events);
}
