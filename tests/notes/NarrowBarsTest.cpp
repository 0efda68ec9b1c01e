// The notes page in a side bar of every width a row of side bars gives it: each button of the header
// and footer rows keeps its width, lies over no other, can be brought into view, and a click on it
// runs its own command.
#include "Markdown/MarkdownUIView.h"

#include "Extensions/MarkdownUIButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/SidewaysScrollRow.h"
#include "Markdown/MarkdownFooterUIView.h"
#include "Markdown/MarkdownHeaderUIView.h"
#include "Platform/Style.h"
#include "notes/NotesTestSupport.h"
#include "support/ScopedDefaults.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Row {
    const char* name;
    QWidget* strip;
    QList<QAbstractButton*> buttons;
    QStringList titles;
};

QRect frameIn(const QWidget* root, const QWidget* widget)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

struct NarrowBars : ::testing::Test {
    void SetUp() override { MarkdownUIView::forgetUnsavedTextForTesting(); }
    void TearDown() override { MarkdownUIView::forgetUnsavedTextForTesting(); }

    ScopedDefaults scoped;
};

} // namespace

// The widths the notes get beside the main column of a 980-pixel popover with one to six side bars.
TEST_F(NarrowBars, EveryButtonStaysWholeApartAndRunsItsOwnCommandAtEverySideBarWidth)
{
    const QStringList headerTitles
        = { "Smaller", "Larger", "Bold", "Italics", "Strikethrough", "Preview Bottom", "Preview Right" };
    const QStringList footerTitles = { "Delete", "Header", "Table", "Block Quote", "Inline Code",
        "Code Block", "Divider", "Link", "Image", "Copy" };
    for (const int width : { 441, 241, 181, 144, 120 }) {
        SCOPED_TRACE(width);
        // As a side bar holds it: in a column of that width, whatever the page would like.
        QWidget bar;
        bar.setFixedSize(width, 600);
        auto* column = new QVBoxLayout(&bar);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new MarkdownUIView(
            nullptr, [] {}, [](const QString&) {}, QString(), &bar);
        column->addWidget(page);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        settle();
        EXPECT_EQ(page->width(), width) << "the notes page is wider than its side bar";

        Row rows[] = { { "header", page->header(), {}, headerTitles },
            { "footer", page->footer(), {}, footerTitles } };
        for (const QString& title : headerTitles) {
            rows[0].buttons << page->header()->button(title);
        }
        for (const QString& title : footerTitles) {
            QAbstractButton* button = page->footer()->button(title);
            if (title == QLatin1String("Header")) {
                button = page->footer()->headerPopOver();
            } else if (title == QLatin1String("Table")) {
                button = page->footer()->tablePopOver();
            }
            rows[1].buttons << button;
        }
        for (Row& row : rows) {
            SCOPED_TRACE(row.name);
            // The strip stays inside the side bar, whatever its buttons need.
            EXPECT_TRUE(bar.rect().contains(frameIn(&bar, row.strip)))
                << "the strip reaches past the side bar";
            for (qsizetype i = 0; i < row.buttons.size(); ++i) {
                ASSERT_NE(row.buttons[i], nullptr) << row.titles[i].toStdString();
                EXPECT_EQ(row.buttons[i]->width(), MarkdownUIButton::kFixedWidth)
                    << row.titles[i].toStdString();
                for (qsizetype j = i + 1; j < row.buttons.size(); ++j) {
                    EXPECT_FALSE(frameIn(&bar, row.buttons[i]).intersects(frameIn(&bar, row.buttons[j])))
                        << row.titles[i].toStdString() << " lies over " << row.titles[j].toStdString();
                }
            }
            for (qsizetype i = 0; i < row.buttons.size(); ++i) {
                QAbstractButton* button = row.buttons[i];
                const std::string title = row.titles[i].toStdString();
                // Brought into view as Tab or the scroll bar would where the strip scrolls: then wholly
                // in sight.
                for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget()) {
                    if (auto* area = qobject_cast<QScrollArea*>(up)) {
                        area->ensureWidgetVisible(button, 0, 0);
                        break;
                    }
                }
                settle();
                EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << title << " is cut";
                const QPoint centre = frameIn(&bar, button).center();
                QWidget* hit = bar.childAt(centre);
                ASSERT_NE(hit, nullptr) << "nothing to click at " << title;
                while (hit != nullptr && qobject_cast<QAbstractButton*>(hit) == nullptr) {
                    hit = hit->parentWidget();
                }
                ASSERT_EQ(hit, button) << "the pointer at " << title << " finds another button";
                EXPECT_EQ(hit->toolTip(), Platform::Style::plainToolTip(row.titles[i]));
                if (!button->isEnabled()) {
                    // Delete emptied the notes, and Copy has nothing to copy until they hold text.
                    typeAtEnd(*page, QStringLiteral("notes"));
                    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000)) << title;
                }
                QSignalSpy clicked(button, &QAbstractButton::clicked);
                QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&bar, centre));
                EXPECT_EQ(clicked.count(), 1) << "a click on " << title;
                if (auto* popOver = qobject_cast<MarkdownUIPopOver*>(button)) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return popOver->showPopOver(); }, 10000))
                        << title << " opened nothing";
                    popOver->setShowPopOver(false);
                }
            }
        }
    }
}

// Where the row scrolls, the wheel turned up or down moves it sideways, and a bar wide enough for all
// of its buttons shows no scroll bar and keeps the height it always had.
TEST_F(NarrowBars, TheWheelScrollsANarrowRowSidewaysAndAWideOneDoesNotScroll)
{
    auto page = std::make_unique<MarkdownUIView>(
        nullptr, [] {}, [](const QString&) {}, QString());
    page->resize(900, 600);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    settle();
    const int wideHeight = page->footer()->row()->height();
    EXPECT_FALSE(page->header()->row()->scrolls());
    EXPECT_FALSE(page->footer()->row()->scrolls());
    EXPECT_EQ(page->header()->height(), MarkdownHeaderUIView::kHeight + 2 * MarkdownHeaderUIView::kPadding);
    EXPECT_EQ(wideHeight, MarkdownFooterUIView::kRowHeight);

    page->resize(144, 600);
    settle();
    SidewaysScrollRow* row = page->footer()->row();
    ASSERT_TRUE(row->scrolls());
    EXPECT_GT(row->height(), wideHeight) << "the scroll bar lies over the buttons";
    QScrollBar* bar = row->horizontalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    const QPoint at = row->viewport()->rect().center();
    QWheelEvent down(QPointF(at), QPointF(row->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row->viewport(), &down);
    EXPECT_GT(bar->value(), 0) << "the wheel did not move the row";
}
