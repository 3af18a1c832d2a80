#include "cli/game_types.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerGameTypes();
    return RUN_ALL_TESTS();
}
