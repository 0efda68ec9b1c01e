#pragma once

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>
#include <vector>

// The plain-text view of the notes editor. The text view lays out a paragraph as a whole, and the cost
// of that grows faster than its length: one line of a few hundred thousand characters froze the
// program for minutes. So a line longer than kLongestBlock is held here as several paragraphs, joined
// by "soft" paragraph breaks that are not part of the text: the text reads back exactly as typed, the
// breaks only show as a wrap. Everything that reads or writes text or positions goes through this
// class, which maps between positions in the text (what the page sees) and in the document.
//
// A soft break is a paragraph separator whose character format carries kSoftBreakProperty; the marks
// live in the document, so undo and redo bring them back with the text they belonged to.
class NotesTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Paragraphs are cut into pieces of about kPieceLength once they grow past kLongestBlock.
    static constexpr int kLongestBlock = 3000;
    static constexpr int kPieceLength = 2000;
    static constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 0x5b;
    // A longer paste goes in a piece of about this many characters at a time.
    static constexpr qsizetype kPastePiece = 128 * 1024;

    explicit NotesTextEdit(QWidget* parent = nullptr);

    // The text as typed, without the soft breaks.
    QString text() const;
    // Its length, found without making it.
    qint64 textLength() const;
    // Replaces the whole text without an undo step (the first text of an empty editor).
    void loadText(const QString& text);
    // Inserts `text` at `cursor` (replacing its selection), long lines already in pieces.
    void insertText(QTextCursor& cursor, const QString& text);

    // Positions: a text position on a soft break maps to the end of the piece before it.
    qint64 textPosition(int documentPosition) const;
    int documentPosition(qint64 textPosition) const;

    // Cuts paragraphs that grew too long and drops soft breaks that stand before an empty piece, as part
    // of the edit that caused them. Called after every change, before the text is read.
    void tidyAfterChange();
    bool isTidying() const { return m_tidying; }
    // Document positions of the soft breaks, in order (tests).
    const std::vector<int>& softBreaks() const { return m_softBreaks; }
    // Whether a long paste is still going in (keys typed meanwhile act once it is in).
    bool isPasting() const { return m_pasting; }
    // Puts the rest of a long paste in at once, then the keys typed meanwhile: for a note that is about
    // to be read for good (the page going away, the end of the run).
    void finishPaste();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void noteChange(int position, int charsRemoved, int charsAdded);
    void findSoftBreaks();
    bool isSoftBreakAt(int documentPosition) const;
    void cutLongBlock(const QTextBlock& block);
    void pasteNextPiece();

    QTextCharFormat m_softFormat;
    std::vector<int> m_softBreaks;
    // Whether the document or its undo history may hold soft breaks; until then none are looked for.
    bool m_mayHoldSoftBreaks = false;
    bool m_tidying = false;
    bool m_pasting = false;
    // The long paste going in: where, what, and how much of it is in.
    QTextCursor m_pasteCursor;
    QString m_pasteText;
    qsizetype m_pastedUpTo = 0;
    // Keys typed while a long paste goes in, to act once it is in.
    std::vector<std::unique_ptr<QKeyEvent>> m_typedWhilePasting;
    int m_changedFrom = -1;
    int m_changedTo = -1;
};
