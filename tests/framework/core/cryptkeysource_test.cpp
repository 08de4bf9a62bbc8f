#include <gtest/gtest.h>

#include <framework/core/cryptkeysource.h>
#include <framework/core/resourcemanager.h>

// The platform's processor and system names are added by the application,
// which sits above the core; until then those hooks are empty.
TEST(CryptKeySource, LinuxDefaultsComeFromTheResourceManager)
{
    const CryptKeySource source = CryptKeySource::linuxDefaults();
    EXPECT_EQ(source.compactName(), "brisquel");
    EXPECT_EQ(source.userDir(), g_resources.getUserDir());
    EXPECT_FALSE(source.cpuName);
    EXPECT_FALSE(source.osName);
}
