#pragma once

#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include <framework/qvml/declarations.h>

#include "uideclarations.h"

// The mistakes of UI files that would otherwise do nothing and say nothing:
// a property that no style pass of the widget reads, and an anchor to a
// widget that is not beside it. Each is logged as a warning with its file and
// line, once per load of the file that holds it.
class UIStyleCheck
{
public:
    // The file is read again: its mistakes are said again.
    void fileLoaded(const std::string& path);
    // `node` is the widget's own markup node, `style` its style merged with it.
    // The anchors wait for checkAnchors, when the widgets beside it exist.
    void checkWidget(UIWidget& widget, const QVMLNode& node, const QVMLNode& style, bool checkAnchors);
    void checkAnchors();
    // A build that failed part-way leaves no anchors waiting.
    void discardAnchors() { m_anchors.clear(); }

private:
    struct PendingAnchor
    {
        std::weak_ptr<UIWidget> widget;
        std::string target;
        QVMLNodePtr node;
    };

    // Whether the mistake at that place was not said yet since its file was read.
    bool firstTime(const std::string& source);

    std::vector<PendingAnchor> m_anchors;
    absl::flat_hash_set<std::string> m_said;
};
