// The clue table and its fact lookups (see clues.h).
#include "world/clues.h"

#include "talk/talk.h"

#include <string>

namespace {

// Keeps the clue data in one constant table and answers questions about it by row number. ClueKind
// turns an object's mesh name into a row, which then serves the keyword split, the found test and
// the marking. No found state is held here: it lives in the fact store under a name built from the
// row's key, so a changed key no longer matches facts stored under the old one.
constexpr std::array<ClueRow, cClueCount> cClueRows = {{
    {"notebook_1", "ledger", "DESK   /   18 AUG", "Ruth paid for the boiler repair in cash.",
     "My desk. I wrote down what she paid.",
     "boiler|repair bill|the repair|repair receipt|ledger|notebook|paid cash|paid in cash|plumber|the "
     "valve|the labour|count it out|whose money|paid the bill"},
    {"vhs_tape_1", "tape", "LIVING ROOM   /   19 AUG", "Ruth returned the tape. Signed it herself.",
     "The tape by the TV still has its sleeve.",
     "vhs|videotape|video tape|film sleeve|signed it|rental tape|tape|video rental|rental slip|16 "
     "12|four twelve|torn sleeve|the sleeve|counter return|her handwriting"},
    {"matchbox_1", "dinner", "KITCHEN   /   20 AUG", "Two seats at the Heron. Ruth waited alone.",
     "She left her matches on the kitchen table.",
     "heron|matches|matchbox|matchbook|the dinner|two seats|stood her up|restaurant|waited "
     "alone|reservation|two pots|one meal|table six|table 6"},
    {"cell_phone_1", "message", "BEDSIDE   /   21 AUG", "Ruth's last text. 'He knows about the bank.'",
     "An old message on my bedside phone.",
     "last text|text message|ruth s text|ruth s phone|on the phone|on my phone|the text|bank "
     "account|her text|texted|message|the bank|bank man|the cashier|behind the glass|called you a "
     "fraud"},
    {"august_calendar", "calendar", "CALENDAR   /   21 AUG", "Ruth was due here just before six.",
     "The calendar above my radiator.", ""},
    {"photo_frame_mp_1", "print17", "BEDSIDE   /   17A", "If he asks, tell him I walked.",
     "The frame beside the bed.", ""},
    {"photo_frame_mp_2", "print18", "SPARE ROOM   /   18A", "He can see the stop from the kitchen.",
     "A second frame in the spare room.", ""},
}};

}  // namespace

// ---- Clues --------------------------------------------------------------------------------

const std::array<ClueRow, cClueCount>& ClueRows() { return cClueRows; }

// An empty phrase would match any text with two spaces in a row once padded, so none is given.
std::vector<std::string_view> ClueKeywords(int32_t row) {
  // The returned views point into the table's string literals, so they stay valid after the call
  // and nothing is copied.
  std::vector<std::string_view> out;
  if (row < 0 || row >= cClueCount) return out;
  std::string_view text = cClueRows[row].keywords;
  while (!text.empty()) {
    size_t bar = text.find('|');
    // With "tape|the sleeve", bar is 4 and the piece is "tape"; on the next pass no bar is found,
    // and substr takes the whole remainder.
    std::string_view piece = text.substr(0, bar);
    if (!piece.empty()) out.push_back(piece);
    // Must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and repeat
    // the last phrase for ever.
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return out;
}

int32_t ClueKind(const char* meshName) {
  if (!meshName) return -1;
  for (int32_t i = 0; i < cClueCount; ++i)
    if (std::string_view(meshName) == cClueRows[i].mesh) return i;
  return -1;
}

bool IsClueFound(const ClueRow& row) { return GetFactInt(std::string("found.") + row.key, 0) != 0; }

bool IsClueFound(int32_t row) { return row >= 0 && row < cClueCount && IsClueFound(cClueRows[row]); }

void MarkClueFound(int32_t row) {
  // A second call returns here, so the first night found is kept and no further save is written.
  if (row < 0 || row >= cClueCount || IsClueFound(cClueRows[row])) return;
  // The stored value is the night number; the fallback of 1 keeps it non-zero when no night is
  // set, as IsClueFound needs.
  SetFactInt(std::string("found.") + cClueRows[row].key, GetFactInt("night", 1));
  WriteSaveFile();
}
