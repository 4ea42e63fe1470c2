/*
 * Reads whole regular files up to a size limit and replaces files so that a reader sees the old
 * content or the new, not a mixture. A write resolves the real target, clears leftovers of dead
 * saves, fills a locked temporary file beside the target, syncs it and renames it into place. The
 * lock ties the steps together: cleanup deletes only temporary files whose lock it can get.
 * CheckSaveTarget tries the first steps without writing any data.
 */
#include "document/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidi {
namespace {

constexpr const char kTempInfix[] = ".tmp-"; // NAME.tmp-XXXXXX, as mkstemp fills it
// Must equal the number of X characters in the templates given to mkstemp, or leftovers would not
// be recognised.
constexpr size_t kTempRandom = 6;

std::string SystemReason(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "/x/a" gives "/x", and a bare "a" gives the current folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a file that is not a regular one is, for messages.
std::string KindReason(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string SizeText(unsigned long long n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%llu bytes", n);
    return text;
}

int OpenTempFile(std::string& temp)
{
    // mkstemp writes the chosen characters into the string itself, so afterwards the caller's
    // `temp` names the real file.
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) ::flock(fd, LOCK_EX); // marks the file as in use until we close it or die
    return fd;
}

bool IsOurTempName(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + kTempInfix;
    // For "a.qvd" the prefix "a.qvd.tmp-" has 10 characters, so an entry must have 16:
    // "a.qvd.tmp-Ab12Cd" matches, "a.qvd.tmp-old" does not.
    if (entry.size() != prefix.size() + kTempRandom || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files of earlier saves to `target` that no running save holds: a save
// keeps an exclusive lock on its temporary file, which the system drops when the saving
// process ends, however it ends.
void RemoveStaleTempFiles(const std::string& target)
{
    const std::string folder = FolderOf(target), name = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOurTempName(entry->d_name, name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        // O_NOFOLLOW refuses a symbolic link under such a name, and O_NONBLOCK keeps a FIFO from
        // blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st{};
        // Deletes only a regular file owned by the current user whose lock is free. LOCK_NB makes
        // flock fail at once when a running save holds the lock, and that file is left alone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason)
{
    bytes.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    // Checking the open descriptor rather than the path makes sure the file examined is the one
    // that is read.
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        reason = SystemReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = KindReason(st.st_mode);
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        reason = "the file is too large (" + SizeText(static_cast<unsigned long long>(st.st_size)) + "; at most " +
                 SizeText(maxBytes) + ")";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The reported size is only a hint for the allocation; the loop reads until end of file, so a
    // file that has grown or shrunk is still read as it is.
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the call before any data came, so the read is repeated.
            if (errno == EINTR) continue;
            reason = SystemReason(errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        // A file of exactly maxBytes passes. With a limit of 100000, a chunk of 65536 followed by
        // 34464 is accepted, and one byte more is refused.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            reason = "the file is too large (more than " + SizeText(maxBytes) + ")";
            ::close(fd);
            bytes.clear();
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    return ReadRegularFile(path, SIZE_MAX, bytes, reason);
}

bool ResolveSaveTarget(const std::string& path, std::string& target, std::string& reason)
{
    struct stat st{};
    // lstat does not follow links, so a symbolic link can be told apart from the file it names.
    if (::lstat(path.c_str(), &st) != 0) {
        // Only a missing entry counts as a new file; other errors, such as a folder that may not
        // be searched, refuse the save. A missing folder also gives ENOENT and shows up later,
        // when the temporary file cannot be created.
        if (errno != ENOENT) {
            reason = SystemReason(errno);
            return false;
        }
        target = path; // a new file
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        target = path;
        return true;
    }
    if (!S_ISLNK(st.st_mode)) {
        reason = KindReason(st.st_mode);
        return false;
    }
    char resolved[PATH_MAX];
    // Follows a whole chain of links to the final file, so the later rename replaces that file and
    // leaves the links in place.
    if (!::realpath(path.c_str(), resolved)) {
        reason = errno == ENOENT ? "it is a symbolic link to a file that does not exist" : SystemReason(errno);
        return false;
    }
    if (::stat(resolved, &st) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is a symbolic link to something that is not a regular file";
        return false;
    }
    target = resolved;
    return true;
}

bool CheckSaveTarget(const std::string& path, std::string& reason)
{
    std::string target;
    if (!ResolveSaveTarget(path, target, reason)) return false;
    std::string temp = target + kTempInfix + "XXXXXX";
    // Creating a file tests folder permissions and a read-only file system in one go, as the save
    // itself would meet them.
    const int fd = OpenTempFile(temp);
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason)
{
    std::string target;
    if (!ResolveSaveTarget(path, target, reason)) return false;
    RemoveStaleTempFiles(target);
    // The temporary file lies in the target's folder because rename cannot move a file across file
    // systems.
    std::string temp = target + kTempInfix + "XXXXXX";
    const int fd = OpenTempFile(temp);
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets rw-r--r--.
    struct stat st{};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);

    // The error number is passed in before close and unlink run, since either may change errno.
    auto fail = [&](int err) {
        reason = SystemReason(err);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // write may take fewer bytes than offered. If 60 of 100 are taken, the next call starts at
        // byte 60 with the remaining 40.
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail(errno);
    // Renamed while still open and locked, so no cleanup of another save can take it.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    if (::close(fd) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so a folder that cannot be opened for syncing does not fail
    // the save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace vidi
