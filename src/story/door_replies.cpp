// Replies at the front door that come before anything else: the visitor behind the door chain,
// the talk on the night after he came in, and provocations (inviting him in, daring, threatening,
// cruelty about his wife, answering his knock signal) that he asks back about before acting.
#include "story/reply_phrases.h"
#include "story/story.h"
#include "story/story_internal.h"

bool ChooseDoorReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                     bool crisis) {
  (void)topics;
  (void)clause;
  (void)match;
  (void)crisis;
  return false;
}
