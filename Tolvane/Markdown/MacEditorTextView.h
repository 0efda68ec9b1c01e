#pragma once

#include "Markdown/Binding.h"
#include "Markdown/NotesTextEdit.h"
#include "Markdown/TextEditorController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTextDocument;

// The editable plain-text area of the notes editor. It keeps the text view in step with two bindings
// owned by the notes page: the text and the selection, both in UTF-16 code units. The text the view
// reports is exactly what was typed (a non-breaking space stays one, a line separator stays one), and
// writing a different text through the binding is one undoable edit, so it never clears the history.
class MacEditorTextView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using TextAction = std::function<void(const QString&)>;

    MacEditorTextView(Binding<QString> text, Binding<TextRange> selectedRange,
        TextEditorController* controller, bool isEditable = true, Action onEditingChanged = {},
        Action onCommit = {}, TextAction onTextChange = {}, QWidget* parent = nullptr);

    // Brings the view in step with the bindings: a text that differs from the view's replaces it, and a
    // selection that changed since the view last saw it is selected (held within the text). True when
    // the bound text replaced the view's.
    bool updateFromBindings();

    // From now on an edit is only announced through `onEdited`, and the text binding is written when
    // the owner asks for it (writeTextToBinding) and when editing ends: a key typed into a long note
    // then costs no copy of the note, and no comparison of it. Until the owner puts another text into
    // the binding, the view takes the binding's text for the one it last wrote or saw there.
    void announceEditsOnly(Action onEdited);
    // Writes the view's text into the binding (made from the document only when it changed).
    void writeTextToBinding();

    // Replaces `range` of the text as one undoable edit, reported like typing. Does nothing (false) for a
    // range outside the text or one whose start or end falls inside a character.
    bool replaceText(TextRange range, const QString& text);

    // The view's text as typed (made from the document only after a change).
    QString text() const;
    // Its length in UTF-16 code units, found without making the text.
    qint64 textLength() const;
    TextRange selection() const;
    NotesTextEdit* textView() const { return m_textView; }

    // Whether `position` lies between two user-perceived characters of `text` (or at either end).
    static bool isCharacterBoundary(const QString& text, qint64 position);
    // `range` held within a text of `length` code units.
    static TextRange clamped(TextRange range, qint64 length);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged();
    void selectionMoved();
    void applySelection(TextRange range);

    Binding<QString> m_text;
    Binding<TextRange> m_selectedRange;
    Action m_onEditingChanged;
    Action m_onCommit;
    TextAction m_onTextChange;
    Action m_onEdited;
    NotesTextEdit* m_textView = nullptr;
    // The view's text, made again from the document when `m_textOutdated` says an edit changed it.
    mutable QString m_viewText;
    mutable bool m_textOutdated = false;
    // The binding's text as the view last saw or wrote it.
    QString m_boundText;
    TextRange m_lastSelection;
    bool m_applying = false;
    bool m_isEditing = false;
};
