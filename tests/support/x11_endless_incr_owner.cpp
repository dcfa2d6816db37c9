// Test peer, a slow or hostile clipboard owner: takes CLIPBOARD on $DISPLAY, offers UTF8_STRING
// and answers every request for it with an INCR transfer, by default one that never ends.
//   x11_endless_incr_owner CHUNK_BYTES PAUSE_MS [CHUNKS]
// Each chunk of CHUNK_BYTES 'e' bytes comes PAUSE_MS after the requestor took the one before;
// after CHUNKS chunks the final empty one ends the transfer, without CHUNKS it never comes.
// Prints "owned" once it owns the selection, "asked" on each request for the text and
// "taken BYTES" when a requestor goes away, with the bytes it took; runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A requestor that went away makes our writes fail; that must not end the peer.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

struct Transfer {
    Atom property = None;
    bool waiting_for_delete = true;
    Clock::time_point next_chunk{};
    unsigned long sent = 0;        // chunks
    unsigned long long taken = 0;  // bytes of chunks the requestor deleted
    bool done = false;
};

void notify(Display* d, const XSelectionRequestEvent& request, Atom property) {
    XEvent event{};
    event.xselection.type = SelectionNotify;
    event.xselection.requestor = request.requestor;
    event.xselection.selection = request.selection;
    event.xselection.target = request.target;
    event.xselection.property = property;
    event.xselection.time = request.time;
    XSendEvent(d, request.requestor, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: x11_endless_incr_owner CHUNK_BYTES PAUSE_MS [CHUNKS]\n");
        return 2;
    }
    const std::string chunk(std::strtoul(argv[1], nullptr, 10), 'e');
    const std::chrono::milliseconds pause(std::strtol(argv[2], nullptr, 10));
    const bool endless = argc == 3;
    const unsigned long chunks = endless ? 0 : std::strtoul(argv[3], nullptr, 10);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return 1;
    XSetErrorHandler(ignore_errors);
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    XSetSelectionOwner(d, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(d, clipboard) != window)
        return 1;
    std::printf("owned\n");
    std::fflush(stdout);

    std::map<Window, Transfer> transfers;
    for (;;) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                const Atom property = request.property == None ? request.target : request.property;
                if (request.target == targets) {
                    long offered[] = {static_cast<long>(targets), static_cast<long>(utf8)};
                    XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(offered), 2);
                    notify(d, request, property);
                } else if (request.target == utf8) {
                    XSelectInput(d, request.requestor, PropertyChangeMask | StructureNotifyMask);
                    long size = static_cast<long>(chunk.size());
                    XChangeProperty(d, request.requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    notify(d, request, property);
                    transfers[request.requestor] = Transfer{property, true, {}, 0, false};
                    std::printf("asked\n");
                    std::fflush(stdout);
                } else {
                    notify(d, request, None);
                }
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                auto found = transfers.find(event.xproperty.window);
                if (found != transfers.end() && found->second.property == event.xproperty.atom) {
                    if (found->second.sent > 0 && !found->second.done)
                        found->second.taken += chunk.size();
                    found->second.waiting_for_delete = false;
                    found->second.next_chunk = Clock::now() + pause;
                }
            } else if (event.type == DestroyNotify) {
                auto found = transfers.find(event.xdestroywindow.window);
                if (found != transfers.end()) {
                    std::printf("taken %llu\n", found->second.taken);
                    std::fflush(stdout);
                    transfers.erase(found);
                }
            }
        }
        // Chunks that are due; the time to the next one bounds the wait for events.
        int wait_ms = -1;
        const auto now = Clock::now();
        for (auto& [requestor, transfer] : transfers) {
            if (transfer.waiting_for_delete || transfer.done)
                continue;
            if (transfer.next_chunk <= now) {
                // The final chunk is empty.
                const bool last = !endless && transfer.sent == chunks;
                XChangeProperty(d, requestor, transfer.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(chunk.data()),
                                last ? 0 : static_cast<int>(chunk.size()));
                ++transfer.sent;
                transfer.waiting_for_delete = !last;
                transfer.done = last;
                continue;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(transfer.next_chunk - now);
            const int due = static_cast<int>(left.count()) + 1;
            wait_ms = wait_ms < 0 ? due : std::min(wait_ms, due);
        }
        XFlush(d);
        if (XPending(d) > 0)
            continue;
        pollfd watched{ConnectionNumber(d), POLLIN, 0};
        poll(&watched, 1, wait_ms);
    }
}
