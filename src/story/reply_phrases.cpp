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
