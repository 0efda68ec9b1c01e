/*
 * Exercises a settings store that keeps its values in one JSON file: how values convert on
 * reading, what it accepts for writing, how it treats files it cannot use, and what happens when a
 * write fails. Most tests change the file through one instance or by hand, then open a second
 * instance on the same path, so the result is judged by the disk and not by the first instance's
 * memory. The pinned clock and the lowered file size limit act on the whole process, so they have
 * to be put back for whatever runs next.
 */
#include "Platform/Clock.h"
#include "support/FileBytes.h"
#include "Platform/UserDefaults.h"
#include "support/StderrCapture.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

using Platform::UserDefaults;

namespace
{

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own.
// QTemporaryDir deletes the folder and its contents when the fixture goes.
class UserDefaultsTest : public ::testing::Test
{
protected:
    // Nothing creates this file in advance: an instance opened on it first meets a missing file,
    // unless the test wrote one.
    QString path() const { return m_dir.filePath("domain.json"); }
    QTemporaryDir m_dir;
};

// One stored value with the result expected from each typed getter. The type of the stored value
// matters too, since the test also expects it back unchanged from object().
struct ReadCase {
    const char* name;
    QVariant stored;
    // Optional because that is what string() returns: empty text must come back as "" and not as
    // nullopt, which stands for no usable value.
    std::optional<QString> string;
    bool boolValue;
    // The row with 9007199254740993 (2^53 + 1) guards against a detour through double, which
    // cannot hold that number and would give 9007199254740992.
    qint64 integer;
    float floatValue;
};

// Every typed read of every stored form, as the original platform converts them.
const std::vector<ReadCase> kReadCases = {
    { "bool true", true, "1", true, 1, 1.0f },
    { "bool false", false, "0", false, 0, 0.0f },
    { "integer", qint64(42), "42", true, 42, 42.0f },
    { "integer zero", qint64(0), "0", false, 0, 0.0f },
    { "negative integer", qint64(-7), "-7", true, -7, -7.0f },
    { "large integer", qint64(9007199254740993LL), "9007199254740993", true, 9007199254740993LL,
        static_cast<float>(9007199254740993LL) },
    { "double", 0.85, "0.85", true, 0, 0.85f },
    { "whole double", 1.0, "1", true, 1, 1.0f },
    { "negative double truncates toward zero", -2.9, "-2.9", true, -2, -2.9f },
    { "double zero", 0.0, "0", false, 0, 0.0f },
    // Saturated, not infinite: an infinite number has no form in a settings file.
    { "huge double saturates", 1e300, "1e+300", true, std::numeric_limits<qint64>::max(),
        std::numeric_limits<float>::max() },
    { "huge negative double saturates", -1e300, "-1e+300", true, std::numeric_limits<qint64>::min(),
        std::numeric_limits<float>::lowest() },
    { "double just beyond single precision", 3.5e38, "3.5e+38", true, std::numeric_limits<qint64>::max(),
        std::numeric_limits<float>::max() },
    { "text", QString("hello"), "hello", false, 0, 0.0f },
    { "empty text", QString(""), "", false, 0, 0.0f },
    { "text true", QString("true"), "true", true, 0, 0.0f },
    { "text TRUE", QString("TRUE"), "TRUE", true, 0, 0.0f },
    { "text YES", QString("YES"), "YES", true, 0, 0.0f },
    { "text yes", QString("yes"), "yes", true, 0, 0.0f },
    { "text no", QString("no"), "no", false, 0, 0.0f },
    { "text false", QString("false"), "false", false, 0, 0.0f },
    { "text 1", QString("1"), "1", true, 1, 1.0f },
    { "text 0", QString("0"), "0", false, 0, 0.0f },
    { "text 12", QString("12"), "12", true, 12, 12.0f },
    { "text decimal with spaces", QString(" 3.7 "), " 3.7 ", true, 3, 3.7f },
    { "text negative fraction", QString("-0.5"), "-0.5", true, 0, -0.5f },
    { "text with a number inside", QString("12abc"), "12abc", false, 0, 0.0f },
    { "text beyond single precision", QString("1e39"), "1e39", true, std::numeric_limits<qint64>::max(),
        std::numeric_limits<float>::max() },
    { "text infinity", QString("inf"), "inf", false, 0, 0.0f },
    { "text not a number", QString("nan"), "nan", false, 0, 0.0f },
};

// Reads the key "k", which the caller must have stored. The checks are EXPECT, so one wrong
// conversion does not hide the other three.
void expectReads(const UserDefaults& defaults, const ReadCase& c)
{
    EXPECT_EQ(defaults.string("k"), c.string);
    // Text counts as true by its words or by its whole numeric value: "12" and "-0.5" are true,
    // while "12abc" is false because the number does not fill the text.
    EXPECT_EQ(defaults.boolValue("k"), c.boolValue);
    EXPECT_EQ(defaults.integer("k"), c.integer);
    // Compared exactly, without a tolerance. The saturated rows need that: 3.5e38 lies above the
    // largest float, about 3.4e38, and must give exactly that largest value.
    EXPECT_EQ(defaults.floatValue("k"), c.floatValue);
}

} // namespace

TEST_F(UserDefaultsTest, TypedReadsConvertEveryStoredFormAndSurviveAReload)
{
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Without this a row could pass on the value its predecessor left in the file.
        QFile::remove(path());
        {
            // The writer's scope ends before the reader is opened, so the reader has only the file
            // to go by.
            UserDefaults writer(path());
            ASSERT_TRUE(writer.set("k", c.stored));
            EXPECT_EQ(writer.object("k").typeId(), c.stored.typeId());
            expectReads(writer, c);
        }
        // A second instance on the same file sees the same type, hence the same reads.
        UserDefaults reader(path());
        EXPECT_EQ(reader.object("k"), c.stored);
        // QVariant compares numbers of different types by value, so 1.0 equals qint64(1). Only the
        // type id shows that a whole double did not come back as an integer.
        EXPECT_EQ(reader.object("k").typeId(), c.stored.typeId());
        expectReads(reader, c);
    }
}

TEST_F(UserDefaultsTest, AbsentAndUnusableValuesReadAsNothing)
{
    // Written by hand because set() is no way to get such values into the file; it refuses a list,
    // for example.
    filebytes::write(path(), R"({"list": [1, 2], "map": {"a": true}, "nothing": null})");
    UserDefaults defaults(path());
    // "absent" is the one key not in the file. The other three must be indistinguishable from it
    // for every getter.
    for (const char* key : { "absent", "list", "map", "nothing" }) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(defaults.object(key).isValid());
        EXPECT_EQ(defaults.string(key), std::nullopt);
        EXPECT_FALSE(defaults.boolValue(key));
        EXPECT_EQ(defaults.integer(key), 0);
        EXPECT_EQ(defaults.floatValue(key), 0.0f);
    }
    // Values it does not use are written back untouched with the next change.
    ASSERT_TRUE(defaults.set("added", qint64(1)));
    // Parsed with Qt directly, because the store itself reports these keys as having no value
    // whether or not they are still in the file.
    const QJsonObject onDisk = QJsonDocument::fromJson(filebytes::read(path())).object();
    EXPECT_EQ(onDisk.value("list").toArray().size(), 2);
    EXPECT_TRUE(onDisk.value("map").toObject().value("a").toBool());
    // A key that had been dropped would give an undefined value, for which isNull() is false, so
    // this also proves the key is still there.
    EXPECT_TRUE(onDisk.value("nothing").isNull());
}

TEST_F(UserDefaultsTest, SetAcceptsPlatformNumberTypesAndRefusesOthers)
{
    UserDefaults defaults(path());
    struct Case {
        const char* name;
        QVariant value;
        std::optional<QVariant> stored; // nullopt: refused
    };
    // The accepted rows end up as qint64 or double. The largest quint64, 18446744073709551615, is
    // refused because it does not fit a qint64, and is neither wrapped nor rounded.
    const std::vector<Case> cases = {
        { "int", QVariant(int(5)), QVariant(qint64(5)) },
        { "unsigned", QVariant(uint(6)), QVariant(qint64(6)) },
        { "float widened", QVariant(0.5f), QVariant(0.5) },
        { "too large unsigned", QVariant(std::numeric_limits<quint64>::max()), std::nullopt },
        { "not a number", QVariant(std::nan("")), std::nullopt },
        { "infinity", QVariant(std::numeric_limits<double>::infinity()), std::nullopt },
        { "bytes", QVariant(QByteArray("x")), std::nullopt },
        { "list", QVariant(QStringList { "a" }), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every row the same known value to start from, so a refused set() can be seen to
        // leave the old value in place.
        ASSERT_TRUE(defaults.set("k", QString("before")));
        EXPECT_EQ(defaults.set("k", c.value), c.stored.has_value());
        // For a refused row this falls back to "before". For an accepted one it is the converted
        // value, so int 5 is expected as qint64 5.
        const QVariant expected = c.stored.value_or(QVariant(QString("before")));
        EXPECT_EQ(defaults.object("k"), expected);
        EXPECT_EQ(defaults.object("k").typeId(), expected.typeId());
        // The temporary instance loads the file anew, which shows that memory and disk agree after
        // a refusal as well as after a success.
        EXPECT_EQ(UserDefaults(path()).object("k"), expected);
    }
}

TEST_F(UserDefaultsTest, RegisteredDefaultsApplyUntilAValueIsStoredAndAreNeverWritten)
{
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.boolValue("showToolBar"));
    // Registered values go through the same getters as stored ones; the plain int 7 is read back
    // by integer().
    defaults.registerDefaults({ { "showToolBar", true }, { "count", 7 }, { "name", QString("x") } });
    EXPECT_TRUE(defaults.boolValue("showToolBar"));
    EXPECT_EQ(defaults.integer("count"), 7);
    EXPECT_EQ(defaults.string("name"), QString("x"));

    ASSERT_TRUE(defaults.set("showToolBar", false));
    EXPECT_FALSE(defaults.boolValue("showToolBar")) << "a stored false wins over a registered true";
    // Removing the stored false uncovers the registered true again. It does not leave the key
    // without a value.
    ASSERT_TRUE(defaults.remove("showToolBar"));
    EXPECT_TRUE(defaults.boolValue("showToolBar"));

    // keys() lists stored values only, so three registered defaults still give an empty list.
    EXPECT_TRUE(defaults.keys().isEmpty());
    ASSERT_TRUE(defaults.set("other", qint64(1)));
    const QJsonObject onDisk = QJsonDocument::fromJson(filebytes::read(path())).object();
    // The write triggered by "other" is the chance for registered values to leak into the file;
    // exactly one key may be there.
    EXPECT_EQ(onDisk.keys(), QStringList { "other" });
    // Registration belongs to the instance: a new one on the same file knows no default for the
    // key and reads false.
    EXPECT_FALSE(UserDefaults(path()).boolValue("showToolBar"));
}

TEST_F(UserDefaultsTest, ChangesReachAnotherInstanceAndAnnounceThemselves)
{
    UserDefaults first(path());
    QStringList announced;
    // Connected before the first change, so the list records every announcement in order.
    QObject::connect(&first, &UserDefaults::valueChanged, [&](const QString& key) { announced << key; });
    ASSERT_TRUE(first.set("a", QString("text")));
    ASSERT_TRUE(first.set("b", 2.5));
    ASSERT_TRUE(first.remove("a"));
    // Removing a key that was never stored counts as success but announces nothing, as there was
    // no change.
    ASSERT_TRUE(first.remove("never-stored"));
    // "a" appears twice, once for being set and once for being removed.
    EXPECT_EQ(announced, (QStringList { "a", "b", "a" }));

    UserDefaults second(path());
    EXPECT_EQ(second.keys(), QStringList { "b" });
    EXPECT_EQ(second.object("b"), QVariant(2.5));
    EXPECT_EQ(second.filePath(), path());
}

TEST_F(UserDefaultsTest, SetCreatesAMissingFolder)
{
    // Two levels are missing here, so creating just the last folder would not be enough.
    const QString nested = m_dir.filePath("new/folder/domain.json");
    UserDefaults defaults(nested);
    ASSERT_TRUE(defaults.set("k", true));
    EXPECT_TRUE(UserDefaults(nested).boolValue("k"));
    // Qt's permission flags use one hex digit per class, so 0x0077 covers the rights of group and
    // others. A folder with mode 0700 gives 0 here; one with 0755 would give 0x0055.
    EXPECT_EQ(QFileInfo(m_dir.filePath("new/folder")).permissions() & 0x0077, 0);
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideReportedAndReplacedByDefaults)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Some rows are no JSON at all, while others parse but have no object at the top. Both kinds
    // must end the same way, since the store needs an object to hold its keys.
    const std::vector<Case> cases = {
        { "not JSON", "this is not json" },
        { "empty file", "" },
        { "cut off", R"({"viewWidth": 600, "zoom)" },
        { "array at the top", "[1, 2, 3]" },
        { "text at the top", R"("just text")" },
        { "trailing data", R"({"a": 1} {"b": 2})" },
        { "invalid UTF-8", "{\"a\": \"\xff\xfe\"}" },
        { "lone surrogate", R"({"a": "\ud800"})" },
        { "leading zero", R"({"a": 01})" },
    };
    // The name of the moved file contains the time, so the clock is pinned: 17 December 2026,
    // 01:02:03 becomes "20261217-010203".
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), Qt::UTC));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still for all rows, so a file left by the previous row would already
        // hold the expected name and the next one would get a numbered name instead.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        filebytes::write(path(), c.bytes);

        // Has to start before the constructor runs, because loading, moving aside and reporting
        // all happen there.
        StderrCapture capture;
        UserDefaults defaults(path());
        const QByteArray logged = capture.text();

        const QString aside = path() + ".corrupt-20261217-010203";
        EXPECT_EQ(filebytes::read(aside), c.bytes) << "the user's bytes are kept";
        // The file was moved, not copied, and no new one is written until a value is set.
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_TRUE(logged.startsWith("Q$: UserDefaults.")) << logged.constData();
        EXPECT_TRUE(logged.contains(aside.toUtf8())) << logged.constData();

        EXPECT_TRUE(defaults.keys().isEmpty());
        defaults.registerDefaults({ { "showToolBar", true } });
        EXPECT_TRUE(defaults.boolValue("showToolBar"));
        ASSERT_TRUE(defaults.set("k", qint64(3)));
        EXPECT_EQ(UserDefaults(path()).integer("k"), 3);
        // Checked again after the write, which must create a new file at the original path and
        // leave the kept one alone.
        EXPECT_EQ(filebytes::read(aside), c.bytes);
    }
    Platform::Clock::setNowForTesting(std::nullopt);
}

TEST_F(UserDefaultsTest, SecondCorruptFileInTheSameSecondDoesNotReplaceTheFirst)
{
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), Qt::UTC));
    filebytes::write(path(), "first");
    {
        // Constructing the instance is enough to move the broken file aside; no value needs to be
        // read or set.
        UserDefaults defaults(path());
    }
    filebytes::write(path(), "second");
    {
        UserDefaults defaults(path());
    }
    Platform::Clock::setNowForTesting(std::nullopt);
    EXPECT_EQ(filebytes::read(path() + ".corrupt-20261217-010203"), "first");
    // With the clock pinned both files ask for the same name. The first keeps it and the second
    // gets "-2" appended, so neither is lost.
    EXPECT_EQ(filebytes::read(path() + ".corrupt-20261217-010203-2"), "second");
}

TEST_F(UserDefaultsTest, FailedWriteIsToldOnceAndTheChangeHoldsUntilAWriteSucceeds)
{
    enum class Failure { ReadOnlyFolder, FolderIsAFile, DiskFull };
    struct Case {
        const char* name;
        Failure failure;
    };
    const std::vector<Case> cases = {
        { "read-only folder", Failure::ReadOnlyFolder },
        { "folder is a file", Failure::FolderIsAFile },
        { "disk full", Failure::DiskFull },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure == Failure::ReadOnlyFolder && geteuid() == 0) {
            continue; // permissions do not stop root; the other cases cover the failure path
        }
        // The case name doubles as the folder name, which keeps the cases apart within one
        // temporary folder.
        const QString folder = m_dir.filePath(c.name);
        const QString file = folder + "/domain.json";
        QDir().mkpath(folder);
        {
            UserDefaults seed(file);
            ASSERT_TRUE(seed.set("k", QString("kept")));
        }
        // Kept for the comparison below: a failed write must leave the old file complete, neither
        // emptied nor half written.
        const QByteArray before = filebytes::read(file);
        // Opened while the folder is still in order, so loading succeeds and the failure strikes
        // only the writes.
        UserDefaults defaults(file);

        rlimit savedLimit {};
        getrlimit(RLIMIT_FSIZE, &savedLimit);
        switch (c.failure) {
        case Failure::ReadOnlyFolder:
            // Without the write right no new file can be created in the folder, and an atomic
            // write needs one. Reading still works.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            break;
        case Failure::FolderIsAFile:
            // The folder went away and a plain file took its name.
            ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
            filebytes::write(folder, "x");
            break;
        case Failure::DiskFull: {
            // Going past the size limit raises SIGXFSZ, which ends the process by default. Once it
            // is ignored, the write returns an error that the store can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = savedLimit;
            // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise
            // the soft one again afterwards.
            small.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &small);
            break;
        }
        }

        QStringList told;
        QObject::connect(&defaults, &UserDefaults::writeFailed,
            [&](const QString& filePath, const QString& problem) { told << filePath + " | " + problem; });
        StderrCapture capture;
        const bool first = defaults.set("k", QString("changed"));
        // Taken right after the first failure, to be compared with the text that the signal
        // carried.
        const QString problem = defaults.lastWriteProblem();
        const bool second = defaults.set("other", qint64(1));
        const QByteArray logged = capture.text();

        // The failure is undone before the checks, because the limit holds for the whole process
        // and the file must be back in its place to be read.
        setrlimit(RLIMIT_FSIZE, &savedLimit);
        if (c.failure == Failure::FolderIsAFile) {
            // The plain file has to go first, since a folder cannot be renamed onto an existing
            // file.
            QFile::remove(folder);
            QDir().rename(folder + ".moved", folder);
        }
        // Runs for every case. After the read-only case it is what lets the later write succeed.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        // The program goes on with the changes for this run, so a tick or a page switch still works.
        EXPECT_EQ(defaults.string("k"), QString("changed"));
        EXPECT_EQ(defaults.integer("other"), 1);
        // Two changes failed but only one line was logged, so the second failure stayed silent.
        EXPECT_EQ(logged.count('\n'), 1) << logged.constData();
        EXPECT_TRUE(logged.contains("could not save")) << logged.constData();
        ASSERT_EQ(told.size(), 1) << "told once, not on every change";
        EXPECT_TRUE(told.first().startsWith(file + " | ")) << told.first().toStdString();
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_TRUE(told.first().endsWith(problem)) << told.first().toStdString();
        EXPECT_EQ(filebytes::read(file), before);

        // Once writing works again, every change of the run is saved, and a later failure is told again.
        ASSERT_TRUE(defaults.set("third", true));
        EXPECT_TRUE(defaults.lastWriteProblem().isEmpty());
        // "changed" and "other" were never saved on their own. They can only be in the file
        // because the write for "third" carried everything that was waiting.
        UserDefaults reread(file);
        EXPECT_EQ(reread.string("k"), QString("changed"));
        EXPECT_EQ(reread.integer("other"), 1);
        EXPECT_TRUE(reread.boolValue("third"));
        {
            // The limit ends with this scope, so the next case starts with normal writing.
            FileSizeLimit diskFull(16);
            EXPECT_FALSE(defaults.set("k", QString("again")));
        }
        // The successful write in between makes the next failure count as new; two failures in a
        // row had given only one notice.
        EXPECT_EQ(told.size(), 2);
    }
}

// The atomic write puts a new file in place, so the inode tells whether the file was written.
ino_t inodeOf(const QString& path)
{
    struct stat info {
    };
    // Returns 0 when the file cannot be examined, which the caller rules out before comparing.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(UserDefaultsTest, AValueTheFileAlreadyHoldsIsNotWrittenAgainUnlessChangesWait)
{
    {
        // Seeded by an instance of its own, so the one under test starts with exactly what the
        // file holds and has no change waiting.
        UserDefaults seed(path());
        ASSERT_TRUE(seed.set("zoom", 1.5));
        ASSERT_TRUE(seed.set("page", qint64(7)));
        ASSERT_TRUE(seed.set("name", QString("kept")));
    }
    UserDefaults defaults(path());
    QStringList announced;
    QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString& key) { announced << key; });
    const ino_t seeded = inodeOf(path());
    ASSERT_NE(seeded, ino_t(0));

    EXPECT_TRUE(defaults.set("zoom", 1.5));
    // The int 7 is stored as a qint64, so it must match the stored 7 and not count as a change
    // because of its type.
    EXPECT_TRUE(defaults.set("page", 7));
    EXPECT_TRUE(defaults.setValues({ { "name", QString("kept") }, { "page", qint64(7) } }, nullptr));
    EXPECT_TRUE(defaults.remove("never stored"));
    EXPECT_EQ(inodeOf(path()), seeded) << "the file was written though nothing changed";
    EXPECT_TRUE(announced.isEmpty()) << announced.join(", ").toStdString();

    // One changed value among unchanged ones is written with the rest.
    EXPECT_TRUE(defaults.setValues({ { "name", QString("new") }, { "page", qint64(7) } }, nullptr));
    // During an atomic write the old and the new file exist side by side, so they cannot share an
    // inode number.
    EXPECT_NE(inodeOf(path()), seeded);
    // "page" was passed as well but kept its value, so only "name" is announced.
    EXPECT_EQ(announced, QStringList { "name" });
    EXPECT_EQ(UserDefaults(path()).string("name"), QString("new"));

    // After a failed write the same value is a chance to store what waits.
    {
        FileSizeLimit diskFull(16);
        EXPECT_FALSE(defaults.set("page", qint64(8)));
    }
    // Memory already holds 8 while the file still has 7. If equality with memory alone decided,
    // this call would be skipped and the 8 would never be saved.
    EXPECT_TRUE(defaults.set("page", qint64(8)));
    EXPECT_EQ(UserDefaults(path()).integer("page"), 8);
}

TEST_F(UserDefaultsTest, AFileStartingWithAByteOrderMarkIsRead)
{
    // The first three bytes are the UTF-8 byte order mark, and C3 A9 is an e with an acute accent.
    // The text therefore checks the decoding behind the mark too.
    filebytes::write(path(), "\xEF\xBB\xBF{\"viewWidth\": 640, \"name\": \"caf\xC3\xA9\"}\n");
    StderrCapture capture;
    UserDefaults defaults(path());
    EXPECT_TRUE(capture.text().isEmpty()) << capture.text().constData();
    EXPECT_EQ(defaults.integer("viewWidth"), 640);
    EXPECT_EQ(defaults.string("name"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({ "*.corrupt-*" }).isEmpty()) << "nothing moved aside";
}

TEST_F(UserDefaultsTest, WhatIsNoRegularFileOrTooLargeIsMovedAsideWithoutBeingRead)
{
    // Each case used to hang start-up (a named pipe waits for a writer) or fill the memory.
    struct Case {
        const char* name;
        // Puts the object at the given path. An ASSERT that fails in here leaves only the lambda,
        // not the test.
        std::function<void(const QString&)> make;
        // Part of the message expected in the log. It names the kind of object, which shows that
        // the right check caught it.
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "named pipe",
            [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
            "named pipe" },
        { "link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
            "character device" },
        { "folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, "folder" },
        { "oversized file",
            [](const QString& p) {
                QFile file(p);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // One byte over the limit is the smallest size that must be refused.
                ASSERT_TRUE(file.resize(UserDefaults::kMaxFileBytes + 1)); // sparse: no real disk use
            },
            "larger than" },
    };
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), Qt::UTC));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        c.make(path());

        StderrCapture capture;
        UserDefaults defaults(path());
        const QByteArray logged = capture.text();

        EXPECT_TRUE(logged.contains(c.reason)) << logged.constData();
        EXPECT_TRUE(logged.contains("moved it to")) << logged.constData();
        const QString aside = path() + ".corrupt-20261217-010203";
        // exists() follows a link to its target, so isSymLink() is asked as well to accept the
        // moved link itself.
        EXPECT_TRUE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink()) << "kept as it was";
        EXPECT_TRUE(defaults.keys().isEmpty());
        ASSERT_TRUE(defaults.set("k", qint64(3)));
        EXPECT_EQ(UserDefaults(path()).integer("k"), 3);
        EXPECT_TRUE(QFileInfo(path()).isFile());
    }
    Platform::Clock::setNowForTesting(std::nullopt);
}

TEST_F(UserDefaultsTest, EditsMadeToTheFileDuringARunSurviveTheNextWrite)
{
    UserDefaults defaults(path());
    ASSERT_TRUE(defaults.set("ours", qint64(1)));
    ASSERT_TRUE(defaults.set("shared", QString("ours")));
    ASSERT_TRUE(defaults.set("dropped", true));
    QStringList announced;
    // Connected after the three values are stored, so only what follows the hand edit is recorded.
    QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString& key) { announced << key; });

    // A hand edit: one key changed, one added, one removed.
    filebytes::write(path(), R"({"ours": 1, "shared": "edited", "added": 7})");

    // Changing one key makes the store notice the edit and merge: "ours" becomes 2, "shared" and
    // "added" are taken from the file, and "dropped" goes.
    ASSERT_TRUE(defaults.set("ours", qint64(2)));
    UserDefaults reread(path());
    EXPECT_EQ(reread.integer("ours"), 2) << "this program's change wins for its key";
    EXPECT_EQ(reread.string("shared"), QString("edited"));
    EXPECT_EQ(reread.integer("added"), 7);
    // A key removed by hand must stay removed and not return from the store's memory.
    EXPECT_FALSE(reread.keys().contains("dropped"));
    EXPECT_EQ(defaults.string("shared"), QString("edited")) << "the running program sees the edit too";
    // Sorted because the test cares which keys were announced, not in what order.
    announced.sort();
    EXPECT_EQ(announced, (QStringList { "added", "dropped", "ours", "shared" }));

    // Without an outside edit nothing is read back: the program's own writes are recognised.
    ASSERT_TRUE(defaults.remove("added"));
    EXPECT_FALSE(UserDefaults(path()).keys().contains("added"));

    // An edit that left the file broken is moved aside, not lost, and the program's values are written.
    filebytes::write(path(), R"({"ours": 3, "sha)");
    StderrCapture capture;
    ASSERT_TRUE(defaults.set("more", true));
    EXPECT_TRUE(capture.text().contains("moved it to")) << capture.text().constData();
    EXPECT_TRUE(UserDefaults(path()).boolValue("more"));
    // The broken text said 3, but nothing is taken from a file that cannot be parsed, so the value
    // from memory is written.
    EXPECT_EQ(UserDefaults(path()).integer("ours"), 2);
}

TEST(UserDefaultsStandard, LivesInThePrivateConfigFolderUnlessReplaced)
{
    // The Qt test main points XDG_CONFIG_HOME at a throw-away folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Without the variable the test would look for the file under "/", so it stops here.
    ASSERT_FALSE(config.isEmpty());
    // Kept as a reference so that the end of the test can check for the very same object.
    UserDefaults& standard = UserDefaults::standard();
    EXPECT_EQ(standard.filePath(), config + "/Tolvane/com.Merrowin.Tolvane.json");
    EXPECT_EQ(QFileInfo(config + "/Tolvane").permissions() & 0x0077, 0);

    QTemporaryDir dir;
    UserDefaults replacement(dir.filePath("test.json"));
    UserDefaults::setStandardForTesting(&replacement);
    EXPECT_EQ(&UserDefaults::standard(), &replacement);
    // The replacement lives on the stack and must be withdrawn before it is destroyed. Passing
    // null brings back the earlier instance.
    UserDefaults::setStandardForTesting(nullptr);
    EXPECT_EQ(&UserDefaults::standard(), &standard);
}
