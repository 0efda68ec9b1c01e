#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers every modal message box the program opens while it lives, as a user who reads it and
// presses OK. Each one is kept in `alerts` as its text, followed by "|" and its details when it has
// any. Message boxes that do not block (a notice left on screen) are left alone.
class ModalAlertCatcher : public QObject
{
public:
    ModalAlertCatcher() { qApp->installEventFilter(this); }
    ~ModalAlertCatcher() override { qApp->removeEventFilter(this); }
    ModalAlertCatcher(const ModalAlertCatcher&) = delete;
    ModalAlertCatcher& operator=(const ModalAlertCatcher&) = delete;

    QStringList alerts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Show && box && box->windowModality() != Qt::NonModal) {
            const QString details = box->informativeText();
            alerts.append(box->text() + (details.isEmpty() ? QString() : QStringLiteral("|") + details));
            // Pressed once the box is up and waiting, from its own event loop.
            QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box)] {
                if (box) {
                    box->done(QMessageBox::Ok);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }
};
