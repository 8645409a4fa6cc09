// The phrase lists of the visitor's reply rules, grouped by rule family. Phrases are lower case
// with apostrophes written as a space ("don t", "it s") and are matched as whole words against a
// clause's padded raw text (ContainsAnyPhrase). A WholeClauseList matches only a clause that is
// exactly one of its phrases (EqualsAnyPhrase), so "tap" alone answers the signal and "tap the
// table" does not. A NameList holds names compared whole (node names or their prefixes, topics,
// item kinds). The order and the odd entries ("stay doorfront", "999") are deliberate: the
// lists are data. Each rule family keeps a section of its own, so families can grow apart.
#pragma once

#include <span>
#include <string_view>

/// Phrases tested as whole words anywhere in a clause.
using PhraseList = std::span<const std::string_view>;
/// Names compared whole: node names or prefixes, topics, item kinds.
using NameList = std::span<const std::string_view>;
/// Phrases of which the whole clause must be one.
struct WholeClauseList {
  PhraseList phrases;
};

// ==== Door: the visitor behind the chain =========================================================
/// Sending him off from the gap.
extern const PhraseList cChainLeave;
/// Asking what he said, or about her.
extern const PhraseList cChainName;
/// His hand caught in the chain.
extern const PhraseList cChainHand;

// ==== Door: the night after he came in ===========================================================
/// A fresh dare to do it again.
extern const PhraseList cBreachDareAgain;
/// Words that turn a dare into a question about it.
extern const PhraseList cBreachHedge;
extern const PhraseList cBreachWhy;
extern const PhraseList cBreachRuth;
/// Being chased through the flat.
extern const PhraseList cBreachChase;
/// How he came in, and whose fault it was.
extern const PhraseList cBreachBrokeIn;
/// The lock and the chain.
extern const PhraseList cBreachLock;
/// What he looked like inside.
extern const PhraseList cBreachCreature;
/// Where the player hid.
extern const PhraseList cBreachHiding;
extern const PhraseList cBreachPolice;
extern const PhraseList cBreachLeave;
/// Saying the police will not be called.
extern const PhraseList cBreachNegation;
/// Topics under which he is asked whose name he called.
extern const NameList cBreachAskedTopics;
/// Topics that, pressed further, lead back to her.
extern const NameList cBreachPressedTopics;
/// Naming her rules out the tenant before.
extern const PhraseList cBreachTenantNotHer;
/// The woman who lived here before.
extern const PhraseList cBreachTenant;
/// With her: did he do the same to her.
extern const PhraseList cBreachRuthToo;
extern const PhraseList cBreachSorry;
/// Whose name he called while searching.
extern const PhraseList cBreachWhoName;
/// Whether he had done it before.
extern const PhraseList cBreachBefore;
/// Whether it will happen again.
extern const PhraseList cBreachSafe;
/// How he got past the chain.
extern const PhraseList cBreachHowIn;
/// Pressing him to say more, which keeps him on the subject.
extern const PhraseList cBreachGoOn;
extern const PhraseList cBreachChainTenant;

// ==== Door: provocations and the tap signal ======================================================
/// Backing down or refusing.
extern const PhraseList cProvokeRetreat;
/// Asking about it rather than meaning it.
extern const PhraseList cProvokeQuestion;
extern const PhraseList cProvokeInvitation;
extern const PhraseList cProvokeDare;
/// Cruelty about his wife.
extern const PhraseList cProvokeCruelty;
/// What she deserved; turns cruelty into its opposite.
extern const PhraseList cProvokeBetter;
extern const PhraseList cProvokeHer;
extern const PhraseList cProvokeDeserved;
/// Quoting, supposing, or meaning another door.
extern const PhraseList cProvokeNotMeant;
/// A taunt needs all three: him,
extern const PhraseList cTauntWho;
/// his fear,
extern const PhraseList cTauntFear;
/// and what he would not dare.
extern const PhraseList cTauntAct;
/// Permission needs both: a leave
extern const PhraseList cPermissionLead;
/// and a way in.
extern const PhraseList cPermissionWhere;
/// A threat needs both: an intent
extern const PhraseList cViolenceLead;
/// and a blow.
extern const PhraseList cViolenceAct;
/// Unlocking needs both: the player
extern const PhraseList cUnlockLead;
/// and the chain or the lock.
extern const PhraseList cUnlockAct;
/// Waiting nodes where a provocation is heard even in the crisis check or an ending.
extern const NameList cProvokeOpenWaits;
/// Prefixes of waiting nodes where nothing is taken as a provocation.
extern const NameList cProvokeClosedWaits;
/// Topics under which a tap answers his signal.
extern const NameList cSignalTopics;
/// Answering his knock with one tap.
extern const WholeClauseList cTapOnce;
/// Two taps: he mirrors them.
extern const WholeClauseList cTapTwice;
/// Holding back from the signal.
extern const WholeClauseList cHoldOff;
/// Asking for the signal again.
extern const WholeClauseList cOnceMore;
/// Meaning it, said plainly.
extern const WholeClauseList cAffirm;
/// Holding off for these reasons is no answer to the signal.
extern const PhraseList cSignalStopUnless;
/// Unsure about the signal: he keeps it pending.
extern const PhraseList cSignalUnsure;
/// Another subject: the signal is dropped.
extern const PhraseList cSignalExplainUnless;
/// Asking what an answering tap would mean.
extern const PhraseList cSignalAsk;
/// Other subjects a refusal may be about.
extern const PhraseList cBoundaryUnless;
/// Taking it back in the same breath.
extern const PhraseList cConfirmBackOut;
/// Letting a provocation go.
extern const PhraseList cSparedWords;
/// Letting it go while sending him off is no kindness.
extern const PhraseList cSparedUnless;
/// Asking what he means by it.
extern const PhraseList cLastChanceAsk;
/// Half-meaning it.
extern const PhraseList cLastChanceUnsure;

// ==== Scenes at the door: the landing, offers and the door-offer question ========================
extern const PhraseList cLandingNegation;
/// Asking him to own up to what he did.
extern const PhraseList cLandingAccount;
/// Promising not to call anyone.
extern const PhraseList cLandingNoCall;
/// Subjects that close the offer scene.
extern const PhraseList cOfferUnless;
/// Kinds of item he pockets when told to keep them.
extern const NameList cOfferPocketKinds;
/// Waiting nodes where he does something with the item.
extern const NameList cOfferActionWaits;
/// Letting him keep it.
extern const PhraseList cOfferKeep;
/// Wanting it back.
extern const PhraseList cOfferRefuse;
extern const PhraseList cOfferYes;
extern const PhraseList cOfferRemote;
extern const PhraseList cOfferPhoto;
extern const PhraseList cOfferSpoon;
extern const PhraseList cOfferFire;
extern const PhraseList cOfferPhone;
/// Other subjects: the knock question waits.
extern const PhraseList cDoorOfferUnless;
/// Saying the player did not knock back.
extern const PhraseList cDoorOfferDeny;
/// Saying the player knocked back.
extern const PhraseList cDoorOfferAdmit;
extern const PhraseList cDoorOfferDecline;
extern const PhraseList cDoorOfferExplain;
/// Asking him to knock it again.
extern const PhraseList cDoorOfferRepeat;

/// One row of the offered-item kinds: a mesh name that begins with `prefix` is of `kind`.
struct OfferKindRow {
  std::string_view prefix;
  std::string_view kind;
};
/// The rows in the order they are tried; the first prefix that begins the mesh name wins.
extern const std::span<const OfferKindRow> cOfferKinds;

// ==== Topic: the frame, follow-up answers, retractions and the bill ==============================
extern const PhraseList cNegationWords;
extern const PhraseList cSelfWords;
extern const PhraseList cWhyWords;
extern const PhraseList cHerWords;
extern const PhraseList cFollowUpPhrases;
extern const PhraseList cYesAnswers;
extern const PhraseList cNoAnswers;
extern const PhraseList cUnsureAnswers;
extern const PhraseList cWhyAnswers;
extern const PhraseList cTapDenials;
extern const PhraseList cTapClaims;
extern const PhraseList cStepsGoing;
extern const PhraseList cStepsStopped;
extern const PhraseList cNobodyThere;
extern const PhraseList cSeeRuth;
extern const PhraseList cSeeSomeone;
extern const PhraseList cLookRefusals;
extern const PhraseList cLookingNow;
extern const PhraseList cRetractLines;
extern const PhraseList cBillExitPhrases;
extern const PhraseList cLiarPhrases;
extern const PhraseList cDropItPhrases;
extern const PhraseList cShowBillPhrases;
extern const PhraseList cFoldWhyPhrases;
extern const PhraseList cWhenPhrases;
inline constexpr std::string_view cNoClause = " no ";
inline constexpr std::string_view cYesClause = " yes ";
inline constexpr std::string_view cPleaseClause = " please ";
inline constexpr std::string_view cOkClause = " ok ";
inline constexpr std::string_view cFollowUpFiller =
    " it that them they both one ones two of which where why how who when what else"
    " then go on and explain mean but really was is were are exactly so about there"
    " did happen happened to though again the other set please huh wait hang right"
    " for ";

// ==== Topic: the slot, the breath, china taps and the ring test ==================================
extern const PhraseList cSlotExitWords;
extern const PhraseList cHidePhrases;
extern const PhraseList cComeUpPhrases;
extern const PhraseList cNoBreathPhrases;
extern const PhraseList cHearItPhrases;
extern const PhraseList cQuietBreakers;
extern const PhraseList cStillTherePhrases;
extern const PhraseList cBreathPhrases;
extern const PhraseList cWhereWentPhrases;
extern const PhraseList cChinaExitPhrases;
extern const PhraseList cTapStoryPhrases;
extern const PhraseList cChinaAskPhrases;
extern const PhraseList cRingExitPhrases;
extern const PhraseList cRingDeclinePhrases;
extern const PhraseList cRingAcceptPhrases;
extern const PhraseList cRingWords;
extern const PhraseList cBandAskPhrases;
inline constexpr std::string_view cHideClause = " hide ";
inline constexpr std::string_view cDontWantToSeeYouClause = " i don t want to see you ";
inline constexpr std::string_view cGordonClause = " gordon ";
extern const PhraseList cRingAcceptClauses;
inline constexpr std::string_view cRuthClause = " ruth ";

// ==== Topic: the sugar night's stain, calm and pursuit ===========================================
extern const PhraseList cSugarExitPhrases;
extern const PhraseList cAboutYouWords;
extern const PhraseList cHerTheyWords;
extern const PhraseList cBloodWords;
extern const PhraseList cHandWords;
extern const PhraseList cWhoseWords;
extern const PhraseList cHurtHerQuestions;
extern const PhraseList cShowHandPhrases;
extern const PhraseList cPocketPhrases;
extern const PhraseList cGlassPhrases;
extern const PhraseList cOwnBloodPhrases;
extern const PhraseList cHurtYouPhrases;
extern const PhraseList cHandTroublePhrases;
extern const PhraseList cHurtOthersPhrases;
extern const PhraseList cCalmPhrases;
extern const PhraseList cEyesPhrases;
extern const PhraseList cStayPhrases;
extern const PhraseList cSafePhrases;
extern const PhraseList cWhoChasesPhrases;
extern const PhraseList cFollowWords;
extern const PhraseList cPlayerFollowsPhrases;
extern const PhraseList cPursuitQuestions;
extern const PhraseList cPulseQuestions;
extern const PhraseList cNervousWords;
extern const PhraseList cScaredOfYouPhrases;
inline constexpr std::string_view cYourWifeClause = " your wife ";

// ==== Topic: the mug, cups, landing, errand, seat and keepsakes ==================================
extern const PhraseList cInspectExitPhrases;
extern const PhraseList cMugPhrases;
extern const PhraseList cMugMarkPhrases;
extern const PhraseList cTeaTalkWords;
extern const PhraseList cCupExitPhrases;
extern const PhraseList cTeaWords;
extern const PhraseList cRememberTeaPhrases;
extern const PhraseList cAgainPhrases;
extern const PhraseList cOffTopicWords;
extern const PhraseList cNoSugarWords;
extern const PhraseList cThreeWords;
extern const PhraseList cTwoWords;
extern const PhraseList cOneWords;
extern const PhraseList cTooManyWords;
extern const PhraseList cKitchenSoundPhrases;
extern const PhraseList cWithYouPhrases;
extern const PhraseList cOtherCupPhrases;
extern const PhraseList cHowSweetPhrases;
extern const PhraseList cCupQuestionPhrases;
extern const PhraseList cWhatForPhrases;
extern const PhraseList cMakingPhrases;
extern const PhraseList cAlonePhrases;
extern const PhraseList cLandingQuestions;
extern const PhraseList cDayPhrases;
extern const PhraseList cErrandQuestions;
extern const PhraseList cTalkOfferPhrases;
extern const PhraseList cDontMindPhrases;
extern const PhraseList cStandPhrases;
extern const PhraseList cSitYesPhrases;
extern const PhraseList cSeatQuestions;
extern const PhraseList cKeptExitPhrases;
extern const PhraseList cSpoonWords;
extern const PhraseList cMatchWords;
extern const PhraseList cRemoteWords;
extern const PhraseList cGiftQuestions;
extern const PhraseList cAskWhichClauses;
extern const PhraseList cSugarYesClauses;
extern const PhraseList cWhatForClauses;

// ==== Topic: the ring stone, prints, cross-check and sugar-night greeting ========================
extern const PhraseList cStoneExitPhrases;
extern const PhraseList cStonePhrases;
extern const PhraseList cPrintExitPhrases;
extern const PhraseList cPhotoPhrases;
extern const PhraseList cWalkPhrases;
extern const PhraseList cStopPhrases;
extern const PhraseList cPrintDoubtPhrases;
extern const PhraseList cOtherPrintPhrases;
extern const PhraseList cStoryPhrases;
extern const PhraseList cRecallPhrases;
extern const PhraseList cAskForRuthPhrases;
extern const PhraseList cSeriousPhrases;
extern const PhraseList cYouWords;
extern const PhraseList cDoingWords;
extern const PhraseList cStateWords;
extern const PhraseList cHowAreYouPhrases;
extern const PhraseList cRealReasonPhrases;
extern const PhraseList cDeclineCallPhrases;
extern const PhraseList cAcceptCallPhrases;
extern const PhraseList cWhoCalledPhrases;
extern const PhraseList cPersonalPhrases;
extern const PhraseList cMyNotesSay;
extern const PhraseList cRealReasonClauses;
extern const PhraseList cGreetingClauses;

// ==== Topic: the telephone and counted knocks ====================================================
extern const PhraseList cTelephoneExitPhrases;
extern const PhraseList cRingMyPhonePhrases;
extern const PhraseList cHangUpPhrases;
extern const PhraseList cCountExitPhrases;
extern const PhraseList cStopKnockPhrases;
extern const PhraseList cKnockTapWords;
extern const PhraseList cNoKnockPhrases;
extern const PhraseList cCountedThriceWords;
extern const PhraseList cCountedTwiceWords;
extern const PhraseList cOnceWords;
extern const PhraseList cBigCountPhrases;
extern const PhraseList cMoreKnockPhrases;
extern const PhraseList cFourWords;
extern const PhraseList cZeroWords;
extern const PhraseList cHeardMorePhrases;
extern const PhraseList cCountAgainPhrases;
extern const PhraseList cFakePhrases;
extern const PhraseList cBelievePhrases;
extern const PhraseList cVoicePhrases;
extern const PhraseList cDontAnswerPhrases;
extern const PhraseList cNotHangUpWords;
extern const PhraseList cListenPhrases;
extern const PhraseList cHowPossiblePhrases;
extern const PhraseList cRingAgainPhrases;
inline constexpr std::string_view cStopClause = " stop ";
extern const PhraseList cCallNoClauses;
extern const PhraseList cCallYesClauses;

// ==== Topic: contact, police and company =========================================================
extern const PhraseList cContactExitPhrases;
extern const PhraseList cAskedWhenPhrases;
extern const PhraseList cCallPolicePhrases;
extern const PhraseList cDidYouWords;
extern const PhraseList cPoliceLeavePhrases;
extern const PhraseList cSawHerLeavePhrases;
extern const PhraseList cCompanyExitPhrases;
extern const PhraseList cYouScareMePhrases;
extern const PhraseList cChangeSubjectPhrases;
extern const PhraseList cStopStoryPhrases;
extern const PhraseList cTalkToMePhrases;
extern const PhraseList cComeCloserPhrases;
extern const PhraseList cBackOffPhrases;
extern const PhraseList cYesishPhrases;
extern const PhraseList cNoishPhrases;
extern const PhraseList cNotMeVoicePhrases;
extern const PhraseList cAskRadioPhrases;
extern const PhraseList cStopForgetWords;
extern const PhraseList cWhatWasPhrases;
extern const PhraseList cWhatWordsPhrases;
extern const PhraseList cAnswerBackPhrases;
extern const PhraseList cStairsQuestionWords;
extern const PhraseList cLonelyTalkPhrases;
extern const PhraseList cRadioWords;
extern const PhraseList cRadioAnswerPhrases;
extern const PhraseList cUnsureWords;
extern const PhraseList cListenExitPhrases;
extern const PhraseList cSayAgainPhrases;
extern const PhraseList cWhoseVoicePhrases;
extern const PhraseList cWhenWasThatPhrases;
extern const PhraseList cAreYouLonelyPhrases;
extern const PhraseList cWantToTalkPhrases;
extern const PhraseList cNotTalkWords;
extern const PhraseList cStopKnockingClauses;

// ==== Topic: knock requests, house noises and eyes ===============================================
extern const PhraseList cKnockRequestPhrases;
extern const PhraseList cKnockItOffPhrases;
extern const PhraseList cGraveWords;
extern const PhraseList cConditionWords;
extern const PhraseList cStopQuitWords;
extern const PhraseList cTapLimitPhrases;
extern const PhraseList cRequestThriceWords;
extern const PhraseList cRequestTwiceWords;
extern const PhraseList cWhyNoKnockPhrases;
extern const PhraseList cOtherMatterPhrases;
extern const PhraseList cLockedDoorWords;
extern const PhraseList cRattlePhrases;
extern const PhraseList cWhoWasThatPhrases;
extern const PhraseList cLightWords;
extern const PhraseList cLightsOutPhrases;
extern const PhraseList cKnockingWords;
extern const PhraseList cAboutKnocksPhrases;
extern const PhraseList cStopKnockingPhrases;
extern const PhraseList cBlinkPhrases;
extern const PhraseList cKeepEyesOpenPhrases;
extern const PhraseList cIfUnlessWords;
extern const PhraseList cSignalPhrases;
extern const PhraseList cDoubleWords;
extern const PhraseList cLookAwayPhrases;
extern const PhraseList cStopWord;
extern const PhraseList cRightWord;
extern const PhraseList cStarePhrases;
extern const PhraseList cSlotPhrases;
extern const PhraseList cBehindYouPhrases;
extern const PhraseList cHumanPhrases;
extern const PhraseList cSmilePhrases;
extern const PhraseList cQuestionPhrases;
extern const PhraseList cNotListeningPhrases;
inline constexpr std::string_view cKnockStart = " knock ";
inline constexpr std::string_view cTapStart = " tap ";
extern const PhraseList cHearMeEndings;
extern const PhraseList cAgainClauses;
inline constexpr std::string_view cWhatDoYouMeanClause = " what do you mean ";

// ==== Topic: the window, habit, back-to-that and memory ==========================================
extern const PhraseList cWindowExitPhrases;
extern const PhraseList cWindowWhyPhrases;
extern const PhraseList cWindowMaybePhrases;
extern const PhraseList cWindowNoPhrases;
extern const PhraseList cWindowYesPhrases;
extern const PhraseList cHabitExitPhrases;
extern const PhraseList cHabitYesPhrases;
extern const PhraseList cHabitNoPhrases;
extern const PhraseList cBackToThatPhrases;
extern const PhraseList cMissHerPhrases;
extern const PhraseList cWhatWasSheLikePhrases;
extern const PhraseList cTellMorePhrases;
extern const PhraseList cHowMetPhrases;
extern const PhraseList cTellThemPhrases;
extern const PhraseList cHowLongWords;
extern const PhraseList cInThereWords;
extern const PhraseList cForgivePhrases;
extern const PhraseList cButWhyClauses;

// ==== Topic: the claim, the journey and the keys =================================================
extern const PhraseList cClaimExitPhrases;
extern const PhraseList cDropClaimPhrases;
extern const PhraseList cVehiclePhrases;
extern const PhraseList cTailLightPhrases;
extern const PhraseList cHowKnowPhrases;
extern const PhraseList cOnlyLightsPhrases;
extern const PhraseList cGotInPhrases;
extern const PhraseList cNeverSawPhrases;
extern const PhraseList cDescribePhrases;
extern const PhraseList cWhereDidYouSayPhrases;
extern const PhraseList cWhoSawPhrases;
extern const PhraseList cHowTravelPhrases;
extern const PhraseList cTransportPhrases;
extern const PhraseList cGoOnPhrases;
extern const PhraseList cYouDidntSeePhrases;
extern const PhraseList cWhenLastPhrases;
extern const PhraseList cLeftPhrases;
extern const PhraseList cComingBackPhrases;
extern const PhraseList cSinceWhenPhrases;
extern const PhraseList cAlibiPhrases;
extern const PhraseList cKeyPhrases;
extern const PhraseList cGetInsidePhrases;
extern const PhraseList cBothSetsPhrases;
extern const PhraseList cKeyringWords;
extern const PhraseList cCoatPhrases;
extern const PhraseList cBothThemWords;
extern const PhraseList cKeyholePhrases;
extern const PhraseList cColourPhrases;
extern const PhraseList cWhyLatePhrases;
inline constexpr std::string_view cWhyClause = " why ";

// ==== Topic: the wedding band ====================================================================
extern const PhraseList cHandItOverPhrases;
extern const PhraseList cTapWithItPhrases;
extern const PhraseList cWhenGiveWords;
extern const PhraseList cTwoRingsPhrases;
extern const PhraseList cStoneLookPhrases;
extern const PhraseList cWhenWasItPhrases;
extern const PhraseList cOriginPhrases;

// ==== Case, trace and truth ======================================================================
extern const PhraseList cCaseRewindPhrases;
extern const PhraseList cCaseRewindRefusals;
extern const PhraseList cCaseTwoClauses;
extern const PhraseList cCaseTapePhrases;
extern const PhraseList cCasePlatformPhrases;
extern const PhraseList cCaseCounterPhrases;
extern const PhraseList cCaseTicketWords;
extern const PhraseList cCaseTicketDigits;
extern const PhraseList cTraceCrossingPhrases;
extern const PhraseList cTraceLeakPhrases;
extern const PhraseList cTraceBedsidePhrases;
extern const PhraseList cTraceWallTapWords;
extern const PhraseList cTraceEnvelopePhrases;
extern const PhraseList cTraceInsidePhrases;
extern const PhraseList cTraceKnockCountWords;
extern const PhraseList cTraceCalendarPhrases;
extern const PhraseList cTraceTimeWords;
extern const PhraseList cTraceHerWords;
extern const PhraseList cTraceLeavingWords;
extern const PhraseList cTraceLastSeenPhrases;
extern const PhraseList cTraceLastSeenHerWords;
extern const PhraseList cTraceKeysPhrases;
extern const PhraseList cTraceCoatPhrases;
extern const PhraseList cTraceBackRoomPhrases;
extern const PhraseList cTruthGoClauses;
extern const PhraseList cTruthPoliceEarWords;
extern const PhraseList cTruthTellThemPhrases;
extern const PhraseList cTruthNotToYouWords;
extern const PhraseList cTruthRehearsePhrases;
extern const PhraseList cTruthPoliceWords;
extern const PhraseList cTruthCallWords;
extern const PhraseList cTruthConfessWords;
extern const PhraseList cTruthThemWords;
extern const PhraseList cTruthAlreadyCalledPhrases;
extern const PhraseList cTruthCallFollowers;
extern const PhraseList cTruthNoPolicePhrases;
extern const PhraseList cTruthFearPhrases;
extern const PhraseList cTruthGoToPhrases;
extern const PhraseList cTruthSpeakToPhrases;
extern const PhraseList cTruthStayClauses;
extern const PhraseList cTruthDoubtWords;
extern const PhraseList cTruthBankPhrases;
extern const PhraseList cTruthDirectPhrases;
extern const PhraseList cTruthNeighbourPhrases;
extern const PhraseList cClueWhyNoAnswerPhrases;
inline constexpr std::string_view cCaseTicketCode = " moth314 ";
inline constexpr std::string_view cMakeTheCall = " make the call ";
inline constexpr std::string_view cKnockWord = "knock";
inline constexpr std::string_view cWhenWasRuthLastHere = " when was ruth last here ";
inline constexpr std::string_view cKeysClause = " keys ";
inline constexpr std::string_view cTicketMoth = " moth ";
inline constexpr std::string_view cTraceWallWord = " wall ";
extern const PhraseList cTruthLeavePhrases;
extern const PhraseList cTruthCallNegations;
extern const PhraseList cTruthOfferCallPhrases;
extern const PhraseList cTruthStayPromisePhrases;
