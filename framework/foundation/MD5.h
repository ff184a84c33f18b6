#pragma once

namespace Vilo {

// The running state of one MD5 digest (RFC 1321).
struct MD5Context {
    unsigned int state[4];     // chaining words
    unsigned int count[2];     // bits hashed, low word first
    unsigned char buffer[64];  // the block being filled
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const unsigned char* data, unsigned len);
// Pads, writes the 16-byte digest and leaves the context to be initialised again.
void MD5Final(unsigned char digest[16], MD5Context* context);
// The compression of one 64-byte block, given as 16 little-endian words.
void MD5Transform(unsigned int state[4], const unsigned int block[16]);

} // namespace Vilo
