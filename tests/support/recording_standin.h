// A recording stand-in for the creature, the sound layer and the settings: every call is logged with
// its arguments, and each answers as the absent subsystem does (nothing plays, placing and
// deactivating set the active flag, skinning gives empty lists unless a test hands it a skin, the
// settings are the defaults). Tests link it instead of qm_creature, qm_audio and qm_ui.
#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

namespace standin {

/// The calls since the last Clear, one line each ("PlayDoorStrike 1 0.800 1 0").
std::vector<std::string>& Calls();
/// Calls whose line begins with `prefix`.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
/// Empties the log and puts every answer back to its default.
void Reset();

/// What SkinCreaturePart(part) hands back (empty lists when not set).
void SetSkin(int part, std::vector<float> positions, std::vector<float> normals);

/// The settings GetSettings answers with (the defaults after Reset); tests switch them.
Settings& MutableSettings();

}  // namespace standin
