/*
 * Turns a click on a formatting tool into one replacement in the text view, followed by a
 * selection move where the tool needs one. Most methods take the same path: read the selection,
 * check it against the text, build the replacement, hand it to the controller, and call
 * updateRange only if the edit was accepted. The text binding is read but never written here.
 * Positions are UTF-16 units, as in QString, and new ones refer to the text after the edit. Tables
 * are built by static functions that need no editor.
 */
#include "Markdown/MarkdownModifierHelper.h"

#include "Markdown/MacEditorTextView.h"
#include "Platform/Log.h"
#include "Platform/Timers.h"

// Gives the characters a tool inserts. For bold, italics, strikethrough and code they are one side
// of a pair; for link and photo they are the whole empty form. The callers take their caret
// offsets from these lengths.
QString modifierString(ModifierType type)
{
    switch (type) {
    case ModifierType::bold:
        return QStringLiteral("**");
    case ModifierType::codeBlock:
        return QStringLiteral("```");
    case ModifierType::codeInline:
        return QStringLiteral("`");
    case ModifierType::divider:
        return QStringLiteral("---");
    case ModifierType::italics:
        return QStringLiteral("*");
    case ModifierType::link:
        return QStringLiteral("[]()");
    case ModifierType::photo:
        return QStringLiteral("![]()");
    case ModifierType::quoteBlock:
        return QStringLiteral(">");
    case ModifierType::strikethrough:
        return QStringLiteral("~~");
    }
    return {};
}

QString fillString(ModifierTableRowType type)
{
    switch (type) {
    case ModifierTableRowType::column:
        return QStringLiteral("Cell");
    case ModifierTableRowType::dash:
        return QStringLiteral("------");
    case ModifierTableRowType::header:
        return QStringLiteral("Header");
    case ModifierTableRowType::row:
        return QStringLiteral("Row");
    }
    return {};
}

// Sets the selection kSelectionDelayMs later, so the binding has not received the range when this
// returns. The lambda copies the binding and the range because the caller's references may be gone
// by then. Callers come here only after a successful replacement, so the controller is not null.
void MarkdownModifierHelper::updateRange(
    const Binding<TextRange>& selection, TextRange range, TextEditorController* controller) const
{
    TOLVANE_LOG(QStringLiteral("selection moves to %1, %2").arg(range.location).arg(range.length));
    Platform::Timers::shared().singleShot(
        kSelectionDelayMs, controller, [selection, range] { selection.set(range); });
}

// False without a controller or when the controller refuses the edit; callers then leave the
// selection alone.
bool MarkdownModifierHelper::replaceInTextView(
    TextRange range, const QString& text, TextEditorController* controller) const
{
    return controller != nullptr && controller->replaceText(range, text);
}

// Guards against a selection that no longer fits the text. An end equal to the text size is
// accepted, so a caret after the last character works and gives an empty string. On false,
// selected is left untouched and callers make no edit.
bool MarkdownModifierHelper::selectedText(const QString& text, TextRange selection, QString* selected)
{
    if (selection.location < 0 || selection.length < 0 || selection.endLocation() > text.size()) {
        return false;
    }
    *selected = text.mid(selection.location, selection.length);
    return true;
}

// Puts the mark on both sides and keeps the same words selected. Bold on "abc" at 4 writes
// "**abc**" and selects 3 characters from 6, so Italics afterwards gives "***abc***". With nothing
// selected the caret lands between the two marks.
void MarkdownModifierHelper::modifierClicked(ModifierType type, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    const TextRange range = selection.get();
    QString s;
    if (!selectedText(text.get(), range, &s)) {
        return;
    }
    const QString mark = modifierString(type);
    if (!replaceInTextView(range, mark + s + mark, controller)) {
        return;
    }
    updateRange(selection, { range.location + mark.size(), range.length }, controller);
}

// With a selection, the fences go on lines of their own around it; without one, an empty block is
// inserted.
void MarkdownModifierHelper::modifierCodeBlockClicked(ModifierType type, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    const TextRange range = selection.get();
    QString s;
    if (!selectedText(text.get(), range, &s)) {
        return;
    }
    const QString mark = modifierString(type);
    if (range.length > 0) {
        if (replaceInTextView(range,
                QStringLiteral("\n\n") + mark + QLatin1Char('\n') + s + QLatin1Char('\n') + mark,
                controller)) {
            // Skips two line feeds, the fence and the line feed after it: a selection at 10 is
            // selected again from 10 + 2 + 3 + 1 = 16.
            updateRange(selection, { range.location + 2 + mark.size() + 1, range.length }, controller);
        }
        return;
    }
    if (replaceInTextView(range, mark + QStringLiteral("\n\n") + mark, controller)) {
        // The caret goes to the end of the opening fence, before its line feed.
        updateRange(selection, { range.location + mark.size(), 0 }, controller);
    }
}

// Starts a new line with the quote mark and puts the caret after the quoted text: "abc" at 0
// becomes "\n > abc", 7 characters long, and the caret goes to 7.
void MarkdownModifierHelper::modifierQuoteBlockClicked(ModifierType type, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    const TextRange range = selection.get();
    QString s;
    if (!selectedText(text.get(), range, &s)) {
        return;
    }
    const QString replacement = QStringLiteral("\n ") + modifierString(type) + QLatin1Char(' ') + s;
    if (replaceInTextView(range, replacement, controller)) {
        updateRange(selection, { range.location + replacement.size(), 0 }, controller);
    }
}

void MarkdownModifierHelper::modifierDividerClicked(
    ModifierType type, const Binding<TextRange>& selection, TextEditorController* controller) const
{
    const TextRange range = selection.get();
    // No text binding is passed in, so the range is checked against the editor's own text; that is
    // why the controller and its coordinator must exist before the comparison.
    if (range.location < 0 || range.length < 0 || controller == nullptr
        || controller->coordinator() == nullptr
        || range.endLocation() > controller->coordinator()->text().size()) {
        return;
    }
    // Takes the place of the selected text, which is not carried over. The five characters move a
    // caret from 10 to 15, the start of the line after the divider.
    const QString replacement = QLatin1Char('\n') + modifierString(type) + QLatin1Char('\n');
    if (replaceInTextView(range, replacement, controller)) {
        updateRange(selection, { range.location + replacement.size(), 0 }, controller);
    }
}

// Levels outside 1 to 6 are ignored, as Markdown has no such headings.
void MarkdownModifierHelper::modifierHeaderClicked(int level, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    if (level < 1 || level > 6) {
        return;
    }
    const TextRange range = selection.get();
    QString s;
    if (!selectedText(text.get(), range, &s)) {
        return;
    }
    const QString marker = QString(level, QLatin1Char('#')) + QLatin1Char(' ');
    if (range.length > 0) {
        if (replaceInTextView(range, QStringLiteral("\n\n") + marker + s, controller)) {
            // Two line feeds, level marks and a space come before the text, hence level + 3: for
            // level 2 at 10 the words are selected again from 15. Without a selection there are no
            // line feeds and the offset is level + 1.
            updateRange(selection, { range.location + level + 3, range.length }, controller);
        }
        return;
    }
    if (replaceInTextView(range, marker, controller)) {
        updateRange(selection, { range.location + level + 1, 0 }, controller);
    }
}

// Shared by links and images. Selected text becomes the label; otherwise the empty form from
// modifierString is inserted, so opening matters only when there is a selection.
void MarkdownModifierHelper::insertLinkLike(const QString& opening, ModifierType type,
    const Binding<TextRange>& selection, const Binding<QString>& text, TextEditorController* controller) const
{
    const TextRange range = selection.get();
    QString s;
    if (!selectedText(text.get(), range, &s)) {
        return;
    }
    const QString replacement = range.length > 0 ? opening + s + QStringLiteral("]()") : modifierString(type);
    if (replaceInTextView(range, replacement, controller)) {
        // Counted back from the end. With a label, 1 puts the caret between the parentheses, ready
        // for the address; in the empty form, 3 puts it between the square brackets, for "[]()"
        // and "![]()" alike.
        const qint64 back = range.length > 0 ? 1 : 3;
        updateRange(selection, { range.location + replacement.size() - back, 0 }, controller);
    }
}

void MarkdownModifierHelper::modifierLinkClicked(ModifierType type, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    insertLinkLike(QStringLiteral("["), type, selection, text, controller);
}

void MarkdownModifierHelper::modifierPhotoClicked(ModifierType type, const Binding<TextRange>& selection,
    const Binding<QString>& text, TextEditorController* controller) const
{
    insertLinkLike(QStringLiteral("!["), type, selection, text, controller);
}

// Two columns give "| Header1 | Header2 |" and a line feed.
QString MarkdownModifierHelper::getTableHeaderRow(ModifierTableRowType type, int columnCount)
{
    QString line = QStringLiteral("|");
    for (int i = 1; i <= columnCount; ++i) {
        line += QLatin1Char(' ') + fillString(type) + QString::number(i) + QStringLiteral(" |");
    }
    return line + QLatin1Char('\n');
}

// Must have as many cells as the header row, or Markdown does not read the two as a table;
// tableText passes both the same column count.
QString MarkdownModifierHelper::getTableDashRow(ModifierTableRowType type, int columnCount)
{
    QString line = QStringLiteral("|");
    for (int i = 1; i <= columnCount; ++i) {
        line += QLatin1Char(' ') + fillString(type) + QStringLiteral(" |");
    }
    return line + QLatin1Char('\n');
}

// The first cell names the row and the rest are numbered from 1, so row 2 of three columns reads
// "| Row2 | Cell1 | Cell2 |".
QString MarkdownModifierHelper::getTableRow(ModifierTableRowType, int columnCount, int rowNumber)
{
    QString line = QStringLiteral("|");
    for (int i = 1; i <= columnCount; ++i) {
        line += i == 1 ? QStringLiteral(" Row") + QString::number(rowNumber) + QStringLiteral(" |")
                       : QStringLiteral(" Cell") + QString::number(i - 1) + QStringLiteral(" |");
    }
    return line + QLatin1Char('\n');
}

// The header and dash lines come on top of the requested rows: 3 rows with a header make 5 lines.
// Fewer than one column or a negative row count gives an empty string, and so do zero rows without
// a header.
QString MarkdownModifierHelper::tableText(int columns, int rows, bool showHeader)
{
    QString table;
    if (columns < 1 || rows < 0) {
        return table;
    }
    if (showHeader) {
        table += getTableHeaderRow(ModifierTableRowType::header, columns);
        table += getTableDashRow(ModifierTableRowType::dash, columns);
    }
    for (int row = 1; row <= rows; ++row) {
        table += getTableRow(ModifierTableRowType::row, columns, row);
    }
    return table;
}

// Replaces the selection with the table and, unlike the other tools, does not call updateRange
// afterwards. An empty table makes no edit, so the selected text stays.
void MarkdownModifierHelper::modifierTableClicked(int columns, int rows, bool showHeader,
    const Binding<TextRange>& selection, TextEditorController* controller) const
{
    const QString table = tableText(columns, rows, showHeader);
    if (table.isEmpty()) {
        return;
    }
    replaceInTextView(selection.get(), table, controller);
}
