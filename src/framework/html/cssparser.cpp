#include "cssparser.h"

#include <cctype>

#include <absl/container/flat_hash_set.h>

#include <framework/stdext/logger.h>

#include <framework/html/cssscanner.h>

namespace css
{
    namespace
    {
        bool isControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }
        bool isCssNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

        std::string trimmed(std::string_view text)
        {
            while (!text.empty() && isControlOrSpace(text.front()))
                text.remove_prefix(1);
            while (!text.empty() && isControlOrSpace(text.back()))
                text.remove_suffix(1);
            return std::string(text);
        }

        std::string lowered(std::string_view text)
        {
            std::string out(text);
            for (char& c : out) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
            return out;
        }

        using scanner::skipQuoted;

        // From "[" at `i`, the position after its matching "]".
        size_t skipBracketGroup(std::string_view text, size_t i)
        {
            const size_t close = scanner::findClosing(text, i, '[', ']', false);
            return close == std::string_view::npos ? text.size() : close + 1;
        }

        // From "(" at `i`: the argument and the position after the matching ")".
        std::string_view readArgument(std::string_view text, size_t& i)
        {
            const size_t start = i + 1;
            const size_t close = scanner::findClosing(text, i, '(', ')', true);
            if (close != std::string_view::npos) {
                i = close + 1;
                return text.substr(start, close - start);
            }
            i = text.size();
            return start < text.size() ? text.substr(start) : std::string_view();
        }

        // From after an opening brace: the body and the position after its closing brace.
        std::string_view readBody(std::string_view text, size_t& i)
        {
            const size_t start = i;
            const size_t close = scanner::findClosing(text, i - 1, '{', '}', false);
            if (close != std::string_view::npos) {
                i = close + 1;
                return text.substr(start, close - start);
            }
            i = text.size();
            return text.substr(start);
        }

        bool isLogicalPseudo(std::string_view name) { return name == "not" || name == "is" || name == "has" || name == "where"; }

        void warnTooDeep(std::string_view what)
        {
            g_logger.warning(fmt::format("CSS {} nested deeper than {} levels skipped", what, MaxStyleNesting));
        }

        void handleBlocks(const std::vector<detail::RawBlock>& blocks, StyleSheet& sheet, int& counter, int depth)
        {
            for (const auto& block : blocks) {
                if (block.nested) {
                    if (depth + 1 > MaxStyleNesting) {
                        warnTooDeep("at-rule blocks");
                        continue;
                    }
                    handleBlocks(detail::splitBlocks(block.body), sheet, counter, depth + 1);
                    continue;
                }
                const auto parts = detail::splitCommaList(block.prelude);
                if (parts.empty())
                    continue;
                Rule rule;
                for (const auto& part : parts) {
                    std::vector<StateCondition> states;
                    detail::extractStateConditions(part, states, false);
                    rule.selectors.push_back(detail::stripStatePseudos(part));
                    rule.states.push_back(std::move(states));
                }
                rule.declarations = detail::parseDeclarations(block.body);
                rule.order = counter++;
                sheet.rules.push_back(std::move(rule));
            }
        }
    }

    StyleSheet parse(std::string_view text)
    {
        StyleSheet sheet;
        int counter = 0;
        handleBlocks(detail::splitBlocks(detail::stripComments(text)), sheet, counter, 0);
        return sheet;
    }

    namespace detail
    {
        std::string stripComments(std::string_view text)
        {
            std::string out;
            out.reserve(text.size());
            size_t i = 0;
            while (i < text.size()) {
                const size_t open = text.find("/*", i);
                if (open == std::string_view::npos) {
                    out.append(text.substr(i));
                    break;
                }
                out.append(text.substr(i, open - i));
                const size_t close = text.find("*/", open + 2);
                if (close == std::string_view::npos)
                    break;
                i = close + 2;
            }
            return out;
        }

        std::vector<RawBlock> splitBlocks(std::string_view text)
        {
            std::vector<RawBlock> blocks;
            size_t pos = 0;
            while (true) {
                while (pos < text.size() && isControlOrSpace(text[pos]))
                    ++pos;
                if (pos >= text.size())
                    break;
                if (text[pos] != '@') {
                    const size_t brace = text.find('{', pos);
                    if (brace == std::string_view::npos)
                        break;
                    RawBlock block;
                    block.prelude = std::string(text.substr(pos, brace - pos));
                    pos = brace + 1;
                    block.body = std::string(readBody(text, pos));
                    blocks.push_back(std::move(block));
                    continue;
                }
                const size_t stop = text.find_first_of("{;", pos);
                if (stop == std::string_view::npos)
                    break;
                std::string atRule = trimmed(text.substr(pos, stop - pos));
                pos = stop + 1;
                if (text[stop] == ';')
                    continue;
                RawBlock block;
                block.body = std::string(readBody(text, pos));
                block.nested = true;
                block.atRule = std::move(atRule);
                blocks.push_back(std::move(block));
            }
            return blocks;
        }

        std::vector<std::string> splitCommaList(std::string_view text)
        {
            std::vector<std::string> pieces;
            std::string piece;
            scanner::Nesting nesting;
            const auto finish = [&] {
                std::string item = trimmed(piece);
                if (!item.empty())
                    pieces.push_back(std::move(item));
                piece.clear();
            };
            size_t i = 0;
            while (i < text.size()) {
                const char c = text[i];
                if (c == '"' || c == '\'') {
                    const size_t end = skipQuoted(text, i);
                    piece.append(text.substr(i, end - i));
                    i = end;
                    continue;
                }
                nesting.count(c);
                ++i;
                if (c == ',' && !nesting.inAny()) {
                    finish();
                    continue;
                }
                piece += c;
            }
            finish();
            return pieces;
        }

        bool isWidgetStatePseudo(std::string_view name)
        {
            static const absl::flat_hash_set<std::string_view> widgetStatePseudos = {
                "hover", "focus", "active", "focus-visible", "focus-within", "checked", "disabled", "enabled", "pressed", "dragging"
            };
            return widgetStatePseudos.contains(name);
        }

        bool isNthPseudo(std::string_view name)
        {
            return name.starts_with("nth-child") || name.starts_with("nth-last-child") || name.starts_with("nth-of-type")
                   || name.starts_with("nth-last-of-type");
        }

        bool isStructuralPseudo(std::string_view name)
        {
            if (isNthPseudo(name))
                return true;
            static const absl::flat_hash_set<std::string_view> structural = {
                "first-child", "last-child", "only-child", "only-of-type", "first-of-type", "last-of-type", "empty", "root", "scope"
            };
            return structural.contains(name);
        }

        void extractStateConditions(std::string_view selector, std::vector<StateCondition>& out, bool negated, int depth)
        {
            if (depth > MaxStyleNesting) {
                warnTooDeep("pseudo-class arguments");
                return;
            }
            size_t i = 0;
            while (i < selector.size()) {
                const char c = selector[i];
                if (c == '"' || c == '\'') {
                    i = skipQuoted(selector, i);
                    continue;
                }
                if (c == '[') {
                    i = skipBracketGroup(selector, i);
                    continue;
                }
                if (c != ':') {
                    ++i;
                    continue;
                }
                ++i;
                const bool element = i < selector.size() && selector[i] == ':';
                if (element)
                    ++i;
                const size_t nameStart = i;
                while (i < selector.size() && isCssNameChar(selector[i]))
                    ++i;
                const std::string name = lowered(selector.substr(nameStart, i - nameStart));
                if (!element && i < selector.size() && selector[i] == '(') {
                    const std::string_view argument = readArgument(selector, i);
                    if (isLogicalPseudo(name) && name != "not") {
                        for (const auto& piece : splitCommaList(argument))
                            extractStateConditions(piece, out, negated, depth + 1);
                        continue;
                    }
                    if (name == "not") {
                        for (const auto& piece : splitCommaList(argument))
                            extractStateConditions(piece, out, true, depth + 1);
                        continue;
                    }
                }
                if (isWidgetStatePseudo(name))
                    out.push_back({ name, negated });
            }
        }

        std::string stripStatePseudos(std::string_view selector, int depth)
        {
            std::string result;
            size_t i = 0;
            while (i < selector.size()) {
                const char c = selector[i];
                if (c == '"' || c == '\'' || c == '[') {
                    const size_t end = c == '[' ? skipBracketGroup(selector, i) : skipQuoted(selector, i);
                    result.append(selector.substr(i, end - i));
                    i = end;
                    continue;
                }
                if (c != ':') {
                    result += c;
                    ++i;
                    continue;
                }
                if (i + 1 < selector.size() && selector[i + 1] == ':') {
                    i += 2;
                    continue;
                }
                ++i;
                const size_t nameStart = i;
                while (i < selector.size() && isCssNameChar(selector[i]))
                    ++i;
                if (i == nameStart)
                    continue;
                const std::string name = lowered(selector.substr(nameStart, i - nameStart));
                if (i < selector.size() && selector[i] == '(') {
                    const std::string_view argument = readArgument(selector, i);
                    if (isLogicalPseudo(name)) {
                        if (depth + 1 > MaxStyleNesting) {
                            warnTooDeep("pseudo-class arguments");
                            continue;
                        }
                        const std::string inner = stripStatePseudosInList(argument, depth + 1);
                        if (!inner.empty())
                            result += ":" + name + "(" + inner + ")";
                    } else if (isNthPseudo(name)) {
                        result += ":" + name + "(" + std::string(argument) + ")";
                    }
                    continue;
                }
                if (isStructuralPseudo(name))
                    result += ":" + name;
            }
            result = trimmed(result);
            return result.empty() ? "*" : result;
        }

        std::string stripStatePseudosInList(std::string_view text, int depth)
        {
            std::string joined;
            for (const auto& piece : splitCommaList(text)) {
                const std::string stripped = trimmed(stripStatePseudos(piece, depth));
                if (stripped.empty() || stripped == "*")
                    continue;
                if (!joined.empty())
                    joined += ',';
                joined += stripped;
            }
            return joined;
        }

        std::vector<Declaration> parseDeclarations(std::string_view body)
        {
            std::vector<Declaration> declarations;
            size_t pos = 0;
            while (true) {
                while (pos < body.size() && isControlOrSpace(body[pos]))
                    ++pos;
                if (pos >= body.size())
                    break;
                const size_t stop = std::min(body.find_first_of(":;{}", pos), body.size());
                std::string name = lowered(trimmed(body.substr(pos, stop - pos)));
                if (name.empty() || stop >= body.size() || body[stop] != ':') {
                    const size_t semicolon = body.find(';', stop);
                    pos = semicolon == std::string_view::npos ? body.size() : semicolon + 1;
                    continue;
                }

                size_t end = stop + 1;
                scanner::Nesting nesting;
                while (end < body.size()) {
                    const char c = body[end];
                    if (c == '"' || c == '\'') {
                        end = skipQuoted(body, end);
                        continue;
                    }
                    if (c == ';' && !nesting.inAny())
                        break;
                    nesting.count(c);
                    ++end;
                }
                Declaration declaration;
                declaration.value = trimmed(body.substr(stop + 1, end - stop - 1));
                constexpr std::string_view important = "!important";
                if (declaration.value.size() >= important.size()
                    && lowered(std::string_view(declaration.value).substr(declaration.value.size() - important.size())) == important) {
                    declaration.important = true;
                    declaration.value = trimmed(std::string_view(declaration.value).substr(0, declaration.value.rfind('!')));
                }
                if (name.size() > 1 && name.starts_with("--"))
                    name.erase(0, 2);
                declaration.property = std::move(name);
                declarations.push_back(std::move(declaration));
                pos = end < body.size() ? end + 1 : body.size();
            }
            return declarations;
        }
    }
}
