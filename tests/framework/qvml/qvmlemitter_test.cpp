#include <gtest/gtest.h>

#include <random>

#include <framework/qvml/qvmlemitter.h>

#include "qvmltestsupport.h"

using qvmltest::parse;

TEST(QvmlEmitter, Golden)
{
    const auto doc = QVMLDocument::create();
    auto module = QVMLNode::create("Module");
    module->addChild(QVMLNode::create("name", "client"));
    module->addChild(QVMLNode::create("description", "first\nsecond\n"));
    doc->addChild(module);
    EXPECT_EQ(doc->emit(), "Module\n  name: client\n  description: |\n    first\n    second\n");

    EXPECT_EQ(QVMLDocument::create()->emit(), "\n");

    const auto two = QVMLDocument::create();
    two->addChild(QVMLNode::create("a", "1"));
    two->addChild(QVMLNode::create("b", "2"));
    EXPECT_EQ(two->emit(), "a: 1\nb: 2\n");
    EXPECT_EQ(emitNodeText(two, -1), "a: 1\nb: 2");
    EXPECT_EQ(module->emit(), "Module\n  name: client\n  description: |\n    first\n    second");
}

TEST(QvmlEmitter, NodeLines)
{
    struct LineCase { QVMLNodePtr node; const char* text; };
    auto nullBare = QVMLNode::create("gone");
    nullBare->setNull();
    auto nullEntry = QVMLNode::create();
    nullEntry->setNull();
    auto entry = QVMLNode::create();
    entry->setValue("x");
    const LineCase cases[] = {
        { QVMLNode::create("bare"), "bare" },
        { QVMLNode::create("unique", true), "unique:" },
        { QVMLNode::create("k", "v"), "k: v" },
        { nullBare, "gone: ~" },
        { nullEntry, "- ~" },
        { entry, "- x" },
        { QVMLNode::create(), "-" },
        { QVMLNode::create("k", "\n"), "k: |\n  " },
        { QVMLNode::create("k", "a\nb\nc"), "k: |-\n  a\n  b\n  c" },
        { QVMLNode::create("k", "\"quoted\""), "k: quoted" },
        { QVMLNode::create("k", "\"a\\nb\""), "k: |-\n  a\n  b" },
        { QVMLNode::create("k", "a\\nb"), "k: a\\nb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.node->emit(), c.text);
}

// Values the parser would read differently when written plainly are written quoted.
TEST(QvmlEmitter, AwkwardValuesReadBack)
{
    const char* values[] = {
        "~", "[a, b]", "[", "|", "|-", "|+", "$var", "$", "\"", "\"x\"", "'x'", " lead", "trail ", "\ttab",
        "a\n\n", "\n\n", "a\n  \nb", "x\r", "\r\n", "C:\\new", "back\\slash", "say \"hi\"", "tab\there",
        "a\nb", "a\nb\n", "\n", "  indented\n  lines\n", "12:30", "- dash", "# hash", "// slash", "",
    };
    for (const char* text : values) {
        const auto doc = QVMLDocument::create();
        doc->setChildValue("key", std::string(text));
        auto entry = QVMLNode::create();
        entry->setValue(std::string(text));
        doc->addChild(entry);
        auto withChildren = QVMLNode::create("parent", std::string(text));
        withChildren->addChild(QVMLNode::create("child", "1"));
        doc->addChild(withChildren);

        const std::string written = doc->emit();
        const auto back = parse(written);
        const std::string shown = testing::PrintToString(std::string(text)) + " written as " + testing::PrintToString(written);
        const std::string expected = doc->at("key")->value<std::string>();
        EXPECT_EQ(back->at("key")->value<std::string>(), expected) << shown;
        EXPECT_EQ(back->atIndex(1)->value<std::string>(), expected) << shown;
        EXPECT_EQ(back->at("parent")->value<std::string>(), expected) << shown;
        EXPECT_EQ(back->at("parent")->valueAt("child"), "1") << shown;
        EXPECT_EQ(back->emit(), written) << shown;
    }
}

namespace
{
    // Builds trees the way a reader could meet them: tagged nodes with values are unique,
    // null tagged nodes are unique, and tags are plain words.
    class TreeGenerator
    {
    public:
        explicit TreeGenerator(unsigned seed) : m_random(seed) {}

        QVMLDocumentPtr document()
        {
            auto doc = QVMLDocument::create();
            fill(*doc, 0);
            return doc;
        }

    private:
        int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

        std::string text()
        {
            static const char* pieces[] = { "a", "b c", " ", "\n", "\t", "\\", "\\n", "\"", "'", "~", "[", "]", "|", "|+",
                                            "$", "&", ":", ": ", "-", "#", "//", ",", "\r", "x", "é", "\n\n" };
            std::string out;
            const int count = pick(6);
            for (int i = 0; i < count; ++i)
                out += pieces[pick(static_cast<int>(std::size(pieces)))];
            return out;
        }

        std::string tag()
        {
            static const char* tags[] = { "a", "b", "size", "Widget < UIWidget", "key.name", "x-y", "color" };
            return tags[pick(static_cast<int>(std::size(tags)))];
        }

        void fill(QVMLNode& parent, int depth)
        {
            const int count = depth > 4 ? 0 : pick(5);
            for (int i = 0; i < count; ++i) {
                QVMLNodePtr child;
                const int kind = pick(5);
                if (kind == 0) {
                    child = QVMLNode::create();
                    child->setValue(text());
                } else if (kind == 1) {
                    child = QVMLNode::create(tag(), pick(2) == 0);
                } else if (kind == 2) {
                    child = QVMLNode::create(tag(), true);
                    child->setNull();
                } else {
                    child = QVMLNode::create(tag(), text());
                }
                if (!child->isNull())
                    fill(*child, depth + 1);
                parent.addChild(child);
            }
        }

        std::mt19937 m_random;
    };
}

TEST(QvmlEmitter, ParseOfEmitGivesTheSameTree)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const auto doc = TreeGenerator(seed).document();
        const std::string written = doc->emit();
        QVMLDocumentPtr back;
        ASSERT_NO_THROW(back = parse(written)) << "seed " << seed << ":\n" << written;
        back->setTag(doc->tag());
        EXPECT_TRUE(qvmltest::sameTree(*doc, *back)) << "seed " << seed << ":\n" << written;
        EXPECT_EQ(back->emit(), written) << "seed " << seed;
    }
}
