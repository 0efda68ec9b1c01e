// Converts the same Markdown with our engine, md4c and cmark-gfm in one run: a realistic mixed corpus
// made from a fixed seed and a set of pathological inputs, each at size N and 10N. Google Benchmark
// prints the time and throughput of every pair; a summary after the run gives the ratios between the
// parsers and how each parser's time grows from N to 10N (linear growth is 10x).
//
// After them come the figures the engine is held to, each beside md4c's in the same run: time on the
// mixed corpus, time on real Markdown files (those under /usr/share/doc, compressed ones unpacked into
// a temporary folder), one file at a time and all joined, and the memory a long list costs per input
// byte. Real files are compared only where both parsers give the same block structure; the run says how
// many do not, and --differences shows where each of them parts.
//
//   markdown_bench [--smoke] [--figures-only] [--differences] [--docs DIR]
//                  [Google Benchmark flags, e.g. --benchmark_repetitions=3]
//
// --smoke makes every input a hundred times smaller, for a quick check that everything runs.
// --figures-only skips the Google Benchmark pairs and gives only the figures.
// Pin the run to two cores (taskset -c 6,7 markdown_bench) so both parsers see the same machine.

#include "Tolvane/Markdown/Engine/MarkdownParser.h"
#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"
#include "Tolvane/Markdown/Engine/Unicode.h"

#include <benchmark/benchmark.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <md4c-html.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------------------------------
// Inputs

// A small generator of our own, so the corpus is the same on every machine and library version.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(std::size_t percent) { return below(100) < percent; }
};

constexpr std::string_view kWords[] = {
    "the",
    "notes",
    "editor",
    "shows",
    "a",
    "preview",
    "of",
    "every",
    "change",
    "markdown",
    "text",
    "with",
    "links",
    "tables",
    "and",
    "code",
    "blocks",
    "while",
    "you",
    "type",
    "quickly",
    "search",
    "answer",
    "model",
    "request",
    "history",
    "window",
    "popover",
    "width",
    "height",
    "settings",
    "export",
    "import",
    "file",
    "shortcut",
    "global",
    "key",
    "menu",
    "status",
    "icon",
    "page",
    "zoom",
    "side",
    "bar",
    "group",
    "café",
    "naïve",
    "Grüße",
    "façade",
    "über",
    "résumé",
    "déjà",
    "vu",
    "is",
    "to",
    "in",
    "on",
    "for",
    "it",
    "not",
    "but",
    "or",
    "as",
};

std::string_view word(Random& r)
{
    return kWords[r.below(std::size(kWords))];
}

void appendInlineText(Random& r, std::string& out, std::size_t words, std::size_t& refCount)
{
    std::size_t column = 0;
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) {
            if (column > 72) {
                out += '\n';
                column = 0;
            } else {
                out += ' ';
            }
        }
        const std::size_t before = out.size();
        const std::size_t pick = r.below(100);
        if (pick < 6) {
            out += '*';
            out += word(r);
            out += '*';
        } else if (pick < 10) {
            out += "**";
            out += word(r);
            out += ' ';
            out += word(r);
            out += "**";
        } else if (pick < 12) {
            out += '_';
            out += word(r);
            out += '_';
        } else if (pick < 15) {
            out += '`';
            out += word(r);
            out += "()`";
        } else if (pick < 18) {
            out += '[';
            out += word(r);
            out += ' ';
            out += word(r);
            out += "](https://example.org/";
            out += word(r);
            out += '/';
            out += std::to_string(r.below(1000));
            out += ')';
        } else if (pick < 19) {
            const std::size_t ref = r.below(refCount + 1);
            refCount = std::max(refCount, ref + 1);
            out += '[';
            out += word(r);
            out += "][ref";
            out += std::to_string(ref);
            out += ']';
        } else if (pick < 20) {
            out += "~~";
            out += word(r);
            out += "~~";
        } else if (pick < 21) {
            out += "&amp;";
        } else {
            out += word(r);
        }
        column += out.size() - before;
    }
}

void appendSwiftLine(Random& r, std::string& out)
{
    static constexpr std::string_view lines[] = {
        "let value = items.map { $0.name }.filter(isVisible)",
        "@Published var text: String = \"Hello \\(name)!\" // greeting",
        "if width > 0x1F && height < 1.5e3 { return .zero }",
        "func update(_ size: CGSize) -> Bool {",
        "    guard let view = self.view else { return false }",
        "/* keep the old frame */ view.frame = .init(x: 0, y: 0)",
        "#if DEBUG",
        "print(\"<b>&amp;</b>\")",
        "}",
        "#endif",
    };
    out += lines[r.below(std::size(lines))];
    out += '\n';
}

std::string mixedCorpus(std::size_t bytes)
{
    Random r { 0x5eed1234abcdULL };
    std::string out;
    out.reserve(bytes + 4096);
    std::size_t refCount = 0;
    while (out.size() < bytes) {
        const std::size_t kind = r.below(100);
        if (kind < 10) {
            out.append(1 + r.below(4), '#');
            out += ' ';
            appendInlineText(r, out, 3 + r.below(5), refCount);
            out += "\n\n";
        } else if (kind < 50) {
            appendInlineText(r, out, 20 + r.below(80), refCount);
            out += "\n\n";
        } else if (kind < 65) {
            const bool ordered = r.chance(40);
            const std::size_t items = 3 + r.below(6);
            for (std::size_t i = 0; i < items; ++i) {
                const bool nested = i > 0 && r.chance(25);
                if (nested)
                    out += ordered ? "   " : "  ";
                out += ordered ? std::to_string(i + 1) + ". " : std::string("- ");
                appendInlineText(r, out, 4 + r.below(12), refCount);
                out += '\n';
            }
            out += '\n';
        } else if (kind < 75) {
            out += "```swift\n";
            const std::size_t lines = 3 + r.below(10);
            for (std::size_t i = 0; i < lines; ++i)
                appendSwiftLine(r, out);
            out += "```\n\n";
        } else if (kind < 83) {
            const std::size_t columns = 2 + r.below(4);
            for (std::size_t c = 0; c < columns; ++c) {
                out += "| ";
                out += word(r);
                out += ' ';
            }
            out += "|\n";
            for (std::size_t c = 0; c < columns; ++c)
                out += "|---";
            out += "|\n";
            const std::size_t rows = 3 + r.below(6);
            for (std::size_t row = 0; row < rows; ++row) {
                for (std::size_t c = 0; c < columns; ++c) {
                    out += "| ";
                    appendInlineText(r, out, 1 + r.below(3), refCount);
                    out += ' ';
                }
                out += "|\n";
            }
            out += '\n';
        } else if (kind < 95) {
            const std::size_t lines = 1 + r.below(3);
            for (std::size_t i = 0; i < lines; ++i) {
                out += "> ";
                appendInlineText(r, out, 8 + r.below(12), refCount);
                out += '\n';
            }
            out += '\n';
        } else if (kind < 97) {
            out += "---\n\n";
        } else {
            out += "Line with <b>inline</b> HTML and a break<br>\nafter it.\n\n";
        }
    }
    for (std::size_t i = 0; i < refCount; ++i)
        out += "[ref" + std::to_string(i) + "]: https://example.org/ref/" + std::to_string(i) + "\n";
    return out;
}

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// One line of backtick runs one to fifty long, each followed by a word: a run closes no other run, and
// a single backtick pairs with the next one.
std::string backtickRuns(std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + 64);
    for (std::size_t length = 1; out.size() < bytes; length = length % 50 + 1) {
        out.append(length, '`');
        out += "a ";
    }
    return out;
}

// Lines indented two more spaces each, up to a depth of 64, then back to the margin: deep nesting that
// stays linear in size.
std::string listStaircase(std::size_t lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) {
        out.append(2 * (i % 64), ' ');
        out += "- item\n";
    }
    return out;
}

// A table of ten lines (a header, its separator and eight rows) and `columns` one-letter columns: an
// answer or a note can be a single table this wide.
std::string wideTable(std::size_t columns)
{
    std::string out;
    out.reserve(10 * (4 * columns + 2));
    for (const std::string_view cell : { "h", "---", "a", "b", "c", "d", "e", "f", "g", "i" }) {
        out += '|';
        for (std::size_t c = 0; c < columns; ++c) {
            out += cell;
            out += '|';
        }
        out += '\n';
    }
    return out;
}

std::string swiftCode(std::size_t bytes)
{
    Random r { 42 };
    std::string out;
    while (out.size() < bytes)
        appendSwiftLine(r, out);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Converters

enum class Converter { tolvane, md4c, cmark, highlighter, marking };

constexpr std::string_view converterName(Converter c)
{
    switch (c) {
    case Converter::tolvane:
        return "tolvane";
    case Converter::md4c:
        return "md4c";
    case Converter::cmark:
        return "cmark-gfm";
    case Converter::highlighter:
        return "highlighter";
    case Converter::marking:
        return "marking";
    }
    return "";
}

std::size_t convertWithTolvane(std::string_view text)
{
    static const MarkdownParser parser;
    return parser.html(text).size();
}

void appendMd4cOutput(const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    static_cast<std::string*>(userdata)->append(text, size);
}

std::size_t convertWithMd4c(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    md_html(text.data(), static_cast<MD_SIZE>(text.size()), appendMd4cOutput, &out,
        MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH, 0);
    return out.size();
}

std::size_t convertWithCmark(std::string_view text)
{
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : { "table", "strikethrough" }) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    const std::size_t size = std::strlen(html);
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return size;
}

std::size_t convertWithHighlighter(std::string_view text)
{
    static const SwiftSyntaxHighlighter highlighter;
    return highlighter.highlight(text).size();
}

// What an answer's code goes through before it is shown: its hidden characters marked.
std::size_t convertWithMarking(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    MarkdownEngine::Unicode::appendMarkingHidden(out, text);
    return out.size();
}

std::size_t convert(Converter c, std::string_view text)
{
    switch (c) {
    case Converter::tolvane:
        return convertWithTolvane(text);
    case Converter::md4c:
        return convertWithMd4c(text);
    case Converter::cmark:
        return convertWithCmark(text);
    case Converter::highlighter:
        return convertWithHighlighter(text);
    case Converter::marking:
        return convertWithMarking(text);
    }
    return 0;
}

// Runs one conversion in a child process and reports whether it finished within the budget, so an
// input that makes a parser blow up is reported instead of hanging the whole run.
bool finishesWithin(Converter c, std::string_view text, std::chrono::seconds budget, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot probe; measure anyway
    if (child == 0) {
        convert(c, text);
        _exit(0);
    }
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (std::chrono::steady_clock::now() - start > budget) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            seconds = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ---------------------------------------------------------------------------------------------------
// Registration and summary

struct Input {
    std::string name;
    std::string small; // size N
    std::string large; // size 10N
    std::vector<Converter> converters;
};

std::string benchmarkName(const std::string& input, std::string_view size, Converter c)
{
    return input + "/" + std::string(size) + "/" + std::string(converterName(c));
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            // With --benchmark_repetitions the fastest repetition counts: the least disturbed by
            // whatever else the machine is doing.
            const double seconds = run.cpu_accumulated_time / double(run.iterations);
            auto [it, inserted] = secondsByName.emplace(run.benchmark_name(), seconds);
            if (!inserted && seconds < it->second)
                it->second = seconds;
        }
    }

    std::map<std::string, double> secondsByName;
};

std::map<std::string, std::string> failures; // benchmark name -> why it was not measured

void printSummary(const std::vector<Input>& inputs, const SummaryReporter& reporter)
{
    auto seconds = [&](const std::string& name) -> double {
        auto it = reporter.secondsByName.find(name);
        return it == reporter.secondsByName.end() ? -1.0 : it->second;
    };
    auto mbPerSecond = [](std::size_t bytes, double s) { return s > 0 ? double(bytes) / s / 1e6 : -1.0; };
    auto cell = [](double value, const char* format) {
        char buffer[32];
        if (value < 0)
            std::snprintf(buffer, sizeof buffer, "%s", "-");
        else
            std::snprintf(buffer, sizeof buffer, format, value);
        return std::string(buffer);
    };

    std::printf(
        "\nSummary (CPU time per conversion: throughput in MB/s at 10N; ratios are our throughput over "
        "theirs; growth is the time at 10N over the time at N, linear = 10)\n");
    std::printf("%-22s %10s %10s %10s %10s %12s %13s %9s %9s %9s\n", "input", "10N bytes", "tolvane", "md4c",
        "cmark-gfm", "vs md4c", "vs cmark-gfm", "growth", "md4c", "cmark");
    std::vector<std::string> superLinear;
    for (const Input& input : inputs) {
        const Converter ours = input.converters.front();
        double large[3] = { -1, -1, -1 };
        double growth[3] = { -1, -1, -1 };
        for (std::size_t k = 0; k < input.converters.size() && k < 3; ++k) {
            const Converter c = input.converters[k];
            large[k] = seconds(benchmarkName(input.name, "10N", c));
            const double small = seconds(benchmarkName(input.name, "N", c));
            if (large[k] > 0 && small > 0)
                growth[k] = large[k] / small;
        }
        const double oursMb = mbPerSecond(input.large.size(), large[0]);
        const double md4cMb = mbPerSecond(input.large.size(), large[1]);
        const double cmarkMb = mbPerSecond(input.large.size(), large[2]);
        std::printf("%-22s %10zu %10s %10s %10s %12s %13s %9s %9s %9s\n", input.name.c_str(),
            input.large.size(), cell(oursMb, "%.1f").c_str(), cell(md4cMb, "%.1f").c_str(),
            cell(cmarkMb, "%.1f").c_str(),
            cell(oursMb > 0 && md4cMb > 0 ? oursMb / md4cMb : -1, "%.2fx").c_str(),
            cell(oursMb > 0 && cmarkMb > 0 ? oursMb / cmarkMb : -1, "%.2fx").c_str(),
            cell(growth[0], "%.1f").c_str(), cell(growth[1], "%.1f").c_str(),
            cell(growth[2], "%.1f").c_str());
        if (growth[0] > 12)
            superLinear.push_back(input.name + " (" + std::string(converterName(ours)) + ")");
    }
    for (const auto& [name, why] : failures)
        std::printf("not measured: %s: %s\n", name.c_str(), why.c_str());
    for (const std::string& name : superLinear)
        std::printf("super-linear: %s grows more than 12x from N to 10N\n", name.c_str());
}

// ---------------------------------------------------------------------------------------------------
// Figures: our engine beside md4c, interleaved in one run

using Clock = std::chrono::steady_clock;

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { values.front(), median, values.back() };
}

// Seconds per conversion, from as many conversions as fit in at least `minimum` seconds.
double secondsPerConversion(Converter c, std::string_view text, double minimum)
{
    std::size_t repeats = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        benchmark::DoNotOptimize(convert(c, text));
        ++repeats;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < minimum);
    return elapsed / double(repeats);
}

std::string htmlOf(Converter c, std::string_view text)
{
    if (c == Converter::tolvane)
        return MarkdownParser().html(text);
    std::string out;
    md_html(text.data(), static_cast<MD_SIZE>(text.size()), appendMd4cOutput, &out,
        MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH, 0);
    return out;
}

// The blocks whose insides are read by rules of their own, in order: code blocks, tables and block
// quotes. Where these agree, both parsers did comparable work on the same text. Paragraphs, headings and
// lists are left out: our lists end at a blank line and hold text only, and a line of "=" or "-" under
// text is no heading to us, so counting them would set aside most files for differences that cost
// nothing to parse.
std::vector<std::string> structureOf(std::string_view html)
{
    static const std::set<std::string, std::less<>> blockTags = { "pre", "table", "blockquote" };
    std::vector<std::string> tags;
    for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
        std::size_t end = i + 1;
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end])))
            ++end;
        std::string name(html.substr(i + 1, end - i - 1));
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (blockTags.count(name))
            tags.push_back(std::move(name));
    }
    return tags;
}

std::string joined(const std::vector<std::string>& tags, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < std::min(to, tags.size()); ++i)
        out += (out.empty() ? "" : " ") + tags[i];
    return out;
}

struct RealFile {
    std::string name;
    std::string text;
};

// Every Markdown file under `root`, compressed ones unpacked into a temporary folder first; each content
// once, however many packages ship it.
std::vector<RealFile> realFiles(const std::filesystem::path& root, std::size_t limit)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        const bool markdown = name.ends_with(".md") || name.ends_with(".md.gz") || name.ends_with(".markdown")
            || name.ends_with(".markdown.gz");
        if (markdown && it->is_regular_file(error))
            paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    char folderTemplate[] = "/tmp/markdown_bench.XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    std::vector<RealFile> files;
    std::set<std::string> seen;
    for (const fs::path& path : paths) {
        if (files.size() >= limit)
            break;
        fs::path readable = path;
        if (path.extension() == ".gz") {
            if (!folder)
                continue;
            readable = fs::path(folder) / std::to_string(files.size());
            const std::string command
                = "gzip -dc '" + path.string() + "' > '" + readable.string() + "' 2>/dev/null";
            if (path.string().find('\'') != std::string::npos || std::system(command.c_str()) != 0)
                continue;
        }
        std::ifstream in(readable, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        std::string text = normalizeLineEndings(contents.str());
        if (text.empty() || !seen.insert(text).second)
            continue;
        files.push_back({ path.lexically_relative(root).string(), std::move(text) });
    }
    if (folder)
        fs::remove_all(folder, error);
    return files;
}

// `count` lines "- item N": one list as long as the text.
std::string longList(std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + 32);
    for (std::size_t i = 1; out.size() < bytes; ++i)
        out += "- item " + std::to_string(i) + "\n";
    return out;
}

long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    }
    return -1;
}

// Run in a fresh process (see main): converts a list of `bytes` bytes and prints how far the resident
// set grew above what the process held with the input ready, at its peak.
int measureListMemoryChild(Converter c, std::size_t bytes)
{
    const std::string text = longList(bytes);
    std::ofstream("/proc/self/clear_refs") << "5"; // starts the peak afresh
    const long before = statusKilobytes("VmRSS:");
    const std::size_t size = convert(c, text);
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%ld %zu %zu\n", (peak - before) * 1024, text.size(), size);
    return before < 0 || peak < 0 ? 1 : 0;
}

// Peak bytes a conversion of the list adds, from a fresh process of this program; -1 when unknown.
double listMemory(Converter c, std::size_t bytes, std::size_t& inputSize)
{
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --list-memory-child "
        + std::string(converterName(c)) + " " + std::to_string(bytes);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long grown = -1;
    std::size_t outputSize = 0;
    const int read = std::fscanf(pipe, "%ld %zu %zu", &grown, &inputSize, &outputSize);
    return pclose(pipe) == 0 && read == 3 ? double(grown) : -1;
}

void printSpreadRow(
    const char* what, const Spread& ours, const Spread& theirs, const char* unit, double scale)
{
    std::printf("  %-44s tolvane %8.3f / %8.3f / %8.3f %s   md4c %8.3f / %8.3f / %8.3f %s   ratio %.2fx\n",
        what, ours.min * scale, ours.median * scale, ours.max * scale, unit, theirs.min * scale,
        theirs.median * scale, theirs.max * scale, unit,
        theirs.median > 0 ? ours.median / theirs.median : -1.0);
}

// Times both parsers on `text` in turn, round by round, and prints the row; the first of several rounds
// is a warm-up and not counted.
void printInterleavedRow(const char* what, std::string_view text, int rounds, double minimum)
{
    std::vector<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        const double a = secondsPerConversion(Converter::tolvane, text, minimum);
        const double b = secondsPerConversion(Converter::md4c, text, minimum);
        if (round > 0 || rounds == 1) {
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    printSpreadRow(what, spreadOf(ours), spreadOf(theirs), "ms", 1e3);
}

int printFigures(bool smoke, bool showDifferences, const std::filesystem::path& docs)
{
    const int rounds = smoke ? 1 : 7; // the first is a warm-up and not counted
    const double minimum = smoke ? 0.0 : 0.002;
    std::printf(
        "\nFigures against md4c (min / median / max over %d interleaved rounds after a warm-up; ratio of "
        "medians, time ratio above 1 is slower)\n",
        std::max(1, rounds - 1));

    // The mixed corpus.
    {
        const std::string corpus = mixedCorpus(smoke ? 50 * 1024 : 5 * 1024 * 1024);
        char what[64];
        std::snprintf(what, sizeof what, "mixed corpus, %zu bytes", corpus.size());
        printInterleavedRow(what, corpus, rounds, smoke ? 0 : 0.3);
    }

    // Real files.
    const std::vector<RealFile> files = realFiles(docs, smoke ? 20 : std::size_t(-1));
    std::vector<const RealFile*> agreeing;
    std::vector<std::string> differing;
    for (const RealFile& file : files) {
        const std::vector<std::string> ours = structureOf(htmlOf(Converter::tolvane, file.text));
        const std::vector<std::string> theirs = structureOf(htmlOf(Converter::md4c, file.text));
        if (ours == theirs) {
            agreeing.push_back(&file);
            continue;
        }
        differing.push_back(file.name);
        if (showDifferences) {
            std::size_t at = 0;
            while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
                ++at;
            const std::size_t from = at > 6 ? at - 6 : 0;
            std::printf(
                "  differs: %s at block tag %zu\n    tolvane: ... %s | %s\n    md4c:    ... %s | %s\n",
                file.name.c_str(), at, joined(ours, from, at).c_str(), joined(ours, at, at + 6).c_str(),
                joined(theirs, from, at).c_str(), joined(theirs, at, at + 6).c_str());
        }
    }
    std::size_t agreeingBytes = 0;
    for (const RealFile* file : agreeing)
        agreeingBytes += file->text.size();
    std::printf(
        "  real files under %s: %zu, structure differs from md4c's in %zu, compared on the other %zu (%zu "
        "bytes)\n",
        docs.string().c_str(), files.size(), differing.size(), agreeing.size(), agreeingBytes);
    if (!agreeing.empty()) {
        std::vector<double> ours, theirs;
        std::vector<std::vector<double>> perFileRatio(agreeing.size());
        for (int round = 0; round < rounds; ++round) {
            double a = 0, b = 0;
            for (std::size_t k = 0; k < agreeing.size(); ++k) {
                const double x = secondsPerConversion(Converter::tolvane, agreeing[k]->text, minimum);
                const double y = secondsPerConversion(Converter::md4c, agreeing[k]->text, minimum);
                a += x;
                b += y;
                if (round > 0 || rounds == 1)
                    perFileRatio[k].push_back(x / y);
            }
            if (round > 0 || rounds == 1) {
                ours.push_back(a);
                theirs.push_back(b);
            }
        }
        printSpreadRow("real files one at a time, summed", spreadOf(ours), spreadOf(theirs), "ms", 1e3);
        std::vector<double> medians;
        std::vector<std::pair<double, std::string>> slowest;
        for (std::size_t k = 0; k < agreeing.size(); ++k) {
            medians.push_back(spreadOf(perFileRatio[k]).median);
            slowest.emplace_back(medians.back(), agreeing[k]->name);
        }
        std::sort(slowest.rbegin(), slowest.rend());
        std::vector<double> sorted = medians;
        std::sort(sorted.begin(), sorted.end());
        const auto below = std::count_if(sorted.begin(), sorted.end(), [](double r) { return r <= 1.0; });
        std::printf("  %-44s median %.2fx, 90th percentile %.2fx, %zu of %zu files at or below 1.0x\n",
            "per file, time ratio", sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10],
            std::size_t(below), sorted.size());
        for (std::size_t k = 0; k < std::min<std::size_t>(3, slowest.size()); ++k)
            std::printf("    slowest: %.2fx %s\n", slowest[k].first, slowest[k].second.c_str());

        std::string all;
        for (const RealFile* file : agreeing)
            (all += file->text) += "\n\n";
        printInterleavedRow("real files joined", all, rounds, smoke ? 0 : 0.2);
    }

    // A long list.
    {
        const std::size_t bytes = smoke ? 200 * 1000 : 20 * 1000 * 1000;
        std::vector<double> ours, theirs;
        std::size_t inputSize = 0;
        for (int round = 0; round < (smoke ? 1 : 3); ++round) {
            ours.push_back(listMemory(Converter::tolvane, bytes, inputSize));
            theirs.push_back(listMemory(Converter::md4c, bytes, inputSize));
        }
        if (*std::min_element(ours.begin(), ours.end()) < 0
            || *std::min_element(theirs.begin(), theirs.end()) < 0) {
            std::printf("  list memory: could not be measured\n");
            return 1;
        }
        const double size = double(std::max<std::size_t>(1, inputSize));
        for (double& v : ours)
            v /= size;
        for (double& v : theirs)
            v /= size;
        char what[64];
        std::snprintf(what, sizeof what, "list of %zu bytes, peak bytes per input byte", inputSize);
        printSpreadRow(what, spreadOf(ours), spreadOf(theirs), "  ", 1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool smoke = false;
    bool figuresOnly = false;
    bool showDifferences = false;
    std::filesystem::path docs = "/usr/share/doc";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list-memory-child" && i + 2 < argc) {
            const Converter c
                = std::string_view(argv[i + 1]) == "md4c" ? Converter::md4c : Converter::tolvane;
            return measureListMemoryChild(c, std::strtoull(argv[i + 2], nullptr, 10));
        }
        if (arg == "--smoke")
            smoke = true;
        else if (arg == "--figures-only")
            figuresOnly = true;
        else if (arg == "--differences")
            showDifferences = true;
        else if (arg == "--docs" && i + 1 < argc)
            docs = argv[++i];
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    cmark_gfm_core_extensions_ensure_registered();

    const std::size_t scale = smoke ? 100 : 1;
    const std::vector<Converter> parsers = { Converter::tolvane, Converter::md4c, Converter::cmark };
    std::vector<Input> inputs;
    auto add = [&](std::string name, const std::function<std::string(std::size_t)>& make, std::size_t n,
                   std::vector<Converter> converters) {
        const std::size_t scaled = std::max<std::size_t>(1, n / scale);
        inputs.push_back({ std::move(name), make(scaled), make(10 * scaled), std::move(converters) });
    };
    add("mixed corpus", mixedCorpus, 512 * 1024, parsers);
    add(
        "unmatched [", [](std::size_t n) { return repeated("[", n); }, 100000, parsers);
    add(
        "unmatched [ in text", [](std::size_t n) { return repeated("a [b ", n); }, 100000, parsers);
    add(
        "< without >", [](std::size_t n) { return repeated("<", n); }, 100000, parsers);
    add(
        "< in text", [](std::size_t n) { return repeated("a <b ", n); }, 100000, parsers);
    add(
        "& runs", [](std::size_t n) { return repeated("&", n); }, 100000, parsers);
    add("backtick runs", backtickRuns, 250000, parsers);
    add(
        "list markers nested", [](std::size_t n) { return repeated("- ", n) + "a\n"; }, 10000, parsers);
    add("list staircase", listStaircase, 10000, parsers);
    // md4c counts a table's columns in 16 bits: from 65,536 columns on it writes a narrower table than
    // the text holds, so 10N stays below that. cmark-gfm takes over a second at N and does not finish 10N
    // within the budget, so it is left out here.
    add("wide table", wideTable, 6000, { Converter::tolvane, Converter::md4c });
    add(
        "nested quotes", [](std::size_t n) { return repeated("> ", n) + "a\n"; }, 10000, parsers);
    add("swift code", swiftCode, 512 * 1024, { Converter::highlighter });
    // One character: a letter and a run of variation selectors, each of them marked.
    add("selectors on a letter", [](std::size_t n) { return "a" + repeated("\uFE00", n); }, 20000,
        { Converter::marking });

    // Every parser must produce something for the corpus, or the comparison is meaningless.
    for (Converter c : parsers) {
        if (convert(c, inputs.front().small) == 0) {
            std::fprintf(stderr, "%s gave no HTML for the corpus\n", std::string(converterName(c)).c_str());
            return 1;
        }
    }

    for (Input& input : inputs) {
        if (figuresOnly)
            break;
        for (Converter c : input.converters) {
            bool blewUp = false;
            for (auto [size, text] : { std::pair<std::string_view, const std::string*> { "N", &input.small },
                     std::pair<std::string_view, const std::string*> { "10N", &input.large } }) {
                const std::string name = benchmarkName(input.name, size, c);
                double probe = 0;
                if (blewUp || !finishesWithin(c, *text, std::chrono::seconds(30), probe)) {
                    failures[name] = blewUp ? "skipped after size N did not finish"
                                            : (probe < 0 ? "did not finish within 30 s" : "crashed");
                    blewUp = true;
                    continue;
                }
                const std::string* measured = text;
                benchmark::RegisterBenchmark(name.c_str(), [c, measured](benchmark::State& state) {
                    for (auto _ : state)
                        benchmark::DoNotOptimize(convert(c, *measured));
                    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * measured->size()));
                })->Unit(benchmark::kMillisecond);
            }
        }
    }

    if (!figuresOnly) {
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        printSummary(inputs, reporter);
    }
    const int figures = printFigures(smoke, showDifferences, docs);
    benchmark::Shutdown();
    return !failures.empty() ? 2 : figures;
}
