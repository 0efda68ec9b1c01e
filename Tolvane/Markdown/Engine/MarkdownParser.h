#pragma once

#include "Tolvane/Markdown/Engine/Markdown.h"
#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"
#include "Tolvane/Markdown/Engine/Modifier.h"
#include "Tolvane/Markdown/Engine/ParseOptions.h"

#include <string>
#include <string_view>
#include <vector>

// Converts Markdown text (UTF-8, line ends already normalised to LF) into an HTML fragment. A parser
// keeps only its modifiers and options; every parse starts afresh, never fails and reports nothing.
class MarkdownParser
{
public:
    explicit MarkdownParser(std::vector<Modifier> modifiers = {}, MarkdownEngine::ParseOptions options = {});

    // Affects later parses only.
    void addModifier(Modifier modifier);

    // The HTML fragment of the text.
    std::string html(std::string_view markdown) const;
    // The HTML fragment with the front-matter pairs and the title. With `blockEnds`, it also receives where
    // the HTML of each top-level block ends, in order: the blocks are the fragment's pieces between
    // consecutive ends (the first from 0), and none is empty.
    Markdown parse(std::string_view markdown, std::vector<std::size_t>* blockEnds = nullptr) const;

    const ModifierCollection& modifiers() const { return modifiers_; }
    const MarkdownEngine::ParseOptions& options() const { return options_; }

private:
    ModifierCollection modifiers_;
    MarkdownEngine::ParseOptions options_;
};

// CR LF pairs and lone CRs become LF. Callers run text from outside (notes, network answers) through
// this before handing it to the parser.
std::string normalizeLineEndings(std::string_view text);
