// Names a parameterised test case after its "what" field, and prints it so in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const
    {
        return test.param.what;
    }
};
inline constexpr CaseName caseName;

// Without this gtest prints a case as its raw bytes, padding included.
template <typename Case, typename = decltype(std::declval<Case>().what)>
std::ostream& operator<<(std::ostream& out, const Case& testCase)
{
    return out << testCase.what;
}
