// The drop-downs of the Advanced page as the program makes them: each is wide enough for its longest
// value, and a closed one shows the chosen value alone (the check mark belongs to the open list).
#include "AdvancedPickers.h"
#include "SmallScreens.h"
#include "support/ScopedDefaults.h"

#include "Advanced/AdvancedFullScreenUIView.h"
#include "Extensions/CheckboxUIView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace
{

QString longestValue(const QComboBox* box)
{
    QString longest;
    for (int index = 0; index < box->count(); ++index) {
        const QString text = box->itemText(index);
        if (box->fontMetrics().horizontalAdvance(text) > box->fontMetrics().horizontalAdvance(longest)) {
            longest = text;
        }
    }
    return longest;
}

// Room for the value inside the closed picker.
int fieldWidth(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = true;
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .width();
}

TEST(PickerWidth, EveryPickerShowsItsLongestValueWithoutTheMark)
{
    for (const AdvancedPickers::Section& section : AdvancedPickers::sections) {
        ScopedDefaults settings;
        std::unique_ptr<QWidget> page(section.make());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        const QList<AppearancePicker*> pickers = page->findChildren<AppearancePicker*>();
        ASSERT_FALSE(pickers.isEmpty()) << section.name;
        for (AppearancePicker* picker : pickers) {
            QComboBox* box = picker->picker();
            const QString longest = longestValue(box);
            SCOPED_TRACE(std::string(section.name) + " " + picker->titleLabel()->text().toStdString() + ", "
                + longest.toStdString());
            picker->choose(longest.toLongLong());
            ASSERT_EQ(box->currentText(), longest);
            EXPECT_GE(fieldWidth(box), box->fontMetrics().horizontalAdvance(longest))
                << "the closed picker cuts its longest value";

            // The same value in a drop-down without any mark looks the same as the closed picker.
            QComboBox plain(picker);
            plain.setFont(box->font());
            plain.setPalette(box->palette());
            for (int index = 0; index < box->count(); ++index) {
                plain.addItem(box->itemText(index));
            }
            plain.setCurrentIndex(box->currentIndex());
            plain.setFixedSize(box->size());
            plain.move(box->pos());
            plain.show();
            EXPECT_FALSE(box->itemIcon(box->currentIndex()).isNull()) << "the open list marks the choice";
            const QImage shown = box->grab().toImage();
            EXPECT_EQ(shown, plain.grab().toImage()) << "the closed picker shows a mark";
        }
    }
}

// A value none of the entries holds (the one in use while nothing is stored, or a stored one the steps
// miss) reads in the closed picker exactly as a chosen value would, not blank or greyed. One too long
// for the picker (a hand-edited value) does not widen it: it is cut with "…" and said whole in the
// picker's tooltip.
TEST(PickerWidth, AValueNoEntryHoldsReadsLikeAChosenOne)
{
    struct Case {
        const char* name;
        const char* key;
        QVariant stored; // none: nothing stored
        AdvancedPickers::Maker make;
        QString value;
        bool cut;
        QString storedNote; // the stored number the tooltip names beside the value in use; empty: none
    };
    using AdvancedPickers::history;
    using AdvancedPickers::interval;
    using AdvancedPickers::sideBar;
    const QString longestTimer = QString::number(std::numeric_limits<int>::max() / 1000);
    const Case cases[] = {
        { "min width, nothing stored", "sideBarMinWidth", {}, sideBar(0), "45", false, {} },
        { "FS width 50", "sideBarMaxWidthPercent", qint64(50), sideBar(1), "50", false, {} },
        // Hand-edited values far longer than any entry: a side bar takes the whole window at most, the
        // notes save as rarely as a timer can wait, the history keeps as many as a whole number counts.
        { "FS width 2^63-1", "sideBarMaxWidthPercent", std::numeric_limits<qint64>::max(), sideBar(1), "100",
            false, QString::number(std::numeric_limits<qint64>::max()) },
        { "min height 1e308", "sideBarMinHeight", 1e308, sideBar(2), "100", false, "1e+308" },
        { "history -2^63", "searchBarHistoryCount", std::numeric_limits<qint64>::min(), history,
            QString::number(std::numeric_limits<qint64>::min()), true, {} },
        { "auto-save 2^63-1", "markdownAutoSaveInterval", std::numeric_limits<qint64>::max(), interval,
            longestTimer, true, QString::number(std::numeric_limits<qint64>::max()) },
        { "history 40", "searchBarHistoryCount", qint64(40), history, "40", false, {} },
        { "auto-save 600 s", "markdownAutoSaveInterval", qint64(600), interval, "600", false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDefaults settings;
        // The width of the picker while nothing is stored.
        std::unique_ptr<QWidget> plainPage;
        const int plainWidth = c.make(plainPage)->width();
        if (c.stored.isValid()) {
            settings.defaults().set(QString::fromLatin1(c.key), c.stored);
        }
        std::unique_ptr<QWidget> page;
        AppearancePicker* picker = c.make(page);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QComboBox* box = picker->picker();
        ASSERT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(picker->width(), plainWidth) << "the value widened the picker";
        const QString drawn = box->fontMetrics().elidedText(c.value, Qt::ElideRight, fieldWidth(box));
        if (c.cut) {
            EXPECT_NE(drawn, c.value);
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
            EXPECT_TRUE(box->toolTip().contains(c.value)) << "the tooltip does not say the whole value";
        } else {
            EXPECT_EQ(drawn, c.value) << "a short value is cut";
        }
        if (!c.storedNote.isEmpty()) {
            EXPECT_TRUE(box->toolTip().contains(QStringLiteral("Stored value: ") + c.storedNote))
                << box->toolTip().toStdString();
        }
        if (c.cut || !c.storedNote.isEmpty()) {
            // The row's own tooltip stays with it.
            EXPECT_TRUE(box->toolTip().contains(picker->toolTip())) << box->toolTip().toStdString();
        } else {
            EXPECT_TRUE(box->toolTip().isEmpty()) << "a value that reads whole needs no tooltip of its own";
        }

        QComboBox plain(picker);
        plain.setFont(box->font());
        plain.setPalette(box->palette());
        plain.addItem(drawn);
        plain.setFixedSize(box->size());
        plain.move(box->pos());
        plain.show();
        EXPECT_EQ(box->grab().toImage(), plain.grab().toImage());
    }
}

// The open list draws the marked entry as a menu item, the check mark and its icon before the value:
// the value reads whole, as it does in a list with all the room it could want.
TEST(PickerWidth, TheMarkedEntryOfAnOpenListReadsWhole)
{
    for (const AdvancedPickers::Section& section : AdvancedPickers::sections) {
        ScopedDefaults settings;
        std::unique_ptr<QWidget> page(section.make());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        for (AppearancePicker* picker : page->findChildren<AppearancePicker*>()) {
            QComboBox* box = picker->picker();
            // The widest value, marked.
            const QString longest = longestValue(box);
            picker->choose(longest.toLongLong());
            SCOPED_TRACE(std::string(section.name) + " " + picker->titleLabel()->text().toStdString() + ", "
                + longest.toStdString());
            ASSERT_FALSE(box->itemIcon(box->currentIndex()).isNull());

            box->showPopup();
            QAbstractItemView* list = box->view();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
            const QModelIndex marked = list->model()->index(box->currentIndex(), 0);
            const QRect row = list->visualRect(marked).intersected(list->viewport()->rect());
            ASSERT_FALSE(row.isEmpty());
            const QImage shown = list->viewport()->grab(row).toImage();

            // The same row with three times the room; its right edge may be drawn differently.
            list->resize(list->width() + 2 * row.width(), list->height());
            const QRect wideRow = list->visualRect(marked).intersected(list->viewport()->rect());
            ASSERT_GT(wideRow.width(), row.width());
            const QRect compared(0, 0, row.width() - 8, row.height());
            const QImage roomy = list->viewport()->grab(wideRow).toImage().copy(compared);
            EXPECT_EQ(shown.copy(compared), roomy) << "the marked value is cut";
            box->hidePopup();
        }
    }
}

// Hand-edited values far longer than any entry in every picker of the Advanced page: each picker keeps
// the width of its row, so every control and every heading of the page stays inside it and reads whole
// (none pushed past the page's edge, none cut), on a screen where the page scrolls and on one where it
// does not.
TEST(PickerWidth, TheAdvancedPageKeepsEveryControlInsideItWhateverThePickersHold)
{
    struct Case {
        const char* name;
        QVariant stored;
        // What the history picker shows: the side-bar and interval pickers show the value in use, and
        // the tooltip says the stored one.
        QString value;
        QString sideBars;
        QString interval;
    };
    const QString largest = QString::number(std::numeric_limits<qint64>::max());
    const QString longestTimer = QString::number(std::numeric_limits<int>::max() / 1000);
    const Case cases[] = {
        { "2^63-1", std::numeric_limits<qint64>::max(), largest, "100", longestTimer },
        { "1e308", 1e308, largest, "100", longestTimer },
        { "-2^63", std::numeric_limits<qint64>::min(), QString::number(std::numeric_limits<qint64>::min()),
            "0", "1" },
    };
    const char* const keys[] = { "sideBarMinWidth", "sideBarMaxWidthPercent", "sideBarMinHeight",
        "sideBarMaxHeightPercent", "searchBarHistoryCount", "markdownAutoSaveInterval" };
    for (const SmallScreens::Screen& screen : SmallScreens::screens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ", every picker holding " + c.name);
            ScopedDefaults settings;
            settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
            for (const char* key : keys) {
                settings.defaults().set(QString::fromLatin1(key), c.stored);
            }
            SmallScreens::Panel panel(screen.room());
            ASSERT_TRUE(panel.ready());
            AdvancedUIView* page = panel.openAdvanced();
            ASSERT_NE(page, nullptr);
            QWidget* viewport = page->sectionArea()->viewport();

            const QList<AppearancePicker*> pickers = page->findChildren<AppearancePicker*>();
            ASSERT_EQ(pickers.size(), 6);
            for (AppearancePicker* picker : pickers) {
                QComboBox* box = picker->picker();
                const QString key = rawValue(picker->setting());
                const QString value = key == QLatin1String("searchBarHistoryCount") ? c.value
                    : key == QLatin1String("markdownAutoSaveInterval")              ? c.interval
                                                                                    : c.sideBars;
                ASSERT_EQ(box->placeholderText(), value) << key.toStdString();
                if (value == c.value) {
                    EXPECT_GT(box->fontMetrics().horizontalAdvance(c.value), fieldWidth(box))
                        << "the picker grew to hold the whole value";
                    EXPECT_TRUE(box->toolTip().contains(c.value))
                        << "the tooltip does not say the whole value";
                }
            }
            // Controls and headings: inside the page, and inside the part of it that scrolls when
            // they lie there (no further right than the scroll bar).
            QList<QWidget*> shown;
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr
                    || qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QLabel*>(widget) != nullptr
                    || qobject_cast<QPlainTextEdit*>(widget) != nullptr;
                if (control && widget->isVisibleTo(page)) {
                    shown << widget;
                }
            }
            ASSERT_GT(shown.size(), 20);
            for (QWidget* widget : shown) {
                const std::string name = std::string(widget->metaObject()->className()) + " "
                    + widget->accessibleName().toStdString() + " "
                    + (qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text().toStdString()
                                                     : "");
                const QWidget* within = viewport->isAncestorOf(widget) ? viewport : page;
                const QRect place(widget->mapTo(within, QPoint(0, 0)), widget->size());
                EXPECT_GE(place.left(), 0) << name << " lies past the left edge";
                EXPECT_LE(place.right(), within->width() - 1) << name << " lies past the right edge";
                if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << name << " is cut";
                }
                if (auto* box = qobject_cast<CheckboxUIView*>(widget)) {
                    EXPECT_GE(box->width(), box->sizeHint().width()) << name << " is cut";
                }
            }
        }
    }
}

} // namespace
