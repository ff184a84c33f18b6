#include "platforms/ios/ulqanalytics/UlqKinesisStore.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/net/Net.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

namespace ulqanalytics {

namespace {

constexpr char kMagic[4] = {'U', 'Q', 'R', '1'};
constexpr size_t kHeader = 4 + 4 + 8 + 4; // magic, length, time, checksum
constexpr const char* kSuffix = ".records";
// Evicting makes room for a tenth of the limit at once, so a full store
// rewrites its files rarely.
constexpr uint64_t kEvictSlackDivisor = 10;

void putLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t getLE(const unsigned char* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

uint32_t checksum(const unsigned char* lengthAndTime, const char* data, size_t size) {
    uLong crc = crc32(0L, lengthAndTime, 12);
    // zlib takes sizes as uInt; records are far below 4 GiB.
    return static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

uint64_t nowMs() { return static_cast<uint64_t>(hostkit::clock::WallSeconds() * 1000.0); }

} // namespace

std::string UlqKinesisStore::frame(uint64_t savedMs, const std::string& data) {
    std::string out(kMagic, 4);
    std::string lengthAndTime;
    putLE(lengthAndTime, data.size(), 4);
    putLE(lengthAndTime, savedMs, 8);
    out += lengthAndTime;
    putLE(out, checksum(reinterpret_cast<const unsigned char*>(lengthAndTime.data()), data.data(), data.size()), 4);
    out += data;
    return out;
}

std::vector<std::pair<uint64_t, std::string>> UlqKinesisStore::parse(const std::string& bytes) {
    std::vector<std::pair<uint64_t, std::string>> records;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    while (at + kHeader <= bytes.size()) {
        if (std::memcmp(p + at, kMagic, 4) != 0) {
            ++at; // damaged: look for the next frame
            continue;
        }
        const uint64_t length = getLE(p + at + 4, 4);
        const uint64_t savedMs = getLE(p + at + 8, 8);
        const uint32_t sum = static_cast<uint32_t>(getLE(p + at + 16, 4));
        if (length > bytes.size() - at - kHeader ||
            checksum(p + at + 4, bytes.data() + at + kHeader, length) != sum) {
            ++at; // torn or damaged frame: never delivered
            continue;
        }
        records.emplace_back(savedMs, bytes.substr(at + kHeader, length));
        at += kHeader + length;
    }
    return records;
}

UlqKinesisStore::UlqKinesisStore(std::string folder) : mFolder(std::move(folder)) {
    hostkit::fs::MakeFolders(mFolder);
    for (const std::string& name : hostkit::fs::List(mFolder, std::string("*") + kSuffix)) {
        const std::optional<std::string> stream =
            hostkit::net::PercentDecode(name.substr(0, name.size() - std::strlen(kSuffix)));
        std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(mFolder + "/" + name);
        if (!stream || !bytes)
            continue;
        const std::string content(bytes->begin(), bytes->end());
        std::deque<StoredRecord>& records = mRecords[*stream];
        uint64_t kept = 0;
        for (auto& [savedMs, data] : parse(content)) {
            kept += kHeader + data.size();
            records.push_back(StoredRecord{mNextId++, savedMs, *stream, std::move(data)});
        }
        mBytes += kept;
        if (kept != content.size())
            rewrite(*stream); // drop the torn tail or damaged bytes from the file
        if (records.empty())
            mRecords.erase(*stream);
    }
}

std::string UlqKinesisStore::pathOf(const std::string& stream) const {
    return mFolder + "/" + hostkit::net::PercentEncode(stream) + kSuffix;
}

UlqKinesisStore::~UlqKinesisStore() {
    for (const auto& [stream, fd] : mFds)
        ::close(fd);
}

int UlqKinesisStore::appendFd(const std::string& stream) {
    auto found = mFds.find(stream);
    if (found != mFds.end())
        return found->second;
    const int fd = ::open(pathOf(stream).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0)
        mFds[stream] = fd;
    return fd;
}

void UlqKinesisStore::closeFd(const std::string& stream) {
    auto found = mFds.find(stream);
    if (found == mFds.end())
        return;
    ::close(found->second);
    mFds.erase(found);
}

bool UlqKinesisStore::rewrite(const std::string& stream) {
    closeFd(stream); // the file is replaced
    std::string content;
    auto found = mRecords.find(stream);
    if (found != mRecords.end())
        for (const StoredRecord& r : found->second)
            content += frame(r.savedMs, r.data);
    if (content.empty()) {
        hostkit::fs::Remove(pathOf(stream));
        return true;
    }
    return hostkit::fs::WriteFileAtomic(pathOf(stream),
                                        {reinterpret_cast<const uint8_t*>(content.data()), content.size()})
        .ok();
}

void UlqKinesisStore::evictFor(uint64_t incoming) {
    if (mBytes + incoming <= mLimit)
        return;
    const uint64_t target = mLimit - std::min(mLimit, mLimit / kEvictSlackDivisor + incoming);
    std::map<std::string, size_t> dropped;
    while (mBytes > target) {
        auto oldest = mRecords.end();
        for (auto it = mRecords.begin(); it != mRecords.end(); ++it)
            if (!it->second.empty() &&
                (oldest == mRecords.end() ||
                 std::pair(it->second.front().savedMs, it->second.front().id) <
                     std::pair(oldest->second.front().savedMs, oldest->second.front().id)))
                oldest = it;
        if (oldest == mRecords.end())
            break;
        mBytes -= kHeader + oldest->second.front().data.size();
        oldest->second.pop_front();
        ++dropped[oldest->first];
    }
    for (const auto& [stream, count] : dropped) {
        ulqLog("[UA] Kinesis store full: dropped " + std::to_string(count) + " oldest records of stream " + stream,
               UlqLogLevel::Warning);
        rewrite(stream);
        if (mRecords[stream].empty())
            mRecords.erase(stream);
    }
}

bool UlqKinesisStore::save(const std::string& stream, const std::string& data) {
    std::lock_guard lock(mMutex);
    const uint64_t savedMs = nowMs();
    const std::string bytes = frame(savedMs, data);
    if (bytes.size() > mLimit) {
        ulqLog("[UA] Kinesis store: record of " + std::to_string(data.size()) + " bytes over the limit, dropped",
               UlqLogLevel::Warning);
        return false;
    }
    evictFor(bytes.size());
    const int fd = appendFd(stream);
    if (fd < 0)
        return false;
    size_t length = bytes.size();
    std::optional<hostkit::fault::Spec> fault = hostkit::fault::Hit("ulqanalytics.store.write");
    if (fault && fault->partialBytes >= 0)
        length = std::min<size_t>(length, static_cast<size_t>(fault->partialBytes));
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, bytes.data() + written, length - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    if (fault)
        hostkit::fault::KillIfAsked(*fault);
    if (written != bytes.size()) {
        rewrite(stream); // take the partial frame out again
        return false;
    }
    mRecords[stream].push_back(StoredRecord{mNextId++, savedMs, stream, data});
    mBytes += bytes.size();
    return true;
}

std::vector<StoredRecord> UlqKinesisStore::front(const std::string& stream, uint64_t upToId, size_t maxRecords,
                                                 size_t maxBytes) const {
    std::lock_guard lock(mMutex);
    std::vector<StoredRecord> out;
    auto found = mRecords.find(stream);
    if (found == mRecords.end())
        return out;
    size_t bytes = 0;
    for (const StoredRecord& r : found->second) {
        if (r.id >= upToId || out.size() >= maxRecords || (!out.empty() && bytes + r.data.size() > maxBytes))
            break;
        bytes += r.data.size();
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> UlqKinesisStore::streams() const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const auto& [stream, records] : mRecords)
        if (!records.empty())
            out.push_back(stream);
    return out;
}

void UlqKinesisStore::remove(const std::string& stream, const std::vector<uint64_t>& ids) {
    std::lock_guard lock(mMutex);
    auto found = mRecords.find(stream);
    if (found == mRecords.end() || ids.empty())
        return;
    std::deque<StoredRecord>& records = found->second;
    const auto before = records.size();
    std::erase_if(records, [&](const StoredRecord& r) {
        if (std::find(ids.begin(), ids.end(), r.id) == ids.end())
            return false;
        mBytes -= kHeader + r.data.size();
        return true;
    });
    if (records.size() != before)
        rewrite(stream);
    if (records.empty())
        mRecords.erase(found);
}

uint64_t UlqKinesisStore::nextId() const {
    std::lock_guard lock(mMutex);
    return mNextId;
}

void UlqKinesisStore::setLimit(uint64_t bytes) {
    std::lock_guard lock(mMutex);
    mLimit = bytes;
    evictFor(0);
}

uint64_t UlqKinesisStore::limit() const {
    std::lock_guard lock(mMutex);
    return mLimit;
}

uint64_t UlqKinesisStore::size() const {
    std::lock_guard lock(mMutex);
    return mBytes;
}

size_t UlqKinesisStore::count(const std::string& stream) const {
    std::lock_guard lock(mMutex);
    auto found = mRecords.find(stream);
    return found == mRecords.end() ? 0 : found->second.size();
}

} // namespace ulqanalytics
