// Numbers from scene files and messages: a whole-number field takes only whole numbers that fit
// its type, a float field only numbers a float holds; method arguments are converted to the
// nearest value the parameter holds (converting any other is undefined behaviour).
#include "platform/core/reflection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The byte underneath sets the accepted range, 0 to 255, not the two named values.
enum class Small : uint8_t { A, B };

// Reading needs a context, but a plain number has nothing to look up in it, so asking for the
// engine aborts the test.
class NullContext : public pv::LoadContext {
public:
    pv::Node* findNode(std::string_view) override { return nullptr; }
    pv::Engine& engine() override { std::abort(); }
};

// Returns the error text, or an empty string when the read succeeded.
template <class T>
std::string readError(double v) {
    T out{};
    NullContext ctx;
    auto r = pv::ValueTraits<T>::read(out, pv::Value(v), ctx);
    return r ? "" : r.error();
}

TEST(NumberFields, OutOfRangeNumbersAreRefusedWithTheRange) {
    struct Case {
        const char* what;
        std::string error;
        const char* expected; // empty: accepted
    };
    // The limits are tried from both sides: -2^31 fits an int while 2^31 does not. 2^63 matters
    // for int64 because the largest int64 has no exact double and rounds up to 2^63, so a plain
    // "not greater than the maximum" check would let it through.
    const Case cases[] = {
        {"int 1e20", readError<int>(1e20),
         "expected a whole number from -2147483648 to 2147483647, got 1e+20"},
        {"int -2^31", readError<int>(-2147483648.0), ""},
        {"int 2^31", readError<int>(2147483648.0), "to 2147483647, got 2147483648"},
        {"int 2.5", readError<int>(2.5), "expected a whole number from -2147483648 to 2147483647, got 2.5"},
        {"uint32 -1", readError<uint32_t>(-1), "expected a whole number from 0 to 4294967295, got -1"},
        {"uint32 2^32 - 1", readError<uint32_t>(4294967295.0), ""},
        {"int64 2^63", readError<int64_t>(9223372036854775808.0), "to 9223372036854775807"},
        {"enum of a byte 256", readError<Small>(256), "expected a whole number from 0 to 255, got 256"},
        {"float 1e308", readError<float>(1e308), "expected a number from -3.4e+38 to 3.4e+38, got 1e+308"},
        {"float -1e39", readError<float>(-1e39), "got -1e+39"},
        {"float 3.4e38", readError<float>(3.4e38), ""},
        {"double 1e308", readError<double>(1e308), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!*c.expected)
            EXPECT_EQ(c.error, "");
        else
            EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.error;
    }
    pv::Vec3 v;
    // The prefix in the error is the zero-based index of the offending element, here the second of
    // three.
    auto r = pv::readFloats(&v.x, 3, pv::Value::Array{1.0, 1e39, 0.0});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "[1]: expected a number from -3.4e+38 to 3.4e+38, got 1e+39");
}

// Out-of-range values stop at the nearest limit, NaN becomes 0, and fractions are cut towards
// zero, so -7.9 gives -7, not -8.
TEST(NumberFields, ArgumentsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(pv::saturatedWhole<int>(1e20), INT_MAX);
    EXPECT_EQ(pv::saturatedWhole<int>(-1e20), INT_MIN);
    EXPECT_EQ(pv::saturatedWhole<int>(std::nan("")), 0);
    EXPECT_EQ(pv::saturatedWhole<int>(-7.9), -7);
    EXPECT_EQ(pv::saturatedWhole<uint32_t>(-3), 0u);
    EXPECT_EQ(pv::saturatedWhole<int64_t>(1e19), std::numeric_limits<int64_t>::max());
    // An enum saturates at the limit of its underlying byte, even though no enumerator has the
    // value 255.
    EXPECT_EQ(pv::saturatedWhole<Small>(300), Small(255));
    // Numbers of ordinary size are written out in full; the exponent form appears only for very
    // large ones such as 1e20.
    EXPECT_EQ(pv::numberToText(100000), "100000");
    EXPECT_EQ(pv::numberToText(0.25), "0.25");
    EXPECT_EQ(pv::numberToText(1e20), "1e+20");
}

} // namespace
