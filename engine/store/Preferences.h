#pragma once

// The preference store: typed int, float and string values by key, kept in
// an SQLite file in the user data folder. Every write goes to the file at
// once. A store that cannot be opened (a corrupt or unreadable file) is
// reported and left untouched; the game then plays on with an in-memory
// store whose changes are not kept.

#include <cstdint>
#include <string>
#include <string_view>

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

    // Opens (or creates) the store file. On failure the error, with the path
    // and SQLite's message, is logged and kept in LastError, the file is not
    // changed, and the store continues in memory. Returns whether the file
    // is in use.
    bool Open(const std::string& path);
    // Closes the file; the store then continues, empty, in memory.
    void Close();

    bool IsPersistent() const { return mPersistent; }
    const std::string& Path() const { return mPath; }
    const std::string& LastError() const { return mLastError; }

    // A value stored under the key with another type reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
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

private:
    enum class Kind : int
    {
        Int = 0,
        Float = 1,
        String = 2,
    };

    bool OpenDatabase(const std::string& target, bool persistent);
    void OpenMemory();
    void Finalize();
    sqlite3_stmt* Prepare(const char* sql);
    bool Step(sqlite3_stmt* stmt, const char* what, std::string_view key) const;
    // Binds the key, steps once; true when a row of `kind` was found.
    bool Find(std::string_view key, Kind kind) const;

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
    bool mPersistent = false;
    std::string mPath;
    std::string mLastError;
};

} // namespace engine
