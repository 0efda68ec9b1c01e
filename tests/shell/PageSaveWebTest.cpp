// Saving the shown page through the save dialog, with the real web engine on a local page.
#include "ChatPageFixture.h"

#include <QFile>
#include <QFileDialog>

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
        settle();
        return dir.filePath(proposed);
    }
};

TEST_F(PageSaveWebTest, SavesThePageAsPdfAndAsMhtml)
{
    showFixturePage();
    controller->handlePrintAction();
    const QString pdf = saveThroughDialog(QStringLiteral("Tolvane-PDF (12-14-26_1830).pdf"), true);
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));

    // The popover closed while the archive was being made: the dialog stands on its own.
    controller->handleScreenCaptureAction();
    popover->performClose();
    const QString archive = saveThroughDialog(QStringLiteral("Tolvane (12-14-26_1830).mhtml"), false);
    const QByteArray bytes = readAll(archive);
    EXPECT_TRUE(bytes.contains("MIME-Version"));
    EXPECT_TRUE(bytes.contains("Fixture chat page"));
}

TEST_F(PageSaveWebTest, APageNeverShownHasNothingToSave)
{
    make();
    controller->handlePrintAction();
    controller->handleScreenCaptureAction();
    settle();
    EXPECT_EQ(openSaveDialog(), nullptr);
}
