#pragma once

// The preference store: typed int, float and string values by key, kept in
// an SQLite file in the user data folder. Every write goes to the file at
// once; writes that must agree are grouped in a Transaction and reach the
// file together or not at all.
//
// A store that cannot be opened (a corrupt or unreadable file, or a table
// that does not fit) is reported and left untouched; the game then plays on
// with an empty in-memory store. A store that can be read but not written
// (a read-only file), and a store whose write fails during the run, go on in
// memory from the values the file holds: the run keeps its changes, the file
// keeps what it had. Either way CannotSave() tells the game so it can say it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine
{

class Preferences
{
public:
    static constexpr const char* kDefaultFileName = "prefs.sqlite3";

    // The store the game uses; in memory until OpenInstance is called.
    static Preferences& Instance();
    static bool OpenInstance(const std::string& path);

    // A separate in-memory store (tests); Open gives it a file.
    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Opens (or creates) the store file. The file is checked before anything
    // is written to it. On failure the error, with the path and the reason,
    // is logged and kept in LastError, the file is not changed, and the store
    // continues, empty, in memory. A file that can only be read is read into
    // memory and the store goes on there (logged). Returns whether the file's
    // values are in use; IsPersistent tells whether changes reach the file.
    bool Open(const std::string& path);
    // Closes the file; the store then continues, empty, in memory.
    void Close();

    bool IsPersistent() const { return mPersistent; }
    const std::string& Path() const { return mPath; }
    const std::string& LastError() const { return mLastError; }
    // A file was asked for, but changes are not being kept in it for the
    // rest of the run; the reason says why.
    bool CannotSave() const { return !mCannotSaveReason.empty(); }
    const std::string& CannotSaveReason() const { return mCannotSaveReason; }

    // A value stored under the key with another type reads as the default.
    // A stored integer beyond 32 bits reads as the nearest 32-bit value.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    // GetInt brought into min..max.
    int32_t GetIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are immediate; kept for callers that save explicitly.
    void Save() {}

    // The writes made while one is alive reach the file in one commit when
    // the outermost one ends. Transactions nest: inner ones join the outer.
    // Left by an exception, the writes are undone. A commit that fails moves
    // the store to memory (see above) with every write of the transaction.
    class Transaction
    {
    public:
        explicit Transaction(Preferences& prefs = Preferences::Instance());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Preferences& mPrefs;
        int mUncaught;
    };

private:
    enum class Kind : int
    {
        Int = 0,
        Float = 1,
        String = 2,
    };

    // One write, kept until its transaction ends so it can be made again in
    // memory when the file refuses it.
    struct Write
    {
        enum class Op
        {
            Upsert,
            Delete,
            DeleteAll,
        } op = Op::Upsert;
        std::string key;
        Kind kind = Kind::Int;
        int64_t intValue = 0;
        double floatValue = 0;
        std::string text;
    };

    static Write MakeWrite(Write::Op op, std::string_view key, Kind kind);

    bool OpenDatabase(const std::string& target, bool persistent);
    enum class Access
    {
        ReadWrite,
        ReadOnly,
        Unchanging, // read-only, without the locks and shared memory
    };
    // Opens and checks a store file. True when its values can be used;
    // mPersistent tells whether it also takes writes.
    bool OpenFile(const std::string& target, Access access);
    // After OpenFile failed: tries the file read-only when the failure was
    // one of writing, not of the file's content.
    bool OpenFileReadOnlyAfter(const std::string& target);
    void OpenMemory();
    void FinalizeStatements();
    void Finalize();
    bool PrepareStatements();
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    bool Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const;
    // Binds the key, steps once; true when a row of `kind` was found.
    bool Find(std::string_view key, Kind kind) const;

    void Apply(Write write);
    // SQLITE_DONE, or SQLite's error code.
    int Run(const Write& write);
    void BeginTransaction();
    void EndTransaction(bool commit);
    // Takes the values of file into the in-memory store now in use.
    bool CopyFrom(sqlite3* file);
    // The file stops taking changes: the store goes on in memory from the
    // values it holds, with the writes of an open transaction made again.
    void KeepInMemory(const std::string& reason);

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    bool mPersistent = false;
    std::string mPath;
    std::string mLastError;
    int mLastCode = 0; // SQLite's code of the last refusal
    std::string mCannotSaveReason;

    int mDepth = 0;
    bool mUndo = false; // an inner transaction was left by an exception
    std::vector<Write> mPending;
};

} // namespace engine
