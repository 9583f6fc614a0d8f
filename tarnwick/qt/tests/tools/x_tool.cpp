// What the display tests need of a bare X server, without its usual tools:
//   x_tool tray        a system tray: takes the tray selection, docks every
//                      icon that asks into a small window at the top right,
//                      writes "ready" once it owns the selection and then
//                      "docked X Y WIDTH HEIGHT" (root coordinates) per icon;
//   x_tool window NAME X Y WIDTH HEIGHT
//                      a plain window of another application;
//   x_tool facts WINDOW
//                      the window's map state, its window type, its
//                      _NET_WM_STATE atoms and its frame decorations, one
//                      "key value..." line each; "map gone" for a window
//                      that no longer exists;
//   x_tool popups      how many windows that no window manager handles
//                      (menus, the tray itself) are shown.
// The first two run until they are killed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kIcon = 24;
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;

// Sends a 32-bit client message about `window` to `to`, with these data words.
void send_message(Display* display, Window to, long mask, Window window, Atom type, long l1, long l2,
                  long l3) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  XSendEvent(display, to, False, mask, &event);
}

void send_embedded_notify(Display* display, Window icon, Window tray, Atom xembed) {
  send_message(display, icon, NoEventMask, icon, xembed, kEmbeddedNotify, 0, static_cast<long>(tray));
}

int tray(Display* display) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen);

  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, screen);
  const int slots = 2;
  const Window tray = XCreateWindow(display, root, width - slots * kIcon - 16, 0, slots * kIcon + 16, kIcon,
                                    0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(display, tray);

  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  const Atom manager = XInternAtom(display, "MANAGER", False);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);

  const long horizontal = 0;
  XChangeProperty(display, tray, orientation, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&horizontal), 1);
  XSetSelectionOwner(display, selection, tray, CurrentTime);
  if (XGetSelectionOwner(display, selection) != tray) {
    std::fprintf(stderr, "x_tool: another tray owns the selection\n");
    return 1;
  }
  send_message(display, root, StructureNotifyMask, root, manager, static_cast<long>(selection),
               static_cast<long>(tray), 0);
  XFlush(display);
  std::printf("ready\n");
  std::fflush(stdout);

  int docked = 0;
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != opcode) continue;
    if (event.xclient.data.l[1] != kRequestDock || docked >= slots) continue;
    const Window icon = static_cast<Window>(event.xclient.data.l[2]);
    const int x = 8 + docked * kIcon;
    ++docked;
    XReparentWindow(display, icon, tray, x, 0);
    XResizeWindow(display, icon, kIcon, kIcon);
    XMapRaised(display, icon);
    send_embedded_notify(display, icon, tray, xembed);
    XSync(display, False);
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, icon, root, 0, 0, &root_x, &root_y, &child);
    std::printf("docked %d %d %d %d\n", root_x, root_y, kIcon, kIcon);
    std::fflush(stdout);
  }
}

std::string atom_name(Display* display, Atom atom) {
  char* name = XGetAtomName(display, atom);
  std::string text = name ? name : "";
  if (name) XFree(name);
  return text;
}

// The 32-bit items of a property, or none.
std::vector<unsigned long> items(Display* display, Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> found;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    found.assign(values, values + count);
  }
  if (data) XFree(data);
  return found;
}

// A window that is gone is a fact like any other, not the end of the tool.
int ignore_errors(Display*, XErrorEvent*) {
  return 0;
}

int facts(Display* display, Window window) {
  XSetErrorHandler(ignore_errors);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
    std::printf("map gone\n");
    return 0;
  }
  std::printf("map %s\n", attributes.map_state == IsViewable     ? "IsViewable"
                          : attributes.map_state == IsUnviewable ? "IsUnviewable"
                                                                 : "IsUnMapped");
  std::printf("type");
  for (unsigned long atom : items(display, window, "_NET_WM_WINDOW_TYPE")) {
    std::printf(" %s", atom_name(display, atom).c_str());
  }
  std::printf("\nstate");
  for (unsigned long atom : items(display, window, "_NET_WM_STATE")) {
    std::printf(" %s", atom_name(display, atom).c_str());
  }
  // Motif hints: flags, functions, decorations, ...; decorations count when flag 2 is set.
  const auto hints = items(display, window, "_MOTIF_WM_HINTS");
  if (hints.size() >= 3 && (hints[0] & 2) != 0) {
    std::printf("\ndecorations %lu\n", hints[2]);
  } else {
    std::printf("\ndecorations default\n");
  }
  return 0;
}

int popups(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  int shown = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
          attributes.map_state == IsViewable) {
        ++shown;
      }
    }
  }
  if (children) XFree(children);
  std::printf("%d\n", shown);
  return 0;
}

int window(Display* display, const char* name, int x, int y, int width, int height) {
  const int screen = DefaultScreen(display);
  const Window made = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                          BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, made, name);
  XSizeHints place{};
  place.flags = USPosition | USSize;
  place.x = x;
  place.y = y;
  place.width = width;
  place.height = height;
  XSetWMNormalHints(display, made, &place);
  XSelectInput(display, made, ButtonPressMask);
  XMapWindow(display, made);
  XFlush(display);
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    // A click gives this window the keyboard, as any application's would.
    if (event.type == ButtonPress) XSetInputFocus(display, made, RevertToParent, event.xbutton.time);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_tool: no display\n");
    return 1;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "tray" && argc == 2) return tray(display);
  if (command == "window" && argc == 7) {
    return window(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                  std::atoi(argv[6]));
  }
  if (command == "popups" && argc == 2) return popups(display);
  if (command == "facts" && argc == 3)
    return facts(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  std::fprintf(stderr, "usage: x_tool tray | window NAME X Y WIDTH HEIGHT | facts WINDOW | popups\n");
  return 2;
}
