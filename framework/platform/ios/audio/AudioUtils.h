#pragma once

#include <cstdint>

#include "hostkit/audio/Audio.h"

// The platform's audio calls as the sound manager and the music interface
// use them: checked statuses, units, connections and buffer lists.
namespace Vilo {

using AudioUnit = hostkit::audio::Unit*;
using AudioBufferList = hostkit::audio::BufferList;
using AudioStreamBasicDescription = hostkit::audio::StreamFormat;
// A mixer channel's lock: the render thread only tries it.
using ChannelLock = hostkit::audio::SpinLock;

// Prints "<text> error <status> (<four characters>)" when status is not 0;
// answers status.
int StatusCheckedCall(int status, const char* text);

// The first unit of the type and subtype ('auou'/'rioc' the output,
// 'aumx'/'3dem' the mixer), or null.
AudioUnit CreateAudioUnit(uint32_t type, uint32_t subtype);
void DestroyAudioUnit(AudioUnit unit);
int ConnectAudioUnits(AudioUnit dest, uint32_t destInput, AudioUnit source, uint32_t sourceOutput);
// A null callback disconnects the bus.
int ConnectRender(AudioUnit unit, uint32_t bus, hostkit::audio::RenderProc callback, void* context);

// A list with room for n buffers (at most 8), none attached.
AudioBufferList* NewAudioBufferList(uint32_t n);
void DeleteAudioBufferList(AudioBufferList* list);
// One buffer of all channels, or one per channel for a non-interleaved
// format; each of `bytes` new bytes.
AudioBufferList* AllocateAudioBuffer(const AudioStreamBasicDescription& format, uint32_t bytes);
// Frees every buffer's bytes, then the list.
void DeallocateAudioBuffer(AudioBufferList* list);
// Points dest's buffers at source's packets from `first` on; copies nothing.
void ReferenceAudioPackets(AudioBufferList& dest, const AudioBufferList& source, uint32_t first, uint32_t count,
                           uint32_t bytesPerPacket);
void ClearAudioPackets(AudioBufferList& list, uint32_t first, uint32_t count, uint32_t bytesPerPacket);

} // namespace Vilo
