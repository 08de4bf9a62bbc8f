#pragma once

#include <cstdint>
#include <string_view>

#include <absl/container/flat_hash_map.h>

// Short names of device types and operating systems, as module descriptors
// and scripts write them. Keys are the 32-bit values of the platform's
// DeviceType and OperatingSystem.
namespace devicenames
{
    const absl::flat_hash_map<int32_t, std::string_view>& deviceTypeNames();
    const absl::flat_hash_map<int32_t, std::string_view>& operatingSystemNames();

    // Empty for a value without a name (the browser device type 3, 0, ...).
    std::string_view deviceTypeName(int32_t deviceType);
    std::string_view operatingSystemName(int32_t os);

    // Exact byte comparison; 0 when no value has that name.
    int32_t deviceTypeFromName(std::string_view name);
    int32_t operatingSystemFromName(std::string_view name);
}
