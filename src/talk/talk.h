// Conversation engine: the talk scripts and their loader, conditions and templates, line picking,
// the fact store and its save file, the lexicon and the understanding of typed English.
#pragma once

// ============================================================================================
// [SECTION] Script model, loader, conditions, templates, line picking, facts, save file
// ============================================================================================


// ============================================================================================
// [SECTION] Lexicon and understanding of typed text
// ============================================================================================

