#include "framework/foundation/BigInt.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Vilo {

namespace {

constexpr int kWordBits = 16;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

} // namespace

BigInt::BigInt() : mNegative(false), mUsed(0), mCapacity(0) {}

BigInt::BigInt(int value) : mNegative(value < 0), mWords(new unsigned short[8]), mUsed(2), mCapacity(8) {
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    mWords[0] = static_cast<unsigned short>(magnitude & 0xFFFF);
    mWords[1] = static_cast<unsigned short>(magnitude >> 16);
    Trim();
}

BigInt::BigInt(const std::string& hex) : BigInt() {
    // Each character shifts in one nibble, so the k-th character from the end
    // lands at bits 4k..4k+3.
    int digits = static_cast<int>(hex.size());
    if (digits == 0) return;
    Reserve((digits + 3) / 4);
    mUsed = (digits + 3) / 4;
    std::fill(mWords.get(), mWords.get() + mUsed, 0);
    for (int k = 0; k < digits; ++k) {
        int digit = HexDigit(hex[static_cast<size_t>(digits - 1 - k)]);
        mWords[k / 4] = static_cast<unsigned short>(mWords[k / 4] | (digit << (4 * (k % 4))));
    }
    Trim();
}

BigInt::BigInt(const BigInt& other)
    : mNegative(other.mNegative), mWords(other.mCapacity > 0 ? new unsigned short[other.mCapacity] : nullptr),
      mUsed(other.mUsed), mCapacity(other.mCapacity) {
    if (mUsed > 0) std::memcpy(mWords.get(), other.mWords.get(), sizeof(unsigned short) * mUsed);
}

BigInt::BigInt(BigInt&& other) noexcept
    : mNegative(other.mNegative), mWords(std::move(other.mWords)), mUsed(other.mUsed), mCapacity(other.mCapacity) {
    other.mNegative = false;
    other.mUsed = other.mCapacity = 0;
}

BigInt& BigInt::operator=(const BigInt& other) {
    if (this != &other) *this = BigInt(other);
    return *this;
}

BigInt& BigInt::operator=(BigInt&& other) noexcept {
    if (this != &other) {
        mNegative = std::exchange(other.mNegative, false);
        mWords = std::move(other.mWords);
        mUsed = std::exchange(other.mUsed, 0);
        mCapacity = std::exchange(other.mCapacity, 0);
    }
    return *this;
}

BigInt::~BigInt() = default;

int BigInt::CompareMagnitude(const BigInt& other) const {
    if (mUsed != other.mUsed) return mUsed < other.mUsed ? -1 : 1;
    for (int i = mUsed - 1; i >= 0; --i)
        if (mWords[i] != other.mWords[i]) return mWords[i] < other.mWords[i] ? -1 : 1;
    return 0;
}

bool BigInt::operator==(const BigInt& other) const {
    return mNegative == other.mNegative && CompareMagnitude(other) == 0;
}

bool BigInt::operator<(const BigInt& other) const {
    if (mNegative != other.mNegative) return mNegative;
    int magnitude = CompareMagnitude(other);
    return mNegative ? magnitude > 0 : magnitude < 0;
}

bool BigInt::operator>(const BigInt& other) const { return !(*this == other) && !(*this < other); }

bool BigInt::operator>=(const BigInt& other) const { return !(*this < other); }

BigInt BigInt::operator-() const {
    BigInt result(*this);
    result.mNegative = !mNegative;
    return result;
}

BigInt BigInt::AddMagnitudes(const BigInt& a, const BigInt& b) {
    const BigInt& longer = a.mUsed >= b.mUsed ? a : b;
    const BigInt& shorter = a.mUsed >= b.mUsed ? b : a;
    BigInt sum;
    sum.Reserve(longer.mUsed + 1);
    unsigned int carry = 0;
    for (int i = 0; i < longer.mUsed; ++i) {
        unsigned int s = longer.mWords[i] + static_cast<unsigned int>(shorter.GetWord(i)) + carry;
        sum.mWords[i] = static_cast<unsigned short>(s & 0xFFFF);
        carry = s >> kWordBits;
    }
    sum.mUsed = longer.mUsed;
    if (carry) sum.mWords[sum.mUsed++] = static_cast<unsigned short>(carry);
    return sum;
}

void BigInt::SubtractMagnitudeInPlace(const BigInt& other) {
    int borrow = 0;
    for (int i = 0; i < mUsed; ++i) {
        int d = static_cast<int>(mWords[i]) - static_cast<int>(other.GetWord(i)) - borrow;
        borrow = d < 0;
        mWords[i] = static_cast<unsigned short>(d + (borrow << kWordBits));
        if (!borrow && i >= other.mUsed) break;
    }
    Trim();
}

BigInt BigInt::SubtractMagnitudes(const BigInt& larger, const BigInt& smaller) {
    BigInt difference(larger);
    difference.mNegative = false;
    difference.SubtractMagnitudeInPlace(smaller);
    return difference;
}

BigInt BigInt::operator+(const BigInt& other) const {
    if (other.mNegative) return *this - (-other);
    if (mNegative) return other - (-*this);
    return AddMagnitudes(*this, other);
}

BigInt& BigInt::operator+=(const BigInt& other) { return *this = *this + other; }

BigInt BigInt::operator-(const BigInt& other) const {
    if (other.mNegative) return *this + (-other);
    if (mNegative) return -((-*this) + other);
    if (*this >= other) return SubtractMagnitudes(*this, other);
    return -(other - *this);
}

BigInt BigInt::operator*(const BigInt& other) const {
    BigInt product;
    product.Reserve(mUsed + other.mUsed);
    product.mUsed = mUsed + other.mUsed;
    std::fill(product.mWords.get(), product.mWords.get() + product.mUsed, 0);
    for (int j = 0; j < other.mUsed; ++j) {
        unsigned int carry = 0;
        unsigned int w = other.mWords[j];
        for (int i = 0; i < mUsed; ++i) {
            unsigned int t = mWords[i] * w + product.mWords[i + j] + carry;
            product.mWords[i + j] = static_cast<unsigned short>(t & 0xFFFF);
            carry = t >> kWordBits;
        }
        product.mWords[j + mUsed] = static_cast<unsigned short>(carry);
    }
    product.Trim();
    product.mNegative = mNegative != other.mNegative;
    return product;
}

void BigInt::ShiftInBit(bool bit) {
    unsigned int carry = bit ? 1 : 0;
    for (int i = 0; i < mUsed; ++i) {
        unsigned int w = (static_cast<unsigned int>(mWords[i]) << 1) | carry;
        mWords[i] = static_cast<unsigned short>(w & 0xFFFF);
        carry = w >> kWordBits;
    }
    if (carry) SetWord(mUsed, static_cast<unsigned short>(carry));
}

void BigInt::Divide(const BigInt& divisor, BigInt& quotient, BigInt& remainder) const {
    BigInt dividend(*this);  // the outputs may alias this value
    quotient.SetZero();
    if (divisor.CompareMagnitude(dividend) > 0) {
        remainder = dividend;
        return;
    }
    int n = dividend.NumBits() - divisor.NumBits();
    BigInt rest = dividend >> (n + 1);
    rest.mNegative = false;
    for (int bit = n; bit >= 0; --bit) {
        rest.ShiftInBit(dividend.GetBit(bit));
        if (rest.CompareMagnitude(divisor) >= 0) {
            quotient.SetWord(bit / kWordBits,
                             static_cast<unsigned short>(quotient.GetWord(bit / kWordBits) | (1u << (bit % kWordBits))));
            rest.SubtractMagnitudeInPlace(divisor);
        }
    }
    quotient.Trim();
    quotient.mNegative = dividend.mNegative != divisor.mNegative;
    rest.mNegative = dividend.mNegative && rest.mUsed > 0;
    remainder = std::move(rest);
}

BigInt BigInt::operator%(const BigInt& divisor) const {
    BigInt quotient, remainder;
    Divide(divisor, quotient, remainder);
    return remainder;
}

BigInt BigInt::ModPow(const BigInt& exponent, const BigInt& modulus) const {
    BigInt result(1);
    BigInt base(*this);
    BigInt e(exponent);
    BigInt zero;
    while (e > zero) {
        if (e.IsOdd()) result = (result * base) % modulus;
        e.ShiftRight(1);
        base = (base * base) % modulus;
    }
    return result;
}

void BigInt::ShiftLeft(int bits) {
    if (bits <= 0 || mUsed == 0) return;
    int wordShift = bits / kWordBits;
    int bitShift = bits % kWordBits;
    Reserve(mUsed + wordShift + 1);
    if (wordShift > 0) {
        std::memmove(mWords.get() + wordShift, mWords.get(), sizeof(unsigned short) * mUsed);
        std::fill(mWords.get(), mWords.get() + wordShift, 0);
        mUsed += wordShift;
    }
    if (bitShift > 0) {
        unsigned int carry = 0;
        for (int i = wordShift; i < mUsed; ++i) {
            unsigned int w = (static_cast<unsigned int>(mWords[i]) << bitShift) | carry;
            mWords[i] = static_cast<unsigned short>(w & 0xFFFF);
            carry = w >> kWordBits;
        }
        if (carry) mWords[mUsed++] = static_cast<unsigned short>(carry);
    }
}

void BigInt::ShiftRight(int bits) {
    if (bits <= 0) return;
    int wordShift = bits / kWordBits;
    int bitShift = bits % kWordBits;
    if (wordShift >= mUsed) {
        SetZero();
        return;
    }
    if (wordShift > 0) {
        std::memmove(mWords.get(), mWords.get() + wordShift, sizeof(unsigned short) * (mUsed - wordShift));
        mUsed -= wordShift;
    }
    if (bitShift > 0) {
        for (int i = 0; i < mUsed; ++i) {
            unsigned int w = (static_cast<unsigned int>(GetWord(i + 1)) << kWordBits) | mWords[i];
            mWords[i] = static_cast<unsigned short>((w >> bitShift) & 0xFFFF);
        }
    }
    Trim();
}

BigInt BigInt::operator<<(int bits) const {
    BigInt result(*this);
    result.ShiftLeft(bits);
    return result;
}

BigInt& BigInt::operator<<=(int bits) {
    ShiftLeft(bits);
    return *this;
}

BigInt BigInt::operator>>(int bits) const {
    BigInt result(*this);
    result.ShiftRight(bits);
    return result;
}

BigInt& BigInt::operator>>=(int bits) {
    ShiftRight(bits);
    return *this;
}

BigInt BigInt::operator|(const BigInt& other) const {
    const BigInt& longer = mUsed >= other.mUsed ? *this : other;
    const BigInt& shorter = mUsed >= other.mUsed ? other : *this;
    BigInt result(longer);
    result.mNegative = false;
    for (int i = 0; i < shorter.mUsed; ++i) result.mWords[i] |= shorter.mWords[i];
    return result;
}

BigInt& BigInt::operator|=(const BigInt& other) { return *this = *this | other; }

int BigInt::NumBits() const {
    if (mUsed == 0) return 0;
    int bits = (mUsed - 1) * kWordBits;
    for (unsigned int top = mWords[mUsed - 1]; top != 0; top >>= 1) ++bits;
    return bits;
}

void BigInt::SetWord(int i, unsigned short value) {
    if (i < 0) return;
    if (i >= mUsed) {
        Reserve(i + 1);
        std::fill(mWords.get() + mUsed, mWords.get() + i, 0);
        mUsed = i + 1;
    }
    mWords[i] = value;
}

void BigInt::SetZero() {
    mNegative = false;
    mUsed = 0;
}

void BigInt::Trim() {
    while (mUsed > 0 && mWords[mUsed - 1] == 0) --mUsed;
}

void BigInt::Resize(int capacity) {
    capacity = std::max(capacity, 0);
    std::unique_ptr<unsigned short[]> words(capacity > 0 ? new unsigned short[capacity] : nullptr);
    mUsed = std::min(mUsed, capacity);
    if (mUsed > 0) std::memcpy(words.get(), mWords.get(), sizeof(unsigned short) * mUsed);
    mWords = std::move(words);
    mCapacity = capacity;
}

void BigInt::DoubleSize() { Resize(mCapacity == 0 ? 8 : mCapacity * 2); }

void BigInt::Reserve(int words) {
    while (mCapacity < words) DoubleSize();
}

} // namespace Vilo
