#include "framework/foundation/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Vilo::Base64;

namespace {

// Runs the encoder or decoder of the mode over text, with an output buffer
// of the size the caller must provide.
std::string Run(bool encode, const std::string& text, Base64::Mode mode) {
    Base64 codec;
    codec.SetMode(mode);
    std::string out(encode ? Base64::SizeForEncodeBuffer(text.size()) : text.size() * 3 / 4, '?');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    out.resize(encode ? codec.Encode(o, in, text.size()) : codec.Decode(o, in, text.size()));
    return out;
}

std::string Encode(const std::string& bytes, Base64::Mode mode) {
    return Run(true, bytes, mode);
}

std::string Decode(const std::string& text, Base64::Mode mode) {
    return Run(false, text, mode);
}

TEST(Base64, KnownEncodings) {
    EXPECT_EQ(Encode("abc", Base64::Standard), "YWJj");
    EXPECT_EQ(Encode("ab", Base64::Standard), "YWI=");
    EXPECT_EQ(Encode("a", Base64::Standard), "YQ==");
    EXPECT_EQ(Encode("ab", Base64::Url), "YWI");
    EXPECT_EQ(Encode("", Base64::Standard), "");
    EXPECT_EQ(Encode("\xFB\xFF", Base64::Standard), "+/8=");
    EXPECT_EQ(Encode("\xFB\xFF", Base64::Url), "-_8");
    EXPECT_EQ(Base64::SizeForEncodeBuffer(4), 8u);
    EXPECT_EQ(Base64::SizeForEncodeBuffer(0), 0u);
}

TEST(Base64, DecodingSkipsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(Decode("YWJj\nYQ==", Base64::Standard), "abca");
    EXPECT_EQ(Decode(" Y W I ", Base64::Standard), "ab");
    // The other alphabet's two special characters are skipped too.
    EXPECT_EQ(Decode("Y-WI", Base64::Standard), "ab");
    EXPECT_EQ(Decode("Y+W/I", Base64::Url), "ab");
    EXPECT_EQ(Decode("Y", Base64::Standard), "");
    EXPECT_EQ(Decode("!!!!", Base64::Standard), "");
}

TEST(Base64, RoundTripsEveryLengthInBothModes) {
    std::mt19937 random(3);
    for (Base64::Mode mode : {Base64::Standard, Base64::Url}) {
        for (size_t len = 0; len < 40; ++len) {
            std::string bytes(len, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            EXPECT_EQ(Decode(Encode(bytes, mode), mode), bytes) << len;
        }
    }
}

TEST(Base64, DecodeIntoBufferKeepsTheLargerSize) {
    Base64 codec;
    Vilo::Buffer out;
    const std::string text = "YWJj";
    EXPECT_EQ(codec.Decode(&out, reinterpret_cast<const unsigned char*>(text.data()), text.size()), 3);
    EXPECT_EQ(out.GetDataLen(), 8);
    EXPECT_EQ(std::string(out.mData.begin(), out.mData.end()), std::string("abc\0\0\0\0\0", 8));
}

} // namespace
