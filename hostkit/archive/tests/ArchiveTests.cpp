/*
 * Encodes a sample value holding many kinds of content and checks that it decodes to an equal one,
 * then feeds the decoders damaged bytes. The sample also supplies the good archive that is cut
 * short and mutated. A last test arms the fault point to make a decode of good bytes fail.
 */
#include "hostkit/archive/Archive.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <random>

namespace hostkit::archive {
namespace {

class ArchiveTest : public hostkit::testing::HostTest {
protected:
    // 2.5 and 1700000000.25 are exact in binary, so comparing the decoded value for equality
    // involves no rounding of the inputs.
    static Value Sample() {
        Dict d;
        d["text"] = Value("h\xc3\xa9llo");
        d["int"] = Value::Int(-7, 'i');
        d["char"] = Value::Int(1, 'c');
        d["double"] = Value(2.5);
        d["flag"] = Value(true);
        d["bytes"] = Value(Bytes{0, 255, 7});
        d["date"] = Value(Date{1700000000.25});
        d["list"] = Value(Array{Value(), Value(u"w"), Value(Error{"TarvelError", 1006, {}})});
        return Value(std::move(d));
    }
};

TEST_F(ArchiveTest, RootAndKeyedArchivesRoundTripWithTypesAndOrder) {
    const Value v = Sample();
    std::optional<Value> back = Decode(Encode(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    // Looks at the type code itself, so the check does not depend on whether equality compares it.
    EXPECT_EQ(back->Find("char")->Num()->typeCode, 'c');

    const Entries entries{{"version", Value::Int(101, 'i')}, {"ecryption", Value(false)}, {"content", v}};
    std::optional<Entries> keyed = DecodeKeyed(EncodeKeyed(entries));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(*keyed, entries); // order kept
    EXPECT_EQ(*Find(*keyed, "version"), Value::Int(101, 'i'));
    EXPECT_EQ(Find(*keyed, "missing"), nullptr);

    // The two forms do not read each other.
    EXPECT_FALSE(Decode(EncodeKeyed(entries)));
    EXPECT_FALSE(DecodeKeyed(Encode(v)));
}

TEST_F(ArchiveTest, BadInputGivesNothing) {
    const Bytes good = EncodeKeyed({{"a", Sample()}});
    // Tries every proper prefix, from empty to one byte short. The closing bracket of the outer
    // array is the last byte, so no cut leaves complete JSON.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(DecodeKeyed(std::span(good).first(n))) << n;
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // In turn: no magic, no JSON after it, an object instead of a list, a key that is not a
    // string, a pair with one element, an unknown tag, and the same key twice.
    for (const char* bad : {"", "HKKA1\n", "HKKA1\n{}", "HKKA1\n[[1,2]]", "HKKA1\n[[\"a\"]]",
                            "HKKA1\n[[\"a\",{\"t\":\"zz\",\"v\":1}]]",
                            "HKKA1\n[[\"a\",{\"t\":\"b\",\"v\":true}],[\"a\",{\"t\":\"b\",\"v\":true}]]"})
        EXPECT_FALSE(DecodeKeyed(text(bad))) << bad;
    std::string deep = "HKAR1\n";
    // Each step opens an object and an array, 200,000 levels in all, and none is closed. Decoding
    // must end in a refusal and not in a stack overflow.
    for (int i = 0; i < 100000; ++i)
        deep += "{\"t\":\"a\",\"v\":[";
    EXPECT_FALSE(Decode(text(deep)));

    // Seeded random and mutated input: never a crash, and anything accepted
    // re-encodes to an archive that decodes to the same value.
    std::mt19937 rng(29);
    for (int round = 0; round < 2000; ++round) {
        Bytes b = good;
        // Odd rounds use 0 to 63 random bytes, which will rarely get past the magic. Even rounds
        // overwrite up to three bytes of the good archive, so the damage can also reach the checks
        // behind the parser.
        if (round % 2) {
            b.resize(rng() % 64);
            for (uint8_t& c : b)
                c = static_cast<uint8_t>(rng());
        } else {
            for (int k = 0; k < 3; ++k)
                b[rng() % b.size()] = static_cast<uint8_t>(rng());
        }
        if (std::optional<Entries> e = DecodeKeyed(b)) {
            EXPECT_EQ(DecodeKeyed(EncodeKeyed(*e)), e);
        }
    }
}

TEST_F(ArchiveTest, DecodeFaultPoint) {
    // The armed fault fires once: the first decode fails and the second, of the same bytes,
    // succeeds.
    fault::Arm("archive.decode");
    EXPECT_FALSE(Decode(Encode(Value(1))));
    EXPECT_TRUE(Decode(Encode(Value(1))));
}

} // namespace
} // namespace hostkit::archive
