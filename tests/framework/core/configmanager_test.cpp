#include <filesystem>
#include <random>

#include <framework/core/configmanager.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/nativefilesystem.h>

#include "configtestsupport.h"

using configtest::LogCapture;

namespace
{
    class ConfigManagerTest : public configtest::ConfigFiles
    {
    protected:
        ConfigManager manager;
    };
}

TEST_F(ConfigManagerTest, LoadFindsEachFileOnce)
{
    write("a.qvml", "k: 1\n");
    write("settings.qvml", "s: 1\n");
    manager.init();
    ASSERT_NE(manager.loadSettings(path("settings.qvml")), nullptr);

    const auto first = manager.load(path("a.qvml"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getValue("k"), "1");
    EXPECT_EQ(manager.load(path("a.qvml")), first);
    EXPECT_EQ(manager.get(path("a.qvml")), first);
    EXPECT_EQ(manager.getConfigs().size(), 1u);

    EXPECT_EQ(manager.get(path("settings.qvml")), nullptr) << "the settings are not in the list";
    EXPECT_EQ(manager.getSettings()->getValue("s"), "1");
    EXPECT_EQ(manager.load(path("missing.qvml")), nullptr);
    EXPECT_EQ(manager.getConfigs().size(), 1u);
}

TEST_F(ConfigManagerTest, EmptyNamesAreRefused)
{
    manager.init();
    LogCapture log;
    EXPECT_EQ(manager.load(""), nullptr);
    EXPECT_EQ(manager.loadSettings(""), nullptr);
    const auto unbound = manager.create("");
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->getFileName(), "");
    EXPECT_EQ(log.count("Must provide a configuration file to load."), 3u) << log.text();
    EXPECT_EQ(manager.getConfigs().size(), 1u);
}

TEST_F(ConfigManagerTest, CreateWritesTheFileAtOnce)
{
    const auto config = manager.create(path("new.qvml"));
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(exists("new.qvml"));
    EXPECT_EQ(manager.create(path("new.qvml")), config);

    // A broken file is kept aside before the empty document takes its name.
    write("broken.qvml", "a:\n b\n");
    LogCapture log;
    const auto fresh = manager.create(path("broken.qvml"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(read("broken.qvml.unparsable"), "a:\n b\n");
    EXPECT_TRUE(exists("broken.qvml"));
    EXPECT_EQ(manager.getConfigs().size(), 2u);
    EXPECT_EQ(log.count("Unable to parse configuration file"), 1u) << log.text();
}

TEST_F(ConfigManagerTest, UnloadDropsWithoutSaving)
{
    write("a.qvml", "k: 1\n");
    const auto config = manager.load(path("a.qvml"));
    ASSERT_NE(config, nullptr);
    config->setValue("k", "2");

    EXPECT_TRUE(manager.unload(path("a.qvml")));
    EXPECT_FALSE(manager.unload(path("a.qvml")));
    EXPECT_TRUE(manager.getConfigs().empty());
    EXPECT_EQ(config->getFileName(), "");
    EXPECT_EQ(read("a.qvml"), "k: 1\n");
}

TEST_F(ConfigManagerTest, TerminateSavesOnlyTheSettings)
{
    write("settings.qvml", "volume: 1\n");
    write("other.qvml", "k: 1\n");
    manager.init();
    const auto settings = manager.loadSettings(path("settings.qvml"));
    ASSERT_NE(settings, nullptr);
    settings->setValue("volume", "9");
    const auto other = manager.load(path("other.qvml"));
    other->setValue("k", "2");

    manager.terminate();
    EXPECT_EQ(manager.getSettings(), nullptr);
    EXPECT_TRUE(manager.getConfigs().empty());
    EXPECT_FALSE(settings->isLoaded());
    EXPECT_FALSE(other->isLoaded());

    Config reread;
    ASSERT_TRUE(reread.load(path("settings.qvml")));
    EXPECT_EQ(reread.getValue("volume"), "9");
    EXPECT_EQ(read("other.qvml"), "k: 1\n");

    // A second terminate has nothing left to do.
    manager.terminate();
    EXPECT_EQ(read("other.qvml"), "k: 1\n");
}

TEST_F(ConfigManagerTest, SettingsThatFailToLoadAreWrittenAtTerminate)
{
    manager.init();
    EXPECT_EQ(manager.loadSettings(path("settings.qvml")), nullptr);
    manager.getSettings()->setValue("first", "run");
    manager.terminate();
    Config reread;
    ASSERT_TRUE(reread.load(path("settings.qvml")));
    EXPECT_EQ(reread.getValue("first"), "run");

    // An unparsable settings file survives under another name.
    write("settings.qvml", "   broken\n");
    ConfigManager next;
    next.init();
    {
        LogCapture log;
        EXPECT_EQ(next.loadSettings(path("settings.qvml")), nullptr);
        EXPECT_EQ(log.count("Kept the unparsable configuration file"), 1u) << log.text();
    }
    next.getSettings()->setValue("second", "run");
    next.saveSettings();
    EXPECT_EQ(read("settings.qvml.unparsable"), "   broken\n");
    ASSERT_TRUE(reread.load(path("settings.qvml")));
    EXPECT_EQ(reread.getValue("second"), "run");
    next.terminate();
}

// A settings file of bytes that are not text is kept aside whole, and the
// settings written at exit are only the program's own.
TEST_F(ConfigManagerTest, SettingsFilesThatAreNotTextAreKeptAsideAndNotWrittenBack)
{
    using namespace std::string_literals;
    std::string noise(4096, '\0');
    std::mt19937 random(126);
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "NUL bytes", std::string(2000, '\0') },
        { "random bytes", noise },
        { "a key that is not UTF-8", "volume: 3\ncaf\xe9: 1\n" },
        { "a value that is not UTF-8", "volume: 3\nname: caf\xe9\n" },
        { "a control character in a key", "volume: 3\nna\x01me: x\n" },
    };
    for (const auto& c : cases) {
        write("settings.qvml", c.text);
        ConfigManager configs;
        configs.init();
        {
            LogCapture log;
            EXPECT_EQ(configs.loadSettings(path("settings.qvml")), nullptr) << c.name;
            EXPECT_EQ(log.count("Unable to parse configuration file '"), 1u) << c.name << "\n" << log.text();
            EXPECT_EQ(log.count("not text"), 1u) << c.name << "\n" << log.text();
            EXPECT_EQ(log.count("Kept the unparsable configuration file"), 1u) << c.name << "\n" << log.text();
        }
        configs.getSettings()->setValue("volume", "9");
        configs.terminate();
        EXPECT_EQ(read("settings.qvml.unparsable"), c.text) << c.name;
        EXPECT_EQ(read("settings.qvml"), "volume: 9\n") << c.name;
        std::filesystem::remove(path("settings.qvml.unparsable"));
    }
}

// What the reader would refuse is never stored, so a save stays readable.
TEST_F(ConfigManagerTest, KeysAndValuesThatAreNotTextAreNotStored)
{
    using namespace std::string_literals;
    manager.init();
    ASSERT_EQ(manager.loadSettings(path("settings.qvml")), nullptr);
    const auto settings = manager.getSettings();
    settings->setValue("name", "caf\xc3\xa9");
    LogCapture log;
    for (const std::string& bad : { "caf\xe9"s, "a\0b"s, "bell\a"s }) {
        settings->setValue(bad, "x");
        settings->setValue("name", bad);
        settings->setList("list", { "fine", bad });
        auto tree = QVMLNode::create("t", true);
        tree->addChild(QVMLNode::create("inner", bad));
        settings->setNode("tree", tree);
    }
    EXPECT_EQ(log.count("cannot be stored"), 12u) << log.text();
    manager.terminate();
    Config reread;
    ASSERT_TRUE(reread.load(path("settings.qvml")));
    EXPECT_EQ(reread.getValue("name"), "caf\xc3\xa9");
    EXPECT_FALSE(reread.exists("list"));
    EXPECT_FALSE(reread.exists("tree"));
}

namespace
{
    struct PublicCase
    {
        const char* name;
        const char* text;
        uint16_t maxAtlasSize;
        int16_t mapAtlasSize;
        int16_t foregroundAtlasSize;
        const char* widgetFont;
        const char* expectedLog;
    };

    class PublicConfigTest : public ConfigManagerTest, public testing::WithParamInterface<PublicCase> {};
}

TEST_P(PublicConfigTest, ReadsConfigIni)
{
    const auto& c = GetParam();
    if (c.text)
        write("config.ini", c.text);
    LogCapture log;
    manager.loadPublicConfig(path("config.ini"));
    const auto& values = manager.getPublicConfig();
    EXPECT_EQ(values.maxAtlasSize, c.maxAtlasSize);
    EXPECT_EQ(values.mapAtlasSize, c.mapAtlasSize);
    EXPECT_EQ(values.foregroundAtlasSize, c.foregroundAtlasSize);
    EXPECT_EQ(values.widgetFont, c.widgetFont);
    if (*c.expectedLog)
        EXPECT_NE(log.text().find(c.expectedLog), std::string::npos) << log.text();
    else
        EXPECT_EQ(log.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PublicConfigTest, testing::Values(
    // An optional file: its absence is worth an information line, not an error.
    PublicCase{ "Missing", nullptr, 8192, 0, 2048, "", "[info] No public config '" },
    PublicCase{ "Empty", "", 8192, 0, 2048, "", "" },
    PublicCase{ "Small", "[graphics]\nmaxAtlasSize=1024\n", 2048, 0, 2048, "", "" },
    PublicCase{ "Medium", "[graphics]\nmaxAtlasSize = 4096\nforegroundAtlasSize=-1\n", 4096, 0, -1, "", "" },
    PublicCase{ "Hex", "[graphics]\nmapAtlasSize=0x1000\n", 8192, 4096, 2048, "", "" },
    PublicCase{ "WrapsTo16Bits", "[graphics]\nmapAtlasSize=40000\n", 8192, -25536, 2048, "", "does not fit 16 bits; it is read as -25536" },
    PublicCase{ "NegativeMax", "[graphics]\nmaxAtlasSize=-1\n", 65535, 0, 2048, "", "does not fit 16 bits" },
    // The integer reader takes a leading number and ignores what follows it.
    PublicCase{ "NotAnInteger", "[graphics]\nmaxAtlasSize=big\nmapAtlasSize=12px\nforegroundAtlasSize=1024\n", 8192, 12, 1024, "",
                "Invalid integer 'big' for 'maxAtlasSize' in section 'graphics'" },
    PublicCase{ "MalformedLine", "[graphics]\nthis line has no equals sign\nmaxAtlasSize=4096\n[font]\nwidget=verdana-11px\n",
                4096, 0, 2048, "verdana-11px", "Ignoring malformed line 2 of '" },
    PublicCase{ "WrongSection", "maxAtlasSize=4096\n[fonts]\nwidget=x\n", 8192, 0, 2048, "", "" },
    PublicCase{ "Fonts", "[font]\nwidget = sans-bold\n", 8192, 0, 2048, "sans-bold", "" }),
    [](const auto& info) { return std::string(info.param.name); });

namespace
{
    struct KeyNamespaceCase
    {
        const char* name;
        const char* text;
        const char* keyNamespace;
        const char* expectedLog;
    };

    class KeyNamespaceTest : public ConfigManagerTest, public testing::WithParamInterface<KeyNamespaceCase> {};
}

TEST_P(KeyNamespaceTest, ReadsTheMachineKeyNamespace)
{
    const auto& c = GetParam();
    write("config.ini", c.text);
    LogCapture log;
    manager.loadPublicConfig(path("config.ini"));
    EXPECT_EQ(manager.getKeyNamespace(), c.keyNamespace);
    if (*c.expectedLog)
        EXPECT_NE(log.text().find(c.expectedLog), std::string::npos) << log.text();
    else
        EXPECT_EQ(log.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyNamespaceTest, testing::Values(
    KeyNamespaceCase{ "Absent", "[graphics]\nmaxAtlasSize=4096\n", "fa15311b-f2bf-4e63-bd41-b9b36f4dabe2", "" },
    KeyNamespaceCase{ "Given", "[crypt]\nkeyNamespace = 6ba7b810-9dad-11d1-80b4-00c04fd430c8\n", "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "" },
    KeyNamespaceCase{ "WrittenInItsOtherForms", "[crypt]\nkeyNamespace={6BA7B8109DAD11D180B400C04FD430C8}\n", "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "" },
    KeyNamespaceCase{ "NotAUuid", "[crypt]\nkeyNamespace=6ba7b810-9dad\n", "fa15311b-f2bf-4e63-bd41-b9b36f4dabe2",
                      "Invalid UUID '6ba7b810-9dad' for 'keyNamespace' in section 'crypt' of '" },
    KeyNamespaceCase{ "Empty", "[crypt]\nkeyNamespace=\n", "fa15311b-f2bf-4e63-bd41-b9b36f4dabe2", "Invalid UUID '' for 'keyNamespace'" },
    KeyNamespaceCase{ "WrongSection", "[graphics]\nkeyNamespace=6ba7b810-9dad-11d1-80b4-00c04fd430c8\n", "fa15311b-f2bf-4e63-bd41-b9b36f4dabe2", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigManagerTest, ReadsEveryFontAndKeepsDefaultsOfUnsetKeys)
{
    write("config.ini",
          "; comment\n[font]\nwidget=w\nstatic-text=s\nanimated-text=a\ncreature-text=c\nitem-count=i\n"
          "[graphics]\nmapAtlasSize=512\n");
    manager.loadPublicConfig(path("config.ini"));
    EXPECT_EQ(manager.getWidgetFont(), "w");
    EXPECT_EQ(manager.getStaticTextFont(), "s");
    EXPECT_EQ(manager.getAnimatedTextFont(), "a");
    EXPECT_EQ(manager.getCreatureTextFont(), "c");
    EXPECT_EQ(manager.getItemCountFont(), "i");
    EXPECT_EQ(manager.getMapAtlasSize(), 512);
    EXPECT_EQ(manager.getMaxAtlasSize(), 8192);
    EXPECT_EQ(manager.getForegroundAtlasSize(), 2048);
}

TEST_F(ConfigManagerTest, InitReadsConfigIniThroughTheInstalledAccess)
{
    struct ConfigIni : NativeFileSystem
    {
        std::string readFileContents(const std::string& name) const override
        {
            EXPECT_EQ(name, "config.ini");
            return "[graphics]\nmaxAtlasSize=16384\n";
        }
    } configIni;
    Config::setFileSystem(&configIni);
    manager.init();
    EXPECT_EQ(manager.getMaxAtlasSize(), 16384);
    ASSERT_NE(manager.getSettings(), nullptr);
    EXPECT_FALSE(manager.getSettings()->isLoaded());
}
