#include <gtest/gtest.h>

#include "qls/framework/close_guard.hpp"

namespace qls::fw {
namespace {

using Step = CloseGuard::Step;

TEST(CloseGuard, TheFirstCloseAsksThePageAndAnotherWaitsForIt) {
  CloseGuard guard;
  EXPECT_EQ(guard.close_requested(), Step::ask_page);
  EXPECT_TRUE(guard.closing());
  EXPECT_EQ(guard.close_requested(), Step::wait);
}

TEST(CloseGuard, APageThatDoesNotAnswerIsClosedAfterTheGrace) {
  CloseGuard guard;
  guard.close_requested();
  EXPECT_TRUE(guard.grace_elapsed());
  EXPECT_EQ(guard.close_requested(), Step::close_now);
}

TEST(CloseGuard, TheGraceNeverClosesWhileTheUserIsAsked) {
  CloseGuard guard;
  guard.close_requested();
  guard.user_asked();
  EXPECT_FALSE(guard.grace_elapsed());
  EXPECT_EQ(guard.close_requested(), Step::wait);
}

TEST(CloseGuard, StayingKeepsTheWindowAndALaterCloseAsksAgain) {
  CloseGuard guard;
  guard.close_requested();
  guard.user_asked();
  EXPECT_FALSE(guard.user_answered(false));
  EXPECT_FALSE(guard.closing());
  EXPECT_FALSE(guard.grace_elapsed());
  EXPECT_EQ(guard.close_requested(), Step::ask_page);
}

TEST(CloseGuard, LeavingWaitsForThePageAgainWithinTheGrace) {
  CloseGuard guard;
  guard.close_requested();
  guard.user_asked();
  EXPECT_TRUE(guard.user_answered(true));
  EXPECT_TRUE(guard.grace_elapsed());
}

// A page that asks while it leaves by itself (a reload) is no close of the window, and a
// close meanwhile waits for that answer: the grace must not pull the question away.
TEST(CloseGuard, QuestionsOutsideAClose) {
  CloseGuard guard;
  guard.user_asked();
  EXPECT_FALSE(guard.closing());
  EXPECT_EQ(guard.close_requested(), Step::wait);
  EXPECT_FALSE(guard.grace_elapsed());
  EXPECT_FALSE(guard.user_answered(true));
  EXPECT_FALSE(guard.closing());
  EXPECT_EQ(guard.close_requested(), Step::ask_page);
}

}  // namespace
}  // namespace qls::fw
