#include "Extensions/FindTextButton.h"
#include "FindBar/FindPrevNextUIView.h"
#include "FindBar/FindTextBarUIView.h"
#include "FindBar/FindTextFieldUIView.h"
#include "Platform/Style.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

struct Calls {
    QStringList changes;
    int commits = 0;
    int previous = 0;
    int next = 0;
    int done = 0;
};

std::unique_ptr<FindTextBarUIView> makeBar(
    Calls& calls, bool prevNextDisabled = true, bool notFoundHidden = true, QWidget* pageButtons = nullptr)
{
    FindTextBarUIView::Callbacks callbacks;
    callbacks.onChange = [&calls](const QString& text) { calls.changes << text; };
    callbacks.onCommit = [&calls] { ++calls.commits; };
    callbacks.previousClicked = [&calls] { ++calls.previous; };
    callbacks.nextClicked = [&calls] { ++calls.next; };
    callbacks.onDone = [&calls] { ++calls.done; };
    auto bar = std::make_unique<FindTextBarUIView>(
        prevNextDisabled, notFoundHidden, QString(), std::move(callbacks), pageButtons);
    bar->resize(600, 40);
    bar->show();
    QCoreApplication::processEvents();
    return bar;
}

TEST(FindTextBar, EachEditReportsTheWholeTextAndReturnCommits)
{
    Calls calls;
    auto bar = makeBar(calls);
    QLineEdit* field = bar->textField()->textField();
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(calls.changes, (QStringList { "a", "ab", "abc" }));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(calls.commits, 1);
    EXPECT_EQ(calls.changes.size(), 3); // Return alone changes nothing
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    EXPECT_EQ(calls.changes.last(), QString());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(calls.commits, 2); // an empty field still commits

    // An owner's write of the same value reports nothing; a new value once.
    const qsizetype before = calls.changes.size();
    bar->textField()->setText(QString());
    EXPECT_EQ(calls.changes.size(), before);
    bar->textField()->setText(QStringLiteral("xyz"));
    EXPECT_EQ(calls.changes.size(), before + 1);
}

TEST(FindTextBar, PreviousAndNextFollowTheOwnersFlag)
{
    Calls calls;
    auto bar = makeBar(calls, true);
    FindPrevNextUIView* pair = bar->prevNext();
    EXPECT_EQ(pair->previousButton()->text(), QStringLiteral(" \u27E8 "));
    EXPECT_EQ(pair->nextButton()->text(), QStringLiteral(" \u27E9 "));

    struct Case {
        bool disabled;
        int expectedCalls;
        int border;
        qreal alpha;
    };
    for (const Case& c : { Case { true, 0, 2, 0.3 }, Case { false, 1, 1, 1.0 }, Case { true, 0, 2, 0.3 } }) {
        SCOPED_TRACE(c.disabled);
        bar->setPrevNextButtonDisabled(c.disabled);
        calls.previous = calls.next = 0;
        QTest::mouseClick(pair->previousButton(), Qt::LeftButton);
        QTest::mouseClick(pair->nextButton(), Qt::LeftButton);
        EXPECT_EQ(calls.previous, c.expectedCalls);
        EXPECT_EQ(calls.next, c.expectedCalls);
        EXPECT_EQ(pair->borderWidth(), c.border);
        const QColor secondary
            = Platform::Style::color(Platform::Style::SemanticColor::secondaryLabel, bar->palette());
        EXPECT_NEAR(pair->foreground().alphaF(), secondary.alphaF() * c.alpha, 0.01);
        EXPECT_EQ(pair->foreground().rgb(), secondary.rgb());
        EXPECT_EQ(pair->previousButton()->foreground(), pair->foreground());
    }
    EXPECT_EQ(pair->previousButton()->size(), QSize(26, 21));
}

TEST(FindTextBar, DisabledArrowsAreDrawnAsStrongAsTheSeparatorBesideThem)
{
    // The bar fades the pair's colour when previous and next are disabled; the arrows must not fade
    // it a second time.
    for (const bool disabled : { true, false }) {
        SCOPED_TRACE(disabled);
        const QColor foreground = Platform::Style::withAlpha(Qt::black, disabled ? 0.3 : 1.0);
        FindPrevNextUIView pair({}, {}, foreground, disabled);
        pair.adjustSize();
        QImage image(pair.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        pair.render(&image);

        const QRect arrow = pair.previousButton()->geometry();
        const int separatorX = arrow.right() + 1;
        const int separator = qGray(image.pixel(separatorX, pair.height() / 2));
        int darkestArrow = 255;
        for (int y = arrow.top() + 3; y < arrow.bottom() - 3; ++y) {
            for (int x = arrow.left() + 3; x < arrow.right() - 2; ++x) {
                darkestArrow = std::min(darkestArrow, qGray(image.pixel(x, y)));
            }
        }
        EXPECT_LT(separator, 250);
        EXPECT_LE(darkestArrow, separator + 30) << "arrow " << darkestArrow << ", separator " << separator;
    }
}

TEST(FindTextBar, NotFoundLabelOnlyChangesColourAndDoneAlwaysWorks)
{
    Calls calls;
    auto bar = makeBar(calls, true, true);
    QLabel* label = bar->notFoundLabel();
    EXPECT_EQ(label->text(), QStringLiteral("Not\nfound"));
    const QRect labelBefore = label->geometry();
    const QRect fieldBefore = bar->textField()->geometry();
    EXPECT_EQ(label->palette().color(QPalette::WindowText).alpha(), 0);

    bar->setNotFoundTextHidden(false);
    QCoreApplication::processEvents();
    EXPECT_GT(label->palette().color(QPalette::WindowText).alpha(), 0);
    EXPECT_EQ(label->geometry(), labelBefore);
    EXPECT_EQ(bar->textField()->geometry(), fieldBefore);

    for (bool disabled : { true, false }) {
        bar->setPrevNextButtonDisabled(disabled);
        QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
    }
    EXPECT_EQ(calls.done, 2);
    EXPECT_EQ(bar->doneButton()->size(), QSize(52, 21));
}

TEST(FindTextBar, FieldIsCappedAndTakesFocusWhenShown)
{
    Calls calls;
    auto bar = makeBar(calls);
    bar->resize(1200, 40);
    QCoreApplication::processEvents();
    EXPECT_LE(bar->textField()->width(), FindTextFieldUIView::kMaximumWidth);
    EXPECT_EQ(bar->textField()->textField()->placeholderText(), QStringLiteral("Search"));
    bar->activateWindow();
    QApplication::setActiveWindow(bar.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->textField()->textField()->hasFocus(); }, 2000));
}

TEST(FindTextBar, FocusIsAskedForOnceSoTheUserCanMoveItAway)
{
    QWidget window;
    auto* elsewhere = new QLineEdit(&window);
    FindTextBarUIView::Callbacks callbacks;
    auto* bar = new FindTextBarUIView(true, true, QString(), callbacks, nullptr, &window);
    bar->move(0, 40);
    window.resize(600, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->textField()->textField()->hasFocus(); }, 2000));

    elsewhere->setFocus();
    // The layout around the open bar is rebuilt: it leaves and comes back on screen.
    bar->hide();
    bar->show();
    QTest::qWait(50);
    EXPECT_TRUE(elsewhere->hasFocus());

    // A bar opened anew asks again.
    delete bar;
    auto* reopened = new FindTextBarUIView(true, true, QString(), callbacks, nullptr, &window);
    reopened->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->textField()->textField()->hasFocus(); }, 2000));
}

TEST(FindTextBar, PageButtonsSitAtTheLeadingEndOrNothingDoes)
{
    Calls calls;
    auto* buttons = new QPushButton(QStringLiteral("page"));
    auto with = makeBar(calls, true, true, buttons);
    EXPECT_TRUE(with->isAncestorOf(buttons));
    EXPECT_LT(buttons->mapTo(with.get(), QPoint(0, 0)).x(), with->notFoundLabel()->x());
    auto without = makeBar(calls);
    EXPECT_EQ(without->pageButtons(), nullptr);
}

} // namespace
