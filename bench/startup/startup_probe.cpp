// Starts a program on an X display and reports how long it took until its
// first window was mapped, until that window's first frame was complete, and
// its peak resident memory.
//
//   startup_probe PROGRAM [ARGS...]
//   prints: <ms to first map> <ms to first complete frame> <peak RSS in KiB>
//           <CPU ms used in all>
//
// The frame is complete at the last drawing into the program's windows
// before they stay unchanged for half a second (the X Damage extension
// reports each drawing); the program is then ended with SIGTERM, so the
// memory figure covers start-up and the first paint. The CPU time, which
// the program hardly adds to while it waits, is the steadier figure on a
// busy machine.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long the windows must stay unchanged for the frame to count as complete.
constexpr double kQuietMs = 500;
// A program that never maps a window is given up after this.
constexpr double kGiveUpMs = 10000;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    std::free(version);

    // Without a window manager every top-level window is a child of the root
    // window, which reports its creation and mapping to whoever listens for
    // substructure; each is watched for drawing from its creation on, so no
    // paint before the map is missed.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    double mapped = -1;
    double lastDrawn = -1;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        const double now = nowMs() - start;
        const double lastChange = lastDrawn >= 0 ? lastDrawn : mapped;
        if (mapped >= 0 && now - lastChange >= kQuietMs)
            break;
        if (mapped < 0 && now >= kGiveUpMs)
            break;
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection))
                break;
            poll(&watched, 1, 5);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY && mapped < 0) {
            mapped = nowMs() - start;
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            lastDrawn = nowMs() - start;
        }
        std::free(event);
    }

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    if (mapped < 0 || lastDrawn < 0)
        return 1;
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%.1f %.1f %ld %.1f\n", mapped, lastDrawn, usage.ru_maxrss, cpuMs);
    return 0;
}
