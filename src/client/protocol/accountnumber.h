#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The account number that a game without account names logs in with: the
// whole name as an unsigned 32-bit decimal number, after leading white space.
// None for an empty name, a sign, any other character or a value too large.
std::optional<uint32_t> parseAccountNumber(std::string_view accountName);
