/*
 * Plays the instrument at the master end of a pseudo-terminal. Start opens the pair and launches a
 * thread on which Serve cuts incoming bytes into request frames, Handle checks each one and asks
 * the model for replies, and Send and WriteAll put those on the line. The model and the list of
 * received requests are shared with callers under m_mutex; the line timing in m_lineFreeAt belongs
 * to the serving thread alone and needs no lock. Stop joins that thread before it closes the
 * descriptors, and the destructor calls it.
 */
#include "sim/sim_server.h"

#include "data/format.h"
#include "vidi/command_catalogue.h"
#include "vidi/frame.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace vidi::sim {
namespace {

int64_t NowMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Waits for an absolute time on the clock NowMicros reads. A wait broken by a signal restarts with
// the same deadline, so interruptions add no delay.
void SleepUntilMicros(int64_t t)
{
    timespec ts{static_cast<time_t>(t / 1000000), static_cast<long>((t % 1000000) * 1000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// A partial request older than this is dropped (noise, a broken write).
constexpr int64_t kStaleRequestMicros = 300000;

} // namespace

std::string CReceived::Text() const
{
    std::string s = Format("%04X", code);
    for (uint8_t b : payload) s += Format(" %02X", b);
    return s;
}

CSimServer::CSimServer(CInstrumentModel model, CSimOptions options) : m_model(std::move(model)), m_options(std::move(options)) {}

CSimServer::~CSimServer() { Stop(); }

bool CSimServer::Start(std::string& error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        error = "cannot name the pseudo-terminal";
        return false;
    }
    m_devicePath = name;
    // Holding the terminal side open keeps the line up while the program closes and
    // reopens its port between operations.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return false;
    }
    // Raw mode keeps the terminal from echoing replies back as input, translating line ends or
    // holding bytes until a newline, which would corrupt a binary frame.
    termios t{};
    if (::tcgetattr(m_slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (!m_options.link.empty()) {
        struct stat st{};
        // lstat looks at the link itself, so a leftover link whose target is gone is still found
        // and replaced; anything else at that path is left alone and Start fails.
        if (::lstat(m_options.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                error = m_options.link + " exists and is not a symbolic link";
                return false;
            }
            ::unlink(m_options.link.c_str());
        }
        if (::symlink(name, m_options.link.c_str()) != 0) {
            error = "cannot create " + m_options.link + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!m_options.commandLog.empty()) {
        if (std::FILE* f = std::fopen(m_options.commandLog.c_str(), "w")) std::fclose(f);
    }
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CSimServer::Stop()
{
    // The flag ends Serve's loop after its poll and breaks off a paced write or a fault delay. A
    // second call finds no thread, descriptors of -1 and an empty link, so it does nothing more.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = m_master = -1;
    if (!m_options.link.empty()) {
        struct stat st{};
        if (::lstat(m_options.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(m_options.link.c_str());
        m_options.link.clear();
    }
}

std::vector<CReceived> CSimServer::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void CSimServer::ClearReceived()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void CSimServer::WithModel(const std::function<void(CInstrumentModel&)>& fn)
{
    // fn runs with the mutex held, so it must not call Received, ClearReceived or WithModel: the
    // mutex is not recursive and the call would deadlock.
    std::lock_guard lock(m_mutex);
    fn(m_model);
}

void CSimServer::Serve()
{
    std::vector<uint8_t> buffer;
    int64_t lastByteAt = 0;
    uint8_t chunk[256];
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n > 0) {
                buffer.insert(buffer.end(), chunk, chunk + n);
                lastByteAt = NowMicros();
            }
        }
        for (;;) {
            // Resynchronise on the start byte; drop what cannot be a request.
            size_t skip = 0;
            while (skip < buffer.size() && buffer[skip] != kRequestStart) ++skip;
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(skip));
            if (buffer.size() < 2) break;
            const size_t length = buffer[1];
            // A request has at least six bytes: start, length, address, two for the code and the
            // checksum. With an impossible length only the start byte goes, since the true start
            // may be among the bytes after it.
            if (length < 6 || length > kFrameBufferSize) {
                buffer.erase(buffer.begin());
                continue;
            }
            if (buffer.size() < length) {
                if (NowMicros() - lastByteAt > kStaleRequestMicros) {
                    buffer.erase(buffer.begin());
                    continue;
                }
                break;
            }
            std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + static_cast<long>(length));
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(length));
            Handle(frame.data(), frame.size());
        }
    }
}

void CSimServer::Handle(const uint8_t* frame, size_t length)
{
    const int64_t arrived = NowMicros();
    const uint16_t code = static_cast<uint16_t>(frame[3] << 8 | frame[4]);
    std::vector<CReplyData> replies;
    char replyClass;
    uint8_t id;
    {
        // The lock covers the model's answer but not the sending, so a paced reply does not hold
        // up callers of Received or WithModel.
        std::lock_guard lock(m_mutex);
        replyClass = m_model.replyClass;
        id = m_model.id;
        if (frame[2] != 0 && frame[2] != id) return; // addressed to another instrument
        if (m_options.faults.Disconnected(m_framesSent)) return;
        // A request with a bad checksum stays out of the model, the received list and the request
        // count. Its answer has the command's reply length filled with zeros, or no data for an
        // unknown code, and 130 as the acknowledge byte.
        if (ComputeChecksum(frame, length - 1) != frame[length - 1]) {
            const CCommand* c = FindCommand(code);
            replies.push_back({code, std::vector<uint8_t>(c ? static_cast<size_t>(c->replyLength) : 0, 0), 130});
        } else {
            CReceived r{code, std::vector<uint8_t>(frame + 5, frame + length - 1)};
            m_received.push_back(r);
            if (!m_options.commandLog.empty()) {
                if (std::FILE* f = std::fopen(m_options.commandLog.c_str(), "a")) {
                    std::fprintf(f, "%s\n", r.Text().c_str());
                    std::fclose(f);
                }
            }
            // Tested after the request is recorded, so one the fault plan leaves unanswered still
            // shows in Received and the log, but the model does not see it.
            if (m_options.faults.Silent(++m_requests)) return;
            replies = m_model.Answer(code, frame + 5, static_cast<int>(length - 6));
            id = m_model.id;
        }
    }
    if (m_options.pace) {
        // The request took its own time on the line before the instrument could answer.
        m_lineFreeAt = std::max(m_lineFreeAt, arrived + static_cast<int64_t>(length * kByteMicros));
    }
    for (const CReplyData& r : replies) {
        if (m_stop || m_options.faults.Disconnected(m_framesSent)) return;
        std::vector<uint8_t> out;
        out.reserve(r.data.size() + 7);
        out.push_back(static_cast<uint8_t>(replyClass));
        // Seven bytes surround the data: class, length, id, two for the code, acknowledge and
        // checksum. Three data bytes give a length of 10.
        out.push_back(static_cast<uint8_t>(r.data.size() + 7));
        out.push_back(id);
        out.push_back(static_cast<uint8_t>(r.code >> 8));
        out.push_back(static_cast<uint8_t>(r.code & 0xFF));
        out.insert(out.end(), r.data.begin(), r.data.end());
        out.push_back(r.ack);
        out.push_back(ComputeChecksum(out.data(), out.size()));
        Send(std::move(out));
    }
}

void CSimServer::Send(std::vector<uint8_t> frame)
{
    const int n = ++m_framesSent;
    const int delayMs = m_options.faults.ApplyToReply(n, frame);
    if (delayMs > 0) {
        // Waits in 10 ms steps so that Stop is not held up for the whole delay.
        const int64_t until = NowMicros() + int64_t(delayMs) * 1000;
        while (!m_stop && NowMicros() < until) ::usleep(10000);
        m_lineFreeAt = std::max(m_lineFreeAt, NowMicros());
    }
    WriteAll(frame.data(), frame.size());
}

void CSimServer::WriteAll(const uint8_t* bytes, size_t count)
{
    const int64_t start = std::max(NowMicros(), m_lineFreeAt);
    size_t done = 0;
    const int64_t giveUp = NowMicros() + 2000000 + static_cast<int64_t>(count * kByteMicros);
    while (done < count && !m_stop) {
        size_t due = count;
        if (m_options.pace) {
            // Byte i has arrived once its stop bit went out.
            const int64_t now = NowMicros();
            // Counts whole byte times since start: 1500 µs at about 1041.67 per byte makes one
            // byte due. If it is already out, the sleep lasts until 2084 µs. The extra microsecond
            // makes up for truncation: at 2083 the second byte would not yet count as due.
            due = now <= start ? 0 : std::min(count, static_cast<size_t>((now - start) / kByteMicros));
            if (due <= done) {
                SleepUntilMicros(start + static_cast<int64_t>((done + 1) * kByteMicros) + 1);
                continue;
            }
        }
        const ssize_t n = ::write(m_master, bytes + done, due - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            if (NowMicros() > giveUp) break; // nobody reads the line
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    if (m_options.pace) m_lineFreeAt = start + static_cast<int64_t>(count * kByteMicros);
}

} // namespace vidi::sim
