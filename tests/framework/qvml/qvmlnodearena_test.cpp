#include <gtest/gtest.h>

#include <thread>

#include "qvmltestsupport.h"

using qvmltest::parse;

// Parsed nodes share their parse's memory; each must stay whole for as long as it is held.
TEST(QvmlNodeArena, ParsedNodesOutliveTheirDocument)
{
    QVMLNodePtr style;
    QVMLNodePtr copy;
    {
        auto doc = parse("A\n  x: 1\nStyle\n  color: red\n  list: [a, b]\n  text: |\n    one\n    two\n");
        style = doc->at("Style");
        copy = style->clone();
    }
    for (const auto& node : { style, copy }) {
        EXPECT_EQ(node->source(), "test.qvml:3");
        EXPECT_EQ(node->valueAt("color"), "red");
        EXPECT_EQ(node->at("list")->atIndex(1)->rawValue(), "b");
        EXPECT_EQ(node->valueAt("text"), "one\ntwo\n");
        EXPECT_EQ(node->at("text")->source(), "test.qvml:6");
    }
    style.reset();
    EXPECT_EQ(copy->at("color")->source(), "test.qvml:4");
}

TEST(QvmlNodeArena, NodesReleasedOnAnotherThread)
{
    auto doc = parse("a\n  b: 1\n  c\n    d: 2\n");
    QVMLNodePtr kept = doc->at("a")->at("c");
    std::thread([held = std::move(doc)]() mutable { held.reset(); }).join();
    EXPECT_EQ(kept->valueAt("d"), "2");
    std::thread([held = std::move(kept)]() mutable { held.reset(); }).join();
}

TEST(QvmlNodeArena, FailedParseAfterManyNodes)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "n" + std::to_string(i) + ": [1, 2]\n";
    text += "\tbad\n";
    EXPECT_NE(qvmltest::parseError(text).find("at line 2001"), std::string::npos);
}
