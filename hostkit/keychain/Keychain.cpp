#include "hostkit/keychain/Keychain.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/value/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>

namespace hostkit::keychain {
namespace {

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

bool Matches(const Item& query, const Item& item) {
    auto same = [](const std::string& q, const std::string& v) { return q.empty() || q == v; };
    return same(query.service, item.service) && same(query.account, item.account) &&
           same(query.accessGroup, item.accessGroup) && same(query.genericAttr, item.genericAttr);
}

bool SameIdentity(const Item& a, const Item& b) {
    return a.service == b.service && a.account == b.account && a.accessGroup == b.accessGroup &&
           a.genericAttr == b.genericAttr;
}

// The items of the file; nothing when the file exists but cannot be read as
// a keychain (damaged), an empty list when it does not exist.
std::optional<std::vector<Item>> Load() {
    std::optional<fs::Bytes> bytes = fs::ReadFile(FilePath());
    if (!bytes)
        return std::vector<Item>{};
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!doc.is_array())
        return std::nullopt;
    std::vector<Item> items;
    for (const nlohmann::json& e : doc) {
        if (!e.is_object())
            return std::nullopt;
        Item item;
        for (auto [key, field] : {std::pair{"service", &item.service}, {"account", &item.account},
                                  {"accessGroup", &item.accessGroup}, {"genericAttr", &item.genericAttr}}) {
            auto it = e.find(key);
            if (it == e.end() || !it->is_string())
                return std::nullopt;
            *field = it->get<std::string>();
        }
        auto data = e.find("data");
        if (data == e.end() || !data->is_array())
            return std::nullopt;
        for (const nlohmann::json& b : *data) {
            if (!b.is_number_unsigned() || b.get<uint64_t>() > 255)
                return std::nullopt;
            item.data.push_back(static_cast<uint8_t>(b.get<uint64_t>()));
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The items to change: a damaged file counts as empty, and is kept beside
// the new one (".damaged") before anything overwrites it.
std::vector<Item> LoadForChange() {
    if (std::optional<std::vector<Item>> items = Load())
        return std::move(*items);
    log::Write(log::Stream::System, "keychain: damaged keychain file kept as keychain.json.damaged");
    fs::Rename(FilePath(), FilePath() + ".damaged");
    return {};
}

int Save(const std::vector<Item>& items) {
    if (fault::Hit("keychain.write"))
        return kIoError;
    nlohmann::json doc = nlohmann::json::array();
    for (const Item& item : items)
        doc.push_back({{"service", item.service},
                       {"account", item.account},
                       {"accessGroup", item.accessGroup},
                       {"genericAttr", item.genericAttr},
                       {"data", item.data}});
    // Items read from the file are UTF-8, so only a new item's attribute can
    // fail here: the change is refused and the file stays as it was.
    const std::optional<std::string> text = JsonText(doc);
    if (!text) {
        log::Write(log::Stream::System, "keychain: an item's attribute is not UTF-8; not stored");
        return kParam;
    }
    const std::string path = FilePath();
    if (!fs::MakeFolders(path.substr(0, path.find_last_of('/'))).ok())
        return kIoError;
    auto* data = reinterpret_cast<const uint8_t*>(text->data());
    return fs::WriteFileAtomic(path, {data, text->size()}, 0600).ok() ? kSuccess : kIoError;
}

} // namespace

std::string FilePath() {
    return fs::DataDir() + "/Library/keychain.json";
}

int Add(const Item& item) {
    std::lock_guard lock(Lock());
    std::vector<Item> items = LoadForChange();
    if (std::any_of(items.begin(), items.end(), [&](const Item& i) { return SameIdentity(i, item); }))
        return kDuplicateItem;
    items.push_back(item);
    return Save(items);
}

int Update(const Item& query, const Bytes& data) {
    std::lock_guard lock(Lock());
    std::vector<Item> items = LoadForChange();
    bool found = false;
    for (Item& item : items) {
        if (Matches(query, item)) {
            item.data = data;
            found = true;
        }
    }
    return found ? Save(items) : kItemNotFound;
}

int Copy(const Item& query, Bytes& data) {
    std::lock_guard lock(Lock());
    std::optional<std::vector<Item>> items = Load();
    if (items) {
        for (const Item& item : *items) {
            if (Matches(query, item)) {
                data = item.data;
                return kSuccess;
            }
        }
    }
    return kItemNotFound;
}

int Remove(const Item& query) {
    std::lock_guard lock(Lock());
    std::vector<Item> items = LoadForChange();
    size_t before = items.size();
    std::erase_if(items, [&](const Item& i) { return Matches(query, i); });
    return items.size() == before ? kItemNotFound : Save(items);
}

std::vector<Item> List(const Item& query) {
    std::lock_guard lock(Lock());
    std::vector<Item> found;
    if (std::optional<std::vector<Item>> items = Load())
        std::copy_if(items->begin(), items->end(), std::back_inserter(found),
                     [&](const Item& i) { return Matches(query, i); });
    return found;
}

} // namespace hostkit::keychain
