#include <gtest/gtest.h>

#include <framework/core/cryptkeysource.h>
#include <framework/core/resourcemanager.h>
#include <framework/platform/platform.h>

TEST(CryptKeySource, LinuxDefaultsComeFromThePlatform)
{
    const CryptKeySource source = CryptKeySource::linuxDefaults();
    EXPECT_EQ(source.compactName(), "brisquel");
    EXPECT_EQ(source.cpuName(), g_platform.getCPUName());
    EXPECT_EQ(source.osName(), g_platform.getOSName());
    EXPECT_EQ(source.userDir(), g_resources.getUserDir());
}
