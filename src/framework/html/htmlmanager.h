#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/html/htmldocument.h>
#include <framework/ui/uideclarations.h>

// The HTML documents shown as widgets (`g_html`): a module's script loads a
// file of its module, the manager parses it, builds its style sheets, creates
// and styles the widgets, calls the scripts' hooks and keeps the document
// under an id until the script destroys it. Logic thread only.
class HtmlManager
{
public:
    // Hands the widget layer its way to the documents and the layout tasks.
    void init();
    // Destroys every document still loaded.
    void terminate();

    // The document's id; 0 when the file holds nothing.
    uint32_t load(const std::string& moduleName, const std::string& path, UIWidgetPtr parent);
    // The same for a document's text already read.
    uint32_t loadText(const std::string& moduleName, std::string_view text, UIWidgetPtr parent);
    UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId);
    void destroy(uint32_t documentId);
    void addGlobalStyle(const std::string& path);
    UIWidgetPtr getRootWidget(uint32_t documentId);

    HtmlDocument* findDocument(uint32_t documentId);
    size_t getDocumentCount() const { return m_documents.size(); }

private:
    UIWidgetPtr processDocument(HtmlDocument& document, const UIWidgetPtr& parent, const std::string& moduleName, uint32_t documentId);

    absl::flat_hash_map<uint32_t, HtmlDocument> m_documents;
    uint32_t m_lastDocumentId{ 0 };
    std::vector<css::StyleSheet> m_globalStyleSheets;
};

extern HtmlManager g_html;
