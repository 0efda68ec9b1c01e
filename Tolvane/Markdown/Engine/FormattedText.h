#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MarkdownEngine
{

enum class TextStyle : std::uint8_t { italic, bold, strikethrough };

const char* htmlTagName(TextStyle style);

// One emphasis marker as written. Decisions taken after it was read (closed, turned from bold into
// italic, found unmatched, one character moved out) change how it renders.
struct TextStyleMarker {
    enum class Kind : std::uint8_t { opening, closing };

    // Source positions are kept in 32 bits (only compared for adjacency) so that a marker stays small.
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeEnd = 0;
    TextStyle style = TextStyle::italic;
    char rawMarkers[2] = { 0, 0 };
    std::uint8_t rawLength = 0;
    Kind kind = Kind::opening;
    bool isValid = true;
    char prefix = 0;
    char suffix = 0;

    std::string_view raw() const { return { rawMarkers, rawLength }; }
    void appendHTML(std::string& out) const;
};

// Where an inline read stops, besides the rules of inline text itself.
struct InlineTerminators {
    bool closeBracket = false;
    bool lineFeed = false;
    bool verticalBar = false;

    bool any() const { return closeBracket || lineFeed || verticalBar; }
};

// The inline text of paragraphs, headings, quotes, list items, table cells and link labels: plain text
// slices of the source, emphasis markers, inline fragments and hard line breaks.
class FormattedText
{
public:
    // Kept small: long texts of escapes or markers make one component per character.
    struct Component {
        // text: a slice of the source, escaped when written; literal: written as it stands; code: inline
        // code as a slice of the source from its opening to its closing backtick.
        enum class Kind : std::uint8_t { text, literal, code, styleMarker, fragment, linebreak };
        const char* data = nullptr;
        std::uint32_t size = 0; // length of the text, or the index into the markers or the fragments
        Kind kind = Kind::text;

        std::string_view text() const { return { data, size }; }
        std::uint32_t index() const { return size; }
    };
    struct EmbeddedFragment {
        std::shared_ptr<const Fragment> fragment;
        std::string_view rawString;
    };

    explicit FormattedText(std::pmr::memory_resource* resource = std::pmr::get_default_resource())
        : components_(resource)
        , markers_(resource)
        , fragments_(resource)
    {
    }

    // Reads inline text up to the end of its block or a terminator, which is left unread. Consumes at
    // least one character when it starts on one that is not whitespace and no terminator.
    static FormattedText read(Reader& reader, InlineTerminators terminators = {});
    // Reads a link label (ended by "]"). Nothing when the label can be seen not to belong to a link (a
    // link or image inside it failed, which makes the enclosing link fail too, or nesting is too deep).
    static std::optional<FormattedText> readLabel(Reader& reader, int depth);
    // Reads to the end of the line and consumes the line break. When the text stops before a line break
    // (in front of a tag whose name starts with p), nothing is consumed past it and `stoppedInsideLine`
    // is set, so the caller can end its block there instead of losing that character.
    static FormattedText readLine(Reader& reader, bool& stoppedInsideLine);

    // Appends the separator (when not empty) and then all of other.
    void append(FormattedText&& other, std::string_view separator = {});

    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const;
    void appendPlainText(std::string& out) const;
    std::string html(const NamedURLCollection& urls, const ModifierCollection& modifiers) const
    {
        std::string out;
        appendHTML(out, urls, modifiers);
        return out;
    }
    std::string plainText() const
    {
        std::string out;
        appendPlainText(out);
        return out;
    }

    bool isEmpty() const { return blocks_.empty() && components_.empty(); }

private:
    friend class InlineParser;
    friend class CompactText;

    // Calls body with each stretch of the components, in order.
    template <typename Body> void forEachStretch(Body&& body) const
    {
        for (std::span<const Component> block : blocks_) {
            body(block);
        }
        body(std::span<const Component>(components_));
    }

    // A huge text (a line of thousands of short code spans) keeps its first components in the blocks of
    // the parse's memory they were collected in, so they are never copied; components_ holds the rest,
    // and all of a text of ordinary size.
    std::span<const std::span<const Component>> blocks_;
    std::pmr::vector<Component> components_;
    std::pmr::vector<TextStyleMarker> markers_;
    std::pmr::vector<EmbeddedFragment> fragments_;
};

// Inline text in as little room as possible, for texts kept by the million (list items, table cells): a
// single slice of text is held in place, anything else as a FormattedText in the parse's memory. Lives no
// longer than the parse it was read in.
class CompactText
{
public:
    CompactText() = default;
    CompactText(const CompactText&) = delete;
    CompactText& operator=(const CompactText&) = delete;
    CompactText(CompactText&& other) noexcept { *this = std::move(other); }
    CompactText& operator=(CompactText&& other) noexcept;
    ~CompactText() { clear(); }

    // Reads as FormattedText::read does.
    static CompactText read(Reader& reader, InlineTerminators terminators);
    // Reads to the end of the line as FormattedText::readLine does.
    static CompactText readLine(Reader& reader, bool& stoppedInsideLine);

    // Appends the separator (when not empty) and then all of other.
    void append(FormattedText&& other, std::string_view separator, ParseContext& context);

    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const;
    void appendPlainText(std::string& out) const;
    bool isEmpty() const { return form_ == Form::empty; }

private:
    friend class InlineParser;
    enum class Form : std::uint8_t { empty, text, literal, full };

    void clear();
    // Appends a text or literal slice, which reads the same as HTML and as plain text; false for the
    // full form, which the caller writes in its own way.
    bool appendSlice(std::string& out) const;
    FormattedText& full() const { return *static_cast<FormattedText*>(const_cast<void*>(data_)); }

    const void* data_ = nullptr; // the slice's characters, or the FormattedText
    std::uint32_t size_ = 0;
    Form form_ = Form::empty;
};

// Link labels nest inside one another only this deep; a deeper "[" is text. Keeps the stack bounded.
constexpr int kMaxLinkDepth = 32;

} // namespace MarkdownEngine
