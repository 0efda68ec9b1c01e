// Keys typed into the program's own dialogs, as a user types them, with the popover and its find bar
// open behind: the dialog answers them and no key command runs.
#include "ShellFixture.h"

#include "Advanced/AdvancedUIView.h"
#include "Advanced/UserDataSectionUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "Platform/Dialogs.h"
#include "Platform/EventMonitor.h"
#include "Shell/PageSaver.h"
#include "WebView/FileUploadChooser.h"

#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace
{

// The dialogs on screen.
QList<QDialog*> shownDialogs()
{
    QList<QDialog*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible()) {
            dialogs << dialog;
        }
    }
    return dialogs;
}

class DialogKeysTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        Platform::EventMonitor::remove(m_laterMonitor);
        ShellFixture::TearDown();
    }

    // The popover with its find bar open, "Enter submits page" on; and a monitor after the key
    // commands' own that tells which keys went on past them.
    void showPopoverWithFindBar()
    {
        defaults->set("experimentalEnabled", true);
        make();
        firstClicks();
        controller->togglePopover();
        ASSERT_TRUE(waitFor([&] { return popover->isShown(); }));
        controller->handleWindowFindOnPage();
        ASSERT_TRUE(state().isSearching());
        using Platform::EventMonitor;
        m_laterMonitor = EventMonitor::add(EventMonitor::KeyDown, [this](const EventMonitor::Event&) {
            ++keysPassedOn;
            return false;
        });
    }

    UserDataSectionUIView* userDataSection()
    {
        controller->appearanceClicked();
        QWidget* panel = controller->appearancePanel();
        if (!waitFor([&] { return panel != nullptr && panel->isVisible(); })) {
            return nullptr;
        }
        auto* view = panel->findChild<AppearanceUIView*>();
        if (view == nullptr) {
            return nullptr;
        }
        view->setAdvancedLinkIsActive(true);
        waitFor([&] { return view->advancedPage() != nullptr; });
        return view->advancedPage() != nullptr ? view->advancedPage()->userDataSection() : nullptr;
    }

    int keysPassedOn = 0;

private:
    quint64 m_laterMonitor = 0;
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};
const Key esc { Qt::Key_Escape, Qt::NoModifier, "Esc" };
const Key enter { Qt::Key_Return, Qt::NoModifier, "Return" };
const Key ctrlS { Qt::Key_S, Qt::ControlModifier, "Ctrl+S" };
const Key ctrlP { Qt::Key_P, Qt::ControlModifier, "Ctrl+P" };

TEST_F(DialogKeysTest, DialogsAnswerTheirKeysAndNothingBehindThemActs)
{
    showPopoverWithFindBar();
    if (HasFatalFailure()) {
        return;
    }
    const QString existing = dir.filePath(QStringLiteral("existing.json"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();

    auto saveChooser = [&](const QString& extension, const QString& suffix) {
        PageSaver::ask(popover.get(),
            { QStringLiteral("Choose Output Location"), QString(), suffix, extension, QString() },
            QByteArray("page bytes"), now);
    };
    const QString pdf = QStringLiteral("Tolvane-PDF (12-14-26_1830).pdf");
    const QString archive = QStringLiteral("Tolvane (12-14-26_1830).mhtml");
    const QString exported = QStringLiteral("exported.json");
    std::optional<QStringList> uploaded;
    // The Appearance panel stands beside the popover for the settings choosers.
    QPointer<UserDataSectionUIView> section = userDataSection();
    ASSERT_NE(section, nullptr);
    // The outcome an export or an import shows once the chooser has closed.
    int outcomes = 0;
    QObject::connect(section, &UserDataSectionUIView::exportFinished, section, [&] { ++outcomes; });
    QObject::connect(section, &UserDataSectionUIView::importChecked, section, [&] { ++outcomes; });

    const struct Case {
        const char* name;
        // Shows the dialog; returns at once, or once the dialog has closed for those that wait for the
        // answer (the upload chooser, the alert).
        std::function<void()> open;
        // The file a chooser is given before the keys are typed (in the test folder), and whether the
        // chooser is there to write it.
        QString file;
        bool writes;
        // Whether the dialog's answer was taken; none for an alert, which has only OK.
        std::function<bool()> accepted;
        // An accepted chooser of the settings tells the outcome in a message of its own.
        bool tellsOutcome = false;
    } cases[] = {
        { "save-as-PDF chooser", [&] { saveChooser("pdf", "-PDF"); }, pdf, true,
            [&] { return QFile::exists(dir.filePath(pdf)); } },
        { "web-archive chooser", [&] { saveChooser("mhtml", ""); }, archive, true,
            [&] { return QFile::exists(dir.filePath(archive)); } },
        { "settings Export chooser", [&] { section->showExportDialog(); }, exported, true,
            [&] { return QFile::exists(dir.filePath(exported)); }, true },
        { "settings Import chooser", [&] { section->showImportDialog(); }, existing, false,
            [&] { return section->jsonUrl() == existing; }, true },
        { "upload chooser",
            [&] { uploaded = DialogFileUploadChooser().chooseFiles(popover.get(), false, {}); }, existing,
            false, [&] { return uploaded == QStringList { existing }; } },
        { "alert",
            [&] {
                Platform::Dialogs::Alert alert;
                alert.text = QStringLiteral("Something to read");
                Platform::Dialogs::shared().alert(alert, popover.get());
            },
            QString(), false, {} },
    };
    // Keys typed into one dialog in a row: those that leave it open, then the one that closes it.
    const std::pair<std::vector<Key>, bool> rounds[] = {
        { { ctrlS, ctrlP, esc }, false },
        { { enter }, true },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [keys, accepts] : rounds) {
            SCOPED_TRACE(keys.back().name);
            if (c.writes) {
                QFile::remove(dir.filePath(c.file));
            }
            uploaded.reset();
            const int outcomesBefore = outcomes;
            // Typed while the dialog is up: for the dialogs that wait for their answer, from within.
            bool typed = false;
            QObject guard;
            QTimer::singleShot(0, &guard, [&] {
                const auto typeKeys = [&] {
                    ASSERT_TRUE(waitFor([] { return shownDialogs().size() == 1; }));
                    QPointer<QDialog> dialog = shownDialogs().value(0);
                    if (auto* chooser = qobject_cast<QFileDialog*>(dialog.data())) {
                        chooser->setDirectory(dir.path());
                        chooser->selectFile(c.file);
                    }
                    for (const Key& key : keys) {
                        SCOPED_TRACE(key.name);
                        ASSERT_NE(dialog, nullptr);
                        const int passed = keysPassedOn;
                        QTest::keyClick(dialog->windowHandle(), key.key, key.modifiers);
                        EXPECT_EQ(keysPassedOn, passed + 1) << "the key stopped short of the dialog";
                        if (&key != &keys.back()) {
                            EXPECT_EQ(shownDialogs(), QList<QDialog*> { dialog.data() });
                        }
                    }
                    EXPECT_TRUE(waitFor([&] { return dialog == nullptr || !dialog->isVisible(); }, 20000))
                        << "the dialog stayed open";
                    // Closed all the same, so that a dialog waiting for its answer lets the test go on.
                    if (dialog != nullptr && dialog->isVisible()) {
                        dialog->reject();
                    }
                };
                typeKeys();
                typed = true;
            });
            c.open();
            ASSERT_TRUE(waitFor([&] { return typed; }));
            if (c.accepted) {
                if (accepts) {
                    EXPECT_TRUE(waitFor(c.accepted, 20000)) << "the dialog's answer was not taken";
                } else {
                    settle();
                    EXPECT_FALSE(c.accepted());
                }
            }
            // What stood behind the dialog is as it was.
            EXPECT_TRUE(popover->isShown());
            EXPECT_TRUE(state().isSearching());
            EXPECT_TRUE(
                controller->appearancePanel() != nullptr && controller->appearancePanel()->isVisible());
            // The outcome of an import or an export goes before the next round.
            if (accepts && c.tellsOutcome) {
                EXPECT_TRUE(waitFor([&] { return outcomes > outcomesBefore; }));
            }
            for (QDialog* left : shownDialogs()) {
                left->reject();
            }
            settle();
        }
    }
}

// A chooser's completion list, open under its file-name field, types for the chooser: the key table
// leaves its keys alone there too, and Return still accepts the name typed.
TEST_F(DialogKeysTest, KeysInAChoosersCompletionListAreTheChoosers)
{
    showPopoverWithFindBar();
    if (HasFatalFailure()) {
        return;
    }
    QFile earlier(dir.filePath(QStringLiteral("Tolvane earlier save.pdf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    QPointer<QFileDialog> chooser = qobject_cast<QFileDialog*>(PageSaver::ask(popover.get(),
        { QStringLiteral("Choose Output Location"), QString(), QStringLiteral("-PDF"), QStringLiteral("pdf"),
            QString() },
        QByteArray("page bytes"), now)
                                                                   .data());
    ASSERT_NE(chooser, nullptr);
    chooser->setDirectory(dir.path());
    QApplication::setActiveWindow(chooser);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    ASSERT_TRUE(waitFor([&] { return name->hasFocus(); }));
    QTest::keyClicks(name, QStringLiteral("Tolv"));
    // The list opens once the chooser has read the folder; asked for here, as typing asks for it.
    QCompleter* completer = name->completer();
    ASSERT_NE(completer, nullptr);
    ASSERT_TRUE(waitFor([&] {
        completer->setCompletionPrefix(name->text());
        completer->complete();
        return QApplication::activePopupWidget() != nullptr;
    }));
    QWindow* list = QApplication::activePopupWidget()->windowHandle();
    ASSERT_NE(list, nullptr);

    for (const Key& key : { ctrlS, ctrlP }) {
        SCOPED_TRACE(key.name);
        const int passed = keysPassedOn;
        QTest::keyClick(list, key.key, key.modifiers);
        EXPECT_EQ(keysPassedOn, passed + 1) << "the key stopped short of the chooser";
        EXPECT_EQ(shownDialogs(), QList<QDialog*> { chooser.data() });
    }
    QTest::keyClick(QApplication::activePopupWidget() != nullptr
            ? QApplication::activePopupWidget()->windowHandle()
            : chooser->windowHandle(),
        Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("Tolv.pdf"))); }, 20000));
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(state().isSearching());
}

} // namespace
