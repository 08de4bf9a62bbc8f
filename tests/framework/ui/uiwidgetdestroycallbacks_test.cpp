#include <string>

#include <gtest/gtest.h>

#include "uitestsupport.h"

TEST_F(UITest, DestroyCallbacksRunOnceAfterTheChildrenAndBeforeOnDestroy)
{
    run("order = {}");
    const UIWidgetPtr parent = make("parent");
    const UIWidgetPtr child = make("child", parent);
    expose("parent", parent);
    expose("child", child);
    run("child.onDestroy = function() order[#order + 1] = 'child' end "
        "parent.onDestroy = function() order[#order + 1] = 'parent' end");
    const auto note = [](const std::string& what) { return [what] { g_lua.runBuffer("order[#order + 1] = '" + what + "'", "=callback"); }; };
    parent->addOnDestroyCallback("a", note("a"));
    // The first callback of a key stays.
    parent->addOnDestroyCallback("a", note("lost"));
    parent->addOnDestroyCallback("gone", note("gone"));
    parent->removeOnDestroyCallback("gone");
    parent->removeOnDestroyCallback("absent");

    parent->destroy();
    EXPECT_EQ(eval("return table.concat(order, ' ')"), "child a parent");
}
