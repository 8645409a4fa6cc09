// A small talk folder written for one test, loaded in place of the shipped data, with the
// conversation reset and the save redirected to a scratch file; plus helpers that drive the
// conversation tick the way the frame director does.
#pragma once

#include "story/story.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace storytest {

/// A lexicon that knows the intents the dispatcher names, and a few more.
inline constexpr const char* cTestLexicon = R"(@yes prio=45
yes | yeah | sure
@no prio=45
no | nope | never
@unsure prio=45
maybe | not sure
@crisis prio=100
kill myself | want to die
@give flip=refuse
take it | here you go
@refuse
i refuse
@sugar
sugar
@greet
hello | hi
@leave
go away | goodbye
@threat prio=70
knife
common i me my you your the a an and to of it is in
)";

/// Scratch folder per test, removed at the end.
class StoryTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("qm_story_") + info->test_suite_name() + "_" + info->name() + "_" +
           std::to_string(getpid()));  // other checkouts may run the same test at the same time
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plat::SetEnv("TALKSAVE", (dir / "save.ini").string().c_str());
    // The one-time load of the shipped data happens first; each test then swaps in its own.
    SetTalkDataFolder(std::string(QM_SOURCE_DIR) + "/assets/talk");
    LoadTalkData();
    StoryHooks none;
    SetStoryHooks(none);
    ReplyStages noStages;
    SetReplyStages(noStages);
    SetStoryRng(cStoryRngStart);
  }

  void TearDown() override { std::filesystem::remove_all(dir); }

  /// Writes `script` as the only script file (with `lexicon`) and loads it; resets the
  /// conversation. Fails the test when the script does not load cleanly.
  void Load(const std::string& script, const std::string& lexicon = cTestLexicon,
            bool clean = true) {
    const std::filesystem::path talk = dir / "talk";
    std::filesystem::create_directories(talk);
    Write(talk / "lexicon.txt", lexicon);
    Write(talk / "index.txt", "s.txt\n");
    Write(talk / "s.txt", script);
    ASSERT_TRUE(LoadTalkScripts(talk.string()));
    if (clean) {
      EXPECT_EQ(GetTalkLoadErrors(), "");
    }
    ResetConversationState();
  }

  static void Write(const std::filesystem::path& path, const std::string& text) {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  static std::string SavePath() { return plat::GetEnv("TALKSAVE"); }

  static ConversationState& State() { return ConversationStateInternal(); }
  /// The names of the running and the waiting node ("" for none).
  static std::string Running() {
    const TalkNode* n = GetConversationState().runningNode;
    return n ? n->name : std::string();
  }
  static std::string Waiting() {
    const TalkNode* n = GetConversationState().waitingNode;
    return n ? n->name : std::string();
  }

  /// The texts of the queued entries, in order ("" for pauses and sounds).
  static std::vector<std::string> QueuedTexts() {
    std::vector<std::string> out;
    for (const auto& e : State().lineQueue) out.push_back(e->text);
    return out;
  }

  /// Ticks at 60 Hz for `seconds` without typing.
  static void Tick(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) UpdateConversation(1.0f / 60.0f, "");
  }

  /// Ticks until the visitor waits for an answer (at most a minute of game time).
  static bool WaitForReply() {
    for (int i = 0; i < 3600; ++i) {
      if (IsAwaitingReply()) return true;
      UpdateConversation(1.0f / 60.0f, "");
    }
    return IsAwaitingReply();
  }

  /// Ticks until the conversation has ended (at most a minute of game time).
  static bool WaitForEnd() {
    for (int i = 0; i < 3600 && IsConversationActive(); ++i) UpdateConversation(1.0f / 60.0f, "");
    return !IsConversationActive();
  }

  /// Waits for the visitor, then types `line` and Enter.
  static void Answer(const std::string& line) {
    ASSERT_TRUE(WaitForReply()) << "the visitor never waited before: " << line;
    UpdateConversation(1.0f / 60.0f, line + "\r");
  }

  /// Everything the log file gained since `mark` (its size when the mark was taken).
  static std::string LogSince(uintmax_t mark) {
    std::string text;
    plat::ReadWholeFile(cLogFileName(), &text);
    return mark < text.size() ? text.substr(mark) : std::string();
  }
  static uintmax_t LogMark() {
    std::string text;
    plat::ReadWholeFile(cLogFileName(), &text);
    return text.size();
  }
  static const char* cLogFileName() { return "quillmere.log"; }
};

}  // namespace storytest
