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
