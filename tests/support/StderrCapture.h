#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Sends everything written to standard error into a pipe while it lives, so a test can read back
// what the program logged. A pipe rather than a file: a test that limits file sizes must still see
// the whole log. Meant for a few lines (the pipe holds 64 KiB). The program's debug lines are switched
// on for the capture (TOLVANE_DEBUG=1) unless the test asks to keep the switch as it is.
class StderrCapture
{
public:
    enum class DebugLines { on, asSet };

    explicit StderrCapture(DebugLines debugLines = DebugLines::on)
    {
        if (debugLines == DebugLines::on) {
            m_hadDebug = qEnvironmentVariableIsSet("TOLVANE_DEBUG");
            m_oldDebug = qgetenv("TOLVANE_DEBUG");
            m_setDebug = true;
            qputenv("TOLVANE_DEBUG", "1");
        }
        std::fflush(stderr);
        if (pipe(m_pipe) == 0) {
            fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
            m_saved = dup(STDERR_FILENO);
            dup2(m_pipe[1], STDERR_FILENO);
        }
    }
    ~StderrCapture()
    {
        restore();
        if (m_setDebug) {
            if (m_hadDebug) {
                qputenv("TOLVANE_DEBUG", m_oldDebug);
            } else {
                qunsetenv("TOLVANE_DEBUG");
            }
        }
        if (m_pipe[0] >= 0) {
            close(m_pipe[0]);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What was written so far; stops the capture.
    QByteArray text()
    {
        restore();
        return sofar();
    }
    // What was written so far, while the capture goes on (for a test waiting for a line).
    QByteArray sofar()
    {
        std::fflush(stderr);
        char buffer[4096];
        ssize_t n = 0;
        while (m_pipe[0] >= 0 && (n = read(m_pipe[0], buffer, sizeof buffer)) > 0) {
            m_read.append(buffer, n);
        }
        return m_read;
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
            close(m_pipe[1]);
            m_pipe[1] = -1;
        }
    }

    int m_pipe[2] = { -1, -1 };
    int m_saved = -1;
    bool m_setDebug = false;
    bool m_hadDebug = false;
    QByteArray m_oldDebug;
    QByteArray m_read;
};
