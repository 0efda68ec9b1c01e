#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace Platform::DefaultsFile
{

// The on-disk form of a defaults domain: one JSON object. Unlike a generic JSON library this keeps
// whole numbers and floating-point numbers apart (a stored 1.0 stays a double, written "1.0"), so
// typed reads give back the type that was stored. Top-level values become bool, qint64, double or
// QString; anything else (arrays, objects, null) is kept as a QJsonValue and written back unchanged.

// The object in `bytes`, or nullopt with a reason in `error` when the bytes are not valid UTF-8 JSON
// whose top level is an object.
std::optional<QVariantMap> parse(const QByteArray& bytes, QString* error);

// The map as an indented JSON object, keys in order, ending with a line break.
QByteArray serialize(const QVariantMap& values);

} // namespace Platform::DefaultsFile
