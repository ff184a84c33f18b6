#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <nlohmann/json.hpp>

#include "hostkit/record/Record.h"
#include "platforms/common/ulqcentralservices/src/account.h"
#include "platforms/common/ulqcentralservices/src/alternative_payment.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using hostkit::testing::LoggedRequest;
using testing::Answer;
using testing::Envelope;

const std::string kAccountKey1 = "abcdefghij0123", kAccountKey2 = "klmnopqrst456"; // 14 + 13
const std::string kReportKey1 = "Rk!0-aZ#9q", kReportKey2 = "x/Y_2+m@8p~";     // 10 + 11

// What the servers do with a signed request: flatten, join, HMAC.
std::string ServerSigningText(const Json& request) {
    std::map<std::string, std::string> flat;
    for (const auto& [name, value] : request.items()) {
        if (name == "hash") continue;
        if (value.is_object())
            for (const auto& [inner, text] : value.items()) flat[name + inner] = text.get<std::string>();
        else
            flat[name] = value.is_string() ? value.get<std::string>() : "";
    }
    std::string out;
    for (const auto& [key, value] : flat) out += (out.empty() ? "" : "|") + key + "=" + value;
    return out;
}

class AccountTest : public testing::ServerTest {
protected:
    AccountTest() {
        hostkit::settings::Override(kAccountKeySettings[0], kAccountKey1);
        hostkit::settings::Override(kAccountKeySettings[1], kAccountKey2);
        hostkit::settings::Override(kReportKeySettings[0], kReportKey1);
        hostkit::settings::Override(kReportKeySettings[1], kReportKey2);
        platform->setToStringStore(StringStoreKey::UserID, "");
        platform->setToStringStore(StringStoreKey::AnalyticsID, "");
    }
    AccountStatus Ask(Account& account, AccountAction action, const std::map<std::string, std::string>& ids = {}) {
        testing::Delivered<AccountStatus> done;
        account.requestAccountOperation(action, done.Setter(), ids);
        auto status = done.Wait();
        EXPECT_TRUE(status);
        return status.value_or(AccountStatus{});
    }
    void ExpectNoSecretsLogged() {
        for (const std::string& line : log.Lines())
            for (const std::string& secret : {kAccountKey1, kAccountKey2, kReportKey1, kReportKey2,
                                              kAccountKey1 + kAccountKey2, std::string("p@mail.example")})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
        for (const auto& call : hostkit::record::All()) {
            const std::string args = call.args.ToJson().dump();
            for (const std::string& secret : {kAccountKey1, kReportKey1, std::string(testing::kTestSalt)})
                EXPECT_EQ(args.find(secret), std::string::npos) << args;
        }
    }
};

std::string Text(const AccountStatus& status) {
    return status.status + " " + std::to_string(status.code) + " " + status.message;
}

TEST_F(AccountTest, SignedRequestsAndTheirAnswers) {
    auto account = std::make_shared<Account>(platform, log.Config(platform), "g", "production", "Apple", server.Url(""),
                                             network, 10000);
    EXPECT_EQ(Text(Ask(*account, AccountAction::Query)), "INVALID 1001 UserId is empty");
    platform->setToStringStore(StringStoreKey::UserID, "p");
    EXPECT_EQ(Text(Ask(*account, AccountAction(3))), "INVALID 1001 Unknown account action");
    EXPECT_TRUE(Requests().empty());

    server.Route("GET", "/accnt/v1/status", Answer(200, Envelope(Json{{"status", "NONE"}})));
    EXPECT_EQ(Text(Ask(*account, AccountAction::Query)), "NONE 0 ");
    EXPECT_EQ(Requests().back().target,
              "/accnt/v1/status?gameId=g&playerId=p&environment=production&marketplace=Apple&operation=query");

    // The server checks "hash" against its own signing of the body.
    server.Route("POST", "/accnt/v1/delete-account", [](const LoggedRequest& request) {
        Json body;
        std::string error;
        parseJSONText(request.body, body, error);
        const bool valid = body.value("hash", "") == testing::HmacHex(kAccountKey1 + kAccountKey2,
                                                                       ServerSigningText(body));
        return valid ? Answer(200, Envelope(Json{{"status", "DELETE_REQUESTED"}}))
                     : Answer(200, Envelope(nullptr, 4010, "bad hash"));
    });
    platform->setToStringStore(StringStoreKey::AnalyticsID, "a");
    EXPECT_EQ(Text(Ask(*account, AccountAction::Delete)), "DELETE_REQUESTED 0 ");
    Json sent;
    std::string error;
    parseJSONText(Requests().back().body, sent, error);
    EXPECT_EQ(Account::signingText(sent),
              "analyticsId=a|environment=production|gameId=g|marketplace=Apple|operation=delete|playerId=p");
    EXPECT_FALSE(sent.contains("multipleIds"));
    EXPECT_EQ(Text(Ask(*account, AccountAction::CancelDelete, {{"email", "p@mail.example"}})), "DELETE_REQUESTED 0 ");
    parseJSONText(Requests().back().body, sent, error);
    EXPECT_EQ(Account::signingText(sent), "analyticsId=a|environment=production|gameId=g|marketplace=Apple|"
                                          "multipleIdsemail=p@mail.example|operation=cancel-delete|playerId=p");
    // A wrong key is refused by the server.
    hostkit::settings::Override(kAccountKeySettings[1], "another-piece");
    EXPECT_EQ(Text(Ask(*account, AccountAction::Delete)), "INVALID 4010 bad hash");

    server.Route("GET", "/accnt/v1/status", Answer(500, "down"));
    EXPECT_EQ(Text(Ask(*account, AccountAction::Query)), "INVALID 1001 HTTP code = 500");
    server.Route("GET", "/accnt/v1/status", Answer(200, Envelope(Json{{"status", {1, 2}}})));
    EXPECT_EQ(Text(Ask(*account, AccountAction::Query)), " 0 ");
    ExpectNoSecretsLogged();
}

class PaymentTest : public AccountTest {
protected:
    std::shared_ptr<AlternativePayment> Make(bool enabled = true) {
        auto made = std::make_shared<AlternativePayment>(platform, log.Config(platform), "g 1", server.Url(""),
                                                         network, 10000, enabled);
        made->start(reports);
        return made;
    }
    // The reports server: checks the signature, answers queries with the
    // given reports and acknowledges updates with the given reply.
    void Serve(const Json& reports, hostkit::testing::Reply update = Answer(200, Envelope(nullptr))) {
        // The server sees the path decoded; the target keeps the encoding.
        server.Route("POST", "/v2/receipt/reports/g+1/u/1", [exchanges = exchanges, reports,
                                                              update](const LoggedRequest& request) {
            if (request.target.rfind("/v2/receipt/reports/g+1/u%2F1?operation=", 0) != 0)
                return Answer(404, "unencoded ids");
            const size_t op = request.target.find("operation=") + 10;
            const std::string operation = request.target.substr(op, request.target.find('&', op) - op);
            const std::string id = request.target.substr(request.target.find("&id=") + 4);
            const std::string text = "gameId=g 1|id=" + id + "|operation=" + operation + "|playerId=u/1";
            if (request.Header("signature") != testing::HmacHex(kReportKey1 + kReportKey2, text))
                return Answer(200, Envelope(nullptr, 4010, "bad signature"));
            exchanges->Set(operation + " " + request.body);
            return operation == "query" ? Answer(200, Envelope(reports)) : update;
        });
    }
    std::vector<std::string> Revenue() {
        std::vector<std::string> out;
        for (const std::string& line : reports->Reports())
            if (line.rfind("track", 0) == 0) out.push_back(line);
        return out;
    }
    std::string Stored(const char* store, const char* key) {
        std::map<std::string, std::string> values;
        platform->readProperties(store, {key}, values);
        return values[key];
    }
    // Waits, at most ten seconds, until the stored value is the one given.
    bool WaitStored(const char* store, const char* key, const std::string& value) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Stored(store, key) != value && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return Stored(store, key) == value;
    }

    // Shared with the server's route: a request still in flight when a test
    // ends is served after this fixture's own members are gone.
    std::shared_ptr<testing::Delivered<std::string>> exchanges = std::make_shared<testing::Delivered<std::string>>();
};

TEST_F(PaymentTest, ReportsAreHandedOnOnceAndAcknowledged) {
    platform->setToStringStore(StringStoreKey::UserID, "u/1");
    const Json reportsData = {
        {"webstoreReports",
         {{{"playerId", "u/1"}, {"store", "web"}, {"transactionId", "t1"}, {"productId", "gems"},
           {"consumedDate", "d"}, {"localCurrencyCode", "EUR"}, {"receiptId", "r1"}, {"customParameters", "c"},
           {"amountInUSD", 1.5}, {"localCurrencyAmount", 1.25}, {"originatedFrom", 1e30}},
          {{"playerId", "someone else"}, {"transactionId", "t2"}},
          5,
          {{"playerId", "u/1"}, {"transactionId", "a b"}},
          {{"playerId", "u/1"}, {"transactionId", ""}},
          {{"playerId", "u/1"}, {"transactionId", "t1"}}}},
        {"iapReports", {{{"playerId", "u/1"}, {"transactionId", "t3"}, {"amountInUSD", "junk"}}}},
        {"offerwallReports", {{{"transactionId", "o1"}, {"offerWallProvider", "wall"}, {"revenue", 2}}}}};
    Serve(reportsData, Answer(500, "later"));
    auto payments = Make();
    payments->updateRevenueReportingStatus(Json{{"trackIapRevenue", true}, {"trackOfferWallRevenue", true}});
    payments->setUserID("ignored");
    ASSERT_TRUE(exchanges->Wait(2));
    EXPECT_EQ(*exchanges->Wait(1), R"(query {"types": ["WEBSTORE", "OFFERWALL", "IAP"]})");
    EXPECT_EQ(*exchanges->Wait(2), "update " + dumpJSON(reportsData)); // echoed as received
    EXPECT_EQ(Revenue(), (std::vector<std::string>{
                             "trackRevenue web t1 gems d 1.5 EUR 1.25 r1 2147483647 c",
                             "trackRevenue  t3   0  0  0 ",
                             "trackOfferWallRevenue wall USD 2",
                         }));
    EXPECT_EQ(Stored("apcache", "trans"), "t1 ");
    // The update failed: the same reports come again and are not handed on
    // twice; this time the update is acknowledged and the lists emptied.
    Serve(reportsData);
    auto restarted = Make(); // the lists come back from the store
    restarted->onResume();
    ASSERT_TRUE(exchanges->Wait(4));
    EXPECT_EQ(Revenue().size(), 3u);
    EXPECT_TRUE(WaitStored("owcache", "owtrans", "")); // the last one written
    EXPECT_EQ(Stored("apcache", "trans"), "");
    EXPECT_EQ(Stored("iapcache", "iaptrans"), "");
    EXPECT_EQ(Stored("owcache", "owtrans"), "");
    ExpectNoSecretsLogged();
}

TEST_F(PaymentTest, NothingIsAskedWithoutAReasonOrSomeoneTracking) {
    platform->setToStringStore(StringStoreKey::UserID, "u/1");
    Serve(Json{{"webstoreReports", Json::array()}});
    auto quiet = Make(false);
    quiet->setUserID("u/1");
    quiet->onResume();
    auto orphan = std::make_shared<AlternativePayment>(platform, log.Config(platform), "g 1", server.Url(""), network,
                                                       10000, true);
    orphan->onResume(); // no internal callback: reports would be lost
    EXPECT_TRUE(Requests().empty());
    quiet->updateRevenueReportingStatus(Json{{"trackOfferWallRevenue", true}});
    quiet->onResume();
    ASSERT_TRUE(exchanges->Wait(1));
    EXPECT_EQ(*exchanges->Wait(1), R"(query {"types": ["OFFERWALL"]})");
    // All arrays empty: no update, and the exchange is over, so the next
    // trigger queries again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (exchanges->Count() < 2 && std::chrono::steady_clock::now() < deadline) {
        quiet->onResume();
        exchanges->Arrived(10);
    }
    EXPECT_EQ(exchanges->Wait(2).value_or("").rfind("query", 0), 0u);
}

TEST_F(PaymentTest, OneExchangeAtATime) {
    platform->setToStringStore(StringStoreKey::UserID, "u/1");
    hostkit::testing::Reply held = Answer(200, Envelope(Json::object()));
    held.hold = true;
    server.Route("POST", "/v2/receipt/reports/g+1/u/1", held);
    auto payments = Make();
    payments->onResume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    payments->onResume();
    EXPECT_TRUE(log.Has("request: already requesting"));
    EXPECT_EQ(Requests().size(), 1u);
    server.Release();
}

} // namespace
} // namespace ulqcentralservices
