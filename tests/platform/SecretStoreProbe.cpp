// Exercises the real keyring store. Prints only which steps passed or failed, never a secret.
//   secret_store_probe roundtrip    a Secret Service answers: write, read, replace, remove
//   secret_store_probe unavailable  none answers: nothing is found and nothing can be stored
//   secret_store_probe silent       one holds the bus name but never answers: the same, without hanging
#include "Platform/CredentialStore.h"
#include "Platform/OnDemandLibraries.h"

#include <QFile>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int failures = 0;

void check(bool passed, const char* step)
{
    std::printf("%s: %s\n", passed ? "PASS" : "FAIL", step);
    if (!passed) {
        ++failures;
    }
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool mapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + name);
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
    Platform::SecretServiceCredentialStore store(silent ? std::chrono::seconds(2) : std::chrono::seconds(30));
    const QString account = QStringLiteral("probe-%1").arg(getpid());
    const QString first = QStringLiteral("first-secret-\u00e9-%1").arg(getpid());
    const QString second = QStringLiteral("second-secret-%1").arg(getpid());

    if (std::strcmp(argv[1], "roundtrip") == 0) {
        // The library is loaded by the store's first call, not with the program.
        using Platform::OnDemandLibraries::Library;
        check(!mapped("libsecret-1.so") && !mapped("libgio-2.0.so")
                && !Platform::OnDemandLibraries::isLoaded(Library::secretService),
            "the Secret Service library is not loaded before the first call");
        check(!store.read(account).has_value(), "no item before writing");
        check(mapped("libsecret-1.so") && Platform::OnDemandLibraries::isLoaded(Library::secretService),
            "the first call loaded the Secret Service library");
        check(store.write(account, first), "write");
        check(store.read(account) == first, "read back the written secret");
        check(!store.read(account + QStringLiteral("-other")).has_value(), "another account has no item");
        check(store.write(account, second), "replace");
        check(store.read(account) == second, "read back the replacement");
        check(store.remove(account), "remove");
        check(!store.read(account).has_value(), "no item after removing");
        check(store.remove(account), "removing again");
    } else if (silent || std::strcmp(argv[1], "unavailable") == 0) {
        check(!store.read(account).has_value(), "read gives no item");
        check(!store.write(account, first), "write reports failure");
        check(!store.remove(account), "remove reports failure");
    } else {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
