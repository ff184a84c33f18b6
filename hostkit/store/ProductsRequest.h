#pragma once

#include "hostkit/store/Catalogue.h"
#include "hostkit/store/Transaction.h"

#include <memory>
#include <string>
#include <vector>

// Asks the simulated App Store about products. The answer reaches the
// delegate on the main run loop after the store's latency: the catalogue's
// products among the ids (in the order asked, each once) and the ids it does
// not sell, or a failure (scripted, or -1009 while the network is offline).
namespace hostkit::store {

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void DidReceive(const std::vector<Product>& products, const std::vector<std::string>& invalidIds) = 0;
    virtual void DidFail(const Error& error) = 0;
};

class ProductsRequest {
public:
    // The delegate must outlive the request or its cancellation.
    ProductsRequest(std::vector<std::string> ids, ProductsRequestDelegate* delegate);
    // Cancels: the delegate hears nothing after.
    ~ProductsRequest();
    ProductsRequest(const ProductsRequest&) = delete;
    ProductsRequest& operator=(const ProductsRequest&) = delete;

    // Sends the request (once; later calls do nothing).
    void Start();
    void Cancel();

private:
    struct Pending;
    std::vector<std::string> mIds;
    std::shared_ptr<Pending> mPending;
    bool mStarted = false;
};

} // namespace hostkit::store
