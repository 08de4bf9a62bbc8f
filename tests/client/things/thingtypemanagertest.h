#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <physfs.h>

#include <client/things/thingtypemanager.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmldocument.h>

#include "datreadertest.h"
#include "support/tempworkdir.h"

// A work directory mounted at the virtual root, the Lua state and a started
// g_things, for tests that load files through the manager.
class ThingTypeManagerTest : public DatReaderTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the library running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_work.str(), true));
        g_lua.init();
        QVMLDocument::setFileSystem(&m_files);
        g_things.init();
    }

    void TearDown() override
    {
        g_things.terminate();
        QVMLDocument::setFileSystem(nullptr);
        g_lua.terminate();
        g_resources.terminate();
        DatReaderTest::TearDown();
    }

    void writeFile(const std::string& name, const std::string& contents)
    {
        std::filesystem::create_directories((m_work.path() / name).parent_path());
        m_work.write(name, contents);
    }

    testsupport::TempWorkDir m_work;

private:
    ResourceFileSystem m_files;
};
