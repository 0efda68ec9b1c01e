/*
 * Builds the row of note tools and the counter line, working on the notes text and selection
 * through bindings. The constructor makes the row, the contents of both pop-overs and the counter,
 * then calls updateFromBindings, which enables Delete and Copy and fills in the counts. The
 * insertion buttons pass their bindings and the editor controller to MarkdownModifierHelper, which
 * makes the edit. Choices in the table pop-over are held in members until Done; both pop-overs
 * close first and their edit follows kPopOverDelayMs later. Nothing here watches the text, so
 * updateFromBindings has to be called after a change.
 */
#include "Markdown/MarkdownFooterUIView.h"

#include "Extensions/CheckboxUIView.h"
#include "Extensions/MarkdownUIButton.h"
#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/SidewaysScrollRow.h"
#include "Markdown/MacEditorTextView.h"
#include "Platform/Style.h"
#include "Platform/Timers.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

using Platform::Style::SemanticColor;

namespace
{

// True for the seven Unicode punctuation categories only. Symbols such as + and $ belong to other
// categories, so wordCount finds three words in "a + b" but two in "a - b".
bool isPunctuation(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// QChar::isSpace is exactly the Unicode White_Space property.
bool isWhiteSpace(char32_t scalar)
{
    return QChar::isSpace(scalar);
}

// Reads the code point that starts at UTF-16 index at, which must lie inside the text, and puts
// the number of units it takes into size. U+1F600 is stored as D83D DE00 and gives size 2; a
// surrogate without its partner is returned as it stands with size 1.
char32_t scalarAt(const QString& text, qsizetype at, qsizetype* size)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *size = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    *size = 1;
    return c.unicode();
}

} // namespace

// The controller may be null or go away before the footer does: m_controller is a QPointer, which
// then reads as null, and both the Delete handler and the modifier helper check for that.
MarkdownFooterUIView::MarkdownFooterUIView(TextEditorController* controller, Binding<QString> markdown,
    Binding<TextRange> markdownSelection, bool shouldShowTablePopover, bool shouldShowHeaderPopover,
    QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_markdown(std::move(markdown))
    , m_markdownSelection(std::move(markdownSelection))
{
    setObjectName(QStringLiteral("MarkdownFooter"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(0);

    // The tools keep their width in a side bar narrower than all of them: the row scrolls sideways
    // rather than laying one over another.
    auto* rowWidget = new QWidget;
    rowWidget->setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The button gets rowWidget as its parent directly, because the layout passed in may not be
    // attached to a widget yet, as with the middle group below. Buttons made here also go into
    // m_buttons, where button() finds them by title.
    auto add = [this, rowWidget](QHBoxLayout* into, const char* symbol, const QString& title,
                   MarkdownUIButton::Action action) {
        auto* button = new MarkdownUIButton(
            QString::fromLatin1(symbol), title, true, false, kIconSize, std::move(action), rowWidget);
        into->addWidget(button);
        m_buttons << button;
        return button;
    };

    // The titles "Delete" and "Copy" are also the keys with which updateFromBindings looks these
    // buttons up, and it uses the result without a null check, so a title must be changed in both
    // places.
    add(row, "trash", QStringLiteral("Delete"), [this] {
        // One edit of the text view, so Undo brings the notes back; without an editor the text is
        // emptied through its binding.
        const QString text = m_markdown.get();
        // The binding is also the way out when a controller exists but replaceText returns false.
        if (!(m_controller && m_controller->replaceText({ 0, text.size() }, QString()))) {
            m_markdown.set(QString());
        }
    });
    row->addStretch(1);

    // The middle group stands between two equal stretches, which share the spare width and keep
    // Delete and Copy at the ends.
    auto* special = new QHBoxLayout;
    special->setSpacing(0);
    // The pop-overs are not put into m_buttons, so button() does not find them; headerPopOver()
    // and tablePopOver() give access to them.
    m_headerPopOver = new MarkdownUIPopOver(QStringLiteral("h.square"), QStringLiteral("Header"), true,
        makeHeaderContent(), kIconSize, {}, shouldShowHeaderPopover, rowWidget);
    m_tablePopOver = new MarkdownUIPopOver(QStringLiteral("tablecells"), QStringLiteral("Table"), true,
        makeTableContent(), kIconSize, {}, shouldShowTablePopover, rowWidget);
    special->addWidget(m_headerPopOver);
    special->addWidget(m_tablePopOver);
    add(special, "text.quote", QStringLiteral("Block Quote"), [this] {
        m_modifierHelper.modifierQuoteBlockClicked(
            ModifierType::quoteBlock, m_markdownSelection, m_markdown, m_controller);
    });
    add(special, "ellipsis.curlybraces", QStringLiteral("Inline Code"), [this] {
        m_modifierHelper.modifierClicked(
            ModifierType::codeInline, m_markdownSelection, m_markdown, m_controller);
    });
    add(special, "text.aligncenter", QStringLiteral("Code Block"), [this] {
        m_modifierHelper.modifierCodeBlockClicked(
            ModifierType::codeBlock, m_markdownSelection, m_markdown, m_controller);
    });
    add(special, "line.diagonal", QStringLiteral("Divider"), [this] {
        m_modifierHelper.modifierDividerClicked(ModifierType::divider, m_markdownSelection, m_controller);
    });
    add(special, "link", QStringLiteral("Link"), [this] {
        m_modifierHelper.modifierLinkClicked(
            ModifierType::link, m_markdownSelection, m_markdown, m_controller);
    });
    add(special, "photo", QStringLiteral("Image"), [this] {
        m_modifierHelper.modifierPhotoClicked(
            ModifierType::photo, m_markdownSelection, m_markdown, m_controller);
    });
    row->addLayout(special);
    row->addStretch(1);
    add(row, "doc.on.doc", QStringLiteral("Copy"), [this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_markdown.get());
    });
    m_row = new SidewaysScrollRow(rowWidget, this);
    stack->addWidget(m_row);

    // A widget of its own, so that hiding it takes the label and the 4 pixel top margin out of the
    // layout together.
    m_counterLine = new QWidget(this);
    auto* counterRow = new QHBoxLayout(m_counterLine);
    counterRow->setContentsMargins(0, 4, 0, 0);
    counterRow->setSpacing(0);
    m_counter = new QLabel(m_counterLine);
    m_counter->setObjectName(QStringLiteral("NotesCounter"));
    m_counter->setFont(Platform::Style::font(Platform::Style::TextStyle::caption2));
    // In the label colour of the moment: the desktop may switch between light and dark while it shows.
    Platform::Style::followPalette(this, [this] {
        QPalette counterPalette = m_counter->palette();
        counterPalette.setColor(QPalette::WindowText,
            Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label, palette()), 0.7));
        m_counter->setPalette(counterPalette);
    });
    counterRow->addStretch(1);
    counterRow->addWidget(m_counter);
    counterRow->addStretch(1);
    stack->addWidget(m_counterLine);

    // The height stays at the size hint, which shrinks when the counter line is hidden.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes last because it dereferences the Delete and Copy buttons, the counter line and the
    // label.
    updateFromBindings();
}

// Makes the six heading entries and records them in m_headings in level order, so index 0 is level
// 1. The content has no parent here; the constructor hands it to the pop-over.
QWidget* MarkdownFooterUIView::makeHeaderContent()
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);
    for (int level = 1; level <= 6; ++level) {
        auto* entry = new MarkdownUIMenuButton(
            QStringLiteral("Heading %1").arg(level), QString(), false,
            [this, level] { headerItemClicked(level); }, false, content);
        stack->addWidget(entry, 0, Qt::AlignLeft);
        m_headings << entry;
    }
    return content;
}

// Fills the pop-over from the current member values and sets m_checkbox, m_rows, m_columns and
// m_done. The handlers write to the members at once and refresh the tool tip of Done, so
// tableDoneClicked need not read the widgets.
QWidget* MarkdownFooterUIView::makeTableContent()
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);
    // The handler flips m_isChecked instead of asking the widget for its state, so it must run
    // exactly once per toggle.
    m_checkbox = new CheckboxUIView(
        QStringLiteral("Header: "), QStringLiteral("Check to add header row."), m_isChecked,
        [this] {
            m_isChecked = !m_isChecked;
            m_done->setToolTip(doneToolTip());
        },
        false, content);
    stack->addWidget(m_checkbox, 0, Qt::AlignHCenter);

    // Makes one labelled box with the numbers 1 to 12 in order, so the entry at index i stands for
    // i + 1. The value is only read here, to choose the first entry shown.
    auto picker = [content, stack](const QString& label, int* value) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        auto* name = new QLabel(label, content);
        auto* box = new QComboBox(content);
        for (int i = 1; i <= 12; ++i) {
            box->addItem(QString::number(i), i);
        }
        // Set before the change handlers are connected below: they use m_done, which is still null
        // at this point.
        box->setCurrentIndex(*value - 1);
        box->setFixedWidth(kPickerWidth);
        line->addWidget(name);
        line->addWidget(box);
        stack->addLayout(line);
        return box;
    };
    m_rows = picker(QStringLiteral("Rows      "), &m_selectedRowNumber);
    m_columns = picker(QStringLiteral("Columns"), &m_selectedColumnNumber);
    connect(m_rows, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_selectedRowNumber = index + 1;
        m_done->setToolTip(doneToolTip());
    });
    connect(m_columns, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_selectedColumnNumber = index + 1;
        m_done->setToolTip(doneToolTip());
    });

    m_done = new MarkdownUIMenuButton(
        QStringLiteral("Done"), QString(), true, [this] { tableDoneClicked(); }, false, content);
    m_done->setToolTip(doneToolTip());
    stack->addSpacing(8);
    stack->addWidget(m_done);
    stack->addSpacing(8);
    return content;
}

// Rows come first: three rows and two columns with the box ticked read "Create a 3x2 table with a
// header." The header row is not counted among the three.
QString MarkdownFooterUIView::doneToolTip() const
{
    return QStringLiteral("Create a %1x%2 table %3 a header.")
        .arg(m_selectedRowNumber)
        .arg(m_selectedColumnNumber)
        .arg(m_isChecked ? QStringLiteral("with") : QStringLiteral("without"));
}

// Closes the pop-over first and edits after the delay. The selection and text are read when the
// delayed call runs, not at the click.
void MarkdownFooterUIView::headerItemClicked(int level)
{
    m_headerPopOver->setShowPopOver(false);
    Platform::Timers::shared().singleShot(kPopOverDelayMs, this, [this, level] {
        m_modifierHelper.modifierHeaderClicked(level, m_markdownSelection, m_markdown, m_controller);
    });
}

void MarkdownFooterUIView::tableDoneClicked()
{
    m_tablePopOver->setShowPopOver(false);
    // Copied now, so that a change in the pop-over during the delay does not alter the table that
    // was asked for. The helper takes columns before rows, the reverse of the tool tip.
    const int columns = m_selectedColumnNumber;
    const int rows = m_selectedRowNumber;
    const bool header = m_isChecked;
    Platform::Timers::shared().singleShot(kPopOverDelayMs, this, [this, columns, rows, header] {
        m_modifierHelper.modifierTableClicked(columns, rows, header, m_markdownSelection, m_controller);
    });
}

// Compares titles exactly and gives null when none matches.
MarkdownUIButton* MarkdownFooterUIView::button(const QString& title) const
{
    for (MarkdownUIButton* button : m_buttons) {
        if (button->title() == title) {
            return button;
        }
    }
    return nullptr;
}

// Counts the boundaries after the start, one for the end of each cluster: "ab" has them at 1 and
// 2. A letter with a combining accent counts as one character, and so does a carriage return with
// its line feed.
qint64 MarkdownFooterUIView::graphemeCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

// Counts the runs of clusters that are neither white space nor punctuation, adding one where a run
// begins. Punctuation inside a word splits it: "don't" gives 2, as does "a-b".
qint64 MarkdownFooterUIView::wordCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 words = 0;
    bool inWord = false;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        qsizetype firstSize = 0;
        const char32_t first = scalarAt(text, start, &firstSize);
        // Punctuation separates only when it is the whole cluster. The keycap emoji built on #
        // starts with a punctuation mark but has more code points after it, so it counts as part
        // of a word.
        const bool singleScalar = firstSize == end - start;
        const bool separator = isWhiteSpace(first) || (singleScalar && isPunctuation(first));
        if (!separator && !inWord) {
            ++words;
        }
        inWord = !separator;
        start = end;
    }
    return words;
}

// Counts the non-empty pieces between line feeds, so blank lines add nothing: "a\n\nb" gives 2,
// and an empty text gives 0.
qint64 MarkdownFooterUIView::lineCount(const QString& text)
{
    // A carriage return followed by a line feed is one character that is no line feed: it splits nothing.
    qint64 lines = 0;
    qsizetype pieceStart = 0;
    // Runs one step past the last character, so that a final piece without a line feed is counted
    // too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const bool split
            = !atEnd && text.at(i) == QLatin1Char('\n') && !(i > 0 && text.at(i - 1) == QLatin1Char('\r'));
        if (atEnd || split) {
            if (i > pieceStart) {
                ++lines;
            }
            // The next piece starts after the line feed. In "a\n\nb" the second line feed is at
            // index 2, where pieceStart is already 2, so no line is added.
            pieceStart = i + 1;
        }
    }
    return lines;
}

QString MarkdownFooterUIView::counterText(const QString& text)
{
    return QStringLiteral("%1 characters, %2 words, %3 lines")
        .arg(graphemeCount(text))
        .arg(wordCount(text))
        .arg(lineCount(text));
}

// Reads the text once, so the button states and the counts describe the same content.
void MarkdownFooterUIView::updateFromBindings()
{
    const QString text = m_markdown.get();
    const bool empty = text.isEmpty();
    button(QStringLiteral("Delete"))->setEnabled(!empty);
    button(QStringLiteral("Copy"))->setEnabled(!empty);
    // The setting is read afresh on each call, so switching the counter on or off shows at the
    // next update. The counts walk the whole text and are therefore made only while the line is
    // shown.
    const bool showCounter = m_defaults.markdownCharCountState() != 0;
    m_counterLine->setVisible(showCounter);
    if (showCounter) {
        m_counter->setText(counterText(text));
    }
}
