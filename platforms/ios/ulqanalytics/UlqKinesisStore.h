#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The stream transport's durable store: one append-only file per stream in
// a folder of the caches root. Each record is framed with its length, the
// time it was saved and a checksum, so a record torn by a kill is recognised
// and dropped when the file is read again, and never sent half. The store
// keeps below a byte limit: the oldest records give way first.
namespace ulqanalytics {

struct StoredRecord {
    uint64_t id = 0;      // order of saving in this process
    uint64_t savedMs = 0; // wall-clock milliseconds of the save
    std::string stream;
    std::string data;
};

class UlqKinesisStore {
public:
    // Reads every stream file in the folder.
    explicit UlqKinesisStore(std::string folder);

    // Appends the record; false when it could not be written (then it is not
    // kept). Records larger than the limit are refused.
    bool save(const std::string& stream, const std::string& data);
    // Up to maxRecords records of the stream saved before `upToId`, oldest
    // first, at most maxBytes of data (at least one record).
    std::vector<StoredRecord> front(const std::string& stream, uint64_t upToId, size_t maxRecords,
                                    size_t maxBytes) const;
    // Streams holding records.
    std::vector<std::string> streams() const;
    // Forgets the records (sent) and rewrites their stream's file.
    void remove(const std::string& stream, const std::vector<uint64_t>& ids);
    // The id the next saved record gets.
    uint64_t nextId() const;

    void setLimit(uint64_t bytes);
    uint64_t limit() const;
    // Bytes the stream files take.
    uint64_t size() const;
    size_t count(const std::string& stream) const;

    // One record's frame on disk, and the records a file's bytes hold (torn or
    // damaged frames skipped).
    static std::string frame(uint64_t savedMs, const std::string& data);
    static std::vector<std::pair<uint64_t, std::string>> parse(const std::string& bytes);

private:
    std::string pathOf(const std::string& stream) const;
    bool rewrite(const std::string& stream);
    void evictFor(uint64_t incoming);

    mutable std::mutex mMutex;
    std::string mFolder;
    std::map<std::string, std::deque<StoredRecord>> mRecords;
    uint64_t mBytes = 0;
    uint64_t mLimit = 5 * 1048576ull;
    uint64_t mNextId = 1;
};

} // namespace ulqanalytics
