// The text of widgets inside HTML documents: white space by the node's
// "white-space" and the options record a text node shares with its element.

#include "uiwidget.h"

#include "uitextlayout.h"

TextLayoutOptions& UIWidget::getTextLayoutOptions()
{
    if (m_parent && isHtmlTextNode())
        return m_parent->m_textLayoutOptions;
    return m_textLayoutOptions;
}

void UIWidget::applyWhiteSpace()
{
    std::string whiteSpace = getHtmlStyle("white-space");
    if (whiteSpace.empty())
        whiteSpace = "normal";

    TextLayoutOptions& options = getTextLayoutOptions();
    if (getHtmlStyle("overflow-wrap").empty())
        options.overflowWrap = 0;
    if (getHtmlStyle("word-break").empty())
        options.wordBreak = 0;

    const uitextlayout::WhiteSpaceRule rule = uitextlayout::whiteSpaceRule(whiteSpace);
    setProp(PropTextWrap, rule.wrap);
    setProp(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, rule.autoResize);

    std::string text = m_text;
    if (rule.stripLeadingLineBreak)
        text = std::string(uitextlayout::stripLeadingLineBreak(text));
    if (rule.collapse) {
        const auto [leading, trailing] = getHtmlBoundarySpaces(text);
        text = uitextlayout::addBoundarySpaces(uitextlayout::collapseWhiteSpace(text, rule.keepLineFeeds), leading, trailing);
    }
    m_text = std::move(text);
    updateNaturalTextSize();
}
