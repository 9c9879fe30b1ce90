/*
 * Opens real SQLite files in a temporary folder and checks what Store holds in memory, what
 * reaches the disk and what it logs. The fixture supplies an engine, the folder and a list of
 * captured warnings, so a test can change one Store, call Save, and read the same file through a
 * second Store. Changes stay pending until Save, and the tests compare memory and disk on both
 * sides of that call. Other tests first spoil the file, its tables or its permissions, then expect
 * it to be moved aside with one warning, or the store to carry on without writing.
 */
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Store;

namespace {

// A fresh folder per test, and every warning or error logged while the test runs.
class StoreTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart. Parameterized tests have slashes in
    // both suite and test name, so these become underscores; otherwise the name would turn into
    // nested folders.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        m_Dir = fs::temp_directory_path() / ("zezod-store-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        engine::Log::SetPrinting(std::getenv("STORE_TEST_PRINT") != nullptr);
        // The callback captures this, so it must be disposed before the fixture goes away. Info
        // messages are dropped, which lets tests read an empty m_Messages as "no complaint".
        m_LogSub = engine::Log::OnMessage().Subscribe([this](LogLevel level, const std::string& text) {
            if (level != LogLevel::Info) {
                m_Messages.push_back(text);
            }
        });
    }
    // Logging is detached first, so nothing is added to m_Messages during clean-up. The owner's
    // permissions are put back before deletion because a folder without write permission would
    // keep its entries. The error_code overloads keep a missing folder or a failed removal from
    // throwing here.
    void TearDown() override
    {
        m_LogSub.Dispose();
        engine::Log::SetPrinting(true);
        std::error_code ec;
        fs::permissions(m_Dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_Dir, ec);
    }

    fs::path File() const { return m_Dir / Store::FILE_NAME; }
    // The result of Open is deliberately not checked: several tests expect it to fail and look at
    // IsOpen instead. Returning a pointer lets a test end the store's life by scope or reset,
    // which stands for the game exiting.
    std::unique_ptr<Store> OpenStore(const fs::path& file)
    {
        auto s = std::make_unique<Store>(m_Engine);
        s->Open(file);
        return s;
    }
    // What a restarted game would read from the file right now.
    std::optional<int> OnDisk(const std::string& key)
    {
        // A second Store on the same file has none of the first one's pending changes, so it sees
        // just what was committed. An absent key gives nullopt, which keeps it distinct from a
        // stored 0. A reader that logs a warning adds to m_Messages like any other store.
        Store reader(m_Engine);
        EXPECT_TRUE(reader.Open(File()));
        return reader.HasKey(key) ? std::optional<int>(reader.GetInt(key)) : std::nullopt;
    }
    // Finds files renamed next to the original by their prefix alone, since the rest of the name
    // after ".corrupt-" is not fixed here.
    std::vector<fs::path> MovedAside() const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(m_Dir)) {
            if (entry.path().filename().string().starts_with(std::string(Store::FILE_NAME) + ".corrupt-")) {
                out.push_back(entry.path());
            }
        }
        return out;
    }

    // Stores made by the tests refer to this engine, and as a fixture member it outlives the ones
    // local to a test body.
    engine::Engine m_Engine;
    fs::path m_Dir;
    std::vector<std::string> m_Messages;
    engine::Subscription m_LogSub;
};

TEST_F(StoreTest, ValuesSurviveARestartOnlyOnceSaved)
{
    {
        auto s = OpenStore(File());
        s->SetInt("LEVEL", 7);
        s->SetInt("GONE", 1);
        s->Save();
        // These three changes cover an overwrite, a new key and a deletion, all after the last
        // Save. Leaving the scope must drop them, so destroying a Store may not save implicitly.
        s->SetInt("LEVEL", 8);
        s->SetInt("UNSAVED", 3);
        s->DeleteKey("GONE");
        EXPECT_EQ(s->GetInt("LEVEL"), 8);
        EXPECT_FALSE(s->HasKey("GONE"));
    } // the process dies before a second Save
    auto s = OpenStore(File());
    // LEVEL is back to 7 rather than 8, and the deleted GONE is back at 1.
    EXPECT_EQ(s->GetInt("LEVEL"), 7);
    EXPECT_EQ(s->GetInt("GONE"), 1);
    EXPECT_FALSE(s->HasKey("UNSAVED"));
    EXPECT_TRUE(m_Messages.empty());
}

// Runs the steps on one open store, so each row's expected values build on the rows before it. A
// row cannot be moved or removed without recalculating the ones below.
TEST_F(StoreTest, SaveWritesEveryKindOfPendingChange)
{
    auto s = OpenStore(File());
    s->SetInt("A", 1);
    s->SetInt("B", 2);
    s->Save();

    struct Step {
        const char* what;
        std::function<void(Store&)> change;
        std::optional<int> a, b, c; // on disk after Save
    };
    // Starting from A=1 and B=2: the overwrite gives A=10, the delete removes B, and delete then
    // set leaves A=11. C is set and deleted inside one step, so it must never reach the disk, yet
    // the step still counts as a pending change.
    const Step steps[] = {
        { "overwrite", [](Store& st) { st.SetInt("A", 10); }, 10, 2, std::nullopt },
        { "delete", [](Store& st) { st.DeleteKey("B"); }, 10, std::nullopt, std::nullopt },
        { "delete then set",
            [](Store& st) {
                // Both operations hit the same key before one Save, so the later one has to win.
                // If the deletion were written after the value, A would be missing instead of 11.
                st.DeleteKey("A");
                st.SetInt("A", 11);
            },
            11, std::nullopt, std::nullopt },
        { "set then delete",
            [](Store& st) {
                st.SetInt("C", 5);
                st.DeleteKey("C");
            },
            11, std::nullopt, std::nullopt },
        { "delete all", [](Store& st) { st.DeleteAll(); }, std::nullopt, std::nullopt, std::nullopt },
        { "delete all then set",
            [](Store& st) {
                // The order matters in both directions: DeleteAll must wipe the A set just before
                // it, and must not swallow the C set just after it.
                st.SetInt("A", 1);
                st.DeleteAll();
                st.SetInt("C", 3);
            },
            std::nullopt, std::nullopt, 3 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the change is applied, so the later comparison can show that an unsaved
        // change left the file alone.
        std::optional<int> beforeA = OnDisk("A"), beforeB = OnDisk("B"), beforeC = OnDisk("C");
        step.change(*s);
        EXPECT_EQ(s->HasKey("A"), step.a.has_value());
        EXPECT_TRUE(s->HasPendingChanges());
        // Not on disk before Save...
        EXPECT_EQ(OnDisk("A"), beforeA);
        EXPECT_EQ(OnDisk("B"), beforeB);
        EXPECT_EQ(OnDisk("C"), beforeC);
        s->Save();
        // ...and exactly what memory holds after it.
        EXPECT_FALSE(s->HasPendingChanges());
        EXPECT_EQ(OnDisk("A"), step.a);
        EXPECT_EQ(OnDisk("B"), step.b);
        EXPECT_EQ(OnDisk("C"), step.c);
    }
    EXPECT_TRUE(m_Messages.empty());
}

// Uses a store without a file first, then opens it over a file holding conflicting values. Pending
// sets and pending deletions must both outrank what the file says.
TEST_F(StoreTest, GetHasAndDeleteWorkBeforeOpenAndAfter)
{
    Store s(m_Engine);
    EXPECT_EQ(s.GetInt("MISSING"), 0);
    EXPECT_EQ(s.GetInt("MISSING", -4), -4);
    EXPECT_FALSE(s.HasKey("MISSING"));
    // A stored 0 is a real value: HasKey reports it and the fallback 9 is ignored. After the
    // deletion below, the same call returns 9.
    s.SetInt("ZERO", 0);
    EXPECT_TRUE(s.HasKey("ZERO"));
    EXPECT_EQ(s.GetInt("ZERO", 9), 0);
    s.SetInt("EARLY", 5);
    // EARLY has to remain pending after this call, because the later Open and Save still have to
    // write it.
    s.Save(); // in memory only: nothing to write to, nothing breaks
    s.DeleteKey("NEVER_SET");
    // The deletion has to be remembered even though no file is open yet. Without that, opening the
    // file below would bring ZERO back with the value 1.
    s.DeleteKey("ZERO");
    EXPECT_FALSE(s.HasKey("ZERO"));
    EXPECT_EQ(s.GetInt("ZERO", 9), 9);

    // Changes made before Open stay pending over the file's values.
    {
        // A separate store prepares the file: EARLY and ZERO clash with the pending changes in s,
        // while KEPT does not and must be read through unchanged.
        auto other = OpenStore(File());
        other->SetInt("EARLY", 1);
        other->SetInt("ZERO", 1);
        other->SetInt("KEPT", 2);
        other->Save();
    }
    ASSERT_TRUE(s.Open(File()));
    EXPECT_EQ(s.GetInt("EARLY"), 5);
    EXPECT_FALSE(s.HasKey("ZERO"));
    EXPECT_EQ(s.GetInt("KEPT"), 2);
    s.Save();
    EXPECT_EQ(OnDisk("EARLY"), 5);
    EXPECT_EQ(OnDisk("ZERO"), std::nullopt);
}

// Keys with quotes, SQL text, parameter markers, non-ASCII letters or no characters at all must
// come back exactly, as must the smallest and largest int.
TEST_F(StoreTest, KeysAreDataAndValuesKeepTheirRange)
{
    // The length 10 given for the key with an embedded zero is needed: built from the plain
    // literal, the string would stop after "nul". The 5000-character key checks that long keys are
    // not cut.
    const std::vector<std::pair<std::string, int>> cases = {
        { "", 1 },
        { "'; DROP TABLE kv; --", 2 },
        { "key with \"quotes\" and ?1 :name @x", 3 },
        { "stufe_übrig_\xe2\x9c\x93", 4 },
        { std::string("nul\0inside", 10), 5 },
        { "MIN", INT_MIN },
        { "MAX", INT_MAX },
        { std::string(5000, 'k'), -1 },
    };
    {
        auto s = OpenStore(File());
        for (const auto& [key, value] : cases) {
            s->SetInt(key, value);
        }
        s->Save();
    }
    auto s = OpenStore(File());
    for (const auto& [key, value] : cases) {
        // Shortened so a failure on the 5000-character key does not flood the output.
        SCOPED_TRACE(key.substr(0, 40));
        EXPECT_TRUE(s->HasKey(key));
        EXPECT_EQ(s->GetInt(key), value);
    }
    // This key would exist if the embedded zero had ended the key on its way into the database.
    EXPECT_FALSE(s->HasKey("nul"));
    EXPECT_TRUE(m_Messages.empty());
}

TEST_F(StoreTest, MissingFoldersAreCreated)
{
    // Neither "a" nor "a/b" exists yet, so opening has to create more than one level.
    fs::path file = m_Dir / "a" / "b" / Store::FILE_NAME;
    {
        auto s = OpenStore(file);
        EXPECT_TRUE(s->IsOpen());
        EXPECT_EQ(s->File(), file);
        s->SetInt("X", 4);
        s->Save();
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(OpenStore(file)->GetInt("X"), 4);
    EXPECT_TRUE(m_Messages.empty());
}

// SQLite treats a zero-byte file as an empty database, so this must not take the corrupt-file
// path: no rename and no warning.
TEST_F(StoreTest, AnEmptyFileIsAFreshStoreNotACorruptOne)
{
    std::ofstream(File()).close();
    auto s = OpenStore(File());
    EXPECT_TRUE(s->IsOpen());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_TRUE(m_Messages.empty());
}

// One kind of unusable file. The name becomes the suffix of the test name, so it must be unique
// and made of letters, digits or underscores; make receives the path where the store will look and
// creates the bad content there.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

class StoreRecoveryTest : public StoreTest, public ::testing::WithParamInterface<BadFile> { };

// Expects the same outcome for every kind of bad file: the old one is kept under a new name, one
// warning tells where, and an empty store at the usual path can be saved and reopened.
TEST_P(StoreRecoveryTest, BadFileIsMovedAsideWithOneWarningAndTheGameStartsFresh)
{
    GetParam().make(File());
    auto s = OpenStore(File());
    EXPECT_TRUE(s->IsOpen());
    // Two of the cases hold a readable LEVEL of 4, so this shows that values are not taken over
    // from a rejected file.
    EXPECT_FALSE(s->HasKey("LEVEL"));

    // Asserted rather than expected, because the lines below index the first element.
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_NE(m_Messages[0].find(File().string()), std::string::npos) << m_Messages[0];
    EXPECT_NE(m_Messages[0].find("corrupt"), std::string::npos) << m_Messages[0];
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(m_Messages[0].find(aside[0].string()), std::string::npos) << m_Messages[0];

    s->SetInt("LEVEL", 3);
    s->Save();
    // Closes the first store before the file is opened again. The message count must still be 1
    // afterwards, which shows that the replacement file is accepted.
    s.reset();
    EXPECT_EQ(OpenStore(File())->GetInt("LEVEL"), 3);
    EXPECT_EQ(m_Messages.size(), 1u);
}

// Binary mode writes the bytes unchanged, and opening for output replaces existing content.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// A linear congruential generator with a fixed start, so a failing run can be repeated with
// identical bytes. The unsigned arithmetic wraps by definition, and each byte comes from bits 16
// to 23 because the low bits of such a generator repeat quickly.
std::string Garbage(std::size_t n)
{
    std::string bytes(n, '\0');
    unsigned x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, StoreRecoveryTest,
    ::testing::Values(BadFile { "Garbage", [](const fs::path& f) { WriteBytes(f, Garbage(4096)); } },
        BadFile { "ShortText", [](const fs::path& f) { WriteBytes(f, "not a database\n"); } },
        BadFile { "Directory", [](const fs::path& f) { fs::create_directories(f / "inside"); } },
        BadFile { "DamagedPages",
            [](const fs::path& f) {
                // A real store whose pages after the header are overwritten.
                {
                    // These functions run without access to the fixture, so the store is built on
                    // the global engine. The inner scope closes it before its file is overwritten.
                    engine::Store s(engine::Engine::Get());
                    s.Open(f);
                    for (int i = 0; i < 500; ++i) {
                        s.SetInt("K" + std::to_string(i), i);
                    }
                    s.Save();
                }
                // Opening for both reading and writing keeps the existing content; output alone
                // would truncate the file and lose the header.
                std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                // An SQLite file begins with a 100-byte header. Skipping it leaves the file
                // recognizable as a database, so the damage in bytes 100 to 8099 shows up only
                // when pages are read.
                io.seekp(100);
                io << Garbage(8000);
            } },
        BadFile { "ForeignSchema",
            [](const fs::path& f) {
                // A database, but with a table of another shape under our table's name.
                sqlite3* db = nullptr;
                sqlite3_open(f.c_str(), &db);
                sqlite3_exec(db, "CREATE TABLE kv (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            } },
        // Our columns without the key: every save would fail on its ON CONFLICT(key).
        BadFile { "TableWithoutItsKey",
            [](const fs::path& f) {
                // The row can be read without trouble, so checking column names alone would accept
                // this file and trouble would start at the first save.
                sqlite3* db = nullptr;
                sqlite3_open(f.c_str(), &db);
                sqlite3_exec(db, "CREATE TABLE kv (key TEXT, value INTEGER); INSERT INTO kv VALUES ('LEVEL', 4)",
                    nullptr, nullptr, nullptr);
                sqlite3_close(db);
            } },
        BadFile { "ViewNamedKv",
            [](const fs::path& f) {
                // A view answers the same SELECT as the table would but cannot be inserted into,
                // so the kind of object matters as well as its columns.
                sqlite3* db = nullptr;
                sqlite3_open(f.c_str(), &db);
                sqlite3_exec(db, "CREATE VIEW kv AS SELECT 'LEVEL' AS key, 4 AS value", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            } },
        BadFile { "RecordsWithoutTheirKey",
            [](const fs::path& f) {
                // The kv table here is correct and records alone lacks a key. One unusable table
                // is enough to reject the whole file.
                sqlite3* db = nullptr;
                sqlite3_open(f.c_str(), &db);
                sqlite3_exec(db,
                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                    "CREATE TABLE records (record TEXT, field TEXT, value INTEGER)",
                    nullptr, nullptr, nullptr);
                sqlite3_close(db);
            } },
        BadFile { "ViewNamedRecords",
            [](const fs::path& f) {
                // The same view problem for records, in a file that has no kv table at all.
                sqlite3* db = nullptr;
                sqlite3_open(f.c_str(), &db);
                sqlite3_exec(db, "CREATE VIEW records AS SELECT 'a' AS record, 'b' AS field, 1 AS value", nullptr,
                    nullptr, nullptr);
                sqlite3_close(db);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, UnreadableFileIsMovedAside)
{
    // Root can read a file whatever its mode, so the store would open normally and the
    // expectations below would fail.
    if (geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root";
    }
    {
        auto s = OpenStore(File());
        s->SetInt("X", 1);
        s->Save();
    }
    // Mode 0 blocks reading, but renaming needs permission on the folder only, so the file can
    // still be moved aside.
    chmod(File().c_str(), 0);
    auto s = OpenStore(File());
    EXPECT_TRUE(s->IsOpen());
    EXPECT_FALSE(s->HasKey("X"));
    EXPECT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(MovedAside().size(), 1u);
}

// The parent path is a regular file, so no folder can be made there. The store must log once,
// report itself closed and still serve values from memory; saving may not add a crash or lose X.
TEST_F(StoreTest, AFolderThatCannotBeCreatedLeavesTheStoreInMemory)
{
    WriteBytes(m_Dir / "file", "x");
    auto s = OpenStore(m_Dir / "file" / Store::FILE_NAME);
    EXPECT_FALSE(s->IsOpen());
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_NE(m_Messages[0].find("file"), std::string::npos);
    s->SetInt("X", 2);
    s->Save();
    EXPECT_EQ(s->GetInt("X"), 2);
}

// The counter must stay put both when Save has nothing to write and when writing fails, so
// listeners can treat the event as proof that the data reached the file.
TEST_F(StoreTest, OnSavedIsRaisedOnlyWhenASaveReachedTheFile)
{
    auto s = OpenStore(File());
    int saved = 0;
    auto sub = s->OnSaved.Subscribe([&] { ++saved; });
    s->Save(); // nothing pending
    EXPECT_EQ(saved, 0);
    s->SetInt("X", 1);
    s->Save();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(OnDisk("X"), 1);
    fs::remove_all(m_Dir);
    s->SetInt("X", 2);
    s->Save(); // fails: the folder is gone
    EXPECT_EQ(saved, 1);
    fs::create_directories(m_Dir);
}

// After a failed save the new value is still readable and still pending, so a later Save can try
// again. The single warning must name the file.
TEST_F(StoreTest, AFailedSaveIsLoggedAndKeepsTheChanges)
{
    auto s = OpenStore(File());
    s->SetInt("X", 1);
    s->Save();
    // The folder vanishes under the running game: the journal cannot be created.
    fs::remove_all(m_Dir);
    s->SetInt("X", 2);
    s->Save();
    EXPECT_EQ(s->GetInt("X"), 2);
    EXPECT_TRUE(s->HasPendingChanges());
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_NE(m_Messages[0].find(File().string()), std::string::npos) << m_Messages[0];
    fs::create_directories(m_Dir);
}

TEST_F(StoreTest, AFailedSaveReportsTheMessageOfTheStatementThatFailed)
{
    // SQLite reports the error of the latest call on a connection. A rollback that succeeds after
    // the failed statement would therefore replace the text with "not an error", so the message
    // has to be taken before any further call.
    auto s = OpenStore(File());
    // Another program swaps the table for one without its key under the running game.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Without a primary key or unique constraint on key, SQLite refuses an upsert that names ON
    // CONFLICT(key), and its message mentions that clause.
    sqlite3_exec(db, "DROP TABLE kv; CREATE TABLE kv (key TEXT, value INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    s->SetInt("X", 1);
    s->Save();
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0].find("not an error"), std::string::npos) << m_Messages[0];
    EXPECT_NE(m_Messages[0].find("ON CONFLICT"), std::string::npos) << m_Messages[0];
}

// File modes do not bind root, and CI runs as root: there the checks run in a child process
// that has given up root. body returns what went wrong, or "" when every check held.
void ExpectAsUnprivileged(const std::function<std::string()>& body)
{
    if (geteuid() != 0) {
        EXPECT_EQ(body(), "");
        return;
    }
    // The pipe carries the failure text from child to parent: out[0] is the reading end and out[1]
    // the writing end.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // The child works on a copy of memory, so what it adds to m_Messages is not visible to the
    // parent. Files are shared, which is why the caller can check the disk afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        // The group has to change first: once the user id is no longer root, the process may not
        // change its group any more.
        std::string failure = setgid(65534) == 0 && setuid(65534) == 0 ? body() : "cannot give up root";
        if (write(out[1], failure.data(), failure.size()) < 0) {
            _exit(2);
        }
        // Leaves without running destructors or returning into the test framework. Otherwise the
        // child would go on with the remaining tests and delete the folder the parent is still
        // using.
        _exit(failure.empty() ? 0 : 1);
    }
    // The parent must close its own writing end, or read would wait for more data forever after
    // the child has exited.
    close(out[1]);
    std::string failure;
    char buffer[256];
    // Reads until end of file before waiting for the child. Waiting first could block both sides
    // if the text filled the pipe.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        failure.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Both checks are needed: a child killed by a signal may send no text, and then only the
    // status shows the failure.
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A file that can be read but not written holds good progress, so it must be loaded, warned about
// once and left in place, unlike an unreadable one.
TEST_F(StoreTest, ASaveThatCannotBeWrittenIsReadAndNeverMovedAside)
{
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
    };
    // The last octal digit applies to the unprivileged child. In the first case it may only read
    // the file; in the second it may write the file, but the folder's 5 stops it from creating a
    // journal.
    for (const Case c : { Case { "read-only file", 0444, 0755 }, Case { "read-only folder", 0666, 0555 } }) {
        SCOPED_TRACE(c.name);
        {
            auto s = OpenStore(File());
            s->SetInt("LEVEL", 7);
            s->Save();
        }
        chmod(File().c_str(), c.fileMode);
        chmod(m_Dir.c_str(), c.folderMode);
        // Drops messages left by the previous round, so the body can insist on exactly one.
        m_Messages.clear();
        // Problems are returned as text because a failed expectation inside a forked child would
        // not be counted by the parent.
        ExpectAsUnprivileged([&]() -> std::string {
            Store s(m_Engine);
            s.Open(File());
            if (!s.IsOpen() || !s.IsReadOnly())
                return "not open read-only";
            if (s.GetInt("LEVEL") != 7)
                return "the saved progress was not loaded";
            if (m_Messages.size() != 1 || m_Messages[0].find("will not be kept") == std::string::npos)
                return "expected one warning that progress will not be kept";
            s.SetInt("LEVEL", 8);
            // Saving twice shows that repeated saves stay silent and do not add a warning each
            // time.
            s.Save();
            s.Save();
            if (m_Messages.size() != 1)
                return "a save of a read-only store complained: " + m_Messages.back();
            return "";
        });
        // The modes are restored before the file is read and removed, so OnDisk opens it normally.
        // It must still hold 7, not the 8 set in the child.
        chmod(m_Dir.c_str(), 0755);
        chmod(File().c_str(), 0644);
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_EQ(OnDisk("LEVEL"), 7);
        fs::remove(File());
    }
}

// XDG_DATA_HOME counts only when it holds an absolute path; unset, empty and relative values all
// fall back to .local/share under HOME.
TEST(StoreDefaultDirectory, FollowsXdgThenHome)
{
    struct Case {
        const char* xdg; // nullptr: unset
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        { "/data/xdg", "/home/u", "/data/xdg/zezod" },
        { nullptr, "/home/u", "/home/u/.local/share/zezod" },
        { "", "/home/u", "/home/u/.local/share/zezod" },
        { "relative/dir", "/home/u", "/home/u/.local/share/zezod" },
    };
    // Copies the value into a string, since the pointer from getenv may become invalid once setenv
    // changes the variable.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // A null value removes the variable, which is a different case from setting it to an empty
    // string.
    auto put = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    std::optional<std::string> xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(Store::DefaultDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so the old values are put back for the tests
    // that follow.
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

TEST(StoreService, IsAnEngineService)
{
    engine::Engine e;
    // Both calls must reach one instance, or the 1 set through the first reference would be
    // missing from the second. Asking for the service does not open a file.
    Store& s = e.Service<Store>();
    s.SetInt("A", 1);
    EXPECT_EQ(e.Service<Store>().GetInt("A"), 1);
    EXPECT_FALSE(s.IsOpen());
}

} // namespace

// Records are addressed by a record name plus a field name and follow the same rules as integers:
// visible at once, on disk after Save, and lost without it.
TEST_F(StoreTest, RecordsKeepTheIntegersContractInTheirOwnTable)
{
    {
        auto s = OpenStore(File());
        s->SetInt("LEVEL", 3);
        s->SetRecordInt("castle.json", "won", 1);
        s->SetRecordInt("castle.json", "bestMillis", 41250);
        // A missing field gives an empty optional instead of a fallback value, so "no entry"
        // cannot be mistaken for a stored number.
        EXPECT_EQ(s->GetRecordInt("castle.json", "won"), 1);
        EXPECT_FALSE(s->GetRecordInt("castle.json", "stars").has_value());
        EXPECT_FALSE(s->GetInt("won", 0)); // records are not integers of the key-value table
        s->Save();
        s->SetRecordInt("castle.json", "bestMillis", 30000); // never saved
    }
    {
        auto s = OpenStore(File());
        EXPECT_EQ(s->GetInt("LEVEL"), 3);
        EXPECT_EQ(s->GetRecordInt("castle.json", "won"), 1);
        // The 30000 was set after the last Save, so the saved 41250 returns.
        EXPECT_EQ(s->GetRecordInt("castle.json", "bestMillis"), 41250);
        // One call clears both tables: the record is gone from memory immediately, and the next
        // open finds neither it nor LEVEL.
        s->DeleteAll();
        EXPECT_FALSE(s->GetRecordInt("castle.json", "won").has_value());
        s->Save();
    }
    auto s = OpenStore(File());
    EXPECT_FALSE(s->GetRecordInt("castle.json", "won").has_value());
    EXPECT_FALSE(s->HasKey("LEVEL"));
    EXPECT_TRUE(m_Messages.empty());
}

// A missing records table is not damage. The store must accept the file, add what records need,
// and keep the existing kv rows, with no warning and nothing moved aside.
TEST_F(StoreTest, ASaveFromBeforeRecordsOpensUnchanged)
{
    // The file as earlier versions wrote it: only the key-value table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                  "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                  "INSERT INTO kv VALUES ('CURRENT_LEVEL', 12), ('CURRENT_LEVEL_COUNT', 13);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    auto s = OpenStore(File());
    EXPECT_EQ(s->GetInt("CURRENT_LEVEL"), 12);
    EXPECT_EQ(s->GetInt("CURRENT_LEVEL_COUNT"), 13);
    EXPECT_FALSE(s->GetRecordInt("a.json", "won").has_value());
    s->SetRecordInt("a.json", "won", 1);
    s->Save();
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_EQ(OnDisk("CURRENT_LEVEL"), 12);
    EXPECT_EQ(OpenStore(File())->GetRecordInt("a.json", "won"), 1);
}
