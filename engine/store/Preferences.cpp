#include "engine/store/Preferences.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine
{

namespace
{
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";

// Empty views may carry a null pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ErrorText(sqlite3* db)
{
    return db ? sqlite3_errmsg(db) : "out of memory";
}

struct Reset
{
    sqlite3_stmt* stmt;
    ~Reset()
    {
        if (stmt)
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
};
} // namespace

Preferences& Preferences::Instance()
{
    static Preferences instance;
    return instance;
}

bool Preferences::OpenInstance(const std::string& path)
{
    return Instance().Open(path);
}

Preferences::Preferences()
{
    OpenMemory();
}

Preferences::~Preferences()
{
    Finalize();
}

void Preferences::Finalize()
{
    for (sqlite3_stmt** s : {&mSelect, &mUpsert, &mDelete, &mDeleteAll})
    {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (mDb)
        sqlite3_close(mDb);
    mDb = nullptr;
    mPersistent = false;
}

void Preferences::Close()
{
    Finalize();
    mPath.clear();
    OpenMemory(); // the store stays usable, in memory
}

sqlite3_stmt* Preferences::Prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

bool Preferences::OpenDatabase(const std::string& target, bool persistent)
{
    Finalize();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(target.c_str(), &mDb, flags, nullptr) != SQLITE_OK)
    {
        mLastError = ErrorText(mDb);
        Finalize();
        return false;
    }
    sqlite3_extended_result_codes(mDb, 1);
    auto exec = [&](const char* sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(mDb, sql, nullptr, nullptr, &msg) != SQLITE_OK)
        {
            mLastError = msg ? msg : ErrorText(mDb);
            sqlite3_free(msg);
            return false;
        }
        return true;
    };
    if (persistent)
    {
        // Check the file before anything writes to it, so a damaged store is
        // reported and kept as it is rather than rewritten.
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(mDb, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK)
        {
            mLastError = ErrorText(mDb);
            Finalize();
            return false;
        }
        int rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW && sqlite3_column_text(check, 0))
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            verdict = ErrorText(mDb);
        sqlite3_finalize(check);
        if (verdict != "ok")
        {
            mLastError = verdict;
            Finalize();
            return false;
        }
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL"))
        {
            Finalize();
            return false;
        }
    }
    if (!exec(kSchema))
    {
        Finalize();
        return false;
    }
    mSelect = Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    mUpsert = Prepare("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    mDelete = Prepare("DELETE FROM prefs WHERE key = ?1");
    mDeleteAll = Prepare("DELETE FROM prefs");
    if (!mSelect || !mUpsert || !mDelete || !mDeleteAll)
    {
        mLastError = ErrorText(mDb);
        Finalize();
        return false;
    }
    mPersistent = persistent;
    return true;
}

void Preferences::OpenMemory()
{
    if (!OpenDatabase(":memory:", false))
        Log::Fatal("Preference store: cannot create an in-memory store: {0}", mLastError);
}

bool Preferences::Open(const std::string& path)
{
    mLastError.clear();
    if (path.empty())
        mLastError = "no file name";
    else if (OpenDatabase(path, true))
    {
        mPath = path;
        return true;
    }
    Log::Error(
        "Preference store \"{0}\" cannot be opened: {1}. The file is left as it is; playing on with an "
        "in-memory store, so changes will not be kept.",
        path, mLastError);
    mPath.clear();
    OpenMemory();
    return false;
}

bool Preferences::Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const
{
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        Log::Error("Preference store: {0} \"{1}\" failed: {2}", what, std::string(key), ErrorText(mDb));
    return false;
}

bool Preferences::Find(std::string_view key, Kind kind) const
{
    if (!mSelect)
        return false;
    BindText(mSelect, 1, key);
    if (!Step(mSelect, "read of", key))
        return false;
    return sqlite3_column_int(mSelect, 0) == static_cast<int>(kind);
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const
{
    Reset r{mSelect};
    if (!Find(key, Kind::Int))
        return defaultValue;
    return static_cast<int32_t>(sqlite3_column_int64(mSelect, 1));
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    Reset r{mSelect};
    if (!Find(key, Kind::Float))
        return defaultValue;
    return static_cast<float>(sqlite3_column_double(mSelect, 1));
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    Reset r{mSelect};
    if (!Find(key, Kind::String))
        return std::string(defaultValue);
    const unsigned char* text = sqlite3_column_text(mSelect, 1);
    int size = sqlite3_column_bytes(mSelect, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool Preferences::HasKey(std::string_view key) const
{
    if (!mSelect)
        return false;
    Reset r{mSelect};
    BindText(mSelect, 1, key);
    return Step(mSelect, "read of", key);
}

void Preferences::SetInt(std::string_view key, int32_t value)
{
    if (!mUpsert)
        return;
    Reset r{mUpsert};
    BindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int64(mUpsert, 3, value);
    Step(mUpsert, "write of", key);
}

void Preferences::SetFloat(std::string_view key, float value)
{
    if (!mUpsert)
        return;
    Reset r{mUpsert};
    BindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, static_cast<int>(Kind::Float));
    sqlite3_bind_double(mUpsert, 3, static_cast<double>(value));
    Step(mUpsert, "write of", key);
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    if (!mUpsert)
        return;
    Reset r{mUpsert};
    BindText(mUpsert, 1, key);
    sqlite3_bind_int(mUpsert, 2, static_cast<int>(Kind::String));
    BindText(mUpsert, 3, value);
    Step(mUpsert, "write of", key);
}

void Preferences::DeleteKey(std::string_view key)
{
    if (!mDelete)
        return;
    Reset r{mDelete};
    BindText(mDelete, 1, key);
    Step(mDelete, "delete of", key);
}

void Preferences::DeleteAll()
{
    if (!mDeleteAll)
        return;
    Reset r{mDeleteAll};
    Step(mDeleteAll, "delete of", "all keys");
}

} // namespace engine
