#pragma once

#include <array>
#include <cstdint>

// The translation between the client's message modes and the server's
// numbering, which changed between protocol versions. Filled for one
// protocol version at a time; 255 answers a mode or value without an entry.
class MessageModeTable
{
public:
    static constexpr uint8_t ModeCount = 57;
    static constexpr uint8_t None = 255;

    // Empties the table, then fills it for the version (nothing below 740).
    void build(int protocolVersion);
    uint8_t toServer(uint8_t mode) const;
    // The lowest mode that maps to the value, so shared values answer consistently.
    uint8_t fromServer(uint8_t value) const;

private:
    std::array<uint8_t, ModeCount> m_toServer = filled(None);

    static constexpr std::array<uint8_t, ModeCount> filled(uint8_t value)
    {
        std::array<uint8_t, ModeCount> modes{};
        modes.fill(value);
        return modes;
    }
};
