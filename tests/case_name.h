// Names a parameterised test case after its "what" field.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const
    {
        return test.param.what;
    }
};
inline constexpr CaseName caseName;
