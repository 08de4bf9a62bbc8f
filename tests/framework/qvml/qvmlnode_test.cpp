#include <gtest/gtest.h>

#include <functional>
#include <istream>
#include <memory>

#include "qvmltestsupport.h"

using qvmltest::parse;

namespace
{
    struct Extent
    {
        int width = 0;
        int height = 0;
    };
    std::istream& operator>>(std::istream& in, Extent& e) { return in >> e.width >> e.height; }

    template<typename T>
    std::string castError(const std::string& value)
    {
        auto node = QVMLNode::create("n", value);
        try {
            node->value<T>();
        } catch (const QVMLException& e) {
            return e.what();
        }
        return {};
    }
}

TEST(QvmlNode, Construction)
{
    auto bare = QVMLNode::create("tag");
    EXPECT_FALSE(bare->isUnique());
    auto valued = QVMLNode::create("tag", "value");
    EXPECT_TRUE(valued->isUnique());
    EXPECT_EQ(valued->rawValue(), "value");
    EXPECT_EQ(QVMLDocument::create()->tag(), "doc");
    EXPECT_EQ(parse("a")->tag(), "");
}

TEST(QvmlNode, Lookup)
{
    const auto doc = parse("a: ~\nb: 1\na: 2\n");
    EXPECT_EQ(doc->size(), 2);
    EXPECT_EQ(doc->valueAt("a"), "2");

    const auto nullOnly = parse("x: ~\ny: 1");
    EXPECT_EQ(nullOnly->get("x"), nullptr);
    EXPECT_TRUE(nullOnly->atIndex(0)->isNull());
    EXPECT_EQ(nullOnly->getIndex(2), nullptr);
    EXPECT_EQ(nullOnly->getIndex(-1), nullptr);
    EXPECT_TRUE(nullOnly->hasChildren());
    EXPECT_FALSE(parse("x: ~")->hasChildren());

    const auto file = parse("Window\n  size: 1\n");
    try {
        file->at("Window")->at("missing");
        FAIL();
    } catch (const QVMLException& e) {
        EXPECT_STREQ(e.what(), "QVML error in 'test.qvml:1': child node with tag 'missing' not found");
    }
    try {
        file->atIndex(5);
        FAIL();
    } catch (const QVMLException& e) {
        EXPECT_STREQ(e.what(), "QVML error in 'test.qvml': child node with index '5' not found");
    }
    try {
        QVMLNode::create("n")->at("x");
        FAIL();
    } catch (const QVMLException& e) {
        EXPECT_STREQ(e.what(), "QVML error: child node with tag 'x' not found");
    }
}

TEST(QvmlNode, AddChildUniqueRule)
{
    auto parent = QVMLNode::create("p");
    parent->addChild(QVMLNode::create("bare"));
    parent->addChild(QVMLNode::create("bare"));
    EXPECT_EQ(parent->size(), 2);

    parent->addChild(QVMLNode::create("first", "1"));
    parent->addChild(QVMLNode::create("other", "x"));
    auto replacement = QVMLNode::create("first");
    parent->addChild(replacement);
    EXPECT_EQ(parent->size(), 4);
    EXPECT_EQ(parent->atIndex(2), replacement);
    EXPECT_TRUE(replacement->isUnique());

    // A unique child replaces the first bare one and removes the others.
    parent->addChild(QVMLNode::create("bare", "v"));
    EXPECT_EQ(parent->size(), 3);
    EXPECT_EQ(parent->atIndex(0)->rawValue(), "v");

    // Untagged entries never merge.
    parent->appendValue("e");
    parent->appendValue(7);
    EXPECT_EQ(parent->size(), 5);
    EXPECT_EQ(parent->atIndex(4)->rawValue(), "7");
}

TEST(QvmlNode, AddChildMergesChildren)
{
    auto parent = QVMLNode::create("p");
    auto oldChild = QVMLNode::create("style", "old");
    oldChild->setSource("old:1");
    oldChild->addChild(QVMLNode::create("color", "red"));
    oldChild->addChild(QVMLNode::create("width", "1"));
    parent->addChild(oldChild);

    auto newChild = QVMLNode::create("style");
    newChild->setSource("new:5");
    newChild->addChild(QVMLNode::create("width", "2"));
    newChild->addChild(QVMLNode::create("height", "3"));
    parent->addChild(newChild);

    ASSERT_EQ(parent->size(), 1);
    const auto merged = parent->atIndex(0);
    EXPECT_EQ(merged, newChild);
    EXPECT_EQ(merged->rawValue(), "old");
    EXPECT_TRUE(merged->isUnique());
    EXPECT_EQ(merged->source(), "new:5");
    EXPECT_EQ(merged->emit(), "style: old\n  color: red\n  width: 2\n  height: 3");
}

TEST(QvmlNode, LongChildListsKeepTheRule)
{
    // Past the size where a lookup index is kept, including after tags change in place.
    auto parent = QVMLNode::create("p");
    for (int i = 0; i < 100; ++i)
        parent->addChild(QVMLNode::create("k" + std::to_string(i), std::to_string(i)));
    parent->addChild(QVMLNode::create("k50", "again"));
    EXPECT_EQ(parent->size(), 100);
    EXPECT_EQ(parent->atIndex(50)->rawValue(), "again");

    parent->atIndex(10)->setTag("renamed");
    parent->addChild(QVMLNode::create("renamed", "x"));
    EXPECT_EQ(parent->size(), 100);
    EXPECT_EQ(parent->atIndex(10)->rawValue(), "x");

    parent->atIndex(20)->setUnique(false);
    parent->addChild(QVMLNode::create("k20"));
    EXPECT_EQ(parent->size(), 101);

    EXPECT_TRUE(parent->removeChild(parent->atIndex(0)));
    EXPECT_FALSE(parent->removeChild(QVMLNode::create("k1")));
    parent->addChild(QVMLNode::create("k0", "back"));
    EXPECT_EQ(parent->size(), 101);
    EXPECT_EQ(parent->atIndex(100)->rawValue(), "back");
}

TEST(QvmlNode, Edits)
{
    auto parent = QVMLNode::create("p");
    auto a = QVMLNode::create("a", "1");
    parent->addChild(a);
    auto b = QVMLNode::create("b", "2");
    EXPECT_TRUE(parent->replaceChild(a, b));
    EXPECT_FALSE(parent->replaceChild(a, b));
    EXPECT_EQ(parent->atIndex(0), b);
    parent->setChildValue("b", 3.5);
    EXPECT_EQ(parent->size(), 1);
    EXPECT_EQ(parent->valueAt<double>("b"), 3.5);
    parent->setChildValue("flag", true);
    EXPECT_EQ(parent->valueAt("flag"), "true");
    parent->clear();
    EXPECT_EQ(parent->size(), 0);
}

TEST(QvmlNode, CloneCopyMerge)
{
    const auto doc = parse("root: v\n  a: 1\n  n: ~\n  - x\n");
    const auto root = doc->at("root");
    const auto clone = root->clone();
    EXPECT_TRUE(qvmltest::sameTree(*root, *clone));
    EXPECT_EQ(clone->source(), root->source());
    EXPECT_NE(clone->atIndex(0), root->atIndex(0));
    EXPECT_TRUE(clone->atIndex(1)->isNull());

    const auto docClone = doc->clone();
    EXPECT_EQ(std::dynamic_pointer_cast<QVMLDocument>(docClone), nullptr);

    auto target = QVMLNode::create("t", "old");
    target->addChild(QVMLNode::create("gone", "1"));
    target->copy(root);
    EXPECT_TRUE(qvmltest::sameTree(*root, *target));
    target->copy(target);
    EXPECT_TRUE(qvmltest::sameTree(*root, *target));

    auto base = QVMLNode::create("base", "keep");
    base->addChild(QVMLNode::create("a", "0"));
    base->merge(root);
    EXPECT_EQ(base->tag(), "root");
    EXPECT_EQ(base->rawValue(), "keep");
    EXPECT_EQ(base->source(), root->source());
    EXPECT_EQ(base->size(), 3);
    EXPECT_EQ(base->valueAt("a"), "1");
}

TEST(QvmlNode, IntegerAndDecimalValues)
{
    EXPECT_EQ(QVMLNode::create("n", "-12")->value<int>(), -12);
    EXPECT_EQ(QVMLNode::create("n", "")->value<int>(), 0);
    EXPECT_DOUBLE_EQ(QVMLNode::create("n", "-.5")->value<double>(), -0.5);
    EXPECT_FLOAT_EQ(QVMLNode::create("n", "2.5")->value<float>(), 2.5f);
    EXPECT_EQ(QVMLNode::create("n", "65535")->value<unsigned short>(), 65535);
    EXPECT_EQ(QVMLNode::create("n", "255")->value<unsigned char>(), 255);
    EXPECT_EQ(QVMLNode::create("n", "0")->value<unsigned char>(), 0);
    EXPECT_TRUE(QVMLNode::create("n", "true")->value<bool>());

    struct FailCase { std::string error; const char* value; const char* type; };
    const FailCase cases[] = {
        { castError<int>("1-2"), "1-2", "int" },
        { castError<int>("+1"), "+1", "int" },
        { castError<int>("1.0"), "1.0", "int" },
        { castError<double>(".5"), ".5", "double" },
        { castError<double>("5."), "5.", "double" },
        { castError<double>("1.2.3"), "1.2.3", "double" },
        { castError<float>("x"), "x", "float" },
        { castError<bool>("True"), "True", "bool" },
        { castError<bool>("1"), "1", "bool" },
        { castError<unsigned short>("1 2"), "1 2", "unsigned short" },
        { castError<unsigned char>("256"), "256", "unsigned char" },
        { castError<unsigned char>("-1"), "-1", "unsigned char" },
        { castError<unsigned char>(""), "", "unsigned char" },
        { castError<unsigned char>("a"), "a", "unsigned char" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, fmt::format("QVML error: failed to cast node value '{}' to type '{}'", c.value, c.type));
}

TEST(QvmlNode, StreamedValues)
{
    const auto extent = QVMLNode::create("n", "10 20")->value<Extent>();
    EXPECT_EQ(extent.width, 10);
    EXPECT_EQ(extent.height, 20);
    EXPECT_NE(castError<Extent>("10"), "");
    EXPECT_NE(castError<Extent>("10 20 30"), "");
}

TEST(QvmlNode, TextValues)
{
    struct TextCase { const char* raw; const char* text; };
    const TextCase cases[] = {
        { "plain", "plain" },
        { "'single'", "'single'" },
        { "\"quoted\"", "quoted" },
        { "\"a\\nb\"", "a\nb" },
        { "\"tab\\there\"", "tab\there" },
        { "\"say \\\"hi\\\"\"", "say \"hi\"" },
        { "\"it\\'s\"", "it's" },
        { "\"back\\\\slash\"", "back\\slash" },
        // A literal backslash followed by n survives: one pass, left to right.
        { "\"C:\\\\new\"", "C:\\new" },
        { "\"odd\\q\"", "odd\\q" },
        { "\"end\\\"", "end\\" },
        { "\"", "\"" },
        { "\"\"", "" },
        { "unquoted\\n", "unquoted\\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVMLNode::create("n", c.raw)->value<std::string>(), c.text) << c.raw;
}

// A reader's memo of a value lives as long as the value and the tag it was
// read from; clones and copies carry it, and changing them leaves the original's.
TEST(QvmlNode, AValueMemoGoesWithItsValueAndTag)
{
    const auto memoed = [] {
        auto node = QVMLNode::create("width", std::string("12"));
        node->setValueMemo(7, std::make_shared<const int>(12));
        return node;
    };
    const auto node = memoed();
    EXPECT_EQ(node->valueMemoKind(), 7u);
    EXPECT_EQ(*static_cast<const int*>(node->valueMemo()), 12);

    const auto clone = node->clone();
    const auto copy = QVMLNode::create();
    copy->copy(node);
    for (const auto& carrier : { clone, copy }) {
        EXPECT_EQ(carrier->valueMemoKind(), 7u);
        EXPECT_EQ(carrier->valueMemo(), node->valueMemo());
    }
    clone->setValue(std::string("13"));
    EXPECT_EQ(clone->valueMemoKind(), 0u);
    EXPECT_EQ(clone->valueMemo(), nullptr);
    EXPECT_EQ(node->valueMemoKind(), 7u);

    const std::function<void(QVMLNode&)> changes[] = {
        [](QVMLNode& n) { n.setValue(std::string("14")); },
        [](QVMLNode& n) { n.setValue(14); },
        [](QVMLNode& n) { n.setTag("height"); },
    };
    for (const auto& change : changes) {
        const auto changed = memoed();
        change(*changed);
        EXPECT_EQ(changed->valueMemoKind(), 0u);
        EXPECT_EQ(changed->valueMemo(), nullptr);
    }
    // The same tag again is no change.
    const auto retagged = memoed();
    retagged->setTag("width");
    EXPECT_EQ(retagged->valueMemoKind(), 7u);
}
