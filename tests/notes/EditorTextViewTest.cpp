// The editor text view: what it reports is exactly what it holds, range replacement, undo, and a
// selection from the page that does not fit the text.
#include "NotesTestSupport.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

// Qt's QTextDocument::toPlainText() turns U+00A0 into a plain space and U+2028 into a line feed.
// Text read back that way would alter the owner's copy at the first keystroke, so the editor has
// to read its document differently.
TEST(EditorTextView, TextReadBackIsExactlyWhatWasWritten)
{
    const QString texts[] = {
        QString::fromUtf8("non\xC2\xA0"
                          "breaking"), // U+00A0 stays, no plain space
        QString::fromUtf8("line\xE2\x80\xA8separator"), // U+2028 stays, no line feed
        QString::fromUtf8(
            "tab\there\nand \xF0\x9F\x98\x80 emoji\n"), // two-unit character, trailing line feed
        QStringLiteral("\n\n  \n"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EditorRig rig;
        rig.text = text;
        rig.update();
        // This checks the way from owner to editor; the typed character below checks the way back,
        // where the whole text is reported again.
        EXPECT_EQ(rig.editor->text(), text);
        // A typed character is reported with the rest of the text untouched.
        rig.editor->textView()->moveCursor(QTextCursor::End);
        rig.editor->textView()->insertPlainText(QStringLiteral("!"));
        EXPECT_EQ(rig.text, text + QStringLiteral("!"));
    }
}

TEST(EditorTextView, TypedNonBreakingSpaceIsReportedAsOne)
{
    EditorRig rig;
    rig.editor->show();
    rig.editor->textView()->setFocus();
    // These are real key events, so the character passes through the view's key handling, which
    // insertPlainText() would skip.
    QTest::keyClicks(rig.editor->textView(),
        QString::fromUtf8("a\xC2\xA0"
                          "b"));
    EXPECT_EQ(rig.text,
        QString::fromUtf8("a\xC2\xA0"
                          "b"));
    EXPECT_EQ(rig.selection, (TextRange { 3, 0 }));
}

TEST(EditorTextView, ReplacingRanges)
{
    struct Case {
        const char* name;
        QString text;
        TextRange range;
        QString replacement;
        QString expected;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Ranges count UTF-16 units, and a range that does not fit is refused whole, never clipped: {
    // 2, 2 } on "abc" ends at 4, past the length of 3, so nothing changes. Both ends must also
    // fall between whole characters; the emoji takes two units, so { 0, 1 } would cut it in half.
    const Case cases[] = {
        { "insert in the middle", QStringLiteral("abcdef"), { 3, 0 }, QStringLiteral("**"),
            QStringLiteral("abc**def") },
        { "append at the end", QStringLiteral("abc"), { 3, 0 }, QStringLiteral("!"), QStringLiteral("abc!") },
        { "delete a range", QStringLiteral("abcdef"), { 1, 3 }, QString(), QStringLiteral("aef") },
        { "end one past the text", QStringLiteral("abc"), { 2, 2 }, QStringLiteral("x"),
            QStringLiteral("abc") },
        { "negative start", QStringLiteral("abc"), { -1, 1 }, QStringLiteral("x"), QStringLiteral("abc") },
        { "end inside a character", emoji, { 0, 1 }, QStringLiteral("x"), emoji },
        { "a whole character", emoji, { 0, 2 }, QStringLiteral("x"), QStringLiteral("x") },
        { "inside a letter with an accent", QString::fromUtf8("e\xCC\x81"), { 1, 0 }, QStringLiteral("x"),
            QString::fromUtf8("e\xCC\x81") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(c.text);
        // Only the difference is checked below, so reports made while the rig was set up do not
        // matter.
        const int reportsBefore = rig.textReports;
        const bool replaced = rig.controller.replaceText(c.range, c.replacement);
        // Success is read from the row itself: the call must return true exactly when the expected
        // text differs. A row that replaces a range with identical text would therefore not fit
        // this table.
        EXPECT_EQ(replaced, c.expected != c.text);
        EXPECT_EQ(rig.text, c.expected);
        EXPECT_EQ(rig.textReports - reportsBefore, replaced ? 1 : 0);
        // A refused replacement must leave no undo step, and neither may the initial text, or undo
        // would be available here with nothing replaced.
        EXPECT_EQ(rig.editor->textView()->document()->isUndoAvailable(), replaced);
        if (replaced) {
            rig.editor->textView()->undo();
            EXPECT_EQ(rig.text, c.text);
        }
    }
}

TEST(EditorTextView, ControllerWithoutEditorDoesNothing)
{
    TextEditorController controller;
    // The range { 0, 0 } would fit even an empty text, so the refusal comes from having no editor.
    EXPECT_FALSE(controller.replaceText({ 0, 0 }, QStringLiteral("x")));
}

TEST(EditorTextView, WritingTheBoundTextBackKeepsTheUndoHistory)
{
    EditorRig rig(QStringLiteral("first"));
    rig.editor->textView()->moveCursor(QTextCursor::End);
    rig.editor->textView()->insertPlainText(QStringLiteral(" typed"));
    ASSERT_EQ(rig.text, QStringLiteral("first typed"));
    // The owner writes its value back (equal) and then a different one (as Delete or a load would).
    rig.update();
    // Writing an equal value must leave the document alone; setting the plain text again would
    // clear Qt's undo history.
    EXPECT_TRUE(rig.editor->textView()->document()->isUndoAvailable());
    rig.text = QStringLiteral("replaced");
    rig.update();
    EXPECT_EQ(rig.editor->text(), QStringLiteral("replaced"));
    // The owner's new text went in as an edit on top of the typing, so the first undo takes back
    // the replacement and the second the typed word. Each result also reaches the owner's
    // variable.
    rig.editor->textView()->undo();
    EXPECT_EQ(rig.text, QStringLiteral("first typed"));
    rig.editor->textView()->undo();
    EXPECT_EQ(rig.text, QStringLiteral("first"));
}

TEST(EditorTextView, SelectionsFromThePageAreHeldInsideTheText)
{
    struct Case {
        TextRange given;
        TextRange held;
    };
    // The start is brought into 0 to 5 first, then the length is cut to what remains: { 2, 50 }
    // keeps 5 - 2 = 3, and { 90, 4 } becomes an empty selection at the end. A negative start moves
    // to 0 with its length kept, and a negative length becomes 0. replaceText() differs in that it
    // refuses such ranges.
    const Case cases[] = {
        { { 2, 1 }, { 2, 1 } },
        { { 2, 50 }, { 2, 3 } },
        { { 90, 4 }, { 5, 0 } },
        { { -3, 2 }, { 0, 2 } },
        { { 1, -4 }, { 1, 0 } },
    };
    for (const Case& c : cases) {
        EditorRig rig(QStringLiteral("abcde"));
        rig.selection = c.given;
        rig.update();
        EXPECT_EQ(rig.editor->selection(), c.held);
        // The corrected range is written back to the binding too, so owner and editor agree after
        // one update.
        EXPECT_EQ(rig.selection, c.held);
    }
}

TEST(EditorTextView, TypingMovesTheSelectionBinding)
{
    EditorRig rig(QStringLiteral("ab"));
    rig.editor->show();
    rig.selection = { 1, 0 };
    rig.update();
    rig.editor->textView()->setFocus();
    QTest::keyClicks(rig.editor->textView(), QStringLiteral("xy"));
    EXPECT_EQ(rig.text, QStringLiteral("axyb"));
    EXPECT_EQ(rig.selection, (TextRange { 3, 0 }));
    QTest::keyClick(rig.editor->textView(), Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left moves the caret from 3 to 2 and selects the y. The location is the lower end of
    // the selection, whichever end the caret is at.
    EXPECT_EQ(rig.selection, (TextRange { 2, 1 }));
}
