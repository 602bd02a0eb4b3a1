#pragma once

// The authoring rules of packaged level files, beyond what the level reader
// itself refuses. Each problem is one line naming the file and the entry.

#include "game/LevelRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Level numbers: every fifth level is a gift level with a hanging reward, the
// one before it a boss level.
inline bool IsGiftLevelNumber(int levelNumber) { return levelNumber % 5 == 0; }
inline bool IsBossLevelNumber(int levelNumber) { return levelNumber % 5 == 4; }

// Kinds counted towards the win (normal cube, triangle, sharp, ball, rhomb).
bool IsNormalBlockKind(int type);

// The level number of a file named "<n>.json" (or "<n>"), n >= 1.
std::optional<int> LevelNumberFromPath(const std::filesystem::path& path);

// The problems of a record that the reader accepted. levelNumber, when known,
// ties gift numbers to rewards.
std::vector<std::string> CheckLevelRecord(const LevelRecord& record, std::string_view source,
                                          std::optional<int> levelNumber);

// The problems of a level file's text: a read failure (one line), the record's
// problems, and text that is not exactly what the writer produces.
std::vector<std::string> CheckLevelText(std::string_view text, std::string_view source,
                                        std::optional<int> levelNumber);

// Reads and checks one file; a file that cannot be read is one problem.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& path);

// The level files named by the arguments: files as given, directories by their
// "*.json" files in level-number order (then name order).
std::vector<std::filesystem::path> CollectLevelFiles(const std::vector<std::filesystem::path>& args,
                                                     std::vector<std::string>& problems);
