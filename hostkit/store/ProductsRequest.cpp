/*
 * Answers a product request from the catalogue, or with a failure, through a delegate that can be
 * withdrawn at any time before the answer. Start settles the whole answer at once and only its
 * delivery waits for the latency, so settings changed in between do not alter it. The waiting
 * answer shares nothing with the request but Pending, which it holds weakly.
 */
#include "hostkit/store/ProductsRequest.h"

#include "hostkit/net/Net.h"
#include "hostkit/record/Record.h"
#include "hostkit/store/Sim.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace hostkit::store {

// The delegate while the request may still answer; cleared by a cancel.
struct ProductsRequest::Pending {
    std::mutex mutex;
    ProductsRequestDelegate* delegate = nullptr;
};

namespace {

bool StoreReachable() {
    std::unique_ptr<net::Reachability> reachability = net::Reachability::ForHost("buy.itunes.apple.com");
    uint32_t flags = 0;
    // No reachability object, a failed GetFlags and a clear 0x2 bit all count as unreachable.
    return reachability && reachability->GetFlags(flags) && (flags & 0x2) != 0;
}

} // namespace

ProductsRequest::ProductsRequest(std::vector<std::string> ids, ProductsRequestDelegate* delegate)
    : mIds(std::move(ids)), mPending(std::make_shared<Pending>()) {
    mPending->delegate = delegate;
}

ProductsRequest::~ProductsRequest() { Cancel(); }

void ProductsRequest::Cancel() {
    std::lock_guard lock(mPending->mutex);
    mPending->delegate = nullptr;
}

void ProductsRequest::Start() {
    if (mStarted)
        return;
    mStarted = true;
    Array asked;
    // Records the ids as given, repeats included; the answer below names each once.
    for (const std::string& id : mIds)
        asked.push_back(Value(id));
    record::Add(kRecordService, "productsRequest", Value(std::move(asked)));

    // A scripted or configured failure comes first, so the network is not asked when there is one.
    std::optional<Error> failure = sim::NextRequestFailure();
    if (!failure && !StoreReachable())
        failure = Error{"NSURLErrorDomain", -1009, "The Internet connection appears to be offline."};
    std::vector<Product> products;
    std::vector<std::string> invalid;
    if (!failure) {
        const std::vector<Product> catalogue = Catalogue();
        std::set<std::string> seen;
        for (const std::string& id : mIds) {
            if (!seen.insert(id).second)
                continue;
            auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const Product& p) { return p.id == id; });
            if (it != catalogue.end())
                products.push_back(*it);
            else
                invalid.push_back(id);
        }
    }
    std::weak_ptr<Pending> weak = mPending;
    sim::AfterLatency([weak, failure, products, invalid] {
        std::shared_ptr<Pending> pending = weak.lock();
        if (!pending)
            return;
        ProductsRequestDelegate* delegate = nullptr;
        {
            std::lock_guard lock(pending->mutex);
            // Taken under the lock but called outside it, so the delegate may cancel the request
            // from its callback without deadlock.
            std::swap(delegate, pending->delegate); // a request answers once
        }
        if (!delegate)
            return;
        if (failure)
            delegate->DidFail(*failure);
        else
            delegate->DidReceive(products, invalid);
    });
}

} // namespace hostkit::store
