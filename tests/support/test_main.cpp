// The test programs' main: the defect-log watch, then the component types (the engine's alone for
// its unit tests, the game's as well for the game's tests).
#include "platform/core/log.h"
#include "platform/register_types.h"
#ifdef PV_TEST_GAME_TYPES
#include "startup/game_types.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

// Log lines that only a defect writes: a by-name call or a scene binding that found nothing.
// A test that expects one installs its own log sink for the duration.
constexpr std::array<std::string_view, 4> kDefectLines = {
    "nothing scheduled",
    "has no method",
    "the scene has no node",
    "lacks the component",
};

class DefectLogWatch : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        pv::setLogSink([](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            for (std::string_view marker : kDefectLines)
                if (line.find(marker) != std::string_view::npos)
                    ADD_FAILURE() << "unexpected log line: " << line;
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { pv::setLogSink({}); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DefectLogWatch);
#ifdef PV_TEST_GAME_TYPES
    registerGameTypes();
#else
    pv::registerPlatformTypes();
#endif
    return RUN_ALL_TESTS();
}
