// The insertion commands of the tool rows against a real text view: the text they leave and where the
// caret or selection goes after the 0.2 s delay (on a fake clock).
#include "Markdown/MarkdownModifierHelper.h"

#include "NotesTestSupport.h"
#include "fakes/FakeTimers.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Command = std::function<void(const MarkdownModifierHelper&, EditorRig&)>;

// Gives a table row its command by choosing the helper method that belongs to the type. The type
// is captured by value, since the returned function is run long after this call has ended.
Command mark(ModifierType type)
{
    return [type](const MarkdownModifierHelper& helper, EditorRig& rig) {
        const auto s = rig.selectionBinding();
        const auto t = rig.textBinding();
        switch (type) {
        case ModifierType::codeBlock:
            helper.modifierCodeBlockClicked(type, s, t, &rig.controller);
            break;
        case ModifierType::quoteBlock:
            helper.modifierQuoteBlockClicked(type, s, t, &rig.controller);
            break;
        case ModifierType::divider:
            helper.modifierDividerClicked(type, s, &rig.controller);
            break;
        case ModifierType::link:
            helper.modifierLinkClicked(type, s, t, &rig.controller);
            break;
        case ModifierType::photo:
            helper.modifierPhotoClicked(type, s, t, &rig.controller);
            break;
        // Bold, italics, strikethrough and inline code share this method. A new type with a method
        // of its own needs a case above, or it would quietly be run through this one.
        default:
            helper.modifierClicked(type, s, t, &rig.controller);
            break;
        }
    };
}

// The level is passed on unchecked, so that a row can hand the helper a level out of range, as
// heading(0) does.
Command heading(int level)
{
    return [level](const MarkdownModifierHelper& helper, EditorRig& rig) {
        helper.modifierHeaderClicked(level, rig.selectionBinding(), rig.textBinding(), &rig.controller);
    };
}

// A row whose expectedText equals its text says that the command must be refused, and the loop
// then expects the selection to stay as it was. Both ranges are in UTF-16 units.
struct Case {
    const char* name;
    QString text;
    TextRange selection;
    Command command;
    QString expectedText;
    TextRange expectedSelection;
};

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

// Undo of a command brings the text back with the caret at the end of what it restored, where the
// edit was; redo puts the command's text back with the caret after it. Both as the editor's own typing
// does, and the binding learns the caret too.
void undoAndRedo(EditorRig& rig, const QString& before, TextRange replaced, const QString& after)
{
    QPlainTextEdit* view = rig.editor->textView();
    // The length the command put in follows from the sizes, as after = before - replaced +
    // inserted. For bold around "word", 18 - 14 + 4 = 8, the length of "**word**"; undo then
    // leaves the caret at 10 + 4 = 14 and redo at 10 + 8 = 18. This holds only if the command
    // replaced exactly this range in one edit and was the last edit made.
    const qint64 inserted = after.size() - before.size() + replaced.length;
    view->undo();
    EXPECT_EQ(rig.text, before);
    EXPECT_EQ(rig.editor->selection(), (TextRange { replaced.endLocation(), 0 })) << "after undo";
    EXPECT_EQ(rig.selection, (TextRange { replaced.endLocation(), 0 })) << "after undo";
    view->redo();
    EXPECT_EQ(rig.text, after);
    EXPECT_EQ(rig.editor->selection(), (TextRange { replaced.location + inserted, 0 })) << "after redo";
    EXPECT_EQ(rig.selection, (TextRange { replaced.location + inserted, 0 })) << "after redo";
}

} // namespace

TEST(InsertionCommands, CaretAndSelectionRows)
{
    const QString ten = QStringLiteral("0123456789");
    // The expected caret is the old location plus what now stands before it. A code block around
    // "x" puts two line feeds, three backticks and another line feed in front, so the letter stays
    // selected at 6. A link or image around a word leaves the caret between the parentheses
    // instead: "[site](" is 7 long. Headings and code blocks start with two line feeds only when
    // something is selected.
    const Case cases[] = {
        { "bold at a caret", ten + QStringLiteral("tail"), { 10, 0 }, mark(ModifierType::bold),
            ten + QStringLiteral("****tail"), { 12, 0 } },
        { "bold around a word", ten + QStringLiteral("word"), { 10, 4 }, mark(ModifierType::bold),
            ten + QStringLiteral("**word**"), { 12, 4 } },
        { "italics on an empty text", QString(), { 0, 0 }, mark(ModifierType::italics), QStringLiteral("**"),
            { 1, 0 } },
        { "strikethrough around a word", QStringLiteral("gone"), { 0, 4 }, mark(ModifierType::strikethrough),
            QStringLiteral("~~gone~~"), { 2, 4 } },
        { "inline code at a caret", QStringLiteral("ab"), { 1, 0 }, mark(ModifierType::codeInline),
            QStringLiteral("a``b"), { 2, 0 } },
        { "code block at a caret", QString(), { 0, 0 }, mark(ModifierType::codeBlock),
            QStringLiteral("```\n\n```"), { 3, 0 } },
        { "code block around a letter", QStringLiteral("x"), { 0, 1 }, mark(ModifierType::codeBlock),
            QStringLiteral("\n\n```\nx\n```"), { 6, 1 } },
        { "block quote at a caret", QString(), { 0, 0 }, mark(ModifierType::quoteBlock),
            QStringLiteral("\n > "), { 4, 0 } },
        { "block quote before a word", QStringLiteral("said"), { 0, 4 }, mark(ModifierType::quoteBlock),
            QStringLiteral("\n > said"), { 8, 0 } },
        { "divider drops the selection", QStringLiteral("a gone b"), { 2, 4 }, mark(ModifierType::divider),
            QStringLiteral("a \n---\n b"), { 7, 0 } },
        { "heading 3 at a caret", QString(), { 0, 0 }, heading(3), QStringLiteral("### "), { 4, 0 } },
        { "heading 3 around a word", QStringLiteral("title"), { 0, 5 }, heading(3),
            QStringLiteral("\n\n### title"), { 6, 5 } },
        { "heading 6 at a caret", QStringLiteral("x"), { 1, 0 }, heading(6), QStringLiteral("x###### "),
            { 8, 0 } },
        { "link at a caret", QString(), { 0, 0 }, mark(ModifierType::link), QStringLiteral("[]()"),
            { 1, 0 } },
        { "link around a word", QStringLiteral("site"), { 0, 4 }, mark(ModifierType::link),
            QStringLiteral("[site]()"), { 7, 0 } },
        { "image at a caret", QString(), { 0, 0 }, mark(ModifierType::photo), QStringLiteral("![]()"),
            { 2, 0 } },
        { "image around a word", QStringLiteral("cat"), { 0, 3 }, mark(ModifierType::photo),
            QStringLiteral("![cat]()"), { 7, 0 } },
        { "bold keeps a two-unit character whole", kEmoji, { 0, 2 }, mark(ModifierType::bold),
            QStringLiteral("**") + kEmoji + QStringLiteral("**"), { 2, 2 } },

        { "a selection inside a character changes nothing", kEmoji, { 1, 0 }, mark(ModifierType::bold),
            kEmoji, { 1, 0 } },
        { "a heading level out of range changes nothing", QStringLiteral("abc"), { 0, 0 }, heading(0),
            QStringLiteral("abc"), { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the rig, so the fake clock is in place before a command starts its delay
        // and is destroyed after the rig.
        FakeTimers timers;
        EditorRig rig(c.text);
        // The selection is the editor's, as a user's caret would be.
        rig.selection = c.selection;
        rig.update();
        // Read after the update, so that a correction made by the editor is not mistaken for a
        // change made by the command.
        const TextRange before = rig.selection;
        MarkdownModifierHelper helper;
        c.command(helper, rig);
        // The text must be right before the clock moves; only the selection waits for the delay.
        EXPECT_EQ(rig.text, c.expectedText);
        EXPECT_EQ(rig.editor->text(), c.expectedText);
        timers.advance(MarkdownModifierHelper::kSelectionDelayMs);
        if (c.expectedText == c.text) {
            // Checked after the delay has run out, so a refused command must not have left a
            // selection change pending either.
            EXPECT_EQ(rig.selection, before);
        } else {
            EXPECT_EQ(rig.selection, c.expectedSelection);
            // The delayed step sets the binding; the update then carries the selection into the
            // editor.
            rig.update();
            EXPECT_EQ(rig.editor->selection(), c.expectedSelection);
            undoAndRedo(rig, c.text, c.selection, c.expectedText);
        }
    }
}

TEST(InsertionCommands, SelectionRestoreOverridesACaretMovedDuringTheDelay)
{
    FakeTimers timers;
    EditorRig rig(QStringLiteral("0123456789word"));
    rig.selection = { 10, 4 };
    // The helper is a temporary, gone at the end of this statement, so the pending selection
    // change has to work without it. The command also takes its range from the binding, since no
    // update has passed { 10, 4 } to the editor.
    MarkdownModifierHelper().modifierClicked(
        ModifierType::bold, rig.selectionBinding(), rig.textBinding(), &rig.controller);
    timers.advance(100);
    // Halfway through the 200 ms the caret moves to the start. The second 100 ms makes the restore
    // due, and it wins: the word is selected again at 12, its old place 10 plus the two asterisks.
    rig.selection = { 0, 0 };
    rig.update();
    timers.advance(100);
    EXPECT_EQ(rig.selection, (TextRange { 12, 4 }));
    rig.update();
    EXPECT_EQ(rig.editor->selection(), (TextRange { 12, 4 }));
}

TEST(InsertionCommands, EachCommandIsOneUndoableEdit)
{
    FakeTimers timers;
    EditorRig rig(QStringLiteral("abcdef"));
    rig.selection = { 3, 0 };
    MarkdownModifierHelper().modifierClicked(
        ModifierType::bold, rig.selectionBinding(), rig.textBinding(), &rig.controller);
    EXPECT_EQ(rig.text, QStringLiteral("abc****def"));
    // A single undo must remove both pairs of asterisks. Had the command inserted them as two
    // edits, one pair would still be there.
    rig.editor->textView()->undo();
    EXPECT_EQ(rig.text, QStringLiteral("abcdef"));
}

TEST(InsertionCommands, WithoutAnEditorNothingChanges)
{
    FakeTimers timers;
    QString text = QStringLiteral("abc");
    TextRange selection { 1, 1 };
    TextEditorController lonely;
    MarkdownModifierHelper().modifierClicked(
        ModifierType::bold, Binding<TextRange>::to(&selection), Binding<QString>::to(&text), &lonely);
    // Well past the delay, so a selection set late would show. The range { 1, 1 } fits "abc",
    // which leaves the missing editor as the reason for the refusal.
    timers.advance(1000);
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(selection, (TextRange { 1, 1 }));
}

TEST(InsertionCommands, Tables)
{
    struct TableCase {
        int columns;
        int rows;
        bool header;
        QString expected;
    };
    // The header adds two lines that are not part of the row count, so 3 columns by 2 rows with a
    // header gives four lines. The first column holds the row's name, which leaves Cell1 and Cell2
    // for three columns.
    const TableCase cases[] = {
        { 1, 1, true, QStringLiteral("| Header1 |\n| ------ |\n| Row1 |\n") },
        { 1, 1, false, QStringLiteral("| Row1 |\n") },
        { 3, 2, true,
            QStringLiteral("| Header1 | Header2 | Header3 |\n| ------ | ------ | ------ |\n"
                           "| Row1 | Cell1 | Cell2 |\n| Row2 | Cell1 | Cell2 |\n") },
        { 2, 3, false, QStringLiteral("| Row1 | Cell1 |\n| Row2 | Cell1 |\n| Row3 | Cell1 |\n") },
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        FakeTimers timers;
        EditorRig rig(QStringLiteral("ab"));
        rig.selection = { 1, 0 };
        MarkdownModifierHelper().modifierTableClicked(
            c.columns, c.rows, c.header, rig.selectionBinding(), &rig.controller);
        EXPECT_EQ(rig.text, QStringLiteral("a") + c.expected + QStringLiteral("b"));
        // The table goes in at a caret, so the replaced length is 0 and the inserted length is the
        // whole table: "| Row1 |\n" is 9 long, and redo leaves the caret at 1 + 9 = 10.
        undoAndRedo(
            rig, QStringLiteral("ab"), { 1, 0 }, QStringLiteral("a") + c.expected + QStringLiteral("b"));
    }
    // Counts the pickers never offer change nothing and do not stop the program.
    FakeTimers timers;
    EditorRig rig(QStringLiteral("ab"));
    MarkdownModifierHelper().modifierTableClicked(0, 2, true, rig.selectionBinding(), &rig.controller);
    EXPECT_EQ(rig.text, QStringLiteral("ab"));
}

TEST(InsertionCommands, AStaleSelectionPastTheEndChangesNothing)
{
    FakeTimers timers;
    EditorRig rig(QStringLiteral("abc"));
    // The page's selection has not caught up with a shorter text yet.
    rig.selection = { 2, 5 };
    MarkdownModifierHelper helper;
    helper.modifierClicked(ModifierType::bold, rig.selectionBinding(), rig.textBinding(), &rig.controller);
    helper.modifierDividerClicked(ModifierType::divider, rig.selectionBinding(), &rig.controller);
    helper.modifierHeaderClicked(2, rig.selectionBinding(), rig.textBinding(), &rig.controller);
    timers.advance(1000);
    EXPECT_EQ(rig.text, QStringLiteral("abc"));
    // The stale range is left exactly as it was, neither shortened nor moved by any of the three
    // commands.
    EXPECT_EQ(rig.selection, (TextRange { 2, 5 }));
}
