#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelFormat.h"

#include "hostkit/value/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class TarvelBaseCore;

// Log levels.
enum : int64_t {
    TARVEL_LOG_ALL = 0,
    TARVEL_LOG_VERBOSE = 100,
    TARVEL_LOG_DEBUG = 200,
    TARVEL_LOG_INFO = 300,
    TARVEL_LOG_WARN = 400,
    TARVEL_LOG_ERROR = 500,
    TARVEL_LOG_FATAL = 600,
    TARVEL_LOG_SILENT = 700,
};

// The SDK's log: levelled lines with the writer's title, to the console and
// optionally to a file in the documents folder that a guard timer keeps below
// a size limit. The configured level holds from the log's creation; lines at
// or above it written before the core connects are held back and written at
// connection.
class TarvelLog : public TarvelComponent {
public:
    using Callback = std::function<void(int64_t level, const std::string& title, const std::string& content)>;

    // The one log of the process, made on first use.
    static TarvelLog& getComponent();
    static std::shared_ptr<TarvelLog> sharedComponent();

    // An entry without title.
    void write(int64_t level, const char* format, ...) TARVEL_PRINTF(3, 4);
    // An entry with that title.
    void writeTitle(int64_t level, const std::string& title, const char* format, ...) TARVEL_PRINTF(4, 5);
    // An entry titled by its source: the source's log title when it is a
    // TarvelLogSource, else its class name while the threshold is 100 or lower.
    template <class Source>
    void writeSource(int64_t level, const Source& source, const char* format, ...) TARVEL_PRINTF(4, 5);
    // The entry writer: the content is already formatted.
    virtual void writeContent(int64_t level, const std::string& title, const std::string& content) = 0;

    virtual std::optional<std::string> getLogFilePath() = 0;
    virtual void setLogCallback(Callback callback) = 0;
    virtual int64_t thresholdLevel() = 0;
    virtual void setThresholdLevel(int64_t level) = 0;

    virtual void connectToCore(TarvelBaseCore* core) = 0;
    virtual void disconnectFromCore() = 0;

protected:
    void writeV(int64_t level, const std::string* title, const char* format, va_list args);
    void writeSourceV(int64_t level, const TarvelLogSource* source, const std::type_info& type, const char* format,
                      va_list args);
};

// The log, as the SDK's sources write to it.
inline TarvelLog& Log() { return TarvelLog::getComponent(); }

template <class Source>
void TarvelLog::writeSource(int64_t level, const Source& source, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const TarvelLogSource* named = nullptr;
    if constexpr (std::is_base_of_v<TarvelLogSource, Source>)
        named = &source;
    writeSourceV(level, named, typeid(source), format, args);
    va_end(args);
}

// Writes the entry trace line of an operation, "<function> [Line <n>] called...".
#define TARVEL_TRACE(level) TarvelLog::getComponent().writeSource(level, *this, "%s [Line %d] called...", __func__, __LINE__)

class TarvelLogImpl : public TarvelLog {
public:
    TarvelLogImpl();
    ~TarvelLogImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.log"; }
    void setup() override;
    void suspend() override;
    void resume() override;
    void teardown() override;

    void writeContent(int64_t level, const std::string& title, const std::string& content) override;
    std::optional<std::string> getLogFilePath() override;
    void setLogCallback(Callback callback) override;
    int64_t thresholdLevel() override;
    void setThresholdLevel(int64_t level) override;
    void connectToCore(TarvelBaseCore* core) override;
    void disconnectFromCore() override;

    // Reads the "TarvelLog" property list and applies it.
    void configure();
    // The line name of a level: "TRV_DEBUG", or "TRV(<n>)".
    static std::string levelName(int64_t level);

private:
    struct Record {
        int64_t level;
        std::string message;
    };

    int64_t parseLevel(const hostkit::Value* value) const;
    // The log's own console notices, printed at that level or above: its
    // configuration at info, its failures at warn.
    void notice(int64_t level, const std::string& text) const;
    void writeLine(int64_t level, const std::string& message);
    void flushCache();
    void startGuardTimer();
    void stopGuardTimer();
    void onTimer();
    void clearLog();
    void closeFile();

    std::recursive_mutex m_lock;
    std::atomic<int64_t> m_level{0};
    std::optional<std::string> m_filePath;
    int m_logFile = -1;
    std::string m_formatter;
    uint64_t m_guardTimer = 0;
    double m_interval = 0;
    uint64_t m_messageLengthLimit = 0;
    int64_t m_sizeLimit = 0;
    TarvelBaseCore* m_core = nullptr;
    std::optional<std::vector<Record>> m_cache{std::in_place};
    Callback m_callback;
};
