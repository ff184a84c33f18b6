/*
 * Exercises the tag cache functions directly on files written through the fixture's platform, with
 * no tag service in between. A test plants bytes under "tags/" or "payloads/", calls an io_
 * function and compares the GetTagOutput it filled or the bytes it left on disk. An empty error
 * string from io_readTagData means the tag was read; otherwise the string names the reason.
 * Expected texts show the form JSON is written back in: keys sorted, with a space after each colon
 * and comma.
 */
#include <gtest/gtest.h>

#include "hostkit/fs/Fs.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

class TagCacheTest : public testing::ServerTest {
protected:
    void Write(const std::string& name, const std::string& text) {
        platform->writePrivateData(name, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    }
    std::string Read(const std::string& name) {
        std::vector<uint8_t> bytes;
        size_t count = 0;
        // The marker tells a file that does not exist from an empty one, which reads as "".
        if (!platform->readPrivateData(name, bytes, &count)) return "(missing)";
        return std::string(bytes.begin(), bytes.end());
    }
    // A stored tag whose payload "img" has the given bytes on disk.
    std::string StorePayload(const std::string& bytes) {
        // A payload file is named by the MD5 of its content, so the digest is taken from the same
        // bytes that are written.
        const std::string hash = testing::Md5Hex(bytes);
        Write("payloads/" + hash, bytes);
        return hash;
    }
};

TEST_F(TagCacheTest, StoredDocumentsReadOrCountAsNotCached) {
    struct Row {
        std::string file;
        bool cached;
        std::string set, info, resources, treatments, payloadsText;
    };
    // Any JSON object counts as a cached tag, even an empty one or one with a comment in front;
    // other JSON values, unparsable text and an empty file do not. The info column is the document
    // without its resources. A set that is not a string, such as 5, leaves the set empty but still
    // shows up in the resources text. The PNG row gives its length because the bytes contain a
    // zero, which would otherwise end the string early.
    const std::vector<Row> rows = {
        {"{}", true, "", "{}", "null", "null", ""},
        {"/* cached */ {\"resources\": {\"set\": \"{\\\"a\\\": 1}\", \"payloads\": \"{}\"},\n \"treatments\": "
         "{\"t\": 1}, \"hashes\": {}}",
         true, R"({"a": 1})", R"({"hashes": {}, "treatments": {"t": 1}})",
         R"({"payloads": "{}", "set": "{\"a\": 1}"})", R"({"t": 1})", "{}"},
        {R"({"resources": {"set": 5}})", true, "", "{}", R"({"set": 5})", "null", ""},
        {"", false, "", "", "", "", ""},
        {"not json", false, "", "", "", "", ""},
        {"[1, 2]", false, "", "", "", "", ""},
        {"\"text\"", false, "", "", "", "", ""},
        {"1e999999", false, "", "", "", "", ""},
        {std::string("\x89PNG\r\n\x1a\n\0\xff", 10), false, "", "", "", "", ""},
        {R"({"resources": )", false, "", "", "", "", ""},
    };
    for (const Row& row : rows) {
        Write("tags/T", row.file);
        GetTagOutput out;
        // The marker proves that a failed read leaves the output as it was, rather than clearing
        // it first.
        out.set = "untouched";
        const bool read = io_readTagDataOnly(&out, *platform, "T");
        EXPECT_EQ(read, row.cached) << row.file;
        // This second read fills the same output again, so the field checks below hold for the
        // result of both calls in a row.
        EXPECT_EQ(io_readTagData(&out, *platform, "T", true), row.cached ? "" : "not cached") << row.file;
        if (!row.cached) {
            EXPECT_EQ(out.set, "untouched") << row.file;
            continue;
        }
        EXPECT_EQ(out.set, row.set) << row.file;
        EXPECT_EQ(out.info, row.info) << row.file;
        EXPECT_EQ(out.resources, row.resources) << row.file;
        EXPECT_EQ(out.treatments, row.treatments) << row.file;
        EXPECT_EQ(out.payloadsText, row.payloadsText) << row.file;
        EXPECT_FALSE(out.fresh);
    }
    // A tag that was never written gives the same answer as one whose file cannot be parsed.
    GetTagOutput out;
    EXPECT_EQ(io_readTagData(&out, *platform, "Missing", false), "not cached");
}

TEST_F(TagCacheTest, PayloadsResolveOnlyWhenIntactOnDisk) {
    const std::string good = StorePayload("payload bytes");
    const std::string damaged = testing::Md5Hex("other bytes");
    // The file exists, but its content no longer hashes to its name.
    Write("payloads/" + damaged, "changed bytes");
    // Rewrites the one tag "P" and reads it back into a fresh output. The payloads argument is
    // JSON text that is stored as a string inside the document, so dumpJSON escapes it.
    const auto tagWith = [&](const std::string& payloads) {
        Write("tags/P", dumpJSON(Json{{"resources", {{"set", "{}"}, {"payloads", payloads}}}}));
        GetTagOutput out;
        // make_pair takes the output by reference and copies it only once both arguments are
        // evaluated, so the copy holds what the read filled in.
        return std::make_pair(io_readTagData(&out, *platform, "P", true), out);
    };
    // The null descriptor is skipped without an error, which leaves one payload out of two names.
    // Its metadata is the descriptor written out again, unknown keys such as "w" included, and it
    // does not count as downloaded because it was found on disk.
    auto [error, out] = tagWith(R"({"img": {"hash": ")" + good + R"(", "url": "u", "w": 3}, "none": null})");
    EXPECT_EQ(error, "");
    ASSERT_EQ(out.payloads.size(), 1u);
    EXPECT_EQ(out.payloads[0].name, "img");
    EXPECT_EQ(out.payloads[0].metadata, R"({"hash": ")" + good + R"(", "url": "u", "w": 3})");
    EXPECT_EQ(out.payloads[0].path, platform->privateFilePath("payloads/" + good));
    EXPECT_FALSE(out.payloads[0].downloaded);

    EXPECT_EQ(tagWith(R"({"img": null})").first, "");
    EXPECT_TRUE(tagWith(R"({"img": null})").second.payloads.empty());
    // One payload that cannot be used fails the read with an error, and a damaged file gives the
    // same one as an absent file. Text that does not parse, or that is not an object, is told
    // apart as corrupted.
    EXPECT_EQ(tagWith(R"({"img": {"hash": ")" + damaged + R"("}})").first, "uncached payloads");
    EXPECT_EQ(tagWith(R"({"img": {"hash": ")" + testing::Md5Hex("absent") + R"("}})").first, "uncached payloads");
    EXPECT_EQ(tagWith("[").first, "corrupted payloads");
    EXPECT_EQ(tagWith("[1]").first, "corrupted payloads");
    // A hash that is no file name never becomes a path, even when the file it
    // names exists with the right digest.
    Write("escape", "escape");
    const std::string outside = "../" + std::string("escape");
    // The refused hashes are a path that climbs out of the folder, one digit too few, upper-case
    // hex and a letter beyond f.
    for (const std::string& hash : {outside, good.substr(0, 31), std::string(32, 'A'), std::string(32, 'g')}) {
        EXPECT_EQ(tagWith(R"({"img": {"hash": ")" + hash + R"("}})").first, "uncached payloads") << hash;
        // Starts as true, so that the false expected below can only come from the call.
        bool valid = true;
        EXPECT_EQ(io_cachedPayloadPath(*platform, Json{{"hash", hash}}, &valid), "") << hash;
        EXPECT_FALSE(valid);
    }
}

TEST_F(TagCacheTest, ConditionalHeaders) {
    Platform::Headers headers;
    GetTagOutput none;
    // With nothing cached both headers are still set, with empty values.
    io_readTagMd5(*platform, &none, &headers);
    EXPECT_EQ(headers, (Platform::Headers{{"X-If-Payloads-Not-Match", ""}, {"X-If-Set-Not-Match", ""}}));

    // Only the set has a stored hash. Its header therefore sends "S1" as it stands, although that
    // is not the digest of the set text, while the payloads header falls back to the MD5 of the
    // text "{}".
    Write("tags/H", R"({"resources": {"set": "{\"a\":1}", "payloads": "{}"}, "hashes": {"set_hash": "S1"}})");
    GetTagOutput cached;
    ASSERT_EQ(io_readTagData(&cached, *platform, "H", false), "");
    headers.clear();
    io_readTagMd5(*platform, &cached, &headers);
    EXPECT_EQ(headers["X-If-Set-Not-Match"], "S1");
    EXPECT_EQ(headers["X-If-Payloads-Not-Match"], testing::Md5Hex("{}"));
}

TEST_F(TagCacheTest, LocalAnswersMergeOverTheDefault) {
    Write("tags/T", dumpJSON(Json{{"resources", {{"set", R"({"b":{"d":3}})"}}}}));
    GetTagOutput out;
    // Nested objects merge key by key: "c" from the default stays beside "d" from the cached tag,
    // where replacing the whole of "b" would lose it.
    io_getTagLocally(&out, *platform, "T", R"({"a":1,"b":{"c":2}})", "");
    EXPECT_EQ(out.set, R"({"a": 1, "b": {"c": 2, "d": 3}})");
    // With neither a cached tag nor a default that parses, the answer is an empty object, and the
    // set left in the output by the call before is replaced.
    io_getTagLocally(&out, *platform, "Missing", "not json", "");
    EXPECT_EQ(out.set, "{}");

    // The base tag's set goes over the answer when it names the rest of the
    // name, in any letter case.
    Write("tags/SDK_CONFIG_ULQADS", dumpJSON(Json{{"resources", {{"set", R"({"banner":{"on":true}})"}}}}));
    // "BANNER" is what follows the base name and matches the key "banner", so the whole base set
    // joins the default. "VIDEO" matches no key in the base set, and the default stands alone.
    io_getTagLocally(&out, *platform, "SDK_CONFIG_ULQADS_BANNER", R"({"x":1})", "SDK_CONFIG_ULQADS");
    EXPECT_EQ(out.set, R"({"banner": {"on": true}, "x": 1})");
    io_getTagLocally(&out, *platform, "SDK_CONFIG_ULQADS_VIDEO", R"({"x":1})", "SDK_CONFIG_ULQADS");
    EXPECT_EQ(out.set, R"({"x": 1})");
}

TEST_F(TagCacheTest, StoringARepliesKeepsWhatOnlyAHashConfirmed) {
    GetTagOutput cached;
    cached.set = R"({"k":1})";
    cached.payloadsText = R"({"p":null})";
    // A reply with hashes but no texts, as a server sends when the client's copies are current.
    const Json unchanged = {{"resources", {{"set_hash", "S"}, {"payloads_hash", "P"}}},
                            {"attributeUpdateStatuses", Json::array()}};
    // The cached texts are written next to the hashes that confirmed them; without that the stored
    // tag would lose its set.
    ASSERT_TRUE(io_storeTagReply(*platform, "A", unchanged, cached, TagReplyRule{}));
    EXPECT_EQ(Read("tags/A"), R"({"attributeUpdateStatuses": [], "resources": {"payloads": "{\"p\":null}", )"
                              R"("payloads_hash": "P", "set": "{\"k\":1}", "set_hash": "S"}})");
    // Under this rule the cached set is still filled in, but the payloads text and the attribute
    // statuses are left out of the file.
    ASSERT_TRUE(io_storeTagReply(*platform, "B", unchanged, cached, TagReplyRule{false, true}));
    EXPECT_EQ(Read("tags/B"), R"({"resources": {"payloads_hash": "P", "set": "{\"k\":1}", "set_hash": "S"}})");
    // With nothing cached there is no text to fill in. The reply is stored all the same and reads
    // back as a tag with an empty set.
    ASSERT_TRUE(io_storeTagReply(*platform, "C", unchanged, GetTagOutput{}, TagReplyRule{}));
    GetTagOutput read;
    ASSERT_EQ(io_readTagData(&read, *platform, "C", false), "");
    EXPECT_EQ(read.set, "");
    // Resources that are not an object are refused before anything is written.
    EXPECT_FALSE(io_storeTagReply(*platform, "D", Json{{"resources", "text"}}, cached, TagReplyRule{}));
    EXPECT_EQ(Read("tags/D"), "(missing)");
}

TEST_F(TagCacheTest, NamesThatLeaveTheFolderAreRefused) {
    // A well-formed tag document one level above the tags folder: a read of "../secret" can only
    // fail here because of its name, not because of its content.
    Write("secret", R"({"resources": {"set": "{\"s\":1}"}})");
    // The name with a zero byte needs its length given, or it would shrink to "a", which is an
    // ordinary name.
    for (const std::string& name : {std::string("../secret"), std::string(".."), std::string("."),
                                    std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3),
                                    std::string()}) {
        GetTagOutput out;
        EXPECT_FALSE(isSafeTagName(name)) << name;
        EXPECT_EQ(io_readTagData(&out, *platform, name, false), "not cached") << name;
        // A refused name is treated like an uncached one, so the default is the answer.
        io_getTagLocally(&out, *platform, name, R"({"d":1})", "");
        EXPECT_EQ(out.set, R"({"d": 1})") << name;
        EXPECT_FALSE(io_storeTagReply(*platform, name, Json{{"resources", {{"set", "{}"}}}}, out, TagReplyRule{}));
    }
    // The attempt to store under "../secret" did not change the file either.
    EXPECT_EQ(Read("secret"), R"({"resources": {"set": "{\"s\":1}"}})");
    EXPECT_TRUE(isSafeTagName("SDK_CONFIG_CONSENT"));
}

TEST_F(TagCacheTest, NewApplicationVersionEmptiesTheTagsOnce) {
    ITagsExt::updateTagsCache(platform); // first run: keeps what is there
    Write("tags/T", "{}");
    const std::string payload = StorePayload("kept");
    ITagsExt::updateTagsCache(platform);
    EXPECT_EQ(Read("tags/T"), "{}");
    EXPECT_EQ(Read("tags/app_version"), "1.0");
    // The new version differs from the "1.0" kept in tags/app_version, and that difference is what
    // makes the next update empty the folder. The marker is then written anew, while payload files
    // stay.
    roots.WriteContent("Info.json", R"({"CFBundleShortVersionString": "1.1"})");
    ITagsExt::updateTagsCache(platform);
    EXPECT_EQ(Read("tags/T"), "(missing)");
    EXPECT_EQ(Read("tags/app_version"), "1.1");
    EXPECT_EQ(Read("payloads/" + payload), "kept");
    // Written after the clearing. It survives because the marker now equals the application's
    // version.
    Write("tags/T", "{}");
    ITagsExt::updateTagsCache(platform);
    EXPECT_EQ(Read("tags/T"), "{}");
}

} // namespace
} // namespace ulqcentralservices
