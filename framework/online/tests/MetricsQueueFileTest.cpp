// The queue file "MC": written whole as version 2, read back across a
// restart, older versions, the limit of 1000 reports, and damaged files,
// which never crash the reader nor make it build what a lying count claims.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "framework/online/tests/MetricsTestKit.h"
#include "hostkit/clock/Clock.h"

namespace Vilo::metricstest {
namespace {

// A queue file made field by field.
struct QueueFile {
    uint32_t magic = 0x4D4D5243;
    uint32_t version = 2;
    double sampling = 0.375;
    // Written only from version 2 on; older versions have a plain word in its place.
    std::string storedTag = "tag";
    std::string throttles = R"({"Throttles": {"T": {"value": 0.5}}})";
    std::vector<std::string> reports; // JSON objects, tag 0 each
    std::optional<uint32_t> count;    // the stored count, when it lies

    // The order is the file format: magic, version, sampling number, tag, throttle tree, count,
    // then a tag and a tree for each report. Nothing is checked here, so a test can write any
    // field wrong on purpose.
    Buffer Bytes() const {
        Buffer out;
        out.WriteLong(static_cast<int>(magic));
        out.WriteLong(static_cast<int>(version));
        out.WriteDouble(sampling);
        if (version < 2)
            out.WriteLong(77);
        else
            out.WriteString(storedTag);
        StructuredData tree = Json(throttles);
        tree.WriteToBuffer(&out);
        // The stored count is the real one unless a test sets another. The loop below writes the
        // real reports either way, so count and content can disagree.
        out.WriteLong(static_cast<int>(count.value_or(static_cast<uint32_t>(reports.size()))));
        for (const std::string& report : reports) {
            out.WriteLong(0);
            StructuredData data = Json(report);
            data.WriteToBuffer(&out);
        }
        return out;
    }
};

class MetricsQueueFileTest : public MetricsTest {
protected:
    std::string Path() const { return GetAppDataFolder() + "MC"; }
    void Write(const Buffer& bytes) { ASSERT_TRUE(app.WriteBufferToFile(Path(), &bytes)); }
    // Takes raw bytes, zeros included, so that a test can cut a file anywhere or add to it.
    void Write(const std::string& bytes) {
        Buffer buffer;
        buffer.SetData(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        Write(buffer);
    }
    Buffer Read() {
        Buffer buffer;
        EXPECT_TRUE(app.ReadBufferFromFile(Path(), &buffer));
        return buffer;
    }
    static std::string Report(int n) { return R"({"MetricsType": "T", "N": )" + std::to_string(n) + "}"; }
};

TEST_F(MetricsQueueFileTest, TheQueueThrottlesAndSamplingNumberSurviveARestart) {
    hostkit::clock::testing::SetWall(1766000123);
    {
        MetricsManager metrics;
        metrics.mSamplingNumber = 0.25;
        metrics.mThrottles = Json(R"({"Throttles": {"T": {"value": 0.75}}})");
        metrics.mStoredTag = "kept";
        for (const char* type : {"T", "T"}) {
            // The throttle of 0.75 is above the sampling number of 0.25, so both reports get in
            // without being forced.
            metrics.BeginReport(type, "1", false);
            metrics.ReportInteger("I", 42);
            metrics.EndReport(true);
        }
        // Only the second report is tagged, which shows that tags are stored for each report.
        metrics.mReports[1]->mTag = MetricsManager::kTagForwarded;
    } // saved as it goes
    MetricsManager metrics;
    // Restore returns the version of the file it read. The constructor has already restored once,
    // and the count of two below shows that a second restore replaces the queue and does not add
    // to it.
    EXPECT_EQ(metrics.Restore(), 2);
    EXPECT_EQ(metrics.mSamplingNumber, 0.25);
    EXPECT_EQ(metrics.mStoredTag, "kept");
    EXPECT_EQ(metrics.GetThrottleValue("T", 0), 0.75);
    ASSERT_EQ(metrics.mReports.size(), 2u);
    EXPECT_EQ(metrics.mReports[0]->mTag, 0u);
    EXPECT_EQ(metrics.mReports[1]->mTag, MetricsManager::kTagForwarded);
    EXPECT_EQ(FieldsOf(*metrics.mReports[1]),
              (Fields{{"MetricsType", "T"}, {"MetricsVersion", "1"}, {"ClientVersion", ""}, {"PlatformName", "iOS"},
                      {"ProductName", ""}, {"SamplingProb", "0.75"}, {"I", "42"}, {"UnixTime", "1766000123"}}));
}

TEST_F(MetricsQueueFileTest, AVersionOneFileSkipsItsExtraWordAndIsWrittenBackAsVersionTwo) {
    QueueFile file;
    file.version = 1;
    file.reports = {Report(1)};
    Write(file.Bytes());
    MetricsManager metrics;
    // Still 1 after the constructor's own restore: reading an old file does not rewrite it, only
    // the Save below does.
    EXPECT_EQ(metrics.Restore(), 1);
    // The extra word of the file, 77, is skipped and not turned into the tag, which becomes "0".
    EXPECT_EQ(metrics.mStoredTag, "0");
    EXPECT_EQ(metrics.mSamplingNumber, 0.375);
    ASSERT_EQ(metrics.mReports.size(), 1u);
    EXPECT_EQ(Field(*metrics.mReports[0], "N"), "1");
    metrics.Save();
    Buffer saved = Read();
    // Steps over the magic, so the next read gives the version.
    saved.ReadLong();
    EXPECT_EQ(saved.ReadLong(), 2);
    EXPECT_EQ(metrics.Restore(), 2);
    EXPECT_EQ(metrics.mStoredTag, "0");
}

TEST_F(MetricsQueueFileTest, ALoadedQueueKeepsTheNewestThousandReports) {
    QueueFile file;
    for (int i = 0; i < 1005; ++i) file.reports.push_back(Report(i));
    Write(file.Bytes());
    MetricsManager metrics;
    ASSERT_EQ(metrics.mReports.size(), 1000u);
    // Of 1005 reports the first five are dropped, so the queue runs from N = 5 to N = 1004.
    EXPECT_EQ(Field(*metrics.mReports.front(), "N"), "5");
    EXPECT_EQ(Field(*metrics.mReports.back(), "N"), "1004");
}

// Files the reader must refuse whole (nothing taken, the file rewritten) or
// read up to their damage.
TEST_F(MetricsQueueFileTest, DamagedFilesGiveWhatTheyHoldAndAreRewritten) {
    const QueueFile good = [] {
        QueueFile f;
        f.reports = {Report(1), Report(2), Report(3)};
        return f;
    }();
    const Buffer whole = good.Bytes();
    const std::string wholeBytes(whole.mData.begin(), whole.mData.end());
    struct Case {
        const char* what;
        std::string bytes;
        // What the manager must hold afterwards. When samplingTaken is false, the file was refused
        // whole and no report came from it.
        size_t reports;
        bool samplingTaken;
    };
    // Changes one thing in a copy of the good file, so each case has a single fault and the good
    // file stays as it was.
    auto with = [&](auto change) {
        QueueFile f = good;
        change(f);
        const Buffer b = f.Bytes();
        return std::string(b.mData.begin(), b.mData.end());
    };
    // The header, throttles included, counts as one piece: a file cut inside the throttles loses
    // even the sampling number stored before them. After the header, reports are taken one by one
    // until one cannot be read. A count that is too high therefore still gives the three real
    // reports, and cutting five bytes from the end costs only the third.
    std::vector<Case> cases = {
        {"empty file", "", 0, false},
        {"wrong magic", with([](QueueFile& f) { f.magic = 0x12345678; }), 0, false},
        {"a newer version", with([](QueueFile& f) { f.version = 3; }), 0, false},
        {"sampling number out of range", with([](QueueFile& f) { f.sampling = 7; }), 0, false},
        {"cut in the header", wholeBytes.substr(0, 14), 0, false},
        {"cut in the throttles", wholeBytes.substr(0, 40), 0, false},
        {"count of 2^32 - 1", with([](QueueFile& f) { f.count = 0xFFFFFFFFu; }), 3, true},
        {"count one too many", with([](QueueFile& f) { f.count = 4; }), 3, true},
        {"cut in the last report", wholeBytes.substr(0, wholeBytes.size() - 5), 2, true},
        {"garbage after two reports", wholeBytes.substr(0, wholeBytes.size() - 5) + std::string(400, '\x7f'), 2,
         true},
    };
    for (const Case& c : cases) {
        Write(c.bytes);
        MetricsManager metrics; // restores, then rewrites what it could not read
        EXPECT_EQ(metrics.mReports.size(), c.reports) << c.what;
        EXPECT_EQ(metrics.mSamplingNumber == 0.375, c.samplingTaken) << c.what;
        // Version 2 comes back even for the empty file and the one marked version 3, so the
        // constructor has already replaced them.
        EXPECT_EQ(metrics.Restore(), 2) << c.what << ": the file was written again";
        // Restoring the rewritten file gives the same number, so the reports that were rescued
        // went into it.
        EXPECT_EQ(metrics.mReports.size(), c.reports) << c.what;
    }
}

TEST_F(MetricsQueueFileTest, RandomBytesAfterAValidMagicNeverCrashTheReader) {
    // The fixed seed makes every run use the same bytes, so a failing round can be repeated.
    std::mt19937 random(47);
    for (int round = 0; round < 40; ++round) {
        Buffer bytes;
        bytes.WriteLong(0x4D4D5243);
        // Gives 0, 1 or 2, so the bytes after it are read as a file and not turned away for a
        // newer version.
        bytes.WriteLong(static_cast<int>(random() % 3));
        const int length = static_cast<int>(random() % 600);
        for (int i = 0; i < length; ++i) bytes.WriteByte(static_cast<unsigned char>(random()));
        Write(bytes);
        MetricsManager metrics;
        // The bound is one report for every 20 random bytes, rounded down: 599 bytes allow at most
        // 29, and fewer than 20 allow none. A count made up by the random bytes must not add
        // reports beyond that.
        EXPECT_LE(metrics.mReports.size(), static_cast<size_t>(length / 20)) << round;
    }
}

} // namespace
} // namespace Vilo::metricstest
