/*
 * Checks the defaults file format, one JSON object whose values become typed QVariants. Tables of
 * small texts go through parse, which gives either a map or nothing plus an error message. The
 * round trip feeds serialize's bytes back to parse and then to Qt's own JSON reader, so the two
 * functions cannot merely agree with each other.
 */
#include "Platform/DefaultsFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <optional>

namespace DefaultsFile = Platform::DefaultsFile;

TEST(DefaultsFile, ReadsEachValueWithItsType)
{
    struct Case {
        const char* name;
        QByteArray json;
        QVariant expected;
    };
    // The spelling decides the type: 600 gives qint64, while a fraction or an exponent, as in 1.0
    // or 1e2, gives double. 18446744073709551616 is 2^64, too large for qint64, so it is expected
    // as a double.
    const std::vector<Case> cases = {
        { "whole number", R"({"v": 600})", QVariant(qint64(600)) },
        { "negative zero stays whole", R"({"v": -0})", QVariant(qint64(0)) },
        { "decimal", R"({"v": 0.85})", QVariant(0.85) },
        { "whole-valued decimal stays a double", R"({"v": 1.0})", QVariant(1.0) },
        { "exponent", R"({"v": 1e2})", QVariant(100.0) },
        { "whole number beyond 64 bits", R"({"v": 18446744073709551616})", QVariant(18446744073709551616.0) },
        { "true", R"({"v": true})", QVariant(true) },
        { "false", R"({"v":false})", QVariant(false) },
        { "text with escapes", R"({"v": "a\"b\\c\/d\n\te\u00e9"})",
            QVariant(QString("a\"b\\c/d\n\te\u00e9")) },
        { "surrogate pair", R"({"v": "\ud83d\ude00"})", QVariant(QString::fromUtf8("\xF0\x9F\x98\x80")) },
        { "raw UTF-8", "{\"v\": \"caf\xc3\xa9\"}", QVariant(QString::fromUtf8("caf\xc3\xa9")) },
        { "last duplicate wins", R"({"v": 1, "v": 2})", QVariant(qint64(2)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto values = DefaultsFile::parse(c.json, &error);
        ASSERT_TRUE(values.has_value()) << error.toStdString();
        EXPECT_EQ(values->value("v"), c.expected);
        // QVariant's equality converts between number types, so qint64 1 equals double 1.0; the
        // type id is what tells them apart.
        EXPECT_EQ(values->value("v").typeId(), c.expected.typeId());
    }
}

TEST(DefaultsFile, RejectsWhatIsNotOneJsonObject)
{
    const std::vector<QByteArray> cases = {
        "",
        "   ",
        "null",
        "[]",
        "42",
        R"({"a": })",
        R"({"a" 1})",
        R"({"a": 1,})",
        R"({a: 1})",
        R"({"a": tru})",
        R"({"a": 1.})",
        R"({"a": -})",
        R"({"a": 1e})",
        R"({"a": "\x"})",
        R"({"a": "\u12"})",
        R"({"a": "\udc00"})",
        "{\"a\": \"tab\there\"}",
        R"({"a": [1, 2})",
        R"({"a": 1e999})",
        R"({} {})",
    };
    for (const auto& json : cases) {
        SCOPED_TRACE(json.constData());
        QString error;
        EXPECT_FALSE(DefaultsFile::parse(json, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DefaultsFile, WrittenFileReadsBackTheSameTypedValuesAndIsPlainJson)
{
    QVariantMap values;
    values.insert("bool", true);
    values.insert("integer", qint64(-42));
    // Has to be written in a form that marks it as a decimal, because a bare 600 reads back as
    // qint64.
    values.insert("wholeDouble", 600.0);
    // The sum is 0.30000000000000004, so rounding it to 0.3 on writing would read back as a
    // different double.
    values.insert("double", 0.1 + 0.2);
    values.insert("tiny", 5e-324);
    values.insert("text", QString::fromUtf8("line\nbreak \"quoted\" \x01 caf\xc3\xa9 \xF0\x9F\x98\x80"));
    values.insert("empty", QString());
    values.insert("nested", QVariant::fromValue(QJsonValue(QJsonObject { { "x", 1 } })));

    const QByteArray bytes = DefaultsFile::serialize(values);
    QString error;
    const auto back = DefaultsFile::parse(bytes, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString() << bytes.constData();
    EXPECT_EQ(back->keys(), values.keys());
    for (const QString& key : values.keys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(back->value(key), values.value(key));
        EXPECT_EQ(back->value(key).typeId(), values.value(key).typeId());
    }

    QJsonParseError jsonError {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &jsonError);
    ASSERT_EQ(jsonError.error, QJsonParseError::NoError);
    EXPECT_EQ(document.object().value("text").toString(), values.value("text").toString());
    EXPECT_EQ(DefaultsFile::serialize({}), "{}\n");
}
