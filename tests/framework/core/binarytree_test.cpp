#include <string>
using namespace std::string_literals;
#include <gtest/gtest.h>

#include <framework/core/binarytree.h>
#include <framework/core/binarytreewriter.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

namespace
{
    FileStreamPtr stream(std::initializer_list<int> bytes)
    {
        std::string data;
        for (int b : bytes)
            data.push_back(static_cast<char>(b));
        return std::make_shared<FileStream>("tree.bin", data);
    }

    std::string bufferOf(BinaryTree& node)
    {
        std::string bytes;
        node.seek(0);
        while (node.tell() < node.size())
            bytes.push_back(static_cast<char>(node.getU8()));
        return bytes;
    }

    std::string written(const std::function<void(BinaryTreeWriter&)>& write)
    {
        auto out = std::make_shared<FileStream>("out.bin", std::string_view());
        BinaryTreeWriter writer(out);
        write(writer);
        std::string bytes(out->size(), '\0');
        out->seek(0);
        out->read(bytes.data(), 1, out->size());
        return bytes;
    }

    struct TestPoint
    {
        TestPoint(int x, int y) : x(x), y(y) {}
        int x, y;
    };
}

TEST(BinaryTree, EscapesAreUndoneInTheBuffer)
{
    auto tree = stream({ 0xFE, 0x01, 0xFD, 0xFF, 0x02, 0xFF })->getBinaryTree();
    EXPECT_EQ(tree->getU8(), 1);
    EXPECT_EQ(tree->getU8(), 255);
    EXPECT_EQ(tree->getU8(), 2);
    EXPECT_THROW({
        try { tree->getU8(); } catch (const stdext::exception& e) { EXPECT_STREQ(e.what(), "BinaryTree: getU8 failed"); throw; }
    }, stdext::exception);
}

TEST(BinaryTree, ChildNodesAreCutOutOfTheParent)
{
    auto tree = stream({ 0xFE, 0x05, 0xAA, 0xFE, 0x06, 0xBB, 0xFF, 0xCC, 0xFF })->getBinaryTree();
    EXPECT_EQ(bufferOf(*tree), "\x05\xAA\xCC");
    const auto children = tree->getChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(bufferOf(*children[0]), "\x06\xBB");
    EXPECT_TRUE(children[0]->getChildren().empty());
}

TEST(BinaryTree, ChildrenComeInStreamOrderAndSkipEscapedMarkers)
{
    auto tree = stream({ 0xFE, 0x00, 0xFD, 0xFE, 0xFE, 0x01, 0xFE, 0x09, 0xFF, 0xFF, 0xFE, 0x02, 0xFD, 0xFF, 0xFF, 0xFF })->getBinaryTree();
    const auto children = tree->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(bufferOf(*children[0]), "\x01");
    EXPECT_EQ(bufferOf(*children[1]), "\x02\xFF");
    EXPECT_EQ(children[0]->getChildren().size(), 1u);
    EXPECT_EQ(bufferOf(*tree), std::string("\x00\xFE", 2));
}

TEST(BinaryTree, TypedReadsSeeksAndStrings)
{
    auto tree = stream({ 0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 'h', 'i', 'x', 'y', 3, 4, 0xFF })->getBinaryTree();
    EXPECT_EQ(tree->getU16(), 0x1234);
    EXPECT_EQ(tree->getU32(), 0x12345678u);
    EXPECT_EQ(tree->getString(), "hi");
    EXPECT_EQ(tree->getString(2), "xy") << "an explicit length reads no prefix";
    const auto point = tree->getPoint<TestPoint>();
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);
    EXPECT_NO_THROW(tree->seek(tree->size()));
    EXPECT_THROW(tree->seek(tree->size() + 1), stdext::exception);
    EXPECT_THROW(tree->getU64(), stdext::exception);
    tree->seek(0);
    EXPECT_EQ(tree->getU64(), 0x0002123456781234ull);
}

TEST(BinaryTree, StringLongerThanTheBufferIsRefused)
{
    auto tree = stream({ 0xFE, 0x10, 0x00, 'a', 0xFF })->getBinaryTree();
    try {
        tree->getString();
        FAIL();
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "BinaryTree: getString failed: string length exceeded buffer size.");
    }
}

TEST(BinaryTree, BrokenStreamsFailCleanly)
{
    // A node that never ends, a child that never ends, an escape at the very end.
    for (auto bytes : { std::initializer_list<int>{ 0xFE, 0x01 }, { 0xFE, 0x01, 0xFE, 0x02 }, { 0xFE, 0xFD } }) {
        auto tree = stream(bytes)->getBinaryTree();
        EXPECT_THROW(tree->getU8(), stdext::exception);
        EXPECT_THROW(tree->getChildren(), stdext::exception);
    }
}

TEST(BinaryTree, NestingIsCapped)
{
    std::string deep(1, '\xFE');
    for (uint32_t i = 0; i < BinaryTree::MaxDepth + 5; ++i)
        deep += "\x01\xFE";
    deep += std::string(BinaryTree::MaxDepth + 6, '\xFF');
    auto tree = std::make_shared<FileStream>("deep.bin", deep)->getBinaryTree();
    EXPECT_THROW(tree->getU8(), stdext::exception);

    // Walking down child by child hits the same cap.
    auto shallow = std::make_shared<FileStream>("deep.bin", deep)->getBinaryTree();
    EXPECT_THROW({
        BinaryTreePtr node = shallow;
        for (;;) {
            auto children = node->getChildren();
            node = children.at(0);
        }
    }, stdext::exception);
}

TEST(BinaryTreeWriter, EscapesDataButNotMarkers)
{
    EXPECT_EQ(written([](BinaryTreeWriter& w) { w.addU16(0x01FE); }), "\xFE\x00\xFD\xFE\x01"s);
    EXPECT_EQ(written([](BinaryTreeWriter& w) {
        w.startNode(0xFD);
        w.addU8(0xFC);
        w.addU8(0xFF);
        w.endNode();
    }), "\xFE\x00\xFE\xFD\xFD\xFC\xFD\xFF\xFF"s);
    EXPECT_EQ(written([](BinaryTreeWriter& w) { w.addU32(0xFFFEFD01); }), "\xFE\x00\x01\xFD\xFD\xFD\xFE\xFD\xFF"s);
    EXPECT_EQ(written([](BinaryTreeWriter& w) { w.addPos(0x0102, 0x00FF, 7); }), "\xFE\x00\x02\x01\xFD\xFF\x00\x07"s);
    EXPECT_EQ(written([](BinaryTreeWriter& w) { w.addPoint(TestPoint(9, 254)); }), "\xFE\x00\x09\xFD\xFE"s);
    EXPECT_EQ(written([](BinaryTreeWriter& w) { w.addString("a\xFF"); }), "\xFE\x00\x02\x00" "a\xFD\xFF"s);
    EXPECT_THROW(written([](BinaryTreeWriter& w) { w.addString(std::string(65536, 'x')); }), stdext::exception);
}

TEST(BinaryTreeWriter, WrittenTreeReadsBack)
{
    auto out = std::make_shared<FileStream>("rt.bin", std::string_view());
    {
        BinaryTreeWriter writer(out);
        writer.addU32(0xFDFEFF00);
        writer.startNode(1);
        writer.addString("\xFE\xFF\xFD");
        writer.endNode();
        writer.addU8(0xFF);
        writer.endNode();
    }
    out->seek(0);
    auto root = out->getBinaryTree();
    EXPECT_EQ(root->getU8(), 0);
    EXPECT_EQ(root->getU32(), 0xFDFEFF00u);
    EXPECT_EQ(root->getU8(), 0xFF);
    auto children = root->getChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->getU8(), 1);
    EXPECT_EQ(children[0]->getString(), "\xFE\xFF\xFD");
}
