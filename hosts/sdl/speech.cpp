#include "hosts/sdl/speech.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "hosts/sdl/screen_reader_status.h"
#include "pc/notice.h"
#include "settings/port_language.h"
#include "settings/port_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// A page or two waiting; more is stale before it could be said.
constexpr std::size_t QUEUE_LIMIT = 16;
// A call into the service that takes longer: it does not answer.
constexpr auto STALL_TIME = std::chrono::seconds(3);
constexpr int STATUS_TIMEOUT_MS = 1000;
// How long the window's close waits for the speech thread.
constexpr auto END_WAIT = std::chrono::seconds(1);
// The words of a service's error that a notice shows.
constexpr std::size_t ERROR_SHOWN = 120;

struct Words {
    std::string text;
    std::string language;
};

}  // namespace

struct SpeechChannel {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Words> waiting;
    bool cancel = false;
    bool ending = false;
    bool speaker_done = false;
    std::atomic<bool> silent{false};
    std::atomic<bool> told{false};
    // When the call into the service now under way began; none when idle.
    bool busy = false;
    Clock::time_point busy_since;
    int service_socket = -1;  // the connection's, while it is open
    std::thread speaker;
    std::thread watch;
};

namespace {

// Said once a run, whichever thread finds the fault first.
void give_up(SpeechChannel& c, const std::string& why)
{
    c.silent.store(true);
    if (!c.told.exchange(true)) show_notice(why);
}

void set_busy(SpeechChannel& c, bool busy)
{
    std::lock_guard<std::mutex> guard(c.lock);
    c.busy = busy;
    c.busy_since = Clock::now();
    c.wake.notify_all();
}

// Shuts the connection to a service that holds a call, so that the call
// returns (with an error) and the speaker is free again.
void cut_connection(SpeechChannel& c)
{
    if (c.service_socket >= 0) shutdown(c.service_socket, SHUT_RDWR);
}

// Whether the service on a local socket answers within the stall time:
// asked on a socket of our own, since a connection of libspeechd's that
// waits for the first answer cannot be cut. True where there is nothing to
// ask (no socket there, or a network address): the connection tells.
bool service_answers(const SPDConnectionAddress* address)
{
    if (address == nullptr || address->method != SPD_METHOD_UNIX_SOCKET || address->unix_socket_name == nullptr)
        return true;
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    if (std::strlen(address->unix_socket_name) >= sizeof at.sun_path) return true;
    std::strcpy(at.sun_path, address->unix_socket_name);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    bool answers = true;
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        static const char ask[] = "HELP\r\n";
        pollfd p{fd, POLLIN, 0};
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(STALL_TIME).count());
        answers =
            send(fd, ask, sizeof ask - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof ask - 1) && poll(&p, 1, ms) == 1;
        if (answers) {
            static const char quit[] = "QUIT\r\n";
            [[maybe_unused]] const ssize_t sent = send(fd, quit, sizeof quit - 1, MSG_NOSIGNAL);
        }
    }
    close(fd);
    return answers;
}

// The first line of a service's error, shortened.
std::string error_shown(const char* error)
{
    std::string text = error != nullptr ? error : "";
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    if (text.size() > ERROR_SHOWN) text = text.substr(0, ERROR_SHOWN) + "...";
    return text.empty() ? port_text("no answer") : text;
}

SPDConnection* connect_to_service(SpeechChannel& c)
{
    // An address in the environment names that service; only the default
    // one is started when it is not running, as screen readers do.
    const char* address = std::getenv("SPEECHD_ADDRESS");
    const bool spawn = address == nullptr || address[0] == '\0';
    char* error = nullptr;
    SPDConnectionAddress* at = spd_get_default_address(&error);
    std::free(error);
    error = nullptr;
    const bool answers = service_answers(at);
    if (at != nullptr) SPDConnectionAddress__free(at);
    if (!answers) {
        give_up(c, port_text("no speech: the speech service does not answer"));
        return nullptr;
    }
    set_busy(c, true);
    SPDConnection* spd = spd_open2("vemi8", "window", nullptr, SPD_MODE_SINGLE, nullptr, spawn ? 1 : 0, &error);
    set_busy(c, false);
    if (spd == nullptr)
        give_up(c, port_text_with("no speech: the speech service cannot be reached (%s)", {error_shown(error)}));
    std::free(error);
    if (spd != nullptr) {
        std::lock_guard<std::mutex> guard(c.lock);
        c.service_socket = spd->socket;
    }
    return spd;
}

void speak(const std::shared_ptr<SpeechChannel>& channel, SpeechChoice choice)
{
    SpeechChannel& c = *channel;
    // A service gone away must not end the window: its write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    if (choice == SpeechChoice::automatic && !desktop_screen_reader_runs(STATUS_TIMEOUT_MS)) c.silent.store(true);
    SPDConnection* spd = c.silent.load() ? nullptr : connect_to_service(c);
    std::string language;
    while (spd != nullptr && !c.silent.load()) {
        Words next;
        bool cancel = false;
        {
            std::unique_lock<std::mutex> guard(c.lock);
            c.wake.wait(guard, [&] { return c.ending || c.cancel || !c.waiting.empty(); });
            if (c.ending) break;
            cancel = c.cancel;
            c.cancel = false;
            if (!cancel) {
                next = std::move(c.waiting.front());
                c.waiting.pop_front();
            }
            c.busy = true;
            c.busy_since = Clock::now();
        }
        int result = 0;
        if (cancel) {
            result = spd_cancel(spd);
        } else {
            if (next.language != language) {
                language = next.language;
                spd_set_language(spd, language.c_str());
            }
            result = spd_say(spd, SPD_TEXT, next.text.c_str()) < 0 ? -1 : 0;
        }
        set_busy(c, false);
        if (result != 0) give_up(c, port_text("no speech: the speech service refused the words"));
    }
    {
        std::lock_guard<std::mutex> guard(c.lock);
        c.service_socket = -1;
    }
    // A cut connection is closed too; QUIT on it fails at once.
    if (spd != nullptr) spd_close(spd);
    std::lock_guard<std::mutex> guard(c.lock);
    c.speaker_done = true;
    c.wake.notify_all();
}

// Names a service that holds a call for too long, then cuts the
// connection so the speaker is free. Asleep while no call is under way.
void watch(const std::shared_ptr<SpeechChannel>& channel)
{
    SpeechChannel& c = *channel;
    std::unique_lock<std::mutex> guard(c.lock);
    while (!c.ending && !c.speaker_done) {
        if (!c.busy) {
            c.wake.wait(guard);
            continue;
        }
        const Clock::time_point due = c.busy_since + STALL_TIME;
        if (c.wake.wait_until(
                guard, due, [&] { return c.ending || c.speaker_done || !c.busy || c.busy_since + STALL_TIME != due; }))
            continue;
        // Named first: the cut call's error is this fault, not another.
        guard.unlock();
        give_up(c, port_text("no speech: the speech service does not answer"));
        guard.lock();
        cut_connection(c);
        return;
    }
}

}  // namespace

SpeechChoice speech_setting()
{
    const std::string choice = port_setting_choice("speech", "auto", {"auto", "on", "off"});
    if (choice == "on") return SpeechChoice::on;
    if (choice == "off") return SpeechChoice::off;
    return SpeechChoice::automatic;
}

void start_speech(Speech& s, SpeechChoice choice)
{
    if (choice == SpeechChoice::off || s.channel != nullptr) return;
    s.channel = std::make_shared<SpeechChannel>();
    std::shared_ptr<SpeechChannel> c = s.channel;
    c->speaker = std::thread([c, choice] { speak(c, choice); });
    c->watch = std::thread([c] { watch(c); });
}

bool speech_wanted(const Speech& s)
{
    return s.channel != nullptr && !s.channel->silent.load();
}

void say_words(Speech& s, const std::string& words, const char* language, bool interrupts)
{
    if (!speech_wanted(s) || words.empty()) return;
    SpeechChannel& c = *s.channel;
    std::lock_guard<std::mutex> guard(c.lock);
    if (interrupts) {
        c.waiting.clear();
        c.cancel = true;
    }
    if (c.waiting.size() >= QUEUE_LIMIT) c.waiting.pop_front();
    // Every line ends with its line break, the last too: the pause after it.
    c.waiting.push_back(Words{words + '\n', language});
    c.wake.notify_all();
}

void stop_speaking(Speech& s)
{
    if (!speech_wanted(s)) return;
    SpeechChannel& c = *s.channel;
    std::lock_guard<std::mutex> guard(c.lock);
    c.waiting.clear();
    c.cancel = true;
    c.wake.notify_all();
}

void end_speech(Speech& s)
{
    if (s.channel == nullptr) return;
    SpeechChannel& c = *s.channel;
    bool done = false;
    {
        std::unique_lock<std::mutex> guard(c.lock);
        // The last page's words go to the service, which says them after
        // the window has gone.
        c.wake.wait_for(guard, END_WAIT, [&] {
            return c.speaker_done || c.silent.load() || (c.waiting.empty() && !c.busy && !c.cancel);
        });
        c.ending = true;
        c.wake.notify_all();
        done = c.wake.wait_for(guard, END_WAIT, [&] { return c.speaker_done; });
        if (!done) {
            cut_connection(c);
            done = c.wake.wait_for(guard, END_WAIT, [&] { return c.speaker_done; });
        }
    }
    if (c.watch.joinable()) c.watch.join();
    if (done) {
        c.speaker.join();
    } else {
        // Held by the service, which has not answered all this while.
        give_up(c, port_text("no speech: the speech service does not answer"));
        c.speaker.detach();  // the channel lives on with it
    }
    s.channel.reset();
}
