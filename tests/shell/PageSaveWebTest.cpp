// Saving the shown page through the save dialog, with the real web engine on a local page.
#include "ChatPageFixture.h"
#include "fakes/FakeDialogs.h"
#include "support/StderrCapture.h"

#include <QFile>
#include <QFileDialog>
#include <QTest>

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

TEST_F(PageSaveWebTest, APageNeverShownHasNothingToSave)
{
    make();
    controller->handlePrintAction();
    controller->handleScreenCaptureAction();
    settle();
    EXPECT_EQ(openSaveDialog(), nullptr);
}
