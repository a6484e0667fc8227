#include "core/DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <random>
#include <string>

namespace unity_DecimalTextTest {

namespace {

std::string Fast(int64_t value)
{
    char text[DecimalText::kRoom + 8];
    return std::string(text, DecimalText::PutDecimal(text, value));
}

std::string Reference(int64_t value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The digit count is worked out from the bit length and one comparison: every length's edges,
// both signs, the switch to the general writer above eight digits and the extremes must come out
// as std::to_chars writes them.
TEST(DecimalText, SameTextAsToChars)
{
    std::vector<int64_t> values = {0, INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX, INT64_MIN + 1};
    for (int64_t power = 1; power <= 1000000000000LL; power *= 10)
        for (int64_t near : {power - 2, power - 1, power, power + 1})
            for (int64_t sign : {1, -1})
                values.push_back(sign * near);
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<int64_t>(random()) >> (random() % 64));
        values.push_back(static_cast<int32_t>(random() % 40000) - 20000);
    }
    for (int64_t value : values)
        ASSERT_EQ(Fast(value), Reference(value)) << value;
}

TEST(DecimalText, WritesOnlyWithinItsRoom)
{
    for (int64_t value : {int64_t(0), int64_t(-7), int64_t(99999999), int64_t(-99999999), INT64_MIN}) {
        char text[DecimalText::kRoom + 8];
        std::memset(text, '#', sizeof text);
        char* end = DecimalText::PutDecimal(text, value);
        EXPECT_EQ(std::string(text, end), Reference(value));
        for (size_t i = DecimalText::kRoom; i < sizeof text; ++i)
            EXPECT_EQ(text[i], '#') << value;
    }
}

} // namespace

} // namespace unity_DecimalTextTest
