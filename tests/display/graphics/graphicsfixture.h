#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <framework/graphics/opengl.h>
#include <gtest/gtest.h>

#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/texturemanager.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/logger.h>

#include "support/tempworkdir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace gfxtest
{
    // llvmpipe compiles a shader variant at a draw or a mipmap build and keeps
    // it for the process; its code has no frame pointers, so the leak checker
    // cannot see that the allocation is the driver's. Only those calls are
    // left out of the check.
    struct DriverAllocations
    {
#if defined(__SANITIZE_ADDRESS__)
        DriverAllocations() { __lsan_disable(); }
        ~DriverAllocations() { __lsan_enable(); }
#else
        DriverAllocations() = default;
#endif
        DriverAllocations(const DriverAllocations&) = delete;
        DriverAllocations& operator=(const DriverAllocations&) = delete;
    };

    // The dispatchers' clock, moved by the tests.
    inline int64_t& clockMillis()
    {
        static int64_t millis = 1000000;
        return millis;
    }
    inline int64_t readClock() { return clockMillis(); }

    // Log lines of one level while a test runs.
    inline std::vector<std::string>& logged()
    {
        static std::vector<std::string> lines;
        return lines;
    }
}

// One suite for every graphics test: the window is opened once per process.
// A window with its GL context, the graphics device, the graphics dispatcher
// and a mounted scratch directory, once per suite; a clock the tests move.
class GraphicsOnDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        g_window.init();
        g_graphics.init();
        g_graphicsDispatcher.init();
        work = new testsupport::TempWorkDir();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(work->str(), true));
    }

    static void TearDownTestSuite()
    {
        g_graphicsDispatcher.poll();
        g_resources.terminate();
        delete work;
        work = nullptr;
        g_graphics.terminate();
        g_window.terminate();
    }

    void SetUp() override
    {
        g_textures.clearCache();
        gfxtest::logged().clear();
        dispatcherhooks::setMillisSource(&gfxtest::readClock);
        g_logger.setOnLog([](Fw::LogLevel level, std::string_view message, int64_t) {
            if (level >= Fw::LogError)
                gfxtest::logged().emplace_back(message);
        });
    }

    void TearDown() override
    {
        g_textures.clearCache();
        g_graphicsDispatcher.poll();
        g_logger.setOnLog(nullptr);
        dispatcherhooks::setMillisSource(nullptr);
    }

    static void advance(int64_t millis) { gfxtest::clockMillis() += millis; }

    static GLint texParameter(GLuint id, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, id);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    static inline testsupport::TempWorkDir* work = nullptr;
};
