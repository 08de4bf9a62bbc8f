#include <gtest/gtest.h>

#include <framework/platform/devicenames.h>

TEST(DeviceNames, DeviceTypes)
{
    EXPECT_EQ(devicenames::deviceTypeNames().size(), 3u);

    struct Case { int32_t type; const char* name; };
    const Case cases[] = { { 1, "desktop" }, { 2, "mobile" }, { 4, "console" } };
    for (const auto& c : cases) {
        EXPECT_EQ(devicenames::deviceTypeName(c.type), c.name);
        EXPECT_EQ(devicenames::deviceTypeFromName(c.name), c.type);
    }

    // The browser (3) and unknown values have no name.
    for (int32_t type : { 0, 3, 5, -1 })
        EXPECT_EQ(devicenames::deviceTypeName(type), "") << type;
    for (const char* name : { "", "browser", "Desktop", "desktop " })
        EXPECT_EQ(devicenames::deviceTypeFromName(name), 0) << name;
}

TEST(DeviceNames, OperatingSystems)
{
    EXPECT_EQ(devicenames::operatingSystemNames().size(), 5u);

    struct Case { int32_t os; const char* name; };
    const Case cases[] = { { 1, "windows" }, { 2, "linux" }, { 3, "macos" }, { 4, "android" }, { 5, "ios" } };
    for (const auto& c : cases) {
        EXPECT_EQ(devicenames::operatingSystemName(c.os), c.name);
        EXPECT_EQ(devicenames::operatingSystemFromName(c.name), c.os);
    }

    for (int32_t os : { 0, 6, -1 })
        EXPECT_EQ(devicenames::operatingSystemName(os), "") << os;
    for (const char* name : { "", "Linux", "mac", "iOS" })
        EXPECT_EQ(devicenames::operatingSystemFromName(name), 0) << name;
}
