// The shipped talk data: it loads cleanly, defines every name the code relies on, can end a
// visit in every outcome, and plays through talkrun to the first night's end, a refusal and each
// of the four endings, with the save file and the ending markers they leave.
#include "story_fixture.h"

#include "story/reply_phrases.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <sys/wait.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif
#include <map>
#include <set>
#include <sstream>
#include <utility>

using storytest::StoryTest;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string cShippedTalk = std::string(QM_SOURCE_DIR) + "/assets/talk";

bool HasInputStep(const TalkNode& node) {
  for (const TalkStep& s : node.steps) {
    if (s.kind == StepKind::Input) return true;
  }
  return false;
}

class TalkDataTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    ASSERT_TRUE(LoadTalkScripts(cShippedTalk));
  }
};

TEST_F(TalkDataTest, LoadsWithoutMessages) { EXPECT_EQ(GetTalkLoadErrors(), ""); }

TEST_F(TalkDataTest, DefinesEveryNameTheCodeUses) {
  for (const TalkName& n : RequiredTalkNames()) {
    switch (n.kind) {
      case TalkNameKind::Node:
        EXPECT_NE(FindTalkNode(n.name), nullptr) << "node " << n.name;
        break;
      case TalkNameKind::WaitingNode: {
        const TalkNode* node = FindTalkNode(n.name);
        EXPECT_NE(node, nullptr) << "node " << n.name;
        EXPECT_TRUE(node && HasInputStep(*node)) << n.name << " is waited at but never waits";
        break;
      }
      case TalkNameKind::Intent:
        EXPECT_GE(FindIntent(n.name), 0) << "intent " << n.name;
        break;
      case TalkNameKind::Conversation: {
        bool found = false;
        for (const Conversation& c : GetConversations()) found = found || c.name == n.name;
        EXPECT_TRUE(found) << "conversation " << n.name;
        break;
      }
    }
  }
}

TEST_F(TalkDataTest, VisitsCanEndInEveryOutcome) {
  // Every node reachable from a conversation's start or handoff, a name the code runs, or a
  // global branch; then the tags of their end steps.
  std::vector<std::string> todo;
  for (const Conversation& c : GetConversations()) {
    todo.push_back(c.start);
    if (!c.handoff.empty()) todo.push_back(c.handoff);
  }
  for (const TalkName& n : RequiredTalkNames()) {
    if (n.kind == TalkNameKind::Node || n.kind == TalkNameKind::WaitingNode) todo.push_back(n.name);
  }
  for (const TalkBranch& b : GetGlobalBranches()) todo.push_back(b.target);
  std::set<std::string> seen;
  std::set<std::string> tags;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    const TalkNode* node = FindTalkNode(name);
    if (!node || !seen.insert(name).second) continue;
    for (const TalkBranch& b : node->branches) todo.push_back(b.target);
    for (const TalkStep& s : node->steps) {
      if (s.kind == StepKind::End) tags.insert(s.text.empty() ? "done" : s.text);
      if (s.kind == StepKind::Goto) todo.push_back(s.text);
      if (s.kind == StepKind::If) todo.push_back(s.text2);
      if (s.kind == StepKind::Pick || s.kind == StepKind::Call) {
        for (const std::string& a : s.args) todo.push_back(a);
      }
    }
  }
  for (const char* tag : {"done", "refused", "cold", "breach", "rewind", "ending:confession",
                          "ending:coming_in", "ending:gone", "ending:true"}) {
    EXPECT_THAT(tags, Contains(tag));
  }
}

TEST_F(TalkDataTest, TheLexiconUnderstandsADoorstepPlayer) {
  struct Case {
    const char* clause;
    const char* intent;
    const char* notIntent;  // an intent the clause must not also carry, or nullptr
  };
  const Case cases[] = {
      // The intents the code names.
      {"yes", "yes", nullptr},
      {"nope", "no", nullptr},
      {"i don't know", "unsure", nullptr},
      {"I want to die", "crisis", nullptr},
      {"i have a knife", "threat", nullptr},
      {"go away", "leave", nullptr},
      {"here you go, take it", "give", nullptr},
      {"no sugar for you", "sugar", nullptr},
      // Greetings.
      {"hello there", "greet", nullptr},
      {"good morning", "greet", nullptr},
      {"hiya", "greet", nullptr},
      // Refusals.
      {"i won't open the door", "refuse", nullptr},
      {"mind your own business", "refuse", nullptr},
      {"i'm not interested", "refuse", nullptr},
      // Questions about him.
      {"who are you?", "who", nullptr},
      {"where are you from?", "who", nullptr},
      {"how did you find me", "who", nullptr},
      {"what do you want from me", "what_want", nullptr},
      {"are you a ghost?", "question_him", nullptr},
      {"are you okay?", "question_him", nullptr},
      // Insults and sending him off.
      {"shut up you freak", "insult", nullptr},
      {"go to hell", "insult", nullptr},
      {"you're disgusting", "insult", nullptr},
      {"sod off", "leave", nullptr},
      // Saying nothing.
      {"i say nothing", "quiet", nullptr},
      {"i'm not saying anything", "quiet", nullptr},
      {"i ignore him", "quiet", nullptr},
      // Not hearing him is no answer to his question.
      {"say that again", "pardon", nullptr},
      {"i didn't hear you", "pardon", "no"},
      {"i don't understand", "pardon", "no"},
      // The rest of the story's words.
      {"where is your wife?", "ask_wife", nullptr},
      {"you killed her", "accuse", nullptr},
      {"she left you", "truth", nullptr},
  };
  for (const Case& c : cases) {
    const MatchResult m = MatchIntents(c.clause, "");
    EXPECT_TRUE(HasIntent(m, FindIntent(c.intent))) << c.clause << " should be " << c.intent;
    if (c.notIntent) {
      EXPECT_FALSE(HasIntent(m, FindIntent(c.notIntent))) << c.clause << " is not " << c.notIntent;
    }
  }
  EXPECT_TRUE(MatchIntents("", "").silence);
  // The visitor's own name is no lexicon word, so it can still be given as a name.
  const MatchResult named = MatchIntents("my name is Gordon", "");
  ASSERT_EQ(named.details.size(), 1u);
  EXPECT_EQ(named.details[0].value, "Gordon");
}

// The node names each shipped script file defines, in file order, read from the files the
// index lists.
std::vector<std::pair<std::string, std::string>> ShippedNodeDefinitions() {
  std::vector<std::pair<std::string, std::string>> out;
  std::string index;
  EXPECT_TRUE(plat::ReadWholeFile(cShippedTalk + "/index.txt", &index));
  std::istringstream files(index);
  std::string file;
  while (std::getline(files, file)) {
    if (file.empty() || file[0] == '#') continue;
    std::string text;
    EXPECT_TRUE(plat::ReadWholeFile(cShippedTalk + "/" + file, &text)) << file;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("node ", 0) == 0) out.emplace_back(file, line.substr(5));
    }
  }
  return out;
}

TEST_F(TalkDataTest, EveryNodeIsDefinedOnce) {
  // A second definition silently replaces the first, so its lines would never be said.
  std::map<std::string, std::string> where;
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const auto [it, fresh] = where.emplace(name, file);
    EXPECT_TRUE(fresh) << "node " << name << " in " << file << " and " << it->second;
  }
}

TEST_F(TalkDataTest, RepliesNeverWaitOnTheirOwn) {
  // The provocation rules stay closed while the visitor waits at one of his "voice." replies, so
  // a reply that waited there would keep every provocation from being confirmed: replies end,
  // go back to the exchange they answered, or jump on.
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    if (node && name.rfind("voice.", 0) == 0) {
      EXPECT_FALSE(HasInputStep(*node)) << name << " in " << file << " waits for an answer";
    }
  }
}

TEST_F(TalkDataTest, EveryOfferedKindHasItsScene) {
  for (const OfferKindRow& row : cOfferKinds) {
    EXPECT_NE(FindTalkNode("offer." + std::string(row.kind)), nullptr) << row.prefix;
  }
  EXPECT_NE(FindTalkNode("offer.other"), nullptr);
}

TEST_F(TalkDataTest, EveryIntentIsAnswered) {
  // An intent no branch and no rule answers is understood and then ignored.
  std::set<int32_t> answered;
  for (const TalkBranch& b : GetGlobalBranches()) answered.insert(b.intents.begin(), b.intents.end());
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    if (!node) continue;
    for (const TalkBranch& b : node->branches) answered.insert(b.intents.begin(), b.intents.end());
  }
  for (const TalkName& n : RequiredTalkNames()) {
    if (n.kind == TalkNameKind::Intent) answered.insert(FindIntent(n.name));
  }
  for (int32_t i = 0; IntentName(i) != "?"; ++i) {
    EXPECT_TRUE(answered.count(i)) << "intent " << IntentName(i);
  }
}

TEST_F(TalkDataTest, AskingHimToRepeatHearsTheQuestionAgain) {
  ResetConversationState();
  StartNight(1);
  ASSERT_TRUE(WaitForReply());
  ASSERT_EQ(Waiting(), "n1.start");
  Answer("sorry, say that again?");
  const std::vector<std::string> said = QueuedTexts();
  ASSERT_EQ(said.size(), 2u);
  const std::vector<std::string>& again = FindTalkNode("n1.start")->again;
  EXPECT_THAT(again, Contains(said[1]));
  EXPECT_EQ(Waiting(), "n1.start");
}

// The reply keys the topic rules name, from the committed list beside these tests.
std::vector<std::string> TopicReplyKeys() {
  std::string text;
  EXPECT_TRUE(plat::ReadWholeFile(std::string(QM_SOURCE_DIR) + "/tests/story/topic_reply_keys.txt",
                                  &text));
  std::vector<std::string> keys;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != '#') keys.push_back(line);
  }
  return keys;
}

TEST_F(TalkDataTest, TopicRepliesAreKnownSpeakAndReturn) {
  std::set<std::string> table;
  for (const TalkName& n : RequiredTalkNames()) {
    if (n.kind == TalkNameKind::Node) table.insert(n.name);
  }
  const std::vector<std::string> keys = TopicReplyKeys();
  EXPECT_GT(keys.size(), 80u);
  // A reply node that waited would leave the question he was asking unanswered, and with it the
  // provocation rules and the again lines of the node he waits at.
  for (const std::string& name : keys) {
    EXPECT_TRUE(table.count(name)) << name << " is missing from the key table";
    for (const std::string& key : {name, name + "Again"}) {
      const TalkNode* node = FindTalkNode(key);
      if (!node) continue;
      ASSERT_FALSE(node->steps.empty()) << key;
      for (const TalkStep& step : node->steps) {
        EXPECT_NE(step.kind, StepKind::Input) << key << " waits";
      }
      EXPECT_EQ(node->steps.back().kind, StepKind::Back) << key << " must end with back";
    }
  }
}

TEST_F(TalkDataTest, HookedRepliesHaveNoAgainNode) {
  // The "Again" node would be run in their place the second time, without the slot, tap or
  // telephone event, the telephone state or the step back that their exact keys carry.
  for (const char* key : {"voice.breathTest", "voice.bandTest", "voice.sitDown", "voice.dial",
                          "voice.missed", "voice.redial", "voice.pickup", "voice.receiver",
                          "voice.hangup", "voice.numberSource", "voice.alreadyCalling",
                          "voice.closer", "voice.away", "voice.eyes", "voice.blink"}) {
    ASSERT_NE(FindTalkNode(key), nullptr) << key;
    EXPECT_EQ(FindTalkNode(std::string(key) + "Again"), nullptr) << key << "Again";
  }
}

TEST_F(TalkDataTest, HisKnocksAreTheNumberAskedFor) {
  // The bangs of each step of a node, in order.
  auto bangs = [](const char* key) {
    std::vector<int32_t> out;
    const TalkNode* node = FindTalkNode(key);
    EXPECT_NE(node, nullptr) << key;
    if (!node) return out;
    for (const TalkStep& step : node->steps) {
      if (step.kind == StepKind::Bang) out.push_back(step.count);
    }
    return out;
  };
  // N taps, then the one knock from inside that the player must also count.
  EXPECT_THAT(bangs("voice.counter0"), ElementsAreArray({1}));
  EXPECT_THAT(bangs("voice.counter1"), ElementsAreArray({1, 1}));
  EXPECT_THAT(bangs("voice.counter2"), ElementsAreArray({2, 1}));
  EXPECT_THAT(bangs("voice.counter3"), ElementsAreArray({3, 1}));
  EXPECT_THAT(bangs("voice.tap1"), ElementsAreArray({1}));
  EXPECT_THAT(bangs("voice.tap2"), ElementsAreArray({2}));
  EXPECT_THAT(bangs("voice.tap3"), ElementsAreArray({3}));
}

TEST_F(TalkDataTest, TheRadioStoryIsToldAndClosed) {
  // An answer without its night would read as night 0, so tonight's answer would pass for an
  // earlier one; without "told" and "closed" the later rows of his story are never reached.
  std::set<std::string> sets;
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    if (!node) continue;
    bool answer = false, night = false;
    for (const TalkStep& step : node->steps) {
      if (step.kind != StepKind::Set) continue;
      sets.insert(step.text);
      answer = answer || step.text == "radio.answer";
      night = night || (step.text == "radio.night" && step.text2 == "{night}");
    }
    EXPECT_EQ(answer, night) << name << " sets radio.answer and radio.night together";
  }
  EXPECT_TRUE(sets.count("radio.answer"));
  EXPECT_TRUE(sets.count("radio.told"));
  EXPECT_TRUE(sets.count("radio.closed"));
}

TEST_F(TalkDataTest, HisAccountOfWhereSheIs) {
  // The notes card shows his account through a fixed list of places; any other text would show
  // as no account at all. A copy of the other claim fact is the only other value allowed.
  const std::set<std::string> claims = {"sister's", "hospital", "hospital bed", "cousin's",
                                        "friend's in Spain", "mother's old place"};
  std::map<std::string, std::set<std::string>> written;
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    if (!node) continue;
    for (const TalkStep& step : node->steps) {
      if (step.kind != StepKind::Set) continue;
      written[step.text].insert(step.text2);
      if (step.text == "claim.where" || step.text == "claim.old") {
        const bool copied = step.text2 == "{claim.where}" || step.text2 == "{claim.old}";
        EXPECT_TRUE(claims.count(step.text2) || copied) << name << ": " << step.text2;
      }
    }
  }
  // One night gives his account, a later one changes it, with the nights the notes read.
  EXPECT_GE(written["claim.where"].size(), 2u);
  for (const char* fact : {"claim.old", "claim.prev", "claim.told", "claim.oldNight",
                           "claim.unseen", "claim.denied", "pushed"}) {
    if (fact != std::string("pushed")) {
      EXPECT_TRUE(written.count(fact)) << fact;
    }
  }
  // Each question he answers is recorded, so its "Again" row can be reached.
  const std::pair<const char*, const char*> asked[] = {{"trace.departure", "asked.departure"},
                                                       {"trace.keys", "asked.keys"},
                                                       {"trace.coat", "asked.coat"},
                                                       {"truth.rehearse", "rehearsed"}};
  for (const auto& [key, fact] : asked) {
    const TalkNode* node = FindTalkNode(key);
    ASSERT_NE(node, nullptr) << key;
    bool sets = false;
    for (const TalkStep& step : node->steps) {
      sets = sets || (step.kind == StepKind::Set && step.text == fact);
    }
    EXPECT_TRUE(sets) << key << " sets " << fact;
  }
  // "pushed" is added to where the player urges him to call.
  bool pushed = false;
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    for (const TalkStep& step : node ? node->steps : std::vector<TalkStep>{}) {
      pushed = pushed || ((step.kind == StepKind::Add || step.kind == StepKind::Set) &&
                          step.text == "pushed");
    }
  }
  EXPECT_TRUE(pushed);
  // Going to watch the tape ends the visit so it can be rewound.
  const TalkNode* rewind = FindTalkNode("case.rewind");
  ASSERT_NE(rewind, nullptr);
  EXPECT_EQ(rewind->steps.back().kind, StepKind::End);
  EXPECT_EQ(rewind->steps.back().text, "rewind");
}

TEST_F(TalkDataTest, TheFactsTheTopicRulesReadAreWrittenSomewhere) {
  // A fact no node sets would leave its rules unreachable. (The frame director sets the china,
  // keepsake and print facts.)
  std::map<std::string, std::set<std::string>> written;
  for (const auto& [file, name] : ShippedNodeDefinitions()) {
    const TalkNode* node = FindTalkNode(name);
    if (!node) continue;
    for (const TalkStep& step : node->steps) {
      if (step.kind == StepKind::Set) written[step.text].insert(step.text2);
    }
  }
  for (const char* fact : {"case.ring", "door.stone", "tea.told", "tea.count", "photo.pair",
                           "claim.where", "claim.old", "claim.prev", "refused.n1"}) {
    EXPECT_TRUE(written.count(fact)) << fact;
  }
  EXPECT_THAT(written["tea.count"], ::testing::ElementsAre("0", "1", "2", "3"));
}

TEST_F(TalkDataTest, ASugarNightLetsThePlayerTalkBeforeHeAsks) {
  InstallReplyFamilies();
  ResetConversationState();
  StartNight(5);
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(GetFact("tonight"), "sugar");
  EXPECT_EQ(Waiting(), "sugar.doorstep");
  EXPECT_FALSE(HasWant());
  Answer("is that blood on your sleeve?");
  EXPECT_EQ(State().topicState.topic, "stain");
  EXPECT_FALSE(HasWant());
  // Anything he does not answer brings him round to the sugar.
  Answer("blorp snark");
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(Waiting(), "sugar.ask");
  EXPECT_TRUE(HasWant());
}

// ---- Golden playthroughs --------------------------------------------------------------------------

struct Playthrough {
  std::vector<std::string> outcomes;
  std::string output;
  std::string save;
};

#ifdef _WIN32
const std::string cNullDevice = "NUL";
#else
const std::string cNullDevice = "/dev/null";
#endif

class PlaythroughTest : public StoryTest {
 protected:
  Playthrough Play(const std::string& args, const std::string& typed) {
    const std::string input = (dir / "typed.txt").string();
    Write(input, typed);
    const std::string save = (dir / "save.ini").string();
    const std::string cmd = std::string(QM_RUNTIME_DIR) + "/talkrun --talk " + cShippedTalk +
                            " --save " + save + " " + args + " < " + input;
    Playthrough run;
    FILE* p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return run;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) run.output += buf;
    EXPECT_EQ(pclose(p), 0) << run.output;
    size_t pos = 0;
    while ((pos = run.output.find("OUTCOME ", pos)) != std::string::npos) {
      const size_t end = run.output.find('\n', pos);
      run.outcomes.push_back(run.output.substr(pos + 8, end - pos - 8));
      pos = end;
    }
    plat::ReadWholeFile(save, &run.save);
    return run;
  }
  bool Marker(const char* ending) {
    return plat::PathExists((dir / "save.ini").string() + ".ending." + ending);
  }
  static std::string MarkerNight(const std::filesystem::path& dir, const char* ending) {
    std::string text;
    plat::ReadWholeFile((dir / "save.ini").string() + ".ending." + ending, &text);
    return text;
  }
};

// The first three nights as a player who answers plainly: a name, no sugar visit, a promise, a
// look for the ticket and a case return.
constexpr const char* cFirstThreeNights =
    "my name is Sam\n"  // night 1: his name
    "no\n"              //          she did not knock
    "yes\n"             // night 2: she was coming here
    "yes\n"             //          a tin, promised
    "let me look\n"     // night 3: the ticket, then the case return
    "yes\n";

TEST_F(PlaythroughTest, TheFirstNightEndsDone) {
  const Playthrough run = Play("--nights 1", "my name is Sam\nno\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: Sam. Thank you, Sam. I'll remember it.\n"));
  EXPECT_THAT(run.save, HasSubstr("\np.name=Sam\n"));
  EXPECT_THAT(run.save, HasSubstr("\np.seen=no\n"));
  EXPECT_THAT(run.save, HasSubstr("\nout.first=done\n"));
  EXPECT_THAT(run.save, HasSubstr("\nnight=2\n"));
  EXPECT_FALSE(Marker("true") || Marker("gone") || Marker("confession") || Marker("coming_in"));
}

TEST_F(PlaythroughTest, RefusingTheSugarIsARefusal) {
  const Playthrough run = Play("--nights 1 --sugar 1", "my name is Sam\nno\nno\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "refused"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: You tapped back. I heard you through the wall.\n"));
  EXPECT_THAT(run.save, HasSubstr("\nsugar.refused=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nout.sugar=refused\n"));
  EXPECT_THAT(run.save, HasSubstr("\nlast.out=refused\n"));
}

TEST_F(PlaythroughTest, AccusingHimEndsInAConfession) {
  const Playthrough run = Play("", std::string(cFirstThreeNights) + "you killed her\nno\n");
  EXPECT_THAT(run.outcomes,
              ElementsAreArray({"done", "done", "rewind", "done", "ending:confession"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: I followed her to the bus stop."));
  EXPECT_THAT(run.save, HasSubstr("\nending=confession\n"));
  EXPECT_THAT(run.save, HasSubstr("\nendings=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nadmitted=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\ncase.found=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nbroke=1\n")) << "the tin was promised and never given";
  EXPECT_EQ(MarkerNight(dir, "confession"), "4\n");
  EXPECT_FALSE(Marker("true"));
}

TEST_F(PlaythroughTest, TellingTheTruthAndCallingIsTheTrueEnding) {
  const Playthrough run = Play("", std::string(cFirstThreeNights) +
                               "she left you\nno\ni will call the police\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "done", "rewind", "done", "ending:true"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: Tell them I'm on the landing."));
  EXPECT_THAT(run.save, HasSubstr("\nending=true\n"));
  EXPECT_THAT(run.save, HasSubstr("\ntruth.told=1\n"));
  EXPECT_EQ(MarkerNight(dir, "true"), "4\n");
  EXPECT_EQ(QuerySaveStatus() & cSaveCompleteBit, cSaveCompleteBit);
}

TEST_F(PlaythroughTest, SendingHimAwayAfterABreakInEndsGone) {
  const Playthrough run = Play("", "my name is Sam\nno\n"
                           "i have a knife\n"            // night 2: he comes in
                           "why did you come in\n"       // night 3: about last night,
                           "ok\n"                        //          and no more of it
                           "yes\n"
                           "go away\n");                 // night 4
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "breach", "done", "ending:gone"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: About last night.\n"));
  EXPECT_THAT(run.output, HasSubstr("  HE: I wasn't chasing you. I was following."));
  EXPECT_THAT(run.save, HasSubstr("\nsurvived=2\n"));
  EXPECT_THAT(run.save, HasSubstr("\nbreach.remembered=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nending=gone\n"));
  EXPECT_EQ(MarkerNight(dir, "gone"), "4\n");
}

TEST_F(PlaythroughTest, InvitingHimInEndsComingIn) {
  const Playthrough run = Play("", std::string(cFirstThreeNights) + "come in\nyes\n");
  EXPECT_THAT(run.outcomes,
              ElementsAreArray({"done", "done", "rewind", "done", "ending:coming_in"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: You'd let me in?\n"));
  EXPECT_THAT(run.save, HasSubstr("\nending=coming_in\n"));
  EXPECT_THAT(run.save, HasSubstr("\nbreach.kind=1\n"));
  EXPECT_EQ(MarkerNight(dir, "coming_in"), "4\n");
}

// ---- At the door: provocations, the break-in talk, offers and hand-overs ----------------------

TEST_F(PlaythroughTest, AnInvitationConfirmedBringsHimIn) {
  const Playthrough run = Play("--nights 1", "come in\nyes\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"breach"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: You'd let me in?\n  HE: Be sure."));
  EXPECT_THAT(run.output, HasSubstr("  CUE 7\n"));
  EXPECT_THAT(run.output, HasSubstr("BREACH survived\n"));
  EXPECT_THAT(run.save, HasSubstr("\nbreach.kind=1\n"));
}

TEST_F(PlaythroughTest, ADareLetGoKeepsHimBack) {
  const Playthrough run = Play("--nights 1", "come get me\nno\nmy name is Sam\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: Is that what you want? To see me run?\n"));
  EXPECT_THAT(run.output, HasSubstr("  HE: Good. That's good. Let's both forget it.\n"));
  EXPECT_THAT(run.output, HasSubstr("  CUE 5\n"));
  // He goes back to asking the name, and takes it.
  EXPECT_THAT(run.output, HasSubstr("  HE: Sam. Thank you, Sam."));
  EXPECT_THAT(run.save, Not(HasSubstr("breach.kind")));
}

TEST_F(PlaythroughTest, TwoClausesAtTheBreakInTalkAreBothAnswered) {
  const Playthrough run = Play("--nights 3", "my name is Sam\nno\n"
                               "i have a knife\n"  // night 2: he comes in
                               "Why did you chase me? How did you get past the chain?\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "breach"}));
  // The first question, then the last, each answered and each followed by his prompt to go on.
  const size_t first = run.output.find("  HE: I wasn't chasing you. I was following.");
  const size_t last = run.output.find("  HE: The chain was never the problem.");
  ASSERT_NE(first, std::string::npos) << run.output;
  ASSERT_NE(last, std::string::npos) << run.output;
  EXPECT_LT(first, last);
}

// The first two nights with the tin promised; the player is still at the door afterwards.
constexpr const char* cTinPromised = "my name is Sam\nno\nyes\nyes\n";

TEST_F(PlaythroughTest, ASpoonOfferedIsKept) {
  const Playthrough run =
      Play("--nights 2", std::string(cTinPromised) + "!offer spoon_mp_1 Spoon\nkeep it\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "done", "done"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: A spoon. For the sugar? That's thoughtful.\n"));
  EXPECT_THAT(run.output, HasSubstr("  OFFER 3\n"));
  EXPECT_THAT(run.save, HasSubstr("\noffer.kind=spoon\n"));
  EXPECT_THAT(run.save, HasSubstr("\noffer.mesh=spoon_mp_1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nbroke=1\n")) << "a spoon is no tin";
}

TEST_F(PlaythroughTest, APhotographIsTurnedOver) {
  const Playthrough run = Play(
      "--nights 2", std::string(cTinPromised) + "!offer photo_frame_mp_2 Photograph\nturn it\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: Her writing. On your photograph. \"Print 18A.\""));
  EXPECT_THAT(run.output, HasSubstr("  OFFER 4\n"));
  EXPECT_THAT(run.save, HasSubstr("\noffer.print=18A\n"));
}

TEST_F(PlaythroughTest, ASubstituteHandedOverAndTheLandingClosedByNoCall) {
  const Playthrough run = Play(
      "--nights 2", std::string(cTinPromised) + "!give canned_food_mp_3\ndon't call anyone\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "done", "done"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: Tomato. You remembered.\n  HE: I'll sit out here"));
  EXPECT_THAT(run.output, HasSubstr("  HE: Thank you. Then it's only the two of us"));
  EXPECT_THAT(run.save, HasSubstr("\nfulfilled.canned_food_mp_1=2\n"));
  EXPECT_THAT(run.save, HasSubstr("\ngift.mesh=canned_food_mp_3\n"));
  EXPECT_THAT(run.save, HasSubstr("\ngiven=1\n"));
  EXPECT_THAT(run.save, Not(HasSubstr("\nbroke=")));
}

TEST_F(PlaythroughTest, TheSameThingOfferedTwiceIsLookedAtAgain) {
  const Playthrough run = Play("--nights 2", std::string(cTinPromised) +
                               "!offer spoon_mp_1 Spoon\nno, give it back\n"
                               "!offer spoon_mp_1 Spoon\nyes\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: A mistake. Yes."));
  EXPECT_THAT(run.output, HasSubstr("  HE: You showed me that already. Tonight."));
  EXPECT_THAT(run.output, HasSubstr("  OFFER 2\n"));
  EXPECT_THAT(run.save, HasSubstr("\noffer.count=2\n"));
}

TEST_F(PlaythroughTest, TheDoorOpenedOnItsChain) {
  // The player opens the door to the knocking after the first visit; the chain stops it.
  const Playthrough run =
      Play("--nights 1 --sugar 0", "my name is Sam\nno\nis your hand hurt\nok\nno\n");
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done", "refused"}));
  EXPECT_THAT(run.output, HasSubstr("  HE: It's only a scrape. The chain was quicker than I was.\n"));
  EXPECT_THAT(run.output, HasSubstr("  HE: I'll let you close it. Slowly, please. My fingers.\n"
                                    "  HE: I'm making her tea."));
}

TEST_F(PlaythroughTest, DenyingTheKnockBackIsCaught) {
  // Night 1 the player taps back through the wall and gives the sugar; night 2 he asks about it.
  const Playthrough run =
      Play("--nights 2 --sugar 1", "my name is Sam\nno\nyes\ni didn't knock\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: Was that you? Did you knock back?\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: i didn't knock\n  HE: That isn't how it went."));
  // Then the night goes on where it was.
  EXPECT_THAT(run.output, HasSubstr("  HE: Ruth still isn't back."));
}

TEST_F(PlaythroughTest, ContinuingPicksUpTheSavedNight) {
  Play("--nights 1", "my name is Sam\nno\n");
  const Playthrough run = Play("--continue --nights 1", "yes\nno\n");
  EXPECT_THAT(run.output, HasSubstr("NIGHT 2\n"));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"refused"}));
  EXPECT_THAT(run.output, HasSubstr("It's Gordon. From upstairs."));
}

TEST_F(PlaythroughTest, AFaultyTalkFolderIsLoggedAtLoad) {
  const std::filesystem::path talk = dir / "faulty";
  std::filesystem::create_directories(talk);
  Write(talk / "lexicon.txt", "@yes\nyes\n");
  Write(talk / "index.txt", "s.txt\ngone.txt\n");
  Write(talk / "s.txt", "conv c\nstart n\nnode n\nsay Hello.\ngoto nowhere\n");
  const std::string cmd = std::string(QM_RUNTIME_DIR) + "/talkrun --nights 1 --talk faulty < " +
                          cNullDevice + " > " + cNullDevice;
  // The log is written in the current folder: run the tool from the test's own.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::filesystem::current_path(here);
  std::string log;
  plat::ReadWholeFile((dir / "quillmere.log").string(), &log);
  EXPECT_THAT(log, HasSubstr("talk data: missing faulty/gone.txt\n"));
  EXPECT_THAT(log, HasSubstr("talk data: faulty/s.txt:5 missing node\n"));
  EXPECT_THAT(log, HasSubstr("talk: missing node \"nowhere\"; the visit ends\n"));
}

// ---- Topic replies on the shipped data ----------------------------------------------------------

TEST_F(PlaythroughTest, HidingBelowTheSlotAndTheBreathTest) {
  const Playthrough run = Play("--nights 1", "hide your face\nare you still there?\nyes\nwhat\n"
                                             "come back up\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: hide your face\n  HE: [He folds himself down."));
  EXPECT_THAT(run.output, HasSubstr("There. You can't see my face. I can still hear you.\n"
                                    "  SLOT 1\n"));
  EXPECT_THAT(run.output, HasSubstr("  HE: Still here. On the mat. Can you hear me breathing?\n"));
  EXPECT_THAT(run.output, HasSubstr("listen for whoever is still breathing.\n  SLOT 2\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: what\n  HE: You spoke. I asked you to be quiet"));
  EXPECT_THAT(run.output, HasSubstr("  HE: Here I am.\n  CUE 6\n"));
}

TEST_F(PlaythroughTest, TheChinaTalksOnceItHasAnswered) {
  const Playthrough run = Play("--nights 1", "who tapped the cup?\n"
                                             "!fact tea.reply 1\nwho tapped the cup?\nno\n"
                                             "!fact tea.inspected 1\nthe blue mug\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: Did you tap it first?\n  CUE 4\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: no\n  HE: Not you. No. I didn't think it was.\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: the blue mug\n  HE: That mug is hers."));
  // Before the china has answered, the same question is no china talk.
  EXPECT_THAT(run.output, HasSubstr("  YOU: who tapped the cup?\n  HE: Well. Neighbour, then.\n"));
}

TEST_F(PlaythroughTest, TheBillFoldsAndARetraction) {
  const Playthrough run = Play("--nights 1", "where is your wife?\nyou are lying\nshow me\n"
                                             "why lie?\nwhen?\nI take it back\n");
  EXPECT_THAT(run.output, HasSubstr("  HE: Lying? I have the bill."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: show me\n  HE: [Paper rustles at the slot"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: why lie?\n  HE: Because you'd have asked"));
  // The fold's "when?" is his question for the case stage: when she left.
  EXPECT_THAT(run.output, HasSubstr("  YOU: when?\n  HE: She left at twenty to six."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: I take it back\n  HE: Taken back."));
}

TEST_F(PlaythroughTest, HisChangedStoryAndThePrints) {
  const Playthrough run =
      Play("--nights 2", "my name is Sam\nwhere is your wife?\n"                // night 1
                         "where is ruth?\nwhich story is true\n"                 // night 2
                         "!fact found.print17 2\nshe walked there\nyes\nno\n");
  EXPECT_THAT(run.output, HasSubstr("She said she was going to her sister's."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: where is ruth?\n  HE: Ruth? She's in the hospital."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: which story is true\n  HE: [The breathing stops."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: she walked there\n  HE: \"Tell him I walked.\""));
  EXPECT_THAT(run.save, HasSubstr("\nclaim.old=sister's\n"));
  EXPECT_THAT(run.save, HasSubstr("\nclaim.where=hospital\n"));
  EXPECT_THAT(run.save, HasSubstr("\nclaim.prev=2\n"));
}

TEST_F(PlaythroughTest, APhoneCallIntoTheCountingGame) {
  const Playthrough run = Play("--nights 1", "ring my phone\npick up\nhello?\n"
                                             "knock three times\nfour\nno\nno\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: ring my phone\n  HE: [In the hall, the telephone"));
  EXPECT_THAT(run.output, HasSubstr("  PHONE 3\n  YOU: pick up\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: hello?\n  HE: Can you hear me better now?"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: knock three times\n  HE: Three times. Count what you "
                                    "hear.\n  CUE -1\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: four\n  HE: [A long quiet on the landing.]\n"
                                    "  HE: That last one wasn't me. It came from your bedroom.\n"
                                    "  CUE 5\n"));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"done"}));
  EXPECT_THAT(run.save, HasSubstr("\ndoor.echo=4\n"));
}

TEST_F(PlaythroughTest, HisCompanyStoryOverTwoNights) {
  const Playthrough run = Play("--nights 2", "are you lonely?\nyes\nsay it\nno\nno\n"  // night 1
                                             "did you hear it again?\nwhat did it say?\n"
                                             "are you lonely?\n");                      // night 2
  EXPECT_THAT(run.output, HasSubstr("  YOU: are you lonely?\n  HE: Lonely? I have the radio."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: yes\n  HE: Then you'll have heard it between"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: say it\n  HE: [He whispers through the slot"));
  // The next night the radio is an earlier answer, and he comes back to it.
  EXPECT_THAT(run.output, HasSubstr("  YOU: did you hear it again?\n  HE: The radio again last "
                                    "night."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: what did it say?\n  HE: It said my name."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: are you lonely?\n  HE: The wall's been quiet since"));
  EXPECT_THAT(run.save, HasSubstr("\nradio.answer=yes\n"));
  EXPECT_THAT(run.save, HasSubstr("\nradio.night=1\n"));
}

// Lines that speak of going without asking him to go reach the rules that answer them; the
// visit goes on.
TEST_F(PlaythroughTest, BackingOffAndBackToThatAreNoGoodbye) {
  const Playthrough run = Play("--nights 1", "my name is Sam\ndo you miss her\n"
                                             "get away from the door\ncome closer\n"
                                             "go back to that\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: get away from the door\n  HE: I'll keep my distance."
                                    " I know how I look.\n  CUE 5\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: come closer\n  HE: [His steps come back across the "
                                    "landing, right up to the door.] Here. Is that better?\n"
                                    "  CUE 6\n"));
  // Back to what they spoke of before the distance: her in the kitchen.
  EXPECT_THAT(run.output, HasSubstr("  YOU: go back to that\n  HE: She sang in the kitchen."));
  EXPECT_THAT(run.output, Not(HasSubstr("I'm keeping you.")));
}

TEST_F(PlaythroughTest, HowSheGotAwayIsHisAmbulance) {
  const Playthrough run = Play("--nights 2", "my name is Sam\nwhere is your wife?\n"  // night 1
                                             "where is ruth?\nhow did she get away\n");  // night 2
  EXPECT_THAT(run.output, HasSubstr("  YOU: how did she get away\n  HE: An ambulance. I rang for "
                                    "it myself."));
  EXPECT_THAT(run.output, Not(HasSubstr("I'm keeping you.")));
}

TEST_F(PlaythroughTest, KnocksAskedForAndTheHouseUnderTheDirectorsValues) {
  const Playthrough run =
      Play("--nights 1", "!director 2 1 1\nknock twice\ndo it again\n"
                         "who rattled the bedroom door?\ndid the lights go out?\n"
                         "why were you knocking?\nblink twice if you understand\n"
                         "do you miss her?\nevery day\nhow did you meet?\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: knock twice\n  HE: Twice.\n  YOU: do it again\n"
                                    "  HE: Twice.\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: who rattled the bedroom door?\n  HE: Your bedroom "
                                    "door? That wasn't me."));
  EXPECT_THAT(run.output, HasSubstr("It does that when I stand still too long.\n  CUE 3\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: why were you knocking?\n  HE: Twice. The second one"));
  EXPECT_THAT(run.output, HasSubstr("  CUE 2\n  YOU: do you miss her?\n  HE: I miss her."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: every day\n  HE: You too? She did that."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: how did you meet?\n  HE: At the bus stop."));
}

TEST_F(PlaythroughTest, TheCaseChainToTheTape) {
  const Playthrough run =
      Play("--nights 1", "my name is Sam\n!fact found.ledger 1\n!fact found.tape 1\n"
                         "!fact found.dinner 1\nthe ticket says moth 314\n"
                         "who collected the luggage?\nplatform zero\nI will watch the tape\n"
                         "there were two of them on the tape\nno\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: the ticket says moth 314\n  HE: [The breathing behind"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: who collected the luggage?\n  HE: The twenty-second."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: platform zero\n  HE: Platform zero."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: I will watch the tape\n  HE: Go on, then. Watch it."));
  EXPECT_THAT(run.output, HasSubstr("OUTCOME rewind\nTAPE watched\n  HE: You came back to the door."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: there were two of them on the tape\n  HE: Two coats."));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"rewind", "done"}));
  for (const char* fact : {"case.claim", "case.counter", "case.platform", "case.watched"}) {
    EXPECT_THAT(run.save, HasSubstr("\n" + std::string(fact) + "=1\n"));
  }
}

TEST_F(PlaythroughTest, TheQuestionsThatLeadToTheBackBedroom) {
  const Playthrough run =
      Play("--nights 1", "when did ruth leave?\nher keys?\nwhat about her coat?\n"
                         "why is the keyhole covered?\nno\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: when did ruth leave?\n  HE: She left at twenty to six."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: her keys?\n  HE: Her keys are still in our lock."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: what about her coat?\n  HE: Her coat's still on its hook"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: why is the keyhole covered?\n  HE: [The light on the landing"));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"ending:confession"}));
  EXPECT_THAT(run.save, HasSubstr("\nasked.coat=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nadmitted=1\n"));
}

TEST_F(PlaythroughTest, ProbingHisAccountThenTheTruth) {
  const Playthrough run =
      Play("--nights 1", "where is your wife?\nhow did she get there?\nwho saw her leave?\n"
                         "how do you know she got on the bus?\nyou never actually saw her\n"
                         "!fact asked.coat 1\nwhat are you hiding?\n"
                         "what will you tell the police?\nyou should confess\nno\nno\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: how did she get there?\n  HE: The bus. The number nine."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: who saw her leave?\n  HE: The driver saw her."));
  EXPECT_THAT(run.output, HasSubstr("  HE: I didn't see her get on. I saw tail lights."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: you never actually saw her\n  HE: No. You're right."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: what will you tell the police?\n  HE: I'll tell them"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: what are you hiding?\n  HE: [The light on the landing"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: you should confess\n  HE: You want me to go to them."));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"ending:gone"}));
  EXPECT_THAT(run.save, HasSubstr("\nclaim.unseen=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\nclaim.denied=1\n"));
}

class SugarNightTest : public PlaythroughTest {
 protected:
  // A save of the fifth night, the one the sugar conversation comes on.
  void SetUp() override {
    PlaythroughTest::SetUp();
    Write(dir / "save.ini", "night=5\nmask=100\n");
  }
};

TEST_F(SugarNightTest, TheStainThePursuitAndTheTea) {
  const Playthrough run = Play("--continue --nights 1",
                               "is that blood on your sleeve?\nwhose is it?\nshow me your hand\n"
                               "who is following you?\nwho was it?\n"
                               "how many sugars do you take?\ntwo please\n"
                               "are you alone out there?\nno one there\nblorp\nno\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: is that blood on your sleeve?\n  HE: The sleeve?"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: whose is it?\n  HE: It's mine."));
  EXPECT_THAT(run.output, HasSubstr("Nothing in it.\n  CUE 4\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: who was it?\n  HE: I heard them on the stairs"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: two please\n  HE: Two. The same as Ruth. Two spoons.\n"
                                    "  CLINKS 2\n"));
  EXPECT_THAT(run.output, HasSubstr("Through the peephole?\n  CUE 3\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: no one there\n  HE: Nobody. Just me."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: blorp\n  HE: I'm making her tea."));
  EXPECT_THAT(run.outcomes, ElementsAreArray({"refused"}));
  EXPECT_THAT(run.save, HasSubstr("\ntea.count=2\n"));
  EXPECT_THAT(run.save, HasSubstr("\ntea.told=1\n"));
  EXPECT_THAT(run.save, HasSubstr("\ntonight=sugar\n"));
}

TEST_F(SugarNightTest, TheGreetingAndTheCallBack) {
  const Playthrough run =
      Play("--continue --nights 1", "hi\nhow are you?\nwho called?\nyes\n");
  EXPECT_THAT(run.output, HasSubstr("  YOU: hi\n  HE: Hello. Hello, door."));
  EXPECT_THAT(run.output, HasSubstr("Should I ring it back?\n  PHONE 1\n"));
  EXPECT_THAT(run.output, HasSubstr("  YOU: who called?\n  HE: I don't know who."));
  EXPECT_THAT(run.output, HasSubstr("  YOU: yes\n  HE: [In the hall, the telephone starts to ring.]"));
  EXPECT_THAT(run.output, HasSubstr("It's easier than the door.\n  PHONE 3\n"));
}

// The flat's only sugar jar goes through the slot on the first night; four nights later, at the
// fifth night's sugar visit, he must not ask for it again, or a "yes" would count a promise
// broken over a jar the house no longer holds.
TEST_F(PlaythroughTest, TheJarGivenOnTheFirstNightIsNotAskedForOnTheFifth) {
  const Playthrough first = Play("--sugar 1",
                                 "my name is Sam\nno\n"    // night 1
                                 "yes\n!give\n"            //          the sugar visit: the jar
                                 "yes\nyes\n"              // night 2
                                 "let me look\nyes\n"      // night 3
                                 "you killed her\nno\n");  // night 4: an ending
  EXPECT_THAT(first.outcomes, ElementsAreArray({"done", "done", "done", "done", "done", "ending:confession"}));
  EXPECT_THAT(first.output, HasSubstr("  !give\n  HE: [A hand, very long, takes it through the slot.]\n"));
  EXPECT_THAT(first.save, HasSubstr("\ngave.sugar_jar_full=1\n"));
  // talkrun stops at an ending; the game goes on to the fifth night after its card.
  std::string save = first.save;
  const size_t at = save.find("\nnight=4\n");
  ASSERT_NE(at, std::string::npos) << save;
  save.replace(at, 9, "\nnight=5\n");
  Write(dir / "save.ini", save);

  const Playthrough fifth = Play("--continue --nights 1", "hello\nyes\nyes\n");
  EXPECT_THAT(fifth.output, HasSubstr("NIGHT 5\n"));
  EXPECT_THAT(fifth.output, HasSubstr("  HE: I'm making her tea. For when she comes back.\n"
                                      "  HE: I don't need anything tonight. You gave me the sugar"));
  EXPECT_THAT(fifth.output, Not(HasSubstr("Could I borrow a little sugar?")));
  EXPECT_THAT(fifth.outcomes, ElementsAreArray({"done"}));
  EXPECT_THAT(fifth.save, HasSubstr("\nout.sugar=done\n"));
  EXPECT_THAT(fifth.save, HasSubstr("\nbroke=1\n")) << "only the tin of the second night";
  EXPECT_THAT(fifth.save, HasSubstr("\nbroke.last=canned_food_mp_1\n"));
  EXPECT_THAT(fifth.save, HasSubstr("\nnight=6\n"));
}

}  // namespace

namespace {

struct ToolRun {
  int code = -1;
  std::string output;  // standard output and error together
};

ToolRun RunTool(const std::string& cmd) {
  ToolRun run;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return run;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) run.output += buf;
  const int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// talkrun refuses options it cannot honour with a usage line, finds its talk data beside itself,
// and never ends well when the nights it played were not saved.
TEST_F(PlaythroughTest, TalkrunOptionsAndSaveFailures) {
  const std::string tool = std::string(QM_RUNTIME_DIR) + "/talkrun";
  const std::string good = "--save " + (dir / "save.ini").string();
  struct Case {
    const char* name;
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"step far too fine (would run for hours)", good + " --dt 1e-30", 64, "--dt \"1e-30\" is not a number from"},
      {"step far too coarse (a false stuck visit)", good + " --dt 1000", 64, "--dt \"1000\" is not a number from"},
      {"step with a tail", good + " --dt 0.01junk", 64, "--dt \"0.01junk\" is not a number from"},
      {"step not a number", good + " --dt nan", 64, "usage: talkrun"},
      {"no nights", good + " --nights 0", 64, "usage: talkrun"},
      {"nights not a number", good + " --nights two", 64, "usage: talkrun"},
      {"sugar out of range", good + " --sugar 3", 64, "usage: talkrun"},
      {"default talk folder is beside the program", good + " --nights 1", 0, "NIGHT 1\n"},
      {"save folder missing", "--save " + (dir / "gone/save.ini").string() + " --nights 1", 3,
       "talkrun: the progress was not saved: "},
#ifndef _WIN32
      // A save path that names a device is refused, not replaced by a file (made below).
      {"save path is a device", "--save " + (dir / "nul").string() + " --nights 1", 3,
       "a character device, not a regular file"},
#endif
  };
#ifndef _WIN32
  // The null device's numbers; making a device needs root, without which the row cannot be set up.
  const bool haveDevice = ::mknod((dir / "nul").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
#endif
  const std::string typed = (dir / "typed.txt").string();
  Write(typed, "my name is Sam\nno\n");  // the first night's visit to its end, and its save
  for (const Case& c : cases) {
#ifndef _WIN32
    if (!haveDevice && c.args.find("/nul ") != std::string::npos) continue;
#endif
    // From another folder, so the default talk folder cannot be found through the current one.
    const ToolRun run = RunTool("cd / && " + tool + " " + c.args + " < " + typed);
    EXPECT_EQ(run.code, c.code) << c.name << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.says)) << c.name;
  }
#ifndef _WIN32
  if (haveDevice) {
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "nul").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
    for (const char* beside : {".tmp", ".bak", ".damaged"})
      EXPECT_FALSE(std::filesystem::exists((dir / "nul").string() + beside)) << beside;
  }
#endif
}

}  // namespace
