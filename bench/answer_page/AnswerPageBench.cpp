// The search bar's answer page for answers of every shape that once held the program up (prose,
// emphasis runs, raw ampersands in a stored code block, unfinished tags, many code blocks, one wide
// table).
//
//   Growth/<shape>/<stored>    the page made from the answer at N and at 10N units, alternately, on
//                              this thread: a fresh answer (stored 0) is rendered from its Markdown
//                              first, a stored one (1) is made from the HTML the history holds.
//                              Counters: the medians at N and 10N and their ratio, `growth` (10 is
//                              linear; at most 15 is asked for).
//   Stretch/<shape>/<stored>   the real search bar (local chat server, the browser engine) showing the
//                              answer at 10N: a fresh one from Return to its page loaded, a stored one
//                              from the pick to its page loaded. A timer on the main thread ticks every
//                              5 ms meanwhile; `longest_ms` is the longest time it could not tick (the
//                              main thread's longest busy stretch), `shown_ms` the whole wait.
//
// Run pinned to two cores, offscreen or on a display:
//   taskset -c 6,7 build/bench/answer_page/answer_page_bench
// "--smoke" runs sizes a tenth as large, once each: it shows the benchmark works, nothing more.
// ANSWER_BENCH_SCALE=0.2 makes every size a fifth as large; ANSWER_BENCH_ROUNDS=1 runs each once.
#include "FakeChatServer.h"
#include "NotesBench.h"
#include "Platform/CredentialStore.h"
#include "SearchBar/SearchBarView.h"
#include "SearchBar/SearchEndpoint.h"
#include "SearchBar/SearchRequestFlow.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "SearchBar/SearchTextFieldUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebView/LocalPageLoader.h"
#include "fakes/FakeCredentialStore.h"
#include "support/AnswerShapes.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

constexpr int kWaitMs = 300000;
bool smokeRun = false;

const std::vector<answershapes::Shape>& shapes()
{
    static const std::vector<answershapes::Shape> all = answershapes::shapes();
    return all;
}

// ANSWER_BENCH_SCALE (a factor, 1 if not given) scales every size, to compare with a slower build in
// reasonable time; ANSWER_BENCH_ROUNDS sets the rounds of each benchmark.
double scale()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("ANSWER_BENCH_SCALE").toDouble(&ok);
    return smokeRun ? 0.1 : (ok && factor > 0 ? factor : 1.0);
}

int rounds(int otherwise)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("ANSWER_BENCH_ROUNDS", &ok);
    return smokeRun ? 1 : (ok && given > 0 ? given : otherwise);
}

int sizeOf(const answershapes::Shape& shape)
{
    return std::max(1, int(shape.small * scale()));
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Growth(benchmark::State& state)
{
    const answershapes::Shape& shape = shapes().at(std::size_t(state.range(0)));
    const bool stored = state.range(1) == 1;
    const int n = sizeOf(shape);
    const QString small = stored ? shape.stored(n) : shape.markdown(n);
    const QString large = stored ? shape.stored(10 * n) : shape.markdown(10 * n);
    const auto make = [stored](const QString& answer) {
        const QString fragment = stored ? answer : SearchRequestFlow::answerHtml(answer);
        return SearchResultTextUIView::answerPage(fragment, false, QStringLiteral("k")).html.size();
    };
    std::vector<double> smallMs;
    std::vector<double> largeMs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(make(small));
        smallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(make(large));
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        largeMs.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(shape.name);
    state.counters["N"] = n;
    state.counters["N_ms"] = median(smallMs);
    state.counters["10N_ms"] = median(largeMs);
    state.counters["growth"] = median(smallMs) > 0 ? median(largeMs) / median(smallMs) : 0;
}

// The search bar in a panel, with a key, sending its prompts to a local server.
struct Bar {
    FakeCredentialStore keyring;
    FakeChatServer server;
    std::unique_ptr<SearchBarView> view;
    int prompts = 0;
    bool ready = false;

    Bar()
    {
        Platform::CredentialStore::setSharedForTesting(&keyring);
        qputenv(SearchEndpoint::kTestEndpointVariable, server.base().toString().toUtf8());
        keyring.setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-bench-made-up"));
        view = std::make_unique<SearchBarView>(false);
        view->resize(720, 600);
        view->show();
        ready = QTest::qWaitFor([&] { return !view->isCheckingKey(); }, kWaitMs);
    }
    ~Bar()
    {
        view.reset();
        qunsetenv(SearchEndpoint::kTestEndpointVariable);
        Platform::CredentialStore::setSharedForTesting(nullptr);
    }
};

void Stretch(benchmark::State& state)
{
    const answershapes::Shape& shape = shapes().at(std::size_t(state.range(0)));
    const bool stored = state.range(1) == 1;
    const int n = 10 * sizeOf(shape);
    const QString answer = stored ? shape.stored(n) : shape.markdown(n);
    UserDefaultsHelper().setSearchBarSearches({});
    Bar bar;
    if (!bar.ready) {
        state.SkipWithError("the keyring never answered");
        return;
    }
    // The first page of a run starts the browser engine: not the answer's doing.
    bar.server.next = { 200, FakeChatServer::answer(QStringLiteral("warm up")) };
    bar.view->textField()->lineEdit()->setText(QStringLiteral("warm up"));
    QTest::keyClick(bar.view->textField()->lineEdit(), Qt::Key_Return);
    if (!QTest::qWaitFor(
            [&] {
                SearchResultTextUIView* area = bar.view->resultArea();
                return area != nullptr && !area->loader()->currentUrl().isEmpty();
            },
            kWaitMs)) {
        state.SkipWithError("the warm-up answer never showed");
        return;
    }
    QTest::qWait(1000);
    std::vector<double> longest;
    std::vector<double> shown;
    for (auto _ : state) {
        const QString prompt = QStringLiteral("question %1").arg(++bar.prompts);
        QLineEdit* field = bar.view->textField()->lineEdit();
        if (!stored) {
            bar.server.next = { 200, FakeChatServer::answer(answer) };
            QTest::mouseClick(field, Qt::LeftButton);
            field->setText(prompt);
        }

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer heartbeat;
        heartbeat.setInterval(5);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        QPointer<SearchResultTextUIView> area;
        bool loaded = false;
        clock.start();
        heartbeat.start();
        if (stored) {
            bar.view->recentSearchClicked({ 1.0, prompt, answer });
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        const bool done = QTest::qWaitFor(
            [&] {
                SearchResultTextUIView* now = bar.view->resultArea();
                if (now != nullptr && now != area && bar.view->searchedText() == prompt) {
                    area = now;
                    QObject::connect(area->loader(), &LocalPageLoader::loadFinished, area,
                        [&loaded, &area](bool) { loaded = !area->loader()->currentUrl().isEmpty(); });
                }
                return loaded;
            },
            kWaitMs);
        const qint64 end = clock.nsecsElapsed();
        heartbeat.stop();
        longestGap = std::max(longestGap, end - lastTick);
        if (!done) {
            state.SkipWithError("the answer's page never loaded");
            return;
        }
        longest.push_back(double(longestGap) / 1e6);
        shown.push_back(double(end) / 1e6);
        state.SetIterationTime(double(end) / 1e9);
    }
    state.SetLabel(shape.name);
    state.counters["bytes"] = double(answer.toUtf8().size());
    state.counters["longest_ms"] = median(longest);
    state.counters["longest_max_ms"]
        = longest.empty() ? 0 : *std::max_element(longest.begin(), longest.end());
    state.counters["shown_ms"] = median(shown);
}

} // namespace

int main(int argc, char** argv)
{
    return notes_bench::run(argc, argv, [](bool smoke) {
        smokeRun = smoke;
        for (std::size_t shape = 0; shape < shapes().size(); ++shape) {
            for (int64_t stored : { 0, 1 }) {
                benchmark::RegisterBenchmark("Growth", Growth)
                    ->Args({ int64_t(shape), stored })
                    ->UseManualTime()
                    ->Iterations(rounds(5))
                    ->Unit(benchmark::kMillisecond);
            }
        }
        for (std::size_t shape = 0; shape < shapes().size(); ++shape) {
            for (int64_t stored : { 0, 1 }) {
                benchmark::RegisterBenchmark("Stretch", Stretch)
                    ->Args({ int64_t(shape), stored })
                    ->UseManualTime()
                    ->Iterations(rounds(3))
                    ->Unit(benchmark::kMillisecond);
            }
        }
    });
}
