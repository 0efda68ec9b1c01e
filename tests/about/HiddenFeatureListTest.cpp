#include "About/EasterEggEnabledUIView.h"
#include "About/EasterEggFeatureLabelUIView.h"
#include "Helpers/UserDefaultsHelper.h"
#include "Platform/CredentialStore.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

class HiddenFeatureListTest : public ::testing::Test
{
protected:
    HiddenFeatureListTest() { Platform::CredentialStore::setSharedForTesting(&keyring); }
    ~HiddenFeatureListTest() override { Platform::CredentialStore::setSharedForTesting(nullptr); }

    static QStringList titles(const EasterEggEnabledUIView& list)
    {
        QStringList result;
        for (const EasterEggFeatureLabelUIView* row : list.rows()) {
            // A long title may be shown on two lines.
            result << row->titleLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        return result;
    }
    static QList<int> open(const EasterEggEnabledUIView& list)
    {
        QList<int> result;
        for (const EasterEggFeatureLabelUIView* row : list.rows()) {
            if (row->isEditing()) {
                result << row->id();
            }
        }
        return result;
    }
    // Every text any label or field of `widget` shows.
    static QStringList shownTexts(const QWidget& widget)
    {
        QStringList texts;
        for (const QLabel* label : widget.findChildren<QLabel*>()) {
            texts << label->text() << label->toolTip();
        }
        for (const QLineEdit* field : widget.findChildren<QLineEdit*>()) {
            texts << field->placeholderText() << field->displayText();
        }
        return texts;
    }

    ScopedDefaults settings;
    FakeCredentialStore keyring;
};

TEST_F(HiddenFeatureListTest, ShowsTheChatRowAloneOrAllSevenRows)
{
    EasterEggEnabledUIView list(true, false);
    EXPECT_EQ(list.heading()->text(), QStringLiteral("URL"));
    EXPECT_EQ(titles(list), QStringList { "AI" });
    EXPECT_EQ(list.rows()[0]->inputText(), getUrl(WebViewSwitchType::chatgpt).toString());

    list.setHemingwayEnabled(true);
    EXPECT_EQ(list.heading()->text(), QStringLiteral("Additional Views Enabled :-)"));
    EXPECT_EQ(titles(list),
        (QStringList { "AI", "Bard", "BitBucket", "GitLab", "Hemingway", "Jira", "Search Bar (ApiKey)" }));
    for (int i = 0; i < list.rows().size(); ++i) {
        EXPECT_EQ(list.rows()[i]->id(), i + 1);
    }
}

TEST_F(HiddenFeatureListTest, TitlesAndKeyTextsNeverOverlap)
{
    // "Search Bar (ApiKey)" beside "Ctrl+Shift+P" is wider than a read-only row.
    for (const bool editable : { false, true }) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        EasterEggEnabledUIView list(editable, true);
        list.show();
        QApplication::processEvents();
        for (const EasterEggFeatureLabelUIView* row : list.rows()) {
            SCOPED_TRACE(title(row->item()).toStdString());
            const QLabel* titleLabel = row->titleLabel();
            const QLabel* keyLabel = row->keyLabel();
            EXPECT_FALSE(titleLabel->geometry().intersects(keyLabel->geometry()));
            EXPECT_TRUE(row->rect().contains(titleLabel->geometry()));
            EXPECT_TRUE(row->rect().contains(keyLabel->geometry()));
            // The key text keeps its room, and every line of the title fits in the title's.
            EXPECT_GE(keyLabel->width(), keyLabel->fontMetrics().horizontalAdvance(keyLabel->text()));
            for (const QString& line : titleLabel->text().split(QLatin1Char('\n'))) {
                EXPECT_LE(titleLabel->fontMetrics().horizontalAdvance(line), titleLabel->width())
                    << line.toStdString();
            }
            EXPECT_EQ(
                QString(titleLabel->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), title(row->item()));
        }
    }
}

TEST_F(HiddenFeatureListTest, AtMostOneRowIsOpenAndOnlyInAnEditableList)
{
    struct Step {
        const char* action; // "tap N" or "save"
        int tapOrSave;
        QList<int> openAfter;
        int currentPageAfter;
    };
    const std::vector<Step> steps = {
        { "tap 2 opens it", 2, { 2 }, 2 },
        { "tap 2 again closes it", 2, {}, 0 },
        { "tap 3 opens it", 3, { 3 }, 3 },
        { "tap 5 moves the choice", 5, { 5 }, 5 },
        { "save closes every row", -1, {}, 0 },
        { "tap 1 opens it", 1, { 1 }, 1 },
    };
    EasterEggEnabledUIView editable(true, true);
    EasterEggEnabledUIView readOnly(false, true);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        for (EasterEggEnabledUIView* list : { &editable, &readOnly }) {
            if (s.tapOrSave < 0) {
                EasterEggFeatureLabelUIView* row = list->rows()[list->currentPage() - 1];
                row->field()->setText(QStringLiteral("https://saved.example.org"));
                emit row->field()->textEdited(row->field()->text());
                row->save();
            } else {
                list->tap(s.tapOrSave);
            }
            EXPECT_EQ(list->currentPage(), s.currentPageAfter);
        }
        EXPECT_EQ(open(editable), s.openAfter);
        EXPECT_TRUE(open(readOnly).isEmpty());
    }
    EXPECT_EQ(editable.rows()[0]->width(), EasterEggFeatureLabelUIView::editableWidth);
    EXPECT_EQ(readOnly.rows()[0]->width(), EasterEggFeatureLabelUIView::readOnlyWidth);
}

TEST_F(HiddenFeatureListTest, SaveAndResetFollowTheStoredValue)
{
    settings.defaults().set("gitUrl", QStringLiteral("https://git.example.org"));
    EasterEggFeatureLabelUIView row(4, EasterEggItem::gitLab, true, url(EasterEggItem::gitLab), true, 4, {});
    struct Case {
        QString text;
        bool saveEnabled;
        bool resetEnabled;
    };
    for (const Case& c : std::vector<Case> { { "https://git.example.org", true, false },
             { "https://new.example.org", true, true }, { "", false, true } }) {
        SCOPED_TRACE(c.text.toStdString());
        row.field()->setText(c.text);
        emit row.field()->textEdited(c.text);
        EXPECT_EQ(row.saveButton()->isEnabled(), c.saveEnabled);
        EXPECT_EQ(row.resetButton()->isEnabled(), c.resetEnabled);
    }
    row.reset();
    EXPECT_EQ(row.inputText(), QStringLiteral("https://git.example.org"));

    row.field()->setText(QStringLiteral("https://new.example.org"));
    emit row.field()->textEdited(row.field()->text());
    row.save();
    EXPECT_EQ(settings.defaults().string("gitUrl"), QStringLiteral("https://new.example.org"));
    EXPECT_FALSE(row.isEditing());
    EXPECT_FALSE(row.resetButton()->isEnabled());
}

TEST_F(HiddenFeatureListTest, TheApiKeyIsNeverShownAndReadOnce)
{
    keyring.write(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-very-secret"));
    EasterEggEnabledUIView list(true, true);
    list.show();
    EasterEggFeatureLabelUIView* row = list.rows().last();
    ASSERT_EQ(row->item(), EasterEggItem::search);
    EXPECT_EQ(row->shownValue(), EasterEggFeatureLabelUIView::masked(QStringLiteral("sk-very-secret")));
    EXPECT_EQ(row->field()->echoMode(), QLineEdit::Password);
    const int reads = keyring.readCount();
    list.tap(7);
    for (int i = 0; i < 5; ++i) {
        list.repaint();
        QApplication::processEvents();
    }
    EXPECT_EQ(keyring.readCount(), reads);
    for (const QString& text : shownTexts(list)) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
    }
}

TEST_F(HiddenFeatureListTest, WithoutAStoredKeyTheKeyRowIsEmptyNeverASiteAddress)
{
    EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, url(EasterEggItem::search), true, 7, {});
    EXPECT_TRUE(row.inputText().isEmpty());
    EXPECT_TRUE(row.field()->placeholderText().isEmpty());
    // "↺" has nothing to put back, and "✓" on the untouched field stores no address as the key.
    row.reset();
    EXPECT_TRUE(row.inputText().isEmpty());
    EXPECT_EQ(keyring.writeCount(), 0);
}

TEST_F(HiddenFeatureListTest, AKeyThatCannotBeStoredSaysSoAndKeepsTheRowOpen)
{
    keyring.setServiceAvailable(false);
    EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, QString(), true, 7, {});
    row.field()->setText(QStringLiteral("sk-new"));
    emit row.field()->textEdited(row.field()->text());
    row.save();
    EXPECT_TRUE(row.isEditing());
    EXPECT_FALSE(row.errorLabel()->isHidden());
    EXPECT_FALSE(row.errorLabel()->text().contains(QStringLiteral("sk-new")));
}

TEST_F(HiddenFeatureListTest, HoveringARowLeavesTheKeyboardFocusAlone)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* list = new EasterEggEnabledUIView(true, true, 0, QString(), &window);
    list->move(0, 40);
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(list->rows()[0], &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->rows()[0], &leave);
    EXPECT_TRUE(field->hasFocus());
}

} // namespace
