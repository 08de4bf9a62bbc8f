#include <map>

#include <framework/core/config.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/nativefilesystem.h>

#include "configtestsupport.h"

using configtest::LogCapture;

namespace
{
    class ConfigTest : public configtest::ConfigFiles
    {
    protected:
        // A fresh object reading what `config` saved.
        ConfigPtr reload(const ConfigPtr& config)
        {
            EXPECT_TRUE(config->save());
            auto loaded = std::make_shared<Config>();
            EXPECT_TRUE(loaded->load(config->getFileName()));
            return loaded;
        }

        static QVMLNodePtr tree(std::initializer_list<std::pair<const char*, const char*>> values)
        {
            auto node = QVMLNode::create("ignored", true);
            for (const auto& [tag, value] : values)
                node->addChild(QVMLNode::create(tag, value));
            return node;
        }

        static std::vector<std::string> childTags(const QVMLNodePtr& node)
        {
            std::vector<std::string> tags;
            for (const auto& child : node->children())
                tags.push_back(child->tag() + "=" + child->value<std::string>());
            return tags;
        }
    };
}

TEST_F(ConfigTest, ValueKeys)
{
    Config config;
    EXPECT_EQ(config.getValue("missing"), "");
    EXPECT_FALSE(config.exists("missing"));

    config.load(path("values.qvml"));
    config.setValue("volume", "10");
    config.setValue("volume", "20");
    EXPECT_EQ(config.getValue("volume"), "20");
    ASSERT_TRUE(config.save());
    EXPECT_EQ(read("values.qvml"), "volume: 20\n");

    config.setValue("volume", "");
    EXPECT_FALSE(config.exists("volume"));
    EXPECT_EQ(config.getValue("volume"), "");

    config.setValue("a", "1");
    config.setValue("b", "2");
    config.clear();
    EXPECT_FALSE(config.exists("a"));
    EXPECT_FALSE(config.exists("b"));
}

TEST_F(ConfigTest, ListKeys)
{
    Config config;
    config.setList("recent", { "one", "two", "three" });
    EXPECT_EQ(config.getList("recent"), (std::vector<std::string>{ "one", "two", "three" }));
    EXPECT_EQ(config.getNodeSize("recent"), 3);

    config.setList("recent", { "four" });
    EXPECT_EQ(config.getList("recent"), std::vector<std::string>{ "four" });

    config.setList("recent", {});
    EXPECT_FALSE(config.exists("recent"));
    EXPECT_TRUE(config.getList("recent").empty());
    EXPECT_EQ(config.getNodeSize("recent"), 0);
}

TEST_F(ConfigTest, MergeKeepsSubKeysThatSetReplaces)
{
    Config config;
    config.setNode("window", tree({ { "a", "1" }, { "b", "2" } }));
    const auto update = tree({ { "b", "new" }, { "c", "3" } });

    config.mergeNode("window", update);
    EXPECT_EQ(childTags(config.getNode("window")), (std::vector<std::string>{ "a=1", "b=new", "c=3" }));
    EXPECT_EQ(config.getNode("window")->tag(), "window");

    config.setNode("window", update);
    EXPECT_EQ(childTags(config.getNode("window")), (std::vector<std::string>{ "b=new", "c=3" }));

    // The stored node is a copy: later changes to the script's node do not leak in.
    update->addChild(QVMLNode::create("d", "4"));
    EXPECT_EQ(config.getNodeSize("window"), 2);
    // getNode hands out the stored node itself.
    EXPECT_EQ(config.getNode("window"), config.getNode("window"));
}

TEST_F(ConfigTest, GetOrCreateNode)
{
    auto config = std::make_shared<Config>();
    config->load(path("settings.qvml"));

    EXPECT_EQ(config->getOrCreateNode("missing", nullptr), nullptr);
    EXPECT_FALSE(exists("settings.qvml"));

    const auto defaults = tree({ { "width", "800" } });
    EXPECT_EQ(config->getOrCreateNode("window", defaults), defaults);
    EXPECT_NE(config->getNode("window"), defaults);
    ASSERT_TRUE(exists("settings.qvml"));
    EXPECT_EQ(reload(config)->getNode("window")->valueAt("width"), "800");

    const auto found = config->getNode("window");
    EXPECT_EQ(config->getOrCreateNode("window", tree({ { "width", "1" } })), found);
}

TEST_F(ConfigTest, ValuesReadBackAsSaved)
{
    const std::vector<std::string> values = {
        "plain", "two words", " leading", "trailing ", "  ", "\"quoted\"", "\"", "\"\"", "a\"b", "say \"hi\"",
        "[a, b]", "~", "$var", "|", "|-", "-dash", "#hash", "// slashes", "key: value", ":", "multi\nline",
        "multi\nline\n", "ends\n\n", "\n", "\n\nx", "  indented\nblock", "tab\there", "\ttab", "back\\slash",
        "\\n", "\\\"", "'single'", "http://host:1/path", "{brace}", "\xc3\xbcnic\xc3\xb6" "de", "true", "0x10"
    };
    auto config = std::make_shared<Config>();
    config->load(path("values.qvml"));
    for (size_t i = 0; i < values.size(); ++i) {
        config->setValue("v" + std::to_string(i), values[i]);
        EXPECT_EQ(config->getValue("v" + std::to_string(i)), values[i]) << "before saving: " << values[i];
    }
    config->setList("list", values);
    EXPECT_EQ(config->getList("list"), values);

    const auto loaded = reload(config);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(loaded->getValue("v" + std::to_string(i)), values[i]) << "saved as:\n" << read("values.qvml");
    EXPECT_EQ(loaded->getList("list"), values);

    // Saving what was read writes the same text again.
    const std::string first = read("values.qvml");
    EXPECT_TRUE(loaded->save());
    EXPECT_EQ(read("values.qvml"), first);
}

TEST_F(ConfigTest, KeysThatWouldNotReadBackAreRefused)
{
    auto config = std::make_shared<Config>();
    config->load(path("keys.qvml"));
    config->setValue("good-key.1", "kept");
    for (const std::string key : { "", "a:b", " lead", "trail ", "-dash", "#hash", "//x", "two\nlines" }) {
        LogCapture log;
        config->setValue(key, "x");
        config->setList(key, { "x" });
        config->mergeNode(key, QVMLNode::create("t", "x"));
        EXPECT_EQ(log.count("cannot be stored"), 3u) << key;
    }
    const auto loaded = reload(config);
    EXPECT_EQ(loaded->getValue("good-key.1"), "kept");
    EXPECT_EQ(loaded->getNode("good-key.1")->tag(), "good-key.1");
}

TEST_F(ConfigTest, LoadAndUnload)
{
    auto config = std::make_shared<Config>();
    EXPECT_FALSE(config->unload()) << "not bound to a file";
    EXPECT_FALSE(config->save());

    {
        LogCapture log;
        EXPECT_FALSE(config->load(path("absent.qvml")));
        EXPECT_EQ(log.text(), "") << "a missing file is silent";
    }
    EXPECT_EQ(config->getFileName(), path("absent.qvml"));
    config->setValue("k", "v");
    EXPECT_TRUE(config->save());
    EXPECT_EQ(reload(config)->getValue("k"), "v");

    EXPECT_TRUE(config->unload());
    EXPECT_EQ(config->getFileName(), "");
    EXPECT_FALSE(config->isLoaded());
    // An unloaded object has no document: key operations do nothing.
    config->setValue("k", "other");
    EXPECT_EQ(config->getValue("k"), "");
    EXPECT_EQ(config->getNode("k"), nullptr);
    EXPECT_FALSE(config->save());
    EXPECT_FALSE(config->unload());
}

TEST_F(ConfigTest, UnparsableFileIsKeptAside)
{
    const std::string broken = "key: value\n   odd indentation\n";
    write("settings.qvml", broken);
    auto config = std::make_shared<Config>();
    config->setValue("before", "stays");
    {
        LogCapture log;
        EXPECT_FALSE(config->load(path("settings.qvml")));
        EXPECT_EQ(log.count("Unable to parse configuration file '"), 1u) << log.text();
        EXPECT_EQ(log.count("as '" + path("settings.qvml.unparsable") + "'"), 1u) << log.text();
    }
    EXPECT_EQ(config->getValue("before"), "stays") << "the document is left as it was";
    EXPECT_EQ(read("settings.qvml.unparsable"), broken);
    EXPECT_FALSE(exists("settings.qvml"));

    EXPECT_TRUE(config->save());
    EXPECT_EQ(reload(config)->getValue("before"), "stays");

    // A second broken file does not replace the first one kept aside.
    write("settings.qvml", "- a\n    b\n");
    LogCapture log;
    EXPECT_FALSE(std::make_shared<Config>()->load(path("settings.qvml")));
    EXPECT_EQ(read("settings.qvml.unparsable"), broken);
    EXPECT_EQ(read("settings.qvml.unparsable-1"), "- a\n    b\n");
}

TEST_F(ConfigTest, FileThatCannotBeMovedAsideIsNeverOverwritten)
{
    struct Unmovable : NativeFileSystem
    {
        std::string moveAside(const std::string&) const override { return {}; }
    } unmovable;
    Config::setFileSystem(&unmovable);
    write("settings.qvml", "\tbroken");

    auto config = std::make_shared<Config>();
    LogCapture log;
    EXPECT_FALSE(config->load(path("settings.qvml")));
    config->setValue("k", "v");
    EXPECT_FALSE(config->save());
    EXPECT_EQ(read("settings.qvml"), "\tbroken");
    EXPECT_EQ(log.count("will not be overwritten"), 1u) << log.text();
    EXPECT_EQ(log.count("Not saving configuration file"), 1u) << log.text();
}

TEST_F(ConfigTest, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    auto config = std::make_shared<Config>();
    config->load(path("settings.qvml"));
    config->setValue("k", "old");
    ASSERT_TRUE(config->save());
    const std::string saved = read("settings.qvml");

    // The rename fails when the target became a non-empty directory.
    config->load(path("blocked"));
    std::filesystem::create_directories(m_root / "blocked" / "inside");
    config->setValue("k", "new");
    EXPECT_FALSE(config->save());
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "blocked" / "inside"));

    auto elsewhere = std::make_shared<Config>();
    elsewhere->load(path("no-such-dir/settings.qvml"));
    elsewhere->setValue("k", "v");
    EXPECT_FALSE(elsewhere->save());

    EXPECT_EQ(read("settings.qvml"), saved);
    EXPECT_EQ(fileCount(), 2u) << "settings.qvml and blocked/ only";

    // An existing file with the temporary name is not touched either.
    write("settings.qvml.tmp0", "someone else's");
    config->load(path("settings.qvml"));
    config->setValue("k", "newer");
    EXPECT_TRUE(config->save());
    EXPECT_EQ(read("settings.qvml.tmp0"), "someone else's");
    EXPECT_EQ(reload(config)->getValue("k"), "newer");
}

TEST_F(ConfigTest, ReadsAndWritesThroughTheInstalledAccess)
{
    struct InMemory : NativeFileSystem
    {
        std::string resolvePath(const std::string& name) const override { return "/resolved" + name; }
        bool fileExists(const std::string& name) const override { return files.contains(name); }
        std::string readFileContents(const std::string& name) const override { return files.at(name); }
        bool writeFileContents(const std::string& name, const std::string& text) const override
        {
            files[name] = text;
            return true;
        }
        mutable std::map<std::string, std::string> files{ { "/virtual.qvml", "k: from seam\n" } };
    } inMemory;
    auto& files = inMemory.files;
    Config::setFileSystem(&inMemory);

    auto config = std::make_shared<Config>();
    ASSERT_TRUE(config->load("/virtual.qvml"));
    EXPECT_EQ(config->getValue("k"), "from seam");
    EXPECT_NE(config->getNode("k")->source().find("/resolved/virtual.qvml"), std::string::npos);
    config->setValue("k", "changed");
    EXPECT_TRUE(config->save());
    EXPECT_EQ(files["/virtual.qvml"], "k: changed\n");
}
