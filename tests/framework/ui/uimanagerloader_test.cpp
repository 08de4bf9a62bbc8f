#include <gmock/gmock.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>

#include "uitestsupport.h"

TEST_F(UITest, AWidgetFromMarkupTakesItsParentsPendingInsertionIndexOnce)
{
    const auto parent = make("parent");
    for (const char* id : { "a", "b", "c" })
        make(id, parent);
    parent->setInsertionIndex(2);
    const UIWidgetPtr inserted = g_ui.createWidget("UIWidget", parent);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(parent->getChildIndex(inserted), 2);
    EXPECT_EQ(parent->getInsertionIndex(), -1);
    const UIWidgetPtr appended = g_ui.createWidget("UIWidget", parent);
    EXPECT_EQ(parent->getChildIndex(appended), 5);
}

TEST_F(UITest, AClassThatMakesNoWidgetIsReportedByTheCaller)
{
    run("UINothing = { create = function() return nil end }");
    LogCapture log;
    EXPECT_EQ(g_ui.createWidget("UINothing", nullptr), nullptr);
    EXPECT_THAT(log.text(), ::testing::HasSubstr("Failed to create widget from style 'UINothing': unable to create widget of type 'UINothing'"));
    EXPECT_THROW(g_ui.createWidgetFromQVML(QVMLNode::create("UINothing"), nullptr), stdext::exception);
}

TEST_F(UITest, AUniqueStyleKeepsItsContentAgainstLaterPlainDeclarations)
{
    const auto declare = [](const std::string& tag, const std::string& text) {
        auto node = QVMLNode::create(tag);
        node->setChildValue("text", text);
        g_ui.importStyleFromQVML(node);
    };
    declare("#Panel < UIWidget", "first");
    declare("Panel < UIButton", "second");
    EXPECT_EQ(g_ui.getStyleClass("Panel"), "UIWidget");
    EXPECT_EQ(g_ui.getStyle("panel")->valueAt("text"), "first");
    declare("#Panel < UIButton", "third");
    EXPECT_EQ(g_ui.getStyleClass("Panel"), "UIButton");
    EXPECT_EQ(g_ui.getStyle("Panel")->valueAt("text"), "third");

    // A widget built from the style keeps its properties but none of its child widget nodes.
    auto withChild = QVMLNode::create("Box < UIWidget");
    withChild->addChild(QVMLNode::create("UIWidget"));
    g_ui.importStyleFromQVML(withChild);
    const UIWidgetPtr box = g_ui.createWidget("Box", nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildCount(), 1);
    EXPECT_EQ(box->getStyle()->get("UIWidget"), nullptr);
    box->destroy();
}
