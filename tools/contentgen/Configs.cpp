/*
 * Turns readable curve specs in configuration sources into the compact curve texts the framework
 * decodes, and checks a staged data folder for content that breaks the rules coded here. The two
 * halves are independent: ExpandCurves feeds each parsed spec to EncodeCurve, while CheckData
 * loads the staged files afresh and decodes the curve values with the framework's own CurvedVal.
 * CheckData gathers its findings in one list and carries on after a failure, so a single run
 * reports many problems. Configuration files go through ConfigReader, plain tables through
 * ReadText and Lines.
 */
#include "tools/contentgen/Configs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/DescParser.h"

namespace contentgen {

namespace {

// The curve alphabet: 0..90 as '#' onwards, the backslash skipped.
char CurveChar(int v)
{
    // Out-of-range values are pinned to the ends, so a y above 1 is written as 1.
    v = std::clamp(v, 0, 90);
    // 56 gives '[' (91) and 57 gives ']' (93), stepping over 92. The range ends at '~' (126) and
    // holds neither a space nor a double quote, which leaves the space free to mean a tenth and
    // lets the text stand in double quotes.
    return char(v < 57 ? 35 + v : 36 + v);
}

std::string Number(float v)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.50 becomes 0.5 and 1.0 becomes
    // 1.
    std::snprintf(text, sizeof(text), "%g", double(v));
    return text;
}

// A file that can't be opened yields empty text, not an error; callers notice it through their own
// checks for missing content.
std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes as stored, so the byte-order mark and any carriage returns reach
    // the callers.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entries of a configuration file, read with the descriptor parser the
// game reads them with: "Quest 'title' key=value ...".
class ConfigReader : public Vilo::DescParser {
public:
    struct Entry {
        std::map<std::string, std::string> mParams;
    };
    bool Error(const std::wstring& message) override
    {
        // Only the first error is kept, as later ones may just follow from it.
        if (mError.empty())
            mError = Vilo::WStringToString(message);
        return false;
    }
    bool HandleCommand(const Vilo::ListDataElement& params) override
    {
        // The word, the title and at least one key are required, so an entry without parameters is
        // an error.
        if (params.elements.size() < 3)
            return Error(L"Not enough params");
        auto* word = dynamic_cast<Vilo::SingleDataElement*>(params.elements[0]);
        if (word == nullptr || Vilo::StringToLower(Vilo::WStringToString(word->text)) != "quest")
            return Error(L"Unknown command");
        Entry entry;
        // Element 1, the title, is skipped and not stored.
        for (size_t i = 2; i < params.elements.size(); ++i) {
            auto* pair = dynamic_cast<Vilo::SingleDataElement*>(params.elements[i]);
            if (pair == nullptr)
                return Error(L"A list where a key was expected");
            // A key without a value is stored with an empty string.
            std::wstring value;
            if (pair->value != nullptr)
                DataToString(pair->value, &value);
            // With a key given twice in one entry, emplace keeps the first value.
            entry.mParams.emplace(Vilo::WStringToString(Unquote(pair->text)), Vilo::WStringToString(Unquote(value)));
        }
        mEntries.push_back(entry);
        return true;
    }
    // In file order, which CheckData relies on when it takes secret.cfg's entries by index.
    std::vector<Entry> mEntries;
    std::string mError;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Trailing blanks go before the empty test, so a line of spaces alone is dropped and
        // Windows line ends leave no trace.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

bool HasNonAscii(const std::string& text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and never pass
    // the comparison.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

bool HasBom(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0; }

// The thresholds of a badge-score line: the integers before any ',' of
// each '/'-separated item.
std::vector<long> Thresholds(const std::string& line)
{
    std::vector<long> values;
    // strtol stops at the first character that is not part of a number, so "Name: 10,a/20,b" gives
    // 10 and 20, and an item without a number gives 0. Nothing after the colon gives an empty
    // list.
    std::istringstream items(line.substr(line.find(':') + 1));
    std::string item;
    while (std::getline(items, item, '/'))
        values.push_back(std::strtol(item.c_str(), nullptr, 10));
    return values;
}

} // namespace

// Writes the header, then for each point its height and the step to the next one. The points (0,0)
// and (1,1) with range 0 to 1, increment 0.01 and end 1 give "b#0,1,0.01,1,#", ten spaces, then
// "#~".
std::string EncodeCurve(float outMin, float outMax, float increment, float inMax,
                        const std::vector<std::pair<float, float>>& points)
{
    std::string text = "b";
    text += CurveChar(0);
    text += Number(outMin) + "," + Number(outMax) + "," + Number(increment) + "," + Number(inMax) + ",";
    // The x reached by the steps as written, not as asked for, so that rounding in one step is
    // made up in the next and does not add up along the curve.
    float position = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        text += CurveChar(int(std::lround(points[i].second * 90)));
        if (i + 1 == points.size())
            break;
        // The step to the next point: whole tenths as spaces, then the rest.
        const float step = points[i + 1].first - position;
        // The small addition keeps a step that floats just under a whole tenth, such as 0.3 held
        // as 0.29999998, from losing that tenth.
        const int tenths = int(std::floor(step * 10 + 1e-4f));
        // A tenth is split into 90 parts, hence 900 to the unit. A step of 0.25 is two spaces and
        // a rest of 45, written 'P'.
        const int rest = int(std::lround((step - float(tenths) * 0.1f) * 900));
        text += std::string(size_t(std::max(0, tenths)), ' ');
        text += CurveChar(rest);
        position += float(tenths) * 0.1f + float(rest) / 900;
    }
    return text;
}

// Copies the source character by character until a spec starts. The out string must not be the
// source itself, since it is cleared first; on failure it holds the text before the bad spec.
bool ExpandCurves(const std::string& source, std::string* out, std::string* error)
{
    out->clear();
    int line = 1;
    for (size_t i = 0; i < source.size();) {
        if (source.compare(i, 7, "@curve(") != 0) {
            line += source[i] == '\n';
            *out += source[i++];
            continue;
        }
        // Without a closing bracket the spec is left empty, which fails the check for '|' below,
        // so the position is never advanced from a missing end.
        const size_t end = source.find(')', i);
        const std::string spec = end == std::string::npos ? "" : source.substr(i + 7, end - i - 7);
        float range[4] = {0, 0, 0, 0};
        const size_t bar = spec.find('|');
        std::vector<std::pair<float, float>> points;
        bool ok = bar != std::string::npos &&
                  std::sscanf(spec.substr(0, bar).c_str(), "%f,%f,%f,%f", &range[0], &range[1], &range[2], &range[3]) == 4;
        std::istringstream pointText(bar == std::string::npos ? "" : spec.substr(bar + 1));
        std::string point;
        while (ok && pointText >> point) {
            float x = 0, y = 0;
            // The first x must be exactly 0 and each later one strictly greater than the last, so
            // "0:0 0.5:1 0.5:0" is refused. The last x may stay below 1.
            ok = std::sscanf(point.c_str(), "%f:%f", &x, &y) == 2 && x >= 0 && x <= 1 && y >= 0 && y <= 1 &&
                 (points.empty() ? x == 0 : x > points.back().first);
            points.emplace_back(x, y);
        }
        if (!ok || points.empty()) {
            *error = "line " + std::to_string(line) + ": malformed curve '" + spec + "'";
            return false;
        }
        *out += "\"" + EncodeCurve(range[0], range[1], range[2], range[3], points) + "\"";
        i = end + 1;
    }
    return true;
}

// Problems are collected, not thrown, but the directory walk at the end does throw if the stage
// folder does not exist.
std::vector<std::string> CheckData(const std::string& stage)
{
    std::vector<std::string> problems;
    auto problem = [&problems](const std::string& file, const std::string& text) {
        problems.push_back(file + ": " + text);
    };
    // The descriptor reader opens files through the process's file driver,
    // which an application deletes when it ends: made again where missing.
    Vilo::ViloAppBase::InitFileDriver();
    std::map<std::string, ConfigReader> configs;
    for (const char* name : {"quest.cfg", "defaultquest.cfg", "secret.cfg", "speed.cfg"}) {
        ConfigReader& reader = configs[name];
        const std::string path = stage + "/properties/" + name;
        if (!reader.LoadDescriptor(path))
            problem(std::string("properties/") + name, "does not parse: " + reader.mError);
        else if (reader.mEntries.empty())
            problem(std::string("properties/") + name, "has no entry");
        // Entries read before a parse error are still checked.
        for (const ConfigReader::Entry& entry : reader.mEntries)
            for (const auto& [key, value] : entry.mParams) {
                // Curves are told from other values by shape alone: "butterflies" starts with 'b'
                // and is long enough but has no comma, so it is passed over.
                if (value.size() < 6 || value[0] != 'b' || value.find(',') == std::string::npos)
                    continue; // not a curve
                if (value.find_first_of("\"\\") != std::string::npos) {
                    problem(std::string("properties/") + name, key + " holds a quote or a backslash");
                    continue;
                }
                Vilo::CurvedVal curve(value, nullptr);
                // A curve may run downwards, with its minimum above its maximum, so the bounds are
                // sorted first.
                const float lo = std::min(curve.mOutMin, curve.mOutMax), hi = std::max(curve.mOutMin, curve.mOutMax);
                // Eighths are exact in binary, so the loop takes nine samples and does reach 1.
                for (float in = 0; in <= 1.0f; in += 0.125f) {
                    const float v = curve.GetOutVal(in);
                    // The finite test is needed because a NaN would pass both comparisons; the
                    // margin allows for rounding at the ends.
                    if (!std::isfinite(v) || v < lo - 1e-3f || v > hi + 1e-3f) {
                        problem(std::string("properties/") + name, key + " does not decode");
                        break;
                    }
                }
            }
    }
    static const char* const kModes[] = {"POKER", "BUTTERFLIES", "INFERNO", "DIG"};
    const auto& secret = configs["secret.cfg"].mEntries;
    for (size_t i = 0; i < 4; ++i) {
        // For a missing entry this is only a placeholder iterator; the next condition tests the
        // index first and never compares it.
        auto challenge = i < secret.size() ? secret[i].mParams.find("Challenge") : std::map<std::string, std::string>::const_iterator{};
        if (i >= secret.size() || challenge == secret[i].mParams.end() || Vilo::StringToUpper(challenge->second) != kModes[i])
            problem("properties/secret.cfg", "entry " + std::to_string(i) + " must be Challenge=" + kModes[i]);
    }
    if (!secret.empty()) {
        auto hands = secret[0].mParams.find("Hands");
        // atoi gives 0 for text that is not a number, so that is reported too.
        if (hands == secret[0].mParams.end() || std::atoi(hands->second.c_str()) <= 0)
            problem("properties/secret.cfg", "Poker's Hands must be above 0");
    }
    // Diamond Mine is a timed board over a starting mine: a clock, and a layout
    // of whole eight-cell rows covering at least the board (one digit a cell).
    if (secret.size() > 3) {
        const auto& dig = secret[3].mParams;
        auto limit = dig.find("TimeLimit");
        if (limit == dig.end() || std::atoi(limit->second.c_str()) <= 0)
            problem("properties/secret.cfg", "Diamond Mine's TimeLimit must be above 0");
        auto grids = dig.find("Grids");
        // Only digits count, so separators between rows are ignored: 72 digits pass as nine rows,
        // 70 fail.
        const auto cells = grids == dig.end() ? 0 : std::count_if(grids->second.begin(), grids->second.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (cells < 64 || cells % 8 != 0)
            problem("properties/secret.cfg", "Diamond Mine's Grids must hold whole rows of 8 cells, at least 8 rows");
    }

    const std::vector<std::string> ranks = Lines(ReadText(stage + "/properties/ranks.txt"));
    if (ranks.empty())
        problem("properties/ranks.txt", "has no rank");
    const std::vector<std::string> badges = Lines(ReadText(stage + "/properties/badges.txt"));
    const std::vector<std::string> scores = Lines(ReadText(stage + "/properties/badgeScores.txt"));
    // Lines without a colon, such as headings, are left out and so do not shift the badge numbers,
    // which are positions in this filtered list.
    auto colonLines = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find(':') != std::string::npos)
                out.push_back(line);
        return out;
    };
    if (colonLines(badges).size() != 24)
        problem("properties/badges.txt", "needs 24 \"Name: text\" lines");
    const std::vector<std::string> scoreLines = colonLines(scores);
    if (scoreLines.size() != 24)
        problem("properties/badgeScores.txt", "needs 24 \"Name: thresholds\" lines");
    for (size_t id = 0; id < scoreLines.size(); ++id) {
        const std::vector<long> values = Thresholds(scoreLines[id]);
        // These badges take one threshold instead of a rising series.
        const bool single = id == 7 || id == 8 || id == 9 || id == 21;
        bool rising = true;
        for (size_t i = 1; i < values.size(); ++i)
            rising = rising && values[i] > values[i - 1];
        // The conditional covers the whole test: a single badge is checked for its count alone,
        // any other for being empty, longer than four or not strictly rising, so 10/20/20 fails.
        if (single ? values.size() != 1 : values.empty() || values.size() > 4 || !rising)
            problem("properties/badgeScores.txt", "badge " + std::to_string(id) +
                                                      (single ? " needs exactly one threshold" : " needs 1 to 4 rising thresholds"));
    }
    // Text the game reads in its default encoding is taken as Latin-1 unless
    // it starts with the UTF-8 byte-order mark.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stage)) {
        const std::string file = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // A file named badges.txt is exempt from the mark in whatever folder it lies.
        if (!entry.is_regular_file() || (ext != ".txt" && ext != ".cfg") || file == "badges.txt")
            continue;
        const std::string text = ReadText(entry.path().string());
        if (HasNonAscii(text) && !HasBom(text))
            problem(std::filesystem::relative(entry.path(), stage).generic_string(),
                    "holds non-ASCII text without the UTF-8 byte-order mark");
    }
    return problems;
}

} // namespace contentgen
