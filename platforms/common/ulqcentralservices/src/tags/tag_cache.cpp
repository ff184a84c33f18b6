#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"

#include <algorithm>
#include <cctype>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

const std::string kAppVersionFile = std::string(TAGS_DIR) + "/app_version";

std::string tagFile(const std::string& name) { return std::string(TAGS_DIR) + "/" + name; }

bool readText(Platform& platform, const std::string& name, std::string& text) {
    std::vector<uint8_t> bytes;
    size_t count = 0;
    if (!platform.readPrivateData(name, bytes, &count)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

void writeText(Platform& platform, const std::string& name, const std::string& text) {
    platform.writePrivateData(name, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
}

std::string stringMember(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isNullOrMissing(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null();
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

bool isSafeTagName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool isPayloadHash(const std::string& hash) {
    return hash.size() == 32 &&
           std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void ITagsExt::updateTagsCache(std::shared_ptr<Platform> platform) {
    const std::string current = platform->getApplicationVersion();
    std::string stored;
    readText(*platform, kAppVersionFile, stored);
    if (!stored.empty() && stored != current) platform->removePrivateData(platform->privateFilePath(TAGS_DIR));
    writeText(*platform, kAppVersionFile, current);
}

bool io_readTagDataOnly(GetTagOutput* out, Platform& platform, const std::string& name) {
    if (!isSafeTagName(name)) return false;
    std::string text;
    if (!readText(platform, tagFile(name), text) || text.empty()) return false;
    Json document;
    std::string error;
    if (!parseJSONText(minifyJSONString(text), document, error) || !document.is_object()) return false;
    const auto resources = document.find(GETTAG_RESOURCES);
    const Json noResources;
    const Json& resourcesValue = resources == document.end() ? noResources : *resources;
    const auto treatments = document.find("treatments");
    out->treatments = treatments == document.end() ? "null" : dumpJSON(*treatments);
    out->resources = dumpJSON(resourcesValue);
    out->set = stringMember(resourcesValue, GETTAG_SET);
    out->payloadsText = stringMember(resourcesValue, GETTAG_PAYLOADS);
    document.erase(GETTAG_RESOURCES);
    out->info = dumpJSON(document);
    out->fresh = false;
    return true;
}

std::string io_readTagData(GetTagOutput* out, Platform& platform, const std::string& name, bool resolvePayloads) {
    GetTagOutput read;
    if (!io_readTagDataOnly(&read, platform, name)) return "not cached";
    if (resolvePayloads && !read.payloadsText.empty()) {
        Json payloads;
        std::string error;
        if (!parseJSONText(read.payloadsText, payloads, error) || !payloads.is_object()) return "corrupted payloads";
        for (const auto& [payloadName, descriptor] : payloads.items()) {
            if (descriptor.is_null()) continue;
            bool valid = false;
            const std::string path = io_cachedPayloadPath(platform, descriptor, &valid);
            if (!valid) return "uncached payloads";
            read.payloads.push_back(PayloadData{payloadName, dumpJSON(descriptor), path, false});
        }
    }
    *out = std::move(read);
    return {};
}

std::string io_cachedPayloadPath(Platform& platform, const Json& descriptor, bool* valid) {
    if (descriptor.is_null()) return {};
    const std::string hash = stringMember(descriptor, "hash");
    if (!isPayloadHash(hash)) {
        if (valid) *valid = false;
        return {};
    }
    const std::string name = std::string(PAYLOADS_DIR) + "/" + hash;
    if (valid) {
        std::vector<uint8_t> bytes;
        size_t count = 0;
        *valid = platform.readPrivateData(name, bytes, &count) && md5Bytes(platform, bytes) == hash;
    }
    return platform.privateFilePath(name);
}

void io_getTagLocally(GetTagOutput* out, Platform& platform, const std::string& name,
                      const std::string& defaultValue, const std::string& baseName) {
    GetTagOutput own;
    io_readTagData(&own, platform, name, false);
    std::string merged;
    tryMergeTags(defaultValue, own.set, merged);
    if (!baseName.empty()) {
        GetTagOutput base;
        io_readTagData(&base, platform, baseName, false);
        const std::string rest = name.size() > baseName.size() + 1 ? name.substr(baseName.size() + 1) : "";
        if (rest.empty() || upperCase(base.set).find(upperCase(rest)) != std::string::npos) {
            std::string withBase;
            tryMergeTags(merged, base.set, withBase);
            merged = std::move(withBase);
        }
    }
    own.set = std::move(merged);
    *out = std::move(own);
}

void io_readTagMd5(Platform& platform, const GetTagOutput* cached, Platform::Headers* out) {
    std::string setHash, payloadsHash;
    Json info;
    std::string error;
    if (parseJSONText(cached->info, info, error) && info.is_object()) {
        const auto hashes = info.find("hashes");
        if (hashes != info.end() && hashes->is_object()) {
            setHash = stringMember(*hashes, GETTAG_SET_HASH);
            payloadsHash = stringMember(*hashes, GETTAG_PAYLOADS_HASH);
        }
    }
    if (setHash.empty() && !cached->set.empty()) setHash = md5String(platform, cached->set);
    if (payloadsHash.empty() && !cached->payloadsText.empty()) payloadsHash = md5String(platform, cached->payloadsText);
    (*out)["X-If-Set-Not-Match"] = setHash;
    (*out)["X-If-Payloads-Not-Match"] = payloadsHash;
}

bool io_storeTagReply(Platform& platform, const std::string& name, const Json& data, const GetTagOutput& cached,
                      TagReplyRule rule) {
    if (!data.is_object() || !isSafeTagName(name)) return false;
    const auto found = data.find(GETTAG_RESOURCES);
    if (found == data.end() || !found->is_object()) return false;
    Json resources = *found;
    if (!stringMember(*found, GETTAG_SET_HASH).empty() && isNullOrMissing(*found, GETTAG_SET))
        resources[GETTAG_SET] = cached.set;
    if (rule.restorePayloads && !stringMember(*found, GETTAG_PAYLOADS_HASH).empty() &&
        isNullOrMissing(*found, GETTAG_PAYLOADS))
        resources[GETTAG_PAYLOADS] = cached.payloadsText;
    Json document = data;
    document[GETTAG_RESOURCES] = std::move(resources);
    if (rule.dropUpdateStatuses) document.erase("attributeUpdateStatuses");
    writeText(platform, tagFile(name), dumpJSON(document));
    return true;
}

bool readTagReply(const Json& data, GetTagOutput& out, bool dropUpdateStatuses) {
    if (!data.is_object()) return false;
    const auto found = data.find(GETTAG_RESOURCES);
    if (found == data.end() || !found->is_object()) return false;
    out.resources = dumpJSON(*found);
    if (const auto set = found->find(GETTAG_SET); set != found->end() && set->is_string()) out.set = *set;
    if (const auto payloads = found->find(GETTAG_PAYLOADS); payloads != found->end() && payloads->is_string())
        out.payloadsText = *payloads;
    Json info = data;
    info.erase(GETTAG_RESOURCES);
    if (dropUpdateStatuses) info.erase("attributeUpdateStatuses");
    out.info = dumpJSON(info);
    return true;
}

void readTagTreatments(const Json& data, GetTagOutput& out) {
    if (!data.is_object()) return;
    const auto found = data.find("treatments");
    if (found != data.end() && found->is_object()) out.treatments = dumpJSON(*found);
}

} // namespace ulqcentralservices
