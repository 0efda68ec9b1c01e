// Exercises the real keyring store. Prints only which steps passed or failed, never a secret.
//   secret_store_probe roundtrip    a Secret Service answers: write, read, replace, remove
//   secret_store_probe unavailable  none answers: nothing is found and nothing can be stored
//   secret_store_probe silent       one holds the bus name but never answers: each call is given up as
//                                   not answered at its deadline, and the caller's event loop keeps
//                                   turning all the while
#include "Platform/CredentialStore.h"
#include "Platform/OnDemandLibraries.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace
{

using Platform::CredentialOutcome;
using Platform::CredentialResult;
using Platform::CredentialStore;

int failures = 0;

void check(bool passed, const char* step)
{
    std::printf("%s: %s\n", passed ? "PASS" : "FAIL", step);
    if (!passed) {
        ++failures;
    }
}

// What one call gave, and what the caller's thread did meanwhile.
struct Outcome {
    bool answered = false; // the answer came at all (within a generous limit)
    bool answeredInsideCall = false;
    int ticksWhilePending = 0; // turns of a 10 ms timer of the caller while it waited
    CredentialResult result;
};

Outcome call(const std::function<void(QObject*, CredentialStore::Done)>& start)
{
    Outcome outcome;
    QObject context;
    QEventLoop loop;
    bool inside = true;
    start(&context, [&](const CredentialResult& result) {
        outcome.answered = true;
        outcome.answeredInsideCall = inside;
        outcome.result = result;
        loop.quit();
    });
    inside = false;
    if (!outcome.answered) {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++outcome.ticksWhilePending; });
        tick.start(10);
        // Far beyond any deadline: only a store that never answers reaches it.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return outcome;
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool mapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + name);
}

bool answeredWith(const Outcome& o, CredentialOutcome expected)
{
    return o.answered && !o.answeredInsideCall && o.result.outcome == expected;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: secret_store_probe roundtrip|unavailable|silent\n");
        return 2;
    }
    const bool silent = std::strcmp(argv[1], "silent") == 0;
    const auto deadline = silent ? std::chrono::seconds(2) : CredentialStore::kAnswerDeadline;
    Platform::SecretServiceCredentialStore store(deadline);
    const QString account = QStringLiteral("probe-%1").arg(getpid());
    const QString first = QStringLiteral("first-secret-\u00e9-%1").arg(getpid());
    const QString second = QStringLiteral("second-secret-%1").arg(getpid());

    const auto read = [&](const QString& name) {
        return call([&](QObject* c, CredentialStore::Done d) { store.read(name, c, std::move(d)); });
    };
    const auto write = [&](const QString& secret) {
        return call(
            [&](QObject* c, CredentialStore::Done d) { store.write(account, secret, c, std::move(d)); });
    };
    const auto remove = [&] {
        return call([&](QObject* c, CredentialStore::Done d) { store.remove(account, c, std::move(d)); });
    };
    const auto holds = [](const Outcome& o, const std::optional<QString>& secret) {
        return answeredWith(o, CredentialOutcome::answered) && o.result.secret == secret;
    };

    if (std::strcmp(argv[1], "roundtrip") == 0) {
        // The library is loaded by the store's first call, not with the program.
        using Platform::OnDemandLibraries::Library;
        check(!mapped("libsecret-1.so") && !mapped("libgio-2.0.so")
                && !Platform::OnDemandLibraries::isLoaded(Library::secretService),
            "the Secret Service library is not loaded before the first call");
        check(holds(read(account), std::nullopt), "no item before writing");
        check(mapped("libsecret-1.so") && Platform::OnDemandLibraries::isLoaded(Library::secretService),
            "the first call loaded the Secret Service library");
        check(answeredWith(write(first), CredentialOutcome::answered), "write");
        check(holds(read(account), first), "read back the written secret");
        check(holds(read(account + QStringLiteral("-other")), std::nullopt), "another account has no item");
        check(answeredWith(write(second), CredentialOutcome::answered), "replace");
        check(holds(read(account), second), "read back the replacement");
        check(answeredWith(remove(), CredentialOutcome::answered), "remove");
        check(holds(read(account), std::nullopt), "no item after removing");
        check(answeredWith(remove(), CredentialOutcome::answered), "removing again");

        // Calls made one after the other without waiting take effect in that order.
        QObject context;
        int answers = 0;
        std::optional<QString> readBack;
        store.write(account, first, &context, [&](const CredentialResult&) { ++answers; });
        store.write(account, second, &context, [&](const CredentialResult&) { ++answers; });
        store.read(account, &context, [&](const CredentialResult& r) {
            ++answers;
            readBack = r.secret;
        });
        store.remove(account, &context, [&](const CredentialResult&) { ++answers; });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answers == 4) {
                loop.quit();
            }
        });
        poll.start(10);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        check(answers == 4 && readBack == second, "calls in a row take effect in order");
        check(holds(read(account), std::nullopt), "the last of them, the removal, holds");
    } else if (silent || std::strcmp(argv[1], "unavailable") == 0) {
        const Outcome r = read(account);
        const Outcome w = write(first);
        const Outcome d = remove();
        check(
            answeredWith(r, CredentialOutcome::noAnswer) && !r.result.secret, "read: not answered, no item");
        check(answeredWith(w, CredentialOutcome::noAnswer), "write: not answered");
        check(answeredWith(d, CredentialOutcome::noAnswer), "remove: not answered");
        if (silent) {
            // The answer waits for the deadline; the caller's loop turns meanwhile (a frozen caller
            // would see no tick at all).
            check(r.ticksWhilePending > 0 && w.ticksWhilePending > 0 && d.ticksWhilePending > 0,
                "the caller's event loop turns while a call waits");
            // A destroyed caller is not called back, and a store going away with a call pending
            // does not wait for the keyring (the script's time limit catches a hang).
            bool calledBack = false;
            {
                QObject gone;
                store.read(account, &gone, [&](const CredentialResult&) { calledBack = true; });
            }
            QEventLoop loop;
            QTimer::singleShot(std::chrono::milliseconds(deadline) * 2, &loop, &QEventLoop::quit);
            loop.exec();
            check(!calledBack, "no answer reaches a caller that is gone");
            Platform::SecretServiceCredentialStore leaving(deadline);
            QObject context;
            leaving.write(account, first, &context, [](const CredentialResult&) {});
        }
    } else {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
