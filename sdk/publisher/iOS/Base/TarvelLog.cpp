#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelDateFormat.h"
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::array<std::pair<int64_t, const char*>, 7> kLevelNames{{
    {TARVEL_LOG_ALL, "all"},
    {TARVEL_LOG_VERBOSE, "verbose"},
    {TARVEL_LOG_DEBUG, "debug"},
    {TARVEL_LOG_INFO, "info"},
    {TARVEL_LOG_WARN, "warn"},
    {TARVEL_LOG_ERROR, "error"},
    {TARVEL_LOG_FATAL, "fatal"},
}};

void Console(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line);
}

std::string ClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// The path of the log file inside the documents folder, or nothing when the
// name would leave it.
std::optional<std::string> LogFilePath(const std::string& name) {
    const std::string documents = hostkit::fs::DocumentsDir();
    std::optional<std::string> path = hostkit::fs::Normalize(documents + "/" + name);
    if (!path || path->rfind(documents + "/", 0) != 0 || path->size() == documents.size() + 1)
        return std::nullopt;
    return path;
}

} // namespace

TarvelLog& TarvelLog::getComponent() {
    return *sharedComponent();
}

std::shared_ptr<TarvelLog> TarvelLog::sharedComponent() {
    static const std::shared_ptr<TarvelLog> log = std::make_shared<TarvelLogImpl>();
    return log;
}

void TarvelLog::write(int64_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeV(level, nullptr, format, args);
    va_end(args);
}

void TarvelLog::writeTitle(int64_t level, const std::string& title, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeV(level, &title, format, args);
    va_end(args);
}

void TarvelLog::writeV(int64_t level, const std::string* title, const char* format, va_list args) {
    if (level < thresholdLevel() || !format || !*format)
        return;
    writeContent(level, title ? *title : std::string(), TarvelFormatV(format, args));
}

void TarvelLog::writeSourceV(int64_t level, const TarvelLogSource* source, const std::type_info& type,
                             const char* format, va_list args) {
    if (level < thresholdLevel() || !format || !*format)
        return;
    std::string title;
    if (source)
        title = const_cast<TarvelLogSource*>(source)->getLogSourceTitle();
    else if (thresholdLevel() <= TARVEL_LOG_VERBOSE)
        title = ClassName(type);
    writeContent(level, title, TarvelFormatV(format, args));
}

// The configured level holds from the first entry: entries below it are
// neither printed nor held back for the core's connection.
TarvelLogImpl::TarvelLogImpl() {
    std::optional<hostkit::Value> plist = TarvelMainBundle::plist("TarvelLog");
    m_level = parseLevel(plist && plist->Map() ? plist->Find("Level") : nullptr);
}

TarvelLogImpl::~TarvelLogImpl() {
    closeFile();
}

std::string TarvelLogImpl::levelName(int64_t level) {
    switch (level) {
    case TARVEL_LOG_ALL: return "TRV_ALL";
    case TARVEL_LOG_VERBOSE: return "TRV_VERBOSE";
    case TARVEL_LOG_DEBUG: return "TRV_DEBUG";
    case TARVEL_LOG_INFO: return "TRV_INFO";
    case TARVEL_LOG_WARN: return "TRV_WARN";
    case TARVEL_LOG_ERROR: return "TRV_ERROR";
    case TARVEL_LOG_FATAL: return "TRV_FATAL";
    default: return TarvelFormat("TRV(%lld)", static_cast<long long>(level));
    }
}

int64_t TarvelLogImpl::parseLevel(const hostkit::Value* value) const {
    if (value && value->Num())
        return value->Num()->AsInt();
    if (value && value->Text()) {
        for (const auto& [level, name] : kLevelNames)
            if (strcasecmp(value->Text()->c_str(), name) == 0)
                return level;
        if (strcasecmp(value->Text()->c_str(), "silent") == 0)
            return TARVEL_LOG_SILENT;
    }
    const int configuration = m_core ? m_core->configuration() : 0;
    return configuration == 1 || configuration == 2 ? TARVEL_LOG_VERBOSE : TARVEL_LOG_ERROR;
}

void TarvelLogImpl::configure() {
    std::lock_guard lock(m_lock);
    const int64_t oldLevel = m_level;
    std::optional<hostkit::Value> plist = TarvelMainBundle::plist("TarvelLog");
    if (!plist || !plist->Map()) {
        m_level = parseLevel(nullptr);
        if (m_level != oldLevel)
            notice(TARVEL_LOG_INFO, TarvelFormat("TRV LOG> Default log level(%lld) without log configuration file",
                                                 static_cast<long long>(m_level.load())));
        return;
    }
    m_level = parseLevel(plist->Find("Level"));
    if (m_level != oldLevel)
        notice(TARVEL_LOG_INFO, TarvelFormat("TRV LOG> Log level(%lld)", static_cast<long long>(m_level.load())));
    if (m_level > TARVEL_LOG_VERBOSE) {
        const hostkit::Value* limit = plist->Find("MessageLengthLimit");
        if (limit && limit->Num() && limit->Num()->AsInt() >= 0) {
            m_messageLengthLimit = static_cast<uint64_t>(limit->Num()->AsInt());
        } else {
            m_messageLengthLimit = 1000;
            notice(TARVEL_LOG_INFO, "TRV LOG> Default message size limit 1000 without MessageLengthLimit configuration");
        }
    } else {
        m_messageLengthLimit = 0;
    }

    const hostkit::Value* file = plist->Find("File");
    if (file && file->Text() && !file->Text()->empty()) {
        std::optional<std::string> path = LogFilePath(*file->Text());
        if (path != m_filePath || !path) {
            closeFile();
            m_filePath = path;
            if (path) {
                hostkit::fs::MakeFolders(hostkit::fs::DocumentsDir());
                m_logFile = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            }
            if (m_logFile < 0) {
                notice(TARVEL_LOG_WARN, TarvelFormat("TRV LOG> Cannot create a log file at path %s",
                                                     path ? path->c_str() : file->Text()->c_str()));
                m_filePath.reset();
                m_interval = 0;
                return;
            }
            notice(TARVEL_LOG_INFO, TarvelFormat("TRV LOG> Log file path: %s", path->c_str()));
        }
        const hostkit::Value* dateFormat = plist->Find("DateFormat");
        m_formatter = dateFormat && dateFormat->Text() ? *dateFormat->Text() : "[yyyy-MM-dd HH:mm:ss.SSS]";
        const hostkit::Value* interval = plist->Find("FileCheckInterval");
        m_interval = interval && interval->AsInt() > 0 ? static_cast<double>(interval->AsInt()) : 3600;
        const hostkit::Value* size = plist->Find("MaxFileSize");
        m_sizeLimit = size && size->AsInt() >= 1 ? size->AsInt() : 1024;
        startGuardTimer();
    } else if (oldLevel == 0 || m_filePath) {
        stopGuardTimer();
        closeFile();
        m_filePath.reset();
        m_interval = 0;
        notice(TARVEL_LOG_INFO, "TRV LOG: Disable log to file since no filename provided");
    }
}

void TarvelLogImpl::notice(int64_t level, const std::string& text) const {
    if (level >= m_level)
        Console(text);
}

void TarvelLogImpl::writeContent(int64_t level, const std::string& title, const std::string& content) {
    if (level < m_level)
        return;
    const std::string message = title.empty() ? " " + content : title + "> " + content;
    Callback callback;
    {
        std::lock_guard lock(m_lock);
        if (m_cache) {
            m_cache->push_back({level, message});
            return;
        }
        writeLine(level, message);
        callback = m_callback;
    }
    if (callback)
        callback(level, title, content);
}

void TarvelLogImpl::writeLine(int64_t level, const std::string& message) {
    std::string line = levelName(level) + ">" + message;
    if (m_messageLengthLimit != 0 && line.size() > m_messageLengthLimit) {
        const size_t cut = line.size() - m_messageLengthLimit;
        line.resize(m_messageLengthLimit);
        line += TarvelFormat("... and %zu chars more", cut);
    }
    Console(line);
    std::lock_guard lock(m_lock);
    if (m_logFile >= 0) {
        const std::string stamped =
            TarvelFormatDate(m_formatter, hostkit::clock::WallSeconds(), false) + " " + line + "\n";
        if (::write(m_logFile, stamped.data(), stamped.size()) >= 0)
            ::fdatasync(m_logFile);
    }
}

void TarvelLogImpl::flushCache() {
    std::lock_guard lock(m_lock);
    if (!m_cache)
        return;
    std::vector<Record> records = std::move(*m_cache);
    m_cache.reset();
    for (const Record& r : records)
        writeLine(r.level, r.message);
}

std::optional<std::string> TarvelLogImpl::getLogFilePath() {
    std::lock_guard lock(m_lock);
    return m_filePath;
}

void TarvelLogImpl::setLogCallback(Callback callback) {
    std::lock_guard lock(m_lock);
    m_callback = std::move(callback);
}

int64_t TarvelLogImpl::thresholdLevel() {
    return m_level;
}

void TarvelLogImpl::setThresholdLevel(int64_t level) {
    m_level = level;
}

void TarvelLogImpl::connectToCore(TarvelBaseCore* core) {
    m_core = core;
    configure();
    flushCache();
}

void TarvelLogImpl::disconnectFromCore() {
    m_core = nullptr;
}

void TarvelLogImpl::setup() {
    configure();
}

void TarvelLogImpl::suspend() {
    stopGuardTimer();
}

void TarvelLogImpl::teardown() {
    stopGuardTimer();
}

void TarvelLogImpl::resume() {
    if (m_interval > 0)
        startGuardTimer();
}

void TarvelLogImpl::startGuardTimer() {
    stopGuardTimer(); // a second configure replaces the earlier timer
    onTimer();
    m_guardTimer = hostkit::runloop::RunLoop::Main().AddTimer(m_interval * 1000.0, m_interval * 1000.0,
                                                              [this] { onTimer(); });
}

void TarvelLogImpl::stopGuardTimer() {
    if (m_guardTimer)
        hostkit::runloop::RunLoop::Main().Invalidate(m_guardTimer);
    m_guardTimer = 0;
}

void TarvelLogImpl::onTimer() {
    std::lock_guard lock(m_lock);
    struct stat st;
    if (m_logFile >= 0 && ::fstat(m_logFile, &st) == 0 && st.st_size > m_sizeLimit * 1024)
        clearLog();
}

void TarvelLogImpl::clearLog() {
    std::lock_guard lock(m_lock);
    if (m_logFile >= 0 && ::ftruncate(m_logFile, 0) != 0)
        notice(TARVEL_LOG_WARN, "TRV LOG> Cannot empty the log file");
}

void TarvelLogImpl::closeFile() {
    if (m_logFile >= 0)
        ::close(m_logFile);
    m_logFile = -1;
}
