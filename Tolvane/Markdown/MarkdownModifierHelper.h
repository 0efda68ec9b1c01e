#pragma once

#include "Markdown/Binding.h"
#include "Markdown/TextEditorController.h"

#include <QString>

// The Markdown marks the tool rows insert.
enum class ModifierType {
    bold,
    codeBlock,
    codeInline,
    divider,
    italics,
    link,
    photo,
    quoteBlock,
    strikethrough
};

QString modifierString(ModifierType type);

// The kinds of table line the table command writes.
enum class ModifierTableRowType { column, dash, header, row };

QString fillString(ModifierTableRowType type);

// The insertion commands of both tool rows. Each replaces the selection with one piece of Markdown as one
// undoable edit of the text view (through the controller) and, 0.2 seconds later, puts the caret or the
// selection where the command leaves it. A selection that does not lie inside the text, or an edit the
// text view refuses, changes nothing and moves nothing.
class MarkdownModifierHelper
{
public:
    static constexpr int kSelectionDelayMs = 200;

    void modifierClicked(ModifierType type, const Binding<TextRange>& selection, const Binding<QString>& text,
        TextEditorController* controller) const;
    void modifierCodeBlockClicked(ModifierType type, const Binding<TextRange>& selection,
        const Binding<QString>& text, TextEditorController* controller) const;
    void modifierQuoteBlockClicked(ModifierType type, const Binding<TextRange>& selection,
        const Binding<QString>& text, TextEditorController* controller) const;
    void modifierDividerClicked(
        ModifierType type, const Binding<TextRange>& selection, TextEditorController* controller) const;
    void modifierHeaderClicked(int level, const Binding<TextRange>& selection, const Binding<QString>& text,
        TextEditorController* controller) const;
    void modifierLinkClicked(ModifierType type, const Binding<TextRange>& selection,
        const Binding<QString>& text, TextEditorController* controller) const;
    void modifierPhotoClicked(ModifierType type, const Binding<TextRange>& selection,
        const Binding<QString>& text, TextEditorController* controller) const;
    void modifierTableClicked(int columns, int rows, bool showHeader, const Binding<TextRange>& selection,
        TextEditorController* controller) const;

    // The text of a table of `columns` by `rows` data rows, with or without the header lines.
    static QString tableText(int columns, int rows, bool showHeader);

private:
    void updateRange(
        const Binding<TextRange>& selection, TextRange range, TextEditorController* controller) const;
    bool replaceInTextView(TextRange range, const QString& text, TextEditorController* controller) const;
    // The selected text, or nothing when the selection does not lie inside `text`.
    static bool selectedText(const QString& text, TextRange selection, QString* selected);
    // Links and images: a selection becomes the label (`opening` + text + "]()") with the caret in the
    // parentheses; with no selection the plain `type` snippet goes in.
    void insertLinkLike(const QString& opening, ModifierType type, const Binding<TextRange>& selection,
        const Binding<QString>& text, TextEditorController* controller) const;

    static QString getTableRow(ModifierTableRowType type, int columnCount, int rowNumber);
    static QString getTableHeaderRow(ModifierTableRowType type, int columnCount);
    static QString getTableDashRow(ModifierTableRowType type, int columnCount);
};
