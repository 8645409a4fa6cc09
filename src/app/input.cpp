// The seven input callbacks and the input state they fill. No SDL here: the window layer
// translates events and calls these, so tests drive them directly.
#include <cstring>

#include "app/app.h"

namespace {

struct InputModule {
  InputState state;
  std::string typed;
  InputHooks hooks;
};
InputModule gInput;

// A hook that is not set counts as "no", so the callbacks work before SetInputHooks is called.
bool Ask(bool (*fn)()) { return fn && fn(); }

// Virtual-key codes of letters.
constexpr int cVkA = 'A', cVkD = 'D', cVkE = 'E', cVkF = 'F', cVkQ = 'Q', cVkS = 'S', cVkW = 'W';

}  // namespace

InputState& Input() { return gInput.state; }
std::string& TypedText() { return gInput.typed; }
void SetInputHooks(const InputHooks& hooks) { gInput.hooks = hooks; }

// The range check protects the keyDown index. A release clears only keyDown; the pressed and menu
// flags set below stay up, as none of these callbacks lowers them.
void OnKey(int vk, bool down, bool repeat) {
  if (vk < 1 || vk > 255) return;
  InputState& in = gInput.state;
  if (!down) {
    in.keyDown[vk] = 0;
    return;
  }
  if (!repeat) in.keyPresses += 1;
  const bool playing = Ask(gInput.hooks.isPlaying) && !Ask(gInput.hooks.isGameMenuOpen);
  const bool tabHeld = in.keyDown[cVkTab] != 0;
  // Tab + Left/Right flips the notes page instead of moving anything.
  if ((vk == cVkLeft || vk == cVkRight) && tabHeld && playing) {
    if (!repeat) {
      // Left and Right both flip between 0 and 1. Returning before keyDown is set keeps the arrow
      // from also counting as held.
      in.notesPageToggle ^= 1;
      in.notesHoldTimer = 0;
    }
    return;
  }
  // Up/Down scroll the typed-line history while the visitor waits for an answer.
  if ((vk == cVkUp || vk == cVkDown) && playing && !tabHeld && Ask(gInput.hooks.isAwaitingReply)) {
    // The scroll keys travel in the typed text as bytes 1 and 2. The window layer sends only 8, 13
    // and 32 to 126, so they cannot be mistaken for typing.
    if (!repeat) gInput.typed.push_back(vk == cVkUp ? 1 : 2);
    return;
  }
  in.keyDown[vk] = 1;
  if (vk == cVkF && !repeat && !Ask(gInput.hooks.isConversationActive)) in.inspectPressed = 1;
  if (vk == cVkF11 && !repeat) ToggleFullscreen();
  if (vk == cVkE) {
    if (!repeat) {
      in.usePressed = 1;
      in.ePressed = 1;
    }
    // Set on repeats too, like the menu flags in the switch below, so a held key keeps stepping
    // through a menu while usePressed fires once.
    in.menuE = 1;
  }
  switch (vk) {
    case cVkBack: in.menuBack = 1; break;
    case cVkReturn:
    case cVkSpace: in.menuConfirm = 1; break;
    case cVkEscape: in.menuEscape = 1; break;
    case cVkLeft:
    case cVkA: in.menuLeft = 1; break;
    case cVkRight:
    case cVkD: in.menuRight = 1; break;
    case cVkUp:
    case cVkW: in.menuUp = 1; break;
    case cVkDown:
    case cVkS: in.menuDown = 1; break;
    case cVkQ: in.menuQ = 1; break;
    default: break;
  }
  if (!repeat) in.anyPressed = 1;
}

void OnTextChar(uint8_t byte) { gInput.typed.push_back(static_cast<char>(byte)); }

void OnPointerMove(float x, float y) {
  gInput.state.pointerX = x;
  gInput.state.pointerY = y;
  gInput.state.pointerMoved = 1;
}

// Movements are summed, since several can arrive between two frames; OnPointerMove keeps just the
// latest position.
void OnPointerDelta(float dx, float dy) {
  gInput.state.pointerDeltaX += dx;
  gInput.state.pointerDeltaY += dy;
}

// 0 is left and 1 is right. Any other button is only counted.
void OnMouseButton(int button, bool down) {
  InputState& in = gInput.state;
  if (down) in.buttonPresses += 1;
  if (button == 0) {
    if (down) {
      in.leftHeld = 1;
      in.usePressed = 1;
      in.leftClicked = 1;
      in.anyPressed = 1;
    } else {
      in.leftHeld = 0;
    }
  } else if (button == 1 && down) {
    in.rightClicked = 1;
    in.menuRightClicked = 1;
    in.anyPressed = 1;
  }
}

void OnWheel(float steps) { gInput.state.wheelSteps += steps; }

void OnFocusChange(bool focused) {
  InputState& in = gInput.state;
  in.focused = focused ? 1 : 0;
  if (focused) return;
  SetRelativeMouse(false, false);
  // Keys let go while another window has the focus send no release here, so without this they
  // would stay held.
  std::memset(in.keyDown, 0, sizeof in.keyDown);
  if (gInput.hooks.releaseGrabbedDoor) gInput.hooks.releaseGrabbedDoor();
  in.focusLost = 1;
}
