// One very long line in the notes editor, through the real notes page (editor, off-thread render,
// preview), timed from the user's action to the end of the next frame of the page:
//   PasteFrame/<chars>/<spaces>   a single line pasted from the clipboard into a short note;
//   TypeFrame/<chars>/<spaces>    one character typed at the end of such a line;
//   BareEditorPaste/<chars>/<spaces>  reference: the same paste into a bare text view set up as the
//                                 notes editor was before it laid long lines out in pieces.
// <spaces> 1 is a line of words, 0 one without a space (a long token, base64, a minified file).
// Run with --benchmark_repetitions=N to get medians. "--smoke" runs the 600,000-character cases once.
#include "NotesBench.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{

QString longLine(qsizetype length, bool spaces)
{
    const QString alphabet = spaces ? QStringLiteral("lorem ipsum dolor sit amet consectetur ")
                                    : QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789+/");
    QString text;
    text.reserve(length + alphabet.size());
    while (text.size() < length) {
        text += alphabet;
    }
    text.truncate(length);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct NotesPage : notes_bench::NotesPage {
    NotesPage()
        : notes_bench::NotesPage(QStringLiteral("# Notes\n\n"))
    {
    }
    // Waits for the preview of the latest text; false when it never came.
    bool settle() const
    {
        return QTest::qWaitFor([this] { return !page->isPreviewUpdating(); }, 300000);
    }
};

void PasteFrame(benchmark::State& state)
{
    NotesPage notes;
    const QString line = longLine(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        notes.page->setMarkdown(QStringLiteral("# Notes\n\n"));
        if (!notes.ready || !notes.settle()) {
            state.SkipWithError("the preview never settled");
            break;
        }
        QGuiApplication::clipboard()->setText(line);
        notes.editor()->moveCursor(QTextCursor::End);
        const auto start = std::chrono::steady_clock::now();
        notes.editor()->paste();
        notes.editor()->viewport()->repaint();
        state.SetIterationTime(secondsSince(start));
        if (notes.page->markdown().size() != line.size() + 9) {
            state.SkipWithError("the pasted line is not in the notes");
            break;
        }
    }
}

void TypeFrame(benchmark::State& state)
{
    NotesPage notes;
    QGuiApplication::clipboard()->setText(longLine(state.range(0), state.range(1) != 0));
    notes.editor()->moveCursor(QTextCursor::End);
    notes.editor()->paste();
    if (!notes.ready || !notes.settle()) {
        state.SkipWithError("the preview never settled");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(notes.editor(), Qt::Key_X);
        notes.editor()->viewport()->repaint();
        state.SetIterationTime(secondsSince(start));
    }
}

void BareEditorPaste(benchmark::State& state)
{
    const QString line = longLine(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        QPlainTextEdit editor;
        editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor.resize(600, 800);
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor)) {
            state.SkipWithError("the editor never showed");
            break;
        }
        QGuiApplication::clipboard()->setText(line);
        const auto start = std::chrono::steady_clock::now();
        editor.paste();
        editor.viewport()->repaint();
        state.SetIterationTime(secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return notes_bench::run(argc, argv, [](bool smoke) {
        const std::vector<int64_t> sizes
            = smoke ? std::vector<int64_t> { 600000 } : std::vector<int64_t> { 600000, 10 * 1000 * 1000 };
        for (int64_t size : sizes) {
            for (int64_t spaces : { 1, 0 }) {
                benchmark::RegisterBenchmark("PasteFrame", PasteFrame)
                    ->Args({ size, spaces })
                    ->UseManualTime()
                    ->Iterations(smoke ? 1 : 10)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("TypeFrame", TypeFrame)
                    ->Args({ size, spaces })
                    ->UseManualTime()
                    ->Iterations(smoke ? 1 : 20)
                    ->Unit(benchmark::kMillisecond);
            }
            // A line without spaces takes the bare view minutes at these lengths; the line of words
            // shows the difference, and a shorter line without spaces shows how fast that grows.
            if (!smoke) {
                benchmark::RegisterBenchmark("BareEditorPaste", BareEditorPaste)
                    ->Args({ size, 1 })
                    ->UseManualTime()
                    ->Iterations(size > 1000000 ? 1 : 5)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        if (!smoke) {
            benchmark::RegisterBenchmark("BareEditorPaste", BareEditorPaste)
                ->Args({ 100000, 0 })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("PasteFrame", PasteFrame)
                ->Args({ 100000, 0 })
                ->UseManualTime()
                ->Iterations(10)
                ->Unit(benchmark::kMillisecond);
        }
    });
}
