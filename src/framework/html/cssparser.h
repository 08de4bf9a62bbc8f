#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <framework/html/cssstylesheet.h>

// A tolerant CSS reader: text it cannot place is skipped and every input gives
// a style sheet. At-rule blocks are opened and their rules taken as if they
// stood at top level; widget-state pseudo-classes move out of the selectors.
namespace css
{
    // At-rule blocks and state pseudo-class arguments nested deeper than this
    // are dropped with a warning: each level is one more call.
    constexpr int MaxStyleNesting = 32;

    StyleSheet parse(std::string_view text);

    namespace detail
    {
        struct RawBlock
        {
            std::string prelude;
            std::string body;
            bool nested{ false };
            std::string atRule;
        };

        std::string stripComments(std::string_view text);
        std::vector<RawBlock> splitBlocks(std::string_view text);
        std::vector<std::string> splitCommaList(std::string_view text);
        void extractStateConditions(std::string_view selector, std::vector<StateCondition>& out, bool negated, int depth = 0);
        std::string stripStatePseudos(std::string_view selector, int depth = 0);
        std::string stripStatePseudosInList(std::string_view text, int depth = 0);
        bool isNthPseudo(std::string_view name);
        bool isStructuralPseudo(std::string_view name);
        bool isWidgetStatePseudo(std::string_view name);
        std::vector<Declaration> parseDeclarations(std::string_view body);
    }
}
