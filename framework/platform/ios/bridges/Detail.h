#pragma once

// Shared between the bridge files: forgetting the kept provisioning profile
// and device model.
namespace Vilo::bridges::detail {

void ForgetProvision();
// The next getDeviceModel looks the model up again.
void ForgetDeviceModel();

} // namespace Vilo::bridges::detail
