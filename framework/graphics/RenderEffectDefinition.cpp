#include "framework/graphics/RenderEffectDefinition.h"

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"

namespace Vilo {

bool RenderEffectDefinition::LoadFromMem(int size, const void* data, const std::string& srcPath,
                                         const std::string& dataFormat) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (size > 0)
        mData.assign(bytes, bytes + size);
    else
        mData.clear();
    mSrcFilePath = srcPath;
    mDataFormat = dataFormat;
    return true;
}

bool RenderEffectDefinition::LoadFromFile(const std::string& path, const std::string& srcPath) {
    const std::string fileName = GetFileDir(path, true) + GetFileName(path, true) + ".kelfx";
    Buffer buffer;
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(fileName, &buffer)) return false;

    std::string format;
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) format = Lower(fileName.substr(dot + 1 < fileName.size() ? dot + 1 : dot));
    return LoadFromMem(buffer.GetDataLen(), buffer.GetDataPtr(), srcPath, format);
}

} // namespace Vilo
