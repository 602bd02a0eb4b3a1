#pragma once

// EditorFiles: the editor's four file buttons. Save writes the map's level
// record into the user's level folder (<user data>/Levels) under a cleaned
// name, or the next free number; Open lists that folder and the packaged
// levels in a popup and opens the one clicked; Picture turns the picture file
// typed into "PicturePathInput" into a map; Play hands the record to the
// play-test scene and loads it. Saving and playing first read the three
// map-property inputs back into the map.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonUtil.h"

class EditorScene;
class BrekkaMap;

class EditorFiles
{
public:
    // Longest level name kept, and the largest level file opened.
    static constexpr size_t kMaxNameLength = 48;
    static constexpr uintmax_t kMaxLevelBytes = engine::kJsonLevelLimits.maxBytes;
    static constexpr float kRowHeight = 60.0f;

    struct LevelEntry
    {
        std::string name;
        // A packaged level ("Levels/<name>" of the data), else a saved one.
        bool packaged = false;
        std::string Label() const;
    };

    explicit EditorFiles(EditorScene& scene) : mScene(scene) {}

    // Wires the open popup's close button and hides the popup.
    void Wire();

    void OnSaveMapBtnClicked();
    void OnClickOpenMap();
    void OnClickOpenPicture();
    void OnClickPlay();
    void CloseOpenList();

    // --- the level folder ---

    // <user data>/Levels.
    static std::filesystem::path UserLevelFolder();
    // Letters, digits, "_" and "-" of the typed name, at most kMaxNameLength;
    // everything else (separators, dots, spaces) is dropped.
    static std::string CleanName(std::string_view typed);
    // The smallest number n >= 1 with no saved level named n.
    static std::string NextFreeName();
    // The map's level record, colours clamped to 0..1.
    static nlohmann::ordered_json RecordOf(const BrekkaMap& map);
    // Writes the record as <folder>/<name>.json through a temporary file; an
    // empty cleaned name takes the next free number. Returns the name used,
    // or nothing with error set.
    static std::optional<std::string> SaveRecord(const nlohmann::ordered_json& record,
                                                 std::string_view typedName, std::string* error = nullptr);
    // The saved levels (by name: numbers in order first, then the others) and
    // the packaged ones (by number).
    static std::vector<LevelEntry> ListLevels();
    static std::optional<nlohmann::ordered_json> ReadLevel(const LevelEntry& entry,
                                                           std::string* error = nullptr);

    // Opens an entry of the list into the editor; false (map kept) on failure.
    bool Open(const LevelEntry& entry);

private:
    void SetStatus(const std::string& text);
    void FillOpenList();

    EditorScene& mScene;
};
