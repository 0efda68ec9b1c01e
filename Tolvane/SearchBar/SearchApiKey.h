#pragma once

#include <QString>

#include <optional>

// The user's API key as the search bar sees it: read from and written to the keyring through the
// settings accessor, checked before it is kept. The key itself is never logged or shown; only the
// messages below are.
namespace SearchApiKey
{

// The stored key, or "" when none is stored (or no keyring answers).
QString read();
// True when `key` cannot be used: empty, or the chat site's address that older versions stored in
// its place. Any other text counts as a key.
bool isMissing(const QString& key);
// True while no usable key is stored.
bool isMissingNow();

// Stores `key` exactly as typed. None on success; otherwise why it was not stored (a control
// character in it, or no keyring took it), for the user to read.
std::optional<QString> store(const QString& key);
// Clears the stored key. None on success; otherwise why it is still there.
std::optional<QString> reset();

QString controlCharacterMessage();
QString keyringWriteMessage();
QString keyringResetMessage();

} // namespace SearchApiKey
