#include <gtest/gtest.h>

#include <sstream>

#include <framework/core/cryptkeysource.h>

TEST(CryptKeySource, CpuNameFromCpuInfo)
{
    const std::pair<const char*, const char*> cases[] = {
        { "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Test CPU 3000 @ 2.00GHz  \nmodel name\t: Second\n", "Test CPU 3000 @ 2.00GHz" },
        { "processor\t: 0\nmodel\t\t: 85\n", "" },
        { "model name\n", "" },
        { "model name\t:\n", "" },
        { "", "" },
    };
    for (const auto& [text, expected] : cases) {
        std::istringstream in(text);
        EXPECT_EQ(CryptKeySource::cpuNameFromCpuInfo(in), expected) << text;
    }
}

TEST(CryptKeySource, OsIdFromOsRelease)
{
    const std::pair<const char*, const char*> cases[] = {
        { "PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n", "debian" },
        { "ID_LIKE=debian\nID=\"ubuntu\"\n", "ubuntu" },
        { "ID='arch'\n", "arch" },
        { "VERSION_ID=12\n", "" },
    };
    for (const auto& [text, expected] : cases) {
        std::istringstream in(text);
        EXPECT_EQ(CryptKeySource::osIdFromOsRelease(in), expected) << text;
    }
}

TEST(CryptKeySource, LinuxDefaultsAreStable)
{
    const CryptKeySource source = CryptKeySource::linuxDefaults();
    EXPECT_EQ(source.compactName(), "brisquel");
    EXPECT_EQ(source.cpuName(), source.cpuName());
    EXPECT_EQ(source.osName(), source.osName());
    EXPECT_EQ(source.userDir(), "");
}
