#include "texteventnames.h"

#include <framework/ui/initorder.h>

#include <algorithm>

namespace texteventnames
{
    namespace
    {
        const absl::flat_hash_map<std::string_view, uint8_t> textEventMap BRISQUEL_INIT_ORDER(InitOrder::TextEvents) = {
            { "text-click", Fw::EventTextClick },
            { "text-hover", Fw::EventTextHover },
        };
    }

    const absl::flat_hash_map<std::string_view, uint8_t>& textEventNames() { return textEventMap; }

    std::vector<uint8_t> flagsOf(std::string_view events)
    {
        std::vector<uint8_t> flags;
        size_t start = 0;
        while (start <= events.size()) {
            const size_t end = std::min(events.find(' ', start), events.size());
            const auto it = textEventMap.find(events.substr(start, end - start));
            if (it != textEventMap.end())
                flags.push_back(it->second);
            start = end + 1;
        }
        return flags;
    }
}
