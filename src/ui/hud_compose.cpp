// What the HUD composer draws each frame, in order: the centre icon, the conversation, the menus,
// then (only in a game) the door-chain and chase warnings, the document screens or the captions,
// and the ending overlays. Every decision is taken afresh from HudInputs, the facts and the
// conversation and screen queries; nothing is kept between frames.
#include <cmath>

#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui_internal.h"

namespace {

constexpr float cDoorX = 23.2f, cDoorZ = 11.2375f;

void Caption(float y, const char* text) { DrawCaptionBox(OverlayQuadCallback, nullptr, y, text); }
void Centred(float y, const char* text, uint8_t level) {
  DrawTextCentred(OverlayQuadCallback, nullptr, y, text, level, 0);
}
void Card(const char* title, const char* subtitle) { DrawTitleCard(OverlayQuadCallback, nullptr, title, subtitle); }

bool Holding() {
  const UiHooks& hooks = GetUiHooks();
  return hooks.isHolding && hooks.isHolding();
}

void DrawCentreIcon(const HudInputs& h) {
  if (h.cursorIcon < 0 || !h.playerControl || h.mugInspectTimer > 0) return;
  if (h.cursorIcon >= int32_t(h.cursorIconSlots.size())) return;
  const AtlasSlot slot = h.cursorIconSlots[size_t(h.cursorIcon)];
  const int w = AtlasSlotW(slot), hh = AtlasSlotH(slot);
  if (w <= 0 || hh <= 0) return;  // no icon was made for this index
  const float x0 = float(213 - w / 2), y0 = float(120 - hh / 2);
  EmitOverlayQuad(x0, y0, x0 + float(w), y0 + float(hh), uint16_t(AtlasSlotX(slot)), uint16_t(AtlasSlotY(slot)),
                  uint16_t(w), uint16_t(hh), 128, 128, 128);
}

const char* BraceHits(float t) {
  if (t >= 2.15f) return "I   II   III";
  if (t >= 1.14f) return "I   II   ...";
  if (t >= 0.23f) return "I   ..   ...";
  return "-   --   ---";
}

const char* CaughtAdvice(const HudInputs& h) {
  const float d = h.breachClock - h.caughtClock;
  if (h.braceFailed && d < 5) {
    if (h.braceNotFacing) return "Face the door while bracing.";
    if (h.braceHeldTooLong) return "Release on the third impact.";
    return "Hold until the third impact.";
  }
  if (d < 4.4f) return "Hold S to flee the door.";
  if (d - h.heardAt < 3) return "Ctrl muffles your footsteps.";
  if (h.searchedPrevious && !h.lured) return "Try a different hiding place.";
  return h.foundAfterHiding ? "Stay hidden until he leaves." : "Turn a corner. Shut a door.";
}

void DrawChainAndChase(const HudInputs& h) {
  if (h.chainHeld) {
    if (h.aftermathTimer > 3.25f) Centred(190, "Ruth, love, let me in.", 221);
    else Caption(198, "The chain held. Back to bed.");
    return;
  }
  if (h.braceClock >= 0) {
    Centred(174, BraceHits(h.braceClock), 180);
    Caption(198, h.braceClock >= 2.15f   ? "RELEASE NOW   /   SHOVE"
                 : h.braceClock >= 1.14f ? "Hold until the third hit."
                                         : "Hold the door...");
    return;
  }
  if (h.breachClock >= 0 && h.breachClock < 1.35f && std::fabs(h.playerZ - cDoorZ) < 0.95f &&
      cDoorX - h.playerX < 1.95f && std::sin(h.playerYaw) > 0.48f) {
    Caption(198, "Hold E to brace or S to run back");
    return;
  }
  if (h.caughtClock > 0.45f) {
    Card("YOU DIED", h.caughtClock > 1.1f ? CaughtAdvice(h) : nullptr);
    if (h.caughtClock > 2.9f) Centred(180, "Returning to the door", 119);
    return;
  }
  if (h.caughtClock >= 0) return;  // the moment of being caught shows nothing at all
  if (h.breachClock >= 0 && Holding()) Caption(176, "RMB   Throw to distract");
  const char* line = h.aftermathTimer > 0                          ? "He left. Get back to bed."
                     : h.breachClock < 2.23f                       ? "THE CHAIN IS BREAKING. RUN."
                     : h.lureTimer > 0 && h.unseenTime > 0         ? "He went for the sound."
                     : h.heardTimer > 0                            ? "He hears you. Hold Ctrl."
                     : h.searchedPrevious && !h.lured && h.unseenTime > 0 ? "He remembers. Keep moving."
                     : h.unseenTime > 0                            ? "Stay out of sight."
                                                                   : "Break his line of sight.";
  Caption(198, line);
}

FloorPlanMode PlanMode(const HudInputs& h) {
  if (IsCaseReturnPending()) return GetFactInt("case.tape", 0) == 0 ? FloorPlanMode::PlayTape : FloorPlanMode::ReturnToGordon;
  return h.visitStartedTonight ? FloorPlanMode::Landmark : FloorPlanMode::FindFrontDoor;
}

void DrawNotes(const HudInputs& h) {
  if (h.notesPage == 1) {
    const GordonCard g = BuildGordonCard();
    const char* labels[5];
    const char* values[5];
    for (int i = 0; i < 5; ++i) {
      labels[i] = g.labels[size_t(i)].c_str();
      values[i] = g.values[size_t(i)].c_str();
    }
    DrawGordonCard(OverlayQuadCallback, nullptr, uint32_t(h.night), labels, values, g.question.c_str(), g.contradiction);
    return;
  }
  const RuthCard r = BuildRuthCard(h);
  if (r.showTicket) {
    DrawLuggageTicket(OverlayQuadCallback, nullptr);
    return;
  }
  const char* facts[6];
  const char* headings[6];
  const char* answers[6];
  for (size_t j = 0; j < 6; ++j) {
    facts[j] = r.hasFact[j] ? r.facts[j].c_str() : nullptr;
    headings[j] = r.headings[j].c_str();
    answers[j] = r.hasAnswer[j] ? r.answers[j].c_str() : nullptr;
  }
  DrawRuthCard(OverlayQuadCallback, nullptr, uint32_t(h.night), facts, headings, answers, r.objective.c_str());
}

void DrawCaptions(const HudInputs& h) {
  if (h.answeredOnce && h.tapReplyClock >= 1.75f) {
    Caption(194, h.tapReplyClock < 2.38f ? "[One tap back]" : "[Footsteps coming down the hall]");
  } else if (h.tapReplyClock >= 1.15f) {
    Caption(186, "[Two taps from the locked room]");
    Caption(202, h.tapReplyClock > 1.75f ? "F   Answer once" : "The sound came from inside.");
  } else if (h.tapReplyClock >= 0) {
    Caption(198, "[Two taps on the rim]");
  } else if (h.mugInspectTimer > 0) {
    Caption(175, "A chip in the blue glaze.");
    Caption(190, "A pale groove. The width of a ring.");
    Caption(205, h.firstTapTimer > 0 ? "Tap once more." : "F twice   Tap the rim.");
  } else if (h.knockEchoClock >= 1.82f) {
    Caption(200, "Two taps. Just like Ruth.");
  } else if (h.documentIndex >= 0 && h.documentTimer > 0) {
    DrawClueDocument(OverlayQuadCallback, nullptr, h.documentIndex, 6 - h.documentTimer);
  } else if (h.doorKnockTimer > 0 && !h.visitStartedTonight && h.prompt.empty()) {
    Caption(193, "[ Knocking at the front door ]");
    if (h.doorKnockTimer < 4) Caption(207, "Hold M to find the door.");
  } else if (!h.prompt.empty()) {
    Caption(199, h.prompt.c_str());
  } else if (h.openingCaptionTimer > 0) {
    Caption(193, "Ruth used to knock twice. Always twice.");
    if (h.openingCaptionTimer < 5) Caption(207, "Her husband says she left.");
  } else if (h.hintTimer > 0) {
    Caption(209, "Hold M for map   /   TAB notes   /   F inspect");
  }
}

void DrawDocuments(const HudInputs& h) {
  if (h.endingClock >= 0 || h.trueEndingClock >= 0 || h.sleepClock >= 0) return;
  const bool talking = IsConversationActive();
  if (!(h.playerControl || talking) || IsGameMenuOpen()) return;
  if (h.mapHeld && !talking && h.peepholeBlend <= 0) {
    DrawFloorPlan(OverlayQuadCallback, nullptr, h.playerX / 1.45f, h.playerZ / 1.45f, h.playerYaw, PlanMode(h));
  } else if (h.tabHeld && (!talking || IsAwaitingReply())) {
    DrawNotes(h);
  } else if (h.playerControl && !talking && h.peepholeBlend <= 0) {
    DrawCaptions(h);
  }
}

// The telephone call of the true ending; "rehearsed" picks how well he has his lines.
const char* CallCaption(float t, int32_t rehearsed) {
  const int col = rehearsed >= 2 ? 0 : rehearsed == 1 ? 1 : 2;
  if (t >= 7 && t < 10) return "[ A receiver lifts across the landing. ]";
  if (t >= 12.2f && t < 15.6f) return "GORDON    Police, please.";
  if (t >= 15.6f && t < 19) {
    static const char* const lines[3] = {"Ruth. R, U, T, H. She's my wife.", "My wife is in the... No. Sorry.",
                                         "Yes. It's me you need to send them for."};
    return lines[col];
  }
  if (t >= 19 && t < 23) return col == 0 ? "I killed her. I'm in the flat with her." : "I killed my wife. Her name was Ruth.";
  if (t >= 23 && t < 25.65f) return "I'll unlock the door. I'll wait here.";
  if (t >= 25.65f && t < 28.3f) return "[ Two bolts slide back. ]";
  return nullptr;
}

void DrawEndings(const HudInputs& h) {
  const float t = h.trueEndingClock;
  if (t >= 7 && t < 29 && !IsGameMenuOpen()) {
    if (const char* line = CallCaption(t, GetFactInt("rehearsed", 0))) Caption(219, line);
  }
  if (t >= 29 && IsPlaying()) Card("TRUE ENDING   /   THE CALL", nullptr);
  if (h.endingClock >= 0 && IsPlaying()) {
    const float e = h.endingClock;
    const int v = h.endingVariant;
    if (e > 1.65f && e < 6) {
      Caption(203, v == 2   ? "[ A key turns halfway in your lock. ]"
                   : v == 3 ? "[ Footsteps on the stairs above you. ]"
                            : "[ His back slides down your door. ]");
    }
    if (e >= 6.5f && e < 11) {
      Card(v == 2 ? "ENDING   /   THE SPARE KEY" : v == 3 ? "ENDING   /   THIRD FLOOR" : "ENDING   /   THE WITNESS",
           "Sleep to continue.");
    }
  }
}

}  // namespace

void ComposeHudFrame() {
  const HudInputs& h = Hud();
  DrawCentreIcon(h);
  // Only a game in progress (played or paused) shows its conversation, warnings, documents and
  // endings: after "Quit to Menu" their clocks stand still, and the title must not show them.
  const bool inGame = IsPlaying() || IsGameMenuOpen();
  // The conversation goes under the menus, so a history page never hides the pause screen.
  if (inGame && !(h.tabHeld && IsAwaitingReply())) DrawConversationOverlay(OverlayQuadCallback, nullptr);
  DrawMenus(OverlayQuadCallback, nullptr);
  if (!inGame) return;
  if (!IsGameMenuOpen() && (h.breachClock >= 0 || h.aftermathTimer > 0)) {
    DrawChainAndChase(h);
    return;
  }
  DrawDocuments(h);
  DrawEndings(h);
}
