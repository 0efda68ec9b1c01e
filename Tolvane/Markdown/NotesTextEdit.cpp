#include "Markdown/NotesTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace
{

// A piece ends after a space when one lies this close before its longest length: the break then
// looks like the wrap it stands for.
constexpr int kSpaceSearch = 200;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// Whether a piece may end before text[at]: never inside a surrogate pair or before a mark, a joiner or
// a variation selector that belongs to the character before.
bool mayCutBefore(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    return !c.isLowSurrogate() && !c.isMark() && c.unicode() != 0x200D
        && !(c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F);
}

// Where the piece of a line that starts at `from` and would run past `limit` ends: after the last space
// close before the limit, else before the last character boundary at or before it.
qsizetype cutPoint(QStringView text, qsizetype from, qsizetype limit)
{
    for (qsizetype at = limit; at > from && at > limit - kSpaceSearch; --at) {
        if (text[at - 1] == QLatin1Char(' ') || text[at - 1] == QLatin1Char('\t')) {
            return at;
        }
    }
    for (qsizetype at = limit; at > from; --at) {
        if (mayCutBefore(text, at)) {
            return at;
        }
    }
    return limit;
}

// The places (offsets into `text`) where a line of `text` runs longer than a piece may be; a line
// already `column` characters long before the text starts counts them.
std::vector<qsizetype> cutsFor(QStringView text, qsizetype column, qsizetype longest)
{
    std::vector<qsizetype> cuts;
    qsizetype lineStart = -column;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            lineStart = i + 1;
        } else if (i - lineStart >= longest) {
            const qsizetype cut = cutPoint(text, std::max<qsizetype>(lineStart, 0),
                std::max<qsizetype>(i, lineStart + NotesTextEdit::kPieceLength));
            cuts.push_back(cut);
            lineStart = cut;
        }
    }
    return cuts;
}

} // namespace

NotesTextEdit::NotesTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_softFormat.setProperty(kSoftBreakProperty, true);
    connect(document(), &QTextDocument::contentsChange, this, &NotesTextEdit::noteChange);
}

void NotesTextEdit::noteChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // Only the range the change left behind can hold a paragraph to cut or an empty piece.
    if (m_changedFrom < 0) {
        m_changedFrom = position;
        m_changedTo = position + charsAdded;
    } else {
        if (m_changedTo >= position) {
            m_changedTo = std::max(m_changedTo + charsAdded - charsRemoved, position + charsAdded);
        } else {
            m_changedTo = position + charsAdded;
        }
        m_changedFrom = std::min(m_changedFrom, position);
    }
    if (m_mayHoldSoftBreaks) {
        findSoftBreaks();
    }
}

void NotesTextEdit::findSoftBreaks()
{
    m_softBreaks.clear();
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next()) {
        if (block.charFormat().hasProperty(kSoftBreakProperty)) {
            m_softBreaks.push_back(block.position() - 1);
        }
    }
}

bool NotesTextEdit::isSoftBreakAt(int documentPosition) const
{
    return std::binary_search(m_softBreaks.begin(), m_softBreaks.end(), documentPosition);
}

QString NotesTextEdit::text() const
{
    QString raw = document()->toRawText();
    QString result;
    if (m_softBreaks.empty()) {
        // Taken over, not shared: the replace below then works in place instead of copying the note.
        result = std::move(raw);
    } else {
        result.reserve(raw.size());
        qsizetype from = 0;
        for (const int soft : m_softBreaks) {
            result.append(QStringView(raw).mid(from, soft - from));
            from = soft + 1;
        }
        result.append(QStringView(raw).mid(from));
    }
    result.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return result;
}

qint64 NotesTextEdit::textLength() const
{
    return document()->characterCount() - 1 - static_cast<qint64>(m_softBreaks.size());
}

qint64 NotesTextEdit::textPosition(int documentPosition) const
{
    const auto before = std::lower_bound(m_softBreaks.begin(), m_softBreaks.end(), documentPosition);
    return documentPosition - (before - m_softBreaks.begin());
}

int NotesTextEdit::documentPosition(qint64 textPosition) const
{
    qint64 position = textPosition;
    for (const int soft : m_softBreaks) {
        if (soft >= position) {
            break;
        }
        ++position;
    }
    return static_cast<int>(position);
}

void NotesTextEdit::loadText(const QString& text)
{
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    m_mayHoldSoftBreaks = false;
    m_softBreaks.clear();
    setPlainText(QString());
    QTextCursor cursor(doc);
    insertText(cursor, text);
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    doc->setUndoRedoEnabled(undo);
}

void NotesTextEdit::insertText(QTextCursor& cursor, const QString& text)
{
    // Always in the plain format: a format taken over from a soft break would make a real line break
    // typed later a soft one.
    const QTextCharFormat plain;
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
    }
    const std::vector<qsizetype> cuts = cutsFor(text, cursor.positionInBlock(), kPieceLength);
    if (!cuts.empty()) {
        m_mayHoldSoftBreaks = true;
    }
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        cursor.insertText(text.mid(from, cut - from), plain);
        cursor.insertBlock(QTextBlockFormat(), m_softFormat);
        from = cut;
    }
    cursor.insertText(text.mid(from), plain);
    cursor.endEditBlock();
}

void NotesTextEdit::tidyAfterChange()
{
    if (m_tidying || m_changedFrom < 0) {
        return;
    }
    QTextDocument* doc = document();
    const int last = std::clamp(m_changedTo, 0, doc->characterCount() - 1);
    QTextBlock block = doc->findBlock(std::clamp(m_changedFrom, 0, doc->characterCount() - 1));
    m_changedFrom = m_changedTo = -1;
    const QTextBlock end = doc->findBlock(last).next();
    // Block starts to cut and soft breaks before an empty piece, in document order.
    struct Step {
        int position;
        bool cut;
    };
    std::vector<Step> steps;
    for (; block.isValid() && block != end; block = block.next()) {
        if (block.length() - 1 > kLongestBlock) {
            steps.push_back({ block.position(), true });
        } else if (block.length() == 1 && block.charFormat().hasProperty(kSoftBreakProperty)) {
            steps.push_back({ block.position() - 1, false });
        }
    }
    if (steps.empty()) {
        return;
    }
    m_tidying = true;
    QTextCursor cursor(doc);
    // Part of the edit that made the paragraph too long: one undo takes back both.
    cursor.joinPreviousEditBlock();
    // From the end backwards, so that every position found before is still right when its turn comes.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->cut) {
            cutLongBlock(doc->findBlock(step->position));
        } else {
            cursor.setPosition(step->position);
            cursor.deleteChar();
        }
    }
    cursor.endEditBlock();
    m_tidying = false;
    m_changedFrom = m_changedTo = -1;
    if (m_mayHoldSoftBreaks) {
        findSoftBreaks();
    }
}

void NotesTextEdit::cutLongBlock(const QTextBlock& block)
{
    const QString text = block.text();
    const int start = block.position();
    const std::vector<qsizetype> cuts = cutsFor(text, 0, kPieceLength);
    if (cuts.empty()) {
        return;
    }
    m_mayHoldSoftBreaks = true;
    QTextCursor cursor(document());
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        cursor.setPosition(start + static_cast<int>(*cut));
        cursor.insertBlock(QTextBlockFormat(), m_softFormat);
    }
}

QMimeData* NotesTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (m_softBreaks.empty() || !cursor.hasSelection()) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    // The text as typed: a soft break inside the selection is no line break.
    const qint64 from = textPosition(cursor.selectionStart());
    const qint64 to = textPosition(cursor.selectionEnd());
    auto* data = new QMimeData;
    data->setText(text().mid(from, to - from));
    return data;
}

bool NotesTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || QPlainTextEdit::canInsertFromMimeData(source);
}

void NotesTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A second paste or drop goes after the first, whole.
    finishPaste();
    // A pasted or dropped line of any length arrives already in pieces: as one paragraph it would be
    // laid out whole before anything could cut it.
    QTextCursor cursor = textCursor();
    QString text = source->text();
    if (text.size() <= kPastePiece) {
        insertText(cursor, text);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // A long paste (megabytes) goes in a piece at a time, with a turn of the event loop after each, so
    // that the tray and the rest of the program keep answering while the document takes it. Keys typed
    // meanwhile would land inside it, so they wait and act once it is all in; one undo takes back the
    // whole paste.
    m_pasting = true;
    m_pasteCursor = cursor;
    m_pasteText = std::move(text);
    m_pastedUpTo = 0;
    pasteNextPiece();
}

void NotesTextEdit::finishPaste()
{
    while (m_pasting) {
        pasteNextPiece();
    }
}

void NotesTextEdit::pasteNextPiece()
{
    QTextCursor& cursor = m_pasteCursor;
    const QString& text = m_pasteText;
    const qsizetype from = m_pastedUpTo;
    qsizetype to = std::min(text.size(), from + kPastePiece);
    if (to < text.size()) {
        // After a line break close before the end of the piece, else between two characters.
        const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), to - 1);
        if (lineEnd >= from + kPastePiece / 2) {
            to = lineEnd + 1;
        } else if (text[to].isLowSurrogate()) {
            --to;
        }
    }
    if (from == 0) {
        cursor.beginEditBlock();
    } else {
        cursor.joinPreviousEditBlock();
    }
    insertText(cursor, text.mid(from, to - from));
    cursor.endEditBlock();
    setTextCursor(cursor);
    m_pastedUpTo = to;
    if (to < text.size()) {
        QTimer::singleShot(0, this, [this] {
            if (m_pasting) {
                pasteNextPiece();
            }
        });
        return;
    }
    m_pasting = false;
    m_pasteText.clear();
    ensureCursorVisible();
    const std::vector<std::unique_ptr<QKeyEvent>> typed = std::move(m_typedWhilePasting);
    m_typedWhilePasting.clear();
    for (const auto& key : typed) {
        keyPressEvent(key.get());
    }
}

void NotesTextEdit::keyPressEvent(QKeyEvent* event)
{
    // A soft break is no character: Backspace, Delete and the arrow keys step over it, so that they act
    // on the character beyond it as they would in the unbroken line.
    if (m_pasting) {
        m_typedWhilePasting.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        event->accept();
        return;
    }
    QTextCursor cursor = textCursor();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!cursor.hasSelection() && modifiers == Qt::NoModifier && !m_softBreaks.empty()) {
        const int position = cursor.position();
        const int key = event->key();
        if ((key == Qt::Key_Backspace || key == Qt::Key_Left) && position > 0
            && isSoftBreakAt(position - 1)) {
            cursor.setPosition(position - 1);
            setTextCursor(cursor);
        } else if ((key == Qt::Key_Delete || key == Qt::Key_Right) && isSoftBreakAt(position)) {
            cursor.setPosition(position + 1);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}
