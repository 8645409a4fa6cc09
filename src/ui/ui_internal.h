// Shared state of the screens subsystem's files.
#pragma once

#include "ui/ui.h"

/// The settings record the menus edit (GetSettings is its read-only face).
Settings& MutableSettings();
/// The menu state the screens and the stack share.
MenuState& MutableMenus();
/// The hooks the shell installed.
const UiHooks& GetUiHooks();
/// The command line kept for "--safe".
const std::string& CommandLineText();
/// Builds the font image and places it through `alloc` (null: the image is built, not placed).
void PlaceMenuFont(AtlasAllocFn alloc);
/// Resets the menu state to the start: one Title entry, timer 0 (the fade level is left alone).
void ResetMenus();
/// The font origin in the atlas.
uint16_t FontX();
uint16_t FontY();
/// Hands Volume and Music to the sound (at load and at every change).
void ApplySoundSettings();
/// The Options row at index `i` shows a value (not an action).
inline bool IsValueRow(const OptionRow& row) { return !row.action; }
/// The frame's composition (everything before the tuning panel).
void ComposeHudFrame();
