#include "Platform/QuitOnSignal.h"

#include "Platform/Log.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_signalPipe[2] = { -1, -1 };

// The session ending (SIGTERM), Ctrl-C (SIGINT), and the terminal that started the program closing
// (SIGHUP): each would otherwise end the program on the spot and lose what is waiting to be saved.
constexpr int kQuitSignals[] = { SIGTERM, SIGINT, SIGHUP };

void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

bool QuitOnSignal::installHandlers()
{
    if (g_signalPipe[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return false;
    }
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

QuitOnSignal::QuitOnSignal(std::function<void(int)> onSignalCallback, QObject* parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignalCallback))
{
    if (!installHandlers()) {
        TOLVANE_REPORT(QStringLiteral("no signal pipe: SIGTERM ends the program without saving"));
        return;
    }
    // Level-triggered: a signal caught before this point is read on the first turn of the loop.
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) == 1) {
            if (m_onSignal) {
                m_onSignal(byte);
            }
        }
    });
}

QuitOnSignal::~QuitOnSignal()
{
    if (m_notifier != nullptr) {
        struct sigaction action {
        };
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (const int signal : kQuitSignals) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}
