#pragma once

#include "Platform/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// Dialogs that show nothing: every alert is answered at once, as by a user who reads it and presses
// OK, and kept in `alerts` as its text, followed by "|" and its details when it has any. A file
// chooser is kept in `fileRequests` until the test answers it with choose() or cancels it.
// Installs itself as the shared dialogs for its lifetime.
class FakeDialogs : public Platform::Dialogs
{
public:
    FakeDialogs() { Platform::Dialogs::setSharedForTesting(this); }
    ~FakeDialogs() override { Platform::Dialogs::setSharedForTesting(nullptr); }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    void alert(const Alert& alert, QWidget*) override
    {
        alerts.append(
            alert.text + (alert.details.isEmpty() ? QString() : QStringLiteral("|") + alert.details));
    }

    QPointer<QDialog> chooseFile(
        const FileRequest& request, QWidget* parent, std::function<void(const QString&)> chosen) override
    {
        fileRequests.append(request);
        m_pending = { QPointer<QWidget>(parent), parent != nullptr, std::move(chosen) };
        return {};
    }

    // Answers the latest file chooser with `path`, as the real one does: not when its view is gone.
    // False when no chooser is open.
    bool choose(const QString& path)
    {
        Pending pending = std::move(m_pending);
        m_pending = {};
        if (!pending.chosen || (pending.hadParent && pending.parent.isNull())) {
            return false;
        }
        pending.chosen(path);
        return true;
    }
    void cancel() { m_pending = {}; }

    QStringList alerts;
    QList<FileRequest> fileRequests;

private:
    struct Pending {
        QPointer<QWidget> parent;
        bool hadParent = false;
        std::function<void(const QString&)> chosen;
    };
    Pending m_pending;
};
