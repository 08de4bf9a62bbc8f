#pragma once

#include <deque>
#include <memory>
#include <vector>

class UIWidget;
class UILayout;
class UIAnchor;
class UIAnchorGroup;
class UIAnchorLayout;
class UIBoxLayout;
class UIVerticalLayout;
class UIHorizontalLayout;
class UIGridLayout;

using UIWidgetPtr = std::shared_ptr<UIWidget>;
using UIWidgetList = std::deque<UIWidgetPtr>;
using UILayoutPtr = std::shared_ptr<UILayout>;
using UIAnchorPtr = std::shared_ptr<UIAnchor>;
using UIAnchorGroupPtr = std::shared_ptr<UIAnchorGroup>;
using UIAnchorLayoutPtr = std::shared_ptr<UIAnchorLayout>;
using UIBoxLayoutPtr = std::shared_ptr<UIBoxLayout>;
using UIVerticalLayoutPtr = std::shared_ptr<UIVerticalLayout>;
using UIHorizontalLayoutPtr = std::shared_ptr<UIHorizontalLayout>;
using UIGridLayoutPtr = std::shared_ptr<UIGridLayout>;
