#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl-C, the terminal closing) into a call on the
// event loop, so the program quits through its ordinary quit path and saves what is pending. The signal
// handler only writes one byte into a pipe; everything else runs on the main thread.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    // Catches the signals from now on; what arrives before a QuitOnSignal exists waits in the pipe.
    // Call first thing in main, before the application object exists.
    static bool installHandlers();

    explicit QuitOnSignal(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~QuitOnSignal() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
