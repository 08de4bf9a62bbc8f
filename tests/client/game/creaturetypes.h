#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/filestream.h>

#include "client/things/datfixture.h"

// Puts thing types into g_things for the model's tests: creature types 1, 2
// ... with the given attributes and frame groups, as many one-sprite items
// from id 100, and effects 1, 2 ... A frame shows sprite 1 unless the group
// names its sprites.
namespace creaturetypes
{
    struct Look
    {
        datfixture::Bytes attributes;
        datfixture::FrameGroup group;
    };

    class Scope
    {
    public:
        explicit Scope(const std::vector<Look>& creatures, uint16_t items = 0, const std::vector<Look>& effects = {})
        {
            g_gameFeatures.storeClientVersion(m_format.version);
            g_gameFeatures.setFeature(Bsq::GameSpritesU32, m_format.spritesU32);
            g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, m_format.animators);
            g_things.init();
            datfixture::Bytes dat;
            dat.header(0x1234, items ? static_cast<uint16_t>(99 + items) : 0, static_cast<uint16_t>(creatures.size()),
                       static_cast<uint16_t>(effects.size()), 0);
            for (uint16_t i = 0; i < items; ++i)
                dat.record(datfixture::Bytes(), m_format);
            for (const Look& look : creatures)
                dat.record(look.attributes, { oneSprite(look.group) }, m_format, true);
            for (const Look& look : effects)
                dat.record(look.attributes, { oneSprite(look.group) }, m_format);
            FileStream stream("creatures.dat", dat.str());
            g_things.readDat(stream);
        }
        ~Scope()
        {
            g_things.terminate();
            g_gameFeatures = m_saved;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        static datfixture::FrameGroup oneSprite(datfixture::FrameGroup group)
        {
            if (group.sprites.empty())
                group.sprites.assign(group.spriteCount(), 1);
            return group;
        }

        GameFeatures m_saved = g_gameFeatures;
        datfixture::Format m_format;
    };
}
