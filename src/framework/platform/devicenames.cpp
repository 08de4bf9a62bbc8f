#include "devicenames.h"

#include <framework/platform/initorder.h>

namespace devicenames
{
    namespace
    {
        const absl::flat_hash_map<int32_t, std::string_view> deviceTypeMap BRISQUEL_INIT_ORDER(InitOrder::DeviceNames) = {
            { 1, "desktop" },
            { 2, "mobile" },
            { 4, "console" },
        };

        const absl::flat_hash_map<int32_t, std::string_view> operatingSystemMap BRISQUEL_INIT_ORDER(InitOrder::DeviceNames) = {
            { 1, "windows" },
            { 2, "linux" },
            { 3, "macos" },
            { 4, "android" },
            { 5, "ios" },
        };

        std::string_view nameOf(const absl::flat_hash_map<int32_t, std::string_view>& map, int32_t value)
        {
            const auto it = map.find(value);
            return it != map.end() ? it->second : std::string_view();
        }

        int32_t valueOf(const absl::flat_hash_map<int32_t, std::string_view>& map, std::string_view name)
        {
            for (const auto& [value, valueName] : map)
                if (valueName == name)
                    return value;
            return 0;
        }
    }

    const absl::flat_hash_map<int32_t, std::string_view>& deviceTypeNames() { return deviceTypeMap; }
    const absl::flat_hash_map<int32_t, std::string_view>& operatingSystemNames() { return operatingSystemMap; }

    std::string_view deviceTypeName(int32_t deviceType) { return nameOf(deviceTypeMap, deviceType); }
    std::string_view operatingSystemName(int32_t os) { return nameOf(operatingSystemMap, os); }

    int32_t deviceTypeFromName(std::string_view name) { return valueOf(deviceTypeMap, name); }
    int32_t operatingSystemFromName(std::string_view name) { return valueOf(operatingSystemMap, name); }
}
