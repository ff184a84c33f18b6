#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/evs.h"
#include "platforms/common/ulqcentralservices/src/ulqid.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using testing::Answer;

using Pair = std::pair<std::string, std::string>;

class EVSTest : public testing::ServerTest {
protected:
    std::shared_ptr<EVS> Make() {
        auto made = std::make_shared<EVS>(log.Config(platform), "com.test app", "production", server.Url(""), network);
        made->start(reports);
        return made;
    }
    Pair Ask(const std::function<void(IEVS::Callback)>& call) {
        testing::Delivered<Pair> done;
        call([&](const std::string& state, const std::string& message) { done.Set({state, message}); });
        auto answer = done.Wait();
        EXPECT_TRUE(answer);
        return answer.value_or(Pair{});
    }
};

TEST_F(EVSTest, LocalChecksAnswerWithoutARequest) {
    auto evs = Make();
    EXPECT_EQ(Ask([&](auto cb) { evs->verifyPin("1", "a@b.c", cb); }), Pair("INVALID", "UserId is empty"));
    EXPECT_EQ(Ask([&](auto cb) { evs->checkState(cb); }), Pair("INVALID", "UserId is empty"));
    evs->setUserID("u1");
    EXPECT_EQ(Ask([&](auto cb) { evs->requestPin("", cb); }), Pair("INVALID", "Email is empty"));
    for (const std::string bad : {"a.b@c", "ab", "a@b"})
        EXPECT_EQ(Ask([&](auto cb) { evs->requestPin(bad, cb); }), Pair("INVALID", "Not a valid email address"));
    EXPECT_TRUE(EVS::is_email("@."));
    EXPECT_EQ(Ask([&](auto cb) { evs->requestPin("p@mail.example", cb); }), Pair("REQUESTED", ""));
    EXPECT_TRUE(Requests().empty());
    auto orphan = std::make_shared<EVS>(log.Config(platform), "a", "production", server.Url(""), network);
    orphan->setUserID("u1");
    EXPECT_EQ(Ask([&](auto cb) { orphan->requestPin("p@mail.example", cb); }), Pair("INVALID", "Internal error"));
    evs->requestPin("p@mail.example", nullptr); // an empty callback is fine
}

TEST_F(EVSTest, VerificationAndStateAgainstTheServer) {
    const std::string verify = "/uevs/v1/verifications/verify/com.test+app/u+1/email";
    const std::string status = "/uevs/v1/verifications/status/com.test+app/u+1";
    auto evs = Make();
    evs->setUserID("u 1");
    struct Row {
        hostkit::testing::Reply reply;
        Pair expected;
    };
    const std::vector<Row> verifyRows = {
        {Answer(200, R"({"state":"AWARDED"})"), {"VERIFIED", ""}},
        {Answer(200, R"({"state":"VERIFIED"})"), {"VERIFIED", ""}},
        {Answer(200, R"({"state":"PENDING"})"), {"PENDING", "Invalid state"}},
        {Answer(200, R"({"state":7})"), {"", "Invalid state"}},
        {Answer(200, R"([1,2])"), {"", "Invalid state"}},
        {Answer(410, "{}"), {"EXPIRED_PIN", "Expired PIN"}},
        {Answer(401, ""), {"INCORRECT_PIN", "Incorrect PIN"}},
        {Answer(500, "oops"), {"INVALID", "HTTP code = 500"}},
        {Answer(200, "not json"), {"INVALID", ""}}, // the reader's text, checked below
    };
    for (const Row& row : verifyRows) {
        server.Route("POST", verify, row.reply);
        const Pair answer = Ask([&](auto cb) { evs->verifyPin("1234", "p+x@mail.example", cb); });
        EXPECT_EQ(answer.first, row.expected.first) << row.reply.body;
        if (!row.expected.second.empty() || row.expected.first != "INVALID")
            EXPECT_EQ(answer.second, row.expected.second) << row.reply.body;
        else
            EXPECT_FALSE(answer.second.empty());
    }
    const auto sent = Requests().front();
    EXPECT_EQ(sent.target, verify + "?address=p%2Bx%40mail.example");
    EXPECT_EQ(sent.body, R"({"rewardEnv": "production", "verificationPin": "1234"})");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");

    const std::vector<Row> stateRows = {
        {Answer(200, R"([{"state":"PENDING"},{"state":"AWARDED"}])"), {"VERIFIED", ""}},
        {Answer(200, R"([])"), {"INVALID", ""}},
        {Answer(200, R"([1,"x",{"state":["VERIFIED"]}])"), {"INVALID", ""}},
        {Answer(200, R"({"state":"VERIFIED"})"), {"INVALID", ""}},
        {Answer(404, ""), {"INVALID", "HTTP code = 404"}},
    };
    for (const Row& row : stateRows) {
        server.Route("GET", status, row.reply);
        EXPECT_EQ(Ask([&](auto cb) { evs->checkState(cb); }), row.expected) << row.reply.body;
    }
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("mail.example"), std::string::npos) << line;
}

TEST_F(EVSTest, IdentitiesAreResentOnlyAfterTheInterval) {
    hostkit::clock::testing::SetWall(1000000);
    UlqID ids(log.Config(platform), platform, "app", UlqID::kDefaultForceUpdateDelta);
    ids.addIdentity("email", "p@mail.example"); // no callback yet: nothing stored
    EXPECT_TRUE(log.Has("addIdentity: eventBus error."));
    ids.start(reports);
    const auto identities = [&] {
        std::vector<std::string> out;
        for (const std::string& line : reports->Reports())
            if (line.rfind("identity", 0) == 0) out.push_back(line);
        return out;
    };
    ids.addIdentity("email", "p@mail.example");
    ids.addIdentity("internalUserID", "u1");
    hostkit::clock::testing::Advance(604800 * 1000);
    ids.addIdentity("email", "p@mail.example"); // exactly the interval: skipped
    EXPECT_TRUE(log.Has("addIdentity: time interval for retransmisson not met, skipping."));
    hostkit::clock::testing::Advance(1000);
    ids.addIdentity("email", "p@mail.example");
    ids.addIdentity("email", "new@mail.example");
    EXPECT_EQ(identities(), (std::vector<std::string>{"identity email p@mail.example", "identity  ",
                                                      "identity email p@mail.example",
                                                      "identity email new@mail.example"}));
    std::map<std::string, std::string> stored, times;
    platform->readProperties("ulqID", {"email", "internalUserID"}, stored);
    platform->readProperties("ulqIDTimeStamp", {"email"}, times);
    EXPECT_EQ(stored["internalUserID"], "u1");
    EXPECT_EQ(stored["email"], "new@mail.example");
    EXPECT_EQ(times["email"], std::to_string(1000000 + 604801));
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("mail.example"), std::string::npos) << line;
}

} // namespace
} // namespace ulqcentralservices
