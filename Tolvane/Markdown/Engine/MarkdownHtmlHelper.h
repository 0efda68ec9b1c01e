#pragma once

#include <string>
#include <string_view>

// Wraps an HTML fragment into the preview page (style sheet in the dark or light theme, and the script
// behind the code blocks' Copy buttons), and makes the styled element block quotes render to.
struct MarkdownHtmlHelper {
    explicit MarkdownHtmlHelper(bool isDarkMode)
        : isDarkMode(isDarkMode)
    {
    }

    // The whole page around the fragment, which is inserted unchanged.
    std::string makeHTMLString(std::string_view markdown) const;
    // The body of the page's one script element and the text of the Copy buttons' click handler,
    // exactly as the page holds them (a page served under a content security policy declares them).
    static std::string_view copyCodeScript();
    static std::string_view copyCodeHandler();
    // A styled blockquote element around the body, which is inserted unchanged.
    std::string makeQuoteHTMLString(std::string_view body) const;

    // The appearance block quotes are rendered in. The engine has no access to the desktop, so the
    // application reports the current appearance here (at start and on every change); light until then.
    static void setCurrentAppearanceIsDark(bool isDark);
    static bool currentAppearanceIsDark();

    bool isDarkMode = false;
};
