#include <array>
#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include <framework/graphics/framebufferfunctions.h>

namespace
{
    using Source = FramebufferFunctions::Source;

    constexpr std::array<const char*, 6> ExtNames = { "glGenFramebuffersEXT", "glDeleteFramebuffersEXT", "glBindFramebufferEXT",
                                                      "glFramebufferTexture2DEXT", "glCheckFramebufferStatusEXT", "glGenerateMipmapEXT" };
    // Stand-ins for the EXT entry points: distinct addresses, never called.
    std::array<char, ExtNames.size()> fakeEntries;

    void* fakeEntry(const char* name)
    {
        for (size_t i = 0; i < ExtNames.size(); ++i) {
            if (std::strcmp(name, ExtNames[i]) == 0)
                return &fakeEntries[i];
        }
        return nullptr;
    }

    std::array<void*, 6> slots(const FramebufferFunctions& functions)
    {
        return { reinterpret_cast<void*>(functions.genFramebuffers), reinterpret_cast<void*>(functions.deleteFramebuffers),
                 reinterpret_cast<void*>(functions.bindFramebuffer), reinterpret_cast<void*>(functions.framebufferTexture2D),
                 reinterpret_cast<void*>(functions.checkFramebufferStatus), reinterpret_cast<void*>(functions.generateMipmap) };
    }

    std::array<void*, 6> fakeSlots()
    {
        std::array<void*, 6> result{};
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = &fakeEntries[i];
        return result;
    }

    class FramebufferEntryPoints : public ::testing::Test
    {
    protected:
        void TearDown() override { g_framebufferFunctions = FramebufferFunctions::core(); }
    };
}

TEST(FramebufferFunctions, AnExtensionIsFoundOnlyAsAWholeName)
{
    const struct
    {
        std::string_view list;
        bool found;
    } cases[] = {
        { "GL_EXT_framebuffer_object", true },
        { "GL_EXT_framebuffer_object GL_ARB_multitexture", true },
        { "GL_ARB_multitexture GL_EXT_framebuffer_object GL_EXT_blend_minmax", true },
        { "GL_ARB_multitexture GL_EXT_framebuffer_object", true },
        { "GL_ARB_multitexture GL_EXT_framebuffer_object ", true },
        { "GL_EXT_framebuffer_object2", false },
        { "GL_ARB_multitexture GL_EXT_framebuffer_object2 GL_EXT_blend_minmax", false },
        { "GL_EXT_framebuffer_object2 GL_EXT_framebuffer_object", true },
        { "XGL_EXT_framebuffer_object", false },
        { "GL_EXT_framebuffer", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramebufferFunctions::hasExtension(c.list, "GL_EXT_framebuffer_object"), c.found) << '"' << c.list << '"';
}

TEST(FramebufferFunctions, TheCoreFormsComeWithOpenGl3OrTheArbExtension)
{
    const struct
    {
        std::string_view extensions;
        std::string_view version;
        Source source;
    } cases[] = {
        { "", "4.5 (Compatibility Profile) Mesa 22.3.6", Source::Core },
        { "GL_EXT_framebuffer_object", "3.0 Mesa 22.3.6", Source::Core },
        { "GL_EXT_framebuffer_object", "10.1", Source::Core },
        { "GL_EXT_framebuffer_object GL_ARB_framebuffer_object", "2.1 Mesa 22.3.6", Source::Core },
        { "GL_ARB_multitexture GL_EXT_framebuffer_object", "2.1 Mesa 22.3.6", Source::Ext },
        { "GL_EXT_framebuffer_object GL_ARB_framebuffer_objects", "2.1", Source::Ext },
        { "GL_EXT_framebuffer_object", "", Source::Ext },
        { "GL_EXT_framebuffer_object2 GL_ARB_multitexture", "2.1", Source::None },
        { "GL_ARB_multitexture", "1.5", Source::None },
        { "", "", Source::None },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramebufferFunctions::choose(c.extensions, c.version), c.source) << '"' << c.extensions << "\" \"" << c.version << '"';
}

TEST_F(FramebufferEntryPoints, TheTableHoldsTheChosenFormsOrNothing)
{
    const FramebufferFunctions::Lookup lookup = fakeEntry;
    const FramebufferFunctions::Lookup lacksMipmaps = [](const char* name) {
        return std::string_view(name) == "glGenerateMipmapEXT" ? nullptr : fakeEntry(name);
    };
    const std::array<void*, 6> empty{};
    const struct
    {
        std::string_view extensions;
        FramebufferFunctions::Lookup lookup;
        Source source;
        std::array<void*, 6> table;
    } cases[] = {
        { "GL_EXT_framebuffer_object", lookup, Source::Ext, fakeSlots() },
        { "GL_EXT_framebuffer_object GL_ARB_framebuffer_object", lookup, Source::Core, slots(FramebufferFunctions::core()) },
        { "GL_EXT_framebuffer_object", lacksMipmaps, Source::None, empty },
        { "GL_EXT_framebuffer_object", nullptr, Source::None, empty },
        { "GL_ARB_multitexture", lookup, Source::None, empty },
    };
    for (const auto& c : cases) {
        g_framebufferFunctions = FramebufferFunctions::core();
        EXPECT_EQ(FramebufferFunctions::select(c.extensions, "2.1 Mesa 22.3.6", c.lookup), c.source) << c.extensions;
        EXPECT_EQ(slots(g_framebufferFunctions), c.table) << c.extensions;
    }
}
