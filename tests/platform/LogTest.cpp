/*
 * Checks what the two logging macros write to standard error, and when. Each test sets the debug
 * variable through a scoped switch, starts a capture, logs through a small helper and compares the
 * captured bytes. The helpers' names are part of the expected lines, so renaming one breaks the
 * comparisons.
 */
#include "Platform/Log.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
void logFromHere(const QString& message)
{
    TOLVANE_LOG(message);
}
void reportFromHere(const QString& message)
{
    TOLVANE_REPORT(message);
}

// Sets (or, with none, removes) the debug switch for one scope and puts back what was there.
class DebugSwitch
{
public:
    // The members are initialised before the body runs, so the old value is read before it is
    // overwritten.
    explicit DebugSwitch(const std::optional<QByteArray>& value)
        : m_had(qEnvironmentVariableIsSet(Platform::kDebugVariable))
        , m_old(qgetenv(Platform::kDebugVariable))
    {
        if (value) {
            qputenv(Platform::kDebugVariable, *value);
        } else {
            qunsetenv(Platform::kDebugVariable);
        }
    }
    ~DebugSwitch()
    {
        // An unset variable and an empty one both read as empty bytes, so m_had decides whether to
        // put back or remove.
        if (m_had) {
            qputenv(Platform::kDebugVariable, m_old);
        } else {
            qunsetenv(Platform::kDebugVariable);
        }
    }

private:
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(Log, EachMessageIsOneLineNamingItsFileAndFunction)
{
    struct Case {
        QString message;
        QByteArray line;
    };
    // Line breaks inside a message come out as a backslash and a letter, which keeps it on one
    // line, and a message that starts with a space gets no second one before it.
    const std::vector<Case> cases = {
        { "autoSaveEnabled=true", "Q$: LogTest.logFromHere autoSaveEnabled=true\n" },
        { " leading space kept single", "Q$: LogTest.logFromHere leading space kept single\n" },
        { "two\nlines\r", "Q$: LogTest.logFromHere two\\nlines\\r\n" },
        { QString::fromUtf8("caf\xc3\xa9"), "Q$: LogTest.logFromHere caf\xc3\xa9\n" },
    };
    DebugSwitch on(QByteArray("1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        StderrCapture capture;
        logFromHere(c.message);
        EXPECT_EQ(capture.text(), c.line);
    }
}

TEST(Log, DebugLinesNeedTheSwitchWhileReportsAreAlwaysWritten)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> value;
        bool debug;
    };
    const Case cases[] = {
        { "unset", std::nullopt, false },
        { "empty", QByteArray(""), false },
        { "zero", QByteArray("0"), false },
        { "one", QByteArray("1"), true },
        { "any other text", QByteArray("yes"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebugSwitch debugSwitch(c.value);
        // The values are tried one after another in one process, so the answer has to follow the
        // environment and not the first value seen.
        EXPECT_EQ(Platform::debugOutputEnabled(), c.debug);
        {
            StderrCapture capture(StderrCapture::DebugLines::asSet);
            logFromHere(QStringLiteral("home"));
            EXPECT_EQ(capture.text(), c.debug ? QByteArray("Q$: LogTest.logFromHere home\n") : QByteArray());
        }
        {
            StderrCapture capture(StderrCapture::DebugLines::asSet);
            reportFromHere(QStringLiteral("no keyring"));
            EXPECT_EQ(capture.text(), QByteArray("Q$: LogTest.reportFromHere no keyring\n"));
        }
    }
}
