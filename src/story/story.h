// Visitor dialogue and story: the one live conversation with the visitor (line queue and timing,
// the speaker-tagged log, the one-shot events for the frame director), the node runner that plays
// the talk script, the visits and nights with their outcomes, the topic memory of a visit, the
// conversation overlay, lip-sync, and the typed-line handling with its reply stages.
// Everything here runs on the frame thread; nothing is locked.
#pragma once

#include "render/render.h"
#include "talk/talk.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- Topic memory ---------------------------------------------------------------------------

/// The visitor's memory of the current visit; back to these defaults whenever a visit begins.
struct TopicState {
  std::string topic;          ///< current topic word ("telephone", "sugar", "where", "lock" ...)
  std::string previousTopic;  ///< the topic before the last change
  std::string subTopic;       ///< pending follow-up or silence test ("quietTest", "hearBreath" ...)
  int32_t turnCount = 0;      ///< reply turns under the current topic
  int32_t visitorCue = 0;     ///< one-shot creature action code, taken by TakeVisitorCue
  bool leaningIn = false;     ///< pressed against the door
  bool belowSlot = false;     ///< crouched below the letter slot; silence cues keep the lean
  bool sugarLeanDone = false;
  bool breathHeard = false;
  float leanTimer = 0;        ///< silence while leaning in, s
  int32_t arrivalStage = 0;   ///< door strikes of the arrival knocking played (0..3)
  int32_t requestedTaps = 0;
  int32_t doorEchoCount = 0;
  int32_t phoneMode = 0;      ///< 0 none, 1 dialled or accepted, 2 picked up, 3 hung up
  bool hallDark = false;
  bool latchFlag = false;
  bool keptDistance = false;  ///< stepped back; blocks the sugar-silence lean
  std::map<std::string, int32_t> usedKeys;  ///< use counts of reply keys, "pause." + topic ...
  int32_t spoonClinks = -1;   ///< −1 none
  int32_t fixedLineCount = 0; ///< fixed silence lines spoken this visit (at most 2)
};

/// Sets the topic: a new word moves the old one to `previousTopic`; `turnCount` is always 0 after.
void SetTopic(TopicState& topics, std::string_view word);
/// Records the topic and telephone state that entering node `key` implies (no change otherwise).
void SetTopicFromNode(TopicState& topics, std::string_view key);

// ---- Conversation state ---------------------------------------------------------------------

/// One entry of the line queue: a line to show or a timed sound event.
struct QueuedLine {
  std::string text;          ///< empty for pauses and sound entries
  uint8_t doorKnock = 0;
  uint8_t takesItem = 0;
  float time = -1;           ///< wait after the entry, s (said lines −1; door knock < 0 → 0.55 s)
  float voice = 0;           ///< voice level of a said line (signed), 0 silent
  uint8_t tap = 0;
  uint8_t receiver = 0;      ///< through the hall telephone
  uint8_t counterKnock = 0;
  uint8_t ringReply = 0;
};

/// The speaker-tagged transcript: chunks of a tag letter and at most 30 characters.
struct ConversationLog {
  std::deque<std::string> chunks;     ///< oldest first, at most 512
  std::vector<uint32_t> pageStarts;   ///< history page boundaries, newest first, ends with 0
};

/// A return point of the `call` step.
struct CallFrame {
  const TalkNode* node = nullptr;
  uint64_t stepIndex = 0;
};

/// The one live conversation. Read it through the queries below; only this module writes it.
struct ConversationState {
  bool active = false;
  bool waiting = false;
  const Conversation* conversation = nullptr;  ///< current or last visit's; null after AdvanceNight
  const TalkNode* runningNode = nullptr;
  const TalkNode* waitingNode = nullptr;
  uint64_t stepIndex = 0;
  std::vector<CallFrame> callStack;
  bool afterDetour = false;
  bool enteredAtStart = false;
  std::deque<std::unique_ptr<QueuedLine>> lineQueue;
  ConversationLog log;
  TopicState topicState;
  std::string currentLine;
  bool receiverLine = false;
  std::string editLine;       ///< at most 60 characters
  std::string want;           ///< mesh name of the wanted item; empty none
  std::string outcome = "none";
  std::string ask;
  std::string savedAsk;
  std::string restartNode;
  float lineTimer = 0;
  float countdown = 0;
  float endTimer = -1;
  float silenceTimer = 0;
  float clock = 0;
  float voiceLevel = 0;
  uint64_t revealedCount = 0;
  int32_t blipCount = 0;
  int32_t historyPage = 0;
  int32_t linesSinceWait = 0;
  int32_t provocation = 0;    ///< 0 none, 1 invitation, 2 dare, 3 cruelty, 4 tap signal pending
  int32_t offerReaction = 0;
  int32_t slotEvent = 0;
  int32_t phoneEvent = 0;
  bool itemTakenEvent = false;
  bool counterKnockEvent = false;
  bool tapEvent = false;
  bool doorKnockEvent = false;
};

/// The live conversation, read-only (frame director, HUD composer, creature).
const ConversationState& GetConversationState();
/// The live conversation for the reply rules and tests; other subsystems use the queries.
ConversationState& ConversationStateInternal();

/// New game and continue: loads the talk data once, resets the facts, empties the queue, the log,
/// the topic memory, the input line, the want, every pending ask, call and event state.
void ResetConversationState();

/// One-shot events: each returns its value once and clears it (0, false, or −1 for the clinks).
int32_t TakeOfferReaction();
int32_t TakeSlotEvent();
int32_t TakeVisitorCue();
int32_t TakePhoneEvent();
bool TakeCounterKnock();
bool TakeTapEvent();
bool TakeDoorKnock();
bool TakeItemTakenEvent();
int32_t TakeSpoonClinks();

/// True while a visit is shown and ticked.
bool IsConversationActive();
/// True when the visitor has finished speaking and waits for the player's line.
bool IsAwaitingReply();
/// True while the line shown comes through the hall telephone.
bool IsReceiverLine();
/// True while the visitor leans in at the door (never once the fact "admitted" is set).
bool IsVisitorLeaningIn();
/// The running count of voice blips; only grows.
int32_t VoiceBlipCount();
/// True when the visitor wants an item.
bool HasWant();
/// The mesh name of the wanted item; empty when none.
std::string CurrentWant();
/// The outcome of the last finished visit ("none" before any).
std::string LastVisitOutcome();
/// The frame director's values after it starts a visit at the door (arrival strikes played, the
/// light drop and the door rattle of tonight); kept in the topic memory for the reply rules.
void SetDirectorValues(int32_t arrivalStage, bool hallDark, bool latchFlag);

// ---- Conversation log -----------------------------------------------------------------------

/// Appends one line under `tag` ("Gordon", "Hall", "You"), or clears the log and the topic memory
/// when `tag` is empty. Always returns the overlay to the live view.
void AppendConversationLog(std::string_view tag, std::string_view text);
/// Recomputes the history page boundaries of `log` (done after every append).
void ComputeLogPages(ConversationLog& log);
/// Word-wraps `text` into display lines of at most `width` characters; longer words stand alone.
std::vector<std::string> WrapLine(std::string_view text, size_t width = 36);

// ---- Conversation tick ----------------------------------------------------------------------

/// One frame of the conversation: `dt` seconds and the bytes typed since the last frame (32..126,
/// 8 Backspace, 13 Enter, 1/2 history older/newer). Nothing happens while no visit is active.
void UpdateConversation(float dt, std::string_view typed);
/// How long the current line stays before the next entry may be taken, s.
float LineDisplayTime();
/// The built-in line for a long silence on the current topic, or ""; records its use.
std::string FixedLineForTopic(TopicState& topics);
/// How many characters of `line` are revealed `t` seconds after it was shown.
size_t RevealedCharacters(std::string_view line, float t);

// ---- Node runner ----------------------------------------------------------------------------

/// Runs the script node `key` (or "back"): its key hooks, topic, then its steps until it waits,
/// jumps, ends or runs out. A missing node, runaway jumps or a runaway loop end the visit "done".
void RunTalkNode(std::string_view key);
/// Queues one visitor line (template-expanded); echoed to stdout as "  HE: %s" under TALKECHO.
void SpeakNode(std::string_view line);
/// One of `names` whose node exists and whose need holds, not repeated until all are used; "".
std::string PickEligibleTarget(const std::vector<std::string>& names);
/// How deep jumps between nodes may nest within one run before the visit is ended.
inline constexpr int32_t cMaxNodeDepth = 64;
/// Steps one run of a node may execute before the visit is ended.
inline constexpr int32_t cMaxNodeSteps = 400;

// ---- Visits, nights and outcomes -------------------------------------------------------------

/// Where LoadTalkData reads the talk data; call before its first use ("assets/talk" by default).
void SetTalkDataFolder(std::string_view folder);
/// Loads the talk data once per run (later calls do nothing); logs a failed or faulty load.
void LoadTalkData();
/// Continue: resets, loads the save; the saved night, or 0 without a usable save.
int32_t ContinueFromSave();
/// The night's visit when the player reaches the front door; no visit when nothing is eligible.
void StartNight(int32_t night);
/// Begins a visit of `conversation` (may be null) at node `entry`, snapshotting the facts.
void BeginVisit(const Conversation* conversation, std::string_view entry);
/// True when a rewound visit waits for its case return tonight.
bool IsCaseReturnPending();
/// Begins the case return ("case.return") when it is pending.
void EnterCaseReturn();
/// The sugar night's visit, entered by the fact "door.replied".
void StartSugarVisit();
/// Retry: restores the facts of the visit's start and begins it again at its entry node.
void RestartVisitFromSnapshot();
/// Ends the visit with `tag`; the conversation closes once its queued lines have been shown.
void FinishVisit(std::string_view tag);
/// The player sleeps: a want left unfulfilled is a broken promise; next night; save.
void AdvanceNight();
/// True when the item `meshName` satisfies the visitor's want (false for an empty name or want).
bool ItemMatchesWant(std::string_view meshName);
/// The player hands `meshName` through the door: fulfils the want and runs the handoff node.
/// Does nothing without a want, a handoff node or a matching, non-empty item.
void HandOverWantedItem(std::string_view meshName);
/// True when HandOverWantedItem(meshName) would take the item: a conversation is current with a
/// handoff node, there is a want, and the name matches it.
bool CanHandOverWantedItem(std::string_view meshName);
/// The player offers a held item at the door that is not the wanted one: `meshName` is the item,
/// `label` its display label, `request` the display label of the want. Records the offer and
/// begins a visit at the offer scene for that kind of item. Does nothing while a visit is active,
/// without a conversation or a want, or for the wanted item itself.
void HandleDoorOffer(std::string_view meshName, std::string_view label, std::string_view request);
/// The short kind of an offered item ("spoon", "photo", "fire" ...), "other" when none fits.
std::string_view OfferKindOf(std::string_view meshName);

// ---- Overlay and lip-sync -------------------------------------------------------------------

/// Draws the live line, the input line or a history page while a visit is active.
void DrawConversationOverlay(UiQuadCallback callback, void* user);
/// Mouth openness 0..1 of the visitor's current line at its line timer.
float MouthOpenness();
/// Loudness envelope of the current line, signed like its voice level.
float VoiceEnvelope();

// ---- Typed lines and reply dispatch ---------------------------------------------------------

/// The two lower-case, space-padded forms of a clause that phrases are tested against.
struct PaddedInput {
  std::string raw;   ///< the clause: letters lowered, digits kept, other runs one space
  std::string norm;  ///< " " + the engine's normalised text + " "
};

/// The topic stage's result: the clause for the case stage and the node to run ("" none).
struct ReplyChoice {
  std::string text;
  std::string node;
};

/// A submitted line (also empty, and the 30 s silence nudge): split where allowed and answered.
void HandleTypedLine(std::string_view line);
/// Answers one clause through the reply stages; at most one node runs.
void ChooseReply(std::string_view clause);
/// The padded forms of `clause` and its match.
PaddedInput BuildPaddedInput(std::string_view clause, const MatchResult& match);
/// True when " " + p + " " occurs in `raw` (or, with `alsoNormalised`, in `norm`) for some p.
bool ContainsAnyPhrase(const PaddedInput& padded, std::span<const std::string_view> phrases,
                       bool alsoNormalised = false);
/// True when the whole clause is one of `phrases`.
bool EqualsAnyPhrase(const PaddedInput& padded, std::span<const std::string_view> phrases);
/// Plain substring test; an empty literal is always found.
bool ContainsPhrase(std::string_view text, std::string_view literal);
/// True when any of `literals` is a substring of `text`.
bool ContainsAnyOf(std::string_view text, std::span<const std::string_view> literals);
/// The topic rules' reply "voice." + key (its "Again" node when used before and present).
void TopicReplyKey(TopicState& topics, ReplyChoice& out, std::string_view key,
                   std::string_view topic);
/// The node key of a reply saying the visitor did not understand.
std::string ChooseRepairReply(TopicState& topics);
/// Sets the topic to `word` and runs "breach." + word.
void RunBreachTopic(std::string_view word);
/// Whether the literal branch trigger `word` fires for this clause.
bool TriggerMatches(std::string_view word, const MatchResult& match, bool caught);

// ---- Names, personal details and lies -------------------------------------------------------

/// The name stage: a node key for a name given, refused, corrected or asked about, or "".
std::string ChooseNameReply(TopicState& topics, std::string_view clause, MatchResult& match,
                            std::string_view ask);
/// Removes every "name" detail of `match`, keeping the others in order.
void DropNameDetails(MatchResult& match);
/// Stores the match's details as "p." facts; true when one contradicts an earlier answer.
bool RecordPersonalDetails(const MatchResult& match, bool nameStageAnswered);
/// Stores a yes/no/unsure answer to `ask` as "p." + ask; true when it contradicts an earlier one.
bool RecordAskAnswer(const MatchResult& match, std::string_view ask);
/// True when the clause mentions the place the player claimed his wife went to.
bool MentionsClaimedPlace(const PaddedInput& padded, std::string_view claim);

// ---- Reply stages of later rule families --------------------------------------------------------

/// The stages that the reply families plug into `ChooseReply`, in the order it calls them. Each
/// returns true when it ran a node (the search then ends) unless it says otherwise. Unset stages
/// never fire, so a clause they would answer falls through to the script's branches.
struct ReplyStages {
  /// Door stage (chain wait, break-in, provocations): before the name stage.
  bool (*door)(TopicState& topics, std::string_view clause, const MatchResult& match,
               bool crisis) = nullptr;
  /// Scene stage by `waitingNode` ("landing.", "offer.", "door.offer").
  bool (*scene)(TopicState& topics, std::string_view clause, const MatchResult& match,
                bool caught) = nullptr;
  /// Topic stage: fills the choice's text and node (the node is run by ChooseReply).
  ReplyChoice (*topic)(TopicState& topics, std::string_view clause, const MatchResult& match,
                       bool caught) = nullptr;
  /// Case stage: a node key for the choice's text, or "".
  std::string (*caseReply)(TopicState& topics, std::string_view text) = nullptr;
};
/// Installs the reply stages (a copy is kept).
void SetReplyStages(const ReplyStages& stages);
/// Installs every reply family the game has through SetReplyStages. The game, talkrun and the
/// typed-line fuzzer call it once after start-up; tests that want the bare dispatcher do not.
void InstallReplyFamilies();
/// The door stage: the chain wait, the talk after a break-in, and provocations at the door.
bool ChooseDoorReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                     bool crisis);
/// The scene stage at the door: the landing, the offer scene and the knock-back question.
bool ChooseSceneReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                      bool caught);
/// The topic stage: the visitor's hand-written answers by topic. Names the node to run, or hands
/// a rewritten question (or the clause unchanged) on to the case stage. `caught` declines at once.
ReplyChoice ChooseTopicReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                             bool caught);
/// The case stage: the evidence of the case, the traces in the flat and the clues, and after he
/// has admitted the police, staying and why. `text` is the clause or the topic stage's question;
/// the node key to run, or "" when it has no answer (and always "" once the story has ended).
std::string ChooseCaseReply(TopicState& topics, std::string_view text);
/// The case stage's one padded form of a text: lower case, letters and digits, single spaces,
/// a space at each end.
std::string CasePaddedText(std::string_view text);
/// "trace." + k for the first found clue whose keyword `padded` mentions and that was not asked
/// about (recording it as asked, a slip; with `noteOnly` nothing new is taken); otherwise
/// "trace.follow." + the first already asked one, or "".
std::string MatchClueKeywords(std::string_view padded, bool noteOnly);
/// A follow-up key "trace.follow." + k once (recording it), "trace.repeat" after; other keys as
/// they are.
std::string ResolveFollowKey(std::string_view key);

// ---- Hooks into other subsystems ------------------------------------------------------------

/// What the story needs of the house world and the screens, installed by the shell at start-up.
/// Unset hooks do nothing (no clue is known, no history page is drawn).
struct StoryHooks {
  /// The clue row 0..6 of a mesh name, −1 for others.
  int32_t (*clueKind)(const char* meshName) = nullptr;
  /// Records clue `row` as found.
  void (*markClueFound)(int32_t row) = nullptr;
  /// Draws one history page of log chunks (each beginning with its tag letter).
  void (*drawConversationHistory)(UiQuadCallback callback, void* user, const char* const* texts,
                                  int32_t count, int32_t page, int32_t pages) = nullptr;
};
/// Installs the hooks (a copy is kept).
void SetStoryHooks(const StoryHooks& hooks);

// ---- Names the code relies on in the talk data --------------------------------------------------

/// What a name of the talk data is. A waiting node is a node whose name the reply rules test while
/// the visitor waits at it, so it must wait (have an input step).
enum class TalkNameKind : uint8_t { Node, WaitingNode, Intent, Conversation };
/// One name the code runs, looks up or acts on.
struct TalkName {
  TalkNameKind kind;
  const char* name;
};
/// Every node key, intent name and conversation name the code names; the shipped talk data must
/// define them all.
std::span<const TalkName> RequiredTalkNames();
