/*
 * Checks how UserDefaults divides settings between one JSON file and plain text files beside it,
 * and what it does when limits, damage or other programs get in the way. Most tests work in a
 * temporary folder: they write through one UserDefaults, look at the raw files, then open another
 * UserDefaults on the same path to see what a restart would read. Messages are caught by a
 * StderrCapture made before the step that should print them. Two tests pin the shared Clock,
 * because the names of files moved aside contain the time, and release it at their end.
 */
#include "Platform/Clock.h"
#include "support/FileBytes.h"
#include "Platform/DefaultsFile.h"
#include "Platform/TextsKeptApart.h"
#include "Platform/UserDefaults.h"
#include "support/StderrCapture.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

using Platform::UserDefaults;
using Platform::UserDefaultsLimits;

namespace
{

// Small limits, so every rule shows with small values.
const UserDefaultsLimits kSmall { 4096, 256, 64 * 1024 };

// Each test gets a fresh folder. The settings file is domain.json, and a long text for the key
// "notes" goes to domain.notes.1.txt or domain.notes.2.txt. With kSmall the file may hold 4096
// bytes, a text stays inline up to 256 bytes, and one text may have at most 64 KiB.
class UserDefaultsLimitsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath("domain.json"); }
    QString beside(const QString& name) const { return m_dir.filePath(name); }
    // The entries of the settings file as written, without reading texts kept apart.
    QVariantMap onDisk() const
    {
        // A file that cannot be parsed gives an empty map, so it looks the same here as one
        // without entries.
        return Platform::DefaultsFile::parse(filebytes::read(path()), nullptr).value_or(QVariantMap());
    }
    // The file name the settings file gives for `key`, or the empty text when the value is inline.
    QString keptInFile(const QString& key) const
    {
        // A text kept apart is stored as an object such as {"keptInFile": "domain.notes.1.txt"},
        // which the parser hands over as a QJsonValue. A key that is not set also gives the empty
        // text, so tests that expect an inline value check that value as well.
        const QVariant value = onDisk().value(key);
        if (value.typeId() != QMetaType::QJsonValue) {
            return {};
        }
        return value.value<QJsonValue>().toObject().value("keptInFile").toString();
    }
    QStringList filesBeside() const
    {
        // Hidden and system entries are listed too, so a forgotten temporary file, link or pipe
        // does not escape the comparison. Folders are not listed.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        names.removeAll("domain.json");
        return names;
    }
    QTemporaryDir m_dir;
};

} // namespace

// No limits are passed here, so the program's real ones apply.
TEST_F(UserDefaultsLimitsTest, ANoteLargerThanTheSettingsFileLimitSurvivesARestartWithEveryOtherSetting)
{
    // 17 MiB of notes used to make a settings file the next start refused, losing every setting.
    QString note = QStringLiteral("# Log\n");
    // The quotes, backslash, tab and line end are characters JSON must escape, and the last two
    // words need several bytes in UTF-8, so any change on the way to the plain file and back would
    // show. The growing number makes the lines differ.
    while (note.size() < 17 * 1024 * 1024) {
        note += QStringLiteral("line \"%1\" \\ \t caf\u00e9 \U0001F600\n").arg(note.size());
    }
    {
        // The inner block destroys this object before the restart below, so the second one has
        // nothing but the files to go by.
        UserDefaults defaults(path());
        ASSERT_TRUE(defaults.set("chatUrl", QString("https://chat.example/")));
        ASSERT_TRUE(defaults.set("searchBarHistoryCount", qint64(12)));
        ASSERT_TRUE(defaults.set("markdownAutoSavedText", note));
        ASSERT_TRUE(defaults.set("zoomLevel", 1.25));
    }
    EXPECT_LE(QFileInfo(path()).size(), UserDefaults::kMaxFileBytes);
    const QString file = keptInFile("markdownAutoSavedText");
    EXPECT_EQ(file, "domain.markdownAutoSavedText.1.txt");
    EXPECT_EQ(filebytes::read(beside(file)), note.toUtf8()) << "kept as plain text a user can open";

    // Made before the restart, so a complaint printed while loading is caught.
    StderrCapture capture;
    UserDefaults restarted(path());
    EXPECT_TRUE(capture.text().isEmpty()) << capture.text().constData();
    EXPECT_EQ(restarted.string("markdownAutoSavedText"), note);
    EXPECT_EQ(restarted.string("chatUrl"), QString("https://chat.example/"));
    EXPECT_EQ(restarted.integer("searchBarHistoryCount"), 12);
    EXPECT_EQ(restarted.object("zoomLevel"), QVariant(1.25));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({ "*.corrupt-*" }).isEmpty()) << "nothing moved aside";
}

TEST_F(UserDefaultsLimitsTest, ATextMovesBetweenTheSettingsFileAndAFileOfItsOwnAsItGrowsAndShrinks)
{
    const QString small(256, QLatin1Char('s')); // exactly the inline limit
    // One byte over the inline limit of 256, the smallest text that must go apart.
    const QString large(257, QLatin1Char('l'));
    const QString larger(300, QLatin1Char('L'));
    // Three bytes of UTF-8 for each of 100 characters: over the limit though it is only 100 long.
    const QString wide(100, QChar(0x20AC));
    struct Step {
        const char* name;
        QString text;
        const char* file; // where the text is kept; "" for inside the settings file
    };
    // The steps build on each other, so their order counts. A changed text goes to the name not in
    // use, 1 then 2 then 1, and so does not overwrite the file the settings still point to. Once
    // the text has shrunk back inside, neither name is in use and the next long text starts at 1
    // again.
    const std::vector<Step> steps = {
        { "small stays inside", small, "" },
        { "larger goes apart", large, "domain.notes.1.txt" },
        { "a new text takes the other name", larger, "domain.notes.2.txt" },
        { "and back to the first", wide, "domain.notes.1.txt" },
        { "shrunk comes back inside", QString("short"), "" },
        { "grown again", large, "domain.notes.1.txt" },
    };
    // One object lives through all the steps, so each one starts from the state the step before it
    // left.
    UserDefaults defaults(path(), nullptr, kSmall);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(defaults.set("notes", step.text));
        EXPECT_EQ(keptInFile("notes"), QString::fromLatin1(step.file));
        // An empty name stands for no file at all beside the settings file.
        const QStringList expected = *step.file ? QStringList { step.file } : QStringList {};
        EXPECT_EQ(filesBeside(), expected) << "the file no longer named is gone";
        if (*step.file) {
            EXPECT_EQ(filebytes::read(beside(step.file)), step.text.toUtf8());
        } else {
            EXPECT_EQ(onDisk().value("notes"), QVariant(step.text));
        }
        // Read through a new object, so the answer comes from disk and not from the memory of the
        // one that wrote it.
        EXPECT_EQ(UserDefaults(path(), nullptr, kSmall).string("notes"), step.text);
    }

    // Other changes leave a text that did not change in its file, untouched.
    const QString file = beside("domain.notes.1.txt");
    // The read-only mode marks this very file: a rewrite that put a new file in its place would
    // normally bring back the owner's write permission. The time alone might not show a rewrite
    // that follows very quickly.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0400), 0);
    const QDateTime before = QFileInfo(file).lastModified();
    ASSERT_TRUE(defaults.set("other", qint64(5)));
    EXPECT_EQ(keptInFile("notes"), "domain.notes.1.txt");
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    EXPECT_EQ(QFileInfo(file).permissions() & QFileDevice::WriteOwner, 0) << "not written again";
}

TEST_F(UserDefaultsLimitsTest, WhatTheLimitsCannotHoldIsRefusedAndChangesNothing)
{
    // The problem pointer is used by setValues alone. For the other two writes the reason is read
    // from stderr and lastWriteProblem.
    struct Case {
        const char* name;
        std::function<bool(UserDefaults&, QString*)> write;
        const char* reason;
    };
    // Each case breaks one limit. The third text has 5000 bytes, well under 64 KiB, but its key
    // gets no file, so it would have to stay inline and is measured against the 4096 bytes of the
    // settings file.
    const std::vector<Case> cases = {
        { "one text over the limit of a text kept apart",
            [](UserDefaults& d, QString*) {
                // 65537 bytes, one more than the limit.
                return d.set("notes", QString(64 * 1024 + 1, QLatin1Char('n')));
            },
            "more than the 64 KiB one setting may hold" },
        { "many texts that stay inside but together overflow the file",
            [](UserDefaults& d, QString* problem) {
                QVariantMap values;
                // Each value has 250 bytes and may stay inline, but twenty of them make 5000 bytes
                // before keys and punctuation, over the 4096 allowed.
                for (int i = 0; i < 20; ++i) {
                    values.insert(QStringLiteral("k%1").arg(i), QString(250, QLatin1Char('v')));
                }
                return d.setValues(values, problem);
            },
            "more than the 4 KiB a settings file may hold" },
        { "a key that cannot name a file, with a long text",
            [](UserDefaults& d, QString*) { return d.set("odd key/..", QString(5000, QLatin1Char('o'))); },
            "a settings file may hold" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, so what the case before left there must go first.
        QFile::remove(path());
        UserDefaults defaults(path(), nullptr, kSmall);
        ASSERT_TRUE(defaults.set("kept", QString("before")));
        ASSERT_TRUE(defaults.set("notes", QString("old notes")));
        // Compared as raw bytes later, so even a rewrite with equal values in another layout would
        // be noticed.
        const QByteArray before = filebytes::read(path());
        QStringList told;
        // Connected after the two good writes, so the list counts only what the refused write
        // reports.
        QObject::connect(&defaults, &UserDefaults::writeFailed,
            [&](const QString&, const QString& problem) { told << problem; });

        QString problem;
        StderrCapture capture;
        EXPECT_FALSE(c.write(defaults, &problem));
        EXPECT_TRUE(capture.text().contains(c.reason)) << capture.text().constData();
        EXPECT_TRUE(defaults.lastWriteProblem().contains(c.reason))
            << defaults.lastWriteProblem().toStdString();
        EXPECT_EQ(told.size(), 1) << "the user hears of it";

        EXPECT_EQ(filebytes::read(path()), before);
        EXPECT_TRUE(filesBeside().isEmpty());
        EXPECT_EQ(defaults.string("notes"), QString("old notes")) << "not even in memory";
        // Only the second case sets k0. None of its twenty values may be taken over when the whole
        // set is refused.
        EXPECT_FALSE(defaults.object("k0").isValid());
        // The refusal does not stand in the way of the next write.
        ASSERT_TRUE(defaults.set("kept", QString("after")));
        EXPECT_EQ(UserDefaults(path(), nullptr, kSmall).string("kept"), QString("after"));
    }
}

TEST_F(UserDefaultsLimitsTest, AFileOfAKeptTextIsReadOnlyWhereTheProgramPutsItAndOnlyWhenItIsUsable)
{
    // With the time fixed, a file moved aside gets the known ending ".corrupt-20261217-010203".
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), Qt::UTC));
    // Stands for a file outside the settings folder that must never be read or written, such as the
    // system's password file.
    const QString outside = m_dir.filePath("outside.txt");
    filebytes::write(outside, "root:x:0:0:OUTSIDE");
    // A failed ASSERT here leaves the lambda, not the test.
    const auto link = [outside](const QString& at) { ASSERT_TRUE(QFile::link(outside, at)); };
    // One settings file with a doubtful entry for the notes, and what make puts into the folder
    // beside it.
    struct Case {
        const char* name;
        const char* keptInFile;
        std::function<void(const QString& folder)> make;
        bool entryKept; // the settings file keeps pointing there after the next write
        const char* movedAside; // where a file in the way ends up once the program ran; "" for none
        const char* reason;
        const char* reads = nullptr; // the notes as read at start; nullptr when they read as not set
    };
    // Entries that point where settings do not keep the text are ignored but stay in the file.
    // Those with a proper name whose file is missing or unusable are dropped at the next write.
    // Where the named file is good and only the second name is blocked, the note is read and the
    // entry stays.
    const std::vector<Case> cases = {
        { "a name with a folder in it", "../secret.txt",
            [](const QString& folder) { filebytes::write(folder + "/../secret.txt", "secret"); }, true, "",
            "not where settings keep it" },
        { "an absolute path", "/etc/hostname", [](const QString&) {}, true, "",
            "not where settings keep it" },
        { "the name of another key", "domain.other.1.txt",
            [](const QString& folder) { filebytes::write(folder + "/domain.other.1.txt", "other"); }, true,
            "domain.other.1.txt.corrupt-20261217-010203", "not where settings keep it" },
        { "missing", "domain.notes.1.txt", [](const QString&) {}, false, "", "which is missing" },
        { "missing, with the other file holding the note", "domain.notes.1.txt",
            [](const QString& folder) { filebytes::write(folder + "/domain.notes.2.txt", "the whole note"); },
            false, "domain.notes.2.txt.corrupt-20261217-010203", "which is missing" },
        { "a named pipe", "domain.notes.2.txt",
            [](const QString& folder) {
                // A plain open for reading waits until someone writes to the pipe, so a program
                // that opened it without looking at its type would hang here.
                ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/domain.notes.2.txt").constData(), 0600), 0);
            },
            false, "domain.notes.2.txt.corrupt-20261217-010203", "named pipe" },
        { "a folder", "domain.notes.1.txt",
            [](const QString& folder) { ASSERT_TRUE(QDir().mkdir(folder + "/domain.notes.1.txt")); }, false,
            "domain.notes.1.txt.corrupt-20261217-010203", "a folder" },
        { "a link at the named file", "domain.notes.1.txt",
            [link](const QString& folder) { link(folder + "/domain.notes.1.txt"); }, false,
            "domain.notes.1.txt.corrupt-20261217-010203", "symbolic link" },
        { "a link at the unused name", "domain.notes.1.txt",
            [link](const QString& folder) {
                // The named file is good, so the note must be read although the other name is
                // taken by a link.
                filebytes::write(folder + "/domain.notes.1.txt", "the note");
                link(folder + "/domain.notes.2.txt");
            },
            true, "domain.notes.2.txt.corrupt-20261217-010203", "not named by the settings file",
            "the note" },
        { "a folder at the unused name", "domain.notes.1.txt",
            [](const QString& folder) {
                filebytes::write(folder + "/domain.notes.1.txt", "the note");
                ASSERT_TRUE(QDir().mkdir(folder + "/domain.notes.2.txt"));
            },
            true, "domain.notes.2.txt.corrupt-20261217-010203", "not named by the settings file",
            "the note" },
        { "not UTF-8", "domain.notes.1.txt",
            [](const QString& folder) { filebytes::write(folder + "/domain.notes.1.txt", "caf\xE9"); }, false,
            "domain.notes.1.txt.corrupt-20261217-010203", "not UTF-8" },
        { "too large", "domain.notes.1.txt",
            [](const QString& folder) {
                QFile file(folder + "/domain.notes.1.txt");
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // 65537 zero bytes, one over the limit. They are valid UTF-8, so the size is the
                // sole reason to refuse them.
                ASSERT_TRUE(file.resize(64 * 1024 + 1));
            },
            false, "domain.notes.1.txt.corrupt-20261217-010203", "larger than 64 KiB" },
    };
    // The texts of the regular files in `folder` (its sub-folders too), links not followed.
    const auto textsIn = [](const QString& folder) {
        QStringList texts;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {
            };
            // lstat looks at the entry itself without following a link, and the type check keeps
            // the pipe from being opened, which would block the test. The settings file is left
            // out because its content is meant to change.
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
                && QFileInfo(path).fileName() != "domain.json") {
                texts << QString::fromUtf8(filebytes::read(path));
            }
        }
        return texts;
    };
    // exists() follows a link and is false when its target is gone, so a link is also accepted for
    // itself.
    const auto isThere
        = [](const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder under the temporary one, so "../secret.txt" lands in the
        // temporary folder itself.
        const QString folder = m_dir.filePath(c.name);
        QDir().mkpath(folder);
        const QString settings = folder + "/domain.json";
        c.make(folder);
        filebytes::write(
            settings, QByteArray(R"({"kept": "yes", "notes": {"keptInFile": ")") + c.keptInFile + R"("}})");
        // Taken before the program first runs, to tell later whether a text has been lost.
        const QStringList notesBefore = textsIn(folder);

        StderrCapture capture;
        UserDefaults defaults(settings, nullptr, kSmall);
        EXPECT_EQ(defaults.string("kept"), QString("yes")) << "the other settings are read";
        if (c.reads) {
            EXPECT_EQ(defaults.string("notes"), QString(c.reads));
        } else {
            EXPECT_FALSE(defaults.object("notes").isValid()) << "reads as not set";
        }
        EXPECT_TRUE(QFileInfo::exists(settings)) << "the settings file itself is fine";
        // A change to another key is enough to write the settings file anew, which shows whether
        // the doubtful entry survives.
        ASSERT_TRUE(defaults.set("kept", QString("still")));
        EXPECT_EQ(filebytes::read(settings).contains(c.keptInFile), c.entryKept);

        // The user edits the notes; at the next start the program tidies up.
        const QString edited(300, QLatin1Char('e'));
        // 300 bytes are over the inline limit, so the program needs a usable file name even where
        // something blocks one of the two.
        ASSERT_TRUE(defaults.set("notes", edited));
        defaults.removeLeftoversOfInterruptedWrites();
        {
            // A second start with its own tidying must find the edited notes and leave them alone.
            UserDefaults restarted(settings, nullptr, kSmall);
            restarted.removeLeftoversOfInterruptedWrites();
            EXPECT_EQ(restarted.string("notes"), edited);
        }
        // The capture has been running since the first start, so the reason counts whether it was
        // printed on loading, writing or tidying.
        EXPECT_TRUE(capture.text().contains(c.reason)) << capture.text().constData();
        EXPECT_FALSE(capture.text().contains("OUTSIDE")) << "nothing outside the folder is read";
        EXPECT_FALSE(filebytes::read(settings).contains("OUTSIDE"));

        EXPECT_EQ(filebytes::read(outside), "root:x:0:0:OUTSIDE") << "nothing outside the folder is written";
        EXPECT_TRUE(QFileInfo(outside).isFile() && !QFileInfo(outside).isSymLink());
        // Made by the first case in the folder all cases share, so it is checked again in each
        // later one.
        if (QFileInfo::exists(m_dir.filePath("secret.txt"))) {
            EXPECT_EQ(filebytes::read(m_dir.filePath("secret.txt")), "secret");
        }
        const QStringList notesAfter = textsIn(folder);
        // Compared by content, because a file moved aside keeps its text but not its name.
        for (const QString& note : notesBefore) {
            // When reads is null this compares with an empty text, so no note with content is
            // skipped.
            if (note != QString(c.reads)) { // the text the user has just replaced
                EXPECT_TRUE(notesAfter.contains(note))
                    << "a file holding \"" << note.toStdString() << "\" is gone";
            }
        }
        if (*c.movedAside) {
            EXPECT_TRUE(isThere(folder + "/" + c.movedAside)) << "kept, moved aside";
        }
        // The edited notes are in a file of the folder's own, no link.
        const auto entry
            = Platform::DefaultsFile::parse(filebytes::read(settings), nullptr).value_or(QVariantMap());
        // Had the notes stayed inline, the name would be empty and this would point at the folder,
        // which fails the isFile check.
        const QFileInfo notesFile(folder + "/"
            + entry.value("notes").value<QJsonValue>().toObject().value("keptInFile").toString());
        EXPECT_TRUE(notesFile.isFile() && !notesFile.isSymLink()) << notesFile.filePath().toStdString();
    }
    // The pinned time is shared by the whole test program and would reach the tests that follow.
    Platform::Clock::setNowForTesting(std::nullopt);
}

TEST_F(UserDefaultsLimitsTest, LeftoversOfAnInterruptedWriteAreRemovedAtStartAndNothingElse)
{
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), Qt::UTC));
    {
        // Makes a real settings file that names domain.notes.1.txt, since 300 bytes do not fit
        // inline. What is a leftover is judged against that entry.
        UserDefaults defaults(path(), nullptr, kSmall);
        ASSERT_TRUE(defaults.set("notes", QString(300, QLatin1Char('n'))));
        ASSERT_TRUE(defaults.set("k", qint64(1)));
    }
    ASSERT_EQ(keptInFile("notes"), "domain.notes.1.txt");
    enum class After { removed, kept, movedAside };
    struct Case {
        const char* name;
        After after;
    };
    // The names lie close to the border on purpose. A temporary ending has exactly six characters:
    // "Ab12Cd" is removed, "Ab12Cd7" stays. Texts use the numbers 1 and 2, so domain.notes.3.txt
    // is not the program's, and neither is a temporary file of other.json.
    const std::vector<Case> cases = {
        { "domain.json.tolvane-temp-Ab12Cd", After::removed }, // the writer's temporary file
        { "domain.notes.2.txt.tolvane-temp-x1Y2z3", After::removed }, // that of a text kept apart
        // Texts the settings file does not name: a write cut short, or the settings file restored
        // alone from a backup, in which case they hold the only copy of a note.
        { "domain.notes.2.txt", After::movedAside },
        { "domain.history.1.txt", After::movedAside },
        // The user's own files, whatever their names look like.
        { "domain.json.backup", After::kept },
        { "domain.json.before", After::kept },
        { "domain.notes.1.txt.backup", After::kept },
        { "domain.json.Ab12Cd", After::kept },
        { "domain.notes.2.txt.x1Y2z3", After::kept },
        { "domain.notes.1.txt", After::kept }, // named by the settings file
        { "domain.json.corrupt-20261217-010203", After::kept },
        { "domain.json.bak", After::kept },
        { "domain.json.tolvane-temp-Ab12Cd7", After::kept },
        { "domain.notes.3.txt", After::kept },
        { "notes.txt", After::kept },
        { "other.json.tolvane-temp-Ab12Cd", After::kept },
    };
    for (const Case& c : cases) {
        // domain.notes.1.txt already holds the real notes, which are read back at the end, so it
        // must not be overwritten.
        if (!QFileInfo::exists(beside(c.name))) {
            // Each file holds its own name, so a file found aside can be matched to where it came
            // from.
            filebytes::write(beside(c.name), QByteArray("a note in ") + c.name);
        }
    }
    // A link with a leftover's name is not followed, and not what a writer leaves.
    filebytes::write(m_dir.filePath("target.txt"), "target");
    // The ending has the right six characters, so being a link is all that sets it apart from a
    // leftover.
    ASSERT_TRUE(QFile::link(m_dir.filePath("target.txt"), beside("domain.json.tolvane-temp-Lnk123")));

    StderrCapture capture;
    UserDefaults defaults(path(), nullptr, kSmall);
    defaults.removeLeftoversOfInterruptedWrites();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // False for a removed file and for one moved aside; the check of the name with the time
        // added tells the two apart.
        EXPECT_EQ(QFileInfo::exists(beside(c.name)), c.after == After::kept);
        const QString aside = beside(c.name + QStringLiteral(".corrupt-20261217-010203"));
        EXPECT_EQ(QFileInfo::exists(aside), c.after == After::movedAside);
        if (c.after == After::movedAside) {
            EXPECT_EQ(filebytes::read(aside), QByteArray("a note in ") + c.name) << "kept whole";
            EXPECT_TRUE(capture.text().contains(aside.toUtf8()))
                << "and reported: " << capture.text().constData();
        }
    }
    EXPECT_EQ(filebytes::read(beside("domain.json.backup")), "a note in domain.json.backup");
    EXPECT_TRUE(QFileInfo(beside("domain.json.tolvane-temp-Lnk123")).isSymLink());
    EXPECT_EQ(filebytes::read(m_dir.filePath("target.txt")), "target");
    EXPECT_EQ(defaults.string("notes"), QString(300, QLatin1Char('n')));
    EXPECT_EQ(defaults.integer("k"), 1);
    Platform::Clock::setNowForTesting(std::nullopt);
}

// Tidying moves aside texts the settings file does not name. A broken file names nothing that can
// be read, so without an exception its notes would be moved as well.
TEST_F(UserDefaultsLimitsTest, TextsBesideABrokenSettingsFileAreKeptWithIt)
{
    {
        UserDefaults defaults(path(), nullptr, kSmall);
        ASSERT_TRUE(defaults.set("notes", QString(300, QLatin1Char('n'))));
    }
    QByteArray broken = filebytes::read(path());
    // Cuts off the closing brace, so the file no longer parses.
    broken.chop(3);
    filebytes::write(path(), broken);
    StderrCapture capture;
    UserDefaults defaults(path(), nullptr, kSmall);
    defaults.removeLeftoversOfInterruptedWrites();
    EXPECT_TRUE(capture.text().contains("moved it to")) << capture.text().constData();
    EXPECT_TRUE(QFileInfo::exists(beside("domain.notes.1.txt"))) << "the notes stay with the moved file";
}

// The texts written for a settings write that then failed are taken back only while each is still the
// file written: one put under its name meanwhile belongs to someone else and stays.
TEST(TextsKeptApartTest, TakingBackTheTextsOfAFailedWriteLeavesAFileThatTookTheirPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Texts over 16 bytes go apart, up to 1 MiB each, so both texts of 100 bytes get a file.
    Platform::TextsKeptApart texts(dir.filePath(QStringLiteral("domain.json")), 16, 1 << 20);
    QVariantMap written;
    QString problem;
    // The plan comes first: writing the files and taking them back both work from it.
    auto plan = texts.plan({ { QStringLiteral("notes"), QString(100, QLatin1Char('n')) },
                               { QStringLiteral("other"), QString(100, QLatin1Char('o')) } },
        written, &problem);
    ASSERT_TRUE(plan) << problem.toStdString();
    ASSERT_EQ(plan->newFiles.size(), 2);
    ASSERT_TRUE(texts.writeNewFiles(*plan, &problem)) << problem.toStdString();
    // It does not matter which of the two keys comes first. One file is replaced and the other
    // left as written.
    const QString replaced = dir.filePath(plan->newFiles[0].first);
    const QString ours = dir.filePath(plan->newFiles[1].first);
    // Made before the rename, so it cannot take over the number of the file it replaces.
    filebytes::write(replaced + QStringLiteral(".new"), "someone else's");
    // A rename puts a different file under the old name. Writing into the existing one would have
    // kept its inode, and it would still look like the file written before.
    ASSERT_EQ(::rename(QFile::encodeName(replaced + QStringLiteral(".new")).constData(),
                  QFile::encodeName(replaced).constData()),
        0);

    // Must tell the two apart by the file itself, since both names are still the planned ones.
    texts.dropNewFiles(*plan);
    EXPECT_EQ(filebytes::read(replaced), "someone else's");
    EXPECT_FALSE(QFileInfo::exists(ours));
}

// A sync tool or a dotfiles manager that keeps putting back its own copy of the settings file, with the
// notes inline, round after round: each text the program kept apart is set aside once at most, and every
// text stays somewhere.
TEST_F(UserDefaultsLimitsTest, SettingsPutBackWithTheNotesInlineLeaveAtMostOneCopyOfEachText)
{
    const QString mine(300, QLatin1Char('m')); // the notes as the program kept them before the tool came
    const QString synced(300, QLatin1Char('s')); // the notes in the tool's copy
    struct Case {
        const char* name;
        bool restartEachRound; // the program starts anew after each put-back (tidying up at its start)
        bool editEachRound; // the user edits the notes after each put-back
    };
    const std::vector<Case> cases = {
        { "another setting changes after each put-back", false, false },
        { "the program starts after each put-back", true, false },
        { "the notes are edited after each put-back", false, true },
        { "both", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_dir.filePath(c.name);
        QDir().mkpath(folder);
        const QString settings = folder + "/domain.json";
        // Collects the texts that must still be found somewhere at the end.
        QStringList written { mine };
        {
            // Puts the first notes into a file of their own, which the tool's copy will then no
            // longer name.
            UserDefaults defaults(settings, nullptr, kSmall);
            ASSERT_TRUE(defaults.set("notes", mine));
        }
        // Held by pointer so a round can replace it with a fresh start. Where no restart happens,
        // this one object has to notice by itself that the file changed beneath it.
        auto defaults = std::make_unique<UserDefaults>(settings, nullptr, kSmall);
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(round);
            // The notes are inline at 300 bytes, more than the program itself would leave there,
            // and the round number makes each copy of the file different.
            filebytes::write(settings,
                Platform::DefaultsFile::serialize({ { "notes", synced }, { "round", qint64(round) } }));
            if (c.restartEachRound) {
                defaults = std::make_unique<UserDefaults>(settings, nullptr, kSmall);
                defaults->removeLeftoversOfInterruptedWrites();
            }
            if (c.editEachRound) {
                // Rounds 1 to 10 give the letters b to k, which leaves out m and s, so each edit
                // is a text of its own.
                written << QString(300, QLatin1Char('a' + round));
                ASSERT_TRUE(defaults->set("notes", written.last()));
            } else {
                ASSERT_TRUE(defaults->set("count", qint64(round)));
                // The tool's notes win over those in memory when the user has not edited them.
                EXPECT_EQ(defaults->string("notes"), synced);
            }
        }
        defaults.reset();
        // With edits, the tool's text is replaced by the user's in each round and need not
        // survive. Without them it is the current text.
        if (!c.editEachRound) {
            written << synced;
        }

        QStringList texts; // every text in the folder: the settings file's notes and the copies
        // Read through a new object, so the notes are found whether they are inline or in a file.
        texts << UserDefaults(settings, nullptr, kSmall).string("notes").value_or(QString());
        QStringList copies;
        for (const QString& name : QDir(folder).entryList({ "*.corrupt-*" }, QDir::Files)) {
            copies << QString::fromUtf8(filebytes::read(folder + "/" + name));
        }
        texts << copies;
        // With edits there are eleven texts: the first notes and b to k. The last is the current
        // one, so the other ten must be among the copies.
        for (const QString& text : std::as_const(written)) {
            EXPECT_TRUE(texts.contains(text)) << "lost: " << text.left(1).toStdString();
        }
        for (const QString& copy : std::as_const(copies)) {
            // The current notes are in the list too, so a copy of a text that is still in use
            // counts as two and fails.
            EXPECT_EQ(texts.count(copy), 1)
                << "more than one copy of " << copy.left(1).toStdString() << " among " << copies.size();
        }
    }
}
