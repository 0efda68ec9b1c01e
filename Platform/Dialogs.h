#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
class QWindow;

namespace Platform
{

// File choosers and alerts. Tests install a fake (tests/fakes/FakeDialogs.h) that records what would
// have been shown and answers as the test says, so no test waits on a window of its own.
class Dialogs
{
public:
    enum class AlertStyle { information, warning, critical };

    struct Alert {
        QString text;
        // Shown below the text in smaller type; may be empty.
        QString details;
        AlertStyle style = AlertStyle::warning;
        // Shown instead of the style's own icon when set.
        QIcon icon;
    };

    enum class FileMode {
        open, // an existing file
        save, // a new name, or an existing file to write over
    };

    struct FileRequest {
        QString title;
        FileMode mode = FileMode::open;
        QString folder;
        // The filters offered, as in "JSON files (*.json);;All files (*)".
        QString nameFilters;
        // For saving: the name offered at first, and the suffix added to a name typed without one.
        QString suggestedName;
        QString defaultSuffix;
        // What the chosen file is for, shown as the chooser's tooltip; may be empty.
        QString message;
    };

    virtual ~Dialogs() = default;

    static Dialogs& shared();
    // Null puts the real dialogs back.
    static void setSharedForTesting(Dialogs* dialogs);

    // Shows the alert with an OK button, titled with the program's name, modal to `parent`'s window
    // (to the whole program without one), and returns once the user has closed it.
    virtual void alert(const Alert& alert, QWidget* parent);

    // Opens a file chooser modal to `parent`'s window and returns at once; `chosen` is called with the
    // path the user picked, after the chooser has closed, and never when they cancel or `parent` is
    // gone. The chooser is returned so that the caller can close it early (it deletes itself once
    // closed); a fake may return none.
    virtual QPointer<QDialog> chooseFile(
        const FileRequest& request, QWidget* parent, std::function<void(const QString& path)> chosen);

    // Whether keys typed into `window` belong to a dialog: the window is one (a chooser, an alert, any
    // modal window), or a pop-up opened from one (a completion or drop-down list). Such keys are the
    // dialog's own to answer, whichever dialog showed it, real or not.
    static bool ownsKeysOf(QWindow* window);
};

} // namespace Platform
