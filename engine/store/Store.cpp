/*
 * Keeps integer progress, as plain keys and as record/field pairs, in memory maps backed by an
 * SQLite file. Open loads the file through OpenDatabase, which checks its health and tables and
 * moves a damaged one aside before trying once more with a fresh one. Getters read only the maps;
 * setters change a map and note the change as pending, and Save writes the pending changes in one
 * transaction. A save forgets them only after its commit, so a failed one can be repeated. Without
 * a writable database Save does nothing and the changes stay in memory.
 */
#include "engine/store/Store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) {
            m_Stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Get() const { return m_Stmt; }
    explicit operator bool() const { return m_Stmt != nullptr; }

private:
    sqlite3_stmt* m_Stmt = nullptr;
};

// Outcomes of opening a file that mean someone else holds it, not that it is damaged.
bool IsTransient(int code)
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, is 5 + 2 *
    // 256 and so counts as SQLITE_BUSY, 5.
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

std::string Timestamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::filesystem::path& p)
{
    // Looks at the link itself, so a dangling symlink counts as existing. An error while asking
    // counts as absent.
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

const char* JOURNAL_SUFFIXES[] = { "-journal", "-wal", "-shm" };

// A save the game may read but not write: the file or, for the rollback journal, its folder.
bool IsWritable(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

bool SameName(const unsigned char* text, const char* name)
{
    return text && strcasecmp(reinterpret_cast<const char*>(text), name) == 0;
}

} // namespace

Store::Store(Engine&)
{ }

Store::~Store()
{
    // Closes without saving: changes made since the last Save are not written.
    CloseDatabase();
}

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory; an empty
// variable counts as unset.
std::filesystem::path Store::DefaultDirectory()
{
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "zezod";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "zezod";
    }
    return "zezod-data";
}

bool Store::Open(const std::filesystem::path& file)
{
    CloseDatabase();
    m_File = file;
    m_Values.clear();
    m_Records.clear();

    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Warning("Store: cannot create the folder " + file.parent_path().string() + " (" + ec.message()
                + "); progress is kept in memory only");
            return false;
        }
    }

    if (!OpenDatabase(file)) {
        return false;
    }
    // Changes made before Open (or left unsaved by a previous file) stay pending over the
    // loaded values; the next Save writes them.
    if (m_ClearPending) {
        // A DeleteAll still waiting to be saved hides all loaded values first; the pending ones
        // set after it are laid on top, in the order WritePending uses.
        m_Values.clear();
    }
    for (const auto& [key, value] : m_Pending) {
        if (value) {
            m_Values.insert_or_assign(key, *value);
        } else {
            m_Values.erase(key);
        }
    }
    if (m_ClearPending) {
        m_Records.clear();
    }
    for (const auto& [key, value] : m_PendingRecords) {
        m_Records.insert_or_assign(key, value);
    }
    return true;
}

bool Store::OpenDatabase(const std::filesystem::path& file)
{
    // The first pass takes the file as it is; the second runs only after MoveAside has freed the
    // path, and creates an empty database there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string reason;
        int code = SQLITE_OK;
        // A save that exists but cannot be written is read and kept as it is.
        const bool readOnly = attempt == 0 && Exists(file) && !IsWritable(file);
        if (readOnly) {
            code = sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READONLY, nullptr);
        } else {
            code = sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        }
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(m_Db, 1000);
            // SQLite may open a file read-only although writing was asked for, so the connection
            // itself is asked too.
            m_ReadOnly = readOnly || sqlite3_db_readonly(m_Db, "main") == 1;
            if (LoadAll(reason)) {
                if (m_ReadOnly) {
                    Log::Warning("Store: " + file.string()
                        + " cannot be written; playing on with the progress it holds, but new progress will not be "
                          "kept");
                }
                return true;
            }
            code = sqlite3_extended_errcode(m_Db);
        } else {
            // A failed open usually still gives a handle, which holds the message and has to be
            // closed; it is null when memory for it ran out.
            reason = m_Db ? sqlite3_errmsg(m_Db) : sqlite3_errstr(code);
        }
        CloseDatabase();
        m_Values.clear();
        m_Records.clear();

        // A locked file may simply be in use, so it is left where it is.
        if (IsTransient(code)) {
            Log::Warning("Store: cannot open " + file.string() + " (" + reason + "); progress is kept in memory only");
            return false;
        }
        if (attempt == 0) {
            // A second failure on a fresh file falls through to the memory-only message.
            if (!Exists(file)) {
                Log::Warning(
                    "Store: cannot create " + file.string() + " (" + reason + "); progress is kept in memory only");
                return false;
            }
            MoveAside(file, reason);
            // Still there means the move failed; another pass would open the same file again.
            if (Exists(file)) {
                return false;
            }
        } else {
            Log::Warning("Store: cannot use a fresh " + file.string() + " either (" + reason
                + "); progress is kept in memory only");
        }
    }
    return false;
}

// Runs in a fixed order: journal settings, integrity check, table shapes, then the rows. On false,
// failure holds the reason and the maps may be partly filled, which OpenDatabase clears.
bool Store::LoadAll(std::string& failure)
{
    auto fail = [&] {
        failure = sqlite3_errmsg(m_Db);
        return false;
    };
    // A rollback journal with full sync: one file at rest, and a Save is on disk when it returns.
    if (!m_ReadOnly
        && (!Exec("PRAGMA journal_mode=DELETE")
            || !Exec(m_Durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF"))) {
        return fail();
    }
    {
        Statement check(m_Db, "PRAGMA quick_check");
        if (!check || sqlite3_step(check.Get()) != SQLITE_ROW) {
            return fail();
        }
        // Damage found by the check comes back as rows of text, not as an error code.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        // An undamaged database answers with the single row "ok", so the first row decides.
        if (!text || std::string_view(text) != "ok") {
            failure = text ? std::string("integrity check: ") + text : "integrity check failed";
            return false;
        }
    }
    bool hasTable = false;
    // The number after each type is the column's place in the primary key, counted from 1, with 0
    // for a column outside it.
    if (!CheckTable("kv", { { "key", "TEXT", 1 }, { "value", "INTEGER", 0 } }, hasTable, failure)) {
        return false;
    }
    if (!hasTable) {
        // A fresh file; a save that cannot be written simply holds no progress yet.
        if (m_ReadOnly) {
            return true;
        }
        // Both tables in one transaction, and without waiting for the disk: they hold nothing
        // yet, and the first Save, which waits, takes them to the disk with its own changes. A
        // crash before that loses no progress (at worst the next start finds the file damaged
        // and moves it aside). On a busy machine the wait was most of a first start's opening.
        if ((m_Durable && !Exec("PRAGMA synchronous=OFF")) || !Exec("BEGIN IMMEDIATE")
            || !Exec("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
            return fail();
        }
        // Adds the records table inside the same transaction; its failure text is taken before the
        // ROLLBACK, which would replace the message.
        if (!LoadRecords(failure)) {
            Exec("ROLLBACK");
            return false;
        }
        // The synchronous setting cannot change inside a transaction, so it is turned off before
        // BEGIN and back to FULL after COMMIT.
        return (Exec("COMMIT") && (!m_Durable || Exec("PRAGMA synchronous=FULL"))) || fail();
    }
    Statement select(m_Db, "SELECT key, value FROM kv");
    if (!select) {
        return fail();
    }
    int code;
    while ((code = sqlite3_step(select.Get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        // CheckTable does not look at NOT NULL, so a null key is possible; such a row is skipped.
        if (!key) {
            continue;
        }
        sqlite3_int64 v = sqlite3_column_int64(select.Get(), 1);
        // SQLite integers have 64 bits; a stored 3000000000 is read as 2147483647 instead of
        // wrapping.
        v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // The byte count is passed so that a key containing a zero byte is read whole.
        m_Values.insert_or_assign(std::string(key, sqlite3_column_bytes(select.Get(), 0)), static_cast<int>(v));
    }
    // The loop also ends on an error; taking that as the end of the rows would pass off part of
    // the progress as all of it.
    if (code != SQLITE_DONE) {
        return fail();
    }
    return LoadRecords(failure);
}

bool Store::LoadRecords(std::string& failure)
{
    // Saves from before records existed have no table yet: it is added (unless the file cannot
    // be written), and they open unchanged.
    bool exists = false;
    if (!CheckTable("records", { { "record", "TEXT", 1 }, { "field", "TEXT", 2 }, { "value", "INTEGER", 0 } }, exists,
            failure)) {
        return false;
    }
    if (!exists) {
        if (m_ReadOnly) {
            return true;
        }
        if (!Exec("CREATE TABLE records (record TEXT NOT NULL, field TEXT NOT NULL, value INTEGER NOT NULL, "
                  "PRIMARY KEY (record, field))")) {
            failure = sqlite3_errmsg(m_Db);
            return false;
        }
    }
    Statement select(m_Db, "SELECT record, field, value FROM records");
    if (!select) {
        failure = sqlite3_errmsg(m_Db);
        return false;
    }
    int code;
    while ((code = sqlite3_step(select.Get())) == SQLITE_ROW) {
        const auto* record = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        const auto* field = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 1));
        if (!record || !field) {
            continue;
        }
        sqlite3_int64 v = sqlite3_column_int64(select.Get(), 2);
        v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        m_Records.insert_or_assign(RecordKey(std::string(record, sqlite3_column_bytes(select.Get(), 0)),
                                       std::string(field, sqlite3_column_bytes(select.Get(), 1))),
            static_cast<int>(v));
    }
    if (code != SQLITE_DONE) {
        failure = sqlite3_errmsg(m_Db);
        return false;
    }
    return true;
}

// Tells three outcomes apart: false is an error or a wrong shape, with failure set; true with
// exists false means there is no such table and the caller may create it; true with exists true
// means the table fits.
bool Store::CheckTable(
    const char* table, std::initializer_list<TableColumn> expected, bool& exists, std::string& failure)
{
    exists = false;
    Statement kind(m_Db, "SELECT type FROM sqlite_master WHERE name = ?1");
    if (!kind) {
        failure = sqlite3_errmsg(m_Db);
        return false;
    }
    sqlite3_bind_text(kind.Get(), 1, table, -1, SQLITE_STATIC);
    const int found = sqlite3_step(kind.Get());
    if (found == SQLITE_DONE) {
        return true;
    }
    if (found != SQLITE_ROW) {
        failure = sqlite3_errmsg(m_Db);
        return false;
    }
    // sqlite_master also lists views and indexes; one bearing the table's name is refused.
    if (!SameName(sqlite3_column_text(kind.Get(), 0), "table")) {
        failure = std::string("'") + table + "' is a "
            + reinterpret_cast<const char*>(sqlite3_column_text(kind.Get(), 0)) + ", not one of the store's tables";
        return false;
    }
    // Exactly the columns the game writes, with the same primary key.
    Statement columns(m_Db, (std::string("PRAGMA table_info(") + table + ")").c_str());
    if (!columns) {
        failure = sqlite3_errmsg(m_Db);
        return false;
    }
    std::size_t count = 0;
    bool shaped = true;
    while (sqlite3_step(columns.Get()) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(columns.Get(), 1);
        const unsigned char* type = sqlite3_column_text(columns.Get(), 2);
        const int primaryKey = sqlite3_column_int(columns.Get(), 5);
        const auto column = std::find_if(
            expected.begin(), expected.end(), [&](const TableColumn& c) { return SameName(name, c.name); });
        // Column order does not matter. An unknown or differently typed column clears shaped, and
        // a missing one shows in the count: a kv table with only key gives 1 against the expected
        // 2.
        shaped = shaped && column != expected.end() && SameName(type, column->type) && primaryKey == column->primaryKey;
        ++count;
    }
    if (!shaped || count != expected.size()) {
        std::string shape;
        for (const TableColumn& c : expected) {
            shape += std::string(shape.empty() ? "" : ", ") + c.name + " " + c.type + (c.primaryKey ? " (key)" : "");
        }
        failure = std::string("the table '") + table + "' does not have the columns " + shape;
        return false;
    }
    exists = true;
    return true;
}

void Store::MoveAside(const std::filesystem::path& file, const std::string& reason)
{
    std::string suffix = ".corrupt-" + Timestamp();
    std::filesystem::path target = file.string() + suffix;
    // A rename would replace an existing file, so a name already taken gets -1, -2 and so on,
    // until one is free.
    for (int n = 1; Exists(target); ++n) {
        target = file.string() + suffix + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::Warning("Store: " + file.string() + " is corrupt or unreadable (" + reason
            + ") and could not be moved aside (" + ec.message() + "); progress is kept in memory only");
        return;
    }
    // A leftover journal belongs to the damaged file; a fresh file must not replay it.
    for (const char* journal : JOURNAL_SUFFIXES) {
        std::filesystem::path companion = file.string() + journal;
        if (Exists(companion)) {
            // Companions take the moved file's full new name plus their own suffix, so SQLite
            // would still pair them with it.
            std::filesystem::rename(companion, target.string() + journal, ec);
        }
    }
    Log::Warning("Store: " + file.string() + " is corrupt or unreadable (" + reason + "); moved it to "
        + target.string() + " and starting with empty progress");
}

void Store::CloseDatabase()
{
    if (m_Db) {
        sqlite3_close_v2(m_Db);
        m_Db = nullptr;
    }
    m_ReadOnly = false;
}

bool Store::Exec(const char* sql)
{
    // On failure the message stays in the connection, where callers fetch it with sqlite3_errmsg
    // before running anything else.
    return sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int Store::GetInt(std::string_view key, int defaultValue) const
{
    auto it = m_Values.find(key);
    return it == m_Values.end() ? defaultValue : it->second;
}

// The map serves reads at once and the pending entry serves the next Save; a later value for the
// same key replaces the earlier one, so only the last is written.
void Store::SetInt(std::string_view key, int value)
{
    m_Values.insert_or_assign(std::string(key), value);
    m_Pending.insert_or_assign(std::string(key), value);
}

void Store::DeleteKey(std::string_view key)
{
    if (auto it = m_Values.find(key); it != m_Values.end()) {
        m_Values.erase(it);
    }
    // Recorded even when the key is not loaded: an Open that comes later must still drop it, and
    // Save must delete its row.
    m_Pending.insert_or_assign(std::string(key), std::nullopt);
}

bool Store::HasKey(std::string_view key) const
{
    return m_Values.find(key) != m_Values.end();
}

void Store::DeleteAll()
{
    m_Values.clear();
    // Earlier pending changes are pointless once everything is cleared. Values set after this call
    // are pending again and survive, because WritePending deletes before it inserts.
    m_Pending.clear();
    m_Records.clear();
    m_PendingRecords.clear();
    m_ClearPending = true;
}

std::optional<int> Store::GetRecordInt(std::string_view record, std::string_view field) const
{
    auto it = m_Records.find(RecordKey(record, field));
    if (it == m_Records.end()) {
        return std::nullopt;
    }
    return it->second;
}

void Store::SetRecordInt(std::string_view record, std::string_view field, int value)
{
    RecordKey key(record, field);
    m_Records.insert_or_assign(key, value);
    m_PendingRecords.insert_or_assign(std::move(key), value);
}

void Store::Save()
{
    // The changes stay pending here, so a later Open of a writable file can still take them.
    if (!m_Db || m_ReadOnly || !HasPendingChanges()) {
        return;
    }
    std::string reason;
    if (WritePending(reason)) {
        // Cleared only now that the commit has succeeded. OnSaved comes last, so its listeners
        // start with no changes waiting.
        m_Pending.clear();
        m_PendingRecords.clear();
        m_ClearPending = false;
        OnSaved.Raise();
        return;
    }
    // Ends the transaction that the failed write left open, without which the next BEGIN would
    // fail. The result is ignored, since BEGIN itself may be what failed.
    Exec("ROLLBACK");
    Log::Error("Store: cannot save to " + m_File.string() + " (" + reason
        + "); the changes are kept in memory and written by the next save");
}

// Writes all changes in one transaction, so the file takes either the whole save or none of it.
bool Store::WritePending(std::string& failure)
{
    // The message is taken where a statement fails: the next prepare would reset it.
    auto fail = [&] {
        failure = sqlite3_errmsg(m_Db);
        return false;
    };
    // IMMEDIATE takes the write lock here, so a file held by another process fails before any row
    // is touched.
    if (!Exec("BEGIN IMMEDIATE")) {
        return fail();
    }
    // Must come before the inserts: after DeleteAll and SetInt("a", 1), the table ends with the
    // one row for a.
    if (m_ClearPending && (!Exec("DELETE FROM kv") || !Exec("DELETE FROM records"))) {
        return fail();
    }
    Statement upsert(m_Db,
        "INSERT INTO kv (key, value) VALUES (?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!upsert) {
        return fail();
    }
    Statement erase(m_Db, "DELETE FROM kv WHERE key = ?1");
    if (!erase) {
        return fail();
    }
    for (const auto& [key, value] : m_Pending) {
        sqlite3_stmt* s = value ? upsert.Get() : erase.Get();
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int64(s, 2, *value);
        }
        if (sqlite3_step(s) != SQLITE_DONE) {
            return fail();
        }
    }
    if (!m_PendingRecords.empty()) {
        Statement record(m_Db,
            "INSERT INTO records (record, field, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(record, field) DO UPDATE SET value = excluded.value");
        if (!record) {
            return fail();
        }
        for (const auto& [key, value] : m_PendingRecords) {
            sqlite3_reset(record.Get());
            sqlite3_bind_text(record.Get(), 1, key.first.data(), static_cast<int>(key.first.size()), SQLITE_STATIC);
            sqlite3_bind_text(record.Get(), 2, key.second.data(), static_cast<int>(key.second.size()), SQLITE_STATIC);
            sqlite3_bind_int64(record.Get(), 3, value);
            if (sqlite3_step(record.Get()) != SQLITE_DONE) {
                return fail();
            }
        }
    }
    return Exec("COMMIT") || fail();
}

const std::filesystem::path& Store::File() const
{
    // The path given to the last Open, even when that Open failed.
    return m_File;
}

} // namespace engine
