#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/core/cryptkeysource.h>
#include <framework/core/resourcemanager.h>
#include <framework/platform/platform.h>

TEST(CryptKeySource, LinuxDefaultsComeFromThePlatform)
{
    // The user directory comes from PhysicsFS: start it unless an earlier
    // test of the process left it running.
    const bool startedHere = PHYSFS_isInit() == 0 && PHYSFS_init(nullptr) != 0;
    const CryptKeySource source = CryptKeySource::linuxDefaults();
    EXPECT_EQ(source.compactName(), "brisquel");
    EXPECT_EQ(source.cpuName(), g_platform.getCPUName());
    EXPECT_EQ(source.osName(), g_platform.getOSName());
    EXPECT_EQ(source.userDir(), g_resources.getUserDir());
    if (startedHere)
        PHYSFS_deinit();
}
