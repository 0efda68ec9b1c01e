#pragma once

#include "Markdown/Binding.h"
#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownUIView.h"
#include "Markdown/TextEditorController.h"

#include <QPlainTextEdit>
#include <QString>

#include <memory>

// A bare editor over two plain variables, as the notes page would own them: the text view is real, so
// edits, undo and the reports back through the bindings are the real ones.
struct EditorRig {
    QString text;
    TextRange selection;
    int textReports = 0;
    TextEditorController controller;
    std::unique_ptr<MacEditorTextView> editor;

    explicit EditorRig(const QString& initial = QString(), TextRange initialSelection = {})
        : text(initial)
        , selection(initialSelection)
    {
        editor = std::make_unique<MacEditorTextView>(textBinding(), selectionBinding(), &controller, true,
            MacEditorTextView::Action(), MacEditorTextView::Action(),
            [this](const QString&) { ++textReports; });
    }

    Binding<QString> textBinding() { return Binding<QString>::to(&text); }
    Binding<TextRange> selectionBinding() { return Binding<TextRange>::to(&selection); }

    // The owner's update after it changed its values.
    void update() { editor->updateFromBindings(); }
};

// Types `text` at the end of a notes page's editor, as a user would.
inline void typeAtEnd(MarkdownUIView& page, const QString& text)
{
    QPlainTextEdit* editor = page.markdownTextView()->editor()->textView();
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(text);
}
