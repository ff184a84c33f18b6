/*
 * Gives service tests a blocking lookup and a fake tags server mounted on a LoopbackServer. Set
 * and SetRaw fill a state guarded by a mutex, and the route handlers take the tag name from the
 * query or the POST body and let Respond build the reply from that state. A test can therefore
 * change a tag or the signing between two lookups, and the next request sees the change. The
 * client's hash headers decide which texts a reply carries.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platforms/common/ulqcentralservices/src/util.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices::testing {

// A lookup answered, waited for while the virtual clock moves on.
inline GetTagOutput LookupTag(ITagsExt& service, const std::string& name, const std::string& defaultValue = "{}") {
    Delivered<GetTagOutput> done;
    service.getTagRaw(name, defaultValue, done.Setter());
    auto output = WaitAdvancing(done, 100, 400, Moves::BetweenTransfers);
    EXPECT_TRUE(output) << name;
    // After a timeout the caller gets an empty output, so the test goes on and fails on its own
    // checks instead of reading a missing value.
    return output.value_or(GetTagOutput{});
}

// The tags server on loopback: version-1 GETs, version-2 POSTs and payload
// files, answering conditional requests with hashes only and signing replies
// to requests that carry an integrity key. Its routes share the tags with
// it, so a request the server is still answering when the test ends finds
// them alive.
class TagServer {
public:
    // How Respond finishes a reply it found a tag for: signed as the client expects, signed with
    // another salt, or sent without a signature.
    enum class Signing { Right, Wrong, None };
    // The space shows whether the id is encoded in paths: request targets carry it as
    // com.test+app.
    static constexpr const char* kAppID = "com.test app";

    explicit TagServer(hostkit::testing::LoopbackServer& server) : mServer(server) {
        const std::string base = std::string("/personalization/v2/games/") + urlEncode(kAppID);
        server.Route("GET", base + "/tags", [state = mState](const hostkit::testing::LoggedRequest& request) {
            std::vector<std::pair<std::string, std::string>> query;
            const size_t mark = request.target.find('?');
            if (mark != std::string::npos) parseQuery(request.target.substr(mark + 1), query);
            std::string name;
            // Values arrive still encoded and are decoded here. If the name is given twice the
            // last one wins, and without one the lookup is for the empty name.
            for (const auto& [key, value] : query)
                if (key == "name") name = urlDecode(value);
            // The null statuses mark a GET, whose reply has no attributeUpdateStatuses; a POST
            // gets the array even when it is empty.
            return state->Respond(request, name, Json());
        });
        server.Route("POST", base + "/resources", [state = mState](const hostkit::testing::LoggedRequest& request) {
            // A body that is not a JSON object leads to an empty name and no statuses, so the
            // parse result needs no check of its own.
            Json body;
            std::string error;
            parseJSONText(request.body, body, error);
            // Holds one status for each update, in the order sent: 4001 for the field named
            // "rejected" and 2000 for other fields.
            Json statuses = Json::array();
            if (body.is_object() && body.contains("attributeUpdates"))
                for (const Json& update : body["attributeUpdates"])
                    statuses.push_back({{"code", update.value("fieldName", "") == "rejected" ? 4001 : 2000},
                                        {"message", "bad"}});
            return state->Respond(request, body.is_object() ? body.value("name", "") : "", statuses);
        });
    }

    // The tag the server answers: its set text and payload files by name.
    void Set(const std::string& name, const std::string& set,
             const std::map<std::string, std::string>& payloads = {}) {
        Json descriptors = Json::object();
        for (const auto& [payloadName, bytes] : payloads) {
            const std::string hash = Md5Hex(bytes);
            // The url points back at this server. Each file's route is added before the tag is
            // published below, so a client that learns the url from a reply can already fetch it.
            descriptors[payloadName] = {{"hash", hash}, {"url", mServer.Url("/payload/" + hash)}};
            hostkit::testing::Reply file;
            file.body = bytes;
            file.contentType = "application/octet-stream";
            mServer.Route("GET", "/payload/" + hash, file);
        }
        std::lock_guard lock(mState->mutex);
        // Replaces an earlier tag of this name as a whole, payloads included.
        mState->tags[name] = {set, dumpJSON(descriptors)};
    }
    // A tag whose payloads text is given as is.
    void SetRaw(const std::string& name, const std::string& set, const std::string& payloadsText) {
        // Takes texts that Set cannot produce, such as an empty payloads text or a hash that is
        // not the digest of its file.
        std::lock_guard lock(mState->mutex);
        mState->tags[name] = {set, payloadsText};
    }
    void SetSigning(Signing signing) {
        std::lock_guard lock(mState->mutex);
        mState->signing = signing;
    }

private:
    struct Tag {
        std::string set;
        std::string payloads;
    };

    struct State {
        // Guards the tags and the signing mode, which tests change while handlers may be reading
        // them.
        std::mutex mutex;
        std::map<std::string, Tag> tags;
        Signing signing = Signing::Right;

        hostkit::testing::Reply Respond(const hostkit::testing::LoggedRequest& request, const std::string& name,
                                        const Json& statuses) {
            // Held until the reply is built, because the tag below is a reference into the map
            // that Set could overwrite.
            std::lock_guard lock(mutex);
            const auto found = tags.find(name);
            if (found == tags.end())
                return testing::Answer(404, Envelope(nullptr, 4040, "no tag " + name));
            const Tag& tag = found->second;
            Json resources = {{"set_hash", Md5Hex(tag.set)}, {"payloads_hash", Md5Hex(tag.payloads)}};
            // The hashes are in each reply, but a text is left out only when the client named its
            // current hash. The set and the payloads are decided separately, and a first request
            // with empty headers gets both.
            if (request.Header("X-If-Set-Not-Match") != Md5Hex(tag.set)) resources["set"] = tag.set;
            if (request.Header("X-If-Payloads-Not-Match") != Md5Hex(tag.payloads)) resources["payloads"] = tag.payloads;
            Json data = {{"resources", resources}, {"treatments", {{"group", "A"}}}};
            if (!statuses.is_null()) data["attributeUpdateStatuses"] = statuses;
            // The signature covers the body as sent, so the text is built once and then signed.
            const std::string body = Envelope(data);
            switch (signing) {
            case Signing::Right: return Signed(request, body);
            case Signing::Wrong: return Signed(request, body, "wrong-salt-0123456789-abcde");
            case Signing::None: break;
            }
            return testing::Answer(200, body);
        }
    };

    // Held by reference, since Set adds routes to it: the server must outlive this object.
    hostkit::testing::LoopbackServer& mServer;
    std::shared_ptr<State> mState = std::make_shared<State>();
};

} // namespace ulqcentralservices::testing
