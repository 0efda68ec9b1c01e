#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole text of a settings file, as handed to the export dialog and written where the user chose.
struct JsonDocument {
    QString text;

    static QString contentType() { return QStringLiteral("application/json"); }

    // The text as UTF-8 bytes.
    QByteArray contents() const { return text.toUtf8(); }
    // A document from a file's bytes; invalid UTF-8 sequences become U+FFFD, so this never fails.
    static JsonDocument fromContents(const QByteArray& bytes);

    // Writes the text atomically to `filePath` (the old file stays intact when writing fails); false
    // with the reason in `error` on failure.
    bool writeTo(const QString& filePath, QString* error = nullptr) const;
};
