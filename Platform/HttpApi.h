#pragma once

// The seam between the program and the network stack. Qt Network (with the Kerberos, proxy and
// compression libraries under it) lives in a module of its own, loaded the first time the program
// sends a request, so a program idling in the tray never maps it. Everything here is an interface,
// defined in this header only: the module implements it without linking any of the program's code.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace HttpApi
{

// Raised whenever the interface changes, so a stale module beside a newer program is refused.
inline constexpr int kVersion = 1;

struct Request {
    QByteArray method; // "HEAD", "GET" or "POST"
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // How long the transfer may go without any data, and how long it may take in all (0: no limit).
    int idleTimeoutMs = 0;
    int totalTimeoutMs = 0;
    // Negative: the answer comes as soon as the status is known and no body is read. Otherwise a
    // body larger than this ends the transfer as `tooLarge`.
    qint64 maxBodyBytes = -1;
};

struct Reply {
    enum class Outcome { answered, failed, timedOut, tooLarge };
    Outcome outcome = Outcome::failed;
    // The HTTP status, 0 when none came (any status counts as answered). Redirects are never followed.
    int status = 0;
    // The whole transfer took longer than the request allowed (its outcome is then `timedOut`).
    bool totalTimeoutPassed = false;
    QString errorString;
    QByteArray body;
};

class Module
{
public:
    virtual ~Module() = default;
    virtual int version() const = 0;
    // Sends `request`; `done` runs once, later, on the main thread, and only while `context` lives
    // (its destruction abandons the transfer).
    virtual void send(const Request& request, QObject* context, std::function<void(const Reply&)> done) = 0;
};

// The module's one exported function, by this name: the process-wide module object.
using EntryFunction = Module* (*)();
inline constexpr const char* kEntryName = "tolvane_http_module";

} // namespace HttpApi
