#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

// The result of one parse: the HTML fragment, the front-matter pairs and the document title (the plain
// text of the first level-1 heading unless overridden).
class Markdown
{
public:
    std::string html;
    std::map<std::string, std::string> metadata;

    // The overriding title when one was set, else the first level-1 heading's plain text, else nothing.
    std::optional<std::string> title() const { return titleOverride_ ? titleOverride_ : headingTitle_; }
    // Setting nothing brings back the title taken from the heading. Copies made before keep theirs.
    void setTitle(std::optional<std::string> title) { titleOverride_ = std::move(title); }

private:
    friend class MarkdownParser;
    Markdown(std::string html, std::optional<std::string> headingTitle,
        std::map<std::string, std::string> metadata)
        : html(std::move(html))
        , metadata(std::move(metadata))
        , headingTitle_(std::move(headingTitle))
    {
    }

    std::optional<std::string> headingTitle_;
    std::optional<std::string> titleOverride_;
};
