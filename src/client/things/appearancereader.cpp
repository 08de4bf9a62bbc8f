#include "appearancereader.h"

#include <algorithm>

#include <absl/container/inlined_vector.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/things/spritesheetindex.h>
#include <client/things/thingtype.h>
#include <framework/stdext/exception.h>

namespace appearances = brisquel::protobuf::appearances;

namespace
{
    // Where one frame group's sprites start in the list, and its layout.
    struct GroupLayout
    {
        size_t start;
        uint32_t patternX, patternY, patternZ, layers, phases;
    };

    // A layout count is stored in 8 bits: a larger one would wrap, and the
    // frames would be found at other places than the sprite ids were read
    // for (257 layers kept as 1: phase 1 would draw layer 1 of phase 0).
    // 0 is a group without sprites.
    uint32_t layoutCount(uint32_t value, const char* what, uint32_t id)
    {
        if (value > UINT8_MAX)
            throw stdext::exception("appearance {} has a frame group with {} {}", id, value, what);
        return value;
    }

    AnimatorPtr makeAnimator(const appearances::SpriteAnimation& animation)
    {
        std::vector<Animator::PhaseDuration> durations;
        durations.reserve(static_cast<size_t>(animation.sprite_phase_size()));
        for (const appearances::SpritePhase& phase : animation.sprite_phase())
            durations.emplace_back(static_cast<uint16_t>(phase.duration_min()), static_cast<uint16_t>(phase.duration_max()));
        // Phases without a duration take that of the first phase that has one.
        Animator::PhaseDuration fallback{ 1, 1 };
        const auto timed = std::find_if(durations.begin(), durations.end(),
                                        [](const Animator::PhaseDuration& d) { return d.first != 0 || d.second > d.first; });
        if (timed != durations.end())
            fallback = *timed;
        for (Animator::PhaseDuration& duration : durations) {
            if (duration.first == 0 && duration.second == 0)
                duration = fallback;
        }
        auto animator = std::make_unique<Animator>();
        animator->setup(std::move(durations), !animation.synchronized(), static_cast<int8_t>(animation.loop_count()),
                        static_cast<int8_t>(animation.default_start_phase()),
                        animation.has_loop_type() ? animation.loop_type() : 0);
        return animator;
    }

    uint32_t weaponCategory(appearances::WEAPON_TYPE weapon)
    {
        // The numbers of the matching item categories.
        switch (weapon) {
            case appearances::WEAPON_TYPE_SWORD: return appearances::ITEM_CATEGORY_SWORDS;
            case appearances::WEAPON_TYPE_AXE: return appearances::ITEM_CATEGORY_AXES;
            case appearances::WEAPON_TYPE_CLUB: return appearances::ITEM_CATEGORY_CLUBS;
            case appearances::WEAPON_TYPE_FIST: return appearances::ITEM_CATEGORY_FIST_WEAPONS;
            case appearances::WEAPON_TYPE_BOW:
            case appearances::WEAPON_TYPE_CROSSBOW:
            case appearances::WEAPON_TYPE_THROW: return appearances::ITEM_CATEGORY_DISTANCE_WEAPONS;
            case appearances::WEAPON_TYPE_WAND_ROD: return appearances::ITEM_CATEGORY_WANDS_RODS;
            default: return 0;
        }
    }
}

// The thing type's catalogue entry points are defined with the reader they hand to.
void ThingType::unserializeAppearance(uint16_t id, ThingCategory category, const appearances::Appearance& appearance,
                                      const SpriteSheetIndex& sheets)
{
    noteChange();
    AppearanceReader::read(*this, id, category, appearance, sheets);
}

void ThingType::applyAppearanceFlags(const appearances::AppearanceFlags& flags)
{
    noteChange();
    AppearanceReader::applyFlags(*this, flags);
}

void AppearanceReader::read(ThingType& type, uint16_t id, ThingCategory category, const appearances::Appearance& appearance,
                            const SpriteSheetIndex& sheets)
{
    type.m_null = false;
    type.m_id = id;
    type.m_category = category;
    // Most appearances of creatures, effects and missiles have neither.
    if (!appearance.name().empty() || !type.details().name.empty())
        type.editDetails().name = appearance.name();
    if (!appearance.description().empty() || !type.details().description.empty())
        type.editDetails().description = appearance.description();

    applyFlags(type, appearance.flags());
    if (g_gameFeatures.getFeature(Bsq::GameDatWithAppearances))
        return;
    readFrameGroups(type, appearance, sheets);
}

void AppearanceReader::readFrameGroups(ThingType& type, const appearances::Appearance& appearance, const SpriteSheetIndex& sheets)
{
    const uint32_t id = appearance.id();
    const float spriteSize = g_gameConfig.getSpriteSize();
    absl::InlinedVector<GroupLayout, 2> groups;
    uint32_t totalPhases = 0;
    size_t totalSprites = 0;
    for (const appearances::FrameGroup& group : appearance.frame_group()) {
        const appearances::SpriteInfo& info = group.sprite_info();
        const appearances::SpriteAnimation& animation = info.animation();
        GroupLayout layout{ totalSprites,
                            layoutCount(info.pattern_width(), "patterns across", id),
                            layoutCount(info.pattern_height(), "patterns down", id),
                            layoutCount(info.pattern_depth(), "patterns deep", id),
                            layoutCount(info.layers(), "layers", id),
                            0 };
        type.m_numPatternX = static_cast<uint8_t>(layout.patternX);
        type.m_numPatternY = static_cast<uint8_t>(layout.patternY);
        type.m_numPatternZ = static_cast<uint8_t>(layout.patternZ);
        type.m_layers = static_cast<uint8_t>(layout.layers);
        type.setOpaque(info.is_opaque() ? 1 : 0);

        const int phaseEntries = animation.sprite_phase_size();
        layout.phases = phaseEntries < 2 ? 1 : static_cast<uint32_t>(phaseEntries);
        totalPhases += layout.phases;
        // The phase count is one byte: a larger total would wrap and address the wrong sprites.
        if (totalPhases > UINT8_MAX)
            throw stdext::exception("a thing type has more than 255 animation phases");

        // One sprite id a frame; every count is at most 255, so the product fits.
        const uint64_t count = uint64_t{ layout.layers } * layout.patternX * layout.patternY * layout.patternZ * layout.phases;
        if (totalSprites + count > ThingType::MaxSprites)
            throw stdext::exception("a thing type has more than 4096 sprites");
        if (static_cast<uint64_t>(info.sprite_id_size()) < count)
            throw stdext::exception("appearance {} has a frame group of {} sprites that lists {} sprite ids", id, count,
                                    info.sprite_id_size());

        const SpriteSheet* sheet = info.sprite_id_size() > 0 ? sheets.find(info.sprite_id(0)) : nullptr;
        if (sheet && spriteSize > 0) {
            const Size size = sheet->getSpriteSize();
            type.m_size = { static_cast<int>(size.width() / spriteSize), static_cast<int>(size.height() / spriteSize) };
        }

        if (phaseEntries >= 2) {
            AnimatorPtr animator = makeAnimator(animation);
            if (group.fixed_frame_group() == appearances::FIXED_FRAME_GROUP_OUTFIT_MOVING)
                type.m_animator = std::move(animator);
            else
                type.m_idleAnimator = std::move(animator);
        }

        type.m_spritesIndex.resize(totalSprites + static_cast<size_t>(count));
        std::copy_n(info.sprite_id().begin(), static_cast<ptrdiff_t>(count), type.m_spritesIndex.begin() + static_cast<ptrdiff_t>(totalSprites));
        totalSprites += static_cast<size_t>(count);
        groups.push_back(layout);
    }
    type.m_animationPhases = static_cast<uint8_t>(totalPhases);

    const auto differs = [&](const GroupLayout& g) {
        return g.patternX != groups[0].patternX || g.patternY != groups[0].patternY || g.patternZ != groups[0].patternZ ||
               g.layers != groups[0].layers;
    };
    if (groups.size() < 2 || std::none_of(groups.begin(), groups.end(), differs))
        return;

    // Every group takes the largest layout; one with fewer patterns or
    // layers repeats its last, and one without sprites has none to repeat.
    uint32_t patternX = 0, patternY = 0, patternZ = 0, layers = 0;
    for (const GroupLayout& g : groups) {
        patternX = std::max(patternX, g.patternX);
        patternY = std::max(patternY, g.patternY);
        patternZ = std::max(patternZ, g.patternZ);
        layers = std::max(layers, g.layers);
    }
    const uint64_t spread = uint64_t{ layers } * patternX * patternY * patternZ * totalPhases;
    if (spread > ThingType::MaxSprites)
        throw stdext::exception("a thing type has more than 4096 sprites");
    type.m_numPatternX = static_cast<uint8_t>(patternX);
    type.m_numPatternY = static_cast<uint8_t>(patternY);
    type.m_numPatternZ = static_cast<uint8_t>(patternZ);
    type.m_layers = static_cast<uint8_t>(layers);

    std::vector<uint32_t> sprites;
    sprites.reserve(static_cast<size_t>(spread));
    for (const GroupLayout& g : groups) {
        const bool empty = uint64_t{ g.layers } * g.patternX * g.patternY * g.patternZ == 0;
        for (uint32_t p = 0; p < g.phases; ++p)
            for (uint32_t z = 0; z < patternZ; ++z)
                for (uint32_t y = 0; y < patternY; ++y)
                    for (uint32_t x = 0; x < patternX; ++x)
                        for (uint32_t l = 0; l < layers; ++l) {
                            if (empty) {
                                sprites.push_back(0);
                                continue;
                            }
                            const size_t frame = std::min(l, g.layers - 1) +
                                g.layers * (std::min(x, g.patternX - 1) +
                                            g.patternX * (std::min(y, g.patternY - 1) +
                                                          g.patternY * (std::min(z, g.patternZ - 1) + size_t{ g.patternZ } * p)));
                            sprites.push_back(type.m_spritesIndex[g.start + frame]);
                        }
    }
    type.m_spritesIndex = std::move(sprites);
}

void AppearanceReader::applyFlags(ThingType& type, const appearances::AppearanceFlags& flags)
{
    uint64_t& bits = type.m_flags;
    const auto set = [&bits](bool present, uint8_t attr) {
        if (present)
            bits |= thingattr::flag(attr);
    };
    const auto setBit = [&bits](bool present, uint8_t bit) {
        if (present)
            bits |= thingattr::flagBit(bit);
    };

    if (flags.has_bank()) {
        bits |= thingattr::flag(ThingAttrGround);
        type.m_groundSpeed = static_cast<uint16_t>(flags.bank().waypoints());
    }
    set(flags.clip(), ThingAttrGroundBorder);
    // These two count by presence: false still sets them.
    set(flags.has_bottom(), ThingAttrOnBottom);
    set(flags.has_top(), ThingAttrOnTop);
    set(flags.container(), ThingAttrContainer);
    set(flags.cumulative(), ThingAttrStackable);
    set(flags.forceuse(), ThingAttrForceUse);
    set(flags.multiuse(), ThingAttrMultiUse);
    set(flags.usable(), ThingAttrUsable);
    if (flags.has_write()) {
        bits |= thingattr::flag(ThingAttrWritable);
        type.m_maxTextLength = static_cast<uint16_t>(flags.write().max_text_length());
    }
    if (flags.has_write_once()) {
        bits |= thingattr::flag(ThingAttrWritableOnce);
        type.m_maxTextLength = static_cast<uint16_t>(flags.write_once().max_text_length_once());
    }
    set(flags.liquidpool(), ThingAttrSplash);
    set(flags.unpass(), ThingAttrNotWalkable);
    set(flags.unmove(), ThingAttrNotMoveable);
    set(flags.unsight(), ThingAttrBlockProjectile);
    set(flags.avoid(), ThingAttrNotPathable);
    set(flags.take(), ThingAttrPickupable);
    set(flags.liquidcontainer(), ThingAttrFluidContainer);
    set(flags.hang(), ThingAttrHangable);
    if (flags.has_hook()) {
        const appearances::AppearanceFlagHook& hook = flags.hook();
        for (const auto& [present, direction] : { std::pair{ hook.has_south(), hook.south() }, std::pair{ hook.has_east(), hook.east() } }) {
            if (present)
                set(true, direction == appearances::HOOK_TYPE_SOUTH ? ThingAttrHookSouth : ThingAttrHookEast);
        }
    }
    if (flags.has_light()) {
        bits |= thingattr::flag(ThingAttrLight);
        type.m_light.intensity = static_cast<uint8_t>(flags.light().brightness());
        type.m_light.color = static_cast<uint8_t>(flags.light().color());
    }
    set(flags.rotate(), ThingAttrRotateable);
    set(flags.dont_hide(), ThingAttrDontHide);
    set(flags.translucent(), ThingAttrTranslucent);
    if (flags.has_shift()) {
        bits |= thingattr::flag(ThingAttrDisplacement);
        type.m_displacement = { static_cast<int>(flags.shift().x()), static_cast<int>(flags.shift().y()) };
    }
    if (flags.has_height()) {
        bits |= thingattr::flag(ThingAttrElevation);
        type.m_elevation = static_cast<uint8_t>(flags.height().elevation());
    }
    set(flags.lying_object(), ThingAttrLyingCorpse);
    set(flags.animate_always(), ThingAttrAnimateAlways);
    if (flags.has_automap()) {
        bits |= thingattr::flag(ThingAttrMinimapColor);
        type.m_minimapColor = static_cast<uint8_t>(flags.automap().color());
    }
    if (flags.has_lenshelp()) {
        bits |= thingattr::flag(ThingAttrLensHelp);
        type.m_lensHelp = static_cast<uint8_t>(flags.lenshelp().id());
    }
    set(flags.fullbank(), ThingAttrFullGround);
    set(flags.ignore_look(), ThingAttrIgnoreLook);
    if (flags.has_clothes()) {
        bits |= thingattr::flag(ThingAttrCloth);
        type.m_clothSlot = static_cast<uint8_t>(flags.clothes().slot());
    }
    if (flags.has_market())
        applyMarket(type, flags.market());
    set(flags.wrap(), ThingAttrWrapable);
    set(flags.unwrap(), ThingAttrUnwrapable);
    set(flags.topeffect(), ThingAttrTopEffect);
    if (flags.has_default_action())
        type.m_defaultAction = static_cast<uint8_t>(flags.default_action().action());
    setBit(flags.ammo(), ThingFlagAmmo);
    set(flags.show_off_socket(), ThingAttrPodium);
    set(flags.wearout(), ThingAttrWearOut);
    set(flags.clockexpire(), ThingAttrClockExpire);
    set(flags.expire(), ThingAttrExpire);
    set(flags.expirestop(), ThingAttrExpireStop);
    set(flags.deco_kit(), ThingAttrDecoKit);
    setBit(flags.dual_wielding(), ThingFlagDualWield);
    applyItemDetails(type, flags);
}

void AppearanceReader::applyMarket(ThingType& type, const appearances::AppearanceFlagMarket& market)
{
    type.m_flags |= thingattr::flag(ThingAttrMarket);
    MarketData& data = type.m_market;
    data.category = static_cast<uint8_t>(market.category());
    data.tradeAs = static_cast<uint16_t>(market.trade_as_object_id());
    data.showAs = static_cast<uint16_t>(market.show_as_object_id());
    data.requiredLevel = static_cast<uint16_t>(market.minimum_level());
    for (const int profession : market.restrict_to_profession()) {
        // Profession n is bit n - 1; none adds nothing.
        if (profession > 0 && profession <= 16)
            data.restrictVocation |= static_cast<uint16_t>(1u << (profession - 1));
    }
    if (!g_gameFeatures.getFeature(Bsq::GameDatWithAppearances))
        data.name = type.details().name;
    else if (data.name.empty() && !market.name().empty())
        data.name = market.name();
}

void AppearanceReader::applyItemDetails(ThingType& type, const appearances::AppearanceFlags& flags)
{
    // Only items carry these: the details are made when one is there.
    const bool any = flags.npcsaledata_size() > 0 || flags.has_cyclopediaitem() || flags.has_upgradeclassification() ||
                     flags.has_proficiency() || flags.has_skillwheel_gem() || flags.has_imbueable() ||
                     flags.restrict_to_vocation_size() > 0 || flags.has_minimum_level() || flags.has_weapon_type();
    if (!any)
        return;
    ThingTypeDetails& details = type.editDetails();
    for (const appearances::AppearanceFlagNPC& npc : flags.npcsaledata()) {
        details.npcData.push_back({ npc.name(), npc.location(), npc.sale_price(), npc.buy_price(), npc.currency_object_type_id(),
                                    npc.currency_quest_flag_display_name() });
    }
    if (flags.npcsaledata_size() > 0)
        type.m_flags |= thingattr::flagBit(ThingFlagNpcSaleData);
    if (flags.has_cyclopediaitem())
        details.cyclopediaType = flags.cyclopediaitem().cyclopedia_type();
    if (flags.has_upgradeclassification())
        details.upgradeClassification = static_cast<uint16_t>(flags.upgradeclassification().upgrade_classification());
    if (flags.has_proficiency() && g_gameFeatures.getFeature(Bsq::GameProficiency)) {
        details.proficiencyId = flags.proficiency().proficiency_id();
        type.m_flags |= thingattr::flagBit(ThingFlagProficiency);
    }
    if (flags.has_skillwheel_gem()) {
        details.skillWheelGemQualityId = flags.skillwheel_gem().gem_quality_id();
        details.skillWheelGemVocationId = flags.skillwheel_gem().vocation_id();
        type.m_flags |= thingattr::flagBit(ThingFlagSkillWheelGem);
    }
    if (flags.has_imbueable()) {
        details.imbueSlots = flags.imbueable().slot_count();
        type.m_flags |= thingattr::flagBit(ThingFlagImbueable);
    }
    for (const int vocation : flags.restrict_to_vocation())
        details.restrictVocation.push_back(static_cast<uint32_t>(vocation));
    if (flags.has_minimum_level())
        details.minimumLevel = flags.minimum_level();
    if (flags.has_weapon_type())
        details.weaponType = weaponCategory(flags.weapon_type());
}
