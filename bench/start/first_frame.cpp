// Times programs from their start to the first frame they paint, on the X server of $DISPLAY,
// in paired rounds: each round starts every program once, in a fresh empty folder, the order
// turning from round to round, and holds each one's time against the first program's.
//   bench_first_frame ROUNDS TITLE PROGRAM [PROGRAM...]
// A program's time runs from just before it is started to the first damage (X DAMAGE extension)
// of a top-level window of its own: the moment its first frame reaches the screen, seen from
// outside the program, so any program is timed alike. That window must be titled TITLE (a
// message box painted first fails the run); the program is then ended. Prints each round, the
// medians and the median of the rounds' ratios to the first program; exit status 1 when a program
// ends or paints nothing within 20 s, paints another window first, or cannot be started. The
// folders are made in a folder of its own under $TOLVANE_BENCH_DIR (default /tmp), removed at the
// end.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The DAMAGE extension's two requests, sent as the protocol lays them out (no client library
// of the extension is needed).
xcb_extension_t damageExtension = {"DAMAGE", 0};

struct DamageQueryVersion {
    std::uint8_t Major;
    std::uint8_t Minor;
    std::uint16_t Length;
    std::uint32_t ClientMajor;
    std::uint32_t ClientMinor;
};

struct DamageCreate {
    std::uint8_t Major;
    std::uint8_t Minor;
    std::uint16_t Length;
    std::uint32_t Damage;
    std::uint32_t Drawable;
    std::uint8_t Level;
    std::uint8_t Pad[3];
};

constexpr std::uint8_t ReportNonEmpty = 3; // one event once the window has any damage

template <typename Request>
unsigned Send(xcb_connection_t* c, Request& request, std::uint8_t opcode, bool isVoid) {
    const xcb_protocol_request_t header = {2, &damageExtension, opcode,
                                           static_cast<std::uint8_t>(isVoid ? 1 : 0)};
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &header);
}

struct Connection {
    xcb_connection_t* C = nullptr;
    xcb_window_t Root = 0;
    std::uint8_t DamageEvent = 0;
    ~Connection() {
        if (C)
            xcb_disconnect(C);
    }
};

bool Open(Connection& x) {
    x.C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.C)) {
        std::fprintf(stderr, "bench_first_frame: cannot open the display\n");
        return false;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x.C, &damageExtension);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "bench_first_frame: the X server has no DAMAGE extension\n");
        return false;
    }
    x.DamageEvent = damage->first_event;
    DamageQueryVersion version = {0, 0, 0, 1, 1};
    const unsigned sequence = Send(x.C, version, 0, false);
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(x.C, sequence, &error));
    if (error) {
        std::free(error);
        std::fprintf(stderr, "bench_first_frame: DAMAGE refused its version\n");
        return false;
    }
    x.Root = xcb_setup_roots_iterator(xcb_get_setup(x.C)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.C, x.Root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(x.C);
    return true;
}

std::string Title(xcb_connection_t* c, xcb_window_t window) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

// Waits until the X server has dealt with everything asked of it so far.
void RoundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void End(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Starts `program` in `folder` and waits for its first frame; the milliseconds, or -1.
double TimeFirstFrame(Connection& x, const std::string& program, const std::string& folder,
                      const std::string& title) {
    // A start right after a program has ended waits tens of milliseconds on the system and the
    // X server, still clearing up after it: each one starts on a quiet server.
    ::usleep(150000);
    RoundTrip(x.C);
    while (xcb_generic_event_t* stale = xcb_poll_for_event(x.C))
        std::free(stale);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_first_frame: cannot start %s: %s\n", program.c_str(),
                     std::strerror(spawned));
        return -1;
    }
    double ms = -1;
    xcb_window_t painted = 0;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    bool ended = false;
    while (!painted && !ended && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(x.C);
        if (!event) {
            int status = 0;
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (xcb_connection_has_error(x.C))
                break;
            pollfd fd = {xcb_get_file_descriptor(x.C), POLLIN, 0};
            ::poll(&fd, 1, 100);
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent == x.Root) {
                // An input-only window cannot be damaged: its error event is passed over.
                DamageCreate request = {
                    0, 0, 0, xcb_generate_id(x.C), created->window, ReportNonEmpty, {}};
                Send(x.C, request, 1, true);
                xcb_flush(x.C);
            }
        } else if (type == x.DamageEvent) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // The notify event's drawable follows its level byte, sequence and damage id.
            std::uint32_t drawable = 0;
            std::memcpy(&drawable, reinterpret_cast<const char*>(event) + 4, sizeof drawable);
            painted = drawable;
        }
        std::free(event);
    }
    const std::string paintedTitle = painted ? Title(x.C, painted) : std::string();
    if (!ended)
        End(pid);
    if (!painted) {
        std::fprintf(stderr, "bench_first_frame: %s %s\n", program.c_str(),
                     ended ? "ended before it painted" : "painted nothing within 20 s");
        return -1;
    }
    if (paintedTitle != title) {
        std::fprintf(stderr, "bench_first_frame: %s painted \"%s\" first, not \"%s\"\n",
                     program.c_str(), paintedTitle.c_str(), title.c_str());
        return -1;
    }
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: bench_first_frame ROUNDS TITLE PROGRAM [PROGRAM...]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::string title = argv[2];
    // Absolute: each program starts in a folder of its own.
    std::vector<std::string> programs;
    for (int i = 3; i < argc; ++i)
        programs.push_back(std::filesystem::absolute(argv[i]).string());
    Connection x;
    if (!Open(x))
        return 1;
    const char* dir = std::getenv("TOLVANE_BENCH_DIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tolvane-start-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (!made) {
        std::perror("bench_first_frame: mkdtemp");
        return 1;
    }
    const std::filesystem::path top = made;
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<double>> ratios(programs.size());
    bool failed = false;
    // Round 0 warms the page cache and is not counted.
    for (int round = 0; round <= rounds && !failed; ++round) {
        std::vector<double> ms(programs.size(), -1);
        for (std::size_t k = 0; k < programs.size() && !failed; ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % programs.size();
            const std::filesystem::path folder =
                top / ("round" + std::to_string(round) + "-" + std::to_string(i));
            std::filesystem::create_directory(folder);
            ms[i] = TimeFirstFrame(x, programs[i], folder.string(), title);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            failed = ms[i] < 0;
        }
        if (failed || round == 0)
            continue;
        std::printf("round %d:", round);
        for (std::size_t i = 0; i < programs.size(); ++i) {
            times[i].push_back(ms[i]);
            ratios[i].push_back(ms[i] / ms[0]);
            std::printf(" %.1f ms", ms[i]);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(top, ignored);
    if (failed)
        return 1;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("%s: median %.1f ms", programs[i].c_str(), Median(times[i]));
        if (i > 0)
            std::printf(", median of the paired ratios to the first %.3f, ratio of the medians "
                        "%.3f",
                        Median(ratios[i]), Median(times[i]) / Median(times[0]));
        std::printf("\n");
    }
    return 0;
}
