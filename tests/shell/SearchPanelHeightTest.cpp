// The floating search panel around a real search bar: whatever way the key is saved or reset, the
// panel takes the height of what the bar shows, never keeping an earlier state's height.
#include "ShellFixture.h"

#include "Extensions/AppIconUIView.h"
#include "SearchBar/SearchBarView.h"
#include "SearchBar/SearchButtonRowUIView.h"
#include "SearchBar/SearchTextFieldUIView.h"
#include "fakes/FakeHttpModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

using Area = SearchBarView::LowerArea;

class SearchPanelHeightTest : public ShellFixture
{
protected:
    QWidget* panel() const { return controller->searchBarHostingController(); }
    SearchBarView* bar() const { return panel() ? panel()->findChild<SearchBarView*>() : nullptr; }
    QLineEdit* field() const { return bar()->textField()->lineEdit(); }

    // The height the bar asks for at its width.
    int wanted() const
    {
        return bar()->hasHeightForWidth() ? bar()->heightForWidth(bar()->width())
                                          : bar()->sizeHint().height();
    }
    // The panel and the bar in it have settled on the bar's own height for what it shows.
    bool fits() const
    {
        return panel() != nullptr && bar()->height() == wanted() && panel()->height() == wanted();
    }
    void typeKey()
    {
        field()->setFocus();
        QTest::keyClicks(field(), QStringLiteral("sk-height-test-made-up"));
    }
    // Back to an answer from the history, where the button row can offer "Reset Key".
    void showStoredAnswer()
    {
        bar()->recentSearchClicked(UserDefaultsHelper().getSearchBarSearches().first());
        ASSERT_TRUE(waitFor([&] { return bar()->lowerArea() == Area::answer; }));
        if (!bar()->showResetKeyView()) {
            auto* icon = qobject_cast<AppIconUIView*>(bar()->appIcon());
            for (int i = 0; i < 7; ++i) {
                icon->tap();
            }
        }
        ASSERT_TRUE(bar()->showResetKeyView());
        ASSERT_TRUE(waitFor([&] { return fits(); }));
    }
};

TEST_F(SearchPanelHeightTest, ThePanelTakesTheHeightOfWhatItShowsAfterEachWayOfSavingOrResettingTheKey)
{
    SearchBarSearch earlier;
    earlier.searchPrompt = QStringLiteral("an earlier prompt");
    earlier.resultMarkdown = QStringLiteral("<p>its answer</p>");
    UserDefaultsHelper().setSearchBarSearches({ earlier });
    make();
    firstClicks();

    struct Case {
        const char* name;
        bool keyStored; // when the panel opens
        std::function<void()> prepare;
        std::function<void()> act;
        Area shows;
    };
    const Case cases[] = {
        { "Save Key clicked", false, [this] { typeKey(); },
            [this] { QTest::mouseClick(bar()->buttonRow()->saveKeyButton(), Qt::LeftButton); },
            Area::nothing },
        { "Save Key with Return", false, [this] { typeKey(); },
            [this] { QTest::keyClick(field(), Qt::Key_Return); }, Area::nothing },
        { "Return typed into the panel's window", false, [this] { typeKey(); },
            [this] { QTest::keyClick(panel()->windowHandle(), Qt::Key_Return); }, Area::nothing },
        { "Reset Key under an answer", true, [this] { showStoredAnswer(); },
            [this] { QTest::mouseClick(bar()->buttonRow()->resetButton(), Qt::LeftButton); },
            Area::keyEntry },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.removeItem(UserDefaultsHelper::searchKeyAccount());
        if (c.keyStored) {
            keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored-made-up"));
        }
        controller->handleSearchBarDelegate();
        ASSERT_NE(bar(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        panel()->activateWindow();
        ASSERT_TRUE(waitFor([&] { return fits(); }));
        c.prepare();
        if (HasFatalFailure()) {
            return;
        }
        const int before = panel()->height();
        c.act();
        ASSERT_TRUE(waitFor([&] { return bar()->lowerArea() == c.shows; }));
        EXPECT_TRUE(waitFor([&] { return fits(); }, 30000))
            << "the panel is " << panel()->height() << " high, the bar " << bar()->height()
            << " and it asks for " << wanted();
        EXPECT_NE(panel()->height(), before);
        controller->handleSearchBarDelegate();
        ASSERT_EQ(panel(), nullptr);
    }
}

// A keyring that never answers: the key check, and then the key typed and sent with Return, end at
// their deadlines with a message under the field. The panel takes the height of what the bar shows,
// and the prompt row keeps its own height: the message is what grows it.
TEST_F(SearchPanelHeightTest, ASilentKeyringsMessageGrowsThePanelNotThePromptRow)
{
    keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
    make();
    firstClicks();
    controller->handleSearchBarDelegate();
    ASSERT_NE(bar(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    panel()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return fits(); }));
    const QWidget* divider = bar()->findChild<QWidget*>(QStringLiteral("SearchDivider"));
    ASSERT_NE(divider, nullptr);
    const int row = divider->y();
    const int ready = panel()->height();

    typeKey();
    QTest::keyClick(field(), Qt::Key_Return);
    // The message shown (one that was replaced may wait to be deleted).
    const auto notSaved = [&] {
        for (const QLabel* message : bar()->findChildren<QLabel*>(QStringLiteral("SearchKeyMessage"))) {
            if (!message->isHidden() && message->text().startsWith(QStringLiteral("The key was not saved"))) {
                return true;
            }
        }
        return false;
    };
    // The check, then the storing of the key that Return sent once the check was over, run out their
    // time.
    for (int round = 0; round < 4 && !notSaved(); ++round) {
        ASSERT_TRUE(waitFor([&] { return keyring.pendingCount() > 0 || notSaved(); }));
        keyring.expirePending();
        settle();
    }
    ASSERT_TRUE(waitFor(notSaved));
    EXPECT_TRUE(waitFor([&] { return fits(); }, 30000))
        << "the panel is " << panel()->height() << " high, the bar " << bar()->height() << " and it asks for "
        << wanted();
    EXPECT_EQ(divider->y(), row);
    EXPECT_GT(panel()->height(), ready);
    controller->handleSearchBarDelegate();
}

} // namespace

// The panel opens before the keyring has said whether a key is stored; its place is the one the
// bar's answer gives it: the bottom edge 1.3 half heights plus the panel's own height above the
// screen's bottom, kept on the screen.
TEST_F(SearchPanelHeightTest, ThePanelOpensWhereTheHeightOfWhatTheBarShowsPutsIt)
{
    struct Case {
        const char* name;
        bool keyStored;
        Area shows;
    };
    const Case cases[] = {
        { "a key stored", true, Area::nothing },
        { "no key", false, Area::keyEntry },
    };
    make();
    firstClicks();
    for (const QRect& screenFrame : { QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 768) }) {
        screen = screenFrame;
        for (const Case& c : cases) {
            SCOPED_TRACE(
                testing::Message() << c.name << " on " << screenFrame.width() << "x" << screenFrame.height());
            keyring.removeItem(UserDefaultsHelper::searchKeyAccount());
            if (c.keyStored) {
                keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored-made-up"));
            }
            controller->handleSearchBarDelegate();
            ASSERT_NE(bar(), nullptr);
            ASSERT_TRUE(waitFor([&] { return !bar()->isCheckingKey() && bar()->lowerArea() == c.shows; }));
            ASSERT_TRUE(waitFor([&] { return fits(); }));
            const int height = panel()->height();
            const double top = screenFrame.height() - (screenFrame.height() / 2.0 * 1.3 + 2.0 * height);
            EXPECT_EQ(panel()->geometry(),
                QRect((screenFrame.width() - 720) / 2, std::max(0, static_cast<int>(std::lround(top))), 720,
                    height));
            controller->handleSearchBarDelegate();
            ASSERT_EQ(panel(), nullptr);
        }
    }
}

// The chat service's answer to every request `network` is sent.
static void answerWith(FakeHttpModule& network, const QString& content)
{
    network.reply.outcome = HttpApi::Reply::Outcome::answered;
    network.reply.status = 200;
    const QJsonObject message { { QStringLiteral("role"), QStringLiteral("assistant") },
        { QStringLiteral("content"), content } };
    network.reply.body = QJsonDocument(QJsonObject { { QStringLiteral("choices"),
                                           QJsonArray { QJsonObject { { QStringLiteral("index"), 0 },
                                               { QStringLiteral("message"), message } } } } })
                             .toJson(QJsonDocument::Compact);
}

// Where the panel opened it stays while what it shows changes: a prompt sent, its answer, a recent
// search picked. Its place is taken once more only when the keyring answers after the panel opened
// (the first place was then the one of the bar still asking), and a panel that grows past the
// screen's bottom moves up just enough to stay on it.
TEST_F(SearchPanelHeightTest, ThePanelStaysWhereItOpenedWhateverItShowsNext)
{
    SearchBarSearch earlier;
    earlier.searchPrompt = QStringLiteral("an earlier prompt");
    earlier.resultMarkdown = QStringLiteral("<p>its answer</p>");
    UserDefaultsHelper().setSearchBarSearches({ earlier });
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored-made-up"));
    FakeHttpModule network;
    network.holdReplies = true;
    answerWith(network, QStringLiteral("An answer."));
    make();
    firstClicks();

    struct Case {
        const char* name;
        QRect screen;
        bool keyringAnswersLate; // after the panel is on screen
    };
    const Case cases[] = {
        { "1600x1000, the keyring answering at once", QRect(0, 0, 1600, 1000), false },
        { "1600x1000, the keyring answering after the panel opened", QRect(0, 0, 1600, 1000), true },
        // There an answer reaches past the bottom from where the panel opened.
        { "800x480, the keyring answering at once", QRect(0, 0, 800, 480), false },
        { "800x480, the keyring answering after the panel opened", QRect(0, 0, 800, 480), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = c.screen;
        keyring.setBehaviour(c.keyringAnswersLate ? FakeCredentialStore::Behaviour::silent
                                                  : FakeCredentialStore::Behaviour::answering);
        controller->handleSearchBarDelegate();
        ASSERT_NE(bar(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        if (c.keyringAnswersLate) {
            ASSERT_TRUE(waitFor([&] { return keyring.pendingCount() > 0; }));
            settle();
            ASSERT_TRUE(bar()->isCheckingKey());
            keyring.setBehaviour(FakeCredentialStore::Behaviour::answering);
            keyring.answerPending();
        }
        ASSERT_TRUE(waitFor([&] { return !bar()->isCheckingKey() && fits(); }));
        settle();
        const QRect opened = panel()->geometry();
        // Where the bar's first state puts it.
        EXPECT_EQ(opened, TolvaneImpl::searchPanelFrame(opened.size(), c.screen));
        const int top = opened.top();
        // Its top edge where it was, unless the panel would reach past the screen's bottom from there:
        // then its bottom edge on the screen's.
        auto expectKept = [&](const char* after) {
            const QRect frame = panel()->geometry();
            const bool fitsBelow = top + frame.height() <= c.screen.bottom() + 1;
            EXPECT_EQ(frame.topLeft(),
                QPoint(opened.left(), fitsBelow ? top : c.screen.bottom() + 1 - frame.height()))
                << "after " << after << ": the panel is at " << frame.y() << ", " << frame.height()
                << " high";
        };

        field()->setFocus();
        QTest::keyClicks(field(), QStringLiteral("a new prompt"));
        QTest::keyClick(field(), Qt::Key_Return);
        ASSERT_TRUE(
            waitFor([&] { return bar()->lowerArea() == Area::progress && network.heldCount() == 1; }));
        ASSERT_TRUE(waitFor([&] { return fits() && panel()->height() != opened.height(); }));
        settle();
        expectKept("a Return");

        network.answerHeld();
        ASSERT_TRUE(waitFor([&] { return bar()->lowerArea() == Area::answer; }));
        ASSERT_TRUE(waitFor([&] { return fits(); }));
        settle();
        expectKept("the answer");
        const bool movedUp = panel()->y() != top;
        EXPECT_EQ(movedUp, c.screen.height() == 480);

        bar()->recentSearchClicked(earlier);
        ASSERT_TRUE(waitFor([&] {
            return bar()->lowerArea() == Area::answer && bar()->text() == earlier.searchPrompt && fits();
        }));
        settle();
        expectKept("a recent search");

        controller->handleSearchBarDelegate();
        ASSERT_EQ(panel(), nullptr);
    }
}

// A panel the user moved stays where it was put: the keyring's late answer does not place it again,
// and an answer that would reach past the screen's bottom moves it up just enough.
TEST_F(SearchPanelHeightTest, APanelTheUserMovedStaysWhereItWasPut)
{
    keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored-made-up"));
    FakeHttpModule network;
    answerWith(network, QStringLiteral("An answer."));
    screen = QRect(0, 0, 1600, 1000);
    make();
    firstClicks();
    keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
    controller->handleSearchBarDelegate();
    ASSERT_NE(bar(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    ASSERT_TRUE(waitFor([&] { return keyring.pendingCount() > 0; }));

    // Dragged by its edge, down and to the right, while the keyring has not answered yet.
    const QPoint from = panel()->geometry().topLeft();
    const QPoint grip(2, 2);
    const QPoint by(100, 500);
    QMouseEvent press(QEvent::MouseButtonPress, grip, panel()->mapToGlobal(grip), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel(), &press);
    QMouseEvent move(QEvent::MouseMove, grip + by, panel()->mapToGlobal(grip) + by, Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip + by, panel()->mapToGlobal(grip) + by,
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel(), &release);
    ASSERT_TRUE(waitFor([&] { return panel()->geometry().topLeft() == from + by; }));

    keyring.setBehaviour(FakeCredentialStore::Behaviour::answering);
    keyring.answerPending();
    ASSERT_TRUE(waitFor([&] { return !bar()->isCheckingKey() && fits(); }));
    settle();
    EXPECT_EQ(panel()->geometry().topLeft(), from + by) << "the keyring's answer placed the panel again";

    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("a new prompt"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return bar()->lowerArea() == Area::answer; }));
    ASSERT_TRUE(waitFor([&] { return fits(); }));
    settle();
    ASSERT_GT(from.y() + by.y() + panel()->height(), 1000) << "the answer fits below where the panel was put";
    EXPECT_EQ(
        panel()->geometry(), QRect(from.x() + by.x(), 1000 - panel()->height(), 720, panel()->height()));
}
