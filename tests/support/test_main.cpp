// The main of every test program: GoogleTest, with each test run in a
// scratch home of its own (support/scratch_home.h).
#include <gtest/gtest.h>

#include <memory>

#include "support/scratch_home.h"

namespace {

class ScratchHomePerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        home = std::make_unique<testsupport::ScratchHome>();
    }
    void OnTestEnd(const testing::TestInfo&) override { home.reset(); }
    std::unique_ptr<testsupport::ScratchHome> home;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The suite's own set-up and tear-down run in a scratch home too.
    testsupport::ScratchHome suiteHome;
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchHomePerTest);
    return RUN_ALL_TESTS();
}
