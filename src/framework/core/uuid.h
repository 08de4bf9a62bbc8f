#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 16-byte UUID in the byte order of RFC 4122; nil (all zero) by default.
class Uuid
{
public:
    using Bytes = std::array<uint8_t, 16>;

    Uuid() = default;
    explicit Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    // Version 4, from the calling thread's random engine.
    static Uuid random();
    // Version 5: SHA-1 over the namespace bytes followed by the name.
    static Uuid nameBased(const Uuid& nameSpace, std::string_view name);
    // Accepts an optional "{...}" around the text, skips every "-", and
    // needs exactly 32 hexadecimal digits (either case) otherwise.
    static std::optional<Uuid> fromString(std::string_view text);

    // 36 characters: lowercase 8-4-4-4-12 groups.
    std::string toString() const;

    const Bytes& bytes() const { return m_bytes; }
    bool isNil() const;

    bool operator==(const Uuid&) const = default;

private:
    Bytes m_bytes{};
};
