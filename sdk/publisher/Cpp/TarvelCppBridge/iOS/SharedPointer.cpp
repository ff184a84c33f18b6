/*
 * Holds the reference countdown that SharedPointer instantiations of every type share.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/SharedPointer.h"

namespace Qo::Tarvel {

bool DropSharedReference(long* count) {
    if (--*count != 0)
        return false;
    delete count;
    return true;
}

} // namespace Qo::Tarvel
