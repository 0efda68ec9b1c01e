/*
 * Drives the list of site addresses and the API key row through its widgets, as a whole list and
 * as single rows built on their own. Typing is imitated by setting a field's text and then
 * emitting textEdited, since QLineEdit::setText does not send that signal itself. Site addresses
 * are checked against the scoped defaults and the key against a fake keyring, which can answer,
 * refuse, be absent or stay silent. A key row has a request under way as soon as it is built, so
 * most tests that use it wait for that read to end before they type or save.
 */
#include "About/EasterEggEnabledUIView.h"
#include "About/EasterEggFeatureLabelUIView.h"
#include "UserData/SiteAddresses.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Appearance.h"
#include "Platform/CredentialStore.h"
#include "Platform/Style.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace
{

class HiddenFeatureListTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so the fake is in place before a test
    // body creates its first row, which reads the keyring at once.
    HiddenFeatureListTest() { Platform::CredentialStore::setSharedForTesting(&keyring); }
    // The destructor body runs before the members are destroyed, so the shared pointer is cleared
    // while the fake still exists.
    ~HiddenFeatureListTest() override { Platform::CredentialStore::setSharedForTesting(nullptr); }

    // text() returns a copy, so turning the line break back into a space changes only the result
    // and not the label on the screen.
    static QStringList titles(const EasterEggEnabledUIView& list)
    {
        QStringList result;
        for (const EasterEggFeatureLabelUIView* row : list.rows()) {
            // A long title may be shown on two lines.
            result << row->titleLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        return result;
    }
    // Collects the ids of open rows, which start at 1. An empty result means all rows are closed,
    // and two entries would mean the one-open-row rule was broken.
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
        // findChildren searches the whole tree below the widget and includes hidden children, so a
        // text counts even while its label is not visible.
        for (const QLabel* label : widget.findChildren<QLabel*>()) {
            texts << label->text() << label->toolTip();
        }
        for (const QLineEdit* field : widget.findChildren<QLineEdit*>()) {
            // displayText() is what the field paints: in password mode it gives the masking
            // characters, where text() would give the key itself and make every check for a leak
            // fail.
            texts << field->placeholderText() << field->displayText();
        }
        return texts;
    }

    ScopedDefaults settings;
    FakeCredentialStore keyring;
};

TEST_F(HiddenFeatureListTest, ShowsTheChatRowAloneOrAllSevenRows)
{
    // The first argument makes the rows editable, the second turns the hidden features on.
    EasterEggEnabledUIView list(true, false);
    EXPECT_EQ(list.heading()->text(), QStringLiteral("URL"));
    EXPECT_EQ(titles(list), QStringList { "AI" });
    EXPECT_EQ(list.rows()[0]->inputText(), getUrl(WebViewSwitchType::chatgpt).toString());

    // The same list is switched, not a new one built, so the heading and the rows have to change
    // in place and are read afresh below.
    list.setHemingwayEnabled(true);
    EXPECT_EQ(list.heading()->text(), QStringLiteral("Additional Views Enabled :-)"));
    EXPECT_EQ(titles(list),
        (QStringList { "AI", "Bard", "BitBucket", "GitLab", "Hemingway", "Jira", "Search Bar (ApiKey)" }));
    // Ids are the index plus one: the first row is 1 and the seventh is 7. Other tests rely on
    // this when they tap an id and fetch the row at id - 1.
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
        // Geometry is only final once the list has been shown and its pending layout events have
        // run.
        list.show();
        QApplication::processEvents();
        for (const EasterEggFeatureLabelUIView* row : list.rows()) {
            SCOPED_TRACE(title(row->item()).toStdString());
            const QLabel* titleLabel = row->titleLabel();
            const QLabel* keyLabel = row->keyLabel();
            // geometry() is given in the parent's coordinates, taken here to be the row's, so the
            // labels can be compared with each other and with the row's own rect().
            EXPECT_FALSE(titleLabel->geometry().intersects(keyLabel->geometry()));
            EXPECT_TRUE(row->rect().contains(titleLabel->geometry()));
            EXPECT_TRUE(row->rect().contains(keyLabel->geometry()));
            // The key text keeps its room, and every line of the title fits in the title's.
            EXPECT_GE(keyLabel->width(), keyLabel->fontMetrics().horizontalAdvance(keyLabel->text()));
            // horizontalAdvance() measures text as a single line, so a title on two lines has to
            // be measured piece by piece.
            for (const QString& line : titleLabel->text().split(QLatin1Char('\n'))) {
                EXPECT_LE(titleLabel->fontMetrics().horizontalAdvance(line), titleLabel->width())
                    << line.toStdString();
            }
            // With the break turned back into a space the full title must come out, so a title
            // made to fit by cutting or eliding it would fail here.
            EXPECT_EQ(
                QString(titleLabel->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), title(row->item()));
        }
    }
}

// Runs one sequence of steps on two lists side by side. Both must agree on the current page, but
// only the editable one may open a row for it.
TEST_F(HiddenFeatureListTest, AtMostOneRowIsOpenAndOnlyInAnEditableList)
{
    // `action` only labels the trace; tapOrSave decides what happens, a row id to tap or a
    // negative number to save. openAfter holds for the editable list, currentPageAfter for both,
    // where 0 means no row is chosen.
    struct Step {
        const char* action; // "tap N" or "save"
        int tapOrSave;
        QList<int> openAfter;
        int currentPageAfter;
    };
    // The steps build on each other: each starts from the state the last one left. Tapping 5 while
    // 3 is open gives { 5 }, not { 3, 5 }, and the save then acts on row 5. Reordering them
    // changes the expected values.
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
                // A save acts on the chosen row, so page 5 is index 4. A save step must follow a
                // step that leaves a row chosen, as page 0 would give index -1.
                EasterEggFeatureLabelUIView* row = list->rows()[list->currentPage() - 1];
                row->field()->setText(QStringLiteral("https://saved.example.org"));
                emit row->field()->textEdited(row->field()->text());
                row->saveValue();
            } else {
                list->tap(s.tapOrSave);
            }
            // The read-only list follows the choice too: after tapping 2 its page is 2, although
            // none of its rows is open.
            EXPECT_EQ(list->currentPage(), s.currentPageAfter);
        }
        EXPECT_EQ(open(editable), s.openAfter);
        EXPECT_TRUE(open(readOnly).isEmpty());
    }
    EXPECT_EQ(editable.rows()[0]->width(), EasterEggFeatureLabelUIView::editableWidth);
    EXPECT_EQ(readOnly.rows()[0]->width(), EasterEggFeatureLabelUIView::readOnlyWidth);
}

// "✓" depends on whether there is any text, "↺" on whether the text differs from the stored value.
TEST_F(HiddenFeatureListTest, SaveAndResetFollowTheStoredValue)
{
    settings.defaults().set("gitUrl", QStringLiteral("https://git.example.org"));
    EasterEggFeatureLabelUIView row(4, EasterEggItem::gitLab, true, url(EasterEggItem::gitLab), true, 4, {});
    struct Case {
        QString text;
        bool saveEnabled;
        bool resetEnabled;
    };
    // With git.example.org stored, the same text enables only "✓", a new address enables both, and
    // an empty field enables only "↺".
    for (const Case& c : std::vector<Case> { { "https://git.example.org", true, false },
             { "https://new.example.org", true, true }, { "", false, true } }) {
        SCOPED_TRACE(c.text.toStdString());
        row.field()->setText(c.text);
        emit row.field()->textEdited(c.text);
        EXPECT_EQ(row.saveButton()->isEnabled(), c.saveEnabled);
        EXPECT_EQ(row.resetButton()->isEnabled(), c.resetEnabled);
    }
    // The last case left the field empty, so the address can only come back from the stored value.
    row.reset();
    EXPECT_EQ(row.inputText(), QStringLiteral("https://git.example.org"));

    row.field()->setText(QStringLiteral("https://new.example.org"));
    emit row.field()->textEdited(row.field()->text());
    row.saveValue();
    EXPECT_EQ(settings.defaults().string("gitUrl"), QStringLiteral("https://new.example.org"));
    // No list surrounds this row, so it has to close by itself after a save.
    EXPECT_FALSE(row.isEditing());
    // The new address is now the stored one, so there is nothing left to put back.
    EXPECT_FALSE(row.resetButton()->isEnabled());
}

// Typed text that was never stored goes when its row closes: the row shows the stored value again,
// and opening it again starts from that value, not from the abandoned text.
TEST_F(HiddenFeatureListTest, ARowClosedWithoutSavingShowsTheStoredValueAgain)
{
    settings.defaults().set("gitUrl", QStringLiteral("https://git.example.org"));
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored"));
    // Taken after the key was placed, so the comparison at the end covers only what the list
    // itself writes.
    const int writesBefore = keyring.writeCount();
    // `stored` is what the row holds and its field starts from, `shown` what the closed row
    // displays. They are equal for a site and differ for the key, which is shown masked.
    struct Case {
        const char* name;
        int row;
        QString stored;
        QString shown;
        // How the row is left; `other` is a row of the same list that is not the one typed in.
        std::function<void(EasterEggEnabledUIView&, int row, int other)> close;
    };
    const auto tapAgain = [](EasterEggEnabledUIView& list, int row, int) { list.tap(row); };
    const auto tapOther = [](EasterEggEnabledUIView& list, int, int other) { list.tap(other); };
    const std::vector<Case> cases = {
        { "a site, tapped again", 4, "https://git.example.org", "https://git.example.org", tapAgain },
        { "a site, another row tapped", 4, "https://git.example.org", "https://git.example.org", tapOther },
        { "the API key, tapped again", 7, "sk-stored", EasterEggFeatureLabelUIView::masked("sk-stored"),
            tapAgain },
        { "the API key, another row tapped", 7, "sk-stored", EasterEggFeatureLabelUIView::masked("sk-stored"),
            tapOther },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EasterEggEnabledUIView list(true, true);
        list.show();
        // This pointer is used across several taps, so tapping has to keep the row objects and not
        // rebuild them.
        EasterEggFeatureLabelUIView* row = list.rows()[c.row - 1];
        // The key row must have its stored value before typing starts, or a late answer would blur
        // what is being tested.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row->isWaitingForKeyring(); }, 30000));
        list.tap(c.row);
        ASSERT_TRUE(row->isEditing());
        row->field()->setText(QStringLiteral("typed, never saved"));
        emit row->field()->textEdited(row->field()->text());
        // Both tested rows, 4 and 7, get row 1 as the other one; the choice of 2 only keeps the
        // two apart if a case for row 1 is added.
        c.close(list, c.row, c.row == 1 ? 2 : 1);
        EXPECT_FALSE(row->isEditing());
        EXPECT_EQ(row->inputText(), c.stored);
        EXPECT_EQ(row->shownValue(), c.shown);
        list.tap(c.row);
        ASSERT_TRUE(row->isEditing());
        EXPECT_EQ(row->field()->text(), c.stored);
        EXPECT_FALSE(row->resetButton()->isEnabled());
    }
    // Neither store may have changed. The cases also depend on this, as each builds a new list
    // from the same stored values.
    EXPECT_EQ(settings.defaults().string("gitUrl"), QStringLiteral("https://git.example.org"));
    EXPECT_EQ(keyring.writeCount(), writesBefore);
}

TEST_F(HiddenFeatureListTest, TheApiKeyIsNeverShownAndReadOnce)
{
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-very-secret"));
    EasterEggEnabledUIView list(true, true);
    list.show();
    EasterEggFeatureLabelUIView* row = list.rows().last();
    // The checks below make sense only for the key's row, so the test stops here if another row
    // comes last.
    ASSERT_EQ(row->item(), EasterEggItem::search);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->isWaitingForKeyring(); }, 30000));
    EXPECT_EQ(row->shownValue(), EasterEggFeatureLabelUIView::masked(QStringLiteral("sk-very-secret")));
    EXPECT_EQ(row->field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(keyring.readCount(), 1);
    // Opening the row and painting it repeatedly must use the key already read. A read in either
    // place would raise the count above 1.
    list.tap(7);
    for (int i = 0; i < 5; ++i) {
        list.repaint();
        QApplication::processEvents();
    }
    EXPECT_EQ(keyring.readCount(), 1);
    // Gathered while the key row is open, so its field is covered as well as the labels and
    // tooltips. "secret" is a part of the key that its masked form must not contain.
    for (const QString& text : shownTexts(list)) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
    }
}

TEST_F(HiddenFeatureListTest, WithoutAStoredKeyTheKeyRowIsEmptyNeverASiteAddress)
{
    // The row is handed whatever url() gives for this item, yet with no key in the keyring it must
    // show neither that nor a placeholder.
    EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, url(EasterEggItem::search), true, 7, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.isWaitingForKeyring(); }, 30000));
    EXPECT_TRUE(row.inputText().isEmpty());
    EXPECT_TRUE(row.field()->placeholderText().isEmpty());
    // "↺" has nothing to put back.
    row.reset();
    EXPECT_TRUE(row.inputText().isEmpty());
    // Resetting with no stored key must not send an empty value to the keyring.
    EXPECT_EQ(keyring.writeCount(), 0);
}

TEST_F(HiddenFeatureListTest, AKeyThatCannotBeStoredSaysSoAndKeepsTheRowOpen)
{
    using B = FakeCredentialStore::Behaviour;
    struct Case {
        const char* name;
        B behaviour;
        const char* reason;
    };
    // A missing keyring and a silent one give the same reason; only a refusal is worded
    // differently.
    const Case cases[] = {
        { "no keyring", B::absent, "no keyring answered" },
        { "a locked keyring", B::refusing, "the keyring refused it" },
        { "a keyring that never answers", B::silent, "no keyring answered" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first read has to succeed, so that the error seen later belongs to the save. The
        // behaviour is changed only once that read is over.
        keyring.setBehaviour(B::answering);
        EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, QString(), true, 7, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row.isWaitingForKeyring(); }, 30000));
        keyring.setBehaviour(c.behaviour);
        row.field()->setText(QStringLiteral("sk-new"));
        emit row.field()->textEdited(row.field()->text());
        row.saveValue();
        // Until the keyring answers, the key waits in its field, unchangeable, and "✓" is inert.
        EXPECT_TRUE(row.isWaitingForKeyring());
        EXPECT_TRUE(row.field()->isReadOnly());
        EXPECT_FALSE(row.saveButton()->isEnabled());
        if (c.behaviour == B::silent) {
            // Running the event loop must not end the wait in the silent case. expirePending()
            // then gives up the request, so the test need not sit through a real timeout.
            QApplication::processEvents();
            EXPECT_TRUE(row.isWaitingForKeyring());
            keyring.expirePending();
        }
        // The absent and refusing keyrings report back on their own while this wait runs the event
        // loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row.isWaitingForKeyring(); }, 30000));
        EXPECT_TRUE(row.isEditing());
        EXPECT_FALSE(row.errorLabel()->isHidden());
        EXPECT_TRUE(row.errorLabel()->text().contains(QString::fromLatin1(c.reason)))
            << row.errorLabel()->text().toStdString();
        // The message must not repeat the key, while the field keeps it so that the user can try
        // again.
        EXPECT_FALSE(row.errorLabel()->text().contains(QStringLiteral("sk-new")));
        EXPECT_EQ(row.field()->text(), QStringLiteral("sk-new"));
        EXPECT_FALSE(row.field()->isReadOnly());
        // Nothing was stored, which also lets the next case start without a key.
        EXPECT_FALSE(keyring.contains(UserDefaultsHelper::searchKeyAccount()));
    }
}

TEST_F(HiddenFeatureListTest, AKeyHoldingAControlCharacterIsRefusedBeforeTheKeyringSeesIt)
{
    // The keyring would accept a write here, so a refusal can only come from the check made before
    // it.
    keyring.setBehaviour(FakeCredentialStore::Behaviour::answering);
    EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, QString(), true, 7, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.isWaitingForKeyring(); }, 30000));
    const int writesBefore = keyring.writeCount();
    // A tab typed into the field would go out in every request's header.
    row.field()->setText(QStringLiteral("sk-a\tb"));
    emit row.field()->textEdited(row.field()->text());
    row.saveValue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.isWaitingForKeyring(); }, 30000));
    EXPECT_TRUE(row.isEditing());
    EXPECT_FALSE(row.errorLabel()->isHidden());
    EXPECT_TRUE(row.errorLabel()->text().contains(QStringLiteral("control character")))
        << row.errorLabel()->text().toStdString();
    // An unchanged count shows that no write was attempted, not merely that one failed.
    EXPECT_EQ(keyring.writeCount(), writesBefore);
    EXPECT_FALSE(keyring.contains(UserDefaultsHelper::searchKeyAccount()));
}

TEST_F(HiddenFeatureListTest, AKeyRowWhoseKeyringIsSlowKeepsWhatIsTypedAndSavesOnceItAnswers)
{
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored"));
    // Set before the row is built, so its first read stays pending until answerPending() is
    // called.
    keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
    EasterEggFeatureLabelUIView row(7, EasterEggItem::search, true, QString(), true, 7, {});
    ASSERT_TRUE(row.isWaitingForKeyring());
    row.field()->setText(QStringLiteral("sk-typed"));
    emit row.field()->textEdited(row.field()->text());
    keyring.answerPending();
    EXPECT_FALSE(row.isWaitingForKeyring());
    EXPECT_EQ(row.inputText(), QStringLiteral("sk-typed")) << "the late answer replaced what was typed";
    // The late answer goes into the placeholder, masked, because the field already holds typed
    // text.
    EXPECT_EQ(
        row.field()->placeholderText(), EasterEggFeatureLabelUIView::masked(QStringLiteral("sk-stored")));

    row.saveValue();
    // In silent mode the save is held as well. The row stays open until the keyring confirms it,
    // and only then closes.
    ASSERT_EQ(keyring.pendingCount(), 1);
    EXPECT_TRUE(row.isEditing());
    keyring.answerPending();
    EXPECT_EQ(keyring.item(UserDefaultsHelper::searchKeyAccount()), QStringLiteral("sk-typed"));
    EXPECT_FALSE(row.isEditing());
    EXPECT_TRUE(row.errorLabel()->isHidden());

    // A key row whose read was never answered does not clear the key with an empty "✓".
    EasterEggFeatureLabelUIView unread(7, EasterEggItem::search, true, QString(), true, 7, {});
    // Ends the second row's read without an answer, so the row does not know whether a key exists.
    keyring.expirePending();
    EXPECT_FALSE(unread.errorLabel()->isHidden());
    EXPECT_TRUE(unread.errorLabel()->text().contains(QStringLiteral("could not be read")));
    unread.saveValue();
    // The keyring is still silent, so a request would have stayed pending. A count of 0 shows that
    // the empty save sent none.
    EXPECT_EQ(keyring.pendingCount(), 0);
    EXPECT_EQ(keyring.item(UserDefaultsHelper::searchKeyAccount()), QStringLiteral("sk-typed"));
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
    // The enter and leave events are sent straight to the row, so the result does not depend on
    // where the real mouse pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(list->rows()[0], &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->rows()[0], &leave);
    EXPECT_TRUE(field->hasFocus());
}

// The contrast ratio of the accessibility guidelines, worked out here on its own so that a fault in
// the program's version does not hide one in the colours.
double luminance(const QColor& color)
{
    // Undoes the sRGB encoding of one channel: a straight line up to 0.04045, a power curve above
    // it. The weights below add up to 1, so white gives 1 and black 0.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}
// The lighter colour goes on top whatever the argument order. White on black gives 1.05 / 0.05 =
// 21, and two equal colours give 1.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Flattens a translucent colour onto an opaque one, since luminance() ignores alpha. Black at
// alpha 0.5 over white gives the middle grey 0.5, and the result is fully opaque.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
        top.greenF() * a + bottom.greenF() * (1 - a), top.blueF() * a + bottom.blueF() * (1 - a));
}

TEST_F(HiddenFeatureListTest, RowsAreReadableOnTheLightAndTheDarkPanel)
{
    // The application palette is shared by the whole process, so it is put back at the end. The
    // checks in between are EXPECTs because a failed ASSERT would return before that.
    const QPalette original = QApplication::palette();
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette dark = Platform::Appearance::darkPalette();
    settings.defaults().set("gitUrl", QStringLiteral("https://git.example.org"));
    for (const bool isDark : { false, true }) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        // Set before the list is built, so its widgets take their colours from this theme.
        QApplication::setPalette(isDark ? dark : light);
        const QColor window = (isDark ? dark : light).color(QPalette::Window);
        for (const bool hidden : { false, true }) {
            for (const bool editable : { false, true }) {
                SCOPED_TRACE(std::string(hidden ? "hidden features on, " : "off, ")
                    + (editable ? "editable" : "read-only"));
                EasterEggEnabledUIView list(editable, hidden);
                list.show();
                QApplication::processEvents();
                EXPECT_GE(
                    contrast(over(list.heading()->palette().color(QPalette::WindowText), window), window),
                    4.5);
                EasterEggFeatureLabelUIView* row = list.rows()[0];
                // The weakest background behind the text: an editable row's hover highlight.
                QColor background = window;
                if (editable) {
                    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                    QApplication::sendEvent(row, &enter);
                    // The highlight is read from a rendering of the row, at the middle of its
                    // width and one pixel below the top, then flattened onto the window colour.
                    const QImage shot = row->grab().toImage();
                    background = over(shot.pixelColor(shot.width() / 2, 1), window);
                    // Without a highlight the checks below would quietly measure against the plain
                    // window.
                    EXPECT_NE(background, window) << "no hover highlight was drawn";
                }
                // Text colours may be translucent too, so each is flattened onto the background it
                // is really seen against before its contrast is taken.
                auto colourOf = [&](QWidget* widget, QPalette::ColorRole role) {
                    return over(widget->palette().color(role), background);
                };
                EXPECT_GE(contrast(colourOf(row->titleLabel(), QPalette::WindowText), background), 4.5);
                EXPECT_GE(contrast(colourOf(row->keyLabel(), QPalette::WindowText), background), 4.5);
                EXPECT_GE(contrast(colourOf(row->valueLabel(), QPalette::WindowText), background), 4.5);
                if (!editable) {
                    continue;
                }
                // The open row's marks, grey (nothing to do) and blue (something to do).
                list.tap(1);
                // The first text is the address in effect, which leaves "↺" nothing to do; the
                // second differs from it. The marks need a ratio of 3, the limit for graphical
                // controls, and not the 4.5 for text.
                for (const QString& text :
                    { url(EasterEggItem::chatGPT), QStringLiteral("https://new.example.org") }) {
                    SCOPED_TRACE(text.toStdString());
                    row->field()->setText(text);
                    emit row->field()->textEdited(text);
                    EXPECT_GE(contrast(colourOf(row->saveButton(), QPalette::ButtonText), background), 3.0);
                    EXPECT_GE(contrast(colourOf(row->resetButton(), QPalette::ButtonText), background), 3.0);
                }
            }
        }
    }
    QApplication::setPalette(original);
}

} // namespace

// The rows of the editing page are reached by Tab and opened with Return or Space, as a click opens
// them; once open, Tab goes on from the field to ✓. The About panel's read-only rows take no keyboard.
TEST_F(HiddenFeatureListTest, EditableRowsAreReachedByTabAndOpenedByTheKeyboard)
{
    // openKey is not used in the read-only case, which ends after the Tab check; there it is 0.
    struct Case {
        bool editable;
        int openKey;
    };
    for (const Case& c : { Case { true, Qt::Key_Return }, Case { true, Qt::Key_Space }, Case { false, 0 } }) {
        SCOPED_TRACE(c.editable ? QTest::toString(QKeySequence(c.openKey)) : "read-only");
        QWidget window;
        auto* start = new QLineEdit(&window);
        auto* list = new EasterEggEnabledUIView(c.editable, true, 0, QString(), &window);
        list->move(0, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        start->setFocus(Qt::TabFocusReason);

        QList<int> reached;
        // One Tab more than there are rows: seven presses from the line edit reach rows 1 to 7,
        // and the eighth must leave the list. A stop inside a closed row would use up a press and
        // change the result.
        for (int i = 0; i < list->rows().size() + 1; ++i) {
            // The focus is looked up again for each press, as every Tab may have moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (const EasterEggFeatureLabelUIView* row : list->rows()) {
                if (row->hasFocus()) {
                    reached << row->id();
                }
            }
        }
        if (!c.editable) {
            EXPECT_TRUE(reached.isEmpty());
            continue;
        }
        EXPECT_EQ(reached, (QList<int> { 1, 2, 3, 4, 5, 6, 7 }));

        EasterEggFeatureLabelUIView* third = list->rows()[2];
        third->setFocus(Qt::TabFocusReason);
        QTest::keyClick(third, Qt::Key(c.openKey));
        EXPECT_EQ(open(*list), QList<int> { 3 });
        // The focus may reach the field only after further events, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return third->field()->hasFocus(); }, 10000));
        QTest::keyClick(third->field(), Qt::Key_Tab);
        // Tab skips disabled widgets, so this also needs "✓" to be enabled, which takes text in
        // the field.
        EXPECT_TRUE(third->saveButton()->hasFocus());
    }
}
