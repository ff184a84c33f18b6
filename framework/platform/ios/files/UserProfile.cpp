#include "framework/platform/ios/files/UserProfile.h"

#include "framework/foundation/Buffer.h"

namespace Vilo {

bool FilesystemProfileData::ReadSummary(const Buffer& buffer) {
    mName = buffer.ReadViloString();
    mId = static_cast<uint32_t>(buffer.ReadLong());
    mUseSeq = static_cast<uint32_t>(buffer.ReadLong());
    return true;
}

bool FilesystemProfileData::WriteSummary(Buffer& buffer) const {
    buffer.WriteViloString(mName);
    buffer.WriteLong(static_cast<int>(mId));
    buffer.WriteLong(static_cast<int>(mUseSeq));
    return true;
}

} // namespace Vilo
