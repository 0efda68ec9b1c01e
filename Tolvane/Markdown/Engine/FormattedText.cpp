#include "Tolvane/Markdown/Engine/FormattedText.h"

#include "Tolvane/Markdown/Engine/HTML.h"
#include "Tolvane/Markdown/Engine/InlineCode.h"
#include "Tolvane/Markdown/Engine/Link.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace MarkdownEngine
{

namespace
{

constexpr std::string_view kSpace = " ";
constexpr std::string_view kLessThan = "<";

// Source text is kept as slices and escaped when it is written: "<", ">" and "&" become entities unless
// a mark attaches to them, and an "&" that starts a character reference stays as it is. These are the
// decisions inline reading takes for the same characters, so a long run of them stays one slice.
void appendEscapedSourceText(std::string& out, std::string_view text)
{
    std::size_t runStart = 0;
    for (std::size_t i = Unicode::Scan::findAny<'<', '>', '&'>(text, 0); i < text.size();
         i = Unicode::Scan::findAny<'<', '>', '&'>(text, i + 1)) {
        const char c = text[i];
        // A mark after the character makes it another character, which passes unchanged.
        if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && Unicode::characterEnd(text, i) != i + 1) {
            continue;
        }
        if (c == '&') {
            const std::size_t length = Unicode::characterReferenceLength(text, i);
            if (length > 0 && Unicode::characterEnd(text, i + length - 1) == i + length) {
                i += length - 1;
                continue;
            }
        }
        out.append(text.data() + runStart, i - runStart);
        out.append(c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;", c == '&' ? 5 : 4);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

std::uint8_t bit(TextStyle style)
{
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(style));
}

// ASCII characters that no inline rule treats specially: they simply join the pending text.
constexpr std::array<bool, 128> makePlainTable()
{
    std::array<bool, 128> table {};
    for (int c = 0x21; c < 0x7F; ++c) {
        table[static_cast<std::size_t>(c)] = true;
    }
    for (char c : std::string_view("*_~<[!`\\&>]|")) {
        table[static_cast<std::size_t>(c)] = false;
    }
    return table;
}
constexpr std::array<bool, 128> kPlain = makePlainTable();

// The same as bits per byte, for the scan over runs: plain, or a space.
constexpr std::uint8_t kRunPlain = 1;
constexpr std::uint8_t kRunSpace = 2;
constexpr std::array<std::uint8_t, 256> makeRunTable()
{
    std::array<std::uint8_t, 256> table {};
    for (std::size_t c = 0; c < 128; ++c) {
        table[c] = kPlain[c] ? kRunPlain : 0;
    }
    table[' '] = kRunSpace;
    return table;
}
constexpr std::array<std::uint8_t, 256> kRun = makeRunTable();

// The components of one read. A buffer that keeps its capacity from one read to the next takes the
// first ones; the rest of a huge text goes into blocks of the parse's memory, which the text then keeps
// as they are. So a text of millions of components is written into memory once, in blocks that the
// next parse reuses, instead of being copied at every doubling of one buffer and once more at the end.
class ComponentBuffer
{
public:
    using Component = FormattedText::Component;
    static constexpr std::size_t kKept = std::size_t { 1 } << 16;
    // A quarter of an arena block: the largest piece the arena carves from its blocks.
    static constexpr std::size_t kBlock = BlockArena::kBlockSize / 4 / sizeof(Component);

    void start(std::pmr::memory_resource* resource)
    {
        head_.clear();
        blocks_.clear();
        resource_ = resource;
    }
    void push_back(const Component& component)
    {
        if (head_.size() < kKept) {
            head_.push_back(component);
            return;
        }
        if (blocks_.empty() || lastBlockSize_ == kBlock) {
            blocks_.push_back(newBlock());
            lastBlockSize_ = 0;
        }
        blocks_.back()[lastBlockSize_++] = component;
    }
    bool empty() const { return head_.empty(); }
    std::size_t size() const
    {
        return head_.size() + (blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + lastBlockSize_);
    }
    const Component& front() const { return head_.front(); }

    // Moves the components into a text's two parts (see FormattedText): a short list into an array of
    // its own, a huge one as blocks.
    void moveTo(std::pmr::vector<Component>& components, std::span<const std::span<const Component>>& blocks)
    {
        if (blocks_.empty()) {
            components.assign(head_.begin(), head_.end());
            return;
        }
        std::vector<std::span<const Component>> stretches;
        for (std::size_t at = 0; at < head_.size(); at += kBlock) {
            const std::size_t count = std::min(kBlock, head_.size() - at);
            Component* block = newBlock();
            std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(at), count, block);
            stretches.emplace_back(block, count);
        }
        for (std::size_t k = 0; k < blocks_.size(); ++k) {
            stretches.emplace_back(blocks_[k], k + 1 < blocks_.size() ? kBlock : lastBlockSize_);
        }
        std::pmr::polymorphic_allocator<std::span<const Component>> allocator(resource_);
        auto* list = allocator.allocate(stretches.size());
        std::uninitialized_copy(stretches.begin(), stretches.end(), list);
        blocks = { list, stretches.size() };
        head_.clear();
        blocks_.clear();
    }

private:
    Component* newBlock() { return std::pmr::polymorphic_allocator<Component>(resource_).allocate(kBlock); }

    std::vector<Component> head_;
    std::vector<Component*> blocks_;
    std::size_t lastBlockSize_ = 0;
    std::pmr::memory_resource* resource_ = nullptr;
};

// Inline text is collected in buffers that keep their capacity from one read to the next, and copied
// once, at its final size, into the parse's arena (but for the blocks of a huge text, see
// ComponentBuffer). Reads at the same link depth never overlap.
struct Scratch {
    ComponentBuffer components;
    std::vector<TextStyleMarker> markers;
    std::vector<FormattedText::EmbeddedFragment> fragments;
};

Scratch& scratchFor(int depth, std::pmr::memory_resource* resource)
{
    thread_local std::array<Scratch, kMaxLinkDepth + 2> pool;
    Scratch& scratch = pool[static_cast<std::size_t>(std::clamp(depth, 0, kMaxLinkDepth + 1))];
    scratch.components.start(resource);
    scratch.markers.clear();
    scratch.fragments.clear();
    return scratch;
}

} // namespace

const char* htmlTagName(TextStyle style)
{
    switch (style) {
    case TextStyle::italic:
        return "em";
    case TextStyle::bold:
        return "strong";
    case TextStyle::strikethrough:
        return "s";
    }
    return "em";
}

void TextStyleMarker::appendHTML(std::string& out) const
{
    if (!isValid) {
        out += raw();
        return;
    }
    // The whole tag in one piece: markers come by the thousand in long texts.
    static constexpr std::string_view tags[2][3]
        = { { "<em>", "<strong>", "<s>" }, { "</em>", "</strong>", "</s>" } };
    if (prefix) {
        out += prefix;
    }
    out += tags[kind == Kind::opening ? 0 : 1][static_cast<std::size_t>(style)];
    if (suffix) {
        out += suffix;
    }
}

// One left-to-right pass over inline text. Ordinary characters are never copied one by one: the
// pending range of source characters is emitted as one slice whenever something else is emitted.
class InlineParser
{
public:
    InlineParser(const Reader& reader, InlineTerminators terminators, int depth, bool isLabel)
        : reader_(reader)
        , text_(reader.text())
        , terminators_(terminators)
        , depth_(depth)
        , isLabel_(isLabel)
        , result_(reader.context().resource())
        , scratch_(scratchFor(depth, reader.context().resource()))
        , pending_(reader.position())
        , readStart_(reader.position())
    {
    }

    // Returns false when a label read was given up (see FormattedText::readLabel). With `compact`, the
    // text read goes there instead of into result_.
    bool parse(CompactText* compact = nullptr);

    Reader reader_;

private:
    std::string_view text_;
    InlineTerminators terminators_;
    int depth_;
    bool isLabel_;

public:
    FormattedText result_;

private:
    void pushText(std::string_view text, bool isSource = true)
    {
        constexpr std::size_t maxPiece = UINT32_MAX;
        while (!text.empty()) {
            const std::size_t piece = std::min(text.size(), maxPiece);
            FormattedText::Component component;
            component.kind
                = isSource ? FormattedText::Component::Kind::text : FormattedText::Component::Kind::literal;
            component.data = text.data();
            component.size = static_cast<std::uint32_t>(piece);
            scratch_.components.push_back(component);
            text.remove_prefix(piece);
        }
    }
    void flush(bool trimming = false) { flushUpTo(reader_.position(), trimming); }
    void flushUpTo(std::size_t end, bool trimming = false)
    {
        if (pending_ >= text_.size()) {
            return;
        }
        std::string_view slice = reader_.characters(pending_, end);
        if (trimming) {
            slice = trimmingTrailingWhitespaces(slice);
        }
        if (!slice.empty()) {
            pushText(slice, pendingMayNeedEscaping_);
        }
        pendingMayNeedEscaping_ = false;
        pending_ = end;
    }
    void skipCharacter()
    {
        reader_.advance();
        pending_ = reader_.position();
        pendingMayNeedEscaping_ = false;
    }
    bool isTerminatorHere() const
    {
        const std::size_t i = reader_.position();
        const char c = text_[i];
        const bool candidate = (c == ']' && terminators_.closeBracket) || (c == '\n' && terminators_.lineFeed)
            || (c == '|' && terminators_.verticalBar);
        return candidate && reader_.characterEnd(i) == i + 1;
    }
    // Whether the line starting at `at` holds nothing but spaces and tabs.
    bool startsBlankLine(std::size_t at) const
    {
        std::size_t i = at;
        while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) {
            ++i;
        }
        return i == text_.size() || text_[i] == '\n' || text_[i] == '\r';
    }
    bool isStyleMarkerCharacter() const
    {
        return reader_.currentIs('*') || reader_.currentIs('_') || reader_.currentIs('~');
    }

    void parseNonTriggeringCharacter();
    bool parseStyleMarker();
    bool readStyleMarker(TextStyleMarker& marker);
    void closeStyle(std::uint32_t markerIndex);
    void handleUnterminatedStyleMarkers();
    // Keeps a lone slice of text in place; anything else goes into a FormattedText of the parse.
    void finish(CompactText& compact)
    {
        const auto& components = scratch_.components;
        if (scratch_.markers.empty() && scratch_.fragments.empty() && components.size() <= 1
            && (components.empty() || components.front().kind == FormattedText::Component::Kind::text
                || components.front().kind == FormattedText::Component::Kind::literal)) {
            compact.clear();
            if (!components.empty()) {
                compact.data_ = components.front().data;
                compact.size_ = components.front().size;
                compact.form_ = components.front().kind == FormattedText::Component::Kind::text
                    ? CompactText::Form::text
                    : CompactText::Form::literal;
            }
            return;
        }
        finish();
        std::pmr::polymorphic_allocator<FormattedText> allocator(reader_.context().resource());
        compact.clear();
        compact.data_ = allocator.new_object<FormattedText>(std::move(result_));
        compact.form_ = CompactText::Form::full;
    }
    void finish()
    {
        scratch_.components.moveTo(result_.components_, result_.blocks_);
        result_.markers_.assign(scratch_.markers.begin(), scratch_.markers.end());
        result_.fragments_.reserve(scratch_.fragments.size());
        for (FormattedText::EmbeddedFragment& fragment : scratch_.fragments) {
            result_.fragments_.push_back(std::move(fragment));
        }
        scratch_.fragments.clear();
        // A huge paragraph should not leave its buffers behind for the life of the thread (the buffer of
        // components never grows past what it keeps).
        constexpr std::size_t kept = 1 << 16;
        if (scratch_.markers.capacity() > kept) {
            scratch_ = Scratch();
        }
    }

    Scratch& scratch_;
    std::size_t pending_;
    // Whether a "<", ">" or "&" was passed over since pending_: only then does the pending text need
    // escaping when written. Runs of ordinary characters never hold one, and every other character is
    // looked at where the loop below begins a step.
    bool pendingMayNeedEscaping_ = false;
    std::size_t readStart_;
    std::uint8_t activeStyles_ = 0;
    std::array<std::uint32_t, 3> activeMarkers_ {};
    int activeCount_ = 0;
    int spaceCount_ = 0;
};

bool InlineParser::parse(CompactText* compact)
{
    const bool hasTerminators = terminators_.any();
    const std::size_t n = text_.size();
    while (!reader_.didReachEnd()) {
        // Runs of ordinary characters, the bulk of any text. Only ASCII characters and whitespace mean
        // anything to inline text, so any other code point (a mark attaching to what came before
        // included) joins the run without a look at its properties; an ASCII byte always starts a
        // character here, since no mark is ASCII and a CR is never part of a run. A single space between
        // two ordinary characters joins the run too: it neither breaks a line nor gets trimmed.
        {
            std::size_t i = reader_.position();
            const std::size_t start = i;
            for (;;) {
                // Without a branch per kind of byte: a byte may join when it is plain, or a space whose
                // next byte is plain.
                const auto* data = reinterpret_cast<const unsigned char*>(text_.data());
                if (i + 1 < n) {
                    std::uint8_t here = kRun[data[i]];
                    while (i + 1 < n) {
                        const std::uint8_t next = kRun[data[i + 1]];
                        if (((here | ((here >> 1) & next)) & kRunPlain) == 0) {
                            break;
                        }
                        here = next;
                        ++i;
                    }
                }
                if (i + 1 == n && (kRun[data[i]] & kRunPlain)) {
                    ++i;
                }
                if (i == n) {
                    break;
                }
                const auto b = static_cast<unsigned char>(text_[i]);
                // Two-byte characters from U+00C0 on (accented letters) are never whitespace.
                if (b >= 0xC3 && b <= 0xDF && i + 1 < n && (data[i + 1] & 0xC0) == 0x80) {
                    i += 2;
                    continue;
                }
                // Whitespace past ASCII starts with one of these bytes (U+0085, U+00A0, U+1680,
                // U+2000 to U+205F, U+3000).
                if (b < 0x80
                    || ((b == 0xC2 || b == 0xE1 || b == 0xE2 || b == 0xE3)
                        && Unicode::isWhitespace(text_, i))) {
                    break;
                }
                i += Unicode::decode(text_, i).length;
            }
            if (i != start) {
                reader_.moveTo(i);
                spaceCount_ = 0;
                continue;
            }
        }

        {
            const char c = text_[reader_.position()];
            pendingMayNeedEscaping_ = pendingMayNeedEscaping_ || c == '<' || c == '>' || c == '&';
        }

        // A terminator ends the text unless escaped.
        if (hasTerminators && !reader_.previousIs('\\') && isTerminatorHere()) {
            break;
        }

        // Line breaks: soft (a space, or the end of the block) or hard.
        if (reader_.currentIsNewline()) {
            flush();
            if (!reader_.hasNext()) {
                break;
            }
            const std::size_t next = reader_.nextPosition();
            if (startsBlankLine(next)) {
                // A blank line ends the paragraph whatever ends the line before it (two spaces or a
                // backslash only break the line inside a paragraph).
                break;
            }
            if (!reader_.previousIs('\\') && spaceCount_ < 2) {
                const char c = text_[next];
                const bool endsBlock = reader_.isCharacter(next, '\n') || reader_.isCharacter(next, '#')
                    || reader_.isCharacter(next, '<') || reader_.isCharacter(next, '`')
                    || reader_.isCharacter(next, '-')
                    || (c == '\r' && next + 1 < n && text_[next + 1] == '\n'
                        && reader_.characterEnd(next) == next + 2);
                if (endsBlock) {
                    break;
                }
                if (!Unicode::isWhitespace(text_, next)) {
                    pushText(kSpace, false);
                }
            } else {
                FormattedText::Component component;
                component.kind = FormattedText::Component::Kind::linebreak;
                scratch_.components.push_back(std::move(component));
            }
            skipCharacter();
            continue;
        }

        if (reader_.currentIs(' ')) {
            ++spaceCount_;
        } else {
            spaceCount_ = 0;
        }

        // Of a run of same-line whitespace only the last character stays; trailing whitespace goes.
        if (reader_.currentIsSameLineWhitespace()) {
            if (!reader_.hasNext()) {
                break;
            }
            if (Unicode::isWhitespace(text_, reader_.nextPosition())) {
                flush();
                skipCharacter();
                continue;
            }
            reader_.advance();
            continue;
        }

        if (isStyleMarkerCharacter()) {
            if (!parseStyleMarker()) {
                parseNonTriggeringCharacter();
            }
            continue;
        }

        if (reader_.currentIs('<')) {
            if (!reader_.hasNext()) {
                // The very last "<" is written as it stands, but in text from outside, which shows
                // every "<" as text.
                flush();
                pushText(kLessThan, !reader_.context().options().rawHTML);
                reader_.advance();
                pending_ = reader_.position();
                break;
            }
            const std::size_t next = reader_.nextPosition();
            const bool startsP = reader_.isCharacter(next, 'p') || reader_.isCharacter(next, 'P');
            const bool exempt = !hasTerminators && reader_.position() == readStart_;
            // Without raw HTML a "<p" is text like any other and ends nothing.
            if (startsP && !exempt && reader_.context().options().rawHTML) {
                break;
            }
        }

        const char opener = text_[reader_.position()];
        const bool isOpener
            = (opener == '`' || opener == '[' || opener == '!' || opener == '<') && reader_.currentIs(opener);
        if (!isOpener) {
            parseNonTriggeringCharacter();
            continue;
        }
        const std::size_t start = reader_.position();
        std::shared_ptr<const Fragment> fragment;
        bool linkFailed = false;
        if (!reader_.previousIs('\\')) {
            switch (opener) {
            case '`':
                // Inline code stays a slice of the source, written when the text is: a line of nothing but
                // short spans costs one component per span, not a fragment of its own.
                if (const std::size_t end = InlineCode::end(text_, start); end != std::string_view::npos) {
                    if (end - start <= UINT32_MAX) {
                        flushUpTo(start);
                        FormattedText::Component component;
                        component.kind = FormattedText::Component::Kind::code;
                        component.data = text_.data() + start;
                        component.size = static_cast<std::uint32_t>(end - start);
                        scratch_.components.push_back(component);
                        reader_.moveTo(end);
                        pending_ = end;
                        continue;
                    }
                    fragment = InlineCode::read(reader_);
                }
                break;
            case '[':
                fragment = Link::read(reader_, depth_);
                linkFailed = !fragment;
                break;
            case '!':
                fragment = MarkdownImage::Image::read(reader_, depth_);
                linkFailed = !fragment && reader_.isCharacter(start + 1, '[');
                break;
            default:
                if (reader_.context().options().rawHTML) {
                    fragment = HTML::read(reader_);
                }
                break;
            }
        }
        if (fragment) {
            flushUpTo(start);
            FormattedText::Component component;
            component.kind = FormattedText::Component::Kind::fragment;
            component.size = static_cast<std::uint32_t>(scratch_.fragments.size());
            scratch_.fragments.push_back(
                { std::move(fragment), reader_.characters(start, reader_.position()) });
            scratch_.components.push_back(component);
            pending_ = reader_.position();
            continue;
        }
        reader_.moveTo(start);
        if (isLabel_ && linkFailed) {
            // Reading on would stop where the failed link's label stopped and fail the same way.
            scratch_.fragments.clear();
            return false;
        }
        parseNonTriggeringCharacter();
    }
    flush(true);
    handleUnterminatedStyleMarkers();
    if (compact) {
        finish(*compact);
    } else {
        finish();
    }
    return true;
}

void InlineParser::parseNonTriggeringCharacter()
{
    const std::size_t i = reader_.position();
    if (reader_.currentIs('\\')) {
        flush();
        skipCharacter();
        return;
    }
    if (reader_.currentIs('&')) {
        // Only a real character reference passes through; any other ampersand is escaped (on output).
        const std::size_t length = Unicode::characterReferenceLength(text_, i);
        if (length > 0 && reader_.characterEnd(i + length - 1) == i + length) {
            reader_.moveTo(i + length);
            return;
        }
    }
    reader_.advance();
}

bool InlineParser::readStyleMarker(TextStyleMarker& marker)
{
    marker.rangeStart = static_cast<std::uint32_t>(reader_.position());
    if (reader_.currentIs('*') || reader_.currentIs('_')) {
        marker.rawMarkers[0] = text_[reader_.position()];
        reader_.advance();
        if (reader_.currentIs('*') || reader_.currentIs('_')) {
            marker.rawMarkers[1] = text_[reader_.position()];
            reader_.advance();
            marker.rawLength = 2;
            marker.style = TextStyle::bold;
        } else {
            marker.rawLength = 1;
            marker.style = TextStyle::italic;
        }
    } else {
        if (!reader_.read('~') || !reader_.read('~')) {
            return false;
        }
        marker.rawMarkers[0] = '~';
        marker.rawMarkers[1] = '~';
        marker.rawLength = 2;
        marker.style = TextStyle::strikethrough;
    }
    marker.rangeEnd = static_cast<std::uint32_t>(reader_.position());
    return true;
}

bool InlineParser::parseStyleMarker()
{
    if (reader_.previousIs('\\')) {
        return false;
    }
    const std::size_t start = reader_.position();
    TextStyleMarker marker;
    if (!readStyleMarker(marker)) {
        reader_.moveTo(start);
        return false;
    }
    flushUpTo(start);
    const auto index = static_cast<std::uint32_t>(scratch_.markers.size());
    scratch_.markers.push_back(marker);
    if (activeStyles_ & bit(marker.style)) {
        closeStyle(index);
    } else {
        activeStyles_ |= bit(marker.style);
        activeMarkers_[static_cast<std::size_t>(activeCount_++)] = index;
    }
    FormattedText::Component component;
    component.kind = FormattedText::Component::Kind::styleMarker;
    component.size = index;
    scratch_.components.push_back(std::move(component));
    pending_ = reader_.position();
    return true;
}

void InlineParser::closeStyle(std::uint32_t markerIndex)
{
    auto& markers = scratch_.markers;
    {
        TextStyleMarker& marker = markers[markerIndex];
        if (marker.style == TextStyle::bold && (activeStyles_ & bit(TextStyle::italic))
            && !reader_.didReachEnd() && (reader_.currentIs('*') || reader_.currentIs('_'))) {
            marker.style = TextStyle::italic;
            marker.rawLength = 1;
            reader_.rewind();
        }
        marker.kind = TextStyleMarker::Kind::closing;
    }
    const TextStyle style = markers[markerIndex].style;
    std::uint8_t collected = 0;
    int removed = 0;
    for (int k = activeCount_ - 1; k >= 0; --k) {
        TextStyleMarker& open = markers[activeMarkers_[static_cast<std::size_t>(k)]];
        collected |= bit(open.style);
        ++removed;
        if (open.style == style) {
            break;
        }
        open.isValid = false;
    }
    activeCount_ -= removed;
    activeStyles_ &= static_cast<std::uint8_t>(~collected);
}

void InlineParser::handleUnterminatedStyleMarkers()
{
    auto& markers = scratch_.markers;
    constexpr std::uint32_t none = UINT32_MAX;
    std::uint32_t boldRef = none;
    std::uint32_t italicRef = none;
    if ((activeStyles_ & bit(TextStyle::bold)) && (activeStyles_ & bit(TextStyle::italic))) {
        for (int k = 0; k < activeCount_; ++k) {
            const std::uint32_t index = activeMarkers_[static_cast<std::size_t>(k)];
            TextStyleMarker& marker = markers[index];
            if (marker.style == TextStyle::italic) {
                if (boldRef != none) {
                    TextStyleMarker& bold = markers[boldRef];
                    if (marker.rangeStart == bold.rangeEnd) {
                        if (bold.prefix) {
                            bold.rawMarkers[1] = bold.rawMarkers[0];
                            bold.rawMarkers[0] = bold.prefix;
                            bold.rawLength = 2;
                            bold.prefix = 0;
                        } else if (bold.suffix) {
                            bold.rawMarkers[1] = bold.suffix;
                            bold.rawLength = 2;
                            bold.suffix = 0;
                        }
                        boldRef = none;
                        break;
                    }
                    marker.kind = TextStyleMarker::Kind::closing;
                }
                italicRef = index;
            } else if (marker.style == TextStyle::bold) {
                marker.style = TextStyle::italic;
                if (italicRef != none) {
                    if (marker.rangeStart == markers[italicRef].rangeEnd) {
                        italicRef = none;
                        break;
                    }
                    marker.suffix = marker.rawMarkers[1];
                    marker.rawLength = 1;
                    marker.kind = TextStyleMarker::Kind::closing;
                } else {
                    marker.prefix = marker.rawMarkers[0];
                    marker.rawMarkers[0] = marker.rawMarkers[1];
                    marker.rawLength = 1;
                }
                boldRef = index;
            }
        }
    }
    for (int k = 0; k < activeCount_; ++k) {
        const std::uint32_t index = activeMarkers_[static_cast<std::size_t>(k)];
        if (index != boldRef && index != italicRef) {
            markers[index].isValid = false;
        }
    }
}

FormattedText FormattedText::read(Reader& reader, InlineTerminators terminators)
{
    InlineParser parser(reader, terminators, 0, false);
    parser.parse();
    reader = parser.reader_;
    return std::move(parser.result_);
}

std::optional<FormattedText> FormattedText::readLabel(Reader& reader, int depth)
{
    InlineTerminators terminators;
    terminators.closeBracket = true;
    InlineParser parser(reader, terminators, depth, true);
    if (!parser.parse()) {
        return std::nullopt;
    }
    reader = parser.reader_;
    return std::move(parser.result_);
}

FormattedText FormattedText::readLine(Reader& reader, bool& stoppedInsideLine)
{
    InlineTerminators terminators;
    terminators.lineFeed = true;
    FormattedText line = read(reader, terminators);
    if (!reader.didReachEnd()) {
        if (reader.currentIsNewline()) {
            reader.advance();
        } else {
            stoppedInsideLine = true;
        }
    }
    return line;
}

CompactText CompactText::read(Reader& reader, InlineTerminators terminators)
{
    CompactText text;
    InlineParser parser(reader, terminators, 0, false);
    parser.parse(&text);
    reader = parser.reader_;
    return text;
}

CompactText CompactText::readLine(Reader& reader, bool& stoppedInsideLine)
{
    InlineTerminators terminators;
    terminators.lineFeed = true;
    CompactText line = read(reader, terminators);
    if (!reader.didReachEnd()) {
        if (reader.currentIsNewline()) {
            reader.advance();
        } else {
            stoppedInsideLine = true;
        }
    }
    return line;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept
{
    if (this != &other) {
        clear();
        data_ = other.data_;
        size_ = other.size_;
        form_ = other.form_;
        other.form_ = Form::empty;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void CompactText::clear()
{
    if (form_ == Form::full) {
        // The memory is the parse's; only what the text holds on to is let go here.
        full().~FormattedText();
    }
    form_ = Form::empty;
    data_ = nullptr;
    size_ = 0;
}

void CompactText::append(FormattedText&& other, std::string_view separator, ParseContext& context)
{
    if (form_ != Form::full) {
        std::pmr::polymorphic_allocator<FormattedText> allocator(context.resource());
        FormattedText* text = allocator.new_object<FormattedText>(context.resource());
        if (form_ != Form::empty) {
            FormattedText::Component component;
            component.kind = form_ == Form::text ? FormattedText::Component::Kind::text
                                                 : FormattedText::Component::Kind::literal;
            component.data = static_cast<const char*>(data_);
            component.size = size_;
            text->components_.push_back(component);
        }
        data_ = text;
        size_ = 0;
        form_ = Form::full;
    }
    full().append(std::move(other), separator);
}

bool CompactText::appendSlice(std::string& out) const
{
    switch (form_) {
    case Form::empty:
        return true;
    case Form::text:
        appendEscapedSourceText(out, { static_cast<const char*>(data_), size_ });
        return true;
    case Form::literal:
        out.append(static_cast<const char*>(data_), size_);
        return true;
    case Form::full:
        break;
    }
    return false;
}

void CompactText::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    if (!appendSlice(out)) {
        full().appendHTML(out, urls, modifiers);
    }
}

void CompactText::appendPlainText(std::string& out) const
{
    if (!appendSlice(out)) {
        full().appendPlainText(out);
    }
}

void FormattedText::append(FormattedText&& other, std::string_view separator)
{
    if (!separator.empty()) {
        Component component;
        component.kind = Component::Kind::literal;
        component.data = separator.data();
        component.size = static_cast<std::uint32_t>(separator.size());
        components_.push_back(component);
    }
    const auto markerOffset = static_cast<std::uint32_t>(markers_.size());
    const auto fragmentOffset = static_cast<std::uint32_t>(fragments_.size());
    markers_.insert(markers_.end(), other.markers_.begin(), other.markers_.end());
    for (EmbeddedFragment& fragment : other.fragments_) {
        fragments_.push_back(std::move(fragment));
    }
    other.forEachStretch([&](std::span<const Component> stretch) {
        for (Component component : stretch) {
            if (component.kind == Component::Kind::styleMarker) {
                component.size += markerOffset;
            } else if (component.kind == Component::Kind::fragment) {
                component.size += fragmentOffset;
            }
            components_.push_back(component);
        }
    });
}

void FormattedText::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    // A text of very many pieces (a line of short code spans) writes HTML several times its length:
    // room for it is made once, instead of the output being copied at every doubling on the way.
    constexpr std::size_t manyComponents = 4096;
    if (!blocks_.empty() || components_.size() > manyComponents) {
        std::size_t estimate = 0;
        forEachStretch([&](std::span<const Component> stretch) {
            for (const Component& component : stretch) {
                switch (component.kind) {
                case Component::Kind::text:
                case Component::Kind::literal:
                    estimate += component.size;
                    break;
                case Component::Kind::code:
                    estimate += component.size + 11; // the tags in place of the backticks
                    break;
                case Component::Kind::fragment:
                    estimate += fragments_[component.index()].rawString.size();
                    break;
                case Component::Kind::styleMarker:
                case Component::Kind::linebreak:
                    estimate += 4;
                    break;
                }
            }
        });
        if (out.size() + estimate > out.capacity()) {
            out.reserve(std::max(out.size() + estimate, 2 * out.capacity()));
        }
    }
    forEachStretch([&](std::span<const Component> stretch) {
        for (const Component& component : stretch) {
            switch (component.kind) {
            case Component::Kind::text:
                appendEscapedSourceText(out, component.text());
                break;
            case Component::Kind::literal:
                out += component.text();
                break;
            case Component::Kind::styleMarker:
                markers_[component.index()].appendHTML(out);
                break;
            case Component::Kind::code:
                InlineCode::appendModifiedHTML(out, component.text(), modifiers);
                break;
            case Component::Kind::fragment:
                fragments_[component.index()].fragment->appendModifiedHTML(
                    out, urls, fragments_[component.index()].rawString, modifiers);
                break;
            case Component::Kind::linebreak:
                out += "<br>";
                break;
            }
        }
    });
}

void FormattedText::appendPlainText(std::string& out) const
{
    forEachStretch([&](std::span<const Component> stretch) {
        for (const Component& component : stretch) {
            switch (component.kind) {
            case Component::Kind::text:
                appendEscapedSourceText(out, component.text());
                break;
            case Component::Kind::literal:
                out += component.text();
                break;
            case Component::Kind::styleMarker:
                break;
            case Component::Kind::code:
                InlineCode::appendEscapedCode(out, component.text());
                break;
            case Component::Kind::fragment:
                fragments_[component.index()].fragment->appendPlainText(out);
                break;
            case Component::Kind::linebreak:
                out += '\n';
                break;
            }
        }
    });
}

} // namespace MarkdownEngine
