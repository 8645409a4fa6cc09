// Key translation, the input callbacks and the window-size request.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "app/app.h"
#include "platform/platform.h"

namespace {

// Tests input in two stages: the pure functions first (keycode table, window-size text), then the
// callbacks that write the shared Input() state and TypedText(). InputTest calls those callbacks
// directly, with the answers in Hooks steering what a key does. PumpTest reaches the same state by
// queueing SDL events and draining them with PumpEvents. This state is global, so SetUp resets it
// before each test and PumpTest inherits that reset. The window is opened once for the PumpTest
// suite, and a posted quit outlasts the test that posts it.
TEST(KeycodeToVirtualKey, Table) {
  struct Row {
    uint32_t sdl;
    int vk;
  };
  // SDL's letter keycodes are the lower-case characters, so SDLK_A is 97 and maps to 65, while a
  // plain 'A' (65) is no letter keycode and gives 0. Left and right Ctrl, Shift and Alt fold into
  // one code each, as do Return and keypad Enter.
  const Row rows[] = {
      {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},        {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},
      {SDLK_0, 48},        {SDLK_9, 57},         {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},
      {SDLK_A, 65},        {SDLK_Z, 90},         {SDLK_APOSTROPHE, 222}, {SDLK_COMMA, 188},
      {SDLK_MINUS, 189},   {SDLK_PERIOD, 190},   {SDLK_SLASH, 191},     {SDLK_SEMICOLON, 186},
      {SDLK_EQUALS, 187},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221},
      {SDLK_GRAVE, 192},   {SDLK_DELETE, 46},    {SDLK_F1, 112},        {SDLK_F12, 123},
      {SDLK_INSERT, 45},   {SDLK_HOME, 36},      {SDLK_PAGEUP, 33},     {SDLK_END, 35},
      {SDLK_PAGEDOWN, 34}, {SDLK_RIGHT, 39},     {SDLK_LEFT, 37},       {SDLK_DOWN, 40},
      {SDLK_UP, 38},       {SDLK_LCTRL, 17},     {SDLK_RCTRL, 17},      {SDLK_LSHIFT, 16},
      {SDLK_RSHIFT, 16},   {SDLK_LALT, 18},      {SDLK_RALT, 18},
      // Keys the game has no code for are dropped.
      {SDLK_F13, 0},       {SDLK_CAPSLOCK, 0},   {SDLK_KP_5, 0},        {SDLK_LGUI, 0},
      {'A', 0},            {SDLK_EXCLAIM, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(KeycodeToVirtualKey(r.sdl), r.vk) << "keycode " << r.sdl;
}

// Width and height fall back separately, to 1280 and 720: "640xjunk" keeps 640 and takes 720.
// isSet says only that a string was given, so it is true even for "" and "abc", and false just for
// null.
TEST(ParseWindowRequest, Cases) {
  struct Case {
    const char* value;
    int w, h;
    bool set;
  };
  const Case cases[] = {
      {nullptr, 1280, 720, false}, {"800x600", 800, 600, true}, {"800", 800, 720, true},
      {"1280x720", 1280, 720, true}, {"abc", 1280, 720, true},   {"", 1280, 720, true},
      {"-5x100", 1280, 720, true},   {"0x0", 1280, 720, true},   {"640xjunk", 640, 720, true},
      {"99999999999999999999x5", 1280, 720, true},              {"640x99999999", 640, 720, true},
  };
  for (const Case& c : cases) {
    WindowRequest r = ParseWindowRequest(c.value);
    EXPECT_EQ(r.width, c.w) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(r.height, c.h) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(r.isSet, c.set);
  }
}

// Each test starts from a clean input state and known answers from the menus and conversation.
struct Hooks {
  // Static, so the lambdas in SetUp can read them without a capture. They are read when a hook is
  // called, so a test can change an answer halfway through.
  static inline bool playing = true, menuOpen = false, awaiting = false, talking = false;
  static inline int releasedDoors = 0;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This also zeroes the press counters, which PressesAreCountedOnceEach compares as totals.
    Input() = InputState{};
    TypedText().clear();
    Hooks::playing = true;
    Hooks::menuOpen = Hooks::awaiting = Hooks::talking = false;
    Hooks::releasedDoors = 0;
    InputHooks h;
    h.isPlaying = [] { return Hooks::playing; };
    h.isGameMenuOpen = [] { return Hooks::menuOpen; };
    h.isAwaitingReply = [] { return Hooks::awaiting; };
    h.isConversationActive = [] { return Hooks::talking; };
    // Counts calls instead of setting a flag, so a test can tell one release from several.
    h.releaseGrabbedDoor = [] { ++Hooks::releasedDoors; };
    SetInputHooks(h);
  }
};

TEST_F(InputTest, UpWhileAwaitingReplySendsHistoryByteOnly) {
  Hooks::awaiting = true;
  OnKey(cVkUp, true, false);
  OnKey(cVkDown, true, false);
  OnKey(cVkUp, true, true);  // a repeat sends nothing
  // Up becomes byte 1 and Down byte 2. The key state and the menu latch stay clear, so the press
  // has no second effect.
  EXPECT_EQ(TypedText(), std::string("\x01\x02", 2));
  EXPECT_EQ(Input().keyDown[cVkUp], 0);
  EXPECT_EQ(Input().menuUp, 0);
}

TEST_F(InputTest, TabChangesWhatArrowsDo) {
  Hooks::awaiting = true;
  // Tab gets no release in this test, so the arrows below all arrive with it down.
  OnKey(cVkTab, true, false);
  OnKey(cVkUp, true, false);
  EXPECT_EQ(Input().keyDown[cVkUp], 1);
  EXPECT_EQ(Input().menuUp, 1);
  EXPECT_TRUE(TypedText().empty());
  // A non-zero start value makes the reset to 0 by the page flip visible.
  Input().notesHoldTimer = 2.5f;
  OnKey(cVkRight, true, false);
  EXPECT_EQ(Input().notesPageToggle, 1);
  EXPECT_EQ(Input().notesHoldTimer, 0.0f);
  // Right is used up by the page flip and is not recorded as held, unlike Up above.
  EXPECT_EQ(Input().keyDown[cVkRight], 0);
  OnKey(cVkLeft, true, true);  // repeats do not flip
  EXPECT_EQ(Input().notesPageToggle, 1);
}

// An open menu wins over a pending reply: Up moves the menu and no history byte is typed.
TEST_F(InputTest, ArrowsAreOrdinaryWhileTheMenuIsOpen) {
  Hooks::awaiting = true;
  Hooks::menuOpen = true;
  OnKey(cVkUp, true, false);
  EXPECT_EQ(Input().menuUp, 1);
  EXPECT_TRUE(TypedText().empty());
}

// A fresh press sets both the gameplay and the menu latches; an auto-repeat sets the menu ones
// alone, so a held key keeps stepping a menu without triggering use again.
TEST_F(InputTest, LatchesAndRepeats) {
  OnKey('E', true, false);
  EXPECT_EQ(Input().usePressed, 1);
  EXPECT_EQ(Input().ePressed, 1);
  EXPECT_EQ(Input().menuE, 1);
  EXPECT_EQ(Input().anyPressed, 1);
  Input() = InputState{};
  OnKey('E', true, true);
  EXPECT_EQ(Input().usePressed, 0);
  EXPECT_EQ(Input().menuE, 1);
  EXPECT_EQ(Input().anyPressed, 0);

  OnKey(cVkBack, true, true);
  EXPECT_EQ(Input().menuBack, 1);
  EXPECT_EQ(Input().anyPressed, 0);

  OnKey('F', true, false);
  EXPECT_EQ(Input().inspectPressed, 1);
  // Cleared by hand, or the 1 left by the first F would hide whether the second, during a
  // conversation, is ignored.
  Input().inspectPressed = 0;
  Hooks::talking = true;
  OnKey('F', true, false);
  EXPECT_EQ(Input().inspectPressed, 0);

  struct Row {
    int vk;
    // A pointer to member lets one loop check a different latch for each key.
    uint8_t InputState::*latch;
  };
  const Row rows[] = {{cVkReturn, &InputState::menuConfirm}, {cVkSpace, &InputState::menuConfirm},
                      {cVkEscape, &InputState::menuEscape},  {'A', &InputState::menuLeft},
                      {cVkLeft, &InputState::menuLeft},      {'D', &InputState::menuRight},
                      {'W', &InputState::menuUp},            {'S', &InputState::menuDown},
                      {cVkDown, &InputState::menuDown},      {'Q', &InputState::menuQ}};
  for (const Row& r : rows) {
    // Needed for each row because neighbours share latches: Return's menuConfirm would otherwise
    // make the Space row pass by itself.
    Input() = InputState{};
    OnKey(r.vk, true, true);
    EXPECT_EQ(Input().*r.latch, 1) << r.vk;
  }
}

TEST_F(InputTest, ReleaseAndOutOfRangeCodes) {
  OnKey('W', true, false);
  OnKey('W', false, false);
  // The release clears the held state but not the anyPressed latch, which still reads 1 at the end
  // of the test.
  EXPECT_EQ(Input().keyDown['W'], 0);
  OnKey(0, true, false);
  OnKey(256, true, false);
  OnKey(-3, true, false);
  EXPECT_EQ(Input().anyPressed, 1);  // only from the W press
}

TEST_F(InputTest, FocusLossReleasesEverything) {
  OnKey('W', true, false);
  OnKey(cVkShift, true, false);
  // No key-up comes before this. A key let go while another window has the focus may never be
  // reported here, so the loss itself has to clear what is held.
  OnFocusChange(false);
  EXPECT_EQ(Input().keyDown['W'], 0);
  EXPECT_EQ(Input().keyDown[cVkShift], 0);
  EXPECT_EQ(Input().focused, 0);
  EXPECT_EQ(Input().focusLost, 1);
  EXPECT_EQ(Hooks::releasedDoors, 1);
  OnFocusChange(true);
  EXPECT_EQ(Input().focused, 1);
}

// The HUDDUMP trace counts the presses the game took: one per press, none for a repeat, a release
// or a code it has no key for; a focus loss keeps the counts.
TEST_F(InputTest, PressesAreCountedOnceEach) {
  Hooks::awaiting = true;
  OnKey('W', true, false);
  OnKey('W', true, true);
  OnKey('W', false, false);
  OnKey(0, true, false);
  OnKey(cVkUp, true, false);  // taken for the typed-line history, still a press
  OnMouseButton(0, true);
  OnMouseButton(0, false);
  OnMouseButton(2, true);
  OnFocusChange(false);
  // W and Up make 2.
  EXPECT_EQ(Input().keyPresses, 2u);
  // Buttons 0 and 2 both count, although MouseAndWheel shows that button 2 does not set
  // anyPressed.
  EXPECT_EQ(Input().buttonPresses, 2u);
}

TEST_F(InputTest, MouseAndWheel) {
  OnMouseButton(0, true);
  EXPECT_EQ(Input().leftHeld, 1);
  EXPECT_EQ(Input().leftClicked, 1);
  EXPECT_EQ(Input().usePressed, 1);
  OnMouseButton(0, false);
  EXPECT_EQ(Input().leftHeld, 0);
  Input() = InputState{};
  OnMouseButton(1, true);
  EXPECT_EQ(Input().rightClicked, 1);
  EXPECT_EQ(Input().menuRightClicked, 1);
  EXPECT_EQ(Input().anyPressed, 1);
  Input() = InputState{};
  // Neither a press of button 2 nor a release of button 1 counts as "any" input.
  OnMouseButton(2, true);
  OnMouseButton(1, false);
  EXPECT_EQ(Input().anyPressed, 0);
  OnWheel(1);
  OnWheel(-3);
  // Wheel steps add up with their sign until read: 1 - 3 = -2.
  EXPECT_EQ(Input().wheelSteps, -2.0f);
  OnPointerDelta(2, 3);
  OnPointerDelta(1, -1);
  // Deltas accumulate per axis, x as 2 + 1 and y as 3 - 1, whereas OnPointerMove below stores an
  // absolute position.
  EXPECT_EQ(Input().pointerDeltaX, 3.0f);
  EXPECT_EQ(Input().pointerDeltaY, 2.0f);
  OnPointerMove(10, 20);
  EXPECT_EQ(Input().pointerMoved, 1);
  EXPECT_EQ(Input().pointerX, 10.0f);
}

// The window layer on SDL's offscreen driver: events pushed into SDL's queue come out of the
// pump as the game's own input.
class PumpTest : public InputTest {
 protected:
  static void SetUpTestSuite() {
    // The hint has to be set before SDL's video starts, since the driver is chosen then.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    ASSERT_TRUE(InitPlatform("pump-test", 320, 200, false, false, cInputCallbacks)) << SDL_GetError();
  }
  static void PushKey(SDL_EventType type, SDL_Keycode key, SDL_Keymod mod, bool repeat) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.key = key;
    ev.key.mod = mod;
    ev.key.repeat = repeat;
    // Derived from the type so the two fields cannot disagree.
    ev.key.down = type == SDL_EVENT_KEY_DOWN;
    ev.key.windowID = SDL_GetWindowID(PlatformWindow());
    // SDL copies the event into its queue, so a local one is enough.
    SDL_PushEvent(&ev);
  }
  static void PushText(const char* text) {
    SDL_Event ev{};
    ev.type = SDL_EVENT_TEXT_INPUT;
    ev.text.text = SDL_strdup(text);  // SDL frees text events' strings itself
    ev.text.windowID = SDL_GetWindowID(PlatformWindow());
    SDL_PushEvent(&ev);
  }
};

TEST_F(PumpTest, BackspaceAndEnterAlsoArriveAsBytesOnRepeats) {
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_BACKSPACE, SDL_KMOD_NONE, false);
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_BACKSPACE, SDL_KMOD_NONE, true);
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_RETURN, SDL_KMOD_NONE, false);
  ASSERT_TRUE(PumpEvents());
  // One pump drains all three events in order: 8 for the press, 8 for its repeat, then 13 for
  // Enter.
  EXPECT_EQ(TypedText(), std::string("\x08\x08\x0d", 3));
  EXPECT_EQ(Input().keyDown[cVkBack], 1);
}

// With Alt held, Enter is dropped entirely, first press and repeat alike: no byte, no held key and
// no menu confirm.
TEST_F(PumpTest, AltEnterIsNotEnter) {
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_RETURN, SDL_KMOD_LALT, false);
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_RETURN, SDL_KMOD_LALT, true);
  ASSERT_TRUE(PumpEvents());
  EXPECT_TRUE(TypedText().empty());
  EXPECT_EQ(Input().keyDown[cVkReturn], 0);
  EXPECT_EQ(Input().menuConfirm, 0);
}

TEST_F(PumpTest, TextKeepsPrintableAsciiOnly) {
  PushText("a1!");
  PushText("\xc3\xa9");  // one two-byte letter delivers nothing
  // The tab is dropped but the tilde (126, the last printable code) stays, so filtering is by
  // character and not by event.
  PushText("\t~");
  ASSERT_TRUE(PumpEvents());
  EXPECT_EQ(TypedText(), "a1!~");
}

TEST_F(PumpTest, UnknownKeysAreDroppedAndReleasesClear) {
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_CAPSLOCK, SDL_KMOD_NONE, false);
  ASSERT_TRUE(PumpEvents());
  EXPECT_EQ(Input().anyPressed, 0);
  PushKey(SDL_EVENT_KEY_DOWN, SDLK_W, SDL_KMOD_NONE, false);
  // Pumped separately from the release below, so the held state between the two can be seen.
  ASSERT_TRUE(PumpEvents());
  EXPECT_EQ(Input().keyDown['W'], 1);
  PushKey(SDL_EVENT_KEY_UP, SDLK_W, SDL_KMOD_NONE, false);
  ASSERT_TRUE(PumpEvents());
  EXPECT_EQ(Input().keyDown['W'], 0);
}

// Runs last in this suite: the quit flag is never cleared.
TEST_F(PumpTest, ZQuitMessageEndsThePumpForGood) {
  // Shows the pump still runs beforehand, so the false below comes from the posted quit.
  ASSERT_TRUE(PumpEvents());
  plat::PostQuitMessage();
  EXPECT_FALSE(PumpEvents());
  // The second call shows that the quit persists and is not used up by the first.
  EXPECT_FALSE(PumpEvents());
}

}  // namespace
