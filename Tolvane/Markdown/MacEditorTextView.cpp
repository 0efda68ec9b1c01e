#include "Markdown/MacEditorTextView.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int kFontPixelSize = 14;
// Grapheme breaks depend only on nearby characters; a window this wide around a position decides it.
constexpr qint64 kBoundaryWindow = 256;

// The very same text (shared, not a copy): known without comparing a character.
bool isSameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

MacEditorTextView::MacEditorTextView(Binding<QString> text, Binding<TextRange> selectedRange,
    TextEditorController* controller, bool isEditable, Action onEditingChanged, Action onCommit,
    TextAction onTextChange, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_selectedRange(std::move(selectedRange))
    , m_onEditingChanged(std::move(onEditingChanged))
    , m_onCommit(std::move(onCommit))
    , m_onTextChange(std::move(onTextChange))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new NotesTextEdit(this);
    m_textView->setObjectName(QStringLiteral("NotesTextView"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setReadOnly(!isEditable);
    m_textView->setTabChangesFocus(false);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setBackgroundVisible(false);
    QFont font = m_textView->font();
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    m_textView->setFont(font);
    m_textView->setUndoRedoEnabled(true);
    m_textView->document()->setDocumentMargin(8);
    // Setting up the document leaves steps on its undo stack that no user made.
    m_textView->document()->clearUndoRedoStacks();
    m_textView->installEventFilter(this);
    layout->addWidget(m_textView);

    connect(m_textView, &QPlainTextEdit::textChanged, this, &MacEditorTextView::documentChanged);
    connect(m_textView, &QPlainTextEdit::cursorPositionChanged, this, &MacEditorTextView::selectionMoved);
    connect(m_textView, &QPlainTextEdit::selectionChanged, this, &MacEditorTextView::selectionMoved);

    if (controller != nullptr) {
        controller->setCoordinator(this);
    }
    updateFromBindings();
}

bool MacEditorTextView::isCharacterBoundary(const QString& text, qint64 position)
{
    if (position <= 0 || position >= text.size()) {
        return position == 0 || position == text.size();
    }
    const qint64 from = std::max<qint64>(0, position - kBoundaryWindow);
    const qint64 to = std::min<qint64>(text.size(), position + kBoundaryWindow);
    const QString window = text.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(static_cast<int>(position - from));
    return finder.isAtBoundary();
}

TextRange MacEditorTextView::clamped(TextRange range, qint64 length)
{
    const qint64 location = std::clamp<qint64>(range.location, 0, length);
    const qint64 size = std::clamp<qint64>(range.length, 0, length - location);
    return { location, size };
}

QString MacEditorTextView::text() const
{
    if (m_textOutdated) {
        m_viewText = m_textView->text();
        m_textOutdated = false;
    }
    return m_viewText;
}

qint64 MacEditorTextView::textLength() const
{
    return m_textView->textLength();
}

void MacEditorTextView::announceEditsOnly(Action onEdited)
{
    m_onEdited = std::move(onEdited);
    m_boundText = m_text.get();
}

void MacEditorTextView::writeTextToBinding()
{
    m_boundText = text();
    m_text.set(m_boundText);
}

TextRange MacEditorTextView::selection() const
{
    const QTextCursor cursor = m_textView->textCursor();
    const qint64 start = m_textView->textPosition(cursor.selectionStart());
    return { start, m_textView->textPosition(cursor.selectionEnd()) - start };
}

bool MacEditorTextView::updateFromBindings()
{
    bool replaced = false;
    const QString wanted = m_text.get();
    // While edits are only announced, the binding holds what the view last wrote or saw there until its
    // owner puts another text in: the same shared text says so without comparing the note.
    const bool seen = m_onEdited && isSameText(wanted, m_boundText);
    const QString current = seen ? QString() : text();
    if (!seen && !isSameText(wanted, current) && wanted != current) {
        replaced = true;
        m_applying = true;
        QTextDocument* document = m_textView->document();
        if (current.isEmpty() && !document->isUndoAvailable() && !document->isRedoAvailable()) {
            // The first text of an empty editor (the loaded notes) is not an edit to undo.
            m_textView->loadText(wanted);
        } else {
            QTextCursor cursor(document);
            cursor.beginEditBlock();
            cursor.select(QTextCursor::Document);
            m_textView->insertText(cursor, wanted);
            cursor.endEditBlock();
        }
        m_textView->tidyAfterChange();
        m_viewText = m_textView->text();
        m_textOutdated = false;
        m_applying = false;
        if (m_viewText != wanted) {
            // The text view keeps line ends as line feeds; the binding learns the text it really holds.
            m_boundText = m_viewText;
            m_text.set(m_viewText);
        } else {
            m_viewText = wanted;
            m_boundText = wanted;
        }
        // The selection is applied again below against the new text.
        m_lastSelection = TextRange { -1, -1 };
    } else if (!seen) {
        m_boundText = wanted;
    }
    const TextRange wantedSelection = m_selectedRange.get();
    if (wantedSelection != m_lastSelection) {
        applySelection(wantedSelection);
    }
    return replaced;
}

void MacEditorTextView::applySelection(TextRange range)
{
    const TextRange inside = clamped(range, textLength());
    m_applying = true;
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(m_textView->documentPosition(inside.location));
    cursor.setPosition(m_textView->documentPosition(inside.endLocation()), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    m_applying = false;
    m_lastSelection = inside;
    if (inside != range) {
        m_selectedRange.set(inside);
    }
}

bool MacEditorTextView::replaceText(TextRange range, const QString& text)
{
    const QString current = this->text();
    if (range.location < 0 || range.length < 0 || range.endLocation() > current.size()
        || !isCharacterBoundary(current, range.location)
        || !isCharacterBoundary(current, range.endLocation())) {
        return false;
    }
    // The edit block remembers where its cursor stood when it began, and undo and redo put the caret
    // back there: so the cursor is on the range first, and the view's caret follows the edit.
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(m_textView->documentPosition(range.location));
    cursor.setPosition(m_textView->documentPosition(range.endLocation()), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    m_textView->insertText(cursor, text);
    cursor.endEditBlock();
    m_textView->setTextCursor(cursor);
    return true;
}

void MacEditorTextView::documentChanged()
{
    // The view's own tidying after a change reports nothing of its own: the change that caused it does,
    // once the tidying is done.
    if (m_textView->isTidying()) {
        return;
    }
    m_textView->tidyAfterChange();
    if (m_onEdited) {
        // The text is made from the document only when someone asks for it.
        m_textOutdated = true;
    } else {
        const QString now = m_textView->text();
        if (now == m_viewText) {
            return;
        }
        m_viewText = now;
    }
    if (m_applying) {
        return;
    }
    if (!m_isEditing && m_textView->hasFocus()) {
        m_isEditing = true;
        if (m_onEditingChanged) {
            m_onEditingChanged();
        }
    }
    if (m_onEdited) {
        m_onEdited();
        return;
    }
    m_text.set(m_viewText);
    if (m_onTextChange) {
        m_onTextChange(m_viewText);
    }
}

void MacEditorTextView::selectionMoved()
{
    if (m_applying) {
        return;
    }
    const TextRange now = selection();
    if (now == m_lastSelection) {
        return;
    }
    m_lastSelection = now;
    m_selectedRange.set(now);
}

bool MacEditorTextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textView && event->type() == QEvent::FocusOut && m_isEditing) {
        m_isEditing = false;
        writeTextToBinding();
        if (m_onCommit) {
            m_onCommit();
        }
    }
    return QWidget::eventFilter(watched, event);
}
