#include "particletype.h"

#include <cmath>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/cast.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/string.h>

#include "particlemath.h"
#include "texturemanager.h"

namespace
{
    float read(const QVMLNodePtr& child, bool angle)
    {
        const float value = child->value<float>();
        return angle ? particlemath::degreesToRadians(value) : value;
    }

    // "velocity" sets both bounds, "min-velocity" and "max-velocity" one each.
    bool readRange(const QVMLNodePtr& child, const std::string& key, float& low, float& high, bool angle = false)
    {
        const std::string& tag = child->tag();
        if (tag == key) {
            low = high = read(child, angle);
        } else if (tag == "min-" + key) {
            low = read(child, angle);
        } else if (tag == "max-" + key) {
            high = read(child, angle);
        } else {
            return false;
        }
        return true;
    }
}

void ParticleType::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "name")
            name = child->value<std::string>();
        else if (readRange(child, "position-radius", minPositionRadius, maxPositionRadius) ||
                 readRange(child, "position-angle", minPositionAngle, maxPositionAngle, true) ||
                 readRange(child, "velocity", minVelocity, maxVelocity) ||
                 readRange(child, "velocity-angle", minVelocityAngle, maxVelocityAngle, true) ||
                 readRange(child, "acceleration", minAcceleration, maxAcceleration) ||
                 readRange(child, "acceleration-angle", minAccelerationAngle, maxAccelerationAngle, true) ||
                 readRange(child, "duration", minDuration, maxDuration))
            continue;
        else if (tag == "ignore-physics-after")
            ignorePhysicsAfter = child->value<float>();
        else if (tag == "size")
            startSize = finalSize = child->value<Size>();
        else if (tag == "start-size")
            startSize = child->value<Size>();
        else if (tag == "final-size")
            finalSize = child->value<Size>();
        else if (tag == "random-size-multiplier")
            randomSizeMultiplier = child->value<PointF>();
        else if (tag == "colors") {
            colors.clear();
            for (const std::string& word : stdext::split(child->value<std::string>(), " "))
                colors.push_back(stdext::castOrThrow<Color>(word));
        } else if (tag == "colors-stops") {
            colorsStops.clear();
            for (const std::string& word : stdext::split(child->value<std::string>(), " "))
                colorsStops.push_back(stdext::castOrThrow<float>(word));
        } else if (tag == "texture") {
            texture = g_textures.getTexture(child->value<std::string>(), false);
            animatedTexture = texture && texture->isAnimatedTexture() ? std::static_pointer_cast<AnimatedTexture>(texture) : nullptr;
        } else if (tag == "composition-mode") {
            const std::string mode = child->value<std::string>();
            if (mode == "normal")
                compositionMode = CompositionNormal;
            else if (mode == "multiply")
                compositionMode = CompositionMultiply;
            else if (mode == "addition")
                compositionMode = CompositionAddition;
        }
    }

    if (colors.empty())
        colors.emplace_back(255, 255, 255, 128);
    if (colorsStops.empty())
        colorsStops.push_back(0.0f);
    if (colors.size() != colorsStops.size())
        throw stdext::exception("particle colors must be equal to colorstops-1");
    colorRamp = std::make_shared<const ParticleColorRamp>(colors, colorsStops);

    // The upload is queued first, so that the mipmap build queued after it
    // finds the texture's GL name.
    if (texture) {
        texture->create();
        texture->setSmooth(true);
        texture->buildHardwareMipmaps();
    }
}
