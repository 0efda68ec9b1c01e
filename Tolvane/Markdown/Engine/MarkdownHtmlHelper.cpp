/*
 * Wraps rendered HTML in a complete page, or in a quote block, coloured for a dark or light theme.
 * The page builder picks a theme by isDarkMode, writes the style sheet from it, then the body,
 * then the script behind the Copy buttons. The quote builder puts its colours inline and needs no
 * style sheet. A process-wide flag for the current appearance is kept here as well; the two
 * builders do not read it themselves.
 */
#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"

#include <atomic>

namespace
{

// Shared by the whole process and light until set. Being atomic, it can be written on one thread
// and read on another.
std::atomic<bool> currentAppearanceDark { false };

// Both themes below fill these fields by position, so a field added or moved here has to be added
// or moved in both.
struct Theme {
    // Used for the cells' background as well as for the borders.
    const char* table;
    const char* page;
    const char* text;
    // Doubles as the Copy button's text colour, so it has to stand out from the button field too.
    const char* codeBlock;
    const char* button;
    const char* quoteBackground;
    const char* quoteText;
    // The scroll bars' handle, 3:1 from the page and from a code block.
    const char* scrollThumb;
};

constexpr Theme kDark { "#0D1117", "#161B22", "#E6EDF3", "#20242A", "#EEEEEE", "black", "#E6EDF3",
    "#737B86" };
constexpr Theme kLight { "#D4D2D1", "#F0F0F4", "#333344", "white", "#333344", "white", "#333344", "#80808A" };

// Each list ends with its generic family: where none of the named faces is installed (on Linux,
// none of them usually is) the page takes the desktop's sans-serif or monospace face, not a serif.
constexpr const char* kCodeFonts
    = "-apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, monospace";
constexpr const char* kBodyFonts
    = "-apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, sans-serif";

// Writes rules in an order that matters: where two selectors weigh the same, the later one wins.
// Each rule call needs its matching end call, or the braces no longer pair up.
void appendStyleSheet(std::string& out, const Theme& theme)
{
    auto rule = [&out](const char* selector) {
        out += "        ";
        out += selector;
        out += " {\n";
    };
    // Takes a std::string so that values put together on the spot, like the table border, pass as
    // easily as literals.
    auto declaration = [&out](const char* property, const std::string& value) {
        out += "            ";
        out += property;
        out += ": ";
        out += value;
        out += ";\n";
    };
    auto end = [&out]() { out += "        }\n"; };

    rule("a:link");
    declaration("color", "#2F81F7");
    end();
    rule("a:visited");
    declaration("color", "#2F815C");
    end();
    // Matches code inside pre as well as inline code, so whatever is set here also holds in code
    // blocks unless a more specific rule changes it.
    rule("code");
    declaration("font-family", kCodeFonts);
    declaration("border-radius", "5px");
    declaration("color", theme.text);
    declaration("font-size", "0.85em");
    declaration("padding", "0.2em 0.4em");
    declaration("display", "inline-block");
    declaration("word-wrap", "break-word");
    end();
    rule("pre");
    declaration("font-family", kCodeFonts);
    declaration("background-color", theme.codeBlock);
    declaration("border", "1px solid #ddd");
    declaration("border-left", "3px solid #555555");
    declaration("border-radius", "5px");
    declaration("page-break-inside", "avoid");
    declaration("font-size", "15px");
    declaration("line-height", "1.6");
    declaration("margin-bottom", "0em");
    declaration("max-width", "100%");
    declaration("overflow", "auto");
    declaration("padding", "0.5em 0.5em 0");
    declaration("display", "block");
    declaration("word-wrap", "break-word");
    // Makes the block the reference for the absolutely positioned Copy button; without it the
    // button would be placed against some outer box.
    declaration("position", "relative");
    end();
    static constexpr const char* kSyntaxColours[][2] = {
        { "pre code .keyword", "#e73289" },
        { "pre code .type", "#8281ca" },
        { "pre code .call", "#348fe5" },
        { "pre code .property", "#21ab9d" },
        { "pre code .number", "#db6f57" },
        { "pre code .string", "#fa641e" },
        { "pre code .comment", "#6b8a94" },
        { "pre code .dotAccess", "#92b300" },
        { "pre code .preprocessing", "#b68a00" },
    };
    // These colours are the same in both themes, so a change has to be readable on both code block
    // backgrounds.
    for (const auto& colour : kSyntaxColours) {
        rule(colour[0]);
        declaration("color", colour[1]);
        end();
    }
    rule(".copy-button");
    declaration("position", "absolute");
    declaration("top", "8px");
    declaration("right", "8px");
    declaration("z-index", "10");
    declaration("cursor", "pointer");
    declaration("padding", "5px");
    declaration("color", theme.codeBlock);
    declaration("background-color", theme.button);
    declaration("border", "none");
    declaration("border-radius", "3px");
    declaration("font-size", "12px");
    end();
    // Below the block's own top padding the Copy button, in the block's top right corner, would cover
    // the first line of code wherever it runs that far: the code of a code block starts below it.
    rule("pre > code");
    // Counts in the code's own font size: 0.85 of 15px is 12.75px, so 2.2em is about 28px. With
    // the block's 7.5px top padding the code starts near 35.5px, below the button's 8px offset,
    // 10px of padding and 12px text. The margin works because the code rule makes the element
    // inline-block; plain inline elements ignore vertical margins in layout.
    declaration("margin-top", "2.2em");
    end();
    rule("del");
    declaration("text-decoration", "line-through");
    end();
    rule("table");
    declaration("border-collapse", "collapse");
    declaration("border-radius", "3px");
    declaration("border-color", theme.table);
    declaration("width", "100%");
    end();
    rule("th, td");
    declaration("border", std::string("1px solid ") + theme.table);
    declaration("background-color", theme.table);
    declaration("padding", "8px");
    end();
    rule("th");
    declaration("background-color", theme.table);
    declaration("color", theme.text);
    declaration("text-align", "left");
    end();
    rule("tr:nth-child(even)");
    declaration("background-color", "#2A3338");
    end();
    rule("tr:hover");
    declaration("background-color", "#555");
    end();
    rule("td");
    declaration("color", theme.text);
    end();
    rule("body");
    declaration("font-family", kBodyFonts);
    declaration("background-color", theme.page);
    declaration("color", theme.text);
    end();
    // The engine's own scroll bars are a pale handle on a pale groove, next to invisible; these are a
    // handle on the page itself that stands out from it as a mark must.
    rule("::-webkit-scrollbar");
    declaration("width", "12px");
    declaration("height", "12px");
    declaration("background", "transparent");
    end();
    rule("::-webkit-scrollbar-thumb");
    declaration("background", theme.scrollThumb);
    declaration("border-radius", "6px");
    declaration("border", "3px solid transparent");
    // Has to come after the background declaration, since that shorthand resets the clip. Clipped
    // to the content box, the handle is painted without its 3px transparent border, so 6px of the
    // 12px bar show.
    declaration("background-clip", "content-box");
    end();
    rule("::-webkit-scrollbar-corner");
    declaration("background", "transparent");
    end();
}

// Copies by selecting the code element and running the browser's copy command on the selection,
// which is cleared afterwards. The button must be a direct child of the block that holds the code,
// since the search starts at its parent. The text goes inside a script element, so it must not
// contain a closing script tag.
constexpr const char* kScriptBody = R"(
        function copyCode(button) {
            const block = button.parentNode;
            const range = document.createRange();
            range.selectNode(block.querySelector("code"));
            window.getSelection().addRange(range);
            try {
                const successful = document.execCommand("copy");
                console.log("Copy command was " + (successful ? "successful" : "unsuccessful"));
            } catch (error) {
                console.log("Oops, unable to copy");
            }
            window.getSelection().removeAllRanges();
        }
    )";

} // namespace

// The markdown argument goes into the body unchanged, so it has to be HTML already. The reserved
// size is only an estimate to spare reallocations; the string grows if the page is longer.
std::string MarkdownHtmlHelper::makeHTMLString(std::string_view markdown) const
{
    const Theme& theme = isDarkMode ? kDark : kLight;
    std::string page;
    page.reserve(markdown.size() + 4096);
    page += "<!DOCTYPE html>\n<html>\n<head>\n<style>\n";
    appendStyleSheet(page, theme);
    page += "</style>\n</head>\n<body>\n    ";
    page += markdown;
    page += "\n    ";
    page += "<script>";
    page += kScriptBody;
    page += "</script>";
    page += "\n</body>\n</html>";
    return page;
}

// The body is inserted as it is, inside a paragraph, so it should be inline HTML: a block element
// would make the browser close the paragraph early.
std::string MarkdownHtmlHelper::makeQuoteHTMLString(std::string_view body) const
{
    const Theme& theme = isDarkMode ? kDark : kLight;
    std::string quote;
    quote.reserve(body.size() + 256);
    quote += "<blockquote \n    style=\"background: ";
    quote += theme.quoteBackground;
    quote += ";\n    border-radius: 10px;\n    border-left: 3px solid #834C49;\n    color: ";
    quote += theme.quoteText;
    quote += ";\n    padding: 0.2em 0.2em 0.2em;\n    line-height: 1.2;\">\n    <p>";
    quote += body;
    quote += "</p>\n</blockquote>";
    return quote;
}

// The same script that makeHTMLString embeds, for callers that build or run it elsewhere. The view
// refers to a string literal and stays valid for the whole run.
std::string_view MarkdownHtmlHelper::copyCodeScript()
{
    return kScriptBody;
}

// Meant for the button's click attribute, where "this" is the button itself. The name must match
// the function in the script body.
std::string_view MarkdownHtmlHelper::copyCodeHandler()
{
    return "copyCode(this)";
}

void MarkdownHtmlHelper::setCurrentAppearanceIsDark(bool isDark)
{
    // Relaxed order is enough because the flag stands alone: no other data is published along with
    // it.
    currentAppearanceDark.store(isDark, std::memory_order_relaxed);
}

bool MarkdownHtmlHelper::currentAppearanceIsDark()
{
    return currentAppearanceDark.load(std::memory_order_relaxed);
}
