/*
 * Turns the bytes of one JSON object into a QVariantMap and back, keeping whole and fractional
 * numbers as separate types. parse() runs a Reader over the bytes with a single cursor; a reading
 * step either moves it on and gives a value, or records a reason and gives nullopt, which the
 * callers pass straight up. Keys, strings, numbers and booleans are decoded by hand, while arrays
 * and objects are cut out whole and handed to QJsonDocument. serialize() must write what the
 * Reader accepts, so the escapes and the number forms of the two halves have to change together.
 */
#include "Platform/DefaultsFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace Platform::DefaultsFile
{

namespace
{

// Good for one call of topLevelObject(): position and error are not reset, so a second call would
// go on from where the first stopped.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<QVariantMap> topLevelObject()
    {
        skipSpace();
        if (!consume('{')) {
            return fail("the top level is not a JSON object");
        }
        QVariantMap values;
        skipSpace();
        if (consume('}')) {
            return finish(values);
        }
        // A comma leads back to the demand for a key, so a trailing comma as in {"a":1,} fails
        // with "expected a string".
        while (true) {
            skipSpace();
            auto key = stringToken();
            if (!key) {
                return std::nullopt;
            }
            skipSpace();
            if (!consume(':')) {
                return fail("expected ':'");
            }
            skipSpace();
            auto value = topLevelValue();
            if (!value) {
                return std::nullopt;
            }
            // A key that occurs twice keeps its last value: {"a":1,"a":2} gives 2.
            values.insert(*key, *value);
            skipSpace();
            if (consume(',')) {
                continue;
            }
            if (consume('}')) {
                return finish(values);
            }
            return fail("expected ',' or '}'");
        }
    }

    QString error() const { return m_error; }

private:
    std::optional<QVariantMap> finish(const QVariantMap& values)
    {
        // Only white space may follow the closing brace: "{} x" fails at byte 3, counted from 0.
        skipSpace();
        if (m_pos != m_bytes.size()) {
            return fail("unexpected data after the object");
        }
        return values;
    }

    // The result converts to an empty optional of whatever type the caller returns, so `return
    // fail(...)` works in each reading method. The first reason wins: when hex4() has already
    // failed inside a surrogate pair, the caller's "lone surrogate" does not replace the more
    // exact message.
    std::nullopt_t fail(const char* reason)
    {
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("%1 at byte %2").arg(QLatin1String(reason)).arg(m_pos);
        }
        return std::nullopt;
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    char peek() const { return atEnd() ? '\0' : m_bytes.at(m_pos); }
    bool consume(char c)
    {
        // peek() gives '\0' at the end as well as for a real zero byte; the atEnd() test keeps the
        // position from running past the data.
        if (peek() == c && !atEnd()) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Does not look at what follows the word: "truex" is taken as true here and then fails in
    // topLevelObject(), which finds x where a comma or brace must be.
    bool consumeWord(const char* word)
    {
        const QByteArray w(word);
        if (m_bytes.mid(m_pos, w.size()) == w) {
            m_pos += w.size();
            return true;
        }
        return false;
    }
    void skipSpace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    std::optional<QVariant> topLevelValue()
    {
        const char c = peek();
        if (c == '"') {
            auto text = stringToken();
            if (!text) {
                return std::nullopt;
            }
            return QVariant(*text);
        }
        if (consumeWord("true")) {
            return QVariant(true);
        }
        if (consumeWord("false")) {
            return QVariant(false);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return number();
        }
        // An 'n' is passed on without checking the word; nestedValue() accepts null and rejects
        // the rest.
        if (c == '[' || c == '{' || c == 'n') {
            return nestedValue();
        }
        return fail("unexpected character");
    }

    // The spelling decides the type, not the value: 12 becomes a qint64, while 12.0 and 12e0
    // become doubles.
    std::optional<QVariant> number()
    {
        const qsizetype start = m_pos;
        bool whole = true;
        consume('-');
        // For 012 only the 0 is taken as the number; the 1 left over then fails in
        // topLevelObject().
        if (consume('0')) {
            // A leading zero stands alone.
        } else if (!digits()) {
            return fail("malformed number");
        }
        if (consume('.')) {
            whole = false;
            if (!digits()) {
                return fail("malformed number");
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            whole = false;
            if (!consume('+')) {
                consume('-');
            }
            if (!digits()) {
                return fail("malformed number");
            }
        }
        const QByteArray token = m_bytes.mid(start, m_pos - start);
        bool ok = false;
        // A whole number too large for 64 bits, such as 9223372036854775808, fails here and falls
        // through to be read as a double.
        if (whole) {
            const qlonglong integer = token.toLongLong(&ok);
            if (ok) {
                return QVariant(qint64(integer));
            }
        }
        const double value = token.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            return fail("number out of range");
        }
        return QVariant(value);
    }

    bool digits()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    // Gathers raw bytes and decodes them once at the end. Bytes of a multi-byte character can pass
    // through the loop one by one, because none of them can equal a quote, a backslash or a
    // control character.
    std::optional<QString> stringToken()
    {
        if (!consume('"')) {
            return fail("expected a string");
        }
        QByteArray utf8;
        while (true) {
            if (atEnd()) {
                return fail("unterminated string");
            }
            const char c = m_bytes.at(m_pos++);
            if (c == '"') {
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("control character in string");
            }
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (atEnd()) {
                return fail("unterminated escape");
            }
            const char e = m_bytes.at(m_pos++);
            switch (e) {
            case '"':
                utf8 += '"';
                break;
            case '\\':
                utf8 += '\\';
                break;
            case '/':
                utf8 += '/';
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                auto unit = hex4();
                if (!unit) {
                    return std::nullopt;
                }
                char32_t codePoint = *unit;
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                    if (!consumeWord("\\u")) {
                        return fail("lone surrogate");
                    }
                    auto low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                        return fail("lone surrogate");
                    }
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
                } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                utf8 += QString::fromUcs4(&codePoint, 1).toUtf8();
                break;
            }
            default:
                return fail("unknown escape");
            }
        }
        // Stateless makes a sequence cut off at the end of the string count as an error, instead
        // of being held back for a next call that never comes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(utf8);
        if (decoder.hasError()) {
            return fail("text is not valid UTF-8");
        }
        return text;
    }

    std::optional<char32_t> hex4()
    {
        const QByteArray digits = m_bytes.mid(m_pos, 4);
        if (digits.size() != 4) {
            return fail("malformed \\u escape");
        }
        char32_t value = 0;
        for (const char c : digits) {
            // Setting bit 0x20 turns A-F into a-f and leaves the digits as they are. It also turns
            // control bytes 0x10 to 0x19 into digits, which is why the next test looks at the
            // original character again.
            const int digit = QByteArrayView("0123456789abcdef").indexOf(char(c | 0x20));
            if (digit < 0 || !((c >= '0' && c <= '9') || (c | 0x20) >= 'a')) {
                return fail("malformed \\u escape");
            }
            value = value * 16 + char32_t(digit);
        }
        m_pos += 4;
        return value;
    }

    // Values this domain does not use itself are kept as they are, so a hand-edited or newer file
    // loses nothing when it is written back.
    std::optional<QVariant> nestedValue()
    {
        const qsizetype start = m_pos;
        if (consumeWord("null")) {
            // Wrapped as a QJsonValue, not left as an empty QVariant, because appendValue()
            // recognises kept values by that type.
            return QVariant::fromValue(QJsonValue(QJsonValue::Null));
        }
        // Finds the end of the value by counting brackets, without telling square from curly; a
        // mismatch such as [1} ends the span too and is then refused by QJsonDocument. Brackets
        // inside strings do not count, so ["]"] ends at the last character.
        int depth = 0;
        bool inString = false;
        while (!atEnd()) {
            const char c = m_bytes.at(m_pos++);
            if (inString) {
                if (c == '\\') {
                    // Skips the escaped character so that \" does not end the string. After a
                    // backslash as the last byte this steps past the end, which atEnd() allows
                    // for; the unfinished span then fails to parse and the position is put back.
                    ++m_pos;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) {
                    break;
                }
            }
        }
        const QByteArray span = m_bytes.mid(start, m_pos - start);
        QJsonParseError parseError {};
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + span + "]", &parseError);
        if (parseError.error != QJsonParseError::NoError || !wrapped.isArray()
            || wrapped.array().size() != 1) {
            // Makes the error name the byte where the value begins, not where the scan gave up.
            m_pos = start;
            return fail("malformed nested value");
        }
        return QVariant::fromValue(wrapped.array().at(0));
    }

    // Only a reference: the bytes must outlive the Reader, as they do in parse().
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QString m_error;
};

// Escapes just what stringToken() refuses in plain form: quotes, backslashes and bytes below 0x20.
// Other UTF-8 bytes go out as they are; without the cast to unsigned they could be negative and be
// taken for control characters.
void appendString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Handles exactly the types that topLevelValue() produces. A QVariant of any other type, a plain
// int included, is written as null, so whole numbers must be put in the map as qint64.
void appendValue(QByteArray& out, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::LongLong:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double: {
        // The shortest digits that read back as the same double; 3.0 comes out as "3" and gets its
        // ".0" below.
        QByteArray text = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        // Marks the number as floating point so it reads back as one.
        if (!text.contains('.') && !text.contains('e')) {
            text += ".0";
        }
        out += text;
        return;
    }
    case QMetaType::QString:
        appendString(out, value.toString());
        return;
    default:
        break;
    }
    if (value.typeId() == QMetaType::QJsonValue) {
        QByteArray wrapped
            = QJsonDocument(QJsonArray { value.value<QJsonValue>() }).toJson(QJsonDocument::Compact);
        // The value was put in an array to make a document of it; cutting the first and last byte
        // takes those brackets off again, [{"a":1}] becoming {"a":1}.
        out += wrapped.mid(1, wrapped.size() - 2);
        return;
    }
    out += "null";
}

} // namespace

// `error` may be null and is left untouched on success.
std::optional<QVariantMap> parse(const QByteArray& bytes, QString* error)
{
    Reader reader(bytes);
    auto values = reader.topLevelObject();
    if (!values && error) {
        *error = reader.error();
    }
    return values;
}

QByteArray serialize(const QVariantMap& values)
{
    QByteArray out = "{";
    bool first = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // The separator goes before each entry, so none trails after the last. An empty map gives
        // "{}" and a line break.
        out += first ? "\n    " : ",\n    ";
        first = false;
        appendString(out, it.key());
        out += ": ";
        appendValue(out, it.value());
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

} // namespace Platform::DefaultsFile
