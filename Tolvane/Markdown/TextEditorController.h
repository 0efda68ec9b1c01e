#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <compare>

class MacEditorTextView;

// A range of the notes text in UTF-16 code units (the units of QString and of the text view); a
// length of 0 is the caret.
struct TextRange {
    qint64 location = 0;
    qint64 length = 0;

    qint64 endLocation() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// The notes editor's editing handle, shared by the editor pane and both tool rows: they never edit the
// text view directly but replace a range through it, as one undoable edit of the text view.
class TextEditorController : public QObject
{
    Q_OBJECT

public:
    explicit TextEditorController(QObject* parent = nullptr);

    // The editor most recently made with this controller (it replaces the previous one).
    void setCoordinator(MacEditorTextView* coordinator);
    MacEditorTextView* coordinator() const;

    // Replaces `range` of the editor's text with `text` as one undoable edit; does nothing without an
    // editor or when the range does not lie inside the text on character boundaries. True when the text
    // was replaced.
    bool replaceText(TextRange range, const QString& text);

private:
    QPointer<MacEditorTextView> m_coordinator;
};
