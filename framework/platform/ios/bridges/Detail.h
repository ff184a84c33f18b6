#pragma once

// Shared between the bridge files: forgetting the kept provisioning profile.
namespace Vilo::bridges::detail {

void ForgetProvision();

} // namespace Vilo::bridges::detail
