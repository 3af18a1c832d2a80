/*
 * Checks pv::pingPong, where 3 against length 2 folds back to 1.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds) { EXPECT_EQ(pv::pingPong(3.0f, 2.0f), 1.0f); }
