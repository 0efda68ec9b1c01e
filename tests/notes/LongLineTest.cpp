// Notes with very long lines: the editor keeps them as pieces a few thousand characters long so that
// laying them out stays cheap, and yet reads, copies, edits and undoes them exactly as the one line
// they are.
#include "Markdown/MacEditorTextView.h"
#include "Markdown/NotesTextEdit.h"
#include "notes/NotesTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// A line of `length` characters cycling through `alphabet`.
QString line(qsizetype length, const QString& alphabet)
{
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        text += alphabet;
    }
    text.truncate(length);
    return text;
}

const QString kNoSpaces = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789+/");
const QString kWords = QStringLiteral("lorem ipsum dolor sit amet ");
// Two-unit characters and a letter with a combining mark: no piece may end inside one.
const QString kWide = QString::fromUtf8("\xF0\x9F\x98\x80"
                                        "e\xCC\x81"
                                        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                                        "x");

int longestBlock(const NotesTextEdit& view)
{
    int longest = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

// Equal texts, or where they part (a long text printed whole would bury the message).
::testing::AssertionResult sameText(const QString& actual, const QString& expected)
{
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return ::testing::AssertionFailure()
        << "lengths " << actual.size() << " and " << expected.size() << ", first difference at " << at
        << ": \"" << actual.mid(at, 20).toStdString() << "\" instead of \""
        << expected.mid(at, 20).toStdString() << "\"";
}

// Pastes `text` and waits until it is all in (a long paste goes in a piece at a time).
void paste(EditorRig& rig, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    rig.editor->textView()->paste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.editor->textView()->isPasting(); }, 120000));
}

struct Shape {
    const char* name;
    QString text;
};

std::vector<Shape> shapes()
{
    return {
        { "600,000 characters without a space", line(600000, kNoSpaces) },
        { "600,000 characters of words", line(600000, kWords) },
        { "wide characters and combining marks", line(100000, kWide) },
        { "short and long lines mixed",
            QStringLiteral("# Title\n\n") + line(20000, kNoSpaces) + QStringLiteral("\nshort\n\n")
                + line(9001, kWords) + QStringLiteral("\n") },
        { "exactly one piece", line(NotesTextEdit::kLongestBlock, kNoSpaces) },
        { "one more than a piece", line(NotesTextEdit::kLongestBlock + 1, kNoSpaces) },
    };
}

} // namespace

TEST(LongLines, EveryShapeReadsBackExactlyAndIsLaidOutInPieces)
{
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        struct Way {
            const char* name;
            std::function<void(EditorRig&, const QString&)> put;
        };
        const Way ways[] = {
            { "pasted", [](EditorRig& rig, const QString& text) { paste(rig, text); } },
            { "loaded as the first text",
                [](EditorRig& rig, const QString& text) {
                    rig.text = text;
                    rig.update();
                } },
            { "replacing an older text",
                [](EditorRig& rig, const QString& text) {
                    paste(rig, QStringLiteral("older text"));
                    rig.text = text;
                    rig.update();
                } },
            { "pasted in two halves, the second at the end",
                [](EditorRig& rig, const QString& text) {
                    paste(rig, text.left(text.size() / 2 + 1));
                    rig.editor->textView()->moveCursor(QTextCursor::End);
                    paste(rig, text.mid(text.size() / 2 + 1));
                } },
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            EditorRig rig;
            way.put(rig, shape.text);
            EXPECT_TRUE(sameText(rig.editor->text(), shape.text));
            EXPECT_TRUE(sameText(rig.text, shape.text));
            EXPECT_LE(longestBlock(*rig.editor->textView()), NotesTextEdit::kLongestBlock);
        }
    }
}

TEST(LongLines, UndoAndRedoOfAPasteBringBackTheTextExactly)
{
    EditorRig rig;
    paste(rig, QStringLiteral("before "));
    const QString longLine = line(50000, kNoSpaces);
    paste(rig, longLine);
    ASSERT_TRUE(sameText(rig.text, QStringLiteral("before ") + longLine));
    rig.editor->textView()->undo();
    EXPECT_TRUE(sameText(rig.text, QStringLiteral("before ")));
    EXPECT_TRUE(sameText(rig.editor->text(), QStringLiteral("before ")));
    rig.editor->textView()->redo();
    EXPECT_TRUE(sameText(rig.text, QStringLiteral("before ") + longLine));
    EXPECT_LE(longestBlock(*rig.editor->textView()), NotesTextEdit::kLongestBlock);

    // A deletion across pieces, undone, brings the pieces back as they were: no line break appears.
    rig.selection = { 10, 20000 };
    rig.update();
    QTest::keyClick(rig.editor->textView(), Qt::Key_Delete);
    EXPECT_TRUE(sameText(rig.text, QStringLiteral("before ") + longLine.left(3) + longLine.mid(20003)));
    rig.editor->textView()->undo();
    EXPECT_TRUE(sameText(rig.text, QStringLiteral("before ") + longLine));
}

TEST(LongLines, KeysAtAPieceBoundaryActOnTheCharactersBesideIt)
{
    const QString longLine = line(10000, kNoSpaces);
    // The boundary's text position is b; the caret stands there, at the end of the piece before it or
    // at the start of the piece after it, which is the same place in the text.
    struct Case {
        Qt::Key key;
        std::function<QString(qint64 b)> expected;
    };
    const Case cases[] = {
        { Qt::Key_Backspace, [&](qint64 b) { return longLine.left(b - 1) + longLine.mid(b); } },
        { Qt::Key_Delete, [&](qint64 b) { return longLine.left(b) + longLine.mid(b + 1); } },
        { Qt::Key_Return,
            [&](qint64 b) { return longLine.left(b) + QStringLiteral("\n") + longLine.mid(b); } },
        { Qt::Key_Z, [&](qint64 b) { return longLine.left(b) + QStringLiteral("z") + longLine.mid(b); } },
    };
    for (const Case& c : cases) {
        for (const bool afterTheBreak : { false, true }) {
            SCOPED_TRACE(::testing::Message()
                << "key " << c.key << (afterTheBreak ? " after" : " before") << " the break");
            EditorRig rig;
            paste(rig, longLine);
            NotesTextEdit* view = rig.editor->textView();
            ASSERT_FALSE(view->softBreaks().empty());
            const int soft = view->softBreaks().front();
            const qint64 b = view->textPosition(soft);
            QTextCursor cursor = view->textCursor();
            cursor.setPosition(afterTheBreak ? soft + 1 : soft);
            view->setTextCursor(cursor);
            ASSERT_EQ(rig.selection, (TextRange { b, 0 }));
            QTest::keyClick(view, c.key);
            EXPECT_TRUE(sameText(rig.text, c.expected(b)));
            EXPECT_TRUE(sameText(rig.editor->text(), c.expected(b)));
        }
    }
}

TEST(LongLines, ArrowKeysStepOverABoundaryInOnePress)
{
    EditorRig rig;
    paste(rig, line(10000, kNoSpaces));
    NotesTextEdit* view = rig.editor->textView();
    ASSERT_FALSE(view->softBreaks().empty());
    const qint64 boundary = view->textPosition(view->softBreaks().front());
    rig.selection = { boundary - 1, 0 };
    rig.update();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(rig.selection, (TextRange { boundary, 0 }));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(rig.selection, (TextRange { boundary + 1, 0 }));
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(rig.selection, (TextRange { boundary - 1, 0 }));
}

TEST(LongLines, CopyAndReplaceUseTextPositions)
{
    const QString longLine = line(30000, kNoSpaces);
    EditorRig rig;
    paste(rig, longLine);
    // A selection set by the page, far into the line and across several pieces.
    rig.selection = { 1000, 15000 };
    rig.update();
    EXPECT_EQ(rig.editor->selection(), (TextRange { 1000, 15000 }));
    rig.editor->textView()->copy();
    EXPECT_TRUE(sameText(QGuiApplication::clipboard()->text(), longLine.mid(1000, 15000)));

    // The tool rows replace ranges of the text, never of the pieces.
    ASSERT_TRUE(rig.controller.replaceText({ 25000, 2 }, QStringLiteral("**")));
    EXPECT_TRUE(sameText(rig.text, longLine.left(25000) + QStringLiteral("**") + longLine.mid(25002)));

    // Selecting exactly one piece and deleting it leaves no empty piece behind: what is typed next and
    // Return are a plain text and a real line break.
    NotesTextEdit* view = rig.editor->textView();
    const QTextBlock second = view->document()->begin().next();
    const qint64 from = view->textPosition(second.position());
    const qint64 to = view->textPosition(second.position() + second.length() - 1);
    rig.selection = { from, to - from };
    rig.update();
    QTest::keyClick(view, Qt::Key_Delete);
    // No empty row stands where the piece was: it would look like a line that is not in the text.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_GT(block.length(), 1) << "empty row at " << block.position();
    }
    QTest::keyClicks(view, QStringLiteral("ab"));
    QTest::keyClick(view, Qt::Key_Return);
    const QString now = rig.text;
    EXPECT_EQ(now.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(now.indexOf(QLatin1Char('\n')), from + 2);
    EXPECT_EQ(now.mid(from, 2), QStringLiteral("ab"));
}

// A paste of megabytes: the program answers (the tray, a hot key) while it goes in, a key typed meanwhile
// lands after it, not inside, and one undo takes the whole paste back.
TEST(LongLines, ALongPasteLetsTheProgramAnswerMeanwhileAndIsOneEdit)
{
    const QString before = QStringLiteral("# Notes\n\n");
    EditorRig rig(before);
    rig.editor->textView()->moveCursor(QTextCursor::End);
    QString pasted;
    for (int i = 0; pasted.size() < 3 * 1024 * 1024; ++i) {
        pasted += QStringLiteral("## Section %1\n\nSome *notes* and `code`, \U0001F600 and caf\u00e9.\n\n")
                      .arg(i);
        if (i % 1000 == 0) {
            pasted += line(20000, kWords) + QLatin1Char('\n');
        }
    }
    const QString expected = before + pasted + QLatin1Char('z');
    qsizetype inWhenAnswered = -1;
    // Stands for a click on the tray that arrives as the paste starts.
    QTimer::singleShot(0, [&] { inWhenAnswered = rig.text.size(); });
    QGuiApplication::clipboard()->setText(pasted);
    rig.editor->textView()->paste();
    QTest::keyClick(rig.editor->textView(), Qt::Key_Z);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.text.size() >= expected.size(); }, 120000));
    QTest::qWait(50);
    EXPECT_GE(inWhenAnswered, 0);
    EXPECT_LT(inWhenAnswered, before.size() + pasted.size()) << "answered only once the paste was all in";
    EXPECT_TRUE(sameText(rig.text, expected));
    EXPECT_TRUE(sameText(rig.editor->text(), expected));
    EXPECT_LE(longestBlock(*rig.editor->textView()), NotesTextEdit::kLongestBlock);
    rig.editor->textView()->undo();
    EXPECT_TRUE(sameText(rig.text, before + pasted)) << "the key typed after it";
    rig.editor->textView()->undo();
    EXPECT_TRUE(sameText(rig.text, before)) << "the paste";
}
