#pragma once
// The persistent key-value store of integers: one SQLite file (zezod.db) in the user's data
// directory.
//
// Contract:
// - Reads and writes go to memory: SetInt is visible to GetInt at once.
// - Changes reach the disk only on Save, all of them in one transaction, so a process that
//   dies mid-save leaves either every change of that Save on disk or none. Changes not yet
//   saved are lost when the process dies.
// - Nothing here throws. A corrupt or unreadable file, or one whose tables are not the
//   store's (kv: key TEXT PRIMARY KEY, value INTEGER; records: record TEXT, field TEXT,
//   value INTEGER, keyed by record and field), is moved aside (renamed with a
//   ".corrupt-<timestamp>" suffix, one warning naming it) and the store starts empty; a Save
//   that fails is logged with SQLite's message and the values stay in memory, pending for the
//   next Save.
// - A valid save that cannot be written (its mode, or its folder's) is read and never moved
//   aside: one warning says that new progress will not be kept, and Save does nothing.
// - Until Open succeeds the store lives in memory only; Save then does nothing.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

struct sqlite3;

namespace engine {

class Store : public EngineService {
public:
    explicit Store(Engine& engine);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file, creating its folders, and loads every value. A
    // second Open closes the first file without saving its pending changes. False when the
    // store had to fall back to memory only (the reason is logged).
    bool Open(const std::filesystem::path& file);
    // With durable false (before Open), a Save need not wait for the disk: for a store in a
    // folder that is thrown away after the run, like a level check's plays. Default: durable.
    void SetDurable(bool durable) { m_Durable = durable; }
    // $XDG_DATA_HOME/zezod, else ~/.local/share/zezod (else a relative "zezod-data").
    static std::filesystem::path DefaultDirectory();
    static constexpr const char* FILE_NAME = "zezod.db";

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    bool HasKey(std::string_view key) const;
    void DeleteAll();

    // Records: named integer fields grouped under a text key (a level's file name, say), kept
    // in a table of their own beside the integers. Same contract: visible at once, on disk at
    // the next Save, in the same transaction as every other pending change. A file from before
    // records existed opens unchanged (the table is added); DeleteAll forgets records too.
    std::optional<int> GetRecordInt(std::string_view record, std::string_view field) const;
    void SetRecordInt(std::string_view record, std::string_view field, int value);

    // Writes every pending change in one transaction.
    void Save();
    // Raised after a Save has written its changes to the file (a platform that keeps the file
    // somewhere else, like the browser's IndexedDB, copies it on from here).
    Notification<> OnSaved;
    // The file opened last (empty while in memory only).
    const std::filesystem::path& File() const;
    bool IsOpen() const { return m_Db != nullptr; }
    // Open on a file that can be read but not written.
    bool IsReadOnly() const { return m_ReadOnly; }
    bool HasPendingChanges() const { return m_ClearPending || !m_Pending.empty() || !m_PendingRecords.empty(); }

private:
    bool OpenDatabase(const std::filesystem::path& file);
    bool LoadAll(std::string& failure);
    struct TableColumn {
        const char* name;
        const char* type;
        int primaryKey; // its place in the primary key (1, 2, ...), 0 when not part of it
    };
    // True with exists set when the table has exactly these columns and key, or with exists
    // false when there is no such table; false with failure when the name holds something else.
    bool CheckTable(const char* table, std::initializer_list<TableColumn> expected, bool& exists, std::string& failure);
    bool LoadRecords(std::string& failure);
    void CloseDatabase();
    void MoveAside(const std::filesystem::path& file, const std::string& reason);
    bool Exec(const char* sql);
    bool WritePending(std::string& failure);

    std::filesystem::path m_File;
    sqlite3* m_Db = nullptr;
    std::map<std::string, int, std::less<>> m_Values;
    // Changes since the last Save: a value to write, or nullopt for a deleted key. Applied after
    // a full clear when m_ClearPending is set.
    std::map<std::string, std::optional<int>, std::less<>> m_Pending;
    bool m_ClearPending = false;
    bool m_Durable = true;
    bool m_ReadOnly = false;

    using RecordKey = std::pair<std::string, std::string>; // record, field
    std::map<RecordKey, int> m_Records;
    std::map<RecordKey, int> m_PendingRecords;
};

} // namespace engine
