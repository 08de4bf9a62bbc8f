#include "messagemodetable.h"

namespace
{
    constexpr uint8_t N = MessageModeTable::None;
    using Column = std::array<uint8_t, MessageModeTable::ModeCount>;

    // Modes 0 to 56, in order, for the three oldest version ranges.
    constexpr Column Modes740{ 0, 1, 2, 3, 4, 4, N, 5, 12, N, N, N, 9, 10, 11, 11, 20, 18, 19, 23, 22, N, N, N, N, N, N, N, 21,
                               N, N, N, N, N, N, N, N, N, N, N, N, N, N, 17, 16, 25, 24, 6, 7, 8, N, N, N, N, N, N, N };
    constexpr Column Modes840{ 0, 1, 2, 3, 6, 6, 8, 7, 15, N, N, 4, 12, 13, 14, 14, 23, 21, 22, 26, 25, N, N, N, N, N, N, N, 24,
                               N, N, N, N, N, N, N, N, N, N, N, N, N, N, 20, 19, 18, 27, 9, 10, 11, N, 5, N, N, N, N, N };
    constexpr Column Modes861{ 0, 1, 2, 3, 6, 6, 8, 7, 12, N, 5, 4, 9, 10, 11, 11, 17, 15, 16, 20, 19, N, N, N, N, N, N, N, 18,
                               N, N, N, N, N, N, N, N, N, N, N, N, N, N, 14, 13, 22, 21, N, N, N, N, N, N, N, N, N, N };

    // From 900 the columns follow rules: modes up to a point keep their
    // number, later ones move up by one or two.
    Column shiftedColumn(int protocolVersion)
    {
        Column modes;
        modes.fill(N);
        for (int mode = 0; mode <= 42; ++mode) {
            int value = mode;
            if (protocolVersion >= 1036 && protocolVersion <= 1040 && mode >= 11)
                value = mode + 1;
            else if (protocolVersion >= 1041 && mode >= 10)
                value = (protocolVersion >= 1055 && mode >= 19) ? mode + 2 : mode + 1;
            modes[mode] = static_cast<uint8_t>(value);
        }
        if (protocolVersion >= 1041 && protocolVersion <= 1054) {
            modes[38] = 49;
            modes[41] = N;
            modes[42] = N;
            modes[51] = 10;
        } else if (protocolVersion >= 1055) {
            modes[50] = 20;
            modes[51] = 10;
            for (int mode = 52; mode <= 56; ++mode)
                modes[mode] = static_cast<uint8_t>(mode - 4);
        }
        return modes;
    }
}

void MessageModeTable::build(int protocolVersion)
{
    if (protocolVersion < 740)
        m_toServer = filled(None);
    else if (protocolVersion < 840)
        m_toServer = Modes740;
    else if (protocolVersion <= 860)
        m_toServer = Modes840;
    else if (protocolVersion < 900)
        m_toServer = Modes861;
    else
        m_toServer = shiftedColumn(protocolVersion);
}

uint8_t MessageModeTable::toServer(uint8_t mode) const
{
    return mode < ModeCount ? m_toServer[mode] : None;
}

uint8_t MessageModeTable::fromServer(uint8_t value) const
{
    if (value == None)
        return None;
    for (uint8_t mode = 0; mode < ModeCount; ++mode)
        if (m_toServer[mode] == value)
            return mode;
    return None;
}
