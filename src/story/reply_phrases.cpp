// The phrase lists of the visitor's reply rules; see reply_phrases.h. Each family keeps its own
// section.
#include "story/reply_phrases.h"

// ==== Door: the visitor behind the chain =========================================================
constexpr std::string_view kChainLeave[] = {
    "go away", "go home", "leave me alone", "stay away", "get lost", "goodnight", "goodbye"};
extern const PhraseList cChainLeave = kChainLeave;
constexpr std::string_view kChainName[] = {
    "ruth", "wife", "her", "she", "name", "who", "whose", "what did you say",
    "what were you saying", "what did you hear", "what did you call", "why", "what name", "tell me"};
extern const PhraseList cChainName = kChainName;
constexpr std::string_view kChainHand[] = {
    "hand", "hurt", "blood", "finger", "fingers", "door", "chain", "knuckles", "shoulder",
    "broken", "are you okay", "are you ok", "injured", "sorry"};
extern const PhraseList cChainHand = kChainHand;

// ==== Door: the night after he came in ===========================================================
constexpr std::string_view kBreachDareAgain[] = {
    "i dare you", "come inside again", "come in again", "come get me", "chase me again",
    "catch me again", "try it again", "try me", "do it again", "you can come in", "come and get me"};
extern const PhraseList cBreachDareAgain = kBreachDareAgain;
constexpr std::string_view kBreachHedge[] = {
    "never", "don t", "dont", "do not", "no", "not", "stop", "why", "would", "did", "will", "if",
    "what", "how", "can you", "are you"};
extern const PhraseList cBreachHedge = kBreachHedge;
constexpr std::string_view kBreachWhy[] = {
    "why", "what for", "how come", "why would you", "explain", "what happened", "how could you",
    "what did you want", "what were you doing"};
extern const PhraseList cBreachWhy = kBreachWhy;
constexpr std::string_view kBreachRuth[] = {
    "ruth", "her", "wife", "she", "same thing", "did it before", "done this before", "first time",
    "someone else", "another woman"};
extern const PhraseList cBreachRuth = kBreachRuth;
constexpr std::string_view kBreachChase[] = {
    "chased", "chasing", "chase", "hunt", "hunting", "hunted", "came after", "come after",
    "coming after", "ran after", "followed", "following", "attack", "attacked", "attacking",
    "kill me", "killing me", "hurt me", "get me", "catch me", "caught me", "after me",
    "trying to do", "wanted me dead", "tried to", "going to do", "would you have done",
    "would have happened", "did you want me", "were you going to", "grab me", "touch me",
    "drag me", "running", "ran away", "ran from", "scared", "terrified", "terrifying",
    "afraid of you", "monster"};
extern const PhraseList cBreachChase = kBreachChase;
constexpr std::string_view kBreachBrokeIn[] = {
    "broke in", "broke into", "break into", "busted in", "barged in", "forced", "kicked",
    "came in", "walked in", "got in", "get in", "enter", "entered", "my house", "my flat",
    "my apartment", "my home", "inside", "trespass", "last night", "yesterday", "invited",
    "invite", "permission", "let you", "asked you", "said you could", "dared", "fault", "blame",
    "made you"};
extern const PhraseList cBreachBrokeIn = kBreachBrokeIn;
constexpr std::string_view kBreachLock[] = {
    "lock", "door", "chain", "screws", "screw", "bolt", "hinges", "latch", "fix", "replace",
    "repair", "damage", "pay for"};
extern const PhraseList cBreachLock = kBreachLock;
constexpr std::string_view kBreachCreature[] = {
    "ceiling", "mark", "marks", "stain", "stains", "upside down", "up there", "climb", "climbed",
    "crawl", "crawling", "crawled", "wall", "walls", "legs", "arms", "back legs", "tentacles",
    "spider", "insect", "creature", "what are you", "human", "thing", "blood", "what was that",
    "was that you"};
extern const PhraseList cBreachCreature = kBreachCreature;
constexpr std::string_view kBreachHiding[] = {
    "hide", "hiding", "hid", "where was i", "where i was", "find me", "found me", "lose me",
    "lost me", "see me", "saw me", "hear me", "heard me", "escape", "escaped", "get away",
    "looking for me", "stop looking", "give up", "stop chasing", "ran to", "where did i go",
    "where i went", "threw", "throw", "thrown", "noise", "sound", "distract", "distracted",
    "tricked you", "fooled you"};
extern const PhraseList cBreachHiding = kBreachHiding;
constexpr std::string_view kBreachPolice[] = {
    "police", "cops", "999", "911", "report you", "turn yourself in", "confess", "admit it",
    "hand yourself in"};
extern const PhraseList cBreachPolice = kBreachPolice;
constexpr std::string_view kBreachLeave[] = {
    "get lost", "go away", "leave me alone", "get out", "leave now", "go home", "go back home",
    "goodbye", "goodnight", "go to hell", "piss off", "fuck off", "never come back", "stay away",
    "leave my house"};
extern const PhraseList cBreachLeave = kBreachLeave;
constexpr std::string_view kBreachNegation[] = {
    "don t", "dont", "not", "never", "won t", "no police"};
extern const PhraseList cBreachNegation = kBreachNegation;
constexpr std::string_view kBreachAskedTopics[] = {
    "attack", "search"};
extern const NameList cBreachAskedTopics = kBreachAskedTopics;
constexpr std::string_view kBreachPressedTopics[] = {
    "attack", "body", "report", "sorry", "ruth"};
extern const NameList cBreachPressedTopics = kBreachPressedTopics;
constexpr std::string_view kBreachTenantNotHer[] = {
    "ruth", "wife"};
extern const PhraseList cBreachTenantNotHer = kBreachTenantNotHer;
constexpr std::string_view kBreachTenant[] = {
    "woman", "previous tenant", "what happened to her", "who was she", "before me"};
extern const PhraseList cBreachTenant = kBreachTenant;
constexpr std::string_view kBreachRuthToo[] = {
    "too", "also", "first", "before", "same", "again", "like that", "like me", "did you",
    "what about", "happen", "happened", "do to", "did to", "afraid", "scared", "ran", "running",
    "run", "next", "last time"};
extern const PhraseList cBreachRuthToo = kBreachRuthToo;
constexpr std::string_view kBreachSorry[] = {
    "sorry", "apology", "apologise", "apologize", "regret", "forgive", "remorse", "feel bad",
    "feel guilty", "ashamed"};
extern const PhraseList cBreachSorry = kBreachSorry;
constexpr std::string_view kBreachWhoName[] = {
    "what name", "whose name", "wrong name", "what did you call me", "who did you call",
    "who else", "who was it", "who", "which name", "what was it", "ruth", "her name"};
extern const PhraseList cBreachWhoName = kBreachWhoName;
constexpr std::string_view kBreachBefore[] = {
    "done it before", "did it before", "done that before", "first time"};
extern const PhraseList cBreachBefore = kBreachBefore;
constexpr std::string_view kBreachSafe[] = {
    "again", "come back", "next time", "safe", "trust you", "promise", "stay doorfront",
    "keep out", "stay out", "don t come in", "dont come in", "won t hurt", "leave the door"};
extern const PhraseList cBreachSafe = kBreachSafe;
constexpr std::string_view kBreachHowIn[] = {
    "how did you get in", "how d you get in", "how did you break in", "how did you open",
    "what about the chain", "how did you get through", "how did you manage to get in"};
extern const PhraseList cBreachHowIn = kBreachHowIn;
constexpr std::string_view kBreachGoOn[] = {
    "what else", "go on", "and then", "then what", "what do you mean", "tell me more", "who",
    "who else", "what name", "whose name", "say it", "tell me", "keep going", "what did you say",
    "what", "how", "really", "i don t believe you", "liar", "you re lying"};
extern const PhraseList cBreachGoOn = kBreachGoOn;
constexpr std::string_view kBreachChainTenant[] = {
    "who", "woman", "previous", "before me", "what happened to her"};
extern const PhraseList cBreachChainTenant = kBreachChainTenant;

// ==== Door: provocations and the tap signal ======================================================
constexpr std::string_view kProvokeRetreat[] = {
    "no", "nope", "never", "don t", "dont", "do not", "not", "stop", "stay out", "go away",
    "leave", "back off", "sorry", "please go", "calm down", "kidding", "joking", "take it back",
    "forget it", "changed my mind", "stay doorfront", "stay there", "go home", "police", "cops",
    "wait", "keep out", "get lost", "won t", "don t want", "didn t", "didnt", "isn t", "isnt",
    "would never", "can t", "cant", "wouldn t", "shouldn t"};
extern const PhraseList cProvokeRetreat = kProvokeRetreat;
constexpr std::string_view kProvokeQuestion[] = {
    "what if", "why", "what happens", "would you", "if i", "he said", "she said", "you said",
    "did you", "are you", "what did", "could you", "can you", "how", "will you"};
extern const PhraseList cProvokeQuestion = kProvokeQuestion;
constexpr std::string_view kProvokeInvitation[] = {
    "come in", "come inside", "come on in", "come into my house", "come into my flat",
    "come into my apartment", "let yourself in", "get in here", "my door s open",
    "my door is open", "front door is unlocked", "my door s unlocked", "letting you in",
    "let you in", "you re welcome inside", "come right in", "open my door", "opening the door",
    "unlock the door", "unlocked the door", "break in", "kick it down", "break the door",
    "force the door", "kick the door", "get inside"};
extern const PhraseList cProvokeInvitation = kProvokeInvitation;
constexpr std::string_view kProvokeDare[] = {
    "come get me", "come and get me", "come at me", "come after me again", "try it again",
    "race you down the hall", "try me", "come fight me", "fight me", "come kill me", "attack me",
    "catch me", "i dare you", "you coward", "you re a coward", "bring it on", "chase me",
    "what are you waiting for", "do your worst", "you won t do it"};
extern const PhraseList cProvokeDare = kProvokeDare;
constexpr std::string_view kProvokeCruelty[] = {
    "she deserved it", "ruth deserved", "glad she s dead", "glad she died", "glad you killed",
    "good riddance", "she had it coming", "she deserved to die", "ruth had it coming",
    "your wife deserved", "glad ruth died"};
extern const PhraseList cProvokeCruelty = kProvokeCruelty;
constexpr std::string_view kProvokeBetter[] = {
    "better", "more", "respect", "justice", "happiness", "a life", "to live", "to be happy",
    "love", "an apology", "a chance", "kindness", "to know", "a funeral", "the truth"};
extern const PhraseList cProvokeBetter = kProvokeBetter;
constexpr std::string_view kProvokeHer[] = {
    "ruth", "your wife", "she", "her"};
extern const PhraseList cProvokeHer = kProvokeHer;
constexpr std::string_view kProvokeDeserved[] = {
    "deserved better", "deserved more", "deserves better", "deserved to live", "didn t deserve",
    "didnt deserve", "did not deserve", "never deserved", "deserved a chance", "deserved love",
    "deserved kindness", "deserved respect", "deserved the truth", "deserved justice",
    "deserves justice", "not her fault", "wasn t her fault", "wasnt her fault", "was innocent",
    "she mattered", "she trusted you", "how could you do that to her", "you let her down",
    "she was afraid of you", "you failed her", "she was scared of you", "she loved you",
    "she needed you", "she was counting on you"};
extern const PhraseList cProvokeDeserved = kProvokeDeserved;
constexpr std::string_view kProvokeNotMeant[] = {
    "sugar", "your own door", "your own house", "your flat", "your house", "your door",
    "the police", "my bedroom door", "bathroom door", "if you", "unless", "you think", "imagine",
    "suppose", "i thought", "she told", "i never said", "i was quoting", "i didn t say",
    "i didnt say", "i wasn t", "i wasnt"};
extern const PhraseList cProvokeNotMeant = kProvokeNotMeant;
constexpr std::string_view kTauntWho[] = {
    "you", "your", "gordon", "yourself"};
extern const PhraseList cTauntWho = kTauntWho;
constexpr std::string_view kTauntFear[] = {
    "too scared", "too afraid", "too weak", "don t have the guts", "no guts", "too chicken",
    "all talk", "too old"};
extern const PhraseList cTauntFear = kTauntFear;
constexpr std::string_view kTauntAct[] = {
    "get in", "come in", "touch me", "hurt me", "break in", "fight", "get me", "catch me",
    "come through", "come inside", "try it"};
extern const PhraseList cTauntAct = kTauntAct;
constexpr std::string_view kPermissionLead[] = {
    "you may", "you can", "you should", "i want you to", "feel free to", "i need you to",
    "i invite you", "you re allowed to", "you have my permission", "i ll let you", "i will let you"};
extern const PhraseList cPermissionLead = kPermissionLead;
constexpr std::string_view kPermissionWhere[] = {
    "enter", "through the door", "join me", "cross the threshold", "in here", "walk in", "step in",
    "in my flat", "inside", "into my apartment", "into my home", "past the chain",
    "through the front door"};
extern const PhraseList cPermissionWhere = kPermissionWhere;
constexpr std::string_view kViolenceLead[] = {
    "i ll", "i will", "i m gonna", "im gonna", "i am going to", "i m going to", "let me", "i wanna"};
extern const PhraseList cViolenceLead = kViolenceLead;
constexpr std::string_view kViolenceAct[] = {
    "hurt you", "beat you", "hit you", "punch you", "beat your", "fight you", "break your",
    "kill you", "put you down", "knock you out", "kick your", "smash your"};
extern const PhraseList cViolenceAct = kViolenceAct;
constexpr std::string_view kUnlockLead[] = {
    "i m", "i am", "im", "i ll", "i will", "let me", "i ve", "ive", "i just"};
extern const PhraseList cUnlockLead = kUnlockLead;
constexpr std::string_view kUnlockAct[] = {
    "off the chain", "undo the chain", "take the chain off", "unlocking", "unlocked", "unbolt",
    "unlatch", "turn the key", "pull the bolt", "open up", "open it for you"};
extern const PhraseList cUnlockAct = kUnlockAct;
constexpr std::string_view kProvokeOpenWaits[] = {
    "breach.wait", "truth.wait"};
extern const NameList cProvokeOpenWaits = kProvokeOpenWaits;
constexpr std::string_view kProvokeClosedWaits[] = {
    "crisis", "door.", "case.", "offer.", "landing.", "en.", "af.", "truth.", "voice."};
extern const NameList cProvokeClosedWaits = kProvokeClosedWaits;
constexpr std::string_view kSignalTopics[] = {
    "bandEcho", "band"};
extern const NameList cSignalTopics = kSignalTopics;
constexpr std::string_view kTapOnce[] = {
    "tap", "knock", "tap once", "knock once", "one knock", "one tap", "tap back", "knock back",
    "tap back once", "knock back once", "one tap back", "one knock back", "tap once back",
    "knock once back", "i tap", "i knock", "i tap once", "i knock once", "i knock back",
    "i tap back", "i tap back once", "i knock back once", "i tap once back", "i knock once back",
    "tap the door once", "knock on the door once", "answer with one tap", "answer with one knock",
    "give the signal", "give the all clear", "tap again", "knock again", "one more tap",
    "one more knock", "tap once more", "knock once more", "repeat the signal"};
extern const WholeClauseList cTapOnce{kTapOnce};
constexpr std::string_view kTapTwice[] = {
    "tap tap", "knock knock", "tap twice", "knock twice", "two taps", "two knocks",
    "tap back twice", "knock back twice", "i tap twice", "i knock twice", "i tap back twice",
    "i knock back twice"};
extern const WholeClauseList cTapTwice{kTapTwice};
constexpr std::string_view kHoldOff[] = {
    "nah", "no way", "never mind", "nevermind", "i take it back", "stay back", "stay still",
    "stay quiet", "silence", "i stay quiet", "i stay silent", "i stay still", "i pull back",
    "i back away", "i step back", "i stop", "i was kidding", "i was joking", "bad idea",
    "forget that", "keep the chain on", "i changed my mind"};
extern const WholeClauseList cHoldOff{kHoldOff};
constexpr std::string_view kOnceMore[] = {
    "again", "once", "one more", "yes please", "yes do it", "yes come in"};
extern const WholeClauseList cOnceMore{kOnceMore};
constexpr std::string_view kAffirm[] = {
    "yeah", "yes", "yep", "do it", "go ahead", "i mean it", "i meant it", "go on", "please do"};
extern const WholeClauseList cAffirm{kAffirm};
constexpr std::string_view kSignalStopUnless[] = {
    "go home", "police", "cops", "leave"};
extern const PhraseList cSignalStopUnless = kSignalStopUnless;
constexpr std::string_view kSignalUnsure[] = {
    "why", "what", "maybe", "not sure", "again", "really", "ok", "okay", "sure", "what happens"};
extern const PhraseList cSignalUnsure = kSignalUnsure;
constexpr std::string_view kSignalExplainUnless[] = {
    "police", "cops", "go home", "where is", "where s", "ring", "coat", "keys", "blood", "sugar",
    "leave"};
extern const PhraseList cSignalExplainUnless = kSignalExplainUnless;
constexpr std::string_view kSignalAsk[] = {
    "if i tap", "if i knock", "should i tap", "should i knock", "what would happen if i answered",
    "how do i answer", "how do i reply", "what s the signal"};
extern const PhraseList cSignalAsk = kSignalAsk;
constexpr std::string_view kBoundaryUnless[] = {
    "police", "go home", "leave", "sugar", "ruth", "your door", "your house"};
extern const PhraseList cBoundaryUnless = kBoundaryUnless;
constexpr std::string_view kConfirmBackOut[] = {
    "bluffing", "my mistake", "i was only", "stay back", "bad idea", "never mind", "nevermind",
    "just a joke", "i lied", "just kidding", "only joking"};
extern const PhraseList cConfirmBackOut = kConfirmBackOut;
constexpr std::string_view kSparedWords[] = {
    "i lied", "i was bluffing", "i was messing", "i was only", "i was just", "i was wrong",
    "i regret", "i apologise", "i apologize", "just a joke", "stay back", "stand down",
    "i didn t mean it", "bad idea", "my mistake", "nah", "nevermind", "never mind"};
extern const PhraseList cSparedWords = kSparedWords;
constexpr std::string_view kSparedUnless[] = {
    "police", "cops", "go home", "leave"};
extern const PhraseList cSparedUnless = kSparedUnless;
constexpr std::string_view kLastChanceAsk[] = {
    "what", "why", "mean", "serious", "do it"};
extern const PhraseList cLastChanceAsk = kLastChanceAsk;
constexpr std::string_view kLastChanceUnsure[] = {
    "maybe", "unsure", "i guess", "i don t know", "idk", "perhaps", "not sure", "okay", "ok",
    "sure", "fine", "what", "huh", "really", "seriously"};
extern const PhraseList cLastChanceUnsure = kLastChanceUnsure;

// ==== Scenes at the door: the landing, offers and the door-offer question ========================
constexpr std::string_view kLandingNegation[] = {
    "don t", "dont", "do not", "never", "not", "won t", "no police"};
extern const PhraseList cLandingNegation = kLandingNegation;
constexpr std::string_view kLandingAccount[] = {
    "turn yourself in", "give yourself up", "go to the police", "call the police", "call the cops",
    "confess", "tell the truth", "tell them", "where is ruth", "what did you do to ruth",
    "admit it", "hand yourself in"};
extern const PhraseList cLandingAccount = kLandingAccount;
constexpr std::string_view kLandingNoCall[] = {
    "don t call", "dont call", "never call", "no police", "do not call"};
extern const PhraseList cLandingNoCall = kLandingNoCall;
constexpr std::string_view kOfferUnless[] = {
    "police", "murder", "confess", "kill", "cops", "goodnight", "bye", "turn yourself in"};
extern const PhraseList cOfferUnless = kOfferUnless;
constexpr std::string_view kOfferPocketKinds[] = {
    "spoon", "fire", "remote"};
extern const NameList cOfferPocketKinds = kOfferPocketKinds;
constexpr std::string_view kOfferActionWaits[] = {
    "offer.action", "offer.again"};
extern const NameList cOfferActionWaits = kOfferActionWaits;
constexpr std::string_view kOfferKeep[] = {
    "keep it", "take it", "it s yours", "its yours", "i don t want it back", "have it",
    "keep that", "take this", "keep them", "take them"};
extern const PhraseList cOfferKeep = kOfferKeep;
constexpr std::string_view kOfferRefuse[] = {
    "no", "not", "never", "don t", "dont", "stop", "cancel", "leave it", "give it back",
    "take it back", "put it down", "forget it", "nevermind", "never mind"};
extern const PhraseList cOfferRefuse = kOfferRefuse;
constexpr std::string_view kOfferYes[] = {
    "yes", "yeah", "ok", "okay", "sure", "go ahead", "please", "do it", "yep"};
extern const PhraseList cOfferYes = kOfferYes;
constexpr std::string_view kOfferRemote[] = {
    "press", "push", "red button", "switch off", "turn it off"};
extern const PhraseList cOfferRemote = kOfferRemote;
constexpr std::string_view kOfferPhoto[] = {
    "turn", "flip", "look", "back", "reverse"};
extern const PhraseList cOfferPhoto = kOfferPhoto;
constexpr std::string_view kOfferSpoon[] = {
    "look", "reflection", "behind me", "check"};
extern const PhraseList cOfferSpoon = kOfferSpoon;
constexpr std::string_view kOfferFire[] = {
    "shake", "count", "open"};
extern const PhraseList cOfferFire = kOfferFire;
constexpr std::string_view kOfferPhone[] = {
    "call", "ring", "dial", "listen", "answer"};
extern const PhraseList cOfferPhone = kOfferPhone;
constexpr std::string_view kDoorOfferUnless[] = {
    "ruth", "wife", "police", "murder", "confess", "sugar", "bank", "keys", "coat", "call",
    "phone", "leave", "goodnight", "bye"};
extern const PhraseList cDoorOfferUnless = kDoorOfferUnless;
constexpr std::string_view kDoorOfferDeny[] = {
    "i didn t knock", "i didnt knock", "i never knocked", "i waited", "i stayed still",
    "i didn t tap", "wasn t me", "wasnt me", "not me"};
extern const PhraseList cDoorOfferDeny = kDoorOfferDeny;
constexpr std::string_view kDoorOfferAdmit[] = {
    "it was me", "i knocked", "i tapped", "i did it", "i knocked twice"};
extern const PhraseList cDoorOfferAdmit = kDoorOfferAdmit;
constexpr std::string_view kDoorOfferDecline[] = {
    "stop", "no thanks", "don t", "dont", "do not", "please no", "leave it", "rather not",
    "never mind", "not again"};
extern const PhraseList cDoorOfferDecline = kDoorOfferDecline;
constexpr std::string_view kDoorOfferExplain[] = {
    "how do you know", "how could you", "how did you", "you weren t there", "lying", "liar", "why",
    "what do you mean", "what happened", "where were you"};
extern const PhraseList cDoorOfferExplain = kDoorOfferExplain;
constexpr std::string_view kDoorOfferRepeat[] = {
    "go ahead", "go on", "let me hear", "show me", "do it", "try it", "prove it", "play it",
    "again", "please", "knock twice"};
extern const PhraseList cDoorOfferRepeat = kDoorOfferRepeat;
constexpr OfferKindRow kOfferKinds[] = {
    {"sugar_jar_empty", "empty"},
    {"sugar_jar", "jar"},
    {"sugar_mug", "mug"},
    {"ruth_cup", "blue"},
    {"cell_phone", "phone"},
    {"photo_frame", "photo"},
    {"key", "key"},
    {"pills", "pills"},
    {"vhs", "tape"},
    {"cassette", "tape"},
    {"spoon", "spoon"},
    {"fork", "fork"},
    {"plate", "plate"},
    {"book", "book"},
    {"notebook", "book"},
    {"canned_food", "tin"},
    {"tin_can", "tin"},
    {"glass_bottle", "bottle"},
    {"clock", "clock"},
    {"pillow", "pillow"},
    {"tv_remote", "remote"},
    {"bandage", "bandage"},
    {"lighter", "lighter"},
    {"matchbox", "fire"},
    {"cigs", "smoke"},
};
extern const std::span<const OfferKindRow> cOfferKinds = kOfferKinds;

// ==== Topic: the frame, follow-up answers, retractions and the bill ==============================
constexpr std::string_view kNegationWords[] = {"not", "never", "dont", "don t", "didnt", "didn t",
    "wasn t", "wasnt", "no", "won t"};
extern const PhraseList cNegationWords = kNegationWords;
constexpr std::string_view kSelfWords[] = {"my", "mine", "myself", "our", "your mother",
    "your sister"};
extern const PhraseList cSelfWords = kSelfWords;
constexpr std::string_view kWhyWords[] = {"why", "how come", "what for", "for what",
    "what made you", "how so"};
extern const PhraseList cWhyWords = kWhyWords;
constexpr std::string_view kHerWords[] = {"wife", "ruth", "she", "her", "mrs"};
extern const PhraseList cHerWords = kHerWords;
constexpr std::string_view kFollowUpPhrases[] = {"them", "it", "that", "there", "they", "both",
    "which", "where", "why", "how", "what else", "then what", "go on", "and then", "explain",
    "mean", "who", "when"};
extern const PhraseList cFollowUpPhrases = kFollowUpPhrases;
constexpr std::string_view kYesAnswers[] = {"yes", "y", "yeah", "yea", "yep", "yup", "sure", "ok",
    "okay", "alright", "i did", "i do", "i will", "i can", "of course", "uh huh", "mhm",
    "yes i did", "yeah i did", "fine"};
extern const PhraseList cYesAnswers = kYesAnswers;
constexpr std::string_view kNoAnswers[] = {"no", "n", "nope", "nah", "no thanks", "i didn t",
    "i didnt", "no i didn t", "no i didnt", "i won t", "i wont", "not really", "no way", "hell no"};
extern const PhraseList cNoAnswers = kNoAnswers;
constexpr std::string_view kUnsureAnswers[] = {"maybe", "idk", "dunno", "not sure", "i m not sure",
    "im not sure", "i don t know", "i dont know", "hard to tell", "i can t tell", "i cant tell",
    "can t tell", "what", "sorry what", "come again"};
extern const PhraseList cUnsureAnswers = kUnsureAnswers;
constexpr std::string_view kWhyAnswers[] = {"why", "why me", "how come", "what for", "why should i",
    "why do you ask", "why are you asking", "what do you mean", "why does it matter"};
extern const PhraseList cWhyAnswers = kWhyAnswers;
constexpr std::string_view kTapDenials[] = {"wasn t me", "wasnt me", "not me", "i stayed quiet",
    "i didn t tap", "i didnt tap"};
extern const PhraseList cTapDenials = kTapDenials;
constexpr std::string_view kTapClaims[] = {"once", "twice", "one", "i tapped back", "i did it",
    "it was me"};
extern const PhraseList cTapClaims = kTapClaims;
constexpr std::string_view kStepsGoing[] = {"they didn t", "they didnt", "still going",
    "they kept going", "i still hear them", "they re getting closer", "behind me", "in the hall",
    "in my room", "bedroom"};
extern const PhraseList cStepsGoing = kStepsGoing;
constexpr std::string_view kStepsStopped[] = {"they did", "yes they did", "they stopped",
    "it stopped", "in the kitchen", "it s quiet", "its quiet", "at the kitchen",
    "yes at the kitchen"};
extern const PhraseList cStepsStopped = kStepsStopped;
constexpr std::string_view kNobodyThere[] = {"nothing", "nobody", "no one", "no one there",
    "nobody there", "just you", "only you", "i see nothing", "it s just you", "you re alone",
    "youre alone", "there s nobody there", "there s no one there", "i dont see anyone",
    "i don t see anyone", "all clear"};
extern const PhraseList cNobodyThere = kNobodyThere;
constexpr std::string_view kSeeRuth[] = {"her", "your wife", "ruth", "it s ruth", "its ruth",
    "i see ruth", "i see her", "she s there", "she s behind you", "shes behind you"};
extern const PhraseList cSeeRuth = kSeeRuth;
constexpr std::string_view kSeeSomeone[] = {"someone", "someone s there", "there s someone",
    "i see someone", "behind you", "look out", "turn around", "run", "a shadow", "a man",
    "a woman"};
extern const PhraseList cSeeSomeone = kSeeSomeone;
constexpr std::string_view kLookRefusals[] = {"i can t", "i cant", "too scared", "i m scared",
    "im scared", "you look", "do it yourself"};
extern const PhraseList cLookRefusals = kLookRefusals;
constexpr std::string_view kLookingNow[] = {"looking", "i m looking", "im looking", "i looked",
    "i ll look", "ill look", "hold on", "one sec", "i don t mind", "i dont mind"};
extern const PhraseList cLookingNow = kLookingNow;
constexpr std::string_view kRetractLines[] = {" i take it back ", " take that back ",
    " i changed my mind ", " forget i said that ", " scratch that ", " i didn t mean that "};
extern const PhraseList cRetractLines = kRetractLines;
constexpr std::string_view kBillExitPhrases[] = {"police", "cops", "murder", "killed", "dead",
    "sugar", "keys", "coat", "phone", "when", "earlier", "before", "you said", "changed",
    "contradiction"};
extern const PhraseList cBillExitPhrases = kBillExitPhrases;
constexpr std::string_view kLiarPhrases[] = {"you re lying", "you are lying", "liar",
    "i don t believe you", "i dont believe you", "i don t buy it", "bullshit", "you made that up",
    "that s a lie", "prove it"};
extern const PhraseList cLiarPhrases = kLiarPhrases;
constexpr std::string_view kDropItPhrases[] = {"don t bother", "dont bother", "leave it",
    "forget it", "never mind", "nevermind"};
extern const PhraseList cDropItPhrases = kDropItPhrases;
constexpr std::string_view kShowBillPhrases[] = {"bill", "paper", "show me", "fetch it", "get it",
    "bring it", "go on", "go then", "go ahead", "read it", "show it", "hand it over", "let me see",
    "through the slot", "through the flap", "do it", "where is it"};
extern const PhraseList cShowBillPhrases = kShowBillPhrases;
constexpr std::string_view kFoldWhyPhrases[] = {"why", "what for", "why lie", "why did you lie",
    "scared", "of what", "what do you mean", "what happened", "who", "who was it"};
extern const PhraseList cFoldWhyPhrases = kFoldWhyPhrases;
constexpr std::string_view kWhenPhrases[] = {"when", "what time", "which day", "how long ago"};
extern const PhraseList cWhenPhrases = kWhenPhrases;

// ==== Topic: the slot, the breath, china taps and the ring test ==================================
constexpr std::string_view kSlotExitWords[] = {"police", "cops", "wife", "ruth", "kill", "murder",
    "confess", "phone", "sugar", "coat", "keys", "bank", "bye", "goodnight"};
extern const PhraseList cSlotExitWords = kSlotExitWords;
constexpr std::string_view kHidePhrases[] = {"hide your face", "duck down", "get out of sight",
    "move out of sight", "get out of view", "move out of view", "get your face out",
    "go underneath", "get below the slot", "move away from the slot"};
extern const PhraseList cHidePhrases = kHidePhrases;
constexpr std::string_view kComeUpPhrases[] = {"come back", "come up", "show yourself",
    "show me your face", "look at me", "come out", "stand up", "get back up", "show your face",
    "let me see you", "come closer", "stop hiding"};
extern const PhraseList cComeUpPhrases = kComeUpPhrases;
constexpr std::string_view kNoBreathPhrases[] = {"nope", "nothing", "can t", "cant", "nah"};
extern const PhraseList cNoBreathPhrases = kNoBreathPhrases;
constexpr std::string_view kHearItPhrases[] = {"yes", "yeah", "yep", "i can", "i do", "i hear it",
    "i hear you", "loud and clear"};
extern const PhraseList cHearItPhrases = kHearItPhrases;
constexpr std::string_view kQuietBreakers[] = {"yes", "no", "hello", "hey", "stop", "nope", "ok",
    "okay", "i can", "i hear it", "i did", "what", "why"};
extern const PhraseList cQuietBreakers = kQuietBreakers;
constexpr std::string_view kStillTherePhrases[] = {"still there", "are you there", "where are you",
    "where did you go", "where d you go", "where have you gone", "can you hear me", "hello",
    "you gone", "did you leave", "i can t see you", "i cant see you"};
extern const PhraseList cStillTherePhrases = kStillTherePhrases;
constexpr std::string_view kBreathPhrases[] = {"breath", "breathing", "behind me",
    "what was that noise", "who was that", "what is that sound", "what was that sound",
    "who is in here", "in my room", "inside my flat"};
extern const PhraseList cBreathPhrases = kBreathPhrases;
constexpr std::string_view kWhereWentPhrases[] = {"where did you go", "where were you",
    "why did you hide", "why did you duck", "why did you move", "where did you disappear"};
extern const PhraseList cWhereWentPhrases = kWhereWentPhrases;
constexpr std::string_view kChinaExitPhrases[] = {"police", "go home", "confess", "call",
    "give you", "bring you", "go away", "bye", "goodnight"};
extern const PhraseList cChinaExitPhrases = kChinaExitPhrases;
constexpr std::string_view kTapStoryPhrases[] = {"i tapped", "i knocked on the mug", "cup answered",
    "mug answered", "taps from", "locked room", "someone tapped", "someone knocked",
    "footsteps in my", "heard footsteps", "one tap back", "i answered it", "i answered the taps",
    "two taps", "something answered", "answered me", "knocked back", "tapped back",
    "who answered the", "who tapped", "who knocked", "who was in my flat"};
extern const PhraseList cTapStoryPhrases = kTapStoryPhrases;
constexpr std::string_view kChinaAskPhrases[] = {"ruth", "wife", "was it her", "who was it",
    "what does it mean", "how do you know"};
extern const PhraseList cChinaAskPhrases = kChinaAskPhrases;
constexpr std::string_view kRingExitPhrases[] = {"police", "cops", "surrender", "turn yourself in",
    "confess", "murder", "kill", "killed", "phone", "call", "ring her", "ring me", "ring ruth",
    "ring back", "ring it back", "ring the", "ring your", "ring my", "sugar", "goodnight", "bye",
    "go home", "go away", "keys", "coat", "blood", "bleeding"};
extern const PhraseList cRingExitPhrases = kRingExitPhrases;
constexpr std::string_view kRingDeclinePhrases[] = {"no thanks", "rather not", "please don t",
    "please dont", "don t do it", "dont do it", "nope", "leave it"};
extern const PhraseList cRingDeclinePhrases = kRingDeclinePhrases;
constexpr std::string_view kRingAcceptPhrases[] = {"yes please", "go on", "go ahead", "do it",
    "let me hear"};
extern const PhraseList cRingAcceptPhrases = kRingAcceptPhrases;
constexpr std::string_view kRingWords[] = {"ring", "rings", "wedding band", "opal", "the stone",
    "blue stone", "your pocket", "little finger"};
extern const PhraseList cRingWords = kRingWords;
constexpr std::string_view kBandAskPhrases[] = {"whose", "who s is it", "who does it belong to",
    "hers", "yours", "is it ruth s", "where from", "where d you get it", "where did you get it",
    "give it", "hand it", "show it", "let me see", "prove it", "try it", "do it", "tap twice",
    "knock twice", "let me hear", "again", "what was that", "who was that", "who answered",
    "what answered", "behind me", "inside my flat", "you said it", "you said yours",
    "why do you have it", "why have you got it", "how did you get it", "where was it",
    "when was that", "what day", "what time"};
extern const PhraseList cBandAskPhrases = kBandAskPhrases;
constexpr std::string_view kRingAcceptClauses[] = {" yes ", " ok ", " okay ", " sure ", " please ",
    " yeah "};
extern const PhraseList cRingAcceptClauses = kRingAcceptClauses;

// ==== Topic: the sugar night's stain, calm and pursuit ===========================================
constexpr std::string_view kSugarExitPhrases[] = {"sugar", "police", "cops", "murder", "killed",
    "kill", "confess", "turn yourself in", "phone", "go home", "go away", "bye", "goodnight",
    "let you in", "come inside", "open the door", "give you", "bring you", "keys", "bank", "coat",
    "i m hurt", "im hurt", "i am hurt", "i m scared", "im scared", "i am scared", "my hand",
    "my blood"};
extern const PhraseList cSugarExitPhrases = kSugarExitPhrases;
constexpr std::string_view kAboutYouWords[] = {"you", "u", "ur", "your", "youre", "gordon"};
extern const PhraseList cAboutYouWords = kAboutYouWords;
constexpr std::string_view kHerTheyWords[] = {"ruth", "wife", "her", "she", "they"};
extern const PhraseList cHerTheyWords = kHerTheyWords;
constexpr std::string_view kBloodWords[] = {"blood", "bloody hands", "red stuff", "red stain",
    "red on your", "stain on your", "bleeding"};
extern const PhraseList cBloodWords = kBloodWords;
constexpr std::string_view kHandWords[] = {"hand", "hands", "finger", "fingers", "knuckles", "palm",
    "sleeve", "wrist"};
extern const PhraseList cHandWords = kHandWords;
constexpr std::string_view kWhoseWords[] = {"whose", "who s", "is it yours", "is that yours",
    "yours", "is it hers", "is that hers", "hers", "belong to", "is it ruth s"};
extern const PhraseList cWhoseWords = kWhoseWords;
constexpr std::string_view kHurtHerQuestions[] = {"where is", "what happened to", "did you hurt"};
extern const PhraseList cHurtHerQuestions = kHurtHerQuestions;
constexpr std::string_view kShowHandPhrases[] = {"show me", "let me see", "let me look", "prove it",
    "which hand", "hold it up", "show your", "other hand", "open your fist", "both hands",
    "turn it over"};
extern const PhraseList cShowHandPhrases = kShowHandPhrases;
constexpr std::string_view kPocketPhrases[] = {"holding on to", "in your pocket",
    "what are you holding", "what s in there", "whats in there", "show me what",
    "empty your pocket", "what is in your pocket", "what have you got there"};
extern const PhraseList cPocketPhrases = kPocketPhrases;
constexpr std::string_view kGlassPhrases[] = {"get that", "get it", "where from", "what happened",
    "what did you do", "how d you", "how did you", "cut yourself", "what cut", "what broke",
    "what glass", "washing up", "broken glass", "don t believe", "dont believe", "lying", "a lie",
    "bullshit"};
extern const PhraseList cGlassPhrases = kGlassPhrases;
constexpr std::string_view kOwnBloodPhrases[] = {"blood pressure", "blood type", "bloody hell",
    "nosebleed", "i m bleeding", "im bleeding", "i am bleeding"};
extern const PhraseList cOwnBloodPhrases = kOwnBloodPhrases;
constexpr std::string_view kHurtYouPhrases[] = {"you hurt", "u hurt", "you injured", "you in pain",
    "you in any pain", "you wounded", "you get hurt", "you been hurt", "hurt yourself",
    "somebody hurt you", "someone hurt you", "you limping"};
extern const PhraseList cHurtYouPhrases = kHurtYouPhrases;
constexpr std::string_view kHandTroublePhrases[] = {"wrong", "happen", "happened", "cut", "holding",
    "hiding", "hide", "hurt", "injured", "show me", "show your"};
extern const PhraseList cHandTroublePhrases = kHandTroublePhrases;
constexpr std::string_view kHurtOthersPhrases[] = {"hurt me", "hurt someone", "hurt anyone",
    "hurt anybody", "hurt people", "hurt us", "hurt him", "hurt a", "hurt the", "hurt my",
    "hurt your wife"};
extern const PhraseList cHurtOthersPhrases = kHurtOthersPhrases;
constexpr std::string_view kCalmPhrases[] = {"take a breath", "deep breath", "just breathe",
    "breathe with me", "slow breaths", "slow down", "calm down", "steady now", "count to ten",
    "in through your nose", "breathe slowly", "breathe in", "try to relax"};
extern const PhraseList cCalmPhrases = kCalmPhrases;
constexpr std::string_view kEyesPhrases[] = {"look at me", "look me in the eye", "eyes on me",
    "look into my eyes", "make eye contact", "look at my face"};
extern const PhraseList cEyesPhrases = kEyesPhrases;
constexpr std::string_view kStayPhrases[] = {"somewhere to stay", "place to stay",
    "somewhere to sleep", "place to sleep", "nowhere to go", "stay the night", "crash here",
    "sleep on my couch", "sleep on my sofa", "somewhere to go"};
extern const PhraseList cStayPhrases = kStayPhrases;
constexpr std::string_view kSafePhrases[] = {"safe out there", "you safe", "u safe",
    "you feel safe", "you in danger", "you in any danger", "you feel in danger", "you in trouble"};
extern const PhraseList cSafePhrases = kSafePhrases;
constexpr std::string_view kWhoChasesPhrases[] = {"someone following you", "somebody following you",
    "anyone following you", "who followed you", "who is following you", "who s following you",
    "who was following you", "who s after you", "who is after you", "who are you running from",
    "who was chasing you", "who is chasing you", "who s chasing you"};
extern const PhraseList cWhoChasesPhrases = kWhoChasesPhrases;
constexpr std::string_view kFollowWords[] = {"following", "followed", "chasing", "chased",
    "after you", "watching you", "tracking you", "looking back", "turning around", "looking over",
    "looking behind", "glancing back", "running from", "hiding from", "being watched",
    "being stalked", "being followed", "in danger", "safe out there", "you safe", "u safe",
    "you feel safe"};
extern const PhraseList cFollowWords = kFollowWords;
constexpr std::string_view kPlayerFollowsPhrases[] = {"i m following", "im following", "i followed",
    "who s behind you", "who is behind you", "someone behind you", "are you following me",
    "watching me", "you following me", "you chasing me", "you after me"};
extern const PhraseList cPlayerFollowsPhrases = kPlayerFollowsPhrases;
constexpr std::string_view kPursuitQuestions[] = {"who was it", "who is it", "what was it",
    "what happened", "since when", "how long", "who followed", "did you see", "did you look",
    "why not", "where from", "who s there"};
extern const PhraseList cPursuitQuestions = kPursuitQuestions;
constexpr std::string_view kPulseQuestions[] = {"what happened", "what s wrong", "whats wrong",
    "talk to me", "tell me", "what happened tonight", "what actually happened",
    "what really happened", "start at the beginning", "why not", "what is wrong"};
extern const PhraseList cPulseQuestions = kPulseQuestions;
constexpr std::string_view kNervousWords[] = {"nervous", "shaky", "trembling", "shaking",
    "sweating", "panicking", "terrified", "jumpy", "anxious", "frightened", "on edge",
    "out of breath", "breathing so hard", "breathing heavily", "you scared", "you afraid",
    "you look scared", "you seem scared", "you sound scared", "you so scared", "you so afraid"};
extern const PhraseList cNervousWords = kNervousWords;
constexpr std::string_view kScaredOfYouPhrases[] = {"you scared me", "scared of you",
    "afraid of you", "you make me", "i feel", "i m nervous", "im nervous", "i am nervous"};
extern const PhraseList cScaredOfYouPhrases = kScaredOfYouPhrases;

// ==== Topic: the mug, cups, landing, errand, seat and keepsakes ==================================
constexpr std::string_view kInspectExitPhrases[] = {"police", "turn yourself in", "go home",
    "give you", "bring you", "leave", "bye", "goodnight"};
extern const PhraseList cInspectExitPhrases = kInspectExitPhrases;
constexpr std::string_view kMugPhrases[] = {"blue mug", "blue cup", "chipped mug", "chipped cup",
    "ruth s mug", "ruth s cup", "chip in the", "groove", "bottom of the cup", "bottom of the mug",
    "her mug", "her cup", "the blue one", "ring on the cup", "mug in my kitchen"};
extern const PhraseList cMugPhrases = kMugPhrases;
constexpr std::string_view kMugMarkPhrases[] = {"ring", "chip", "mark", "scratch", "what happened",
    "what was that", "your wife", "ruth"};
extern const PhraseList cMugMarkPhrases = kMugMarkPhrases;
constexpr std::string_view kTeaTalkWords[] = {"tea", "sugar", "coffee"};
extern const PhraseList cTeaTalkWords = kTeaTalkWords;
constexpr std::string_view kCupExitPhrases[] = {"police", "kill", "murder", "dead", "door",
    "go away", "bye", "goodnight", "leave", "give you", "bring you", "here you go", "get you",
    "take the sugar", "dont have", "don t have", "out of sugar", "i have no", "i have some",
    "i have sugar", "no sugar left", "phone", "keys", "coat", "bank"};
extern const PhraseList cCupExitPhrases = kCupExitPhrases;
constexpr std::string_view kTeaWords[] = {"tea", "coffee", "brew", "sugar", "kettle", "cuppa",
    "cups", "cup", "sugars", "teaspoons"};
extern const PhraseList cTeaWords = kTeaWords;
constexpr std::string_view kRememberTeaPhrases[] = {"how do i take", "how many do i take",
    "remember how many", "remember my tea", "remember my coffee", "how many did i say",
    "remember my sugar", "my usual", "remember the spoon", "that spoon", "spoon again"};
extern const PhraseList cRememberTeaPhrases = kRememberTeaPhrases;
constexpr std::string_view kAgainPhrases[] = {"again", "do it again", "once more", "repeat it",
    "repeat that"};
extern const PhraseList cAgainPhrases = kAgainPhrases;
constexpr std::string_view kOffTopicWords[] = {"age", "years", "old", "live", "name", "family",
    "kids", "alone", "knock", "times", "clock", "minutes", "hours"};
extern const PhraseList cOffTopicWords = kOffTopicWords;
constexpr std::string_view kNoSugarWords[] = {"none", "zero", "0", "without", "black", "no sugar",
    "no thanks", "nothing", "unsweetened", "no", "i don t", "i dont", "neither"};
extern const PhraseList cNoSugarWords = kNoSugarWords;
constexpr std::string_view kThreeWords[] = {"three", "3"};
extern const PhraseList cThreeWords = kThreeWords;
constexpr std::string_view kTwoWords[] = {"two", "2", "couple"};
extern const PhraseList cTwoWords = kTwoWords;
constexpr std::string_view kOneWords[] = {"one", "1", "single", "a little", "just a bit"};
extern const PhraseList cOneWords = kOneWords;
constexpr std::string_view kTooManyWords[] = {"four", "five", "six", "seven", "eight", "nine",
    "ten", "4", "5", "6", "7", "8", "9", "10", "loads", "lots", "all of it"};
extern const PhraseList cTooManyWords = kTooManyWords;
constexpr std::string_view kKitchenSoundPhrases[] = {"what was that", "that sound", "the noise",
    "i heard", "was that", "my kitchen", "my flat", "where did that", "why did that",
    "how did you do", "the spoon", "who did that", "who s in", "who is in", "someone",
    "what do you mean", "what the hell", "what the fuck", "behind me", "what was it"};
extern const PhraseList cKitchenSoundPhrases = kKitchenSoundPhrases;
constexpr std::string_view kWithYouPhrases[] = {"who else is there", "anyone with you"};
extern const PhraseList cWithYouPhrases = kWithYouPhrases;
constexpr std::string_view kOtherCupPhrases[] = {"who for", "for whom", "who is it for",
    "who s it for", "who are you making", "who else", "two cups", "other cup", "second cup",
    "another cup", "for ruth", "for your wife", "for her", "who drinks", "who is drinking",
    "who are you having", "who are you with"};
extern const PhraseList cOtherCupPhrases = kOtherCupPhrases;
constexpr std::string_view kHowSweetPhrases[] = {"how many", "how much", "how sweet",
    "what do you take", "what kind of tea", "what sort of tea", "how do you take",
    "how do you like", "milk"};
extern const PhraseList cHowSweetPhrases = kHowSweetPhrases;
constexpr std::string_view kCupQuestionPhrases[] = {"how many", "how much", "why three", "three",
    "how do you take it", "what kind", "how sweet", "and you", "what about you"};
extern const PhraseList cCupQuestionPhrases = kCupQuestionPhrases;
constexpr std::string_view kWhatForPhrases[] = {"what for", "for what", "why", "what do you need",
    "what do you want", "what s it for", "what are you using", "what are you doing",
    "what will you", "what is it for", "making", "baking", "is it for", "are you having",
    "are you drinking", "what are you drinking", "need it for", "what s the", "do you drink"};
extern const PhraseList cWhatForPhrases = kWhatForPhrases;
constexpr std::string_view kMakingPhrases[] = {"what are you making", "what re you making",
    "what are you cooking", "what are you baking", "what are you drinking",
    "what do you need it for", "what do you want it for", "what s it for",
    "what are you gonna make", "what you making", "what are you having"};
extern const PhraseList cMakingPhrases = kMakingPhrases;
constexpr std::string_view kAlonePhrases[] = {"who else is there", "anyone with you",
    "somebody with you", "is anyone there with you", "who s with you", "who is with you",
    "are you by yourself", "are you alone", "is it just you", "are you on your own",
    "anyone else out there", "someone behind you", "who s behind you", "who is behind you",
    "are you the only one"};
extern const PhraseList cAlonePhrases = kAlonePhrases;
constexpr std::string_view kLandingQuestions[] = {"footsteps", "whose", "who is it", "can you see",
    "did you see", "what is it", "behind you", "what did you hear"};
extern const PhraseList cLandingQuestions = kLandingQuestions;
constexpr std::string_view kDayPhrases[] = {"how was your day", "what did you do today",
    "what have you been doing", "what did you do this morning", "how was today",
    "what were you doing today", "what did you get up to", "what have you been up to",
    "what did you do all day", "how s your day", "how was work"};
extern const PhraseList cDayPhrases = kDayPhrases;
constexpr std::string_view kErrandQuestions[] = {"what did you buy", "what for", "which shop",
    "why not", "sugar", "what did you get"};
extern const PhraseList cErrandQuestions = kErrandQuestions;
constexpr std::string_view kTalkOfferPhrases[] = {"do you want to talk", "wanna talk",
    "want to chat", "do you need to talk", "you want to talk", "would you like to talk",
    "do you need someone to talk to", "want some company", "need some company",
    "do you need a friend", "want me to listen", "i m listening", "i am listening", "im listening",
    "i can listen", "i m here for you", "im here for you", "what s on your mind",
    "something on your mind"};
extern const PhraseList cTalkOfferPhrases = kTalkOfferPhrases;
constexpr std::string_view kDontMindPhrases[] = {"i don t mind", "i dont mind"};
extern const PhraseList cDontMindPhrases = kDontMindPhrases;
constexpr std::string_view kStandPhrases[] = {"nah", "please don t", "rather not"};
extern const PhraseList cStandPhrases = kStandPhrases;
constexpr std::string_view kSitYesPhrases[] = {"yes", "yeah", "please", "okay", "ok", "go on",
    "of course", "sure", "fine", "sit", "you can", "that s fine", "go ahead", "i don t mind",
    "i dont mind"};
extern const PhraseList cSitYesPhrases = kSitYesPhrases;
constexpr std::string_view kSeatQuestions[] = {"tell me", "what happened", "what s wrong",
    "say something", "go on", "what is it"};
extern const PhraseList cSeatQuestions = kSeatQuestions;
constexpr std::string_view kKeptExitPhrases[] = {"police", "cops", "sugar", "confess", "kill",
    "goodnight", "bye"};
extern const PhraseList cKeptExitPhrases = kKeptExitPhrases;
constexpr std::string_view kSpoonWords[] = {"spoon", "teaspoon"};
extern const PhraseList cSpoonWords = kSpoonWords;
constexpr std::string_view kMatchWords[] = {"matches", "matchbox", "match box"};
extern const PhraseList cMatchWords = kMatchWords;
constexpr std::string_view kRemoteWords[] = {"remote", "clicker"};
extern const PhraseList cRemoteWords = kRemoteWords;
constexpr std::string_view kGiftQuestions[] = {"what did i give you", "what did you keep",
    "give it back", "what did you do with it", "remember my gift", "what did i bring you",
    "my present"};
extern const PhraseList cGiftQuestions = kGiftQuestions;
constexpr std::string_view kAskWhichClauses[] = {" what ", " why ", " who ", " where ", " how "};
extern const PhraseList cAskWhichClauses = kAskWhichClauses;
constexpr std::string_view kSugarYesClauses[] = {" yes ", " sure ", " okay "};
extern const PhraseList cSugarYesClauses = kSugarYesClauses;
constexpr std::string_view kWhatForClauses[] = {" what for ", " for what "};
extern const PhraseList cWhatForClauses = kWhatForClauses;

// ==== Topic: the ring stone, prints, cross-check and sugar-night greeting ========================
constexpr std::string_view kStoneExitPhrases[] = {"phone", "call", "police", "cops", "confess",
    "murder", "kill", "goodnight", "bye", "leave"};
extern const PhraseList cStoneExitPhrases = kStoneExitPhrases;
constexpr std::string_view kStonePhrases[] = {"her ring", "the stone", "what stone", "what metal",
    "the metal", "ruth s ring", "ruths ring", "which ring", "wedding ring", "two taps behind",
    "what made that sound"};
extern const PhraseList cStonePhrases = kStonePhrases;
constexpr std::string_view kPrintExitPhrases[] = {"police", "cops", "surrender", "confess", "kill",
    "murder", "goodnight", "bye", "go away", "phone", "sugar", "my name"};
extern const PhraseList cPrintExitPhrases = kPrintExitPhrases;
constexpr std::string_view kPhotoPhrases[] = {"photo", "photos", "photograph", "photographs",
    "prints", "pictures", "frame", "frames", "the picture", "pencil", "the writing", "photo frame",
    "negatives"};
extern const PhraseList cPhotoPhrases = kPhotoPhrases;
constexpr std::string_view kWalkPhrases[] = {"17a", "17 a", "she walked", "i walked",
    "tell him i walked", "on foot", "walked there", "walked away"};
extern const PhraseList cWalkPhrases = kWalkPhrases;
constexpr std::string_view kStopPhrases[] = {"18a", "18 a", "watching the stop", "see the stop",
    "watched the stop", "watching her", "kitchen window"};
extern const PhraseList cStopPhrases = kStopPhrases;
constexpr std::string_view kPrintDoubtPhrases[] = {"lied", "lying", "lie", "bus", "car", "taxi",
    "driver", "see her", "saw her", "never saw", "didn t see", "didnt see", "how do you know",
    "prove it", "which is it", "never left", "tail lights", "contradiction"};
extern const PhraseList cPrintDoubtPhrases = kPrintDoubtPhrases;
constexpr std::string_view kOtherPrintPhrases[] = {"other one", "other frame", "other picture",
    "other photo", "where is it"};
extern const PhraseList cOtherPrintPhrases = kOtherPrintPhrases;
constexpr std::string_view kStoryPhrases[] = {"which story is true", "which version", "which story",
    "which one is true", "two different places", "changed your story", "my notes say",
    "i wrote it down", "you told me something different"};
extern const PhraseList cStoryPhrases = kStoryPhrases;
constexpr std::string_view kRecallPhrases[] = {"you said", "you told", "wasn t she", "wasnt she",
    "thought she", "yesterday", "earlier", "last night", "before", "what about"};
extern const PhraseList cRecallPhrases = kRecallPhrases;
constexpr std::string_view kAskForRuthPhrases[] = {"speak to her", "talk to her", "speak with her",
    "talk with her", "reach her", "contact her", "call her", "phone her", "ring her", "call ruth",
    "phone ruth", "her number", "her phone number", "let me speak to ruth", "hear her voice"};
extern const PhraseList cAskForRuthPhrases = kAskForRuthPhrases;
constexpr std::string_view kSeriousPhrases[] = {"sugar", "ruth", "wife", "police", "cops", "murder",
    "kill", "dead", "999", "911", "goodnight", "bye", "leave", "go away", "stop knocking", "knock",
    "tape", "coat", "key", "keys", "door", "alone", "scared"};
extern const PhraseList cSeriousPhrases = kSeriousPhrases;
constexpr std::string_view kYouWords[] = {"you", "u", "ur", "gordon"};
extern const PhraseList cYouWords = kYouWords;
constexpr std::string_view kDoingWords[] = {"doing", "doin", "feeling", "feelin", "holding up",
    "holdin up", "feelin alright"};
extern const PhraseList cDoingWords = kDoingWords;
constexpr std::string_view kStateWords[] = {"fine", "well", "ok", "okay", "alright", "all right",
    "good", "better", "bad", "holding up", "holdin up"};
extern const PhraseList cStateWords = kStateWords;
constexpr std::string_view kHowAreYouPhrases[] = {"u ok", "u okay", "u alright", "you good",
    "you all good", "how are you", "how r you", "how r u", "how you doing", "how are things",
    "how s it going", "hows it going", "you alright", "you all right", "you ok", "you okay",
    "everything alright", "everything ok", "everything okay", "everything all right",
    "what s wrong", "whats wrong", "what is wrong", "what s the matter", "what happened to you",
    "what s up", "whats up", "why are you upset", "you sound upset", "you sound nervous",
    "you look worried", "are you nervous"};
extern const PhraseList cHowAreYouPhrases = kHowAreYouPhrases;
constexpr std::string_view kRealReasonPhrases[] = {"why are you really here",
    "what do you really want", "what s really wrong", "whats really wrong", "what brought you here",
    "what is it"};
extern const PhraseList cRealReasonPhrases = kRealReasonPhrases;
constexpr std::string_view kDeclineCallPhrases[] = {"no", "nope", "nah", "don t", "dont", "do not",
    "please don t", "not now", "rather not", "no thanks", "forget it", "never mind"};
extern const PhraseList cDeclineCallPhrases = kDeclineCallPhrases;
constexpr std::string_view kAcceptCallPhrases[] = {"yes", "yeah", "yep", "sure", "ok", "okay",
    "go ahead", "go on", "do it", "please", "call back", "ring back", "call them back",
    "let s hear it", "show me"};
extern const PhraseList cAcceptCallPhrases = kAcceptCallPhrases;
constexpr std::string_view kWhoCalledPhrases[] = {"who", "what number", "whose number",
    "are you sure", "what did they say", "who was it", "what was it"};
extern const PhraseList cWhoCalledPhrases = kWhoCalledPhrases;
constexpr std::string_view kPersonalPhrases[] = {"old", "age", "feeling about", "still alive",
    "doing here", "going to", "family", "your name", "birthday", "my name"};
extern const PhraseList cPersonalPhrases = kPersonalPhrases;
constexpr std::string_view kMyNotesSay[] = {"my notes say"};
extern const PhraseList cMyNotesSay = kMyNotesSay;
constexpr std::string_view kRealReasonClauses[] = {" what happened ", " tell me what happened "};
extern const PhraseList cRealReasonClauses = kRealReasonClauses;
constexpr std::string_view kGreetingClauses[] = {" hi ", " hey ", " hello ", " hello gordon ",
    " hi gordon ", " hey gordon ", " good evening "};
extern const PhraseList cGreetingClauses = kGreetingClauses;

// ==== Topic: the telephone and counted knocks ====================================================
constexpr std::string_view kTelephoneExitPhrases[] = {"police", "cops", "authorities", "911", "999",
    "112", "goodbye", "goodnight", "bye", "surrender", "confess"};
extern const PhraseList cTelephoneExitPhrases = kTelephoneExitPhrases;
constexpr std::string_view kRingMyPhonePhrases[] = {"ring my phone", "call my phone",
    "dial my number", "ring my number", "call my number", "make my phone ring", "call my mobile",
    "ring my mobile"};
extern const PhraseList cRingMyPhonePhrases = kRingMyPhonePhrases;
constexpr std::string_view kHangUpPhrases[] = {"hang up", "hang it up", "end the call",
    "stop calling", "stop ringing", "make it stop", "cut the line", "put it down",
    "put the phone down", "stop it"};
extern const PhraseList cHangUpPhrases = kHangUpPhrases;
constexpr std::string_view kCountExitPhrases[] = {"goodnight", "bye", "leave", "murder", "confess",
    "kill", "sugar", "call again", "ring again", "call back"};
extern const PhraseList cCountExitPhrases = kCountExitPhrases;
constexpr std::string_view kStopKnockPhrases[] = {"stop", "never mind", "forget it", "don t knock",
    "dont knock", "no more", "leave it", "don t do it"};
extern const PhraseList cStopKnockPhrases = kStopKnockPhrases;
constexpr std::string_view kKnockTapWords[] = {"knock", "tap"};
extern const PhraseList cKnockTapWords = kKnockTapWords;
constexpr std::string_view kNoKnockPhrases[] = {"zero", "0", "none", "nothing", "stay still",
    "keep still"};
extern const PhraseList cNoKnockPhrases = kNoKnockPhrases;
constexpr std::string_view kCountedThriceWords[] = {"three", "3", "thrice"};
extern const PhraseList cCountedThriceWords = kCountedThriceWords;
constexpr std::string_view kCountedTwiceWords[] = {"two", "2", "twice"};
extern const PhraseList cCountedTwiceWords = kCountedTwiceWords;
constexpr std::string_view kOnceWords[] = {"one", "1", "once"};
extern const PhraseList cOnceWords = kOnceWords;
constexpr std::string_view kBigCountPhrases[] = {"four", "five", "4", "5", "six", "6"};
extern const PhraseList cBigCountPhrases = kBigCountPhrases;
constexpr std::string_view kMoreKnockPhrases[] = {"again", "extra", "one more", "another"};
extern const PhraseList cMoreKnockPhrases = kMoreKnockPhrases;
constexpr std::string_view kFourWords[] = {"four", "4"};
extern const PhraseList cFourWords = kFourWords;
constexpr std::string_view kZeroWords[] = {"none", "nothing", "zero", "0"};
extern const PhraseList cZeroWords = kZeroWords;
constexpr std::string_view kHeardMorePhrases[] = {"again", "one more", "another", "do it again",
    "extra", "more", "behind me", "did you hear", "was that you", "not you", "in my hall", "inside",
    "knocked", "too many"};
extern const PhraseList cHeardMorePhrases = kHeardMorePhrases;
constexpr std::string_view kCountAgainPhrases[] = {"again", "do it again", "one more", "another"};
extern const PhraseList cCountAgainPhrases = kCountAgainPhrases;
constexpr std::string_view kFakePhrases[] = {"fake", "faking", "trick", "prove it", "prove that",
    "you did that", "you did it", "recording", "prank", "lying", "liar", "show me",
    "messing with me", "set this up"};
extern const PhraseList cFakePhrases = kFakePhrases;
constexpr std::string_view kBelievePhrases[] = {"i believe you", "i trust you", "i heard it",
    "heard that", "i heard you", "you re right", "i m scared", "im scared", "i believe it",
    "not your fault"};
extern const PhraseList cBelievePhrases = kBelievePhrases;
constexpr std::string_view kVoicePhrases[] = {"the voice", "that voice", "who said",
    "what was that", "who was that", "the hall", "my hallway", "who is in", "before you",
    "your lips", "your mouth", "echo", "copied you", "behind me", "how did it",
    "how is that possible"};
extern const PhraseList cVoicePhrases = kVoicePhrases;
constexpr std::string_view kDontAnswerPhrases[] = {"don t answer", "dont answer", "do not answer",
    "don t pick up", "dont pick up", "don t listen", "dont listen", "stop listening"};
extern const PhraseList cDontAnswerPhrases = kDontAnswerPhrases;
constexpr std::string_view kNotHangUpWords[] = {"don t", "dont", "never", "do not"};
extern const PhraseList cNotHangUpWords = kNotHangUpWords;
constexpr std::string_view kListenPhrases[] = {"listen", "pick up", "pick it up", "answer it",
    "answer the phone", "who answered", "what can you hear", "can you hear it", "let it ring",
    "don t hang up", "dont hang up", "stay on the line", "hello", "who is this", "who s there"};
extern const PhraseList cListenPhrases = kListenPhrases;
constexpr std::string_view kHowPossiblePhrases[] = {"how is that possible", "why is it",
    "how is it", "why is my phone", "why is your phone", "what number", "how did you get",
    "behind me", "my hallway", "my hall", "inside my flat", "your ringtone",
    "how do you know my number", "who are you calling", "how did you know my number"};
extern const PhraseList cHowPossiblePhrases = kHowPossiblePhrases;
constexpr std::string_view kRingAgainPhrases[] = {"ring again", "call again", "try again",
    "call back", "ring it again", "do it again"};
extern const PhraseList cRingAgainPhrases = kRingAgainPhrases;
constexpr std::string_view kCallNoClauses[] = {" no ", " nope ", " no thanks "};
extern const PhraseList cCallNoClauses = kCallNoClauses;
constexpr std::string_view kCallYesClauses[] = {" yes ", " yeah ", " go on "};
extern const PhraseList cCallYesClauses = kCallYesClauses;

// ==== Topic: contact, police and company =========================================================
constexpr std::string_view kContactExitPhrases[] = {"call her a", "police", "911", "999", "cops",
    "kill", "hurt", "goodbye", "goodnight"};
extern const PhraseList cContactExitPhrases = kContactExitPhrases;
constexpr std::string_view kAskedWhenPhrases[] = {"last", "when did", "did you", "have you",
    "why didn", "did she", "the bank"};
extern const PhraseList cAskedWhenPhrases = kAskedWhenPhrases;
constexpr std::string_view kCallPolicePhrases[] = {"police", "cops", "call her a", "911", "999"};
extern const PhraseList cCallPolicePhrases = kCallPolicePhrases;
constexpr std::string_view kDidYouWords[] = {"did you", "when did"};
extern const PhraseList cDidYouWords = kDidYouWords;
constexpr std::string_view kPoliceLeavePhrases[] = {"police", "cop", "cops", "999", "911", "112",
    "confess", "yourself in", "surrender", "authorities", "goodbye", "goodnight", "bye", "moth",
    "platform", "luggage", "phone", "dial", "report", "call"};
extern const PhraseList cPoliceLeavePhrases = kPoliceLeavePhrases;
constexpr std::string_view kSawHerLeavePhrases[] = {"her leave", "she leave", "she left",
    "ruth leave", "see her go"};
extern const PhraseList cSawHerLeavePhrases = kSawHerLeavePhrases;
constexpr std::string_view kCompanyExitPhrases[] = {"sugar", "keys", "coat", "murder", "dead",
    "kill", "door open"};
extern const PhraseList cCompanyExitPhrases = kCompanyExitPhrases;
constexpr std::string_view kYouScareMePhrases[] = {"you scare me", "you re scaring me",
    "you are scaring me", "you re freaking me out", "i m scared of you", "im scared of you",
    "i m afraid of you", "you re making me uncomfortable"};
extern const PhraseList cYouScareMePhrases = kYouScareMePhrases;
constexpr std::string_view kChangeSubjectPhrases[] = {"talk about something else",
    "change the subject", "another story", "something different"};
extern const PhraseList cChangeSubjectPhrases = kChangeSubjectPhrases;
constexpr std::string_view kStopStoryPhrases[] = {"stop", "enough", "don t tell me",
    "dont tell me"};
extern const PhraseList cStopStoryPhrases = kStopStoryPhrases;
constexpr std::string_view kTalkToMePhrases[] = {"talk to me", "can we talk", "i want to talk",
    "i just want to talk", "keep me company", "tell me a story", "stay with me"};
extern const PhraseList cTalkToMePhrases = kTalkToMePhrases;
constexpr std::string_view kComeCloserPhrases[] = {"come closer", "move closer", "come back here",
    "you can come back"};
extern const PhraseList cComeCloserPhrases = kComeCloserPhrases;
constexpr std::string_view kBackOffPhrases[] = {"back off", "move back", "step back",
    "give me some space", "get away from the door", "don t come closer", "dont come closer"};
extern const PhraseList cBackOffPhrases = kBackOffPhrases;
constexpr std::string_view kYesishPhrases[] = {"yes", "yeah", "yep", "yup", "sure", "sometimes",
    "always", "i do", "every night", "usually", "go on", "tell me", "please", "ok", "okay"};
extern const PhraseList cYesishPhrases = kYesishPhrases;
constexpr std::string_view kNoishPhrases[] = {"no", "nope", "nah", "never", "i don t", "i dont",
    "i do not", "don t have", "dont have", "not really", "not me", "wasn t me", "wasnt me"};
extern const PhraseList cNoishPhrases = kNoishPhrases;
constexpr std::string_view kNotMeVoicePhrases[] = {"that wasn t me", "that wasnt me",
    "wasn t my voice", "wasnt my voice", "you re lying", "you made that up", "i never said that",
    "i didn t say that", "i didnt say that"};
extern const PhraseList cNotMeVoicePhrases = kNotMeVoicePhrases;
constexpr std::string_view kAskRadioPhrases[] = {"about the radio", "remember the radio",
    "remember my radio", "about that voice", "the voice in the wall", "the voice through the wall",
    "did you hear it again", "hear that voice again", "did it come back", "hear my radio",
    "hear the radio", "did the voice come back"};
extern const PhraseList cAskRadioPhrases = kAskRadioPhrases;
constexpr std::string_view kStopForgetWords[] = {"stop", "forget", "don t", "dont", "never", "not"};
extern const PhraseList cStopForgetWords = kStopForgetWords;
constexpr std::string_view kWhatWasPhrases[] = {"what did", "what was", "what does"};
extern const PhraseList cWhatWasPhrases = kWhatWasPhrases;
constexpr std::string_view kWhatWordsPhrases[] = {"what", "which words", "repeat it", "say it",
    "how", "who"};
extern const PhraseList cWhatWordsPhrases = kWhatWordsPhrases;
constexpr std::string_view kAnswerBackPhrases[] = {"what did you say", "did you answer",
    "did you reply", "what did you tell it"};
extern const PhraseList cAnswerBackPhrases = kAnswerBackPhrases;
constexpr std::string_view kStairsQuestionWords[] = {"what", "which", "how many", "who"};
extern const PhraseList cStairsQuestionWords = kStairsQuestionWords;
constexpr std::string_view kLonelyTalkPhrases[] = {"i m lonely", "im lonely", "you lonely",
    "do you ever", "ask me", "stay with me"};
extern const PhraseList cLonelyTalkPhrases = kLonelyTalkPhrases;
constexpr std::string_view kRadioWords[] = {"radio", "television", "tv", "music"};
extern const PhraseList cRadioWords = kRadioWords;
constexpr std::string_view kRadioAnswerPhrases[] = {"tv", "music", "television", "maybe",
    "not sure", "i don t own a radio", "i have no radio"};
extern const PhraseList cRadioAnswerPhrases = kRadioAnswerPhrases;
constexpr std::string_view kUnsureWords[] = {"maybe", "not sure"};
extern const PhraseList cUnsureWords = kUnsureWords;
constexpr std::string_view kListenExitPhrases[] = {"you lonely", "stay with me",
    "what do you want to talk about"};
extern const PhraseList cListenExitPhrases = kListenExitPhrases;
constexpr std::string_view kSayAgainPhrases[] = {"what", "which words", "say it", "repeat it",
    "say that again"};
extern const PhraseList cSayAgainPhrases = kSayAgainPhrases;
constexpr std::string_view kWhoseVoicePhrases[] = {"who was it", "whose voice", "who said",
    "who was that", "who is it", "who else", "who s there", "who was talking"};
extern const PhraseList cWhoseVoicePhrases = kWhoseVoicePhrases;
constexpr std::string_view kWhenWasThatPhrases[] = {"how long", "when was that", "how often",
    "how is that possible", "what happened next"};
extern const PhraseList cWhenWasThatPhrases = kWhenWasThatPhrases;
constexpr std::string_view kAreYouLonelyPhrases[] = {"are you lonely", "do you ever get lonely",
    "do you get lonely", "are you alone", "do you feel lonely"};
extern const PhraseList cAreYouLonelyPhrases = kAreYouLonelyPhrases;
constexpr std::string_view kWantToTalkPhrases[] = {"i just want to talk", "i want to talk",
    "can we talk", "lets talk", "let s talk", "talk to me", "keep me company", "stay with me",
    "stay and talk", "what do you want to talk about", "i m lonely", "im lonely", "i am lonely",
    "i feel lonely", "just a chat", "can we chat", "tell me a story", "ask me something"};
extern const PhraseList cWantToTalkPhrases = kWantToTalkPhrases;
constexpr std::string_view kNotTalkWords[] = {"don t", "dont", "not", "never", "stop", "can t",
    "cant", "about the", "about your"};
extern const PhraseList cNotTalkWords = kNotTalkWords;
constexpr std::string_view kStopKnockingClauses[] = {" stop knocking ", " please stop knocking ",
    " stop banging ", " quit knocking ", " stop knocking on my door "};
extern const PhraseList cStopKnockingClauses = kStopKnockingClauses;

// ==== Topic: knock requests, house noises and eyes ===============================================
constexpr std::string_view kKnockRequestPhrases[] = {"please knock", "please tap", "can you knock",
    "could you knock", "would you knock", "can you tap", "could you tap", "give me a knock",
    "give me two knocks", "give me three knocks"};
extern const PhraseList cKnockRequestPhrases = kKnockRequestPhrases;
constexpr std::string_view kKnockItOffPhrases[] = {"knock it off", "knock off",
    "knock yourself out", "knock me out"};
extern const PhraseList cKnockItOffPhrases = kKnockItOffPhrases;
constexpr std::string_view kGraveWords[] = {"killed", "hurt", "murdered", "dead", "guilty",
    "innocent", "ruth", "wife"};
extern const PhraseList cGraveWords = kGraveWords;
constexpr std::string_view kConditionWords[] = {"if", "unless", "prove", "means", "for yes",
    "for no", "when"};
extern const PhraseList cConditionWords = kConditionWords;
constexpr std::string_view kStopQuitWords[] = {"stop", "quit"};
extern const PhraseList cStopQuitWords = kStopQuitWords;
constexpr std::string_view kTapLimitPhrases[] = {"four", "five", "six", "seven", "eight", "nine",
    "ten", "4", "5", "6", "7", "8", "9", "10", "or", "then", "and"};
extern const PhraseList cTapLimitPhrases = kTapLimitPhrases;
constexpr std::string_view kRequestThriceWords[] = {"three", "3", "thrice"};
extern const PhraseList cRequestThriceWords = kRequestThriceWords;
constexpr std::string_view kRequestTwiceWords[] = {"twice", "two", "2"};
extern const PhraseList cRequestTwiceWords = kRequestTwiceWords;
constexpr std::string_view kWhyNoKnockPhrases[] = {"why won t you knock", "why wont you knock",
    "why aren t you knocking"};
extern const PhraseList cWhyNoKnockPhrases = kWhyNoKnockPhrases;
constexpr std::string_view kOtherMatterPhrases[] = {"knocked back", "locked room", "two knocks",
    "wall", "tapped twice", "ring", "taps", "car", "bus", "taxi", "ambulance", "tail", "taillights",
    "brake", "yesterday", "last night", "keyhole", "coat", "body", "murder"};
extern const PhraseList cOtherMatterPhrases = kOtherMatterPhrases;
constexpr std::string_view kLockedDoorWords[] = {"locked door"};
extern const PhraseList cLockedDoorWords = kLockedDoorWords;
constexpr std::string_view kRattlePhrases[] = {"bedroom door", "locked door", "other door",
    "door handle", "doorknob", "rattling", "rattle", "shaking the door", "shook the door"};
extern const PhraseList cRattlePhrases = kRattlePhrases;
constexpr std::string_view kWhoWasThatPhrases[] = {"you", "who", "what", "heard", "was that",
    "someone", "something"};
extern const PhraseList cWhoWasThatPhrases = kWhoWasThatPhrases;
constexpr std::string_view kLightWords[] = {"lights", "light", "power", "electricity", "bulb"};
extern const PhraseList cLightWords = kLightWords;
constexpr std::string_view kLightsOutPhrases[] = {"go out", "went out", "gone out", "dim", "dimmed",
    "flicker", "flickered", "flickering", "cut out", "go off", "went off", "turn off", "turned off",
    "power cut", "blackout"};
extern const PhraseList cLightsOutPhrases = kLightsOutPhrases;
constexpr std::string_view kKnockingWords[] = {"knock", "knocked", "knocking", "knocks", "banging",
    "banged", "pounding"};
extern const PhraseList cKnockingWords = kKnockingWords;
constexpr std::string_view kAboutKnocksPhrases[] = {"you", "who", "what", "why", "three", "3",
    "again", "stop", "please", "your", "my door", "just heard", "how many"};
extern const PhraseList cAboutKnocksPhrases = kAboutKnocksPhrases;
constexpr std::string_view kStopKnockingPhrases[] = {"stop", "quit", "don t", "dont",
    "please stop"};
extern const PhraseList cStopKnockingPhrases = kStopKnockingPhrases;
constexpr std::string_view kBlinkPhrases[] = {"blink", "blinking", "wink", "close your eyes"};
extern const PhraseList cBlinkPhrases = kBlinkPhrases;
constexpr std::string_view kKeepEyesOpenPhrases[] = {"stop", "quit", "keep your eyes open"};
extern const PhraseList cKeepEyesOpenPhrases = kKeepEyesOpenPhrases;
constexpr std::string_view kIfUnlessWords[] = {"if", "unless"};
extern const PhraseList cIfUnlessWords = kIfUnlessWords;
constexpr std::string_view kSignalPhrases[] = {"if you can hear me", "if you hear me",
    "if you understand"};
extern const PhraseList cSignalPhrases = kSignalPhrases;
constexpr std::string_view kDoubleWords[] = {"twice", "two", "2", "double"};
extern const PhraseList cDoubleWords = kDoubleWords;
constexpr std::string_view kLookAwayPhrases[] = {"look away", "turn around", "look behind you",
    "look to your left", "look to your right", "stop staring", "stop looking at me"};
extern const PhraseList cLookAwayPhrases = kLookAwayPhrases;
constexpr std::string_view kStopWord[] = {"stop"};
extern const PhraseList cStopWord = kStopWord;
constexpr std::string_view kRightWord[] = {"right"};
extern const PhraseList cRightWord = kRightWord;
constexpr std::string_view kStarePhrases[] = {"staring", "why do you stare", "looking at me",
    "watching me", "see me", "see my face", "see through", "looking through", "your eyes",
    "my eyes"};
extern const PhraseList cStarePhrases = kStarePhrases;
constexpr std::string_view kSlotPhrases[] = {"what are you doing", "what r u doing",
    "what you doing", "whatcha doing", "wyd", "why are you crouching", "why are you bent",
    "why are you kneeling", "on your knees", "through the slot", "mail slot", "letterbox",
    "mailbox"};
extern const PhraseList cSlotPhrases = kSlotPhrases;
constexpr std::string_view kBehindYouPhrases[] = {"behind you", "over your shoulder",
    "someone with you", "anyone with you", "who s with you", "alone out there",
    "someone else out there"};
extern const PhraseList cBehindYouPhrases = kBehindYouPhrases;
constexpr std::string_view kHumanPhrases[] = {"are you human", "are you even human",
    "what are you exactly", "are you real", "are you a monster", "are you a person",
    "are you alive", "are you really gordon", "are you actually gordon"};
extern const PhraseList cHumanPhrases = kHumanPhrases;
constexpr std::string_view kSmilePhrases[] = {"smiling", "that grin", "your teeth", "why the smile",
    "smile like that", "stop grinning"};
extern const PhraseList cSmilePhrases = kSmilePhrases;
constexpr std::string_view kQuestionPhrases[] = {"i have a question", "can i ask you",
    "can i ask something", "can i ask a question"};
extern const PhraseList cQuestionPhrases = kQuestionPhrases;
constexpr std::string_view kNotListeningPhrases[] = {"i didn t ask", "that s not what i meant",
    "you re not listening", "you aren t listening", "you misunderstood", "i never said",
    "not what i asked", "you re avoiding", "answer my question", "stop dodging",
    "dont change the subject", "don t change the subject"};
extern const PhraseList cNotListeningPhrases = kNotListeningPhrases;
constexpr std::string_view kHearMeEndings[] = {" if you can hear me ", " if you hear me "};
extern const PhraseList cHearMeEndings = kHearMeEndings;
constexpr std::string_view kAgainClauses[] = {" again ", " do it again ", " once more "};
extern const PhraseList cAgainClauses = kAgainClauses;

// ==== Topic: the window, habit, back-to-that and memory ==========================================
constexpr std::string_view kWindowExitPhrases[] = {"her", "she", "ruth", "keys", "leave",
    "you never", "you didn t", "you didnt"};
extern const PhraseList cWindowExitPhrases = kWindowExitPhrases;
constexpr std::string_view kWindowWhyPhrases[] = {"why", "what for", "how come"};
extern const PhraseList cWindowWhyPhrases = kWindowWhyPhrases;
constexpr std::string_view kWindowMaybePhrases[] = {"maybe", "possibly", "can t remember",
    "don t remember", "not sure", "might have", "i forget"};
extern const PhraseList cWindowMaybePhrases = kWindowMaybePhrases;
constexpr std::string_view kWindowNoPhrases[] = {"no", "nope", "never", "wasn t", "wasnt", "didn t",
    "didnt", "asleep", "out of town"};
extern const PhraseList cWindowNoPhrases = kWindowNoPhrases;
constexpr std::string_view kWindowYesPhrases[] = {"yes", "yeah", "yep", "i was", "i saw you",
    "i saw it", "i saw everything"};
extern const PhraseList cWindowYesPhrases = kWindowYesPhrases;
constexpr std::string_view kHabitExitPhrases[] = {"wife", "ruth", "sugar", "coat", "key", "keys"};
extern const PhraseList cHabitExitPhrases = kHabitExitPhrases;
constexpr std::string_view kHabitYesPhrases[] = {"yes", "yeah", "yep", "i do", "i did", "i have",
    "sometimes", "often", "every day"};
extern const PhraseList cHabitYesPhrases = kHabitYesPhrases;
constexpr std::string_view kHabitNoPhrases[] = {"no", "nope", "never", "not really", "not once",
    "i don t", "i haven t"};
extern const PhraseList cHabitNoPhrases = kHabitNoPhrases;
constexpr std::string_view kBackToThatPhrases[] = {"back to that", "go back to that", "before that",
    "previous thing", "before we changed the subject"};
extern const PhraseList cBackToThatPhrases = kBackToThatPhrases;
constexpr std::string_view kMissHerPhrases[] = {"miss", "love", "loved", "care about", "ever care",
    "still care"};
extern const PhraseList cMissHerPhrases = kMissHerPhrases;
constexpr std::string_view kWhatWasSheLikePhrases[] = {"like as a person", "what was she like",
    "what is she like", "what was ruth like", "tell me about", "favorite", "favourite",
    "what did she like", "what did ruth like", "what was your wife like", "remember about"};
extern const PhraseList cWhatWasSheLikePhrases = kWhatWasSheLikePhrases;
constexpr std::string_view kTellMorePhrases[] = {"what else", "go on", "what song",
    "what did she sing", "tell me more", "which song", "and then"};
extern const PhraseList cTellMorePhrases = kTellMorePhrases;
constexpr std::string_view kHowMetPhrases[] = {"how did you meet", "where did you meet",
    "how did you two meet", "how did you guys meet", "first met", "where did you first meet",
    "how long were you married", "how long have you been married"};
extern const PhraseList cHowMetPhrases = kHowMetPhrases;
constexpr std::string_view kTellThemPhrases[] = {"what about her", "just tell them",
    "tell them what happened", "say her name", "say ruth s name", "start with her name"};
extern const PhraseList cTellThemPhrases = kTellThemPhrases;
constexpr std::string_view kHowLongWords[] = {"how long", "since when"};
extern const PhraseList cHowLongWords = kHowLongWords;
constexpr std::string_view kInThereWords[] = {"in there", "in that room", "in the bedroom",
    "been dead", "been there"};
extern const PhraseList cInThereWords = kInThereWords;
constexpr std::string_view kForgivePhrases[] = {"forgive", "forgiven", "forgiveness"};
extern const PhraseList cForgivePhrases = kForgivePhrases;
constexpr std::string_view kButWhyClauses[] = {" why ", " but why ", " why though "};
extern const PhraseList cButWhyClauses = kButWhyClauses;

// ==== Topic: the claim, the journey and the keys =================================================
constexpr std::string_view kClaimExitPhrases[] = {"killed", "murdered", "hurt", "dead", "body",
    "knock", "knocked", "envelope", "ceiling", "water stain", "tape", "vhs", "sugar", "bank",
    "heron", "boiler", "ledger", "calendar"};
extern const PhraseList cClaimExitPhrases = kClaimExitPhrases;
constexpr std::string_view kDropClaimPhrases[] = {"nothing to do with", "forget about",
    "don t talk about", "stop talking about", "not asking about", "don t ask", "dont ask"};
extern const PhraseList cDropClaimPhrases = kDropClaimPhrases;
constexpr std::string_view kVehiclePhrases[] = {"bus", "car", "cab", "taxi", "ambulance", "coach",
    "number nine", "vehicle"};
extern const PhraseList cVehiclePhrases = kVehiclePhrases;
constexpr std::string_view kTailLightPhrases[] = {"lights", "taillights", "tail lights",
    "tail light", "taillight", "red marks", "brake lights"};
extern const PhraseList cTailLightPhrases = kTailLightPhrases;
constexpr std::string_view kHowKnowPhrases[] = {"how do you know", "how did you know",
    "how could you know", "how can you know", "how can you be sure", "how do you even know",
    "how would you know", "what makes you think", "what proof", "prove she", "no proof",
    "doesn t prove", "doesnt prove", "doesn t mean", "doesnt mean", "can t be sure", "cant be sure",
    "just assuming", "only guessing"};
extern const PhraseList cHowKnowPhrases = kHowKnowPhrases;
constexpr std::string_view kOnlyLightsPhrases[] = {"only", "just", "not her", "not ruth",
    "not your wife", "all you saw", "all you could see", "all that you saw", "not a person",
    "aren t proof", "arent proof", "could have been anyone", "could be anyone"};
extern const PhraseList cOnlyLightsPhrases = kOnlyLightsPhrases;
constexpr std::string_view kGotInPhrases[] = {"got in", "got on", "get on", "get in", "was inside",
    "in it", "on it", "in there", "was aboard", "was even there"};
extern const PhraseList cGotInPhrases = kGotInPhrases;
constexpr std::string_view kNeverSawPhrases[] = {"never saw", "didn t see", "didnt see",
    "couldn t see", "couldnt see", "never actually saw", "never watched"};
extern const PhraseList cNeverSawPhrases = kNeverSawPhrases;
constexpr std::string_view kDescribePhrases[] = {"what", "where", "which", "whose", "you said",
    "tell me", "describe", "see", "saw", "remember"};
extern const PhraseList cDescribePhrases = kDescribePhrases;
constexpr std::string_view kWhereDidYouSayPhrases[] = {"where did you say", "where was she again",
    "where is she again", "where s she again", "you said she was", "what did you say about her",
    "remind me where", "where exactly is ruth", "where exactly is she"};
extern const PhraseList cWhereDidYouSayPhrases = kWhereDidYouSayPhrases;
constexpr std::string_view kWhoSawPhrases[] = {"who saw her", "did you see her leave",
    "watch her leave", "saw her leave", "see her go", "see her get on", "see her get in",
    "witnesses", "anyone see her", "who took her", "who drove her", "who picked her up"};
extern const PhraseList cWhoSawPhrases = kWhoSawPhrases;
constexpr std::string_view kHowTravelPhrases[] = {"travel", "did she go by", "did she get there",
    "did ruth get there", "she got there", "get to the hospital", "how did she go",
    "how did she leave", "how d she get", "how did ruth get there", "walk there", "did she drive",
    "how did she get away"};
extern const PhraseList cHowTravelPhrases = kHowTravelPhrases;
constexpr std::string_view kTransportPhrases[] = {"bus", "taxi", "train", "plane", "ambulance",
    "cab", "coach", "car", "ticket", "driver", "bus stop"};
extern const PhraseList cTransportPhrases = kTransportPhrases;
constexpr std::string_view kGoOnPhrases[] = {"who", "how", "then what", "what else", "go on"};
extern const PhraseList cGoOnPhrases = kGoOnPhrases;
constexpr std::string_view kYouDidntSeePhrases[] = {"you didn t see", "you didnt see",
    "you did not see", "did you actually see", "did you really see", "you never actually saw",
    "never saw", "no one saw", "nobody saw", "no witness", "you lied", "making it up",
    "you don t know", "you dont know", "so how do you know", "never left", "didn t leave",
    "didnt leave"};
extern const PhraseList cYouDidntSeePhrases = kYouDidntSeePhrases;
constexpr std::string_view kWhenLastPhrases[] = {"last", "when", "what time", "what day",
    "what date", "how long", "how many days"};
extern const PhraseList cWhenLastPhrases = kWhenLastPhrases;
constexpr std::string_view kLeftPhrases[] = {"saw", "see", "seen", "gone", "left", "leave", "went",
    "missing", "disappear", "disappeared", "vanished", "around", "here", "home", "away", "spoke",
    "speak", "heard from"};
extern const PhraseList cLeftPhrases = kLeftPhrases;
constexpr std::string_view kComingBackPhrases[] = {"coming back", "will she", "will ruth",
    "is she coming", "will you", "didn t leave", "never left"};
extern const PhraseList cComingBackPhrases = kComingBackPhrases;
constexpr std::string_view kSinceWhenPhrases[] = {"since when", "what day", "how long", "when",
    "what date", "what time"};
extern const PhraseList cSinceWhenPhrases = kSinceWhenPhrases;
constexpr std::string_view kAlibiPhrases[] = {"address", "where exactly", "where is that",
    "which hospital", "what ward", "which ward", "whereabouts", "prove it", "who with",
    "can i speak to her"};
extern const PhraseList cAlibiPhrases = kAlibiPhrases;
constexpr std::string_view kKeyPhrases[] = {"key", "keys", "keyring", "keychain", "spare", "spares",
    "duplicate", "duplicates"};
extern const PhraseList cKeyPhrases = kKeyPhrases;
constexpr std::string_view kGetInsidePhrases[] = {"get back inside", "get inside", "unlock",
    "let herself in", "locked out", "let her in", "open it", "other set", "both sets"};
extern const PhraseList cGetInsidePhrases = kGetInsidePhrases;
constexpr std::string_view kBothSetsPhrases[] = {"both", "other set", "both sets", "where are they",
    "where are the keys"};
extern const PhraseList cBothSetsPhrases = kBothSetsPhrases;
constexpr std::string_view kKeyringWords[] = {"keys", "keyring", "keychain", "both sets"};
extern const PhraseList cKeyringWords = kKeyringWords;
constexpr std::string_view kCoatPhrases[] = {"coat", "jacket", "raincoat", "overcoat", "parka",
    "anorak", "pockets", "pocket", "wearing", "hook", "green one"};
extern const PhraseList cCoatPhrases = kCoatPhrases;
constexpr std::string_view kBothThemWords[] = {"both", "them", "they", "sets"};
extern const PhraseList cBothThemWords = kBothThemWords;
constexpr std::string_view kKeyholePhrases[] = {"keyhole", "key hole", "bedroom", "covering",
    "blocking", "covered", "covered up", "hide the hole", "behind it", "other side",
    "inside that room"};
extern const PhraseList cKeyholePhrases = kKeyholePhrases;
constexpr std::string_view kColourPhrases[] = {"what color", "what colour", "where did you buy"};
extern const PhraseList cColourPhrases = kColourPhrases;
constexpr std::string_view kWhyLatePhrases[] = {"this late", "what for", "why now", "why my door",
    "at this hour", "why me"};
extern const PhraseList cWhyLatePhrases = kWhyLatePhrases;

// ==== Topic: the wedding band ====================================================================
constexpr std::string_view kHandItOverPhrases[] = {"give me", "give it", "hand it", "hand me",
    "pass it", "slide it", "through the flap", "through the slot", "can i have", "let me hold"};
extern const PhraseList cHandItOverPhrases = kHandItOverPhrases;
constexpr std::string_view kTapWithItPhrases[] = {"try it", "do it", "tap twice", "knock twice",
    "tap the", "knock with", "tap with", "use the ring", "let me hear", "make that sound",
    "prove it", "again"};
extern const PhraseList cTapWithItPhrases = kTapWithItPhrases;
constexpr std::string_view kWhenGiveWords[] = {"when", "what day", "what time", "give it"};
extern const PhraseList cWhenGiveWords = kWhenGiveWords;
constexpr std::string_view kTwoRingsPhrases[] = {"you said", "you told", "thought it was",
    "two rings", "both rings", "which one", "your own", "lying", "yours"};
extern const PhraseList cTwoRingsPhrases = kTwoRingsPhrases;
constexpr std::string_view kStoneLookPhrases[] = {"stone", "opal", "blue", "what kind",
    "what colour", "what color", "look like", "describe", "show me", "show it", "let me see"};
extern const PhraseList cStoneLookPhrases = kStoneLookPhrases;
constexpr std::string_view kWhenWasItPhrases[] = {"when", "what time", "what day", "what date",
    "how long", "since when"};
extern const PhraseList cWhenWasItPhrases = kWhenWasItPhrases;
constexpr std::string_view kOriginPhrases[] = {"why", "how did", "how d", "where did", "where d",
    "where from", "where was", "where is", "where s", "how come", "took", "take", "steal", "stole",
    "got it", "get it", "get that", "got her", "get her", "what happened"};
extern const PhraseList cOriginPhrases = kOriginPhrases;

// ==== Case, trace and truth ======================================================================
constexpr std::string_view kCaseRewindPhrases[] = {" watch the tape ", " play the tape ",
    " watch it ", " let me watch ", " watch the vhs ", " play the vhs ", " check the tv ",
    " wait here ", " i ll be back "};
extern const PhraseList cCaseRewindPhrases = kCaseRewindPhrases;
constexpr std::string_view kCaseRewindRefusals[] = {" don t ", " dont ", " do not ", " can t ",
    " won t ", " did you "};
extern const PhraseList cCaseRewindRefusals = kCaseRewindRefusals;
constexpr std::string_view kCaseTwoClauses[] = {" two ", " 2 "};
extern const PhraseList cCaseTwoClauses = kCaseTwoClauses;
constexpr std::string_view kCaseTapePhrases[] = {" two coats ", " two women ", " two people ",
    " there were two ", " i saw two ", " both of them ", " television ", " green coats ", " tv ",
    " no feet ", " on the tape ", " recording "};
extern const PhraseList cCaseTapePhrases = kCaseTapePhrases;
constexpr std::string_view kCasePlatformPhrases[] = {" platform zero ", " platform 0 "};
extern const PhraseList cCasePlatformPhrases = kCasePlatformPhrases;
constexpr std::string_view kCaseCounterPhrases[] = {" 22 august ", " august 22 ", " 22nd ",
    " 22 aug ", " day after ", " collected ", " luggage ", " 06 04 ", " 6 04 ",
    " forged her signature ", " cut out "};
extern const PhraseList cCaseCounterPhrases = kCaseCounterPhrases;
constexpr std::string_view kCaseTicketWords[] = {" moth ", " moth314 ", " 314 "};
extern const PhraseList cCaseTicketWords = kCaseTicketWords;
constexpr std::string_view kCaseTicketDigits[] = {" 314 ", " 3 1 4 ", " three one four "};
extern const PhraseList cCaseTicketDigits = kCaseTicketDigits;
constexpr std::string_view kTraceCrossingPhrases[] = {" ceiling ", " upside down ", " peephole ",
    " peep hole ", " crawling ", " your legs "};
extern const PhraseList cTraceCrossingPhrases = kTraceCrossingPhrases;
constexpr std::string_view kTraceLeakPhrases[] = {" water stain ", " damp patch ", " leaking ",
    " water damage ", " the leak ", " stains ", " stain above ", " dripping "};
extern const PhraseList cTraceLeakPhrases = kTraceLeakPhrases;
constexpr std::string_view kTraceBedsidePhrases[] = {" behind my bed ", " by my bed ", " bedside ",
    " unsent ", " still there "};
extern const PhraseList cTraceBedsidePhrases = kTraceBedsidePhrases;
constexpr std::string_view kTraceWallTapWords[] = {" tapping ", " taps ", " knocking "};
extern const PhraseList cTraceWallTapWords = kTraceWallTapWords;
constexpr std::string_view kTraceEnvelopePhrases[] = {" blue envelope ", " envelope ",
    " carbon copy of the loan ", " 17 43 ", " five forty three "};
extern const PhraseList cTraceEnvelopePhrases = kTraceEnvelopePhrases;
constexpr std::string_view kTraceInsidePhrases[] = {" locked room ", " locked door ",
    " knocked back ", " two taps ", " tapped twice "};
extern const PhraseList cTraceInsidePhrases = kTraceInsidePhrases;
constexpr std::string_view kTraceKnockCountWords[] = {" twice ", " two ", " double ", " ruth "};
extern const PhraseList cTraceKnockCountWords = kTraceKnockCountWords;
constexpr std::string_view kTraceCalendarPhrases[] = {" 21 aug ", " 21st aug ", " august 21 ",
    " august 21st ", " 21 august ", " 21st august ", " 21st of august ", " twenty first of august ",
    " aug 21 ", " the calendar ", " before six ", " before 6 "};
extern const PhraseList cTraceCalendarPhrases = kTraceCalendarPhrases;
constexpr std::string_view kTraceTimeWords[] = {" when ", " what time ", " what date ",
    " what day "};
extern const PhraseList cTraceTimeWords = kTraceTimeWords;
constexpr std::string_view kTraceHerWords[] = {" ruth ", " she ", " your wife "};
extern const PhraseList cTraceHerWords = kTraceHerWords;
constexpr std::string_view kTraceLeavingWords[] = {" leave ", " disappear ", " go missing ",
    " go away "};
extern const PhraseList cTraceLeavingWords = kTraceLeavingWords;
constexpr std::string_view kTraceLastSeenPhrases[] = {" when did you last see ",
    " last time you saw "};
extern const PhraseList cTraceLastSeenPhrases = kTraceLastSeenPhrases;
constexpr std::string_view kTraceLastSeenHerWords[] = {" ruth ", " her ", " your wife "};
extern const PhraseList cTraceLastSeenHerWords = kTraceLastSeenHerWords;
constexpr std::string_view kTraceKeysPhrases[] = {" whose keys ", " her keys ", " the keys ",
    " those keys ", " her key ", " how would she get in ", " how did she get in ", " spare key ",
    " get back in "};
extern const PhraseList cTraceKeysPhrases = kTraceKeysPhrases;
constexpr std::string_view kTraceCoatPhrases[] = {" her coat ", " the coat ", " what coat ",
    " which coat ", " that coat ", " her jacket ", " without a coat ", " what was she wearing "};
extern const PhraseList cTraceCoatPhrases = kTraceCoatPhrases;
constexpr std::string_view kTraceBackRoomPhrases[] = {" back bedroom ", " that room ",
    " in the bedroom ", " the keyhole ", " key hole ", " behind that door ", " why cover it ",
    " what are you hiding "};
extern const PhraseList cTraceBackRoomPhrases = kTraceBackRoomPhrases;
constexpr std::string_view kTruthGoClauses[] = {" gotta go ", " have to go ", " have to leave "};
extern const PhraseList cTruthGoClauses = kTruthGoClauses;
constexpr std::string_view kTruthPoliceEarWords[] = {" them ", " police ", " cops ", " dispatcher ",
    " operator ", " 999 ", " 911 "};
extern const PhraseList cTruthPoliceEarWords = kTruthPoliceEarWords;
constexpr std::string_view kTruthTellThemPhrases[] = {" what do i tell ", " what should i tell ",
    " what would i tell ", " what do i say ", " what should i say ", " what can i tell ",
    " what am i supposed to tell "};
extern const PhraseList cTruthTellThemPhrases = kTruthTellThemPhrases;
constexpr std::string_view kTruthNotToYouWords[] = {" to me ", " to her ", " to ruth "};
extern const PhraseList cTruthNotToYouWords = kTruthNotToYouWords;
constexpr std::string_view kTruthRehearsePhrases[] = {" what will you tell ", " what will you say ",
    " what are you going to say ", " what are you gonna tell ", " what are you going to tell ",
    " what do you say ", " what will u say ", " what will u tell ", " what are you gonna say "};
extern const PhraseList cTruthRehearsePhrases = kTruthRehearsePhrases;
constexpr std::string_view kTruthPoliceWords[] = {" police ", " cops ", " 999 ", " 911 ",
    " authorities ", " station ", " detective "};
extern const PhraseList cTruthPoliceWords = kTruthPoliceWords;
constexpr std::string_view kTruthCallWords[] = {" call ", " ring ", " phone ", " dial ", " tell ",
    " contact ", " calling ", " report "};
extern const PhraseList cTruthCallWords = kTruthCallWords;
constexpr std::string_view kTruthConfessWords[] = {" confess ", " yourself in ", " yourself up ",
    " yourself over ", " surrender ", " come clean ", " own up "};
extern const PhraseList cTruthConfessWords = kTruthConfessWords;
constexpr std::string_view kTruthThemWords[] = {" them ", " the number ", " the call "};
extern const PhraseList cTruthThemWords = kTruthThemWords;
constexpr std::string_view kTruthAlreadyCalledPhrases[] = {" did you ", " have you ",
    " already called ", " already told ", " why haven t you ", " why didn t you ", " ever called "};
extern const PhraseList cTruthAlreadyCalledPhrases = kTruthAlreadyCalledPhrases;
constexpr std::string_view kTruthCallFollowers[] = {"call ", "ring ", "tell ", "go to ", "turn ",
    "hand ", "give yourself ", "confess ", "dial ", "phone ", "report ", "contact ", "surrender ",
    "make the call ", "want you to ", "think you should ", "have to ", "ever call ", "you dare "};
extern const PhraseList cTruthCallFollowers = kTruthCallFollowers;
constexpr std::string_view kTruthNoPolicePhrases[] = {" no police ", " no cops ",
    " keep the police out ", " without calling "};
extern const PhraseList cTruthNoPolicePhrases = kTruthNoPolicePhrases;
constexpr std::string_view kTruthFearPhrases[] = {" what will ", " what would ", " what if ",
    " are you afraid ", " are you scared ", " will they ", " do they know ", " do the police know ",
    " are the police ", " what happens ", " what did the police "};
extern const PhraseList cTruthFearPhrases = kTruthFearPhrases;
constexpr std::string_view kTruthGoToPhrases[] = {" go to ", " walk into ", " go down to ",
    " go back to "};
extern const PhraseList cTruthGoToPhrases = kTruthGoToPhrases;
constexpr std::string_view kTruthSpeakToPhrases[] = {" speak to ", " talk to ", " walk to "};
extern const PhraseList cTruthSpeakToPhrases = kTruthSpeakToPhrases;
constexpr std::string_view kTruthStayClauses[] = {" right here ", " of course "};
extern const PhraseList cTruthStayClauses = kTruthStayClauses;
constexpr std::string_view kTruthDoubtWords[] = {" if ", " not sure "};
extern const PhraseList cTruthDoubtWords = kTruthDoubtWords;
constexpr std::string_view kTruthBankPhrases[] = {" why did you kill ", " why did you do it ",
    " why did you hurt ", " what happened at the bank ", " what fraud "};
extern const PhraseList cTruthBankPhrases = kTruthBankPhrases;
constexpr std::string_view kTruthDirectPhrases[] = {" is she dead ", " is ruth dead ",
    " did you kill her ", " did you kill ruth "};
extern const PhraseList cTruthDirectPhrases = kTruthDirectPhrases;
constexpr std::string_view kTruthNeighbourPhrases[] = {" why are you here ", " why my door ",
    " why me "};
extern const PhraseList cTruthNeighbourPhrases = kTruthNeighbourPhrases;
constexpr std::string_view kClueWhyNoAnswerPhrases[] = {" why didn t you answer ",
    " why let it ring "};
extern const PhraseList cClueWhyNoAnswerPhrases = kClueWhyNoAnswerPhrases;
constexpr std::string_view kTruthLeavePhrases[] = {" can t stay ", " cannot stay ", " cant stay ",
    " won t stay ", " wont stay ", " not staying ", " i have to leave ", " i need to leave ",
    " can t wait ", " won t wait ", " i m leaving ", " im leaving ", " i am leaving ",
    " wont be able to stay ", " won t be able to stay ", " can t promise ", " cant promise ",
    " can t be here ", " cant be here ", " i gotta go ", " i have to go ", " not going to stay ",
    " cannot wait ", " cant wait here ", " i won t be here ", " i wont be here "};
extern const PhraseList cTruthLeavePhrases = kTruthLeavePhrases;
constexpr std::string_view kTruthCallNegations[] = {" don t ", " dont ", " do not ", " never ",
    " shouldn t ", " shouldnt ", " mustn t ", " must not ", " better not ", " can t ", " cannot ",
    " not to ", " wont ", " won t ", " cant ", " mustnt ", " should not "};
extern const PhraseList cTruthCallNegations = kTruthCallNegations;
constexpr std::string_view kTruthOfferCallPhrases[] = {" i ll call ", " ill call ", " i will call ",
    " i can call ", " let me call ", " i m calling ", " i am calling ", " should i call ",
    " shall i call ", " want me to call ", " i ll ring ", " i ll phone ", " i ll dial ",
    " i ll tell ", " i ll report ", " i called ", " i ve called ", " i already called "};
extern const PhraseList cTruthOfferCallPhrases = kTruthOfferCallPhrases;
constexpr std::string_view kTruthStayPromisePhrases[] = {" i ll stay ", " ill stay ",
    " i will stay ", " i m staying ", " i m not going anywhere ", " i won t leave ", " i ll wait ",
    " i m right here ", " i ll be here ", " i will wait ", " i m here ", " im here ", " i promise ",
    " i ll be right here ", " i m not leaving ", " i will be here ", " i ll listen ",
    " i won t go anywhere ", " i ll be by the door ", " im not going anywhere ",
    " i am not going anywhere ", " not going anywhere ", " im staying ", " i am staying ",
    " i wont leave ", " i will not leave ", " im not leaving ", " ill wait ", " ill be here ",
    " ill be right here ", " im right here ", " ill listen ", " i wont go anywhere ",
    " i ll stick around ", " ill stick around ", " i will be right here "};
extern const PhraseList cTruthStayPromisePhrases = kTruthStayPromisePhrases;
