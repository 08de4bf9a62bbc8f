#pragma once

#include <cstdint>

#include <client/things/thingattr.h>
#include <protobuf/appearances.pb.h>

class ThingType;
class SpriteSheetIndex;

// Turns one appearance of the asset catalogue into a thing type: its flags
// and values, its frame groups with their animators and sprite ids.
class AppearanceReader
{
public:
    // Throws stdext::exception for a frame group the sprite list cannot hold.
    static void read(ThingType& type, uint16_t id, ThingCategory category,
                     const brisquel::protobuf::appearances::Appearance& appearance, const SpriteSheetIndex& sheets);
    static void applyFlags(ThingType& type, const brisquel::protobuf::appearances::AppearanceFlags& flags);

private:
    static void readFrameGroups(ThingType& type, const brisquel::protobuf::appearances::Appearance& appearance,
                                const SpriteSheetIndex& sheets);
    static void applyMarket(ThingType& type, const brisquel::protobuf::appearances::AppearanceFlagMarket& market);
    static void applyItemDetails(ThingType& type, const brisquel::protobuf::appearances::AppearanceFlags& flags);
};
