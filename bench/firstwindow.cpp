// Time from starting a program to its first painted window, on an X server without a window manager
// (Xvfb -br: a black root), for any toolkit: the first top-level window mapped, then the first moment
// the middle of it is no longer black. Built by bench/startup.sh with the X library alone.
//
// Usage: firstwindow PROGRAM ARGS...     prints "<mapped ms> <painted ms>", then ends the program
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // a window that went away between two looks
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whether the 16 x 16 pixels at the middle of the window hold anything but black.
bool painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        attributes.width < 16 || attributes.height < 16)
        return false;
    XImage* image =
        XGetImage(display, window, attributes.width / 2 - 8, attributes.height / 2 - 8, 16, 16, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool any = false;
    for (int y = 0; y < 16 && !any; ++y)
        for (int x = 0; x < 16 && !any; ++x)
            any = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return any;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: firstwindow PROGRAM ARGS...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    std::vector<Window> windows;
    double mapped = -1;
    double shown = -1;
    while (shown < 0 && msSince(start) < 30000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                windows.push_back(event.xmap.window);
                if (mapped < 0)
                    mapped = msSince(start);
            }
        }
        for (Window window : windows) {
            if (painted(display, window)) {
                shown = msSince(start);
                break;
            }
        }
        if (shown < 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 1);
        }
    }
    kill(child, SIGTERM);
    for (int waited = 0; waited < 200 && waitpid(child, nullptr, WNOHANG) == 0; ++waited)
        usleep(10000);
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    std::printf("%.1f %.1f\n", mapped, shown);
    return shown < 0 ? 1 : 0;
}
