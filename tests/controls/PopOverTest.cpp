/*
 * Checks two pop-over controls, a small face and a labelled row, together with the placement of
 * their bubble. Each fixture puts its control into a shown host window and copies every
 * showPopOverChanged signal into a Caller, so a test can compare the caller's Boolean with the
 * visible bubble. make() has to run before a test touches the fixture's control. User input
 * reaches the caller through the signal, whereas setShowPopOver changes the bubble without one.
 */
#include "ControlTestSupport.h"

#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverBubble.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// The caller's side of a pop-over: the Boolean it owns, kept in step with the control's writes.
struct Caller {
    bool showPopOver = false;
    std::vector<bool> seenByAction; // the Boolean as the action saw it, one entry per call
};

// The layout makes the label a child of the box, so deleting the box frees all of it. The box
// itself has no parent until someone takes it.
QWidget* content(const QString& text)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(new QLabel(text));
    return box;
}

struct FaceFixture : ::testing::Test {
    QWidget host;
    Caller caller;
    MarkdownUIPopOver* face = nullptr;

    // Builds the control, connects the caller, then shows the window. The connection comes before
    // any input, so no write is missed. The layout makes the face a child of host, which deletes
    // it, hence the raw pointer.
    void make(bool withAction)
    {
        auto* layout = new QVBoxLayout(&host);
        // Stays empty when no action is asked for, and the control has to accept that.
        MarkdownUIPopOver::Action action;
        if (withAction) {
            action = [this] { caller.seenByAction.push_back(caller.showPopOver); };
        }
        face = new MarkdownUIPopOver(QStringLiteral("ellipsis"), QStringLiteral("Page Settings"),
            content(QStringLiteral("entries")), std::nullopt, action, caller.showPopOver);
        QObject::connect(
            face, &MarkdownUIPopOver::showPopOverChanged, [this](bool show) { caller.showPopOver = show; });
        layout->addWidget(face);
        host.resize(120, 44);
        host.show();
        // The tests map positions to the screen and ask for visibility, so the window has to be up
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A null bubble counts as closed, so this can be asked at any time after make().
    bool open() const { return face->popOverBubble() && face->popOverBubble()->isVisible(); }
};

// The action records the caller's Boolean, which changes only through the signal. If the toggle
// came first, the record would read true, false and not false, true.
TEST_F(FaceFixture, ClickRunsTheActionFirstThenToggles)
{
    make(true);
    QTest::mouseClick(face, Qt::LeftButton);
    EXPECT_TRUE(caller.showPopOver);
    EXPECT_TRUE(open());
    QTest::mouseClick(face, Qt::LeftButton);
    EXPECT_FALSE(caller.showPopOver);
    EXPECT_FALSE(open());
    // Called on the opening and the closing click, each time before the flip.
    EXPECT_EQ(caller.seenByAction, (std::vector<bool> { false, true }));
}

TEST_F(FaceFixture, WithoutActionAClickOnlyToggles)
{
    make(false);
    QTest::mouseClick(face, Qt::LeftButton);
    EXPECT_TRUE(caller.showPopOver);
    EXPECT_TRUE(open());
    EXPECT_TRUE(face->popOverBubble()->content()->isVisible());
}

TEST_F(FaceFixture, CallerOpensAndClosesWithoutAClick)
{
    make(true);
    // Set up before the calls so it would catch any signal they cause. The caller already knows
    // the value it sets, so it gets no echo, and the action is left to real clicks.
    QSignalSpy writes(face, &MarkdownUIPopOver::showPopOverChanged);
    face->setShowPopOver(true);
    EXPECT_TRUE(open());
    face->setShowPopOver(false);
    EXPECT_FALSE(open());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(caller.seenByAction.empty());
}

TEST_F(FaceFixture, ClickOutsideClosesAndWritesFalse)
{
    make(true);
    QTest::mouseClick(face, Qt::LeftButton);
    ASSERT_TRUE(open());
    // The press is sent to the bubble with a position outside its own area, up and to the left,
    // which is how an open popup window learns of presses elsewhere.
    QTest::mousePress(face->popOverBubble(), Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_FALSE(open());
    EXPECT_FALSE(caller.showPopOver);
    // Only the opening click ran the action; closing from outside does not count as a click on the
    // face.
    EXPECT_EQ(caller.seenByAction.size(), 1u);
}

TEST_F(FaceFixture, EscClosesClicksOnTheContentDoNot)
{
    make(false);
    QTest::mouseClick(face, Qt::LeftButton);
    ASSERT_TRUE(open());
    QWidget* entries = face->popOverBubble()->content();
    // A click in the middle of the content belongs to the entries and must leave the pop-over
    // open. Escape afterwards closes it and writes false to the caller.
    QTest::mouseClick(entries, Qt::LeftButton, {}, entries->rect().center());
    EXPECT_TRUE(open());
    EXPECT_TRUE(caller.showPopOver);
    QTest::keyClick(face->popOverBubble(), Qt::Key_Escape);
    EXPECT_FALSE(open());
    EXPECT_FALSE(caller.showPopOver);
}

TEST_F(FaceFixture, PressOnTheFaceWhileOpenIsTheFacesClick)
{
    make(true);
    QTest::mouseClick(face, Qt::LeftButton);
    ASSERT_TRUE(open());
    PopOverBubble* window = face->popOverBubble();
    // Both halves of the face: the lower one lies beside the bubble's arrow.
    const QPoint onFace = window->mapFromGlobal(face->mapToGlobal(QPoint(4, face->height() - 4)));
    // Makes sure the press really falls inside the bubble's window; otherwise the test would only
    // repeat the press outside.
    ASSERT_TRUE(window->rect().contains(onFace));
    // The bubble gets this press but has to treat it as a click on the face: the action runs a
    // second time and the pop-over closes, without opening again.
    QTest::mousePress(window, Qt::LeftButton, {}, onFace);
    EXPECT_FALSE(open());
    EXPECT_FALSE(caller.showPopOver);
    EXPECT_EQ(caller.seenByAction, (std::vector<bool> { false, true }));
}

TEST_F(FaceFixture, HangsBelowTheFaceCentreAndKeepsItsFixedWidth)
{
    make(false);
    // The host is 120 wide, so the width of 42 shows that the layout does not stretch the face.
    EXPECT_EQ(face->width(), 42);
    EXPECT_EQ(face->toolTip(), QStringLiteral("Page Settings"));
    face->setShowPopOver(true);
    const QPoint anchor = face->mapToGlobal(face->rect().center());
    const QRect bubble = face->popOverBubble()->geometry();
    EXPECT_EQ(bubble.top(), anchor.y());
    // One pixel of slack, since the centre of an even width falls between two pixels and is
    // rounded.
    EXPECT_LE(std::abs(bubble.center().x() - anchor.x()), 1);
}

TEST(PopOverPlacement, HangsBelowItsPointAndStaysOnScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(336, 220);
    struct Case {
        const char* name;
        QPoint attach;
        QRect available;
        QPoint topLeft;
    };
    // The bubble is centred on the point, then pushed back into the available area. Half of 336 is
    // 168, so 960 gives 792. At 40 the result would be -128 and becomes 0; at 1900 it would be
    // 1732 and becomes 1920 - 336 = 1584. A top of 1000 becomes 1080 - 220 = 860. The last two
    // cases have an area that does not start at 0, so the limits must come from its edges.
    const Case cases[] = {
        { "centred below", QPoint(960, 100), screen, QPoint(792, 100) },
        { "near the left edge", QPoint(40, 100), screen, QPoint(0, 100) },
        { "near the right edge", QPoint(1900, 100), screen, QPoint(1584, 100) },
        { "near the bottom", QPoint(960, 1000), screen, QPoint(792, 860) },
        { "second screen's left edge", QPoint(1930, 50), QRect(1920, 0, 1280, 1024), QPoint(1920, 50) },
        { "panel at the top", QPoint(960, 10), QRect(0, 28, 1920, 1052), QPoint(792, 28) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopOverBubble::placement(size, c.attach, c.available), c.topLeft) << c.name;
    }
}

TEST_F(FaceFixture, HoverHighlightComesAndGoes)
{
    make(false);
    const QImage idle = painted(*face);
    pointerEnters(*face);
    EXPECT_TRUE(face->isHovering());
    // Column 21 is the middle of the 42 wide face, close to its top edge, and has to change when
    // the pointer comes in.
    EXPECT_TRUE(differs(painted(*face).pixel(21, 2), idle.pixel(21, 2)));
    pointerLeaves(*face);
    EXPECT_FALSE(face->isHovering());
}

// Like the face fixture, but the row always has an action, and this one only counts its calls.
struct RowFixture : ::testing::Test {
    QWidget host;
    Caller caller;
    MarkdownLabeledUIPopOver* row = nullptr;
    int actions = 0;

    void make(const QString& image, const QString& subTitle)
    {
        auto* layout = new QVBoxLayout(&host);
        row = new MarkdownLabeledUIPopOver(
            image, QStringLiteral("ChatGPT"), subTitle, QString(), false,
            content(QStringLiteral("group entries")), [this] { ++actions; }, caller.showPopOver);
        QObject::connect(row, &MarkdownLabeledUIPopOver::showPopOverChanged,
            [this](bool show) { caller.showPopOver = show; });
        layout->addWidget(row);
        // Takes up the spare height, so the row keeps its own height at the top of the host.
        layout->addStretch();
        host.resize(240, 120);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    bool open() const { return row->popOverBubble()->isVisible(); }
};

TEST_F(RowFixture, ClickOpensAndASecondClickKeepsItOpen)
{
    make(QStringLiteral("1.square"), QStringLiteral("Bard | Jira"));
    // Three pixels from the right edge, to show that the whole row takes the click and not just
    // its labels.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 3, row->height() / 2));
    EXPECT_TRUE(caller.showPopOver);
    EXPECT_TRUE(open());
    EXPECT_EQ(actions, 1);

    // Created after the first click, so the count covers the second one alone. That click runs the
    // action again but finds the pop-over open and writes nothing, unlike the face, which would
    // toggle.
    QSignalSpy writes(row, &MarkdownLabeledUIPopOver::showPopOverChanged);
    row->runClickSequence();
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(open());

    // Only a click elsewhere or the caller closes it.
    QTest::mousePress(row->popOverBubble(), Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_FALSE(caller.showPopOver);
    EXPECT_FALSE(open());
}

TEST_F(RowFixture, EmptyImageAndSubtitleLeaveTheirPartsOut)
{
    struct Case {
        QString image;
        QString subTitle;
        bool icon;
        bool second;
    };
    const Case cases[] = {
        { QStringLiteral("2.square"), QStringLiteral("Bard | Jira"), true, true },
        { QString(), QStringLiteral("Bard | Jira"), false, true },
        { QStringLiteral("3.square"), QString(), true, false },
    };
    for (const Case& c : cases) {
        // An empty text means that the label is not created at all, so iconLabel() and
        // subTitleLabel() can return null. The title is plain text, so markup in it is shown as
        // typed.
        MarkdownLabeledUIPopOver face(c.image, QStringLiteral("---"), c.subTitle, QString(), nullptr, {});
        EXPECT_EQ(face.iconLabel() != nullptr, c.icon);
        EXPECT_EQ(face.subTitleLabel() != nullptr, c.second);
        EXPECT_EQ(face.titleLabel()->textFormat(), Qt::PlainText);
    }
}

TEST_F(RowFixture, LongTitleStaysOnOneLineAtFullWidth)
{
    make(QString(), QString());
    // Eighty wide letters need far more than the 100 pixels given below, so a title that wraps or
    // gets shortened would be noticed.
    const QString longTitle(80, QLatin1Char('W'));
    MarkdownLabeledUIPopOver face(QString(), longTitle, QString(), QString(), nullptr, {});
    face.resize(100, 40);
    face.show();
    EXPECT_EQ(face.titleLabel()->text(), longTitle);
    EXPECT_FALSE(face.titleLabel()->wordWrap());
    EXPECT_GE(face.minimumSizeHint().width(), face.titleLabel()->fontMetrics().horizontalAdvance(longTitle));
}

} // namespace
