/*
 * Reads a file at a kept position, either queued through POSIX aio or on the calling thread with
 * pread. Both ways first pass ReadInjected, which clears the last result and may serve the request
 * itself. A queued request ends for this object only when Status sees it finished: until that poll
 * the state stays InFlight, and Read, ReadNow and Seek change nothing.
 */
#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hostkit::fs {

std::unique_ptr<DirectFile> DirectFile::Open(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = posix::Open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // The bytes go straight into the caller's buffers and are read once.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_NOREUSE);
    return std::unique_ptr<DirectFile>(new DirectFile(fd));
}

DirectFile::~DirectFile() {
    if (mState == State::InFlight) {
        ::aio_cancel(mFd, &mControl);
        // aio_suspend may return early on a signal, so the loop asks aio_error again. The control
        // block has to outlive the request that uses it.
        const aiocb* list[1] = {&mControl};
        while (::aio_error(&mControl) == EINPROGRESS)
            ::aio_suspend(list, 1, nullptr);
        ::aio_return(&mControl);
    }
    ::close(mFd);
}

std::optional<uint64_t> DirectFile::Size() const {
    struct stat st;
    if (::fstat(mFd, &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

void DirectFile::Seek(uint64_t position) {
    if (mState != State::InFlight)
        mPosition = position;
}

bool DirectFile::Read(void* destination, uint64_t count) {
    if (mState == State::InFlight)
        return false;
    if (ReadInjected(destination, count))
        return true;
    std::memset(&mControl, 0, sizeof mControl);
    mControl.aio_fildes = mFd;
    mControl.aio_offset = static_cast<off_t>(mPosition);
    mControl.aio_buf = destination;
    mControl.aio_nbytes = count;
    mControl.aio_sigevent.sigev_notify = SIGEV_NONE;
    // A request that cannot be queued leaves the position where it was, and Status then answers
    // kFailed.
    if (::aio_read(&mControl) != 0) {
        mError = errno;
        mState = State::Failed;
        return false;
    }
    mState = State::InFlight;
    mPosition += count;
    return true;
}

bool DirectFile::ReadNow(void* destination, uint64_t count) {
    if (mState == State::InFlight)
        return false;
    if (ReadInjected(destination, count))
        return true;
    auto* out = static_cast<uint8_t*>(destination);
    mState = State::Done;
    // One pread may return less than asked. With count 100 and 60 bytes left in the file,
    // mBytesRead ends at 60 and the state stays Done.
    while (mBytesRead < count) {
        const ssize_t got =
            ::pread(mFd, out + mBytesRead, count - mBytesRead, static_cast<off_t>(mPosition + mBytesRead));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            mError = errno;
            mState = State::Failed;
            break;
        }
        if (got == 0)
            break; // the end of the file
        mBytesRead += static_cast<uint64_t>(got);
    }
    // Moves by the full count even after a short or failed read, as a queued Read does.
    mPosition += count;
    return true;
}

bool DirectFile::ReadInjected(void* destination, uint64_t count) {
    mBytesRead = 0;
    mError = 0;
    std::optional<fault::Spec> f = fault::Hit("fs.read");
    if (!f)
        return false;
    // An injected failure or short read completes at once.
    if (f->partialBytes < 0) {
        mError = f->code;
        mState = State::Failed;
    } else {
        ssize_t got =
            ::pread(mFd, destination, std::min<uint64_t>(count, f->partialBytes), static_cast<off_t>(mPosition));
        mBytesRead = got > 0 ? static_cast<uint64_t>(got) : 0;
        mState = State::Done;
    }
    mPosition += count;
    return true;
}

int DirectFile::Status() {
    if (mState == State::InFlight) {
        // The request itself is not touched, so a later poll without the fault can still collect
        // its result.
        if (fault::Hit("fs.aio"))
            return kBusy;
        int error = ::aio_error(&mControl);
        if (error == EINPROGRESS)
            return kBusy;
        // aio_return may be called only once per request; leaving InFlight below keeps later polls
        // away from it.
        ssize_t got = ::aio_return(&mControl);
        if (error != 0 || got < 0) {
            mError = error ? error : EIO;
            mState = State::Failed;
        } else {
            mBytesRead = static_cast<uint64_t>(got);
            mState = State::Done;
        }
    }
    return mState == State::Failed ? kFailed : kDone;
}

} // namespace hostkit::fs
