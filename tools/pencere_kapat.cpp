// velmarquin-pencere-kapat <window title> [seconds] [--goruntu <file.ppm>] [--imlec <x> <y>]
//
// Test helper of the desktop smoke test (there is no window manager under Xvfb). Waits for a
// top-level X11 window whose title is exactly <window title>, prints "<width>x<height>" of it,
// with --goruntu writes what the X server shows of the window as a binary PPM (the pixels a user
// would see), then asks it to close the way a window manager does: a WM_DELETE_WINDOW client
// message. The program sees an ordinary close request. With --imlec it only moves the pointer to
// (x, y) inside the window, as a user's mouse would, and leaves the window open. Exits 1 when no
// such window appears in time or the picture cannot be written.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string baslik(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom ad = XInternAtom(d, "_NET_WM_NAME", False);
  Atom tur;
  int bicim;
  unsigned long n, kalan;
  unsigned char* veri = nullptr;
  std::string sonuc;
  if (XGetWindowProperty(d, w, ad, 0, 1024, False, utf8, &tur, &bicim, &n, &kalan, &veri) == Success && veri) {
    sonuc.assign(reinterpret_cast<char*>(veri), n);
    XFree(veri);
    return sonuc;
  }
  char* eski = nullptr;
  if (XFetchName(d, w, &eski) && eski) {
    sonuc = eski;
    XFree(eski);
  }
  return sonuc;
}

// Searches the tree below `kok` (GTK may put its toplevel directly under the root).
Window bul(Display* d, Window kok, const std::string& aranan, int derinlik) {
  Window r, ebeveyn, *cocuklar = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, kok, &r, &ebeveyn, &cocuklar, &n)) return 0;
  Window bulunan = 0;
  for (unsigned int i = 0; i < n && !bulunan; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, cocuklar[i], &a) && a.map_state == IsViewable && baslik(d, cocuklar[i]) == aranan) {
      bulunan = cocuklar[i];
    } else if (derinlik > 0) {
      bulunan = bul(d, cocuklar[i], aranan, derinlik - 1);
    }
  }
  if (cocuklar) XFree(cocuklar);
  return bulunan;
}

// The number of the lowest set bit of a colour mask, and the mask's width.
void maske_kaydirma(unsigned long maske, int& kaydir, int& bit) {
  kaydir = 0;
  bit = 0;
  if (maske == 0) return;
  while (!(maske & 1UL)) {
    maske >>= 1;
    ++kaydir;
  }
  while (maske & 1UL) {
    maske >>= 1;
    ++bit;
  }
}

// Writes the window's pixels as a binary PPM (8 bits per channel).
bool goruntu_yaz(Display* d, Window w, int gen, int yuk, const char* yol) {
  XImage* resim = XGetImage(d, w, 0, 0, static_cast<unsigned>(gen), static_cast<unsigned>(yuk), AllPlanes, ZPixmap);
  if (resim == nullptr) return false;
  int kr, br, kg, bg, kb, bb;
  maske_kaydirma(resim->red_mask, kr, br);
  maske_kaydirma(resim->green_mask, kg, bg);
  maske_kaydirma(resim->blue_mask, kb, bb);
  auto kanal = [](unsigned long p, unsigned long maske, int kaydir, int bit) -> unsigned char {
    if (bit == 0) return 0;
    const unsigned long v = (p & maske) >> kaydir, enbuyuk = (1UL << bit) - 1;
    return static_cast<unsigned char>((v * 255 + enbuyuk / 2) / enbuyuk);
  };
  FILE* f = std::fopen(yol, "wb");
  bool tamam = f != nullptr;
  if (tamam) {
    std::fprintf(f, "P6\n%d %d\n255\n", gen, yuk);
    std::string satir(static_cast<std::size_t>(gen) * 3, '\0');
    for (int y = 0; y < yuk && tamam; ++y) {
      for (int x = 0; x < gen; ++x) {
        const unsigned long p = XGetPixel(resim, x, y);
        satir[3 * x] = static_cast<char>(kanal(p, resim->red_mask, kr, br));
        satir[3 * x + 1] = static_cast<char>(kanal(p, resim->green_mask, kg, bg));
        satir[3 * x + 2] = static_cast<char>(kanal(p, resim->blue_mask, kb, bb));
      }
      tamam = std::fwrite(satir.data(), 1, satir.size(), f) == satir.size();
    }
    tamam = std::fclose(f) == 0 && tamam;
  }
  XDestroyImage(resim);
  return tamam;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmarquin-pencere-kapat <window title> [seconds] [--goruntu <file.ppm>] [--imlec <x> <y>]\n");
    return 2;
  }
  const std::string aranan = argv[1];
  const int sure = argc > 2 ? std::atoi(argv[2]) : 30;
  const char* goruntu = nullptr;
  bool imlec = false;
  int imlec_x = 0, imlec_y = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--goruntu") == 0 && i + 1 < argc) {
      goruntu = argv[++i];
    } else if (std::strcmp(argv[i], "--imlec") == 0 && i + 2 < argc) {
      imlec = true;
      imlec_x = std::atoi(argv[++i]);
      imlec_y = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "velmarquin-pencere-kapat: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "velmarquin-pencere-kapat: no display\n");
    return 1;
  }
  auto son = std::chrono::steady_clock::now() + std::chrono::seconds(sure);
  Window w = 0;
  while (!(w = bul(d, DefaultRootWindow(d), aranan, 2))) {
    if (std::chrono::steady_clock::now() > son) {
      std::fprintf(stderr, "velmarquin-pencere-kapat: no window titled \"%s\"\n", aranan.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  std::printf("%dx%d\n", a.width, a.height);
  std::fflush(stdout);
  if (goruntu != nullptr && !goruntu_yaz(d, w, a.width, a.height, goruntu)) {
    std::fprintf(stderr, "velmarquin-pencere-kapat: the picture of the window could not be written\n");
    XCloseDisplay(d);
    return 1;
  }
  if (imlec) {
    XWarpPointer(d, None, w, 0, 0, 0, 0, imlec_x, imlec_y);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
  }

  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
