// Names the pictures that a failing check keeps after the test that runs: Suite.Test.seen.png.
#include <gtest/gtest.h>

#include "harness/pictures.h"

namespace {

class EvidenceNames : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        setEvidenceName(std::string(test.test_suite_name()) + "." + test.name());
    }
};

// Before main: gtest_main runs the tests with the listeners registered by then.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EvidenceNames);
    return true;
}();

}  // namespace
