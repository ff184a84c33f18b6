/*
 * Writes values and strings into a raw block through a pointer that each call moves forward, then
 * reads them back in the same order. The second test covers the reads that are given an end
 * pointer: they either succeed in full or leave the pointer and the output string as they were.
 */
#include "framework/foundation/SMem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Vilo {
namespace {

TEST(SMem, ValuesAndStringsRoundTripThroughAMovingPointer) {
    unsigned char block[64] = {};
    void* w = block;
    const int32_t n = -5;
    const double d = 2.5;
    SMemW(&w, &n, sizeof n);
    SMemWStr(&w, "abc");
    SMemW(&w, &d, sizeof d);
    // 4 bytes for the integer, 4 + 3 for the string and 8 for the double, with no padding between
    // them.
    EXPECT_EQ(static_cast<unsigned char*>(w) - block, 4 + 7 + 8);
    // A string is stored as a 4-byte length, low byte first, and its characters without a final 0.
    // The literal is split because the hex escape would otherwise take a, b and c as further
    // digits.
    EXPECT_EQ(std::memcmp(block + 4, "\x03\x00\x00\x00" "abc", 7), 0);

    void* r = block;
    int32_t n2;
    std::string s = "previous";
    double d2;
    SMemR(&r, &n2, sizeof n2);
    SMemRStr(&r, &s);
    SMemR(&r, &d2, sizeof d2);
    EXPECT_EQ(n2, -5);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(d2, 2.5);
    EXPECT_EQ(r, w);
}

TEST(SMem, BoundedReadsRefuseWhatRunsPastTheEnd) {
    unsigned char block[16] = {};
    void* w = block;
    SMemWStr(&w, "hello"); // 9 bytes
    const void* end = w;

    struct Case {
        int32_t storedLength;
        const void* end;
        bool ok;
    };
    const Case cases[] = {
        {5, end, true},
        {5, block + 8, false},       // the text is cut short
        {5, block + 3, false},       // not even the length fits
        {-1, end, false},            // a damaged length
        {0x7FFFFFFF, end, false},    // a huge one
    };
    for (const Case& c : cases) {
        // Only the length is overwritten; the characters of "hello" stay in place behind it.
        std::memcpy(block, &c.storedLength, 4);
        void* r = block;
        std::string s = "keep";
        EXPECT_EQ(SMemRStr(&r, c.end, &s), c.ok) << c.storedLength;
        if (c.ok) {
            EXPECT_EQ(s, "hello");
            EXPECT_EQ(r, end);
        } else {
            EXPECT_EQ(r, static_cast<void*>(block)); // nothing consumed
            EXPECT_EQ(s, "keep");
        }
    }
    void* r = block;
    char out[4];
    // A refused read leaves r at the start of the block, so the last call still finds 4 bytes to
    // read. A negative size is refused too.
    EXPECT_FALSE(SMemR(&r, block + 2, out, 4));
    EXPECT_FALSE(SMemR(&r, end, out, -1));
    EXPECT_TRUE(SMemR(&r, end, out, 4));
}

} // namespace
} // namespace Vilo
