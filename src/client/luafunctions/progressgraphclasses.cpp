#include <memory>

#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <client/widgets/uigraph.h>
#include <client/widgets/uiprogressrect.h>

// UIProgressRect and UIGraph.
[[gnu::cold]] void luafunctions::registerProgressAndGraphClasses()
{
    declareClassOf<UIProgressRect, UIWidget>();
    bindStaticLambda<UIProgressRect>("create", [] { return std::make_shared<UIProgressRect>(); });
    bindMemberMethod<UIProgressRect>("setPercent", &UIProgressRect::setPercent);
    bindMemberMethod<UIProgressRect>("getPercent", &UIProgressRect::getPercent);
    bindMemberMethod<UIProgressRect>("stop", &UIProgressRect::stop);
    bindMemberMethod<UIProgressRect>("setDuration", &UIProgressRect::setDuration);
    bindMemberMethod<UIProgressRect>("start", &UIProgressRect::start);
    bindMemberMethod<UIProgressRect>("showTime", &UIProgressRect::showTime);
    bindMemberMethod<UIProgressRect>("showProgress", &UIProgressRect::showProgress);
    bindMemberMethod<UIProgressRect>("getTimeElapsed", &UIProgressRect::getTimeElapsed);
    bindMemberMethod<UIProgressRect>("getDuration", &UIProgressRect::getDuration);
    bindMemberMethod<UIProgressRect>("setPercentReverse", &UIProgressRect::setPercentReverse);
    bindMemberMethod<UIProgressRect>("isPercentReverse", &UIProgressRect::isPercentReverse);

    declareClassOf<UIGraph, UIWidget>();
    bindStaticLambda<UIGraph>("create", [] { return std::make_shared<UIGraph>(); });
    bindMemberMethod<UIGraph>("clear", &UIGraph::clear);
    bindMemberMethod<UIGraph>("createGraph", &UIGraph::createGraph);
    bindMemberMethod<UIGraph>("getGraphsCount", &UIGraph::getGraphsCount);
    bindMemberMethod<UIGraph>("addValue", &UIGraph::addValue);
    bindMemberMethod<UIGraph>("setCapacity", &UIGraph::setCapacity);
    bindMemberMethod<UIGraph>("setTitle", &UIGraph::setTitle);
    bindMemberMethod<UIGraph>("setShowLabels", &UIGraph::setShowLabels);
    bindMemberMethod<UIGraph>("setShowInfo", &UIGraph::setShowInfo);
    bindMemberMethod<UIGraph>("setLineWidth", &UIGraph::setLineWidth);
    bindMemberMethod<UIGraph>("setLineColor", &UIGraph::setLineColor);
    bindMemberMethod<UIGraph>("setInfoText", &UIGraph::setInfoText);
    bindMemberMethod<UIGraph>("setInfoLineColor", &UIGraph::setInfoLineColor);
    bindMemberMethod<UIGraph>("setTextBackground", &UIGraph::setTextBackground);
    bindMemberMethod<UIGraph>("setGraphVisible", &UIGraph::setGraphVisible);
}
