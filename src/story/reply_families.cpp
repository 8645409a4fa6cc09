// The reply families of the game, plugged into the dispatcher's stages in one place. Each family
// sets its own stage on its own line, so a new family is one more line here.
#include "story/story.h"

void InstallReplyFamilies() {
  ReplyStages stages;
  // Provocations and the talk behind the chain and after a break-in, before names are heard.
  stages.door = ChooseDoorReply;
  // The landing, the offer scene and the knock-back question, by the node the visitor waits at.
  stages.scene = ChooseSceneReply;
  // The visitor's answers by topic: the slot, the china, the tea, the prints and the rest.
  stages.topic = ChooseTopicReply;
  // The evidence, the traces and the clues, and the truth once he has admitted.
  stages.caseReply = ChooseCaseReply;
  SetReplyStages(stages);
}
