#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/core/cryptkeysource.h>
#include <framework/core/resourcemanager.h>

// The platform's processor and system names are added by the application,
// which sits above the core; until then those hooks are empty.
TEST(CryptKeySource, LinuxDefaultsComeFromTheResourceManager)
{
    // The user directory comes from PhysicsFS: start it unless an earlier
    // test of the process left it running.
    const bool startedHere = PHYSFS_isInit() == 0 && PHYSFS_init(nullptr) != 0;
    const CryptKeySource source = CryptKeySource::linuxDefaults();
    EXPECT_EQ(source.compactName(), "brisquel");
    EXPECT_EQ(source.userDir(), g_resources.getUserDir());
    EXPECT_FALSE(source.cpuName);
    EXPECT_FALSE(source.osName);
    if (startedHere)
        PHYSFS_deinit();
}
