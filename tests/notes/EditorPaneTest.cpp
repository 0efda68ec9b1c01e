// The editor pane over two plain variables, as the notes page would own them: every change of the text,
// whatever made it, reaches the owner once, with the whole new text, at the moment it happens.
#include "NotesTestSupport.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

struct PaneRig {
    QString text;
    TextRange selection;
    QStringList reports;
    TextEditorController controller;
    std::unique_ptr<MarkdownTextUIView> pane;

    explicit PaneRig(const QString& initial)
        : text(initial)
    {
        pane = std::make_unique<MarkdownTextUIView>([this](const QString& now) { reports.append(now); },
            Binding<QString>::to(&text), Binding<TextRange>::to(&selection), &controller);
    }

    QPlainTextEdit* textView() const { return pane->editor()->textView(); }
    // The owner's update after it changed its values (or after any change at all).
    void update() { pane->updateFromBindings(); }
};

} // namespace

TEST(EditorPane, EveryChangeIsReportedOnceWithTheWholeText)
{
    PaneRig rig(QStringLiteral("ab"));
    EXPECT_TRUE(rig.reports.isEmpty()) << "the text the pane starts with is not a change";

    // Typing: the owner hears of it straight away, with no update of its own in between.
    rig.textView()->moveCursor(QTextCursor::End);
    rig.textView()->insertPlainText(QStringLiteral("c"));
    EXPECT_EQ(rig.text, QStringLiteral("abc"));
    EXPECT_EQ(rig.reports, QStringList { QStringLiteral("abc") });
    rig.update();
    EXPECT_EQ(rig.reports.size(), 1) << "the owner's update after the keystroke reports it again";

    // A caret move is no change of the text; the read-out follows it at the owner's update.
    rig.textView()->moveCursor(QTextCursor::Start);
    EXPECT_EQ(rig.selection, (TextRange { 0, 0 }));
    rig.update();
    EXPECT_EQ(rig.pane->readOutText(), QStringLiteral("Cursor at: 0, Length: 0"));
    EXPECT_EQ(rig.reports.size(), 1);

    // An insertion through the controller (the tool rows' way), then Delete's emptying.
    ASSERT_TRUE(rig.controller.replaceText({ 0, 0 }, QStringLiteral("**")));
    ASSERT_TRUE(rig.controller.replaceText({ 0, 5 }, QString()));
    rig.update();
    EXPECT_EQ(rig.reports, (QStringList { QStringLiteral("abc"), QStringLiteral("**abc"), QString() }));

    // A text the owner puts in (the notes loaded on first appearance) is reported once, at its update.
    rig.text = QStringLiteral("loaded");
    rig.update();
    rig.update();
    EXPECT_EQ(rig.pane->editor()->text(), QStringLiteral("loaded"));
    EXPECT_EQ(rig.reports.size(), 4);
    EXPECT_EQ(rig.reports.last(), QStringLiteral("loaded"));

    // Undo is an edit like any other.
    rig.textView()->undo();
    EXPECT_EQ(rig.reports.size(), 5);
    EXPECT_EQ(rig.reports.last(), QString());
    EXPECT_EQ(rig.text, QString());

    // A text with line ends the editor makes plain is reported once, as the editor holds it.
    rig.text = QStringLiteral("x\r\ny");
    rig.update();
    rig.update();
    EXPECT_EQ(rig.text, QStringLiteral("x\ny"));
    EXPECT_EQ(rig.reports.size(), 6);
    EXPECT_EQ(rig.reports.last(), QStringLiteral("x\ny"));
}
