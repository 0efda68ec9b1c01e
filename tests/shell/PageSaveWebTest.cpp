// Saving the shown page through the save dialog, with the real web engine on a local page.
#include "ChatPageFixture.h"
#include "fakes/FakeDialogs.h"
#include "support/StderrCapture.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTest>

#include <csignal>

using Kind = WebViewSwitchType;

namespace
{

QFileDialog* openSaveDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PageSaveWebTest : public ChatPageFixture
{
protected:
    void showFixturePage()
    {
        showChatPage("<html><head><title>Fixture</title></head><body><p>Fixture chat page</p></body></html>");
    }

    // Waits for the dialog, checks what it proposes and saves under that name into the test folder.
    QString saveThroughDialog(const QString& proposed, bool popoverShown)
    {
        if (!waitFor([] { return openSaveDialog() != nullptr; }, 30000)) {
            ADD_FAILURE() << "no save dialog";
            return {};
        }
        QFileDialog* dialog = openSaveDialog();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose Output Location"));
        EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), proposed);
        EXPECT_EQ(dialog->parentWidget() == popover.get(), popoverShown);
        dialog->setDirectory(dir.path());
        QMetaObject::invokeMethod(dialog, "accept");
        // The file is written off the UI thread, and appears whole (renamed into place) once written.
        EXPECT_TRUE(waitFor([&] { return QFile::exists(dir.filePath(proposed)); }, 30000));
        return dir.filePath(proposed);
    }
};

TEST_F(PageSaveWebTest, SavesThePageAsPdfAndAsMhtml)
{
    showFixturePage();
    controller->handlePrintAction();
    const QString pdf = saveThroughDialog(QStringLiteral("Tolvane-PDF (12-14-26_1830).pdf"), true);
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));

    controller->handleScreenCaptureAction();
    const QString archive = saveThroughDialog(QStringLiteral("Tolvane (12-14-26_1830).mhtml"), true);
    const QByteArray bytes = readAll(archive);
    EXPECT_TRUE(bytes.contains("MIME-Version"));
    EXPECT_TRUE(bytes.contains("Fixture chat page"));
}

// The save keys, then Esc at once: the popover has closed by the time the page is ready, so no chooser
// comes up by itself later and nothing is saved. Opened again, the popover gets its chooser as before.
TEST_F(PageSaveWebTest, ASaveWhosePopoverClosedFirstShowsNoChooser)
{
    FakeDialogs dialogs;
    showFixturePage();
    const struct Case {
        const char* name;
        Qt::Key key;
        QString proposed;
    } cases[] = {
        { "Ctrl+P", Qt::Key_P, QStringLiteral("Tolvane-PDF (12-14-26_1830).pdf") },
        { "Ctrl+S", Qt::Key_S, QStringLiteral("Tolvane (12-14-26_1830).mhtml") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.fileRequests.clear();
        ASSERT_TRUE(popover->isShown());
        {
            StderrCapture log;
            QTest::keyClick(popover->windowHandle(), c.key, Qt::ControlModifier);
            QTest::keyClick(popover->windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(popover->isShown()) << "Esc left the popover open";
            EXPECT_TRUE(waitFor(
                [&] { return log.sofar().contains("the popover closed before the page was ready to save"); },
                60000))
                << "the save never finished";
        }
        settle();
        EXPECT_TRUE(dialogs.fileRequests.isEmpty()) << "a chooser came up with no popover";
        EXPECT_EQ(openSaveDialog(), nullptr);
        EXPECT_FALSE(dialogs.choose(dir.filePath(c.proposed)));
        EXPECT_FALSE(QFile::exists(dir.filePath(c.proposed)));

        controller->togglePopover();
        ASSERT_TRUE(waitFor([&] { return popover->isShown(); }));
        QTest::keyClick(popover->windowHandle(), c.key, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return !dialogs.fileRequests.isEmpty(); }));
        EXPECT_EQ(dialogs.fileRequests.first().suggestedName, c.proposed);
        ASSERT_TRUE(dialogs.choose(dir.filePath(c.proposed)));
        EXPECT_TRUE(waitFor([&] { return QFile::exists(dir.filePath(c.proposed)); }, 20000));
    }
}

// Making the PDF of a large page takes long: from the key until the PDF is ready the pointer shows the
// program at work, and it is given back before the chooser opens.
TEST_F(PageSaveWebTest, ThePointerShowsTheProgramAtWorkUntilThePdfIsReady)
{
    FakeDialogs dialogs;
    showFixturePage();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    controller->handlePrintAction();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the pointer shows nothing of the work";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    ASSERT_TRUE(waitFor([&] { return !dialogs.fileRequests.isEmpty(); }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer stayed busy over the chooser";
    dialogs.cancel();
    settle();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A page that cannot be printed is reported on the save's report line, and the pointer is given back;
// no chooser comes up. Its renderer gone, a page answers no script; busy in a long script of its own,
// it answers none until it is done.
TEST_F(PageSaveWebTest, APdfThatCannotBeMadeIsReported)
{
    const struct Case {
        const char* name;
        std::function<void(QWebEnginePage*)> spoil;
    } cases[] = {
        { "its renderer is gone",
            [](QWebEnginePage* page) {
                bool stopped = false;
                QObject guard;
                QObject::connect(
                    page, &QWebEnginePage::renderProcessTerminated, &guard, [&stopped] { stopped = true; });
                ASSERT_GT(page->renderProcessPid(), 0);
                ASSERT_EQ(::kill(static_cast<pid_t>(page->renderProcessPid()), SIGKILL), 0);
                ASSERT_TRUE(waitFor([&] { return stopped; }));
            } },
        { "it is busy in a script for long",
            [](QWebEnginePage* page) {
                page->runJavaScript(
                    QStringLiteral("{ const end = Date.now() + 45000; while (Date.now() < end); }"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialogs dialogs;
        showFixturePage();
        ASSERT_NO_FATAL_FAILURE(c.spoil(webtest::pageOf(*site(Kind::chatgpt))));
        StderrCapture log;
        controller->handlePrintAction();
        EXPECT_TRUE(waitFor([&] { return log.sofar().contains("PDF creation failed: "); }, 90000))
            << "the failure went unreported";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer stayed busy";
        settle();
        EXPECT_TRUE(dialogs.fileRequests.isEmpty());
        // The next case on a page of its own.
        controller.reset();
        popover.reset();
        pages.clear();
    }
}

TEST_F(PageSaveWebTest, APageNeverShownHasNothingToSave)
{
    make();
    controller->handlePrintAction();
    controller->handleScreenCaptureAction();
    settle();
    EXPECT_EQ(openSaveDialog(), nullptr);
}
