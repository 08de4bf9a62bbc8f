#pragma once

#include <memory>
#include <string>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/size.h>
#include <framework/qvml/declarations.h>

#include "animatedtexture.h"
#include "particlecolorramp.h"

class ParticleType;
using ParticleTypePtr = std::shared_ptr<ParticleType>;

// The template of one kind of particle, from a "Particle" node: its look and
// the ranges each new particle draws its motion and life from. Angles in radians.
class ParticleType
{
public:
    enum CompositionMode : int
    {
        CompositionNormal = 0,
        CompositionMultiply = 1,
        CompositionAddition = 2
    };

    // Throws QVMLException, stdext::cast_exception or stdext::exception.
    void load(const QVMLNodePtr& node);

    std::string name;
    std::vector<Color> colors;
    std::vector<float> colorsStops;
    // The colours and stops as one table its particles share; made by `load`.
    ParticleColorRampPtr colorRamp;
    TexturePtr texture;
    AnimatedTexturePtr animatedTexture;
    int compositionMode{ CompositionNormal };
    Size startSize{ 32, 32 };
    Size finalSize{ 32, 32 };
    PointF randomSizeMultiplier{ 1.0f, 1.0f };
    float minPositionRadius{ 0 }, maxPositionRadius{ 3 };
    float minPositionAngle{ 0 }, maxPositionAngle{ 360 };
    float minVelocity{ 32 }, maxVelocity{ 64 };
    float minVelocityAngle{ 0 }, maxVelocityAngle{ 360 };
    float minAcceleration{ 32 }, maxAcceleration{ 64 };
    float minAccelerationAngle{ 0 }, maxAccelerationAngle{ 360 };
    float minDuration{ 0 }, maxDuration{ 10 };
    float ignorePhysicsAfter{ -1 };
};
