// The frame director's pure rules: the three fades at fixed times, and where the bed takes E.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_internal.h"

namespace {

TEST(DirectorFades, TrueEndingEndingCardsAndSleep) {
  struct Case {
    float (*fade)(float);
    float t, expect;
    const char* what;
  } cases[] = {
      {TrueEndingFade, 0.0f, 1.0f, "true ending: clear at first"},
      {TrueEndingFade, 6.3f, 0.5f, "fading out before the view changes"},
      {TrueEndingFade, 6.9f, 0.0f, "dark"},
      {TrueEndingFade, 7.25f, 0.5f, "fading in on the fixed view"},
      {TrueEndingFade, 28.0f, 1.0f, ""},
      {TrueEndingFade, 28.5f, 0.75f, "out again"},
      {TrueEndingFade, 29.25f, 0.5f, "the last scene"},
      {TrueEndingFade, 33.5f, 0.5f, ""},
      {TrueEndingFade, 34.0f, 0.0f, ""},
      {EndingCardFade, 0.0f, 1.0f, "card: clear"},
      {EndingCardFade, 6.0f, 0.8f, ""},
      {EndingCardFade, 6.5f, 0.0f, "dark under the card"},
      {EndingCardFade, 8.75f, 1.0f, "the card's light"},
      {EndingCardFade, 10.75f, 0.5f, ""},
      {EndingCardFade, 11.0f, 0.0f, ""},
      {EndingCardFade, 11.5f, 0.75f, "back"},
      {SleepFade, 0.0f, 1.0f, "sleep"},
      {SleepFade, 0.75f, 0.5f, ""},
      {SleepFade, 2.0f, 0.0f, "dark while the night changes"},
      {SleepFade, 3.75f, 0.5f, ""},
      {SleepFade, 4.5f, 1.0f, ""},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.fade(c.t), c.expect, 1e-5f) << c.what << " t " << c.t;
}

// Without a physics world nothing is under the view ray; the rest is distance and facing.
TEST(DirectorSleep, TheBedNeedsDistanceAndFacing) {
  struct Case {
    PlayerPose pose;
    bool sleeps;
    const char* what;
  } cases[] = {
      {{2.8f, 1.6f, 16.5f, -1.5708f, 0}, true, "beside the bed, facing it"},
      {{2.8f, 1.6f, 16.5f, 1.5708f, 0}, false, "back to the bed"},
      {{2.8f, 1.6f, 16.5f, 0.0f, 0}, false, "looking along the wall"},
      {{4.7f, 1.6f, 16.82f, -1.5708f, 0}, false, "2.3 m from the bed's point but outside its area"},
      {{5.075f, 1.6f, 15.37f, 3.3684855f, 0}, false, "the bedside start pose"},
  };
  for (const Case& c : cases) EXPECT_EQ(CanSleepHere(c.pose), c.sleeps) << c.what;
}

// Where the player hid, as the facts keep it: centimetres rounded, and the room by plan units.
TEST(DirectorBreach, SurvivedPlaceAndRoom) {
  EXPECT_EQ(BreachCoordinate(3.456f), 346);
  EXPECT_EQ(BreachCoordinate(3.454f), 345);
  EXPECT_EQ(BreachCoordinate(0.0f), 0);
  struct Case {
    float x, z;
    const char* room;
  } cases[] = {
      {2.9f, 15.0f, "bedroom"},   {17.4f, 15.0f, "spare"},   {10.0f, 15.0f, "room"},
      {10.0f, 11.2f, "hall"},     {13.0f, 7.0f, "bathroom"}, {20.0f, 5.0f, "kitchen"},
      {3.0f, 3.0f, "lounge"},     {13.0f, 5.0f, "lounge"},
  };
  for (const Case& c : cases) EXPECT_STREQ(BreachRoomAt(c.x, c.z), c.room) << c.x << " " << c.z;
}

}  // namespace
