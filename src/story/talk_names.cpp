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
    {K::WaitingNode, "chain.wait"}, {K::WaitingNode, "breach.wait"}, {K::WaitingNode, "sugar.ask"},
    {K::WaitingNode, "sugar.ask2"}, {K::WaitingNode, "truth.wait"}, {K::WaitingNode, "door.offer"},
    {K::WaitingNode, "offer.action"}, {K::WaitingNode, "offer.again"},

    // The name stage.
    {K::Node, "voice.noCall"}, {K::Node, "voice.later"}, {K::Node, "voice.wifeName"},
    {K::Node, "voice.notThat"}, {K::Node, "voice.noName"}, {K::Node, "voice.heardName"},
    {K::Node, "voice.recallName"}, {K::Node, "voice.withheld"}, {K::Node, "voice.unknownName"},
    {K::Node, "voice.intro"}, {K::Node, "voice.sameName"}, {K::Node, "voice.correctName"},

    // The door: the chain, the night after he came in, and provocations.
    {K::Node, "chain.name"}, {K::Node, "voice.chainHand"}, {K::Node, "breach.leave"},
    {K::Node, "breach.known"}, {K::Node, "breach.admitted"}, {K::Node, "breach.report"},
    {K::Node, "breach.tenant"}, {K::Node, "breach.ruth"}, {K::Node, "breach.sorry"},
    {K::Node, "breach.chain"}, {K::Node, "breach.search"}, {K::Node, "breach.safe"},
    {K::Node, "breach.body"}, {K::Node, "breach.attack"}, {K::Node, "breach.fault"},
    {K::Node, "voice.deserved"}, {K::Node, "voice.deservedAgain"},
    {K::Node, "voice.deservedTruth"}, {K::Node, "voice.tapMirror"}, {K::Node, "voice.tapSignal"},
    {K::Node, "voice.tapEntry"}, {K::Node, "voice.signalStop"}, {K::Node, "voice.signalExplain"},
    {K::Node, "voice.signalMeaning"}, {K::Node, "voice.threshold"},
    {K::Node, "voice.threatQuestion"}, {K::Node, "voice.boundary"}, {K::Node, "voice.rage"},
    {K::Node, "voice.dare"}, {K::Node, "voice.entry"}, {K::Node, "voice.spared"},
    {K::Node, "voice.lastChance"}, {K::Node, "voice.returnWarning"}, {K::Node, "voice.cruel"},
    {K::Node, "voice.bait"}, {K::Node, "voice.invite"},

    // Scenes at the door: the knock-back question, the landing and the offer scene.
    {K::Node, "door.deny"}, {K::Node, "door.confirm"}, {K::Node, "door.decline"},
    {K::Node, "door.explain"}, {K::Node, "landing.account"}, {K::Node, "close.night"},
    {K::Node, "offer.empty"}, {K::Node, "offer.jar"}, {K::Node, "offer.mug"},
    {K::Node, "offer.blue"}, {K::Node, "offer.phone"}, {K::Node, "offer.photo"},
    {K::Node, "offer.key"}, {K::Node, "offer.pills"}, {K::Node, "offer.tape"},
    {K::Node, "offer.spoon"}, {K::Node, "offer.fork"}, {K::Node, "offer.plate"},
    {K::Node, "offer.book"}, {K::Node, "offer.tin"}, {K::Node, "offer.bottle"},
    {K::Node, "offer.clock"}, {K::Node, "offer.pillow"}, {K::Node, "offer.remote"},
    {K::Node, "offer.bandage"}, {K::Node, "offer.lighter"}, {K::Node, "offer.fire"},
    {K::Node, "offer.smoke"}, {K::Node, "offer.other"}, {K::Node, "offer.blueAgain"},
    {K::Node, "offer.mistake"},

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

    // ---- Topic replies, by family ----
    // Follow-up answers.
    {K::Node, "voice.tapExplain"}, {K::Node, "voice.countSteps"}, {K::Node, "voice.lookReason"},
    {K::Node, "voice.tapDenied"}, {K::Node, "voice.tapClaim"}, {K::Node, "voice.stepsMoving"},
    {K::Node, "voice.stepsStill"}, {K::Node, "voice.emptyLanding"}, {K::Node, "voice.seeRuth"},
    {K::Node, "voice.seeShape"}, {K::Node, "voice.lookRefused"}, {K::Node, "voice.lookNow"},
    // Retractions, the bill and the fold.
    {K::Node, "voice.retract"}, {K::Node, "voice.unsay"}, {K::Node, "voice.billDrop"},
    {K::Node, "voice.alibi"}, {K::Node, "voice.billFold"}, {K::Node, "voice.billWhy"},
    // Below the slot and the breath.
    {K::Node, "voice.underSlot"}, {K::Node, "voice.noBreath"}, {K::Node, "voice.resurface"},
    {K::Node, "voice.breathTest"}, {K::Node, "voice.brokeQuiet"}, {K::Node, "voice.underAnswer"},
    {K::Node, "voice.breathReply"}, {K::Node, "voice.floorGap"},
    // The china taps and the ring test.
    {K::Node, "voice.chinaAfter"}, {K::Node, "voice.chinaWalk"}, {K::Node, "voice.chinaReply"},
    {K::Node, "voice.bandQuiet"}, {K::Node, "voice.bandTest"},
    // The sugar night's stain, calm and pursuit.
    {K::Node, "voice.whoseStain"}, {K::Node, "voice.fist"}, {K::Node, "voice.pocketRing"},
    {K::Node, "voice.glassLie"}, {K::Node, "voice.glassStory"}, {K::Node, "voice.redSleeve"},
    {K::Node, "voice.soreHand"}, {K::Node, "voice.steady"}, {K::Node, "voice.eyesHere"},
    {K::Node, "voice.landingSleep"}, {K::Node, "voice.landingSafety"}, {K::Node, "voice.tail"},
    {K::Node, "voice.tailTurn"}, {K::Node, "voice.pulseReason"}, {K::Node, "voice.pulse"},
    // The mug, the cups, the landing, his day and the seat.
    {K::Node, "voice.china"}, {K::Node, "voice.rememberCup"}, {K::Node, "voice.tooSweet"},
    {K::Node, "voice.plainCup"}, {K::Node, "voice.oneCup"}, {K::Node, "voice.twoCup"},
    {K::Node, "voice.threeCup"}, {K::Node, "voice.whichCup"}, {K::Node, "voice.kitchenCup"},
    {K::Node, "voice.otherCup"}, {K::Node, "voice.howSweet"}, {K::Node, "voice.making"},
    {K::Node, "voice.landingCheck"}, {K::Node, "voice.landingAnswer"}, {K::Node, "voice.errand"},
    {K::Node, "voice.errandWhy"}, {K::Node, "voice.stayMinute"}, {K::Node, "voice.standUp"},
    {K::Node, "voice.sitDown"}, {K::Node, "voice.seatStory"},
    // What he kept.
    {K::Node, "voice.keptSpoon"}, {K::Node, "voice.keptMatches"}, {K::Node, "voice.keptRemote"},
    // The stone, the prints, the cross-check and the sugar-night greeting.
    {K::Node, "voice.opal"}, {K::Node, "voice.printFind"}, {K::Node, "voice.printClosed"},
    {K::Node, "voice.printWithdraw"}, {K::Node, "voice.printPair"}, {K::Node, "voice.printWalk"},
    {K::Node, "voice.printStop"}, {K::Node, "voice.crosscheck"}, {K::Node, "voice.helloDoor"},
    {K::Node, "voice.missed"}, {K::Node, "voice.missedWhy"}, {K::Node, "voice.putAway"},
    {K::Node, "voice.dial"}, {K::Node, "voice.rest"},
    // The telephone and the counted knocks.
    {K::Node, "voice.hangup"}, {K::Node, "voice.receiver"}, {K::Node, "voice.pickup"},
    {K::Node, "voice.numberSource"}, {K::Node, "voice.alreadyCalling"}, {K::Node, "voice.redial"},
    {K::Node, "voice.dial"}, {K::Node, "voice.keepStill"}, {K::Node, "voice.enough"},
    {K::Node, "voice.counter0"}, {K::Node, "voice.counter1"}, {K::Node, "voice.counter2"},
    {K::Node, "voice.counter3"}, {K::Node, "voice.smallCount"}, {K::Node, "voice.bedroomReply"},
    {K::Node, "voice.onlyDoor"}, {K::Node, "voice.wrongCount"}, {K::Node, "voice.countAgain"},
    {K::Node, "voice.challenge"}, {K::Node, "voice.hallWitness"}, {K::Node, "voice.copycat"},
    // Asking for Ruth, the police and his company.
    {K::Node, "voice.deadLine"}, {K::Node, "voice.ward"}, {K::Node, "voice.number"},
    {K::Node, "voice.quietHands"}, {K::Node, "voice.stairs"}, {K::Node, "voice.closer"},
    {K::Node, "voice.change"}, {K::Node, "voice.distance"}, {K::Node, "voice.otherVoice"},
    {K::Node, "voice.wallQuiet"}, {K::Node, "voice.signal"}, {K::Node, "voice.broadcast"},
    {K::Node, "voice.answerBack"}, {K::Node, "voice.stairsNo"}, {K::Node, "voice.stairsYes"},
    {K::Node, "voice.radioWhy"}, {K::Node, "voice.radioNo"}, {K::Node, "voice.radioUnsure"},
    {K::Node, "voice.radioYes"}, {K::Node, "voice.whisper"}, {K::Node, "voice.lonely"},
    {K::Node, "voice.company"}, {K::Node, "voice.sit"},
    // Knocks asked for, the noises of the flat and his eyes.
    {K::Node, "voice.tapTest"}, {K::Node, "voice.tapLimit"}, {K::Node, "voice.tap1"},
    {K::Node, "voice.tap2"}, {K::Node, "voice.tap3"}, {K::Node, "voice.latch"},
    {K::Node, "voice.notInside"}, {K::Node, "voice.hallDark"}, {K::Node, "voice.hallSteady"},
    {K::Node, "voice.early"}, {K::Node, "voice.one"}, {K::Node, "voice.two"},
    {K::Node, "voice.three"}, {K::Node, "voice.hallSwitch"}, {K::Node, "voice.thirdBeat"},
    {K::Node, "voice.latchInside"}, {K::Node, "voice.stare"}, {K::Node, "voice.blink"},
    {K::Node, "voice.test"}, {K::Node, "voice.away"}, {K::Node, "voice.eyes"},
    {K::Node, "voice.slot"}, {K::Node, "voice.behind"}, {K::Node, "voice.human"},
    {K::Node, "voice.smile"}, {K::Node, "voice.ask"},
    // The window, her habit, back to that and his memories.
    {K::Node, "voice.windowWhy"}, {K::Node, "voice.windowMaybe"}, {K::Node, "voice.windowNo"},
    {K::Node, "voice.windowYes"}, {K::Node, "voice.habitYes"}, {K::Node, "voice.habitNo"},
    {K::Node, "voice.kitchen"}, {K::Node, "voice.miss"}, {K::Node, "voice.regret"},
    {K::Node, "voice.met"}, {K::Node, "voice.duration"}, {K::Node, "voice.forgive"},
    // His account probed: the claim, the journey and the keys.
    {K::Node, "voice.stop"}, {K::Node, "voice.doubt"}, {K::Node, "voice.doubtAgain"},
    {K::Node, "voice.witness"}, {K::Node, "voice.reflection"}, {K::Node, "voice.recall"},
    {K::Node, "voice.changed"}, {K::Node, "voice.denied"}, {K::Node, "voice.line"},
    {K::Node, "voice.withdraw"}, {K::Node, "voice.ambulance"}, {K::Node, "voice.airport"},
    {K::Node, "voice.journey"}, {K::Node, "voice.ring"}, {K::Node, "voice.late"},
    // The wedding band.
    {K::Node, "voice.bandAfter"}, {K::Node, "voice.bandKeep"}, {K::Node, "voice.bandReply"},
    {K::Node, "voice.bandBoth"}, {K::Node, "voice.bandOrigin"}, {K::Node, "voice.bandOwner"},
    // The case stage: the case, the traces and the truth.
    {K::Node, "case.partial"}, {K::Node, "case.claim"}, {K::Node, "case.repeat"},
    {K::Node, "case.counter"}, {K::Node, "case.counterAgain"}, {K::Node, "case.platform"},
    {K::Node, "case.platformAgain"}, {K::Node, "case.rewind"}, {K::Node, "case.tape"},
    {K::Node, "case.tapeAgain"}, {K::Node, "trace.crossing"}, {K::Node, "trace.crossingAgain"},
    {K::Node, "trace.leak"}, {K::Node, "trace.leakPaid"}, {K::Node, "trace.leakAgain"},
    {K::Node, "trace.bedside"}, {K::Node, "trace.knockAgain"}, {K::Node, "trace.envelopeAgain"},
    {K::Node, "trace.follow.ledger"}, {K::Node, "trace.follow.tape"},
    {K::Node, "trace.follow.dinner"}, {K::Node, "trace.follow.message"}, {K::Node, "trace.repeat"},
    {K::Node, "truth.envelope"}, {K::Node, "truth.refuse"}, {K::Node, "truth.rehearse"},
    {K::Node, "truth.rehearseAgain"}, {K::Node, "truth.called"}, {K::Node, "truth.silence"},
    {K::Node, "truth.fear"}, {K::Node, "truth.promise"}, {K::Node, "truth.direct"},
    {K::Node, "truth.neighbour"},
    {K::Node, "sugar.doorstep"},
};

}  // namespace

std::span<const TalkName> RequiredTalkNames() { return cTalkNames; }
