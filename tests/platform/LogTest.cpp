#include "Platform/Log.h"
#include "platform/StderrCapture.h"

#include <gtest/gtest.h>

namespace {
void logFromHere(const QString& message)
{
    TOLVANE_LOG(message);
}
} // namespace

TEST(Log, EachMessageIsOneLineNamingItsFileAndFunction)
{
    struct Case {
        QString message;
        QByteArray line;
    };
    const std::vector<Case> cases = {
        {"autoSaveEnabled=true", "Q$: LogTest.logFromHere autoSaveEnabled=true\n"},
        {" leading space kept single", "Q$: LogTest.logFromHere leading space kept single\n"},
        {"two\nlines\r", "Q$: LogTest.logFromHere two\\nlines\\r\n"},
        {QString::fromUtf8("caf\xc3\xa9"), "Q$: LogTest.logFromHere caf\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        StderrCapture capture;
        logFromHere(c.message);
        EXPECT_EQ(capture.text(), c.line);
    }
}
