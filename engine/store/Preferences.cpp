/*
 * Keeps typed values by key in one SQLite table, through a connection and seven prepared
 * statements that are replaced whenever the store moves between file and memory. Opening tries the
 * file for writing, then for reading only, and copies a file that gives values but takes no writes
 * into a fresh in-memory database. Each setter or delete builds a Write, and Apply runs it inside
 * a Transaction and records it in mPending. If the file then fails, KeepInMemory rolls it back,
 * copies its committed values and replays mPending in order. Reads share mSelect, which has to be
 * reset after each use.
 */
#include "engine/store/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine
{

namespace
{
// The value column has no declared type, so SQLite stores what was bound without converting it,
// and the getters can check the stored type. NOT NULL also refuses a NaN float, which SQLite binds
// as NULL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";

// Empty views may carry a null pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the viewed text need not outlive this
    // call. The length is passed because a view need not end in a zero.
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// SQLite replaces this message on later calls, so it must be fetched before the connection is used
// again. The handle is null when SQLite could not even allocate the connection.
std::string ErrorText(sqlite3* db)
{
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Returns a shared statement to its unbound, unstarted state on every way out of a scope. A SELECT
// left standing on a row would keep its read transaction open.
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

// Runs a statement that returns no rows; on failure, SQLite's message.
bool StepOnce(sqlite3* db, sqlite3_stmt* stmt, std::string* error)
{
    if (!stmt)
    {
        if (error)
            *error = "the store has no statement";
        return false;
    }
    // The destructor runs after the return value and the error text are made, so the message read
    // below is still that of the step.
    Reset r{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    if (error)
        *error = ErrorText(db);
    return false;
}

// The return value tells whether the question could be answered; exists means something only when
// it is true.
bool TableExists(sqlite3* db, bool& exists, std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                           &stmt, nullptr) != SQLITE_OK)
    {
        error = ErrorText(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    exists = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        error = ErrorText(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The file as a read-only URI that SQLite takes as never changing.
std::string ImmutableUri(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The bytes are taken as unsigned so that c >> 4 stays within 0..15 for non-ASCII ones. A
    // space (0x20) gives digits 2 and 0, so "/a b" becomes "file:/a%20b?immutable=1". Escaping
    // '%', '?' and '#' keeps them part of the name instead of URI syntax.
    for (unsigned char c : path)
    {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e)
        {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
        else
            uri += static_cast<char>(c);
    }
    return uri + "?immutable=1";
}

// "ok", or what the check found.
std::string QuickCheck(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    // The argument 1 stops the check at the first problem, which is enough to refuse the file.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK)
        return ErrorText(db);
    std::string verdict;
    if (sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0))
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    else
        verdict = ErrorText(db);
    sqlite3_finalize(check);
    return verdict;
}
} // namespace

// --- transactions ---

Preferences::Transaction::Transaction(Preferences& prefs)
    : mPrefs(prefs), mUncaught(std::uncaught_exceptions())
{
    mPrefs.BeginTransaction();
}

Preferences::Transaction::~Transaction()
{
    // Compares the exceptions in flight now with those at construction. A scope begun at 0 and
    // left by a throw sees 1 and rolls back. One begun during unwinding at 1 and ended normally
    // still sees 1 and commits.
    mPrefs.EndTransaction(std::uncaught_exceptions() <= mUncaught);
}

void Preferences::BeginTransaction()
{
    // Only the outermost level issues BEGIN. The depth is raised even if that fails, so the
    // matching EndTransaction still balances it.
    if (mDepth++ > 0)
        return;
    mPending.clear();
    mUndo = false;
    std::string error;
    if (StepOnce(mDb, mBegin, &error))
        return;
    // mDepth is already 1 here, so KeepInMemory starts the replacement transaction in memory
    // itself.
    if (mPersistent)
        KeepInMemory(Format("a transaction cannot start: {0}", error));
    else
        Log::Error("Preference store: a transaction cannot start: {0}", error);
}

void Preferences::EndTransaction(bool commit)
{
    if (mDepth == 0)
        return; // the store was closed or reopened meanwhile
    if (--mDepth > 0)
    {
        // The inner level has no transaction of its own to undo. The mark makes the outermost end
        // roll everything back, even if the exception was caught in between.
        if (!commit)
            mUndo = true;
        return;
    }
    std::string error;
    if (!commit || mUndo)
        StepOnce(mDb, mRollback, nullptr);
    else if (!StepOnce(mDb, mCommit, &error))
    {
        if (mPersistent)
        {
            // The writes are made again in memory, inside a transaction there.
            ++mDepth;
            // mDepth had just dropped to 0, and KeepInMemory would stop before its BEGIN and the
            // replay of mPending. Raising it to 1 for the call makes both happen, which leaves a
            // transaction for the COMMIT below.
            KeepInMemory(Format("a commit failed: {0}", error));
            --mDepth;
            if (!StepOnce(mDb, mCommit, &error))
                Log::Error("Preference store: a commit in memory failed: {0}", error);
        }
        else
        {
            Log::Error("Preference store: a commit failed: {0}", error);
            StepOnce(mDb, mRollback, nullptr);
        }
    }
    // Cleared only now, because the fallback above still needs the list for its replay.
    mPending.clear();
    mUndo = false;
}

// --- opening and closing ---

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

// Also clears the slots, since StepOnce, Find and Run take a null statement to mean that none is
// available. Finalizing a null statement does nothing.
void Preferences::FinalizeStatements()
{
    for (sqlite3_stmt** s : {&mSelect, &mUpsert, &mDelete, &mDeleteAll, &mBegin, &mCommit, &mRollback})
    {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// Statements go before the connection, because sqlite3_close_v2 puts off the real close while any
// remain. mDepth and mPending are left alone, as KeepInMemory reaches this through OpenMemory in
// the middle of a transaction.
void Preferences::Finalize()
{
    FinalizeStatements();
    if (mDb)
        sqlite3_close_v2(mDb);
    mDb = nullptr;
    mPersistent = false;
}

void Preferences::Close()
{
    Finalize();
    mPath.clear();
    mCannotSaveReason.clear();
    // Transaction objects still alive find a depth of 0 when they end and do nothing.
    mDepth = 0;
    mPending.clear();
    OpenMemory(); // the store stays usable, in memory
}

sqlite3_stmt* Preferences::Prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for long.
    if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

// SQLite resolves table and column names while preparing, so the table must exist first. For the
// same reason OpenFile uses this as the test that an existing table fits. Either all seven slots
// are filled or all are null.
bool Preferences::PrepareStatements()
{
    struct Statement
    {
        sqlite3_stmt** slot;
        const char* sql;
    };
    // The getters rely on the column order of the SELECT, kind at 0 and value at 1, and Run on the
    // parameter numbers. The upsert replaces the kind with the value, so a key can change its
    // type.
    const Statement statements[] = {
        {&mSelect, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&mUpsert, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&mDelete, "DELETE FROM prefs WHERE key = ?1"},
        {&mDeleteAll, "DELETE FROM prefs"},
        {&mBegin, "BEGIN"},
        {&mCommit, "COMMIT"},
        {&mRollback, "ROLLBACK"},
    };
    for (const Statement& s : statements)
    {
        *s.slot = Prepare(s.sql);
        if (!*s.slot)
        {
            // Taken at once: a later statement would replace the message.
            mLastError = ErrorText(mDb);
            FinalizeStatements();
            return false;
        }
    }
    return true;
}

bool Preferences::Exec(const char* sql)
{
    char* msg = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    // The message is copied before it is freed; SQLite allocated it, so sqlite3_free must release
    // it.
    mLastError = msg ? msg : ErrorText(mDb);
    sqlite3_free(msg);
    return false;
}

bool Preferences::OpenDatabase(const std::string& target, bool persistent)
{
    if (persistent)
        return OpenFile(target, Access::ReadWrite) || OpenFileReadOnlyAfter(target);
    Finalize();
    if (sqlite3_open_v2(target.c_str(), &mDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        !Exec(kSchema) || !PrepareStatements())
    {
        mLastError = ErrorText(mDb);
        Finalize();
        return false;
    }
    return true;
}

// Extended codes carry the primary code in the low byte: 1544, a read-only directory, gives 1544 &
// 0xff = 8, SQLITE_READONLY. Failures with other primary codes are not retried.
bool Preferences::OpenFileReadOnlyAfter(const std::string& target)
{
    // A file SQLite may not write beside (its folder refuses the log files)
    // can still be read on a read-only connection.
    const int code = mLastCode & 0xff;
    std::error_code ec;
    if ((code != SQLITE_READONLY && code != SQLITE_CANTOPEN) || !std::filesystem::is_regular_file(target, ec))
        return false;
    // Each further OpenFile overwrites mLastError, while the reason worth reporting is why writing
    // failed.
    const std::string first = mLastError;
    // A log-mode file whose folder refuses its shared-memory file opens only
    // as unchanging; it is copied at once and closed, so that holds.
    if (!OpenFile(target, Access::ReadOnly) && !OpenFile(target, Access::Unchanging))
    {
        mLastError = first;
        return false;
    }
    // Replaces the plainer reason that OpenFile set when the read-only attempt succeeded.
    mCannotSaveReason = Format("the file cannot be written: {0}", first);
    mLastError.clear();
    return true;
}

bool Preferences::OpenFile(const std::string& target, Access access)
{
    Finalize();
    mLastCode = SQLITE_OK;
    // The code is read before Finalize closes the connection it belongs to. SQLite usually hands
    // back a handle even when opening fails, so that one is closed here too.
    auto refuse = [this](std::string reason)
    {
        mLastCode = mDb ? sqlite3_extended_errcode(mDb) : SQLITE_NOMEM;
        mLastError = std::move(reason);
        Finalize();
        return false;
    };
    // NOMUTEX turns off SQLite's own locking of the connection, and this class adds none, so a
    // store must not be used by two threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (access == Access::ReadWrite)
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else
        flags |= SQLITE_OPEN_READONLY;
    if (access == Access::Unchanging)
        flags |= SQLITE_OPEN_URI;
    const std::string name = access == Access::Unchanging ? ImmutableUri(target) : target;
    if (sqlite3_open_v2(name.c_str(), &mDb, flags, nullptr) != SQLITE_OK)
        return refuse(ErrorText(mDb));
    sqlite3_extended_result_codes(mDb, 1);

    // Everything is checked before anything writes to the file, so a store
    // that is refused is left exactly as it was.
    const std::string verdict = QuickCheck(mDb);
    if (verdict != "ok")
        return refuse(verdict);
    bool hasTable = false;
    std::string error;
    if (!TableExists(mDb, hasTable, error))
        return refuse(error);
    // A new file has no table yet, so its statements wait until the schema has been run below.
    if (hasTable && !PrepareStatements())
        return refuse(Format("its table \"prefs\" does not fit: {0}", mLastError));

    // SQLite can grant a read-only connection although writing was asked for, so this is tested
    // for every kind of access. The statements may still be null here; Open copies the values to
    // memory because mPersistent stays false.
    if (sqlite3_db_readonly(mDb, "main") == 1)
    {
        mCannotSaveReason = "the file is read-only";
        return true;
    }
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema) ||
        (!hasTable && !PrepareStatements()))
    {
        // Readable but not writable here (a lock held elsewhere, no room
        // for the log file): read it, keep changes for the run.
        mCannotSaveReason = Format("the file cannot be written: {0}", mLastError);
        mLastError.clear();
        return true;
    }
    mPersistent = true;
    return true;
}

void Preferences::OpenMemory()
{
    if (!OpenDatabase(":memory:", false))
        Log::Fatal("Preference store: cannot create an in-memory store: {0}", mLastError);
}

bool Preferences::CopyFrom(sqlite3* file)
{
    bool hasTable = false;
    std::string error;
    if (!TableExists(file, hasTable, error))
    {
        Log::Error("Preference store \"{0}\": its values cannot be read: {1}", mPath, error);
        return false;
    }
    // The in-memory database already has its empty table from OpenDatabase.
    if (!hasTable)
        return true; // nothing stored yet
    sqlite3_backup* backup = sqlite3_backup_init(mDb, "main", file, "main");
    bool copied = false;
    if (backup)
    {
        // A page count of -1 copies everything in one step. The finish call stands first in its
        // condition so that it runs, and frees the backup, even after a failed step. Errors are
        // left on the destination, hence ErrorText(mDb) below.
        copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    if (!copied)
        Log::Error("Preference store \"{0}\": its values cannot be read: {1}", mPath, ErrorText(mDb));
    // The copy replaced the schema; a failed one may have left none.
    Exec(kSchema);
    return copied;
}

void Preferences::KeepInMemory(const std::string& reason)
{
    if (!mPersistent)
        return;
    // The file's handle is taken out of mDb before OpenMemory, whose Finalize would otherwise
    // close it before its values are copied.
    sqlite3* file = mDb;
    FinalizeStatements();
    mDb = nullptr;
    mPersistent = false;
    // The file keeps its last commit; a half-made one is undone.
    if (!sqlite3_get_autocommit(file))
        sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
    OpenMemory();
    const bool copied = CopyFrom(file);
    sqlite3_close_v2(file);
    mCannotSaveReason = reason;
    Log::Error("Preference store \"{0}\": {1}. Changes are kept for this run only; the file keeps {2}.",
               mPath, reason, copied ? "the values it held before this change" : "what it holds");
    if (mDepth == 0)
        return;
    std::string error;
    // BEGIN and the replay follow the copy, since the backup overwrites the whole in-memory
    // database. If a transaction wrote a and the write of b failed, both are in mPending and are
    // made again here, to be committed when the outermost level ends.
    if (!StepOnce(mDb, mBegin, &error))
        Log::Error("Preference store: a transaction in memory cannot start: {0}", error);
    for (const Write& w : mPending)
        if (Run(w) != SQLITE_DONE)
            Log::Error("Preference store: the write of \"{0}\" failed in memory: {1}", w.key, ErrorText(mDb));
}

bool Preferences::Open(const std::string& path)
{
    mLastError.clear();
    mCannotSaveReason.clear();
    mDepth = 0;
    mPending.clear();
    if (path.empty())
        mLastError = "no file name";
    else if (OpenDatabase(path, true))
    {
        // Set before the copy because the messages of CopyFrom name the path.
        mPath = path;
        if (mPersistent)
            return true;
        // Read, not written: the run goes on in memory from its values.
        sqlite3* file = mDb;
        FinalizeStatements();
        mDb = nullptr;
        const std::string reason = mCannotSaveReason;
        OpenMemory();
        CopyFrom(file);
        sqlite3_close_v2(file);
        mCannotSaveReason = reason;
        Log::Warning(
            "Preference store \"{0}\": {1}. Its values are in use; changes are kept for this run only.", path,
            reason);
        return true;
    }
    Log::Error(
        "Preference store \"{0}\" cannot be opened: {1}. The file is left as it is; playing on with an "
        "in-memory store, so changes will not be kept.",
        path, mLastError);
    mPath.clear();
    OpenMemory();
    // A successful OpenMemory leaves mLastError alone, so this is still the reason the file was
    // refused.
    mCannotSaveReason = mLastError;
    return false;
}

// --- reads ---

bool Preferences::Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const
{
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        Log::Error("Preference store: {0} \"{1}\" failed: {2}", what, std::string(key), ErrorText(mDb));
    return false;
}

// The statement is left on its row for the caller to read the value, so the caller must hold a
// Reset before calling. That covers a missing key or another kind as well.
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
    // The kind column alone does not prove the stored type, so both are checked. A stored
    // 3000000000 comes back as 2147483647.
    if (!Find(key, Kind::Int) || sqlite3_column_type(mSelect, 1) != SQLITE_INTEGER)
        return defaultValue;
    // A value written by another program may be wider than the game's.
    return static_cast<int32_t>(std::clamp<int64_t>(sqlite3_column_int64(mSelect, 1),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t Preferences::GetIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max) const
{
    // The default is clamped too: a missing key with default 0 and range 1..5 gives 1. min must
    // not exceed max.
    return std::clamp(GetInt(key, defaultValue), min, max);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    Reset r{mSelect};
    if (!Find(key, Kind::Float))
        return defaultValue;
    const int type = sqlite3_column_type(mSelect, 1);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        return defaultValue;
    const double value = sqlite3_column_double(mSelect, 1);
    if (std::isnan(value))
        return defaultValue;
    // Infinity is passed on before the clamp, which would turn it into the largest finite float. A
    // finite 1e300 does become that largest float, as converting it directly would be undefined.
    if (std::isinf(value))
        return static_cast<float>(value);
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    Reset r{mSelect};
    if (!Find(key, Kind::String))
        return std::string(defaultValue);
    // The text is asked for before its size, because fetching it may convert the value and change
    // the byte count. The pointer is valid only until the reset, so the string is built before r
    // ends.
    const unsigned char* text = sqlite3_column_text(mSelect, 1);
    int size = sqlite3_column_bytes(mSelect, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// The kind is not compared, so this can be true for a key whose getter returns the default.
bool Preferences::HasKey(std::string_view key) const
{
    if (!mSelect)
        return false;
    Reset r{mSelect};
    BindText(mSelect, 1, key);
    return Step(mSelect, "read of", key);
}

// --- writes ---

int Preferences::Run(const Write& w)
{
    sqlite3_stmt* stmt = w.op == Write::Op::Upsert   ? mUpsert
                         : w.op == Write::Op::Delete ? mDelete
                                                     : mDeleteAll;
    if (!stmt)
        return SQLITE_MISUSE;
    Reset r{stmt};
    if (w.op != Write::Op::DeleteAll)
        BindText(stmt, 1, w.key);
    if (w.op == Write::Op::Upsert)
    {
        sqlite3_bind_int(stmt, 2, static_cast<int>(w.kind));
        switch (w.kind)
        {
        case Kind::Int:
            sqlite3_bind_int64(stmt, 3, w.intValue);
            break;
        case Kind::Float:
            sqlite3_bind_double(stmt, 3, w.floatValue);
            break;
        case Kind::String:
            BindText(stmt, 3, w.text);
            break;
        }
    }
    const int rc = sqlite3_step(stmt);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

void Preferences::Apply(Write w)
{
    // A write on its own is a transaction of one.
    Transaction one(*this);
    const int rc = Run(w);
    if (rc == SQLITE_DONE)
    {
        // Kept even though the statement succeeded, because a later write or the commit can still
        // fail and need this one replayed.
        mPending.push_back(std::move(w));
        return;
    }
    const std::string what =
        w.op == Write::Op::DeleteAll ? std::string("all keys") : Format("\"{0}\"", w.key);
    const std::string error = Format("the write of {0} failed: {1}", what, ErrorText(mDb));
    // A value the table refuses (a float that is not a number) is this
    // write's own fault; the file is still fine for the others.
    const int primary = rc & 0xff;
    // Extended codes are on for files, so a NaN float fails with 1299, and 1299 & 0xff = 19 is
    // SQLITE_CONSTRAINT. Such a write is dropped without entering mPending, and the rest of its
    // transaction goes on.
    if (!mPersistent || primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG ||
        primary == SQLITE_MISMATCH)
    {
        Log::Error("Preference store: {0}", error);
        return;
    }
    // The failed write joins the list first so that the replay includes it. The Transaction above
    // ends after this call and, if it is the outermost, commits in memory.
    mPending.push_back(std::move(w));
    KeepInMemory(error);
}

Preferences::Write Preferences::MakeWrite(Write::Op op, std::string_view key, Kind kind)
{
    Write w;
    w.op = op;
    w.key = std::string(key);
    w.kind = kind;
    return w;
}

void Preferences::SetInt(std::string_view key, int32_t value)
{
    Write w = MakeWrite(Write::Op::Upsert, key, Kind::Int);
    w.intValue = value;
    Apply(std::move(w));
}

void Preferences::SetFloat(std::string_view key, float value)
{
    Write w = MakeWrite(Write::Op::Upsert, key, Kind::Float);
    w.floatValue = static_cast<double>(value);
    Apply(std::move(w));
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    Write w = MakeWrite(Write::Op::Upsert, key, Kind::String);
    w.text = std::string(value);
    Apply(std::move(w));
}

void Preferences::DeleteKey(std::string_view key)
{
    // The kind is only a filler, since Run reads it for upserts alone.
    Apply(MakeWrite(Write::Op::Delete, key, Kind::Int));
}

void Preferences::DeleteAll()
{
    Apply(MakeWrite(Write::Op::DeleteAll, {}, Kind::Int));
}

} // namespace engine
