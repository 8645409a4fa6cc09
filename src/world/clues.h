// The seven clues of the case: what each object is, the fact that records it as found, its
// notes page, and the words a player uses when talking about it to the visitor. Plain data and
// the fact lookups over it, so the story and the house both use it without the physics.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// ---- Clues --------------------------------------------------------------------------------

/// One clue record; the clue index is its row 0..6.
struct ClueRow {
  const char* mesh;      ///< mesh name of the clue object
  const char* key;       ///< recorded in the fact "found." + key
  const char* heading;   ///< notes page heading
  const char* fact;      ///< what it proves
  const char* where;     ///< where it was found, in the player's words
  const char* keywords;  ///< phrases separated by "|"; may be empty
};
inline constexpr int32_t cClueCount = 7;
const std::array<ClueRow, cClueCount>& ClueRows();
/// The non-empty keyword phrases of clue `row` (none for an empty text or a row outside 0..6).
std::vector<std::string_view> ClueKeywords(int32_t row);
/// The clue index of the object with exactly this mesh name, -1 for any other.
int32_t ClueKind(const char* meshName);
/// The fact "found." + key is set (non-zero).
bool IsClueFound(const ClueRow& row);
/// The same by row index; false outside 0..6.
bool IsClueFound(int32_t row);
/// Records clue `row` as found on the current night and saves, once; nothing outside 0..6 or
/// when already found.
void MarkClueFound(int32_t row);
