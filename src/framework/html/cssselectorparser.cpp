#include "cssselectorparser.h"

#include <cctype>

#include <framework/html/cssscanner.h>
#include <framework/stdext/logger.h>

namespace css
{
    namespace
    {
        bool isSelectorNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }
        bool isSelectorSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

        void lowerSelectorText(std::string& text)
        {
            for (char& c : text) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
        }

        std::string readName(std::string_view text, size_t& i)
        {
            const size_t start = i;
            while (i < text.size() && isSelectorNameChar(text[i]))
                ++i;
            return std::string(text.substr(start, i - start));
        }

        size_t skipSpaces(std::string_view text, size_t i)
        {
            while (i < text.size() && isSelectorSpace(text[i]))
                ++i;
            return i;
        }

        int parenthesisNesting(std::string_view text)
        {
            scanner::Nesting nesting;
            int deepest = 0;
            for (const char c : text) {
                nesting.count(c);
                deepest = std::max(deepest, nesting.parentheses);
            }
            return deepest;
        }

        AttributeOperator operatorOf(std::string_view text)
        {
            if (text == "=")
                return AttributeOperator::Equals;
            if (text == "~=")
                return AttributeOperator::Includes;
            if (text == "^=")
                return AttributeOperator::Prefix;
            if (text == "$=")
                return AttributeOperator::Suffix;
            if (text == "*=")
                return AttributeOperator::Substring;
            if (text == "|=")
                return AttributeOperator::DashMatch;
            return AttributeOperator::Exists;
        }

        bool isOperatorChar(char c) { return c == '=' || c == '~' || c == '^' || c == '$' || c == '*' || c == '|'; }

        AttributeSelector parseAttribute(std::string_view token, size_t& i)
        {
            AttributeSelector attribute;
            i = skipSpaces(token, i);
            const size_t nameStart = i;
            while (i < token.size() && !isSelectorSpace(token[i]) && token[i] != ']' && !isOperatorChar(token[i]))
                ++i;
            attribute.name = std::string(token.substr(nameStart, i - nameStart));
            lowerSelectorText(attribute.name);
            i = skipSpaces(token, i);

            if (i < token.size() && isOperatorChar(token[i])) {
                std::string_view op;
                if (i + 1 < token.size() && token[i + 1] == '=') {
                    op = token.substr(i, 2);
                    i += 2;
                } else if (token[i] == '=') {
                    op = token.substr(i, 1);
                    i += 1;
                }
                attribute.op = operatorOf(op);
                i = skipSpaces(token, i);
                if (i < token.size() && (token[i] == '"' || token[i] == '\'')) {
                    const char quote = token[i++];
                    const size_t end = token.find(quote, i);
                    attribute.value = std::string(token.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
                    i = end == std::string_view::npos ? token.size() : end + 1;
                } else {
                    const size_t end = std::min(token.find(']', i), token.size());
                    std::string_view value = token.substr(i, end - i);
                    while (!value.empty() && isSelectorSpace(value.back()))
                        value.remove_suffix(1);
                    attribute.value = std::string(value);
                    i = end;
                }
            }
            const size_t close = token.find(']', i);
            i = close == std::string_view::npos ? token.size() : close + 1;
            return attribute;
        }
    }

    std::vector<std::string> splitSelectorList(std::string_view text)
    {
        std::vector<std::string> parts;
        std::string piece;
        scanner::Nesting nesting;
        for (const char c : text) {
            nesting.count(c);
            if (c == ',' && !nesting.inGroup()) {
                if (!piece.empty())
                    parts.push_back(std::move(piece));
                piece.clear();
                continue;
            }
            piece += c;
        }
        if (!piece.empty())
            parts.push_back(std::move(piece));
        return parts;
    }

    std::vector<std::string> tokenizeSelector(std::string_view text)
    {
        std::vector<std::string> tokens;
        std::string token;
        scanner::Nesting nesting;
        const auto emit = [&] {
            if (!token.empty())
                tokens.push_back(std::move(token));
            token.clear();
        };
        for (const char c : text) {
            nesting.count(c);
            if (nesting.inGroup()) {
                token += c;
                continue;
            }
            if (c == '>' || c == '+' || c == '~') {
                emit();
                tokens.emplace_back(1, c);
            } else if (isSelectorSpace(c)) {
                emit();
            } else {
                token += c;
            }
        }
        emit();
        return tokens;
    }

    CompoundSelector parseCompoundSelector(std::string_view token)
    {
        CompoundSelector compound;
        size_t i = 0;
        if (!token.empty() && token[0] == '*') {
            i = 1;
        } else if (!token.empty() && std::isalpha(static_cast<unsigned char>(token[0]))) {
            compound.tag = readName(token, i);
            lowerSelectorText(compound.tag);
        }
        while (i < token.size()) {
            const char c = token[i++];
            if (c == '.') {
                std::string name = readName(token, i);
                if (!name.empty())
                    compound.classes.push_back(std::move(name));
            } else if (c == '#') {
                compound.id = readName(token, i);
            } else if (c == '[') {
                compound.attributes.push_back(parseAttribute(token, i));
            } else if (c == ':') {
                // Up to the next colon outside parentheses: pseudo-classes come last in a compound.
                scanner::Nesting nesting;
                size_t end = i;
                for (; end < token.size(); ++end) {
                    if (token[end] == ':' && nesting.parentheses == 0)
                        break;
                    nesting.count(token[end]);
                }
                compound.pseudos.emplace_back(token.substr(i, end - i));
                i = end;
            }
        }
        return compound;
    }

    ComplexSelector parseSelector(std::string_view text)
    {
        if (parenthesisNesting(text) > MaxSelectorNesting) {
            g_logger.warning(fmt::format("selector nested deeper than {} levels ignored: {:.64}", MaxSelectorNesting, text));
            return {};
        }
        std::vector<std::pair<CompoundSelector, char>> written;
        char pending = ' ';
        for (const auto& token : tokenizeSelector(text)) {
            if (token == ">" || token == "+" || token == "~") {
                pending = token[0];
                continue;
            }
            written.emplace_back(parseCompoundSelector(token), pending);
            pending = ' ';
        }
        if (written.size() > MaxSelectorCompounds) {
            g_logger.warning(fmt::format("selector of more than {} compounds ignored: {:.64}", MaxSelectorCompounds, text));
            return {};
        }

        ComplexSelector selector;
        selector.reserve(written.size());
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            CompoundSelector& compound = it->first;
            switch (it->second) {
                case '+': compound.combinator = Combinator::Adjacent; break;
                case '>': compound.combinator = Combinator::Child; break;
                case '~': compound.combinator = Combinator::Sibling; break;
                default: compound.combinator = Combinator::Descendant; break;
            }
            selector.push_back(std::move(compound));
        }
        return selector;
    }
}
