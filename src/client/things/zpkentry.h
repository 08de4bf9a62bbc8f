#pragma once

#include <cstdint>
#include <string>

// One image of a ZPK sprite archive.
struct ZpkEntry
{
    std::string name;
    uint32_t offset{ 0 }; // from the start of the archive's image area
    uint32_t size{ 0 };   // bytes
    int32_t id{ 0 };      // the name read as a decimal number
};
