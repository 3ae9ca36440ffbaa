/*
 * Reading, writing and positioning go to the descriptor if one is set, otherwise to the buffered
 * handle, and answer a fixed value when there is neither. Descriptor transfers report failure
 * through their result alone, while buffered ones also record errno in the error field. lastOp
 * remembers whether the buffered handle last read (1) or wrote (2), so that a change of direction
 * can reposition it; -1 means that no repositioning is due. The error texts depend on no stream
 * and come from an installed provider or the built-in table.
 */
#include "framework/files/FFileStream.h"

#include "framework/files/FPath.h"
#include "framework/ui/values/UProgressHook.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CM_IMPLEMENT_CLASS(FFileStream, FStream, 0)

namespace {

// Shared by all streams. The release store in setErrorTextProvider pairs with the acquire load in
// describeError, so a thread that sees the provider also sees what was written before it was
// installed.
std::atomic<FFileStream::ErrorTextProvider> installedProvider{nullptr};

// Clamps instead of wrapping: an offset of 3,000,000,000 is shown as 2147483647, not as a negative
// position.
int32 toReporterPosition(int64 value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32(value);
}

int whenceOf(int32 mode) {
    switch (mode) {
    case 0:
        return SEEK_SET;
    case 1:
        return SEEK_CUR;
    case 2:
        return SEEK_END;
    default:
        return -1;
    }
}

// Null means that the table has no text, and describeBuiltInError then asks strerror.
const char* builtInText(int32 code) {
    if (code < 0) {
        switch (code) {
        case -39:
            return "No error occurred.";
        case -61:
        case -54:
        case -46:
        case -45:
            return "This operation is not allowed.";
        case -43:
        case -35:
            return "The file/folder could not be found at this location.";
        case -38:
        case -36:
            return "A reading/writing error occurred. This disk is not working normaly.";
        case -34:
        case -33:
            return "This disk is full.";
        case -44:
            return "This disk is read only.";
        default:
            return nullptr;
        }
    }
    if (code > 63) return nullptr;
    switch (code) {
    case 0:
        return "No error occurred.";
    case EPERM:
    case EACCES:
        return "This operation is not allowed.";
    case ENOENT:
        return "The file/folder could not be found at this location.";
    case EIO:
        return "A reading/writing error occurred. This disk is not working normaly.";
    case ENOSPC:
        return "This disk is full.";
    case EROFS:
        return "This disk is read only.";
    case ENAMETOOLONG:
        return "This name is too long.";
    default:
        return nullptr;
    }
}

} // namespace

FFileStream::FFileStream(int32 flags) : openFlags(flags) {}

FFileStream::~FFileStream() {
    releaseObject(path);
    path = nullptr;
    // Errors of these closes are lost with the object, so an owner that must know whether the last
    // buffered bytes got out calls close() first.
    if (descriptor != -1) ::close(descriptor);
    if (file) std::fclose(file);
}

void FFileStream::setFile(FILE* handle) {
    file = handle;
    lastOp = -1;
}

void FFileStream::setDescriptor(int32 fd) {
    descriptor = fd;
}

bool FFileStream::close() {
    bool ok = true;
    if (descriptor != -1) {
        if (::close(descriptor) != 0) {
            // errno is taken before fclose can change it. If both closes fail, setError keeps this
            // first number.
            setError(errno);
            ok = false;
        }
        // Dropped even after a failed close, so that neither a second close() nor the destructor
        // closes a number the system may have given to another file.
        descriptor = -1;
    }
    if (file) {
        if (std::fclose(file) != 0) {
            setError(errno);
            ok = false;
        }
        file = nullptr;
    }
    lastOp = -1;
    return ok;
}

bool FFileStream::avoidCaching() {
    if (descriptor == -1) return false;
    // Offset 0 with length 0 covers the whole file. The second hint is given even if the first is
    // refused.
    bool noReuse = posix_fadvise(descriptor, 0, 0, POSIX_FADV_NOREUSE) == 0;
    bool dropped = posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED) == 0;
    return noReuse && dropped;
}

void FFileStream::moveProgress(int64 delta) {
    if (progress) progress->setPosition(toReporterPosition(int64(progress->getPosition()) + delta));
}

void FFileStream::switchDirection(int32 op) {
    int32 other = op == 1 ? 2 : 1;
    // For a read (op 1) other is 2, so the seek to the current offset happens only when the last
    // transfer was a write. After the same direction or -1 nothing is done, which keeps the buffer
    // intact across consecutive reads.
    if (lastOp == other) {
        off_t here = ftello(file);
        if (here >= 0) fseeko(file, here, SEEK_SET);
    }
}

void FFileStream::rewind() {
    if (progress) progress->setPosition(0);
    if (descriptor != -1) {
        lseek(descriptor, 0, SEEK_SET);
    } else if (file) {
        // This also clears the handle's own error and end-of-file marks, but the recorded error
        // stays until clearError.
        std::rewind(file);
        lastOp = -1;
    }
}

void FFileStream::flush() {
    if (!file) return;
    // A failed flush loses the buffered bytes: keep its error like that of a failed write.
    if (std::fflush(file) != 0) setError(errno);
    lastOp = -1;
}

int64 FFileStream::read(void* buffer, int64 count) {
    moveProgress(count);
    if (count <= 0 || !buffer) return 0;
    if (descriptor != -1) {
        size_t wanted = count > SSIZE_MAX ? size_t(SSIZE_MAX) : size_t(count);
        // The system's answer is passed on as it is: -1 on failure, with nothing recorded, or
        // fewer bytes than wanted. Callers must check the count and not rely on hasError() alone.
        return int64(::read(descriptor, buffer, wanted));
    }
    if (!file) return 0;
    switchDirection(1);
    size_t got = std::fread(buffer, 1, size_t(count), file);
    // A short count without this mark means the end of the file.
    if (std::ferror(file)) setError(errno);
    lastOp = 1;
    return int64(got);
}

int64 FFileStream::write(const void* data, int64 count) {
    moveProgress(count);
    if (count <= 0 || !data) return 0;
    if (descriptor != -1) {
        size_t wanted = count > SSIZE_MAX ? size_t(SSIZE_MAX) : size_t(count);
        return int64(::write(descriptor, data, wanted));
    }
    if (!file) return 0;
    switchDirection(2);
    size_t put = std::fwrite(data, 1, size_t(count), file);
    if (std::ferror(file)) setError(errno);
    lastOp = 2;
    return int64(put);
}

int64 FFileStream::seek(int64 offset, int32 mode) {
    if (progress) {
        if (mode == 0)
            progress->setPosition(toReporterPosition(offset));
        else if (mode == 1)
            moveProgress(offset);
    }
    int whence = whenceOf(mode);
    if (descriptor != -1) return whence < 0 ? -1 : int64(lseek(descriptor, off_t(offset), whence));
    if (!file) return -1;
    lastOp = -1;
    if (whence < 0 || fseeko(file, off_t(offset), whence) != 0) return -1;
    return tell();
}

int64 FFileStream::tell() {
    if (descriptor != -1) return int64(lseek(descriptor, 0, SEEK_CUR));
    if (file) return int64(ftello(file));
    return -1;
}

bool FFileStream::isEndOfFile() {
    // The two kinds of stream differ here. A descriptor is at the end once its position equals the
    // file size; a buffered handle only after a read has tried to go past it. After asking for
    // exactly the 10 bytes of a 10-byte file, the first answers true and the second false.
    if (descriptor != -1) {
        struct stat status {};
        off_t here = lseek(descriptor, 0, SEEK_CUR);
        return fstat(descriptor, &status) == 0 && here == status.st_size;
    }
    if (file) return std::feof(file) != 0;
    return true;
}

int64 FFileStream::getSize() {
    if (descriptor != -1) {
        off_t here = lseek(descriptor, 0, SEEK_CUR);
        if (here < 0) return 0;
        off_t end = lseek(descriptor, 0, SEEK_END);
        lseek(descriptor, here, SEEK_SET);
        return end < 0 ? 0 : int64(end);
    }
    if (!file) return 0;
    int64 here = tell();
    if (here < 0) return 0;
    int64 size = 0;
    // Seeking writes out pending output first, so the size includes bytes that were still
    // buffered. It also clears the end-of-file mark, so isEndOfFile() can turn from true to false
    // after a size query.
    if (fseeko(file, 0, SEEK_END) == 0) size = int64(ftello(file));
    fseeko(file, off_t(here), SEEK_SET);
    lastOp = -1;
    return size < 0 ? 0 : size;
}

bool FFileStream::truncate(int64 length) {
    if (length < 0) return false;
    if (descriptor != -1) return ftruncate(descriptor, off_t(length)) == 0;
    if (!file) return false;
    if (std::fflush(file) != 0) {
        setError(errno);
        return false;
    }
    lastOp = -1;
    // The position does not move. If the file is cut below it, a later write there leaves a gap
    // that reads as zeros.
    return ftruncate(fileno(file), off_t(length)) == 0;
}

void FFileStream::clearError() {
    error = 0;
    if (file) std::clearerr(file);
}

void FFileStream::printError(const char* prefix) {
    if (file) std::perror(prefix);
}

void FFileStream::getErrorText(FTypes::String& out) const {
    describeError(error, out);
}

// Many numbers share one code: EROFS, for example, has a built-in text of its own but comes out
// here as kOtherError.
int32 FFileStream::getResultCode(int32 errorNumber) {
    switch (errorNumber) {
    case 0:
        return kNoError;
    case EPERM:
    case EACCES:
        return kNotPermitted;
    case ENOENT:
        return kNotFound;
    case EIO:
        return kIOError;
    case ENOSPC:
        return kDiskFull;
    case ENAMETOOLONG:
        return kNameTooLong;
    default:
        return kOtherError;
    }
}

void FFileStream::describeError(int32 code, FTypes::String& out) {
    if (ErrorTextProvider provider = installedProvider.load(std::memory_order_acquire)) {
        provider(code, out);
        return;
    }
    describeBuiltInError(code, out);
}

void FFileStream::describeBuiltInError(int32 code, FTypes::String& out) {
    if (const char* text = builtInText(code)) {
        out.assign(text);
        return;
    }
    out.assign("An unexpected error occurred. The system's description is: ");
    out.append(std::strerror(code));
}

void FFileStream::setErrorTextProvider(ErrorTextProvider provider) {
    installedProvider.store(provider, std::memory_order_release);
}
