#pragma once

#include <memory>
#include <string>

namespace Vilo {

// A signed arbitrary-precision integer in sign-and-magnitude form over 16-bit
// words, least significant first. Its job is the modular exponentiation of
// the property-file signature test. Values are kept trimmed: the top used
// word is not 0 and zero has no words (it may still carry the sign flag).
class BigInt {
public:
    BigInt();
    BigInt(int value);
    // Hexadecimal text, most significant digit first; a character that is not
    // a hex digit counts as 0. Never negative.
    explicit BigInt(const std::string& hex);
    BigInt(const BigInt& other);
    BigInt(BigInt&& other) noexcept;
    BigInt& operator=(const BigInt& other);
    BigInt& operator=(BigInt&& other) noexcept;
    virtual ~BigInt();

    bool operator==(const BigInt& other) const;
    bool operator<(const BigInt& other) const;
    bool operator>(const BigInt& other) const;
    bool operator>=(const BigInt& other) const;

    BigInt operator-() const;
    BigInt operator+(const BigInt& other) const;
    BigInt& operator+=(const BigInt& other);
    BigInt operator-(const BigInt& other) const;
    BigInt operator*(const BigInt& other) const;
    BigInt operator%(const BigInt& divisor) const;
    BigInt operator<<(int bits) const;
    BigInt& operator<<=(int bits);
    BigInt operator>>(int bits) const;
    BigInt& operator>>=(int bits);
    BigInt operator|(const BigInt& other) const;
    BigInt& operator|=(const BigInt& other);

    // Binary long division of the magnitudes; the quotient's sign is the
    // exclusive or of the signs, the remainder keeps the dividend's. A zero
    // divisor leaves the remainder equal to the dividend.
    void Divide(const BigInt& divisor, BigInt& quotient, BigInt& remainder) const;
    // this^exponent mod modulus, right-to-left binary; exponent 0 gives 1.
    BigInt ModPow(const BigInt& exponent, const BigInt& modulus) const;

    void ShiftLeft(int bits);
    void ShiftRight(int bits);

    int NumBits() const;
    int NumWords() const { return mUsed; }
    unsigned short HighWord() const { return mUsed > 0 ? mWords[mUsed - 1] : 0; }
    unsigned short GetWord(int i) const { return i >= 0 && i < mUsed ? mWords[i] : 0; }
    // Stores a word, appending zero words up to i first; does not trim.
    void SetWord(int i, unsigned short value);
    bool IsOdd() const { return mUsed > 0 && (mWords[0] & 1) != 0; }
    bool IsNegative() const { return mNegative; }
    void SetZero();
    void Trim();
    void Resize(int capacity);
    void DoubleSize();

private:
    // -1, 0 or 1 as |this| is below, equal to or above |other|.
    int CompareMagnitude(const BigInt& other) const;
    static BigInt AddMagnitudes(const BigInt& a, const BigInt& b);
    // |larger| - |smaller|, for |larger| >= |smaller|; non-negative.
    static BigInt SubtractMagnitudes(const BigInt& larger, const BigInt& smaller);
    // this = this * 2 + bit, on the magnitude.
    void ShiftInBit(bool bit);
    // |this| -= |other|, for |this| >= |other|; trims.
    void SubtractMagnitudeInPlace(const BigInt& other);
    bool GetBit(int bit) const { return (GetWord(bit / 16) >> (bit % 16)) & 1; }
    void Reserve(int words);

    bool mNegative;
    std::unique_ptr<unsigned short[]> mWords;
    int mUsed;
    int mCapacity;
};

} // namespace Vilo
