// Every name of the talk data that the code runs, looks up, waits at or acts on. The talk data
// must define each of them; a test checks the shipped data against this table, so a node the code
// needs can never go missing from the scripts unnoticed. Later reply rules add their names here.
#include "story/story.h"

namespace {

using K = TalkNameKind;

constexpr TalkName cTalkNames[] = {
    // Intents the reply dispatch and the reply rules test by name.
    {K::Intent, "yes"}, {K::Intent, "no"}, {K::Intent, "unsure"}, {K::Intent, "crisis"},
    {K::Intent, "threat"}, {K::Intent, "leave"}, {K::Intent, "give"}, {K::Intent, "sugar"},

    // Conversations looked up by name.
    {K::Conversation, "sugar"},

    // Run by the dispatcher, the visits and the silence cues.
    {K::Node, "crisis"}, {K::Node, "wrap"}, {K::Node, "case.return"},
    {K::Node, "sugar.answered"}, {K::Node, "sugar.waited"}, {K::Node, "sugar.cold"},
    {K::Node, "chain.return"}, {K::Node, "breach.remember"}, {K::Node, "door.remember"},
    {K::Node, "voice.keptQuiet"}, {K::Node, "voice.breathTest"}, {K::Node, "open.greet"},

    // Waiting nodes whose names change how a line is answered.
    {K::Node, "chain.wait"}, {K::Node, "breach.wait"}, {K::Node, "sugar.ask"},
    {K::Node, "sugar.ask2"}, {K::Node, "truth.wait"}, {K::Node, "door.offer"},

    // The name stage.
    {K::Node, "voice.noCall"}, {K::Node, "voice.later"}, {K::Node, "voice.wifeName"},
    {K::Node, "voice.notThat"}, {K::Node, "voice.noName"}, {K::Node, "voice.heardName"},
    {K::Node, "voice.recallName"}, {K::Node, "voice.withheld"}, {K::Node, "voice.unknownName"},
    {K::Node, "voice.intro"}, {K::Node, "voice.sameName"}, {K::Node, "voice.correctName"},

    // The misunderstanding repair, every key it can form.
    {K::Node, "voice.repair.clarify"}, {K::Node, "voice.repair.clarifyAgain"},
    {K::Node, "voice.repair.lock"}, {K::Node, "voice.repair.lockAgain"},
    {K::Node, "voice.repair.hole"}, {K::Node, "voice.repair.holeAgain"},
    {K::Node, "voice.repair.spare"}, {K::Node, "voice.repair.spareAgain"},
    {K::Node, "voice.repair.where"}, {K::Node, "voice.repair.whereAgain"},
    {K::Node, "voice.repair.memory"}, {K::Node, "voice.repair.memoryAgain"},
    {K::Node, "voice.repair.stay"}, {K::Node, "voice.repair.stayAgain"},
    {K::Node, "voice.repair.call"}, {K::Node, "voice.repair.callAgain"},

    // Nodes whose entry raises an event or changes the visitor's posture.
    {K::Node, "pn.accept"}, {K::Node, "voice.dial"}, {K::Node, "voice.redial"},
    {K::Node, "voice.missed"}, {K::Node, "voice.sitDown"}, {K::Node, "voice.pickup"},
    {K::Node, "voice.hangup"}, {K::Node, "voice.receiver"}, {K::Node, "voice.numberSource"},
    {K::Node, "voice.alreadyCalling"}, {K::Node, "gift.more"},
    {K::Node, "landing.spare"}, {K::Node, "door.repeat"}, {K::Node, "voice.underSlot"},
    {K::Node, "voice.underSlotAgain"}, {K::Node, "voice.closer"}, {K::Node, "voice.away"},
    {K::Node, "voice.eyes"}, {K::Node, "voice.distance"}, {K::Node, "voice.distanceAgain"},
    {K::Node, "voice.blink"}, {K::Node, "offer.black"}, {K::Node, "offer.reflection"},
    {K::Node, "offer.pocket"}, {K::Node, "offer.reverse"}, {K::Node, "offer.matches"},
    {K::Node, "voice.bandAnswer"}, {K::Node, "voice.bandTest"}, {K::Node, "voice.counter0"},

    // Nodes whose entry sets the topic.
    {K::Node, "sugar.scare"}, {K::Node, "sugar.open"}, {K::Node, "g.wife"},
    {K::Node, "trace.calendar"}, {K::Node, "trace.departure"}, {K::Node, "trace.timeAgain"},
    {K::Node, "trace.keys"}, {K::Node, "trace.keysAgain"}, {K::Node, "trace.coat"},
    {K::Node, "trace.coatAgain"}, {K::Node, "truth.admit"}, {K::Node, "truth.again"},
    {K::Node, "truth.bank"}, {K::Node, "truth.urge"}, {K::Node, "truth.urge2"},
    {K::Node, "truth.offer"}, {K::Node, "trace.dinner"}, {K::Node, "trace.ledger"},
    {K::Node, "trace.tape"}, {K::Node, "trace.message"}, {K::Node, "trace.envelope"},
    {K::Node, "trace.knock"}, {K::Node, "trace.inside"}, {K::Node, "truth.go"},
};

}  // namespace

std::span<const TalkName> RequiredTalkNames() { return cTalkNames; }
