#pragma once

#include <cstdint>
#include <string_view>

#include <client/base/gamefeatures.h>
#include <client/base/serveropcode.h>
#include <framework/net/inputmessage.h>

class ProtocolGame;

// When a row of the server handler table takes its opcode: always, from a
// client version on, below one, with a game feature or without it.
struct HandlerRule
{
    enum Kind : uint8_t
    {
        Always,
        FromVersion,
        BelowVersion,
        WithFeature,
        WithoutFeature,
    };
    Kind kind = Always;
    uint16_t value = 0; // the version or the feature

    bool holds(const GameFeatures& features) const
    {
        switch (kind) {
            case FromVersion: return features.getClientVersion() >= value;
            case BelowVersion: return features.getClientVersion() < value;
            case WithFeature: return features.getFeature(value);
            case WithoutFeature: return !features.getFeature(value);
            case Always: break;
        }
        return true;
    }
};

// One row of the table (serverhandlers.cpp): the opcode, the rule that
// decides, and the function that reads the message, with its name for the
// tests' listing. The rows of one opcode exclude one another.
struct ServerHandler
{
    Bsq::ServerOpcode::Value opcode;
    HandlerRule rule;
    void (*handle)(ProtocolGame& protocol, InputMessage& message);
    std::string_view name;
};
