// The data files read at start-up: the four quest files, the products list,
// the four text tables and the high-score file.

#include <functional>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/EncodingParser.h"
#include "framework/foundation/MTRand.h"
#include "framework/platform/ios/IFileDriver.h"
#include "game/app/Qv3App.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// The locale folder's copy of a file first, then the plain path.
template <class Open>
bool OpenLocaleFirst(const std::string& path, Open open) {
    // The short-circuit means the plain path is tried only when the locale copy fails, so the
    // callable can run twice on the same object and must cope with a failed first attempt.
    return open(gApp->mResourceManager->GetLocaleFolder(true) + path) || open(path);
}

// Every trimmed, non-empty line of a text table; false when it cannot be opened.
bool ReadTableLines(const std::string& path, bool localeFirst, EncodingParser::EncodingType encoding,
                    std::vector<std::wstring>* lines) {
    EncodingParser parser;
    const auto open = [&](const std::string& p) { return parser.OpenFile(p); };
    if (!(localeFirst ? OpenLocaleFirst(path, open) : open(path))) return false;
    // The encoding governs how GetChar decodes, so it is set before the first character is read.
    parser.SetEncodingType(encoding);
    std::wstring line;
    // Shared by the line ends and the end of the file. Dropping blank results lets a "\r\n" pair
    // count as one line end: the "\r" flushes the text, and the "\n" then flushes an empty string
    // that is not stored.
    const auto flush = [&] {
        std::wstring trimmed = Trim(line);
        if (!trimmed.empty()) lines->push_back(std::move(trimmed));
        line.clear();
    };
    wchar_t c = 0;
    // Any result other than CharRead ends the loop, and the lines gathered so far still count as a
    // successful read.
    while (parser.GetChar(&c) == EncodingParser::CharRead) {
        if (c == L'\n' || c == L'\r') {
            flush();
        } else {
            line += c;
        }
    }
    // Keeps a last line that has no line end after it.
    flush();
    return true;
}

// A decimal number of the text; 0 when it is none.
int TableNumber(const std::wstring& text) {
    int value = 0;
    return StringToInt(Trim(text), &value) ? value : 0;
}

} // namespace

void Qv3App::LoadConfigs() {
    const std::pair<std::unique_ptr<QuestDataParser>*, const char*> files[] = {
        {&mQuestConfig, "properties\\quest.cfg"},
        {&mDefaultQuestConfig, "properties\\defaultquest.cfg"},
        {&mSecretConfig, "properties\\secret.cfg"},
        {&mSpeedConfig, "properties\\speed.cfg"}};
    // All four are emptied before any is loaded, so no parser from an earlier call is still around
    // while the new ones are read.
    for (auto& [parser, path] : files) parser->reset();
    for (auto& [parser, path] : files) {
        *parser = std::make_unique<QuestDataParser>();
        // The unique_ptr keeps ownership. A parser that fails to load stays in its member, so the
        // pointer is non-null afterwards even when the popup was shown.
        QuestDataParser* loading = parser->get();
        if (!OpenLocaleFirst(path, [&](const std::string& p) { return loading->LoadDescriptor(p); }))
            Popup(loading->errorText);
    }
}

void Qv3App::LoadProductsFile() {
    const std::string path = mFileDriver->GetLoadDataPath() + "in_app_products_com.qo.gp.qv3_stripped_ipad.csv";
    Buffer buffer;
    std::string text;
    // An unreadable file leaves the text empty, so the loop below does not run and no product is
    // added.
    if (ReadBufferFromFile(path, &buffer))
        text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
    hostkit::log::Write(hostkit::log::Stream::Out, "[Qv3App]: productsData  " + path + " =  " + text,
                        hostkit::log::Level::Info);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's size. For "a,1\nb,2" the ends are 3 and
        // 7; start then becomes 8, past the size of 7, and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t comma = line.find(',');
        const std::string id = comma == std::string::npos ? line : line.substr(0, comma);
        // Only the first comma splits, so further commas stay in the price. A line without a comma
        // serves as both id and price.
        const std::string price = comma == std::string::npos ? line : line.substr(comma + 1);
        if (id == "Product ID") continue;
        mProducts.emplace(id, price);
    }
    for (const auto& [id, price] : mProducts)
        hostkit::log::Write(hostkit::log::Stream::Out, "[Qv3App]: mProducts \n  productID= " + id + "  price =  " + price,
                            hostkit::log::Level::Info);
}

void Qv3App::LoadTextTables() {
    // A table that cannot be opened is reported and skipped, and the remaining tables are still
    // loaded.
    const auto load = [this](const char* path, bool localeFirst, EncodingParser::EncodingType encoding,
                             const std::function<void(const std::wstring&)>& take) {
        std::vector<std::wstring> lines;
        if (!ReadTableLines(path, localeFirst, encoding, &lines)) {
            Popup(std::string("Failed to open ") + path);
            return;
        }
        for (const std::wstring& line : lines) take(line);
    };
    load("properties\\tips.txt", true, EncodingParser::Ascii, [this](const std::wstring& line) { mTips.push_back(line); });
    load("properties\\ranks.txt", true, EncodingParser::Ascii, [this](const std::wstring& line) { mRanks.push_back(line); });
    // Copied only after the ranks are read, so both lists hold the same entries.
    mRankNames = mRanks;
    load("properties\\badges.txt", true, EncodingParser::Utf8, [this](const std::wstring& line) {
        if (const size_t colon = line.find(L':'); colon != std::wstring::npos) mBadgeNames.push_back(line.substr(0, colon));
    });
    // This table is read from the plain path only. After the colon come score and bonus pairs
    // split by slashes: "x:10,1/20,2/30" gives scores 10, 20, 30 and bonuses 1, 2, 0.
    load("properties\\badgeScores.txt", false, EncodingParser::Ascii, [this](const std::wstring& line) {
        const size_t colon = line.find(L':');
        if (colon == std::wstring::npos) return;
        std::vector<int> scores, bonuses;
        std::wstring items = line.substr(colon + 1);
        size_t at = 0;
        // Runs at least once, so nothing after the colon still yields one score of 0 with bonus 0.
        // A trailing slash likewise adds a zero entry, since substr accepts a start equal to the
        // length.
        while (true) {
            const size_t slash = items.find(L'/', at);
            const std::wstring item = Trim(items.substr(at, slash == std::wstring::npos ? std::wstring::npos : slash - at));
            const size_t comma = item.find(L',');
            // Without a comma the whole item is the score. Each pass pushes to both vectors, which
            // keeps their indexes matched.
            scores.push_back(TableNumber(item.substr(0, comma)));
            bonuses.push_back(comma == std::wstring::npos ? 0 : TableNumber(item.substr(comma + 1)));
            if (slash == std::wstring::npos) break;
            at = slash + 1;
        }
        mBadgeScores.push_back(std::move(scores));
        mBadgeScoreBonuses.push_back(std::move(bonuses));
    });
}

void Qv3App::LoadHighscores() {
    if (mHighScoreMgr == nullptr) return;
    const std::string path = Profile::DataPath("users\\hiscores.dat");
    // Saved scores are read before the defaults are generated, and the defaults step runs whether
    // or not a file exists.
    if (FileExists(path)) mHighScoreMgr->Load(path);
    // Drawn before the fixed seed is set. Random numbers used for the defaults then repeat at
    // every start, while this value reseeds the generator at the end so that later draws do not
    // follow from 1234.
    const unsigned long seed = Rand();
    SRand(1234);
    struct Defaults {
        int id;
        const wchar_t* heading;
        int base, step, upperStep;
    };
    const Defaults tables[] = {{3644, L"CLASSIC", 35000, 5000, 10000},     {3646, L"DIAMOND MINE", 50000, 10000, 50000},
                               {3648, L"BUTTERFLIES", 50000, 10000, 50000}, {3649, L"POKER", 50000, 10000, 50000},
                               {3647, L"LIGHTNING", 50000, 10000, 50000},  {3650, L"ICESTORM", 50000, 10000, 50000}};
    for (const Defaults& table : tables)
        mHighScoreMgr->GenerateDefaults(Localised(table.id, table.heading), table.base, table.step, table.upperStep, true);
    SRand(seed);
}

} // namespace Vilo
