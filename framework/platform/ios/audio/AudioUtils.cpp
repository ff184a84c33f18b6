/*
 * Helpers over the host's audio units and buffer lists, with a status check that logs failures.
 * Ownership goes in pairs: units from CreateAudioUnit end in DestroyAudioUnit, and buffers from
 * AllocateAudioBuffer in DeallocateAudioBuffer. DeleteAudioBufferList frees the list alone, not
 * its samples.
 */
#include "framework/platform/ios/audio/AudioUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hostkit/log/Log.h"

namespace Vilo {

using hostkit::audio::FourCC;
using hostkit::audio::Unit;

int StatusCheckedCall(int status, const char* text) {
    if (status != 0) {
        char code[5];
        // Takes the status apart from the high byte down, as many audio errors are four-character
        // codes: 0x666D743F prints as "fmt?".
        for (int i = 0; i < 4; ++i) code[i] = static_cast<char>((static_cast<uint32_t>(status) >> (24 - 8 * i)) & 0xFF);
        code[4] = 0;
        char line[512];
        std::snprintf(line, sizeof line, "%s error %ld (%.4s)\n", text, static_cast<long>(status), code);
        hostkit::log::Write(hostkit::log::Stream::Out, line);
    }
    return status;
}

AudioUnit CreateAudioUnit(uint32_t type, uint32_t subtype) {
    // Only two pairs of type and subtype are known; any other gives null. The caller owns the unit
    // returned.
    if (type == FourCC("auou") && subtype == FourCC("rioc")) return Unit::New(Unit::Kind::Output).release();
    if (type == FourCC("aumx") && subtype == FourCC("3dem")) return Unit::New(Unit::Kind::Mixer).release();
    return nullptr;
}

void DestroyAudioUnit(AudioUnit unit) { delete unit; }

int ConnectAudioUnits(AudioUnit dest, uint32_t destInput, AudioUnit source, uint32_t sourceOutput) {
    // Only input 0 and output 0 can be connected; other numbers are refused before the unit is
    // touched.
    if (dest == nullptr || destInput != 0 || sourceOutput != 0) return hostkit::audio::kErrParam;
    return dest->Connect(source);
}

int ConnectRender(AudioUnit unit, uint32_t bus, hostkit::audio::RenderProc callback, void* context) {
    if (unit == nullptr) return hostkit::audio::kErrParam;
    // Removing a callback also drops its context, so the unit keeps no pointer to it.
    return unit->SetRenderCallback(bus, callback, callback ? context : nullptr);
}

AudioBufferList* NewAudioBufferList(uint32_t n) {
    auto* list = new AudioBufferList;
    // The count may end up smaller than asked for, so loops must go by list->count and not by n.
    list->count = std::min(n, hostkit::audio::kMaxBuffers);
    return list;
}

void DeleteAudioBufferList(AudioBufferList* list) { delete list; }

AudioBufferList* AllocateAudioBuffer(const AudioStreamBasicDescription& format, uint32_t bytes) {
    // The byte count is per buffer: split stereo with 1024 bytes gets two one-channel buffers of
    // 1024 each, interleaved stereo a single two-channel one. The samples start as zeros.
    const bool split = (format.flags & hostkit::audio::kFlagNonInterleaved) != 0;
    AudioBufferList* list = NewAudioBufferList(split ? format.channelsPerFrame : 1);
    for (uint32_t i = 0; i < list->count; ++i)
        list->buffers[i] = {split ? 1 : format.channelsPerFrame, bytes, new uint8_t[bytes]()};
    return list;
}

void DeallocateAudioBuffer(AudioBufferList* list) {
    if (list == nullptr) return;
    // Only for lists from AllocateAudioBuffer: one filled by ReferenceAudioPackets points into
    // memory that belongs to another list.
    for (uint32_t i = 0; i < list->count; ++i) delete[] static_cast<uint8_t*>(list->buffers[i].data);
    DeleteAudioBufferList(list);
}

void ReferenceAudioPackets(AudioBufferList& dest, const AudioBufferList& source, uint32_t first, uint32_t count,
                           uint32_t bytesPerPacket) {
    // No samples are copied, so source must outlive dest. With first 10, count 5 and 4 bytes per
    // packet, each buffer starts 40 bytes in and is 20 bytes long.
    dest.count = source.count;
    for (uint32_t i = 0; i < source.count; ++i)
        dest.buffers[i] = {source.buffers[i].channels, count * bytesPerPacket,
                           static_cast<uint8_t*>(source.buffers[i].data) + size_t(first) * bytesPerPacket};
}

// The range is not checked against the buffer sizes; the caller must keep first + count within
// them.
void ClearAudioPackets(AudioBufferList& list, uint32_t first, uint32_t count, uint32_t bytesPerPacket) {
    for (uint32_t i = 0; i < list.count; ++i)
        std::memset(static_cast<uint8_t*>(list.buffers[i].data) + size_t(first) * bytesPerPacket, 0,
                    size_t(count) * bytesPerPacket);
}

} // namespace Vilo
