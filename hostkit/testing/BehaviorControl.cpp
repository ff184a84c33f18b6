/*
 * Supplies a fixed JSON document of throttle values and serves it as a canned reply to GET
 * requests. The text is built once when the route is set up, so each request gets the same body.
 */
#include "hostkit/testing/BehaviorControl.h"

namespace hostkit::testing::behaviorcontrol {

std::string SampleDocument() {
    // Adjacent raw literals join into one string with no whitespace between them, so each piece
    // must carry its own trailing comma. Entries take three shapes, which a reader has to cope
    // with: "value" alone (pns), "conditions" alone (ima) or both (non_mon). The last piece's four
    // braces close conditions, boost, Throttles and the root.
    return R"({"Throttles":{)"
           R"("interstitial_refresh_timer":{"conditions":{"classic":0.18,"zen":0.24,"butterfly":0.18,)"
           R"("lightning":0.12,"poker":0.18,"diamondmine":0.18,"banner":0.03}},)"
           R"("age_gate":{"conditions":{"us":"0.13","gb":0.13,"de":0.16,"fr":0.15,"kr":0.14}},)"
           R"("pns":{"value":1},)"
           R"("ima":{"conditions":{"one":0.05,"two":0.05,"three":0.1,"four":0.1,"five":0.1,"other":0.1}},)"
           R"("non_mon":{"value":3,"conditions":{"banner":0.03,"interstitial":0.06}},)"
           R"("dm_continues":{"conditions":{"iap":1,"continues":0.01,"ads_rewards":0.25,"iap_rewards":0.9,)"
           R"("skip_timer":0.15}},)"
           R"("continues":{"conditions":{"classic":0.01,"diamondmine":0.01,"butterfly":0.01,"lightning":0.01}},)"
           R"("sales":{"conditions":{"poker":0,"pack_classic":0,"pack_poker":0,"pack_butterfly":0,)"
           R"("pack_lightning":0,"pack_dig":0,"pack_mega":0,"pack_icestorm":0}},)"
           R"("pelvane":{"value":0.3},)"
           R"("boost":{"conditions":{"powergem":0.33,"inittool":0.01,"initsuper":0.01,"super_rate":1.8}}}})";
}

void Route(LoopbackServer& server) {
    Reply reply;
    reply.contentType = "application/json";
    reply.body = SampleDocument();
    server.Route("GET", kPath, std::move(reply));
}

} // namespace hostkit::testing::behaviorcontrol
