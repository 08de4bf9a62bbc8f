#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/stdext/logger.h>

namespace qvmltest
{
    inline QVMLDocumentPtr parse(std::string_view text, const QVMLVariables& variables = {})
    {
        return QVMLDocument::parseText(text, "test.qvml", variables);
    }

    // The exception text of a failing parse, or "" when it succeeds.
    inline std::string parseError(std::string_view text)
    {
        try {
            parse(text);
        } catch (const QVMLException& e) {
            return e.what();
        }
        return {};
    }

    // Collects what the logger writes, whether through its callback or its output.
    class LogCapture
    {
    public:
        LogCapture()
        {
            g_logger.setOnLog([this](Fw::LogLevel, std::string_view message, int64_t) { m_callback += std::string(message) + "\n"; });
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
        }
        ~LogCapture() { finish(); }

        const std::string& text()
        {
            finish();
            return m_text;
        }
        size_t count(std::string_view what)
        {
            const std::string& all = text();
            size_t n = 0;
            for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + what.size()))
                ++n;
            return n;
        }

    private:
        void finish()
        {
            if (m_done)
                return;
            m_done = true;
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            g_logger.setOnLog(nullptr);
            // The same line may arrive through both paths; keep the richer one.
            m_text = m_callback.size() >= out.size() + err.size() ? m_callback : out + err;
        }

        std::string m_callback;
        std::string m_text;
        bool m_done = false;
    };

    // Tree equality as a reader sees it: tags, text values, null flags, the unique flag of
    // tagged nodes, and children in order.
    inline testing::AssertionResult sameTree(const QVMLNode& a, const QVMLNode& b, const std::string& path = "/")
    {
        if (a.tag() != b.tag())
            return testing::AssertionFailure() << path << ": tag '" << a.tag() << "' vs '" << b.tag() << "'";
        if (a.isNull() != b.isNull())
            return testing::AssertionFailure() << path << ": null flag differs";
        if (!a.isNull() && a.value<std::string>() != b.value<std::string>())
            return testing::AssertionFailure() << path << ": value '" << a.value<std::string>() << "' vs '" << b.value<std::string>() << "'";
        if (a.hasTag() && a.isUnique() != b.isUnique())
            return testing::AssertionFailure() << path << ": unique flag differs";
        if (a.size() != b.size())
            return testing::AssertionFailure() << path << ": " << a.size() << " children vs " << b.size();
        for (int i = 0; i < a.size(); ++i) {
            auto result = sameTree(*a.getIndex(i), *b.getIndex(i), path + a.getIndex(i)->tag() + "[" + std::to_string(i) + "]/");
            if (!result)
                return result;
        }
        return testing::AssertionSuccess();
    }
}
